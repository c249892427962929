// The real tplot on a real Wayland compositor (weston, nested in the test's Xvfb): the
// window's app id and title bar, the cursor, a handler's error, the compositor going away,
// and what the process loads; and the shared suite's drivers for Wayland (the window, its
// clicks, resizing, closing, idleness). Pixels are read back from weston's output.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>

#include "tests/e2e/expect.h"
#include "tests/e2e/shared.h"
#include "tests/support/proc.h"
#include "tests/support/xcursor_file.h"
#include "tests/wayland/scale_proxy.h"
#include "tests/wayland/weston.h"

using namespace e2e;

namespace {

std::set<Rgb> colours(const Image& img) {
    return {img.pixels.begin(), img.pixels.end()};
}

// The shared objects the process has mapped, by file name.
std::set<std::string> libraries(pid_t pid) {
    std::set<std::string> names;
    for (auto const& path : proc::shared_objects(pid))
        names.insert(path.substr(path.rfind('/') + 1));
    return names;
}

std::string joined(const std::set<std::string>& names) {
    std::string s;
    for (auto const& n : names)
        s += n + " ";
    return s;
}

bool any_starts_with(const std::set<std::string>& names, const std::vector<std::string>& prefixes) {
    for (auto const& n : names)
        for (auto const& p : prefixes)
            if (n.starts_with(p))
                return true;
    return false;
}

// Each surface's requests in a client's protocol log, and whether its last new buffer was
// committed with damage over the whole of it: where not, a compositor that repaints only what
// is damaged may go on showing part of what the surface showed before.
class Damage {
public:
    // One request: `what` of wl_surface `id` ("attach", "commit"...), its numbers in order;
    // `nil` where it names no object.
    void surface(int id, const std::string& what, const std::vector<int>& n, bool nil) {
        auto const at = [&](std::size_t i) { return i < n.size() ? n[i] : 0; };
        Pending& p = m_pending[id];
        if (what == "attach") {
            p.buffer = nil ? 0 : at(0);
            p.attached = !nil;
        } else if (what == "set_buffer_scale") {
            p.next_scale = std::max(at(0), 1);
        } else if (what == "damage_buffer" || what == "damage") {
            // damage is in the surface's pixels, damage_buffer in the buffer's.
            int const k = what == "damage" ? 0 : 1;
            p.extent[k] = {std::max(p.extent[k].first, at(0) + at(2)), std::max(p.extent[k].second, at(1) + at(3))};
        } else if (what == "commit") {
            commit(id, p);
        }
    }
    // wl_shm_pool.create_buffer(new id wl_buffer@B, offset, width, height, stride, format).
    void buffer(const std::vector<int>& n) {
        if (n.size() >= 4)
            m_buffers[n[0]] = {n[2], n[3]};
    }
    [[nodiscard]] std::vector<std::string> partly_damaged() const {
        std::vector<std::string> partly;
        for (auto const& [id, covered] : m_whole)
            if (!covered)
                partly.push_back("wl_surface " + std::to_string(id));
        return partly;
    }

private:
    struct Pending {
        bool attached = false;
        int buffer = 0;
        int next_scale = 1;
        std::array<std::pair<int, int>, 2> extent{};  // the damage's right and bottom: the surface's, the buffer's
    };
    void commit(int id, Pending& p) {
        int const scale = p.next_scale;
        if (p.attached) {
            auto const [w, h] = m_buffers[p.buffer];
            m_whole[id] = std::max(p.extent[0].first * scale, p.extent[1].first) >= w &&
                          std::max(p.extent[0].second * scale, p.extent[1].second) >= h;
        }
        p = Pending{};
        p.next_scale = scale;
    }
    std::map<int, std::pair<int, int>> m_buffers;  // their sizes
    std::map<int, Pending> m_pending;
    std::map<int, bool> m_whole;
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// One request of the protocol log, "-> wl_surface@25.damage(0, 0, 10, 10)". libwayland 1.21
// writes wl_surface@25, 1.23 wl_surface#25. (Read by hand, not with std::regex, which GCC 12's
// sanitizer build warns of as uninitialised.)
struct Request {
    std::string interface;
    int id = 0;
    std::string method;
    std::string args;
};
std::optional<Request> request_in(const std::string& line, const std::string& interface) {
    auto const word = [](char c) { return (c >= 'a' && c <= 'z') || is_digit(c) || c == '_'; };
    auto const found = line.find("-> " + interface);
    if (found == std::string::npos)
        return std::nullopt;
    std::size_t at = found + 3 + interface.size();
    if (at >= line.size() || (line[at] != '@' && line[at] != '#'))
        return std::nullopt;
    std::size_t const id = ++at;
    while (at < line.size() && is_digit(line[at]))
        ++at;
    if (at == id || at >= line.size() || line[at] != '.')
        return std::nullopt;
    std::size_t const method = ++at;
    while (at < line.size() && word(line[at]))
        ++at;
    auto const close = line.find(')', at);
    if (at == method || at >= line.size() || line[at] != '(' || close == std::string::npos)
        return std::nullopt;
    return Request{interface, std::stoi(line.substr(id, std::min<std::size_t>(method - 1 - id, 9))),
                   line.substr(method, at - method), line.substr(at + 1, close - at - 1)};
}

// Every whole number in a request's arguments, each clamped to +-2^30.
std::vector<int> numbers_in(const std::string& args) {
    std::vector<int> n;
    for (std::size_t i = 0; i < args.size();) {
        bool const negative = args[i] == '-' && i + 1 < args.size() && is_digit(args[i + 1]);
        if (!negative && !is_digit(args[i])) {
            ++i;
            continue;
        }
        std::size_t end = i + (negative ? 1 : 0);
        while (end < args.size() && is_digit(args[end]))
            ++end;
        std::string const text = args.substr(i, std::min<std::size_t>(end - i, 12));
        n.push_back(static_cast<int>(std::clamp(std::stol(text), -(1L << 30), 1L << 30)));
        i = end;
    }
    return n;
}

// The surfaces of the client whose protocol log (WAYLAND_DEBUG=1) this is that Damage finds
// partly damaged, by id.
std::vector<std::string> partly_damaged(const std::string& log) {
    Damage damage;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (auto const pool = request_in(line, "wl_shm_pool"); pool && pool->method == "create_buffer")
            damage.buffer(numbers_in(pool->args));
        else if (auto const surface = request_in(line, "wl_surface"))
            damage.surface(surface->id, surface->method, numbers_in(surface->args), surface->args.starts_with("nil"));
    }
    return damage.partly_damaged();
}

// Both ways a compositor decorates: its own title bar (no libdecor loaded), or libdecor's.
class Decorated : public ::testing::TestWithParam<bool> {
protected:
    XServer x;
    Weston weston{x, GetParam()};
    WaylandTplot app{weston};
};

std::string decoration_name(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "ServerSide" : "Libdecor";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Wayland, Decorated, ::testing::Bool(), decoration_name);

// A click that fails for want of memory, and the box it opens (below).
void fail_a_click(Weston& weston, WaylandTplot& app);

namespace {

std::optional<Weston::View> dialog_of(Weston& weston, pid_t pid);
void click_ok(Weston& weston, const Weston::View& v);
void expect_show_failure_box(Weston& weston, WaylandTplot& app);

// The shared suite's driver on weston, nested in an Xvfb.
class WaylandApp final : public App {
public:
    explicit WaylandApp(Weston& weston) : m_weston(weston), m_app(weston) {}
    // Its first toplevel's, found by its process alone.
    [[nodiscard]] std::string title() override {
        for (Weston::View const& v : m_weston.toplevels())
            if (v.pid == m_app.process().pid())
                return v.title;
        return {};
    }
    [[nodiscard]] Image capture() override { return m_app.capture(); }
    [[nodiscard]] int windows() override { return static_cast<int>(m_weston.toplevels().size()); }
    Image resize(int width, int height) override { return m_app.resize(width, height); }
    Image click(int x, int y) override { return m_app.click(x, y); }
    Image click_unchanged(int x, int y) override { return m_app.click_unchanged(x, y); }
    void close() override { m_weston.command("close"); }
    std::optional<bool> cover_and_uncover(int /*x*/, int /*y*/, int /*width*/, int /*height*/) override {
        return std::nullopt;
    }
    void fail_a_click() override { ::fail_a_click(m_weston, m_app); }
    [[nodiscard]] bool box_shown() override { return dialog_of(m_weston, m_app.process().pid()).has_value(); }
    void dismiss_box(Dismissal how) override {
        switch (how) {
        case Dismissal::Return: m_weston.press_key("Return"); break;
        case Dismissal::Escape: m_weston.press_key("Escape"); break;
        case Dismissal::Button:
            if (auto const box = dialog_of(m_weston, m_app.process().pid()))
                click_ok(m_weston, *box);
            break;
        case Dismissal::Close: m_weston.command("close-dialog"); break;
        }
    }
    void press(int x, int y) override { m_weston.click(WaylandTplot::left + x, WaylandTplot::top + y); }
    [[nodiscard]] Process& process() override { return m_app.process(); }
    [[nodiscard]] std::string output() const override { return m_app.output(); }

private:
    Weston& m_weston;
    WaylandTplot m_app;
};

class WestonSession final : public Session {
public:
    explicit WestonSession(bool server_decorations) : m_weston(m_x, server_decorations) {}
    std::unique_ptr<App> start() override { return std::make_unique<WaylandApp>(m_weston); }
    void end(int signal) override { ::kill(m_weston.process().pid(), signal); }
    [[nodiscard]] std::string lost_line() const override { return "tplot: lost the connection to Wayland display"; }

private:
    XServer m_x;
    Weston m_weston;
};

}  // namespace

// Both ways a compositor decorates. libdecor's title bar keeps the content at least 128 x 56;
// the compositor's own has no such floor.
std::vector<Driver> e2e::drivers() {
    // An empty runtime directory of the test's own: no compositor's socket can be in it.
    auto const no_display = [] {
        auto const base = inherited_environment({"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "TPLOT_BACKEND"});
        auto const runtime = std::make_shared<const PrivateDir>("no-compositor");
        auto with = [&](std::vector<std::string> extra) {
            auto env = base;
            env.insert(env.end(), extra.begin(), extra.end());
            return env;
        };
        std::string const says = "tplot: cannot connect to Wayland display \"";
        return std::vector<NoDisplay>{
            {"a socket nobody serves",
             with({"WAYLAND_DISPLAY=no-such-compositor", "XDG_RUNTIME_DIR=" + runtime->path()}), says, runtime},
            {"no runtime directory", with({"WAYLAND_DISPLAY=wayland-0"}), says, nullptr},
            {"forced, with nothing named", with({"TPLOT_BACKEND=wayland", "XDG_RUNTIME_DIR=" + runtime->path()}), says,
             runtime},
        };
    };
    return {{"WaylandLibdecor",
             [] { return std::make_unique<WestonSession>(false); },
             {{500, 400}, {1200, 900}},
             3s,
             true,
             true,
             no_display},
            {"WaylandServerSide",
             [] { return std::make_unique<WestonSession>(true); },
             {{500, 400}, {1200, 900}, {300, 1}},
             3s,
             true,
             true,
             no_display}};
}

// (Its title, size, face, windows and silence are the shared suite's.)
TEST_P(Decorated, OpensWithItsAppIdAndItsTitleBarAndLoadsNoGl) {
    EXPECT_EQ(app.view().app_id, "tplot");

    // libdecor's title bar sits right above the content; the compositor's own is not drawn here.
    // (Waited for: the shell first put the window elsewhere, and a frame of then may linger.)
    Image above;
    auto const title_bar_as_expected = [&] {
        above = weston.capture(WaylandTplot::left, WaylandTplot::top - 24, 862, 24);
        return colours(above).contains(marker) == GetParam() && (!GetParam() || colours(above).size() == 1);
    };
    EXPECT_TRUE(wait_until(title_bar_as_expected))
        << (GetParam() ? mismatch(above, Image{862, 24, std::vector<Rgb>(std::size_t{862} * 24, marker)})
                       : "libdecor's title bar");

    // No GL, EGL or mesa driver: shared-memory buffers need none.
    auto const libs = libraries(app.process().pid());
    EXPECT_FALSE(any_starts_with(libs, {"libGL", "libEGL", "libOpenGL", "libLLVM", "libglapi", "libvulkan"}))
        << joined(libs);
    for (auto const& l : libs)
        EXPECT_EQ(l.find("_dri"), std::string::npos) << l;
    EXPECT_EQ(any_starts_with(libs, {"libdecor"}), !GetParam()) << joined(libs);
    std::cout << "[ figures  ] " << decoration_name({GetParam(), 0}) << ": " << libs.size() << " shared objects, "
              << app.process().resident_bytes() / 1024 << " KiB resident before the first click\n";
}

// (What the click draws is the shared suite's.)
TEST_P(Decorated, OverTheContentThePointerShowsTheArrowTplotSet) {
    ASSERT_EQ(app.click(861, 719).width, 862) << "no repaint after the click; " << app.output();
    // Not what it showed before it came over the content.
    EXPECT_EQ(weston.cursor_owner(), app.process().pid());
    std::cout << "[ figures  ] " << decoration_name({GetParam(), 0}) << ": " << app.process().resident_bytes() / 1024
              << " KiB resident after the first click\n";
}

// A compositor that offers to draw title bars and then answers that the client draws them.
// The arrow is the one image of the user's theme (here one it inherits) nearest the size at
// the window's scale, in a buffer of tplot's own: libwayland-cursor's pool of every cursor of
// the theme at that size is never made. Weston's scene graph gives the cursor's place, not its
// size: the hotspot, each image's own, tells which was shown and at which buffer scale.
TEST(Wayland, ThePointerShowsTheNearestArrowOfTheUsersThemeReadAloneIntoABufferOfItsOwn) {
    PrivateDir icons("icons");
    std::filesystem::create_directories(icons.path() + "/mine");
    std::ofstream(icons.path() + "/mine/index.theme") << "[Icon Theme]\nInherits=parent\n";
    std::filesystem::create_directories(icons.path() + "/parent/cursors");
    // At scale 2, 20 asks for 40: the nearest, 36, shows at buffer scale 2, its hotspot (10, 14)
    // at (5, 7) logical pixels; 20's would be at (1, 1), 64's at (15, 20).
    auto const file = test_support::xcursor(
        {{20, 20, 20, 1, 1, 0xff0000ff}, {36, 36, 36, 10, 14, 0xff00ff00}, {64, 64, 64, 30, 40, 0xffff0000}});
    std::ofstream(icons.path() + "/parent/cursors/left_ptr", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    XServer x;
    Weston weston{x, true, 2};
    WaylandTplot app{weston, {"XCURSOR_PATH=" + icons.path(), "XCURSOR_THEME=mine", "XCURSOR_SIZE=20"}};
    // The pointer at (50, 50) of the content, in logical pixels.
    ASSERT_EQ(app.click(100, 100).width, 862 * 2) << "no repaint after the click; " << app.output();
    auto const cursor = weston.cursor();
    ASSERT_TRUE(cursor.has_value()) << "no cursor shown";
    EXPECT_EQ(cursor->pid, app.process().pid());
    EXPECT_EQ(cursor->x, WaylandTplot::left + 50 - 5);
    EXPECT_EQ(cursor->y, WaylandTplot::top + 50 - 7);
    std::ifstream maps("/proc/" + std::to_string(app.process().pid()) + "/maps");
    std::string const mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_EQ(mapped.find("memfd:wayland-cursor"), std::string::npos) << mapped;
}

TEST(Wayland, AnOfferedTitleBarAnsweredClientSideIsDrawnByLibdecor) {
    XServer x;
    Weston weston(x, true, 1, true);
    WaylandTplot app(weston);
    auto const libs = libraries(app.process().pid());
    EXPECT_TRUE(any_starts_with(libs, {"libdecor-0.so"})) << joined(libs);
    Image above;
    EXPECT_TRUE(wait_until([&] {
        above = weston.capture(WaylandTplot::left, WaylandTplot::top - 24, 862, 24);
        return !colours(above).contains(marker);
    })) << "no title bar above the content";
    EXPECT_EQ(app.view().title, WaylandTplot::title);
    EXPECT_EQ(app.click().at(26, 490), blue);
    EXPECT_EQ(app.output(), "");
}

// libdecor installed without its plugin: it would draw nothing and say so itself.
TEST(Wayland, WithoutLibdecorsPluginOneLineOfOursSaysSoAndTheWindowStillWorks) {
    XServer x;
    Weston weston(x);
    PrivateDir const dir("no-plugins");
    std::string const& empty = dir.path();
    WaylandTplot app(weston, {"LIBDECOR_PLUGIN_DIR=" + empty});
    std::string const out = app.output();
    expect_one_clear_line(out);
    EXPECT_EQ(out,
              "tplot: loading libdecor failed: it finds no plugin in " + empty + "; the window has no title bar\n");
    EXPECT_EQ(app.click().at(26, 490), blue);
}

// libdecor's buttons: close, maximise, minimise from the right, 32 pixels apart, in the
// middle of the 24-pixel title bar.
TEST(Wayland, TheTitleBarsCloseButtonEndsItWithZero) {
    XServer x;
    Weston weston(x);
    WaylandTplot app(weston);
    weston.click(WaylandTplot::left + 862 - 16, WaylandTplot::top - 12);
    expect_exit(app.process(), 0, "closed by its button");
    EXPECT_EQ(app.output(), "");
}

TEST(Wayland, TheTitleBarsMaximiseButtonGivesItTheOutputAndTheFirstClickDrawsThere) {
    XServer x;
    Weston weston(x);
    WaylandTplot app(weston);
    weston.click(WaylandTplot::left + 862 - 48, WaylandTplot::top - 12);
    // All of the output but the title bar.
    int const w = Weston::output_width;
    int const h = Weston::output_height - 24;
    Image shown;
    ASSERT_TRUE(wait_until([&] {
        Weston::View const v = app.view();
        if (v.x != 0 || v.y != 24 || v.width != w || v.height != h)
            return false;
        shown = weston.capture(0, 24, w, h);
        return colours(shown) == std::set<Rgb>{btnface};
    })) << "maximised: "
        << app.view().width << "x" << app.view().height << " at (" << app.view().x << ", " << app.view().y << ")";
    weston.click(w / 2, 24 + h / 2);
    Image drawn;
    ASSERT_TRUE(wait_until([&] {
        drawn = weston.capture(0, 24, w, h);
        return drawn != shown;
    }));
    EXPECT_EQ(mismatch(drawn, predicted({{w, h}, click_step})), "");
}

// (Without a compositor is the shared suite's.)

namespace {

// A compositor's socket that takes connections and never answers: listening, never accepting.
class SilentCompositor {
public:
    SilentCompositor() {
        std::string const path = m_dir.path() + "/" + m_name;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_fd, 4) != 0)
            throw std::runtime_error("cannot listen at " + path);
    }
    ~SilentCompositor() { ::close(m_fd); }
    SilentCompositor(const SilentCompositor&) = delete;
    SilentCompositor& operator=(const SilentCompositor&) = delete;

    [[nodiscard]] std::vector<std::string> client_environment() const {
        auto env = inherited_environment({"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "TPLOT_BACKEND"});
        env.push_back("WAYLAND_DISPLAY=" + m_name);
        env.push_back("XDG_RUNTIME_DIR=" + m_dir.path());
        return env;
    }
    // A client has connected and waits for the answer that never comes.
    [[nodiscard]] bool connected() const {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }

private:
    PrivateDir m_dir{"silent"};
    std::string m_name = "wayland-silent";
    int m_fd = -1;
};

std::string read_log(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

TEST(Wayland, ACompositorThatNeverAnswersEndsStartUpWithinFiveSecondsInOneLine) {
    SilentCompositor compositor;
    std::string const log = unique_path("silent.log");
    Process app({TPLOT_EXE}, compositor.client_environment(), log);
    auto const status = app.wait_exit(7s);
    ASSERT_TRUE(status.has_value()) << "still waiting for the compositor after 7 s";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    std::string const out = read_log(log);
    expect_one_clear_line(out);
    EXPECT_NE(out.find("did not answer in time: nothing came within 5 seconds"), std::string::npos) << out;
    std::remove(log.c_str());
}

// At once: by its own loop, not by the one-second deadline that follows a stop.
TEST(Wayland, SigtermWhileTheCompositorHasNotAnsweredEndsItAtOnceWithZero) {
    SilentCompositor compositor;
    std::string const log = unique_path("silent-stop.log");
    Process app({TPLOT_EXE}, compositor.client_environment(), log);
    ASSERT_TRUE(wait_until([&] { return compositor.connected(); }));
    ::kill(app.pid(), SIGTERM);
    auto const status = app.wait_exit(500ms);
    ASSERT_TRUE(status.has_value()) << "still running half a second after SIGTERM";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(read_log(log), "");
    std::remove(log.c_str());
}

// A click whose handler fails: a window too large for the memory left, so the bitmap cannot
// be made. The compositor's new size and the click reach the program in one burst, while it
// is stopped: its window cannot get a buffer at that size either, and once that paint has
// failed the plain window goes back to the size it shows (libdecor's frame keeps the new one).
// With the compositor's title bar the size is far beyond the limit. libdecor's plugin draws a
// border as large as the window first, and bookworm's crashes on a buffer it cannot map (it
// prints "mmap failed" and dereferences it), so with libdecor's the size is one whose border
// fits in the room left but whose bitmap then does not: 5000 x 5000 device pixels, 100 MB
// each, in 160 MiB. (Not less: where mmap is refused, malloc takes a block of up to 64 MiB
// from the address space its arenas already hold.)
void fail_a_click(Weston& weston, WaylandTplot& app) {
    bool const libdecor = !weston.server_decorations();
    // Room for what the program does at sane sizes, not for a bitmap of that size.
    app.process().limit_address_space(app.process().virtual_bytes() + (libdecor ? 160u << 20 : 256u << 20));
    // No more than a window may take, 16384 device pixels a side, at TPLOT_SCALE=1.5 too.
    int const side = (libdecor ? 5000 : 10000) / weston.scale();
    ::kill(app.process().pid(), SIGSTOP);
    weston.command("size " + std::to_string(side) + " " + std::to_string(side));
    std::this_thread::sleep_for(200ms);
    weston.click((app.place().x + 5) * weston.scale(), (app.place().y + 5) * weston.scale());
    // Once the X server has handed weston the click and weston has answered a client that
    // connected after it, weston has sent the click on: its loop flushes every client's
    // events before it waits again.
    weston.x().sync();
    [[maybe_unused]] auto const shown = weston.toplevels();
    std::this_thread::sleep_for(200ms);
    ::kill(app.process().pid(), SIGCONT);
    ASSERT_TRUE(wait_until([&] { return app.output().find("tplot: Out of memory.\n") != std::string::npos; }))
        << app.output();
}

// The protocol log (WAYLAND_DEBUG=1) with every object written as libwayland before 1.23 wrote
// it, interface@id: 1.23 (Debian 13's) writes interface#id.
// (A loop, not std::regex, which GCC 12's sanitizer build warns of as uninitialised.)
std::string protocol_log(const std::string& output) {
    auto const name = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; };
    std::string out = output;
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == '#' && name(out[i - 1]) && out[i + 1] >= '0' && out[i + 1] <= '9')
            out[i] = '@';
    return out;
}

// The serials of the configures the protocol log shows received, and of those acknowledged.
std::pair<std::vector<std::string>, std::set<std::string>> configures(const std::string& output) {
    std::pair<std::vector<std::string>, std::set<std::string>> out;
    std::istringstream lines(protocol_log(output));
    for (std::string line; std::getline(lines, line);) {
        auto const at = line.find("xdg_surface@");
        auto const open = line.find('(', at);
        if (at == std::string::npos || open == std::string::npos)
            continue;
        std::string const serial = line.substr(open + 1, line.find(')', open) - open - 1);
        if (line.find(".ack_configure(", at) != std::string::npos)
            out.second.insert(serial);
        else if (line.find(".configure(", at) != std::string::npos)
            out.first.push_back(serial);
    }
    return out;
}

// A size whose buffer cannot be had: the configure that asked for it is acknowledged even
// so, the box says why, and the window goes on showing the picture it had, at its size.
TEST(Wayland, APaintThatCannotGetItsMemoryStillAnswersTheConfigureAndKeepsThePicture) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    XServer x;
    Weston weston(x, true);
    WaylandTplot app(weston, {"WAYLAND_DEBUG=1"});
    Image const drawn = app.click();
    ASSERT_EQ(drawn.at(26, 490), blue);
    // A size a window may take (16384 a side at most), whose 1 GiB buffer is more than there is room for.
    app.process().limit_address_space(app.process().virtual_bytes() + (512u << 20));
    weston.command("size 16000 16000");
    ASSERT_TRUE(wait_until([&] { return app.output().find("shared memory") != std::string::npos; }));
    ASSERT_TRUE(wait_until([&] {
        auto const [received, acknowledged] = configures(app.output());
        return !received.empty() && acknowledged.count(received.back()) == 1;
    })) << "configure "
        << configures(app.output()).first.back() << " is not acknowledged";
    ASSERT_NO_FATAL_FAILURE(expect_show_failure_box(weston, app));
    Weston::View const v = app.view();
    EXPECT_TRUE(v.width == drawn.width && v.height == drawn.height) << v.width << " x " << v.height;
    // Once the box has gone from over it, the picture it had.
    Image shown;
    wait_until([&] {
        return (shown = weston.capture(WaylandTplot::left, WaylandTplot::top, drawn.width, drawn.height)) == drawn;
    });
    EXPECT_EQ(mismatch(shown, drawn), "");
    // And it goes on from the size it shows: a click there draws as ever (the same picture).
    EXPECT_EQ(mismatch(app.click_unchanged(10, 10), drawn), "");
    // The compositor asks for that size again as the focus comes back from the box: the size
    // is kept, and neither the box nor the line comes again.
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(dialog_of(weston, app.process().pid())) << "the box came again";
    EXPECT_EQ(count(app.output(), "tplot: showing the window failed"), 1) << app.output();
    EXPECT_EQ(mismatch(app.resize(900, 700), predicted({click_step, {900, 700}})), "");
}

namespace {

// tplot's box: the toplevel titled as the program is named, of its app id.
std::optional<Weston::View> dialog_of(Weston& weston, pid_t pid) {
    for (Weston::View const& v : weston.toplevels())
        if (v.app_id == "tplot" && v.title == "tplot" && v.pid == pid)
            return v;
    return std::nullopt;
}

// The box with the compositor's title bars (true) or libdecor's.
class Box : public ::testing::TestWithParam<bool> {};

// Whether the protocol log (WAYLAND_DEBUG) shows a toplevel made the child of the first one,
// the main window's: "xdg_toplevel@N.set_parent(xdg_toplevel@M)".
bool parented_to_main(const std::string& output) {
    std::string const log = protocol_log(output);
    auto const made = log.find("new id xdg_toplevel@");
    if (made == std::string::npos)
        return false;
    auto const id_at = made + std::string("new id ").size();
    std::string const main = log.substr(id_at, log.find_first_not_of("xdg_toplevel@0123456789", id_at) - id_at);
    return log.find(".set_parent(" + main + ")") != std::string::npos;
}

// The size bounds the protocol log shows last asked for the toplevel made after the main
// window's (the box's); zeros where it asked for none.
struct Bounds {
    int min_width = 0, min_height = 0, max_width = 0, max_height = 0;
};
Bounds box_bounds(const std::string& output) {
    std::string const log = protocol_log(output);
    std::string const made = "new id xdg_toplevel@";
    auto const first = log.find(made);
    auto const second = first == std::string::npos ? first : log.find(made, first + 1);
    if (second == std::string::npos)
        return {};
    auto const id_at = second + std::string("new id ").size();
    std::string const box = log.substr(id_at, log.find_first_not_of("xdg_toplevel@0123456789", id_at) - id_at);
    // "xdg_toplevel@N.set_min_size(240, 86)", the last one sent.
    auto const last = [&](const std::string& request, int& width, int& height) {
        auto const at = log.rfind(box + "." + request + "(");
        if (at != std::string::npos)
            std::sscanf(log.c_str() + log.find('(', at), "(%d, %d)", &width, &height);
    };
    Bounds b;
    last("set_min_size", b.min_width, b.min_height);
    last("set_max_size", b.max_width, b.max_height);
    return b;
}

// The box's OK button: centred, its centre 16 + 13 pixels above the bottom at scale 1.
void click_ok(Weston& weston, const Weston::View& v) {
    weston.click(v.x + v.width / 2, v.y + v.height - 29);
}

// The box a window that cannot be shown opens: the line the program wrote for it on stderr
// ("tplot: showing the window failed: ..."), shown in the box as the headless rendering draws
// it; then dismissed with Return.
void expect_show_failure_box(Weston& weston, WaylandTplot& app) {
    std::optional<Weston::View> box;
    ASSERT_TRUE(wait_until([&] { return (box = dialog_of(weston, app.process().pid())).has_value(); }))
        << "no box; " << app.output();
    std::string const out = app.output();
    std::string const head = "tplot: showing the window failed: ";
    auto const at = out.find(head);
    ASSERT_NE(at, std::string::npos) << out;
    std::string const text = out.substr(at + 7, out.find('\n', at) - at - 7);
    Image const expected = predicted_box(text, "1");
    Image shown;
    wait_until([&] { return (shown = weston.capture(box->x, box->y, expected.width, expected.height)) == expected; });
    EXPECT_EQ(mismatch(shown, expected), "") << text;
    weston.press_key("Return");
    ASSERT_TRUE(wait_until([&] { return !dialog_of(weston, app.process().pid()); })) << "the box stays";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Wayland, Box, ::testing::Bool(), decoration_name);

// A handler's error shows in our box, a second window of tplot's owned by the main window,
// drawn as the headless rendering. (Each way of dismissing it, the main window's clicks and
// sizes meanwhile and the loop after it are the shared suite's.)
TEST_P(Box, AHandlerErrorShowsOurBoxOwnedByTheMainWindowAsTheHeadlessRendering) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    XServer x;
    Weston weston(x, GetParam());
    WaylandTplot app(weston, {"WAYLAND_DEBUG=1"});
    ASSERT_NO_FATAL_FAILURE(fail_a_click(weston, app));
    std::optional<Weston::View> box;
    ASSERT_TRUE(wait_until([&] { return (box = dialog_of(weston, app.process().pid())).has_value(); }))
        << "no box; " << app.output();
    // Owned by the main window, as the protocol says it: the compositor keeps it above.
    EXPECT_TRUE(parented_to_main(app.output()));
    Image const expected = predicted_box("Out of memory.", "1");
    EXPECT_EQ(box->width, expected.width);
    EXPECT_EQ(box->height, expected.height);
    // Not resizable, so neither maximised nor made full-screen: its bounds are one size, no
    // smaller than the content (libdecor's frame adds its title bar and border).
    Bounds const bounds = box_bounds(app.output());
    EXPECT_GE(bounds.min_width, expected.width);
    EXPECT_GE(bounds.min_height, expected.height);
    EXPECT_EQ(bounds.max_width, bounds.min_width);
    EXPECT_EQ(bounds.max_height, bounds.min_height);
    Image shown;
    wait_until([&] { return (shown = weston.capture(box->x, box->y, expected.width, expected.height)) == expected; });
    EXPECT_EQ(mismatch(shown, expected), "");
    weston.press_key("Return");
    EXPECT_TRUE(wait_until([&] { return !dialog_of(weston, app.process().pid()); })) << "the box stays";
    EXPECT_TRUE(app.process().running());
}

// At a fractional scale the box's buffer is drawn at it and shown through a viewport at the
// logical size: 360 x 129 device pixels at 1.5 are 240 x 86 logical ones.
TEST(Wayland, AtAFractionalScaleTheBoxShowsThroughAViewportAtItsLogicalSize) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    XServer x;
    Weston weston(x, true);
    WaylandTplot app(weston, {"TPLOT_SCALE=1.5", "WAYLAND_DEBUG=1"});
    ASSERT_NO_FATAL_FAILURE(fail_a_click(weston, app));
    std::optional<Weston::View> box;
    ASSERT_TRUE(wait_until([&] { return (box = dialog_of(weston, app.process().pid())).has_value(); }))
        << "no box; " << app.output();
    Image const drawn = predicted_box("Out of memory.", "1.5");
    ASSERT_EQ(drawn.width, 360);
    EXPECT_EQ(box->width, 240);
    EXPECT_EQ(box->height, (drawn.height * 2 + 1) / 3);
    EXPECT_NE(protocol_log(app.output()).find("wp_viewport@"), std::string::npos);
    weston.press_key("Escape");
    EXPECT_TRUE(wait_until([&] { return !dialog_of(weston, app.process().pid()); })) << "the box stays";
    EXPECT_TRUE(app.process().running());
}

// (Stopped while its box shows is the shared suite's.)

TEST(Wayland, AFloodOfResizesAndClicksEndsInThePictureOfTheLastOnes) {
    // Configures faster than frames: paints wait for a buffer the compositor releases, and
    // the last size's paint is never dropped.
    XServer x;
    Weston weston(x, true);
    WaylandTplot app(weston);
    Image const reference = app.click();
    ASSERT_EQ(reference.width, 862);
    // What a click at the designed size repaints whatever came before: all but column xmax
    // and row ymax, which the background fill leaves alone.
    Image const cleared = reference.crop(861, 719);
    int const sizes[][2] = {{400, 300}, {1000, 800}, {300, 900}, {862, 720}, {1200, 200}};
    for (int i = 0; i < 300; ++i) {
        weston.command("size " + std::to_string(sizes[i % 5][0]) + " " + std::to_string(sizes[i % 5][1]));
        if (i % 10 == 9)
            weston.click(WaylandTplot::left + 10, WaylandTplot::top + 10);
    }
    weston.command("size 862 720");
    ASSERT_TRUE(wait_until([&] { return app.view().width == 862 && app.view().height == 720; }, 30s));
    weston.click(WaylandTplot::left + 20, WaylandTplot::top + 20);
    EXPECT_TRUE(wait_until([&] { return app.capture().crop(861, 719) == cleared; }, 30s))
        << mismatch(app.capture().crop(861, 719), cleared);
    EXPECT_TRUE(app.process().running());
    EXPECT_EQ(app.output(), "");
}

namespace {

// weston at output scale 2 ([output] scale=2), with its own title bar or libdecor's.
class WestonAtScale2 : public ::testing::TestWithParam<bool> {
protected:
    XServer x;
    Weston weston{x, GetParam(), 2};
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Wayland, WestonAtScale2, ::testing::Bool(), decoration_name);

TEST_P(WestonAtScale2, AtScale2TheWindowHasTheDesignedSizeAndClicksDrawInDevicePixels) {
    WaylandTplot app{weston};
    Weston::View const v = app.view();
    EXPECT_EQ(v.width, 862);
    EXPECT_EQ(v.height, 720);
    Image const face = app.capture();
    ASSERT_EQ(face.width, 1724);
    ASSERT_EQ(face.height, 1440);
    EXPECT_EQ(colours(face), std::set<Rgb>{btnface});

    // The content's last device pixel still counts.
    Image const drawn = app.click(1723, 1439);
    EXPECT_EQ(mismatch(drawn, predicted({{1724, 1440}, click_step})), "") << app.output();

    // Larger after the first click: the bitmap keeps its 1724 x 1440.
    ASSERT_EQ(app.resize(1000, 760).width, 2000);
    Image const larger = app.click(10, 10);
    EXPECT_EQ(mismatch(larger, predicted({{1724, 1440}, click_step, {2000, 1520}, click_step})), "") << app.output();
    // libdecor draws its frame for the new size at the scale it learnt (the compositor's has none).
    EXPECT_EQ(weston.decoration_scale(app.process().pid()), GetParam() ? 0 : 2);
    EXPECT_EQ(app.output(), "");
}

TEST_P(WestonAtScale2, WithTplotScale1ItDrawsAtScale1WhichWestonMagnifies) {
    // weston magnifies a buffer of scale 1 with a bilinear filter, so the buffer itself is
    // not read here (the sway and X11 tests read it): the exact scale-2 picture has the
    // plot's four colours, a magnified one blends them.
    WaylandTplot app{weston, {"TPLOT_SCALE=1"}};
    Weston::View const v = app.view();
    EXPECT_EQ(v.width, 862);
    EXPECT_EQ(v.height, 720);
    Image const drawn = app.click(801, 601);
    ASSERT_EQ(drawn.width, 1724);
    EXPECT_GT(colours(drawn).size(), 4u);
    EXPECT_NE(drawn, predicted({{1724, 1440}, click_step}));
    EXPECT_EQ(app.output(), "");
}

// libdecor damages each surface of its frame after committing the buffer it drew, so that
// damage waits for the surface's next commit. Drawn anew at scale 2 once its surfaces are on
// the output, its title bar would come with only the damage of its scale-1 buffer, the
// left half: the window has libdecor draw its frame once more, and every buffer's damage
// reaches the compositor. The window is not moved, since a move repaints all it covers.
TEST(Wayland, AtScale2LibdecorsFrameIsShownWholeAndTheClientAreaInOneColourBeforeTheFirstClick) {
    XServer x;
    Weston weston(x, false, 2);
    std::vector<std::string> env = weston.client_environment();
    env.emplace_back("WAYLAND_DEBUG=1");
    Tplot app(env, "");
    pid_t const pid = app.process().pid();
    ASSERT_TRUE(wait_until([&] { return weston.decoration_scale(pid) == 2; })) << app.output();
    std::vector<std::string> partly;
    EXPECT_TRUE(wait_until([&] { return (partly = partly_damaged(app.output())).empty(); }))
        << "new buffers not wholly damaged: " << ::testing::PrintToString(partly);
    Weston::View view;
    for (auto const& v : weston.toplevels())
        if (v.pid == pid)
            view = v;
    ASSERT_EQ(view.width, 862);
    Image const content = weston.capture(view.x * 2, view.y * 2, view.width * 2, view.height * 2);
    EXPECT_EQ(colours(content), std::set<Rgb>{btnface});
    EXPECT_EQ(weston.decoration_scale(pid), 2);
}

// On an output of scale 2 the box is drawn at 2, in device pixels, as sharp as the plot.
TEST_P(WestonAtScale2, TheBoxIsTheHeadlessRenderingAtScale2) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    WaylandTplot app(weston);
    ASSERT_NO_FATAL_FAILURE(fail_a_click(weston, app));
    std::optional<Weston::View> box;
    ASSERT_TRUE(wait_until([&] { return (box = dialog_of(weston, app.process().pid())).has_value(); }))
        << "no box; " << app.output();
    Image const expected = predicted_box("Out of memory.", "2");
    EXPECT_EQ(box->width * 2, expected.width);
    EXPECT_EQ(box->height * 2, expected.height);
    Image shown;
    wait_until(
        [&] { return (shown = weston.capture(box->x * 2, box->y * 2, expected.width, expected.height)) == expected; });
    EXPECT_EQ(mismatch(shown, expected), "");
    weston.press_key("Escape");
    EXPECT_TRUE(wait_until([&] { return !dialog_of(weston, app.process().pid()); })) << "the box stays";
}

// A compositor asking for a size no buffer (or libdecor's frame) can have: the window keeps
// the last size it showed, the box says why (once, until the window shows again), and the
// loop goes on at the next size that fits.
TEST(Wayland, ASizeThatCannotBeShownKeepsTheWindowAtItsLastSize) {
    for (bool const server_decorations : {true, false}) {
        SCOPED_TRACE(server_decorations ? "the compositor's title bar" : "libdecor's");
        XServer x;
        Weston weston(x, server_decorations);
        WaylandTplot app(weston);
        bool first = true;
        for (const char* size : {"2147483647 2147483647", "23170 23170", "30000 30000", "16385 100"}) {
            weston.command(std::string("size ") + size);
            if (std::exchange(first, false)) {
                ASSERT_NO_FATAL_FAILURE(expect_show_failure_box(weston, app)) << size;
            }
            std::this_thread::sleep_for(1s);
            ASSERT_TRUE(app.process().running()) << size << ": " << app.output();
            EXPECT_FALSE(dialog_of(weston, app.process().pid())) << size << ": a second box";
            Weston::View const v = app.view();
            EXPECT_TRUE(v.width == 862 && v.height == 720) << size << ": " << v.width << " x " << v.height;
        }
        // A negative size is none: the window keeps its own, or (through libdecor, which
        // takes its frame off what was asked for) one it can show.
        weston.command("size -5 -5");
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(app.process().running()) << app.output();
        Weston::View const v = app.view();
        if (server_decorations) {
            EXPECT_TRUE(v.width == 862 && v.height == 720) << v.width << " x " << v.height;
        } else {
            EXPECT_TRUE(v.width >= 1 && v.height >= 1) << v.width << " x " << v.height;
        }
        EXPECT_NE(app.output().find("tplot: showing the window failed"), std::string::npos) << app.output();
        EXPECT_EQ(mismatch(app.resize(900, 700), predicted({{900, 700}})), "") << app.output();
        EXPECT_EQ(mismatch(app.click(), predicted({{900, 700}, click_step})), "");
    }
}

// Where not even the first buffer can be made (TPLOT_SCALE=8 under 200 MiB of address space),
// nothing can be shown: one line, and exit status 1, as where the display refuses us.
TEST(Wayland, AFirstBufferThatCannotBeMadeEndsItWithOneLineAndExitOne) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    XServer x;
    Weston weston(x, true);
    std::vector<std::string> env = weston.client_environment();
    env.emplace_back("TPLOT_SCALE=8");
    Tplot app(env, "-v 153600");
    auto const status = app.process().wait_exit(5s);
    ASSERT_TRUE(status.has_value()) << "still running; " << app.output();
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    expect_one_clear_line(app.output());
    EXPECT_NE(app.output().find("cannot show a window"), std::string::npos) << app.output();
}

// A click's picture under a limit on memory, at TPLOT_SCALE=8 (6896 x 5760 pixels, 152 MiB):
// where the bitmap and one buffer fit beside what is mapped, it shows, the buffer the
// compositor holds unmapped first; where they do not, the click fails in our box, as where the
// bitmap itself does not fit, and the loop goes on. Never a picture lost with only a line.
TEST(Wayland, AClickUnderAMemoryLimitShowsItsPictureOrSaysSoInTheBox) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    constexpr std::uint64_t picture = 6896ull * 5760 * 4;
    for (bool const room : {true, false}) {
        SCOPED_TRACE(room ? "room for the picture" : "room for half of it");
        XServer x;
        Weston weston(x, true);
        WaylandTplot app(weston, {"TPLOT_SCALE=8"});
        app.process().limit_address_space(app.process().virtual_bytes() + (room ? picture + (48u << 20) : picture / 2));
        if (room) {
            EXPECT_NE(app.click().width, 0) << "the picture is not shown; " << app.output();
            EXPECT_EQ(app.output().find("tplot:"), std::string::npos) << app.output();
            continue;
        }
        weston.click(WaylandTplot::left + 10, WaylandTplot::top + 10);
        ASSERT_TRUE(wait_until([&] { return dialog_of(weston, app.process().pid()).has_value(); }))
            << "no box; " << app.output();
        EXPECT_NE(app.output().find("tplot: Out of memory.\n"), std::string::npos) << app.output();
        weston.press_key("Return");
        EXPECT_TRUE(wait_until([&] { return !dialog_of(weston, app.process().pid()); })) << "the box stays";
        EXPECT_TRUE(app.process().running());
    }
}

