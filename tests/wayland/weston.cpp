// weston nested in the test's Xvfb, the test's module in it, and tplot as its client.
#include "tests/wayland/weston.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// Throws, so a caller needs no return after it. In the constructors this means the destructor will
// not run, which is why a failed start cleans up by hand before it calls here.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("weston harness: " + what);
}

// One marker pixel is enough: the background is painted in that colour, so it shows through
// wherever the client has not covered its area yet. An empty image gives false, so callers check
// the size as well.
bool has_marker(const Image& img) {
    return std::find(img.pixels.begin(), img.pixels.end(), marker) != img.pixels.end();
}

// Animations, the panel and the lock screen off, so that what shows is the client alone;
// the background is the marker, as the X harness's root window is.
constexpr const char* config = R"([core]
idle-time=0
[shell]
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
background-color=0xffff00ff
)";

// The scene graph's views of one role ("xdg_toplevel", "wl_pointer-cursor"), from lines such as
//   View 0 (role xdg_toplevel, PID 42, surface ID 3, top-level window 'T' of tplot, 0x...):
//       position: (415, 166) -> (1277, 886)
std::vector<Weston::View> parse_scene_graph(const std::string& text, const std::string& of = "xdg_toplevel") {
    std::vector<Weston::View> views;
    std::istringstream in(text);
    std::string line;
    // Ends right before the digits, so that atoi below starts on the PID and stops at the comma
    // after it.
    std::string const head = "(role " + of + ", PID ";
    while (std::getline(in, line)) {
        auto const role = line.find(head);
        if (role == std::string::npos)
            continue;
        Weston::View v;
        v.pid = static_cast<pid_t>(std::atoi(line.c_str() + role + head.size()));
        auto const open = line.find("top-level window '");
        // Searched from the end, so a title that itself holds "' of " is kept whole.
        auto const close = line.rfind("' of ");
        // A view without a title, such as a cursor's, keeps both strings empty and is still
        // listed.
        if (open != std::string::npos && close != std::string::npos && close > open) {
            v.title =
                line.substr(open + std::strlen("top-level window '"), close - open - std::strlen("top-level window '"));
            std::string const rest = line.substr(close + std::strlen("' of "));
            // Cuts off the address: "tplot, 0x...):" gives "tplot".
            v.app_id = rest.substr(0, rest.find(", 0x"));
        }
        // The position stands on the line after the role, so that line is consumed here; if the
        // text ends first, the view is dropped.
        if (!std::getline(in, line))
            break;
        int x2 = 0;
        int y2 = 0;
        auto const at = line.find("position: ");
        if (at == std::string::npos ||
            std::sscanf(line.c_str() + at, "position: (%d, %d) -> (%d, %d)", &v.x, &v.y, &x2, &y2) != 4)
            continue;
        // The second pair is the far corner, not a size: (415, 166) -> (1277, 886) is 862 wide and
        // 720 high.
        v.width = x2 - v.x;
        v.height = y2 - v.y;
        views.push_back(v);
    }
    return views;
}

}  // namespace

