// The Wayland side of the end-to-end harness: a weston nested in the test's own Xvfb, the
// real tplot as its client, input through XTest into weston's window and pixels read back
// from it. Every process is stopped by its PID; weston's own files live in a private
// runtime directory that goes with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {

class Weston {
public:
    // Its output's size in device pixels: room for the largest window the tests make, inside the Xvfb.
    static constexpr int output_width = 2200;
    static constexpr int output_height = 1700;

    // Starts weston in `x` and waits until it shows its background. With
    // `server_decorations` it offers the decoration protocol, so tplot needs no libdecor.
    // `scale` goes into its [output] section: the output is `width` x `height` device pixels
    // (at most output_width x output_height), and width / scale x height / scale logical
    // ones. With `answers_client_side` it offers the decoration protocol but answers each
    // request with "the client draws them", as some compositors do: the title bar is
    // libdecor's again.
    explicit Weston(XServer& x, bool server_decorations = false, int scale = 1, bool answers_client_side = false,
                    int width = output_width, int height = output_height);
    ~Weston();
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    [[nodiscard]] Process& process() { return *m_process; }
    [[nodiscard]] XServer& x() { return m_x; }
    // Whether the compositor draws the title bar.
    [[nodiscard]] bool server_decorations() const { return m_server_decorations; }
    [[nodiscard]] int scale() const { return m_scale; }
    // The output's size in logical pixels.
    [[nodiscard]] int width() const { return m_width / m_scale; }
    [[nodiscard]] int height() const { return m_height / m_scale; }
    // The environment of a Wayland client of this weston: no DISPLAY.
    [[nodiscard]] std::vector<std::string> client_environment() const;

    // A toplevel as the compositor's scene graph lists it, in logical pixels; the position is its content's.
    struct View {
        pid_t pid = 0;
        std::string title;
        std::string app_id;
        int x = 0, y = 0, width = 0, height = 0;
    };
    [[nodiscard]] std::vector<View> toplevels();
    // The surface the pointer shows as its cursor, where it shows one: its process, its
    // place and its size on the output.
    [[nodiscard]] std::optional<View> cursor();
    // The process whose surface the pointer shows as its cursor, or 0.
    [[nodiscard]] pid_t cursor_owner();
    // A line for the test's module: "close [APP_ID]", "close-dialog", "size W H", "move X Y".
    void command(const std::string& line) const;
    // How many of the module's moves weston has shown in a frame.
    [[nodiscard]] int moves_shown();
    // How many paints of tplot's main window (commits with damage) weston has shown.
    [[nodiscard]] int paints_shown();
    // The buffer scale the title bar that the process's client draws (libdecor's) was last
    // shown at, the smallest of its parts'; 0 before it was shown or where it has none.
    [[nodiscard]] int decoration_scale(pid_t pid);
    // When the process's window was first shown on the output, as steady_clock time; waits for it.
    [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> first_shown(pid_t pid, Ms timeout = patience);

    // What weston's output shows there, in device pixels.
    [[nodiscard]] Image capture(int x, int y, int width, int height);
    // A click at the device pixel (x, y) of the output. The module keeps weston from drawing the cursor,
    // which would otherwise land in what the tests read back.
    void click(int x, int y);
    // A key (an X keysym name such as "Return") pressed and released: weston hands it to the
    // window it gave the keyboard focus.
    void press_key(const char* keysym_name);

private:
    // What weston-debug scene-graph prints.
    std::string scene_graph();
    // How many lines of the module's report are `line`.
    int reported(const std::string& line);

    XServer& m_x;
    bool m_server_decorations;
    int m_scale;
    int m_width;
    int m_height;
    std::string m_dir;  // XDG_RUNTIME_DIR, mode 0700
    std::string m_socket;
    std::string m_control;  // the module's FIFO
    std::string m_report;   // what the module saw shown
    int m_control_fd = -1;
    std::unique_ptr<Process> m_process;
    WindowId m_window = 0;
};

// build/tplot as a client of `weston`, its output captured.
class WaylandTplot {
public:
    static constexpr const char* title = "T(x) = x / tan(x)";
    // Where the tests put its content, clear of the output's edges and of a title bar (logical pixels).
    static constexpr int left = 40;
    static constexpr int top = 60;

    // Where its content is put, in logical pixels.
    struct Place {
        int x;
        int y;
    };

    // Starts tplot (with `extra_env` over the client environment), waits for its toplevel, moves it to `at` and
    // waits until its content is painted whole and, on a scaled output where libdecor draws the title bar, until
    // libdecor shows it at the output's scale: libdecor learns the scale only once its surfaces are on the output,
    // so the first frames show its title bar and border at scale 1, magnified, the border's blur over the content's
    // edge. Throws if that does not happen.
    explicit WaylandTplot(Weston& weston, const std::vector<std::string>& extra_env = {}, Place at = {left, top});
    ~WaylandTplot();
    WaylandTplot(const WaylandTplot&) = delete;
    WaylandTplot& operator=(const WaylandTplot&) = delete;

    [[nodiscard]] Process& process() { return *m_process; }
    [[nodiscard]] std::string output() const;
    // Its toplevel now; pid 0 when it is not shown.
    [[nodiscard]] Weston::View view();
    [[nodiscard]] Place place() const { return m_at; }

    // The content at its current size, in device pixels: its logical size times the output's scale.
    [[nodiscard]] Image capture();
    // A click on the device pixel (x, y) of the content, and what it shows once the picture
    // changed; an empty image if it did not.
    Image click(int x = 10, int y = 10);
    // A click on the device pixel (x, y) of the content, and what it shows once a paint after
    // it was shown, whether or not the picture changed; an empty image if none came. No paint
    // may be due from earlier events (true once anything was awaited after a click).
    Image click_unchanged(int x, int y);
    // Has the compositor ask for this logical content size; what the content shows once
    // painted whole at that size, or an empty image.
    Image resize(int width, int height);

private:
    Weston& m_weston;
    Place m_at;
    std::string m_output_path;
    std::unique_ptr<Process> m_process;
};

}  // namespace e2e