// An output of scale 1000, as a hostile compositor may say it (a proxy rewrites weston's): the
// plugin of libdecor reads the scale from the output itself and would draw its frame at it, in
// gigabytes. tplot declines libdecor there, says so in one line, and shows its window plain, at
// the scale it bounds its own buffers to. Under 2 GiB of address space, so that a frame drawn
// at 1000 fails rather than take the machine's memory.
TEST(Wayland, OnAnOutputOfScale1000ItDeclinesLibdecorAndShowsItsWindowPlain) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    XServer x;
    Weston weston(x);
    ScaleProxy proxy(weston, 1000);
    Tplot app(proxy.client_environment(), "-v 2097152");
    // weston sees the proxy's process, the test's, as the client: its window is told by its title.
    bool shown = false;
    ASSERT_TRUE(wait_until([&] {
        for (Weston::View const& v : weston.toplevels())
            shown = shown || v.title == WaylandTplot::title;
        return shown || !app.process().running();
    })) << app.output();
    ASSERT_TRUE(shown) << "no window; " << app.output();
    ASSERT_GT(proxy.rewritten(), 0);
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(app.process().running()) << app.output();
    expect_one_clear_line(app.output());
    EXPECT_NE(app.output().find("an output's scale is 1000"), std::string::npos) << app.output();
    std::set<std::string> const objects = proc::shared_objects(app.process().pid());
    EXPECT_TRUE(std::none_of(objects.begin(), objects.end(), [](const std::string& o) {
        return o.find("libdecor") != std::string::npos;
    })) << "libdecor is loaded";
}

