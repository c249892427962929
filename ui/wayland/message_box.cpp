// The dialog program: found on PATH, started with fork and exec, watched through a pidfd.
#include "ui/wayland/message_box.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace forms::wayland {

// Takes the first match in PATH order, or "" when there is none. With "/usr/bin::bin" only
// /usr/bin is tried, as the other entries are empty or relative.
std::string find_on_path(const std::string& name) {
    char const* path = std::getenv("PATH");
    std::string_view rest = path != nullptr && *path != 0 ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        auto const colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        // An empty entry is the current directory; a dialog is not looked for there.
        if (!dir.empty() && dir.front() == '/') {
            std::string full = std::move(dir);
            full += '/';
            full += name;
            if (::access(full.c_str(), X_OK) == 0)
                return full;
        }
        if (colon == std::string_view::npos)
            return "";
        rest.remove_prefix(colon + 1);
    }
}

// Each argument reaches the program as it stands, with no shell between, so the text needs no
// quoting. An empty result means neither program was found, and must not be given to Dialog, which
// uses argv[0].
std::vector<std::string> dialog_command(std::string_view title, std::string_view text,
                                        const std::function<std::string(const std::string&)>& find) {
    if (std::string const zenity = find("zenity"); !zenity.empty())
        return {zenity, "--error", "--no-markup", "--title=" + std::string(title), "--text=" + std::string(text)};
    if (std::string const kdialog = find("kdialog"); !kdialog.empty())
        return {kdialog, "--title", std::string(title), "--error", std::string(text)};
    return {};
}

Dialog::Dialog(const std::vector<std::string>& argv) {
    // Everything the child needs is made before the fork: after it, only exec-safe calls.
    std::vector<char*> args;
    // The pointers borrow argv's strings, which live until the constructor returns; execv needs
    // the closing null.
    args.reserve(argv.size() + 1);
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The descriptor closes itself at exec, while the copies made by dup2 do not inherit that flag
    // and stay open as the child's standard streams.
    int const null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
        throw std::runtime_error(std::string("opening /dev/null failed: ") + std::strerror(errno));
    // A child whose exec fails leaves with 127, which ended() reports as not shown.
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // Saved at once, since close may overwrite the fork's error.
    int const e = errno;
    ::close(null);
    if (m_pid < 0)
        throw std::runtime_error(std::string("starting ") + argv[0] + " failed: " + std::strerror(e));
    // This may be -1 where the kernel refuses it; ended() and wait() go by the pid and work
    // without it.
    m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
}

Dialog::~Dialog() {
    // Until it is reaped, the child's pid cannot pass to another process, so the signal reaches
    // the right one. Waiting afterwards leaves no zombie.
    if (!m_done) {
        ::kill(m_pid, SIGTERM);
        wait();
    }
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

// Never blocks. `shown` is written only by the call that finds the end; later calls return true
// and leave it alone.
bool Dialog::ended(bool& shown) {
    if (m_done)
        return true;
    int status = 0;
    pid_t const r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == 0)
        return false;
    m_done = true;
    // Exit codes 0 and 1 count as shown; 127, a death by signal or a failed waitpid do not.
    shown = r == m_pid && WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
    return true;
}

void Dialog::wait() {
    int status = 0;
    // An interrupted wait is repeated. Any other error ends the loop too, as there is then no
    // child left to wait for.
    while (!m_done) {
        pid_t const r = ::waitpid(m_pid, &status, 0);
        if (r == m_pid || (r < 0 && errno != EINTR))
            m_done = true;
    }
}

}  // namespace forms::wayland
