// The end-to-end harness: an Xvfb of the test's own, the real tplot in it, real input
// through XTest, and the window's pixels read back. Every process started here is stopped
// by its PID. Names no Xlib type, so tests see none of its macros.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;

// Generous on purpose: CI machines are slow, and a wait ends as soon as its condition holds.
inline constexpr Ms patience = 10s;

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;
inline constexpr Rgb white = 0xFFFFFF;
inline constexpr Rgb black = 0x000000;
inline constexpr Rgb red = 0xFF0000;
inline constexpr Rgb blue = 0x0000FF;
// What differs between the test programs that share this harness (built once, as a library),
// each defined by the program's own copy of tests/e2e/target.cpp from what its build says:
// the program Tplot starts; clBtnFace as that program shows it (the classic value, or the
// system's where the program takes it from the system: the Windows build, whose test sets it);
// the folder that mismatch writes its pictures into.
extern const char* const tplot_exe;
extern const Rgb btnface;
extern const char* const output_dir;
// Never drawn by the program: marks pixels the test painted itself.
inline constexpr Rgb marker = 0xFF00FF;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row by row

    [[nodiscard]] Rgb at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    // The part of the image inside [0, w) x [0, h), clipped to it.
    [[nodiscard]] Image crop(int w, int h) const;
    // The first pixel where the two differ, as "(x, y): 0x...... vs 0x......", or "" when
    // they are equal; a size mismatch is a difference too.
    [[nodiscard]] std::string first_difference(const Image& other) const;
    // Writes a binary PPM.
    void save_ppm(const std::string& path) const;
    friend bool operator==(const Image&, const Image&) = default;
};

// "" when `actual` is `expected`. Otherwise the first difference, and the paths of the
// actual, expected and difference pictures (PPM) it wrote into the running test's folder
// under the e2e output folder; the difference is magenta where they differ (a size
// mismatch included) and the expected picture, faded, where they match.
[[nodiscard]] std::string mismatch(const Image& actual, const Image& expected);

// What the program shows after this sequence, computed by the same program on the
// scripted backend: the window starts at its designed size, each step is a resize
// (width, height) or, for {0, 0}, a click. `face` is the system's button face there.
using Step = std::pair<int, int>;
inline constexpr Step click_step{0, 0};
Image predicted(const std::vector<Step>& steps, Rgb face = btnface);
// The message box of ours for `text` at `scale` (a TPLOT_SCALE value such as "1.5"), laid
// out within `room` device pixels where given, drawn headless: what its window shows.
Image predicted_box(const std::string& text, const std::string& scale, std::optional<Step> room = std::nullopt);

// Polls `condition` until it holds or `timeout` passes; true when it held.
bool wait_until(const std::function<bool()>& condition, Ms timeout = patience);

// What a child's standard streams are: stdin /dev/null and the others the output file;
// stdout and stderr closed (as a shell's `>&- 2>&-` leaves them), or all three; or stdout
// the file and stderr closed, or a pipe whose reading end is already gone.
enum class Streams { Captured, Closed, AllClosed, ClosedStderr, BrokenStderr };

// A child process of the test, stopped by its PID when this object goes.
class Process {
public:
    // Starts `argv` with exactly `env`; stdout and stderr go to `output` (a file the test
    // reads) as `streams` says. `keep_fd` (if >= 0) is passed on as fd 3. Signals start at
    // their defaults. The child is killed if the test process dies first.
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& output,
            int keep_fd = -1, Streams streams = Streams::Captured);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    [[nodiscard]] pid_t pid() const { return m_pid; }
    // Waits for the exit; the raw wait status, or nothing if it did not end in time.
    std::optional<int> wait_exit(Ms timeout);
    [[nodiscard]] bool running();
    // SIGTERM, then SIGKILL if it lingers; reaps it.
    void stop();
    // CPU time used so far by all its threads, in nanoseconds.
    [[nodiscard]] std::uint64_t cpu_ns() const;
    // Resident memory now, in bytes.
    [[nodiscard]] std::uint64_t resident_bytes() const;
    // Virtual memory now, in bytes.
    [[nodiscard]] std::uint64_t virtual_bytes() const;
    // Caps the address space of the running process (RLIMIT_AS).
    void limit_address_space(std::uint64_t bytes) const;

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

using WindowId = unsigned long;

// An Xvfb on a display number it picks itself, and the test's own connection to it. Its
// screen's background is the marker colour.
class XServer {
public:
    XServer();
    // A screen other than the default 2400x1800x24 ("WxHxDEPTH"), further Xvfb options, and
    // the MIT-MAGIC-COOKIE-1 (16 bytes) the test's own connection shows, if the server asks.
    explicit XServer(const std::string& screen, const std::vector<std::string>& options = {},
                     const std::string& cookie = "");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    [[nodiscard]] const std::string& display() const { return m_display; }
    [[nodiscard]] Process& process() { return *m_process; }
    // Drops the test's connection (needed before the server is made to go away).
    void disconnect();

