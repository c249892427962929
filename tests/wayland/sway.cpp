// sway headless as an unprivileged user, grim for its pixels, our virtual pointer for clicks.
#include "tests/wayland/sway.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// Thrown from a constructor, this skips that object's destructor, so whatever the destructor would
// release has to be released before the call.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("sway harness: " + what);
}

// sway refuses to run as root: as root the tests start it as nobody, who then owns its
// runtime directory (root, running the clients, may still use its sockets).
constexpr uid_t sway_user = 65534;
constexpr gid_t sway_group = 65534;

// A binary PPM as grim writes it (maxval 255).
Image read_ppm(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int w = 0;
    int h = 0;
    int maxval = 0;
    // A header that does not parse gives an empty Image, the same result as a file that is
    // missing.
    if (!(f >> magic >> w >> h >> maxval) || magic != "P6" || maxval != 255 || w <= 0 || h <= 0)
        return {};
    // One whitespace byte stands between maxval and the pixels. Left unread, it would become the
    // first red sample and shift every colour by a byte.
    f.get();
    Image img{w, h, {}};
    img.pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    unsigned char rgb[3];
    // Packs three bytes as 0xRRGGBB: 255, 128, 0 becomes 0xFF8000. The loop also ends at a short
    // read, which the size check below turns into an empty Image.
    for (long i = 0; i < static_cast<long>(w) * h && f.read(reinterpret_cast<char*>(rgb), 3); ++i)
        img.pixels.push_back((Rgb{rgb[0]} << 16) | (Rgb{rgb[1]} << 8) | rgb[2]);
    return img.pixels.size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h) ? img : Image{};
}

}  // namespace

// Brings things up in the order they depend on each other: config and directory, sway, its IPC
// socket and outputs, then the virtual pointer, which is a client of sway and needs all of these.
Sway::Sway(const std::vector<std::string>& scales, int width, int height) : m_dir(private_dir("sway")) {
    // The outputs side by side, each placed at the logical width of those before it.
    std::string config =
        "xwayland disable\ndefault_border none\ndefault_floating_border none\n"
        "for_window [app_id=\".*\"] floating enable\n";
    // Kept as an unrounded sum, so that rounding errors do not add up over several outputs. With
    // width 1000 and scales 1.5 and 2, the second output is placed at lround(666.67) = 667.
    double x = 0;
    for (std::size_t i = 0; i < scales.size(); ++i) {
        config += "output HEADLESS-" + std::to_string(i + 1) + " mode " + std::to_string(width) + "x" +
                  std::to_string(height) + " position " + std::to_string(std::lround(x)) + " 0 scale " + scales[i] +
                  "\n";
        x += width / std::stod(scales[i]);
    }
    std::ofstream(m_dir + "/config") << config;
    bool const root = ::geteuid() == 0;
    // Must come before sway starts, since sway creates its sockets in this directory. Only the
    // directory changes hands; the config already written in it keeps its owner.
    if (root && ::chown(m_dir.c_str(), sway_user, sway_group) != 0)
        fail("cannot hand the runtime directory to sway's user");

    std::vector<std::string> argv{SWAY, "-c", m_dir + "/config"};
    if (root)
        argv.insert(argv.begin(), {SETPRIV, "--reuid=" + std::to_string(sway_user),
                                   "--regid=" + std::to_string(sway_group), "--clear-groups"});
    // Built from nothing rather than inherited, so the session the tests run in cannot steer sway.
    // The number of headless outputs has to match the output lines in the config.
    std::vector<std::string> env{"PATH=/usr/bin:/bin",
                                 "HOME=" + m_dir,
                                 "XDG_RUNTIME_DIR=" + m_dir,
                                 "WLR_BACKENDS=headless",
                                 "WLR_RENDERER=pixman",
                                 "WLR_LIBINPUT_NO_DEVICES=1",
                                 "WLR_HEADLESS_OUTPUTS=" + std::to_string(scales.size())};
    m_process = std::make_unique<Process>(argv, env, m_dir + "/sway.log");
    // The order matters: outputs() runs swaymsg, which finds sway through SWAYSOCK, so m_ipc must
    // be set first. The IPC socket is searched for by prefix because the rest of its name varies,
    // while wayland-1 is the fixed name client_environment() hands out.
    bool const up = wait_until([&] {
        if (!m_process->running())
            return false;
        for (auto const& e : std::filesystem::directory_iterator(m_dir))
            if (e.path().filename().string().starts_with("sway-ipc."))
                m_ipc = e.path().string();
        return !m_ipc.empty() && std::filesystem::exists(m_dir + "/wayland-1") && outputs().size() == scales.size();
    });
    if (!up) {
        // The log lives in the directory about to be removed, so it is read first. The cleanup is
        // done here because ~Sway does not run when the constructor throws.
        std::string const log = read_file(m_dir + "/sway.log");
        m_process->stop();
        std::filesystem::remove_all(m_dir);
        fail("sway did not start; its log:\n" + log);
    }
    std::string const fifo = m_dir + "/pointer";
    if (::mkfifo(fifo.c_str(), 0600) != 0)
        fail("mkfifo failed");
    // Read and write: the pointer may open it later than we do.
    m_pointer_fd = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    if (m_pointer_fd < 0)
        fail("cannot open the pointer's FIFO");
    m_pointer = std::make_unique<Process>(std::vector<std::string>{VIRTUAL_POINTER, fifo}, client_environment(),
                                          m_dir + "/pointer.log");
    // The seat has a pointer once the device is there, before any client looks for one.
    if (!wait_until([&] {
            // jq prints the index of the first pointer among the seats' devices, or null where
            // there is none: a keyboard followed by a pointer gives 1. The comparison includes the
            // newline jq ends its output with.
            auto const seats = run(
                {"/bin/sh", "-c",
                 std::string(SWAYMSG) + " -r -t get_seats | " + JQ + " '[.[].devices[].type] | index(\"pointer\")'"});
            return seats && *seats != "null\n";
        }))
        fail("the virtual pointer did not appear; its output: " + read_file(m_dir + "/pointer.log"));
    park_pointer();
}