namespace {

// The main window as weston lists it, told by its title (behind a proxy, weston sees the
// test's process as the client); none until it shows.
std::optional<Weston::View> main_view(Weston& weston) {
    for (Weston::View const& v : weston.toplevels())
        if (v.title == WaylandTplot::title)
            return v;
    return std::nullopt;
}

// The content of `v` on weston's output, in device pixels.
Image content(Weston& weston, const Weston::View& v) {
    int const s = weston.scale();
    return weston.capture(v.x * s, v.y * s, v.width * s, v.height * s);
}

// libdecor's title bar above the content, in logical pixels, as the tests' plugin draws it.
constexpr int libdecor_title = 24;

// Whether `v`, with the title bar above it (none where the compositor draws its own, which
// weston's test module does not), fits on weston's output. Where it lies there is weston's
// choice: its shell places a new window at random, and a Wayland client cannot place its own.
::testing::AssertionResult fits_the_output(Weston& weston, const Weston::View& v) {
    int const above = weston.server_decorations() ? 0 : libdecor_title;
    if (v.width <= weston.width() && v.height + above <= weston.height())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << v.width << " x " << v.height << " with " << above
                                         << " above, on an output of " << weston.width() << " x " << weston.height();
}

// Once `v`'s content shows painted whole, a click on it: what it shows, once it is `expected`.
Image clicked(Weston& weston, const Weston::View& v, const Image& expected) {
    int const s = weston.scale();
    EXPECT_TRUE(wait_until([&] { return colours(content(weston, v)) == std::set<Rgb>{btnface}; }));
    weston.click(v.x * s + 10, v.y * s + 10);
    Image shown;
    wait_until([&] { return (shown = content(weston, v)) == expected; });
    return shown;
}

}  // namespace

