// Which window system the environment chooses, and the dialog program's argument vector.
#include <gtest/gtest.h>

#include <map>

#include "app/window_system.h"
#include "ui/wayland/message_box.h"

using app::WindowSystem;

TEST(WindowSystem, TheOverrideFirstThenTheDisplayTheSessionNames) {
    struct Case {
        const char* forced;
        const char* display;
        const char* wayland;
        WindowSystem expected;
        bool fallback;  // X11 tried should Wayland not connect
    };
    Case const cases[] = {
        {nullptr, ":0", nullptr, WindowSystem::X11, false},
        {nullptr, nullptr, "wayland-0", WindowSystem::Wayland, false},
        {nullptr, ":0", "wayland-0", WindowSystem::Wayland, true},  // a Wayland session with Xwayland in it
        {nullptr, "", "wayland-0", WindowSystem::Wayland, false},
        {nullptr, ":0", "", WindowSystem::X11, false},
        {"", ":0", nullptr, WindowSystem::X11, false},  // empty is unset
        {"x11", ":0", "wayland-0", WindowSystem::X11, false},
        {"wayland", ":0", nullptr, WindowSystem::Wayland, false},
        {"x11", nullptr, nullptr, WindowSystem::X11, false},           // the backend then says what is missing
        {"wayland", ":0", "wayland-0", WindowSystem::Wayland, false},  // forced: the user's word stands
    };
    for (auto const& c : cases) {
        auto const choice = app::choose_window_system(c.forced, c.display, c.wayland);
        auto const shown = [](const char* v) { return std::string(v != nullptr ? v : "(unset)"); };
        std::string const what = shown(c.forced) + " " + shown(c.display) + " " + shown(c.wayland);
        EXPECT_EQ(choice.error, "") << what;
        EXPECT_EQ(choice.system, c.expected) << what;
        EXPECT_EQ(choice.x11_fallback, c.fallback) << what;
    }
}

TEST(WindowSystem, NothingToChooseOrAnUnknownOverrideIsAnError) {
    EXPECT_EQ(app::choose_window_system(nullptr, nullptr, nullptr).error,
              "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    EXPECT_EQ(app::choose_window_system("", "", "").error, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    EXPECT_EQ(app::choose_window_system("X11", ":0", nullptr).error,
              "TPLOT_BACKEND is \"X11\"; it can be x11 or wayland");
}

TEST(DialogCommand, ZenityElseKdialogElseNoneWithTitleAndTextAsTheyAre) {
    std::string const text = "--help <b>&amp; 50%";  // an option's look, markup, a format
    auto with = [](const std::map<std::string, std::string>& found) {
        return [found](const std::string& name) {
            auto const f = found.find(name);
            return f == found.end() ? std::string() : f->second;
        };
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(forms::wayland::dialog_command("tplot", text, with({{"zenity", "/z/zenity"}, {"kdialog", "/k/kdialog"}})),
              (V{"/z/zenity", "--error", "--no-markup", "--title=tplot", "--text=" + text}));
    EXPECT_EQ(forms::wayland::dialog_command("tplot", text, with({{"kdialog", "/k/kdialog"}})),
              (V{"/k/kdialog", "--title", "tplot", "--error", text}));
    EXPECT_EQ(forms::wayland::dialog_command("tplot", text, with({})), V{});
}