    // Top-level windows, as (id, title), mapped ones only; the title is _NET_WM_NAME if set.
    [[nodiscard]] std::vector<std::pair<WindowId, std::string>> windows();
    // The mapped top-level window with this title; with `pid`, only one of that process's.
    [[nodiscard]] WindowId find_window(const std::string& title, pid_t pid = 0);
    // The process that says it owns the window (_NET_WM_PID), or 0.
    [[nodiscard]] pid_t owner(WindowId w);

    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
        bool viewable = false;
        friend bool operator==(const Geometry&, const Geometry&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Geometry& g) {
            return out << g.width << "x" << g.height << " at (" << g.x << ", " << g.y << ")"
                       << (g.viewable ? "" : ", not viewable");
        }
    };
    [[nodiscard]] Geometry geometry(WindowId w);
    // The window's icons as _NET_WM_ICON carries them: width, height, then 0xAARRGGBB pixels
    // row by row, for each size in turn; empty when it has none.
    [[nodiscard]] std::vector<std::uint32_t> net_wm_icon(WindowId w);
    // The window WM_TRANSIENT_FOR names (the one it belongs to), or 0.
    [[nodiscard]] WindowId transient_for(WindowId w);
    // The names of the atoms in the window's ATOM property `name`, such as _NET_WM_WINDOW_TYPE.
    [[nodiscard]] std::vector<std::string> atoms(WindowId w, const char* name);
    // How many fonts the client that made window `w` holds open (X-Resource), or -1 when the
    // server does not say.
    [[nodiscard]] int fonts_held(WindowId w);
    // The window's title from WM_NAME and from _NET_WM_NAME (UTF-8).
    [[nodiscard]] std::pair<std::string, std::string> titles(WindowId w);

    // What the screen shows for `colour`: the nearest its visual can show, which is the
    // colour itself at 24 bits and more, and in the colour cells a program can allocate.
    [[nodiscard]] Rgb shown(Rgb colour);

    // The window's pixels, width x height from its top-left corner; empty if it cannot be read.
    [[nodiscard]] Image capture(WindowId w, int width, int height, int x0 = 0, int y0 = 0);
    // What the screen shows there, whichever window it belongs to.
    [[nodiscard]] Image capture_screen(int x, int y, int width, int height);
    // Paints the window's area in `marker` from the test's own connection.
    void paint_marker(WindowId w, int width, int height);

    // Real input: the pointer to (x, y) in the window, the left button pressed and released.
    void click(WindowId w, int x, int y);
    // The left button pressed at (x0, y0) in the window and released at (x1, y1), which may
    // lie outside it.
    void drag(WindowId w, int x0, int y0, int x1, int y1);
    // The pointer to (x, y) on the screen, nothing pressed.
    void move_pointer(int x, int y);
    // Gives the window the keyboard focus, moved to it first.
    void press_key(WindowId w, const char* keysym_name);
    // Gives the window the keyboard focus for good: the pointer's moves no longer move it.
    void focus(WindowId w);
    void resize(WindowId w, int width, int height);
    // Makes the server keep a window's contents when it shrinks (north-west bit gravity), so
    // that shrinking it sends its program no expose event, only the new size.
    void keep_contents_on_resize(WindowId w);
    void unmap(WindowId w);
    void map(WindowId w);
    // A plain window of our own over the given screen area, and its removal.
    WindowId cover(int x, int y, int width, int height);
    void uncover(WindowId cover);
    // What xkill does: the server closes the connection of the window's program.
    void kill_client(WindowId w);
    // Another program destroys the window.
    void destroy(WindowId w);
    // What a window manager sends when the user closes the window.
    void send_delete_window(WindowId w);
    // Takes the window manager's part and then does nothing, as a stopped window manager
    // would: windows asking to be mapped stay unmapped. True once one asked.
    void redirect_as_stopped_window_manager();
    [[nodiscard]] bool map_requested();
    // `xrdb -merge` of these resource lines ("Xft.dpi: 144"), which land in the root
    // window's RESOURCE_MANAGER as a desktop's settings do. Throws if xrdb fails.
    void merge_resources(const std::string& lines);
    // `xrandr` with these arguments on this server ("--setmonitor", "A", "800/200x600/150+0+0",
    // "screen"), as a user sets its monitors. Throws if it fails.
    void xrandr(const std::vector<std::string>& args);
    // The window manager's work area as the root's _NET_WORKAREA says, the first desktop's
    // (x, y, width, height); empty where it is not set.
    [[nodiscard]] std::vector<std::uint32_t> work_area();
    // The window together with what frames it: the root's child that holds it (a window
    // manager's frame, or the window itself), with its border.
    [[nodiscard]] Geometry framed(WindowId w);
    // The windows a window manager manages, as the root's _NET_CLIENT_LIST names them.
    [[nodiscard]] std::vector<WindowId> managed();
    // A panel of the test's own: a dock window over the given screen area that reserves its
    // `strut` (left, right, top, bottom, as _NET_WM_STRUT_PARTIAL starts) from other windows.
    WindowId dock(int x, int y, int width, int height, std::array<long, 4> strut);
    // What a window manager says it supports: the root's _NET_SUPPORTED, these atoms' names.
    void set_supported(const std::vector<std::string>& names);
    // What a window manager with a panel does: _NET_WORKAREA on the root window, the one
    // desktop's area (x, y, width, height) that windows are given, and _NET_CURRENT_DESKTOP 0.
    void set_work_area(int x, int y, int width, int height);
    // What a window manager does once it has mapped a window: ICCCM WM_STATE, NormalState.
    // Wine waits for that state to change before it counts a hidden window as withdrawn.
    void set_normal_state(WindowId w);
    // Sends the queued requests, without waiting for their replies.
    void flush();
    void sync();