// weston 10 offers xdg-shell 3, which has no configure_bounds, and libdecor passes none on:
// the window opens at a size that fits the output it is on, less libdecor's title bar where
// libdecor draws it, and its click is the one for the size it got.
TEST(Wayland, OnAnOutputSmallerThanTheDesignWithoutBoundsTheWindowOpensAtASizeThatFitsAndClicksDrawForIt) {
    struct Case {
        const char* what;
        bool server_decorations;
        int scale;
        int width, height;                  // the output, in device pixels
        int content_width, content_height;  // what the window gets, in logical pixels
    };
    Case const cases[] = {
        {"libdecor's title bar", false, 1, 700, 500, 700, 500 - libdecor_title},
        {"libdecor's title bar at scale 2", false, 2, 1400, 1000, 700, 500 - libdecor_title},
        {"the compositor's title bar", true, 1, 700, 500, 700, 500},
        {"too low only: the width is the design's", false, 1, 1200, 600, 862, 600 - libdecor_title},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        XServer x;
        Weston weston(x, c.server_decorations, c.scale, false, c.width, c.height);
        Tplot app(weston.client_environment());
        std::optional<Weston::View> v;
        ASSERT_TRUE(wait_until([&] { return (v = main_view(weston)).has_value(); })) << app.output();
        if (!c.server_decorations && c.scale != 1) {
            EXPECT_TRUE(wait_until([&] { return weston.decoration_scale(app.process().pid()) == c.scale; }));
        }
        v = main_view(weston);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->width, c.content_width);
        EXPECT_EQ(v->height, c.content_height);
        EXPECT_TRUE(fits_the_output(weston, *v));
        Image const expected = predicted({{v->width * c.scale, v->height * c.scale}, click_step});
        EXPECT_EQ(mismatch(clicked(weston, *v, expected), expected), "") << app.output();
        EXPECT_EQ(app.output(), "");
    }
}

