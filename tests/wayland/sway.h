// The sway side of the Wayland tests: sway headless (no X server, the pixman renderer) run
// as an unprivileged user with a runtime directory of its own, the real tplot as its client,
// clicks through a virtual pointer of the tests' own and pixels read back with grim, in
// device pixels. Every process is stopped by its PID.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {

class Sway {
public:
    // One output per scale ("2", "1.5"), HEADLESS-1, HEADLESS-2... side by side, each of
    // `width` x `height` device pixels. Floating windows, no borders, no Xwayland. Waits until
    // sway answers on its IPC socket and the virtual pointer is there; throws if it does not.
    Sway(const std::vector<std::string>& scales, int width, int height);
    ~Sway();
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    static constexpr const char* first_output = "HEADLESS-1";
    static constexpr const char* second_output = "HEADLESS-2";

    // The environment of a Wayland client of this sway.
    [[nodiscard]] std::vector<std::string> client_environment() const;
    // Runs a sway command ("[pid=42] move position 0 0"); true when sway says it worked.
    bool command(const std::string& line);

    // In the layout's logical pixels, as sway's tree has them.
    struct Output {
        std::string name;
        int x = 0, y = 0, width = 0, height = 0;
        double scale = 1;
    };
    struct Window {
        int x = 0, y = 0, width = 0, height = 0;
        std::string output;
    };
    [[nodiscard]] std::vector<Output> outputs();
    // Whether sway offers the global `interface` ("wp_fractional_scale_manager_v1").
    [[nodiscard]] bool offers(const std::string& interface) const;
    // The process's toplevel; none while it has no window.
    [[nodiscard]] std::optional<Window> window(pid_t pid);
    // The process's window content as its output shows it, in that output's device pixels
    // (the logical size times the output's scale); empty if it has no window.
    [[nodiscard]] Image capture(pid_t pid);
    // The left button pressed and released on the device pixel (x, y) of the process's content.
    void click(pid_t pid, int x, int y);

private:
    // Runs `argv` as a client of this sway; what it printed on stdout, or nothing if it failed.
    [[nodiscard]] std::optional<std::string> run(const std::vector<std::string>& argv) const;
    // `what` ("move", "press", "release") at (x, y) of the layout.
    void pointer(const std::string& what, double x, double y);
    // Headless, sway draws the cursor into the output, where grim would read it: it waits on
    // the first output's last pixel, away from the windows the tests make.
    void park_pointer();
    // The layout's right and bottom edges, in logical pixels.
    std::pair<int, int> layout_size();

    std::string m_dir;  // XDG_RUNTIME_DIR, mode 0700, owned by sway's user
    std::string m_ipc;  // its IPC socket
    std::unique_ptr<Process> m_process;
    int m_pointer_fd = -1;  // the virtual pointer's standard input
    std::unique_ptr<Process> m_pointer;
};

// build/tplot as a client of `sway`, with `extra_env` on top of its environment; its window
// is moved to the top-left corner of the first output and awaited there, shown whole.
class SwayTplot {
public:
    explicit SwayTplot(Sway& sway, const std::vector<std::string>& extra_env = {});
    ~SwayTplot();
    SwayTplot(const SwayTplot&) = delete;
    SwayTplot& operator=(const SwayTplot&) = delete;

    [[nodiscard]] Process& process() { return *m_process; }
    [[nodiscard]] std::string output() const;
    [[nodiscard]] std::optional<Sway::Window> window() { return m_sway.window(m_process->pid()); }
    [[nodiscard]] Image capture() { return m_sway.capture(m_process->pid()); }
    // Waits until the content shows `expected`; what it shows then, or last if that never came.
    Image await_picture(const Image& expected);
    // A click on the content's device pixel (x, y).
    void click(int x, int y) { m_sway.click(m_process->pid(), x, y); }
    // Moves the window to the top-left corner of `output`: sway 1.10 keeps a floating window's
    // place relative to the output's centre, which can put part of it off the output. True when
    // sway says it did.
    bool move_to(const std::string& output);
    // Has sway size the content to `width` x `height` logical pixels, and puts the window back
    // in its output's top-left corner (sway keeps a floating window's centre as it sizes it).
    bool resize(int width, int height);

private:
    Sway& m_sway;
    std::string m_output_path;
    std::unique_ptr<Process> m_process;
};

}  // namespace e2e
