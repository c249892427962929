// The behaviours every platform shares, written once in tests/e2e/shared_test.cpp and run
// over a small driver per platform (X11, Wayland, Wine): each test program that links that
// suite defines drivers() beside its own tests.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {

// The ways a user dismisses the program's box.
enum class Dismissal { Return, Escape, Button, Close };

// One running tplot and its window's content, as the platform's harness shows it. Sizes and
// positions are in the content's device pixels.
class App {
public:
    virtual ~App() = default;
    // The window's title as the window system shows it (on X, _NET_WM_NAME).
    [[nodiscard]] virtual std::string title() = 0;
    // What the content shows now, at its current size.
    [[nodiscard]] virtual Image capture() = 0;
    // How many top-level windows the window system shows in this session: the program's
    // main window, and any box it shows (the program is the session's only client).
    [[nodiscard]] virtual int windows() = 0;
    // Has the window system make the content this size; what it shows once painted whole at
    // that size, or an empty image.
    virtual Image resize(int width, int height) = 0;
    // A click at (x, y) in the content; what it shows once the picture changed, or an empty image.
    virtual Image click(int x, int y) = 0;
    // A click at (x, y) in the content that may leave the picture as it is; what it shows once
    // the program has painted after it, or an empty image if it did not. No paint may be due
    // from earlier events (true once a click or resize here has returned an image).
    virtual Image click_unchanged(int x, int y) = 0;
    // What the window system sends when the user closes the window.
    virtual void close() = 0;
    // Covers the content's rectangle (x, y, width, height) with another program's window and
    // takes it away again: whether the cover showed, or none where the window system asks a
    // covered window for nothing (a compositor keeps its buffer).
    virtual std::optional<bool> cover_and_uncover(int x, int y, int width, int height) = 0;
    // Makes the next click fail for want of memory (the window made huge, the address space
    // limited), so that the handler's error opens the program's box; where the harness can
    // limit the program's memory (Driver::unix_process).
    virtual void fail_a_click() = 0;
    // Whether the program's box shows now.
    [[nodiscard]] virtual bool box_shown() = 0;
    // Dismisses the box that shows: a key, its OK button, or the window system's close.
    virtual void dismiss_box(Dismissal how) = 0;
    // A click at (x, y) in the content, waiting for nothing (while the box shows, say).
    virtual void press(int x, int y) = 0;
    [[nodiscard]] virtual Process& process() = 0;
    // Everything the program wrote so far.
    [[nodiscard]] virtual std::string output() const = 0;
};

// One test's window system (a server, a compositor), in which tplots are started.
class Session {
public:
    virtual ~Session() = default;
    // A tplot of its own, its window shown at the designed size. Throws if it does not show.
    virtual std::unique_ptr<App> start() = 0;
    // Ends the window system (its server, its compositor) with `signal`.
    virtual void end(int signal) = 0;
    // How the program's line begins when the window system has gone.
    [[nodiscard]] virtual std::string lost_line() const = 0;
};

// A start with no display to be had: the whole environment, how the one line the program
// ends with begins, and what that environment points at, kept while the case runs.
struct NoDisplay {
    std::string what;
    std::vector<std::string> environment;
    std::string says;
    std::shared_ptr<const void> kept;
};

struct Driver {
    std::string name;  // a test name's last part: letters and digits
    std::function<std::unique_ptr<Session>()> session;
    // Sizes the content can take before the first click, down to what the platform's windows
    // allow.
    std::vector<Step> sizes;
    // How long the idle program is watched using no CPU.
    Ms idle = 5s;
    // Whether SIGTERM and SIGINT reach the program as they reach a Unix one, and a window
    // system ended under it is its own (not so under Wine, which stands between them).
    bool unix_process = true;
    // Whether the window made huge by App::fail_a_click costs the program memory of its own
    // (Wayland's buffers: showing it fails too, in lines of their own), not the server's (X11).
    bool window_memory_is_ours = false;
    // The ways to start without a display, where the platform has them.
    std::function<std::vector<NoDisplay>()> no_display;
};

// The drivers of this test program.
std::vector<Driver> drivers();

}  // namespace e2e