// A compositor of xdg-shell 4 (weston behind a proxy that sends configure_bounds): the
// window opens within the bounds, not the output, and a design that fits them is kept.
TEST(Wayland, WithConfigureBoundsTheWindowOpensWithinThemAndClicksDrawForItsSize) {
    struct Case {
        ScaleProxy::Bounds bounds;
        int width, height;  // what the window gets, in logical pixels
    };
    for (Case const c : {Case{{600, 400}, 600, 400}, Case{{700, 2000}, 700, 720}, Case{{1000, 900}, 862, 720}}) {
        SCOPED_TRACE(std::to_string(c.bounds.width) + " x " + std::to_string(c.bounds.height));
        XServer x;
        Weston weston(x, true);
        ScaleProxy proxy(weston, c.bounds);
        auto env = proxy.client_environment();
        env.emplace_back("WAYLAND_DEBUG=1");
        Tplot app(env);
        std::optional<Weston::View> v;
        ASSERT_TRUE(wait_until([&] { return (v = main_view(weston)).has_value(); })) << app.output();
        EXPECT_GT(proxy.rewritten(), 0);
        std::string const bounds_said =
            "configure_bounds(" + std::to_string(c.bounds.width) + ", " + std::to_string(c.bounds.height) + ")";
        EXPECT_NE(protocol_log(app.output()).find(bounds_said), std::string::npos) << "no " << bounds_said;
        EXPECT_EQ(v->width, c.width);
        EXPECT_EQ(v->height, c.height);
        Image const expected = predicted({{c.width, c.height}, click_step});
        EXPECT_EQ(mismatch(clicked(weston, *v, expected), expected), "");
    }
}