// The pointer goes first, while the compositor it is connected to still runs, and the directory
// last, since sockets and logs are in it. The error_code overload keeps remove_all from throwing
// out of a destructor.
Sway::~Sway() {
    m_pointer.reset();
    if (m_pointer_fd >= 0)
        ::close(m_pointer_fd);
    m_process->stop();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

// The names set below are first dropped from the inherited ones, so none appears twice. DISPLAY
// goes so that a client cannot fall back to X, and WAYLAND_SOCKET because libwayland prefers it to
// WAYLAND_DISPLAY.
std::vector<std::string> Sway::client_environment() const {
    auto env = inherited_environment({"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "WAYLAND_SOCKET",
                                      "DBUS_SESSION_BUS_ADDRESS", "TPLOT_BACKEND", "TPLOT_SCALE", "SWAYSOCK"});
    env.emplace_back("WAYLAND_DISPLAY=wayland-1");
    env.push_back("XDG_RUNTIME_DIR=" + m_dir);
    env.push_back("SWAYSOCK=" + m_ipc);
    return env;
}

// Output goes to a file of its own, read once the wait is over. Running out of patience, death by
// a signal and a nonzero exit all give nullopt; for a shell pipeline the status is that of its
// last command.
std::optional<std::string> Sway::run(const std::vector<std::string>& argv) const {
    std::string const out = unique_path("sway-client.out");
    Process p(argv, client_environment(), out);
    auto const status = p.wait_exit(patience);
    std::string text = read_file(out);
    ::unlink(out.c_str());
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return std::nullopt;
    return text;
}

bool Sway::command(const std::string& line) {
    // Only swaymsg's exit status counts; the reply it prints is dropped.
    auto const out = run({SWAYMSG, line});
    return out.has_value();
}

bool Sway::offers(const std::string& interface) const {
    // A failed run reads as an empty list, so it answers false. Lines are compared whole: a name
    // that merely begins with `interface` does not match.
    std::istringstream in(run({WAYLAND_GLOBALS}).value_or(""));
    for (std::string line; std::getline(in, line);)
        if (line == interface)
            return true;
    return false;
}

std::vector<Sway::Output> Sway::outputs() {
    // One line per active output, such as "HEADLESS-1 0 0 667 400 1.5". Reading stops at the first
    // line that does not parse, so a failed query gives an empty list.
    auto const out = run({"/bin/sh", "-c",
                          std::string(SWAYMSG) + " -r -t get_outputs | " + JQ +
                              " -r '.[] | select(.active) | "
                              "\"\\(.name) \\(.rect.x) \\(.rect.y) \\(.rect.width) \\(.rect.height) \\(.scale)\"'"});
    std::vector<Output> list;
    std::istringstream in(out.value_or(""));
    Output o;
    while (in >> o.name >> o.x >> o.y >> o.width >> o.height >> o.scale)
        list.push_back(o);
    return list;
}

std::optional<Sway::Window> Sway::window(pid_t pid) {
    // The root's direct children are the outputs, so each one's name is kept as $out while `..`
    // descends through everything below it, floating windows included. Where several nodes have
    // the pid, only the first line is read.
    auto const out =
        run({"/bin/sh", "-c",
             std::string(SWAYMSG) + " -r -t get_tree | " + JQ + " -r --argjson pid " + std::to_string(pid) +
                 " '.nodes[] | .name as $out | .. | objects | select(.pid? == $pid) | "
                 "\"\\(.rect.x) \\(.rect.y) \\(.rect.width) \\(.rect.height) \\($out)\"'"});
    Window w;
    std::istringstream in(out.value_or(""));
    if (!(in >> w.x >> w.y >> w.width >> w.height >> w.output))
        return std::nullopt;
    return w;
}

// Grabs the whole output the window is on and cuts the window's rectangle out of it. An empty
// Image also stands for a failed grab, so callers must check the size before reading pixels.
Image Sway::capture(pid_t pid) {
    auto const w = window(pid);
    if (!w)
        return {};
    for (auto const& o : outputs()) {
        if (o.name != w->output)
            continue;
        std::string const path = m_dir + "/capture.ppm";
        if (!run({GRIM, "-o", o.name, "-t", "ppm", path}))
            return {};
        Image const whole = read_ppm(path);
        ::unlink(path.c_str());
        // Logical to device pixels, relative to the output's corner, as the grabbed image begins
        // there: a window 100 to the right of the corner at scale 1.5 starts at column 150.
        auto const device = [&](int v) { return static_cast<int>(std::lround(v * o.scale)); };
        int const x0 = device(w->x - o.x);
        int const y0 = device(w->y - o.y);
        // Rounding can pass the edge of the image: 667 logical pixels at scale 1.5 are 1000.5,
        // rounded to 1001, on an output 1000 wide. The excess is clipped, as is a window hanging
        // over the right or bottom edge; one over the left or top gives an empty Image below.
        int const width = std::min(device(w->width), whole.width - x0);
        int const height = std::min(device(w->height), whole.height - y0);
        if (x0 < 0 || y0 < 0 || width <= 0 || height <= 0)
            return {};
        Image img{width, height, {}};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                img.pixels.push_back(whole.at(x0 + x, y0 + y));
        return img;
    }
    return {};
}

void Sway::pointer(const std::string& what, double x, double y) {
    auto const [right, bottom] = layout_size();
    // A grid of 1/240 logical pixel over the layout: fine enough for the centre of a device
    // pixel at every scale the tests use.
    constexpr int grid = 240;
    // Position and extent share one unit, so the reader can take them as fractions of the layout.
    // "move" at (10.5, 20) in a 1920x1080 layout is sent as "move 2520 4800 460800 259200".
    std::string const line = what + " " + std::to_string(std::lround(x * grid)) + " " +
                             std::to_string(std::lround(y * grid)) + " " + std::to_string(right * grid) + " " +
                             std::to_string(bottom * grid) + "\n";
    // Success means the line is in the FIFO, not that sway has acted on it; callers have to wait
    // for the effect they expect.
    if (::write(m_pointer_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        fail("cannot write to the pointer's FIFO");
}

void Sway::click(pid_t pid, int x, int y) {
    auto const w = window(pid);
    if (!w)
        fail("no window to click");
    double scale = 1;
    for (auto const& o : outputs())
        if (o.name == w->output)
            scale = o.scale;
    // The half aims at the pixel's centre, away from its neighbours. Pixel 2 at scale 1.5 in a
    // window at 0 is 2.5 / 1.5 = 1.667 logical, exactly 400 steps of the pointer's grid.
    double const lx = w->x + (x + 0.5) / scale;
    double const ly = w->y + (y + 0.5) / scale;
    pointer("move", lx, ly);
    pointer("press", lx, ly);
    pointer("release", lx, ly);
    park_pointer();
}

void Sway::park_pointer() {
    // The first output's last pixel: where the pointer is decides the output new windows open on.
    auto const all = outputs();
    // Half a logical pixel inside the corner, as the edge itself is already outside the output:
    // 1279.5, 719.5 for 1280x720 at the origin.
    if (!all.empty())
        pointer("move", all[0].x + all[0].width - 0.5, all[0].y + all[0].height - 0.5);
}

std::pair<int, int> Sway::layout_size() {
    // The furthest edges over all outputs, not a sum: outputs at 0 and 667, of widths 667 and 500,
    // give a right edge of 1167.
    int right = 0;
    int bottom = 0;
    for (auto const& o : outputs()) {
        right = std::max(right, o.x + o.width);
        bottom = std::max(bottom, o.y + o.height);
    }
    return {right, bottom};
}

// Keeps a reference to `sway`, which must therefore outlive this object.
SwayTplot::SwayTplot(Sway& sway, const std::vector<std::string>& extra_env) : m_sway(sway) {
    m_output_path = unique_path("sway.log");
    auto env = sway.client_environment();
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    m_process = std::make_unique<Process>(std::vector<std::string>{TPLOT_EXE}, env, m_output_path);
    std::string const self = "[pid=" + std::to_string(m_process->pid()) + "] ";
    // The window has to exist before the move, since the pid criteria match nothing until then.
    // Place and pixels are then polled together; a size above 4 keeps both sampled points inside
    // the image, an empty capture included.
    bool const shown = wait_until([&] { return window().has_value(); }) &&
                       m_sway.command(self + "move absolute position 0 0") && wait_until([&] {
                           auto const w = window();
                           Image const img = capture();
                           // Inside the edges, which a compositor that scales the buffer blends.
                           return w && w->x == 0 && w->y == 0 && img.width > 4 && img.height > 4 &&
                                  img.at(2, 2) == btnface && img.at(img.width - 3, img.height - 3) == btnface;
                       });
    if (!shown) {
        // What was seen is gathered while tplot still runs, because its window goes with it.
        // Stopping it and removing its log fall to this branch, as the destructor will not run.
        auto const w = window();
        Image const img = capture();
        std::string const seen = w ? std::to_string(w->width) + "x" + std::to_string(w->height) + " at (" +
                                         std::to_string(w->x) + ", " + std::to_string(w->y) + ") on " + w->output +
                                         ", captured " + std::to_string(img.width) + "x" + std::to_string(img.height)
                                   : "no window";
        std::string const out = output();
        m_process->stop();
        ::unlink(m_output_path.c_str());
        fail("tplot's window did not appear whole (" + seen + "); its output: " + out);
    }
}

SwayTplot::~SwayTplot() {
    m_process->stop();
    ::unlink(m_output_path.c_str());
}

std::string SwayTplot::output() const {
    return read_file(m_output_path);
}

bool SwayTplot::move_to(const std::string& output) {
    std::string const self = "[pid=" + std::to_string(m_process->pid()) + "] ";
    // Changes output first, then places the window by the layout's coordinates, where the output's
    // corner is its own x and y: "667 0" for a second output beside one 667 wide. An unknown
    // output name gives false.
    if (!m_sway.command(self + "move container to output " + output))
        return false;
    for (auto const& o : m_sway.outputs())
        if (o.name == output)
            return m_sway.command(self + "move absolute position " + std::to_string(o.x) + " " + std::to_string(o.y));
    return false;
}

bool SwayTplot::resize(int width, int height) {
    std::string const self = "[pid=" + std::to_string(m_process->pid()) + "] ";
    // Taken before the resize, so that the window returns to the output it was on. Without a
    // window nothing is sent and the result is false.
    auto const w = window();
    return w &&
           m_sway.command(self + "resize set " + std::to_string(width) + " px " + std::to_string(height) + " px") &&
           move_to(w->output);
}

Image SwayTplot::await_picture(const Image& expected) {
    Image shown;
    // Each poll stores its capture, so after a timeout the last picture is still returned, for the
    // caller to compare and report; nothing is thrown here for a mismatch.
    wait_until([&] { return (shown = capture()) == expected; });
    return shown;
}

}  // namespace e2e
