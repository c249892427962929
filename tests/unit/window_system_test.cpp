// Which window system the environment chooses.
#include <gtest/gtest.h>

#include <string>

#include "app/window_system.h"
#include "ui/forms/backend.h"

using app::WindowSystem;

namespace {
// The environment of a case, for its failure message.
std::string environment(const char* forced, const char* display, const char* wayland) {
    auto const shown = [](const char* v) { return std::string(v != nullptr ? v : "(unset)"); };
    return shown(forced) + " " + shown(display) + " " + shown(wayland);
}

// The line a choice that cannot be made ends the program with (a no-display FatalError), or ""
// where a system is chosen.
std::string refusal(const char* forced, const char* display, const char* wayland, app::BuiltSystems built = {}) {
    try {
        app::choose_window_system(forced, display, wayland, built);
    } catch (const forms::FatalError& e) {
        return e.kind == forms::FatalError::Kind::NoDisplay ? e.what()
                                                            : "not a no-display error: " + std::string(e.what());
    }
    return "";
}
}  // namespace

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
        std::string const what = environment(c.forced, c.display, c.wayland);
        ASSERT_EQ(refusal(c.forced, c.display, c.wayland), "") << what;
        auto const choice = app::choose_window_system(c.forced, c.display, c.wayland);
        EXPECT_EQ(choice.system, c.expected) << what;
        EXPECT_EQ(choice.x11_fallback, c.fallback) << what;
    }
}

TEST(WindowSystem, NothingToChooseOrAnUnknownOverrideIsAnError) {
    EXPECT_EQ(refusal(nullptr, nullptr, nullptr), "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    EXPECT_EQ(refusal("", "", ""), "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    EXPECT_EQ(refusal("X11", ":0", nullptr), "no display: TPLOT_BACKEND is \"X11\"; it can be x11 or wayland");
}

TEST(WindowSystem, ABuildWithOneWindowSystemChoosesOnlyThatOne) {
    struct Case {
        const char* forced;
        const char* display;
        const char* wayland;
        app::BuiltSystems built;
        WindowSystem expected;
        std::string error;
    };
    app::BuiltSystems const x11_only{true, false};
    app::BuiltSystems const wayland_only{false, true};
    Case const cases[] = {
        {nullptr, ":0", "wayland-0", x11_only, WindowSystem::X11, ""},  // Xwayland in a Wayland session
        {nullptr, ":0", "wayland-0", wayland_only, WindowSystem::Wayland, ""},
        {nullptr, ":0", nullptr, wayland_only, WindowSystem::Wayland, "no display: WAYLAND_DISPLAY is not set"},
        {nullptr, nullptr, "wayland-0", x11_only, WindowSystem::X11, "no display: DISPLAY is not set"},
        {"wayland", ":0", "wayland-0", x11_only, WindowSystem::X11,
         "no display: TPLOT_BACKEND is \"wayland\"; it can be only x11"},
        {"x11", ":0", "wayland-0", wayland_only, WindowSystem::X11,
         "no display: TPLOT_BACKEND is \"x11\"; it can be only wayland"},
    };
    for (auto const& c : cases) {
        std::string const what =
            environment(c.forced, c.display, c.wayland) + ", x11 " + (c.built.x11 ? "built" : "not built");
        EXPECT_EQ(refusal(c.forced, c.display, c.wayland, c.built), c.error) << what;
        if (c.error.empty()) {
            EXPECT_EQ(app::choose_window_system(c.forced, c.display, c.wayland, c.built).system, c.expected) << what;
        }
    }
}