// The box laid out within the main window's output where no bounds come, less libdecor's
// title bar for it too: on an output narrower than the box's design (at scale 8 its 1920
// device pixels are 240 logical ones), it is the box for that room, and it fits.
TEST(Wayland, OnAnOutputNarrowerThanTheBoxTheBoxIsLaidOutForItAndFitsOnIt) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    struct Case {
        const char* what;
        bool server_decorations;
        int scale;
        int width, height;  // the output, in device pixels
    };
    Case const cases[] = {
        {"libdecor's title bars at scale 8", false, 8, 1600, 1200},
        {"the compositor's title bars at scale 1", true, 1, 200, 150},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        XServer x;
        Weston weston(x, c.server_decorations, c.scale, false, c.width, c.height);
        int const above = c.server_decorations ? 0 : libdecor_title;
        WaylandTplot app(weston, {}, {0, above});
        ASSERT_NO_FATAL_FAILURE(fail_a_click(weston, app));
        std::optional<Weston::View> box;
        ASSERT_TRUE(wait_until([&] { return (box = dialog_of(weston, app.process().pid())).has_value(); }))
            << "no box; " << app.output();
        Image const expected = predicted_box("Out of memory.", std::to_string(c.scale),
                                             Step{weston.width() * c.scale, (weston.height() - above) * c.scale});
        ASSERT_LE(expected.width, c.width);
        ASSERT_LT(expected.width, predicted_box("Out of memory.", std::to_string(c.scale)).width);
        EXPECT_EQ(box->width, expected.width / c.scale);
        EXPECT_TRUE(fits_the_output(weston, *box));
        Image shown;
        wait_until([&] { return (shown = content(weston, *box)) == expected; });
        EXPECT_EQ(mismatch(shown, expected), "");
        weston.press_key("Return");
        EXPECT_TRUE(wait_until([&] { return !dialog_of(weston, app.process().pid()); })) << "the box stays";
        EXPECT_TRUE(app.process().running());
    }
}