private:
    // The pixel value that shows `colour` on the default visual.
    unsigned long pixel_of(Rgb colour);
    // Window `w` where it has a title, else the titled windows a window manager's frame holds
    // (`depth` levels down so far); an untitled top-level window that holds none, as it is.
    void add_titled(WindowId w, int depth, std::vector<std::pair<WindowId, std::string>>& out);
    // Runs a tool of the X distribution (xrdb, xrandr) on this server; throws if it fails.
    void run_tool(const std::vector<std::string>& argv);

    std::unique_ptr<Process> m_process;
    std::string m_display;
    void* m_dpy = nullptr;  // Display*
};

// openbox, a framing window manager, on `server`, with its default configuration: it frames
// windows, answers _NET_REQUEST_FRAME_EXTENTS and sets _NET_WORKAREA from the panels' struts.
// Waits until it manages the screen; throws if it does not.
class WindowManager {
public:
    explicit WindowManager(XServer& server);

private:
    std::unique_ptr<Process> m_process;
};

// build/tplot started in a server, its stdout and stderr captured, its window found.
class Tplot {
public:
    static constexpr const char* title = "T(x) = x / tan(x)";

    // Starts tplot on `server` and waits for its window (the one its process owns) to be
    // painted whole, clBtnFace at (0, 0). Throws if that does not happen.
    // `display` names the server otherwise than its own display() does (over TCP, say).
    // `limits`, if given, are options of the shell's `ulimit` ("-f 1024", say) that the
    // program starts under; `extra_env` ("TPLOT_SCALE=2") comes on top of the test's environment.
    explicit Tplot(XServer& server, Streams streams = Streams::Captured, const std::string& display = "",
                   const std::string& limits = "", const std::vector<std::string>& extra_env = {});
    // Starts tplot with exactly this environment and no server (no window is awaited), under
    // `limits` as above.
    explicit Tplot(const std::vector<std::string>& env, const std::string& limits = "");
    ~Tplot();
    Tplot(const Tplot&) = delete;
    Tplot& operator=(const Tplot&) = delete;

    [[nodiscard]] Process& process() { return *m_process; }
    [[nodiscard]] WindowId window() const { return m_window; }
    // Everything the program wrote to stdout and stderr so far.
    [[nodiscard]] std::string output() const;

    // The whole client area at the window's current size.
    [[nodiscard]] Image capture();
    // Covers the window with the marker, runs `action`, and waits until the program has
    // painted all of it at `width` x `height` (and, given `before`, shows something else
    // than that); returns what it then shows, or an empty image if no such paint came.
    // The screen around the window is the marker too, so a paint at a smaller size does
    // not count. Paints that were still due from earlier events show the same state, so
    // only a click can be mistaken for one: hence `before`.
    Image after_repaint(const std::function<void()>& action, int width, int height, const Image* before = nullptr,
                        Ms timeout = patience);
    // A click at (x, y) in the client area, and what the window shows once it was painted.
    // With `changes`, waits for the picture to change; without, the program must have no
    // paint due from earlier events (true once anything was awaited after a click).
    Image click(int x = 10, int y = 10, bool changes = true);
    // Resizes the window and waits for it to be painted at the new size.
    Image resize(int width, int height);

private:
    static std::string next_output_path();
    // build/tplot, started under `limits` (the shell's ulimit options) where given.
    static std::vector<std::string> command(const std::string& limits);

    XServer* m_server = nullptr;
    std::string m_output_path;
    std::unique_ptr<Process> m_process;
    WindowId m_window = 0;
};

// A display name, ":N", whose number no X server serves, claimed by a lock file as servers
// claim theirs, so that no server or other test takes it until this process ends.
std::string unserved_display();

// The environment of the test, for a child that should see it.
std::vector<std::string> inherited_environment(const std::vector<std::string>& drop = {});

// The whole file as text; "" where it cannot be read.
std::string read_file(const std::string& path);
// A new directory under TMPDIR (or /tmp) named for `what`, of mode 0700, as a runtime
// directory must be. Throws if it cannot be made.
std::string private_dir(const std::string& what);
// A path under TMPDIR (or /tmp) named for `what` that no other call of this process returns.
std::string unique_path(const std::string& what);

// A private_dir that goes, with all it holds, when this object goes.
class PrivateDir {
public:
    explicit PrivateDir(const std::string& what) : m_path(private_dir(what)) {}
    ~PrivateDir();
    PrivateDir(const PrivateDir&) = delete;
    PrivateDir& operator=(const PrivateDir&) = delete;
    [[nodiscard]] const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace e2e
