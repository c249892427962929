// Which window system the environment chooses, and the fallback when it is out of reach.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/window_system.h"
#include "ui/forms/backend.h"

namespace {
// The factories record that they were asked; Wayland's compositor is gone where
// `wayland_unreachable` says so. A backend that "connects" is a null pointer: only which
// factory made it matters here.
std::vector<std::string> asked;
bool wayland_unreachable = false;
std::unique_ptr<forms::Backend> make_x11() {
    asked.emplace_back("x11");
    return nullptr;
}
std::unique_ptr<forms::Backend> make_wayland() {
    asked.emplace_back("wayland");
    if (wayland_unreachable)
        throw forms::Unreachable({"Wayland", "wayland-0"}, "No such file or directory");
    return nullptr;
}

// The desktop build's two, in the order the build lists them, as its folders declare them.
app::WindowSystem const x11{"x11", "X11", "DISPLAY", 2, make_x11};
app::WindowSystem const wayland{"wayland", "Wayland", "WAYLAND_DISPLAY", 1, make_wayland};
std::vector<app::WindowSystem> const both{x11, wayland};
std::vector<app::WindowSystem> const x11_only{x11};
std::vector<app::WindowSystem> const wayland_only{wayland};

struct Env {
    const char* forced;
    const char* display;
    const char* wayland;
    // The environment of a case, for its failure message.
    [[nodiscard]] std::string shown() const {
        auto const s = [](const char* v) { return std::string(v != nullptr ? v : "(unset)"); };
        return s(forced) + " " + s(display) + " " + s(wayland);
    }
    [[nodiscard]] app::Environment lookup() const {
        return [*this](const char* name) -> const char* {
            std::map<std::string, const char*> const values{
                {"TPLOT_BACKEND", forced}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", wayland}};
            auto const found = values.find(name);
            return found == values.end() ? nullptr : found->second;
        };
    }
};

// The names of the systems chosen, first to last, or the line a choice that cannot be made
// ends the program with (a no-display FatalError).
std::string chosen(const Env& env, const std::vector<app::WindowSystem>& built = both) {
    try {
        std::string out;
        for (auto const* s : app::choose_window_system(built, env.lookup()))
            out += (out.empty() ? "" : " then ") + std::string(s->name);
        return out;
    } catch (const forms::FatalError& e) {
        return e.kind == forms::FatalError::Kind::NoDisplay ? e.what()
                                                            : "not a no-display error: " + std::string(e.what());
    }
}
}  // namespace

TEST(WindowSystem, TheOverrideFirstThenTheDisplayTheSessionNames) {
    struct Case {
        Env env;
        std::string expected;  // after "then", what is tried should the one before not connect
    };
    Case const cases[] = {
        {{nullptr, ":0", nullptr}, "x11"},
        {{nullptr, nullptr, "wayland-0"}, "wayland"},
        {{nullptr, ":0", "wayland-0"}, "wayland then x11"},  // a Wayland session with Xwayland in it
        {{nullptr, "", "wayland-0"}, "wayland"},
        {{nullptr, ":0", ""}, "x11"},
        {{"", ":0", nullptr}, "x11"},  // empty is unset
        {{"x11", ":0", "wayland-0"}, "x11"},
        {{"wayland", ":0", nullptr}, "wayland"},
        {{"x11", nullptr, nullptr}, "x11"},           // the backend then says what is missing
        {{"wayland", ":0", "wayland-0"}, "wayland"},  // forced: the user's word stands
    };
    for (auto const& c : cases)
        EXPECT_EQ(chosen(c.env), c.expected) << c.env.shown();
}

TEST(WindowSystem, NothingToChooseOrAnUnknownOverrideIsAnError) {
    EXPECT_EQ(chosen({nullptr, nullptr, nullptr}), "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    EXPECT_EQ(chosen({"", "", ""}), "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    EXPECT_EQ(chosen({"X11", ":0", nullptr}), "no display: TPLOT_BACKEND is \"X11\"; it can be x11 or wayland");
}

TEST(WindowSystem, ABuildWithOneWindowSystemChoosesOnlyThatOne) {
    struct Case {
        Env env;
        const std::vector<app::WindowSystem>& built;
        std::string expected;
    };
    Case const cases[] = {
        {{nullptr, ":0", "wayland-0"}, x11_only, "x11"},  // Xwayland in a Wayland session
        {{nullptr, ":0", "wayland-0"}, wayland_only, "wayland"},
        {{nullptr, ":0", nullptr}, wayland_only, "no display: WAYLAND_DISPLAY is not set"},
        {{nullptr, nullptr, "wayland-0"}, x11_only, "no display: DISPLAY is not set"},
        {{"wayland", ":0", "wayland-0"}, x11_only, "no display: TPLOT_BACKEND is \"wayland\"; it can be only x11"},
        {{"x11", ":0", "wayland-0"}, wayland_only, "no display: TPLOT_BACKEND is \"x11\"; it can be only wayland"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(chosen(c.env, c.built), c.expected) << c.env.shown() << ", " << c.built.size() << " built";
}

// Windows and the page: the one system, whatever the environment says.
TEST(WindowSystem, APlatformsOwnSystemIsChosenOutright) {
    app::WindowSystem const own{"win32", "Windows", nullptr, 0, make_x11};
    std::vector<app::WindowSystem> const built{own};
    for (Env const env : {Env{nullptr, nullptr, nullptr}, Env{"x11", ":0", "wayland-0"}, Env{"bogus", "", ""}})
        EXPECT_EQ(chosen(env, built), "win32") << env.shown();
}

TEST(WindowSystem, WaylandOutOfReachGivesWayToX11WithOneLine) {
    Env const env{nullptr, ":0", "wayland-0"};
    auto const order = app::choose_window_system(both, env.lookup());

    asked.clear();
    wayland_unreachable = true;
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(app::connect(order, env.lookup()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tplot: cannot connect to Wayland display \"wayland-0\": No such file or directory; using X11 display "
              "\":0\" instead\n");
    EXPECT_EQ(asked, (std::vector<std::string>{"wayland", "x11"}));

    // Connected: nothing said, nothing else tried.
    asked.clear();
    wayland_unreachable = false;
    testing::internal::CaptureStderr();
    app::connect(order, env.lookup());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(asked, std::vector<std::string>{"wayland"});

    // Forced, or with no X server named, the error is the program's end.
    asked.clear();
    wayland_unreachable = true;
    for (Env const alone : {Env{"wayland", ":0", "wayland-0"}, Env{nullptr, nullptr, "wayland-0"}}) {
        auto const just = app::choose_window_system(both, alone.lookup());
        EXPECT_THROW(app::connect(just, alone.lookup()), forms::Unreachable) << alone.shown();
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"wayland", "wayland"}));
    wayland_unreachable = false;
}