// An output whose scale becomes 1000 once the window shows with libdecor's title bar, as a
// hostile compositor may say it (the proxy tells it): libdecor's plugin would draw its frame at
// that scale, and dies on a buffer it cannot map (it prints "mmap failed"). tplot hears the
// scale before libdecor does, frames its window plain and lets libdecor go: the window goes on,
// drawn at the scale it bounds its buffers to, and one line says why.
TEST(Wayland, AnOutputScaleOf1000AfterLibdecorsFrameShowsDropsLibdecorAndTheWindowGoesOn) {
    XServer x;
    Weston weston(x);
    ScaleProxy proxy(weston, 0);
    // Room for the window at scale 8, not for a frame drawn at 1000 (where the sanitizer's
    // shadow memory allows a limit).
    Tplot app(proxy.client_environment(), sanitized ? "" : "-v 2097152");
    // weston sees the proxy's process, the test's, as the client: its window is told by its title.
    auto const window = [&]() -> std::optional<Weston::View> {
        for (Weston::View const& v : weston.toplevels())
            if (v.title == WaylandTplot::title)
                return v;
        return std::nullopt;
    };
    ASSERT_TRUE(wait_until([&] { return window() || !app.process().running(); })) << app.output();
    ASSERT_TRUE(window()) << "no window; " << app.output();
    std::set<std::string> const objects = proc::shared_objects(app.process().pid());
    ASSERT_TRUE(std::any_of(objects.begin(), objects.end(), [](const std::string& o) {
        return o.find("libdecor") != std::string::npos;
    })) << "libdecor draws no title bar here";
    // Once libdecor's frame is on the output and drawn.
    ASSERT_TRUE(wait_until([&] { return weston.decoration_scale(::getpid()) == 1; })) << app.output();
    proxy.announce(1000);
    ASSERT_GT(proxy.rewritten(), 0);
    ASSERT_TRUE(wait_until([&] { return app.output().find("tplot: ") != std::string::npos; })) << "nothing said";
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(app.process().running()) << app.output();
    expect_one_clear_line(app.output());
    EXPECT_NE(app.output().find("tplot: loading libdecor failed: an output's scale is 1000"), std::string::npos)
        << app.output();
    // Still there, at its size.
    std::optional<Weston::View> v;
    EXPECT_TRUE(wait_until([&] { return (v = window()) && v->width == 862 && v->height == 720; }))
        << (v ? std::to_string(v->width) + " x " + std::to_string(v->height) : "the window went");
    // At scale 8 at most: its buffer (862 x 720 at 8 is 159 MB) and a little more.
    EXPECT_LT(app.process().resident_bytes(), std::uint64_t{512} << 20);
}
