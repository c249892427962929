// The harness's parts that need no X server: images, waiting, and child processes
// (fork and exec here; waiting, stopping and /proc shared with the benchmarks).
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/e2e/harness.h"
#include "tests/support/proc.h"

namespace e2e {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("e2e harness: " + what);
}

}  // namespace

std::string read_file(const std::string& path) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream f(path);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

namespace {
std::string temp_dir() {
    char const* dir = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset; otherwise the paths built from it would
    // start at the root directory.
    return dir != nullptr && *dir != 0 ? dir : "/tmp";
}
}  // namespace

std::string private_dir(const std::string& what) {
    std::string pattern = temp_dir() + "/tplot-" + what + "-XXXXXX";
    // mkdtemp writes the chosen letters over the X's in place, so pattern holds the real path
    // afterwards. Removing the directory is left to the caller.
    if (::mkdtemp(pattern.data()) == nullptr)
        fail("mkdtemp failed");
    return pattern;
}

std::string unique_path(const std::string& what) {
    static std::atomic<int> n{0};
    // The process id separates test programs running at once, the counter separates calls within
    // one. Nothing is created here.
    return temp_dir() + "/tplot-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + "-" + what;
}

PrivateDir::~PrivateDir() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor,
    // which would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

Image Image::crop(int w, int h) const {
    // Keeps the top left corner and never enlarges: cropping 400x300 to 862x720 gives 400x300.
    Image out{std::min(w, width), std::min(h, height), {}};
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels.push_back(at(x, y));
    return out;
}

std::string Image::first_difference(const Image& other) const {
    std::ostringstream s;
    // Sizes are compared first, because the loops below use the same coordinates in both pictures.
    if (width != other.width || height != other.height) {
        s << "size " << width << "x" << height << " vs " << other.width << "x" << other.height;
        return s.str();
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (at(x, y) != other.at(x, y)) {
                // The coordinates go out before std::hex, which stays in force for both colours:
                // "(2, 0): 0xffffff vs 0x0".
                s << "(" << x << ", " << y << "): " << std::hex << "0x" << at(x, y) << " vs 0x" << other.at(x, y);
                return s.str();
            }
        }
    }
    return "";
}

void Image::save_ppm(const std::string& path) const {
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << width << " " << height << "\n255\n";
    for (Rgb const p : pixels) {
        char const rgb[3] = {static_cast<char>((p >> 16) & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                             static_cast<char>(p & 0xFF)};
        f.write(rgb, 3);
    }
    // The stream's failure state persists, so this also catches a failed open, after which the
    // writes did nothing.
    if (!f)
        fail("cannot write " + path);
}

bool wait_until(const std::function<bool()>& condition, Ms timeout) {
    auto const end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The condition is tested before the clock, so even a zero timeout tests it once, and it
        // is tested again after the last sleep.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
}

std::vector<std::string> inherited_environment(const std::vector<std::string>& drop) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string const entry(*e);
        // Names are compared whole, so dropping DISPLAY keeps DISPLAY_X. An entry without '=' is
        // its own name.
        std::string const name = entry.substr(0, entry.find('='));
        if (std::find(drop.begin(), drop.end(), name) == drop.end())
            env.push_back(entry);
    }
    return env;
}

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& output,
                 int keep_fd, Streams streams) {
    // Everything the child needs is made before the fork: after it, only exec-safe calls.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (auto const& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Close-on-exec keeps these descriptors out of the program; the copies dup2 makes on 1 and 2
    // do not inherit the flag.
    int const out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int const in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || in < 0)
        fail("cannot open " + output);
    // A pipe nobody reads: its reading end is closed before the child starts.
    int broken[2] = {-1, -1};
    if (streams == Streams::BrokenStderr) {
        if (::pipe2(broken, O_CLOEXEC) != 0)
            fail("pipe failed");
        ::close(broken[0]);
    }
    // Taken before the fork so that the child can tell whether its parent died before prctl took
    // effect; the death signal would then never come.
    pid_t const parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        // A child that outlives a crashed or killed test would be left behind.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        // Whatever the test runner ignores (SIGPIPE, often), the child meets as a user's
        // shell would start it.
        for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP})
            ::signal(sig, SIG_DFL);
        // The signal mask survives fork and exec, so a signal blocked in the test runner would
        // stay blocked in the program.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(in, 0);
        if (keep_fd >= 0)
            ::dup2(keep_fd, 3);
        // This follows the dup2 onto 0, so that AllClosed can close it again before falling
        // through to Closed. When captured, 1 and 2 share one file offset, so neither stream
        // overwrites the other's text.
        switch (streams) {
        case Streams::Captured:
            ::dup2(out, 1);
            ::dup2(out, 2);
            break;
        case Streams::AllClosed: ::close(0); [[fallthrough]];
        case Streams::Closed:
            ::close(1);
            ::close(2);
            break;
        case Streams::ClosedStderr:
            ::dup2(out, 1);
            ::close(2);
            break;
        case Streams::BrokenStderr:
            ::dup2(out, 1);
            ::dup2(broken[1], 2);
            break;
        }
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(in);
    if (broken[1] >= 0)
        ::close(broken[1]);
    // Checked after the closes, so that a failed fork leaks no descriptors.
    if (m_pid < 0)
        fail("fork failed");
}

Process::~Process() {
    stop();
}

std::optional<int> Process::wait_exit(Ms timeout) {
    // A child can be reaped once only, so its status is kept and later calls return it without
    // waiting.
    if (!m_status)
        m_status = proc::wait_exit(m_pid, timeout);
    return m_status;
}

bool Process::running() {
    return !wait_exit(0ms).has_value();
}

void Process::stop() {
    // Once the status is known the child has been reaped and its number may belong to another
    // process, so it must not be signalled. This also makes a second stop harmless.
    if (m_pid <= 0 || m_status)
        return;
    m_status = proc::stop(m_pid);
}

std::uint64_t Process::cpu_ns() const {
    return proc::cpu_ns(m_pid);
}

namespace {
std::uint64_t status_bytes(pid_t pid, const char* field) {
    long const kib = proc::status_field(pid, field);
    if (kib < 0)
        fail(std::string("cannot read ") + field);
    // The kernel reports these fields in KiB: 2048 becomes 2097152 bytes.
    return static_cast<std::uint64_t>(kib) * 1024;
}
}  // namespace

std::uint64_t Process::resident_bytes() const {
    return status_bytes(m_pid, "VmRSS");
}

std::uint64_t Process::virtual_bytes() const {
    // This is the measure RLIMIT_AS bounds, so a test can add headroom to it and pass the sum to
    // limit_address_space.
    return status_bytes(m_pid, "VmSize");
}

void Process::limit_address_space(std::uint64_t bytes) const {
    // Sets both the soft and the hard limit, on a child that is already running: what it has
    // mapped stays, and further mappings beyond the limit fail.
    rlimit const r{bytes, bytes};
    if (::prlimit(m_pid, RLIMIT_AS, &r, nullptr) != 0)
        fail(std::string("prlimit failed: ") + std::strerror(errno));
}

}  // namespace e2e