// When the compositor answers "client side", m_server_decorations is false even if server
// decorations were asked for, so later code reckons with libdecor's title bar. The ini file and
// the FIFO must exist before the process starts, since its command line and environment point to
// them.
Weston::Weston(XServer& x, bool server_decorations, int scale, bool answers_client_side, int width, int height)
    : m_x(x),
      m_server_decorations(server_decorations && !answers_client_side),
      m_scale(scale),
      m_width(width),
      m_height(height) {
    // Counts the instances in this process; together with the PID it keeps their socket names
    // apart.
    static std::atomic<int> n{0};
    int const id = n++;
    m_dir = private_dir("weston");
    m_socket = "tplot-" + std::to_string(::getpid()) + "-" + std::to_string(id);
    m_control = m_dir + "/control";
    m_report = m_dir + "/report";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before weston reads it.
    std::ofstream(m_dir + "/weston.ini") << config << "[output]\nname=screen0\nscale=" << scale << "\n";
    if (::mkfifo(m_control.c_str(), 0600) != 0)
        fail("mkfifo failed");
    // Read and write: the module may open it later than we do.
    m_control_fd = ::open(m_control.c_str(), O_RDWR | O_CLOEXEC);
    if (m_control_fd < 0)
        fail("cannot open the control FIFO");

    auto env = inherited_environment({"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "WAYLAND_SOCKET"});
    env.push_back("DISPLAY=" + x.display());
    env.push_back("XDG_RUNTIME_DIR=" + m_dir);
    env.push_back("TPLOT_WESTON_CONTROL=" + m_control);
    env.push_back("TPLOT_WESTON_REPORT=" + m_report);
    if (answers_client_side)
        env.emplace_back("TPLOT_WESTON_SERVER_DECORATIONS=client_side");
    else if (server_decorations)
        env.emplace_back("TPLOT_WESTON_SERVER_DECORATIONS=1");
    // The size is passed in logical pixels: at scale 2, 2200 x 1700 becomes 1100 x 850. The
    // division drops a remainder, so width and height should be multiples of the scale.
    m_process = std::make_unique<Process>(
        std::vector<std::string>{WESTON, "--backend=x11-backend.so", "--use-pixman", "--socket=" + m_socket,
                                 "--config=" + m_dir + "/weston.ini", "--debug",
                                 std::string("--modules=") + WESTON_CONTROL, "--width=" + std::to_string(width / scale),
                                 "--height=" + std::to_string(height / scale)},
        env, m_dir + "/weston.log");
    // Ready means three things in turn: the X window exists, the Wayland socket exists, and the
    // background has been drawn. The window is looked up until found and then kept in m_window,
    // which capture() needs.
    bool const up = wait_until([&] {
        if (!m_process->running())
            return false;
        if (m_window == 0)
            m_window = m_x.find_window("Weston Compositor - screen0");
        if (m_window == 0 || !std::filesystem::exists(m_dir + "/" + m_socket))
            return false;
        Image const corner = capture(0, 0, 8, 8);
        // The width is checked first, so that at() is not called on an empty image.
        return corner.width == 8 && corner.at(0, 0) == marker;
    });
    if (!up) {
        // The log lies in the directory removed below, so it is read first to go into the message.
        std::string const log = read_file(m_dir + "/weston.log");
        m_process->stop();
        std::filesystem::remove_all(m_dir);
        fail("weston did not start; its log:\n" + log);
    }
    // The X focus on weston's window before any client: moved later (a key pressed, the pointer
    // leaving under PointerRoot), weston takes the keyboard from its window and at times does
    // not give it back, so a key would reach no window.
    m_x.focus(m_window);
}

Weston::~Weston() {
    // Stopped before its directory is removed, so that weston does not write there meanwhile. The
    // removal takes an error_code because a destructor must not throw.
    m_process->stop();
    ::close(m_control_fd);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::vector<std::string> Weston::client_environment() const {
    auto env = inherited_environment({"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "WAYLAND_SOCKET",
                                      "DBUS_SESSION_BUS_ADDRESS", "TPLOT_BACKEND"});
    // A plain socket name is looked up in XDG_RUNTIME_DIR, so a client needs both entries.
    env.push_back("WAYLAND_DISPLAY=" + m_socket);
    env.push_back("XDG_RUNTIME_DIR=" + m_dir);
    return env;
}

// Runs weston-debug as one more client and reads its output after it has ended. Each call starts a
// process, and so does each toplevels(), cursor() or WaylandTplot::capture().
std::string Weston::scene_graph() {
    std::string const out = m_dir + "/scene-graph";
    Process p({WESTON_DEBUG, "scene-graph"}, client_environment(), out);
    if (!p.wait_exit(patience))
        fail("weston-debug did not end");
    return read_file(out);
}

std::vector<Weston::View> Weston::toplevels() {
    return parse_scene_graph(scene_graph());
}

std::optional<Weston::View> Weston::cursor() {
    auto const views = parse_scene_graph(scene_graph(), "wl_pointer-cursor");
    if (views.empty())
        return std::nullopt;
    return views.front();
}

pid_t Weston::cursor_owner() {
    auto const v = cursor();
    return v ? v->pid : 0;
}

// The newline ends the command for the module, and a short write counts as a failure. Returning
// says nothing about the command having taken effect: callers wait for that in the report or the
// scene graph.
void Weston::command(const std::string& line) const {
    std::string const l = line + "\n";
    if (::write(m_control_fd, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
        fail("cannot write to the control FIFO");
}

std::optional<std::chrono::steady_clock::time_point> Weston::first_shown(pid_t pid, Ms timeout) {
    // steady_clock is CLOCK_MONOTONIC, which the module reads.
    std::optional<std::chrono::steady_clock::time_point> at;
    // The wait's result can be ignored: on a timeout `at` is still empty, which tells the caller
    // the same.
    wait_until(
        [&] {
            std::istringstream in(read_file(m_report));
            std::string line;
            while (std::getline(in, line)) {
                long long p = 0;
                long long sec = 0;
                long long nsec = 0;
                // With pid 42, "shown 42 100 5000000" gives 100.005 s on the steady clock.
                if (std::sscanf(line.c_str(), "shown %lld %lld %lld", &p, &sec, &nsec) == 3 && p == pid)
                    at = std::chrono::steady_clock::time_point(std::chrono::seconds(sec) +
                                                               std::chrono::nanoseconds(nsec));
            }
            return at.has_value();
        },
        timeout);
    return at;
}

// The last line for the process wins, since the scale changes once libdecor learns it: "decoration
// 42 1" followed by "decoration 42 2" gives 2.
int Weston::decoration_scale(pid_t pid) {
    std::istringstream in(read_file(m_report));
    std::string line;
    int scale = 0;
    while (std::getline(in, line)) {
        int p = 0;
        int s = 0;
        if (std::sscanf(line.c_str(), "decoration %d %d", &p, &s) == 2 && p == pid)
            scale = s;
    }
    return scale;
}

// Compares whole lines and counts from the start of the report. To wait for something new, take
// the count before causing it and wait for a larger one.
int Weston::reported(const std::string& line) {
    std::istringstream in(read_file(m_report));
    int n = 0;
    for (std::string l; std::getline(in, l);)
        n += l == line ? 1 : 0;
    return n;
}

int Weston::moves_shown() {
    return reported("moved");
}

int Weston::paints_shown() {
    return reported("painted");
}

// Offsets are relative to weston's window; note that the X server's capture takes the size before
// the position.
Image Weston::capture(int x, int y, int width, int height) {
    return m_x.capture(m_window, width, height, x, y);
}

void Weston::click(int x, int y) {
    // Inside its window weston takes X motion as relative: the pointer enters at the point.
    m_x.move_pointer(output_width + 50, output_height + 50);
    m_x.move_pointer(x, y);
    m_x.click(m_window, x, y);
}

void Weston::press_key(const char* keysym_name) {
    m_x.press_key(m_window, keysym_name);
}

WaylandTplot::WaylandTplot(Weston& weston, const std::vector<std::string>& extra_env, Place at)
    : m_weston(weston), m_at(at) {
    m_output_path = unique_path("wayland.log");
    // Entries of `extra_env` replace those of the same name.
    std::vector<std::string> env;
    // The name is compared with its "=", so an entry whose name merely begins the same way is not
    // replaced.
    for (auto const& e : weston.client_environment()) {
        std::string const name = e.substr(0, e.find('=') + 1);
        if (std::none_of(extra_env.begin(), extra_env.end(), [&](const std::string& x) { return x.starts_with(name); }))
            env.push_back(e);
    }
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    m_process = std::make_unique<Process>(std::vector<std::string>{TPLOT_EXE}, env, m_output_path);
    // Shown, then moved where the tests expect it, and painted whole in a frame after the
    // move: before, the output may still show the window where the shell first put it.
    int const moves = m_weston.moves_shown();
    // Holds the first step that failed, so that one place below does the cleaning up for all of
    // them.
    char const* missed = nullptr;
    // The title bar's scale is waited for only where libdecor draws it and the scale is not 1.
    if (!wait_until([&] { return view().pid != 0; })) {
        missed = "tplot's window did not appear";
    } else if (!m_weston.server_decorations() && m_weston.scale() != 1 &&
               !wait_until([&] { return m_weston.decoration_scale(m_process->pid()) == m_weston.scale(); })) {
        missed = "libdecor's title bar was not shown at the output's scale";
    } else {
        m_weston.command("move " + std::to_string(at.x) + " " + std::to_string(at.y));
        // The corner must have tplot's own background colour, which rules out a title bar's border
        // still lying over the content; the marker check rules out parts not painted yet.
        if (!wait_until([&] { return m_weston.moves_shown() > moves; }) || !wait_until([&] {
                Weston::View const v = view();
                Image const img = capture();
                return v.x == at.x && v.y == at.y && img.width > 0 && img.at(0, 0) == btnface && !has_marker(img);
            }))
            missed = "tplot's window was not shown whole where it was moved";
    }
    if (missed != nullptr) {
        // Read before the file is unlinked.
        std::string const out = output();
        m_process->stop();
        ::unlink(m_output_path.c_str());
        fail(std::string(missed) + "; its output: " + out);
    }
}

WaylandTplot::~WaylandTplot() {
    m_process->stop();
    ::unlink(m_output_path.c_str());
}

std::string WaylandTplot::output() const {
    return read_file(m_output_path);
}

// A box has the same PID as the main window, so the title decides between them. Without a match
// the default View is returned, whose pid 0 callers test for.
Weston::View WaylandTplot::view() {
    // Its main window, not a box it shows.
    for (auto const& v : m_weston.toplevels())
        if (v.pid == m_process->pid() && v.title == title)
            return v;
    return {};
}

Image WaylandTplot::capture() {
    Weston::View const v = view();
    if (v.pid == 0)
        return {};
    // The scene graph is in logical pixels and the capture in device pixels: at scale 2 a view at
    // (40, 60) is read from (80, 120).
    int const s = m_weston.scale();
    return m_weston.capture(v.x * s, v.y * s, v.width * s, v.height * s);
}

Image WaylandTplot::click(int x, int y) {
    Image const before = capture();
    // The place is logical and the click is in device pixels, so only the place is scaled: at
    // scale 2, a click on (10, 10) with the content at (40, 60) lands on (90, 130).
    m_weston.click(m_at.x * m_weston.scale() + x, m_at.y * m_weston.scale() + y);
    Image shown;
    bool const painted = wait_until([&] {
        shown = capture();
        // The width check keeps an empty capture or one of another width from passing as a changed
        // picture.
        return shown.width == before.width && shown != before;
    });
    return painted ? shown : Image{};
}

Image WaylandTplot::click_unchanged(int x, int y) {
    // Taken before the click, so that the paint waited for comes after it.
    int const paints = m_weston.paints_shown();
    m_weston.click(m_at.x * m_weston.scale() + x, m_at.y * m_weston.scale() + y);
    return wait_until([&] { return m_weston.paints_shown() > paints; }) ? capture() : Image{};
}

Image WaylandTplot::resize(int width, int height) {
    // The compositor sizes the window's geometry, which takes in a title bar the client draws.
    int const title_bar = m_weston.server_decorations() ? 0 : 24;
    // With libdecor's title bar, a content size of 800 x 600 is asked for as "size 800 624"; the
    // view checked below is the content's, so it is compared with 600.
    m_weston.command("size " + std::to_string(width) + " " + std::to_string(height + title_bar));
    Image shown;
    bool const painted = wait_until([&] {
        Weston::View const v = view();
        if (v.width != width || v.height != height)
            return false;
        shown = capture();
        // The scene graph can have the new size before the pixels do, so the picture is checked
        // for its width and for background showing through.
        return shown.width == width * m_weston.scale() && !has_marker(shown);
    });
    return painted ? shown : Image{};
}

}  // namespace e2e
