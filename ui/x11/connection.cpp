// Connecting, waiting for events beside the stop signal, and the fault lines.
#include "ui/x11/connection.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "ui/forms/backend.h"
#include "ui/unix/stop_signal.h"

namespace x11 {

namespace {

// libxcb writes a refusing server's reason straight to descriptor 2, without a newline,
// and reports only that the connection failed. Catch what it writes there, so that the
// reason can go into a line of ours.
class StderrCatcher {
public:
    StderrCatcher() {
        m_file = memfd_create("tplot-connect", MFD_CLOEXEC);
        m_saved = m_file >= 0 ? dup(STDERR_FILENO) : -1;
        if (m_saved < 0 || dup2(m_file, STDERR_FILENO) < 0) {
            release();
            return;
        }
    }
    ~StderrCatcher() { release(); }
    StderrCatcher(const StderrCatcher&) = delete;
    StderrCatcher& operator=(const StderrCatcher&) = delete;

    // Restores descriptor 2 and returns what was written to it meanwhile.
    std::string take() {
        std::string text;
        if (m_saved < 0)
            return text;
        dup2(m_saved, STDERR_FILENO);
        char buf[512];
        off_t at = 0;
        for (ssize_t n = 0; (n = pread(m_file, buf, sizeof buf, at)) > 0; at += n)
            text.append(buf, static_cast<std::size_t>(n));
        release();
        return text;
    }

private:
    void release() {
        if (m_saved >= 0) {
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
        }
        if (m_file >= 0)
            close(m_file);
        m_saved = m_file = -1;
    }
    int m_file = -1;
    int m_saved = -1;
};

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    return s;
}

std::string quoted(const std::string& name) {
    return "display \"" + name + "\"";
}

const char* error_name(int code) {
    static const char* const names[] = {"Success",   "BadRequest", "BadValue",         "BadWindow", "BadPixmap",
                                        "BadAtom",   "BadCursor",  "BadFont",          "BadMatch",  "BadDrawable",
                                        "BadAccess", "BadAlloc",   "BadColormap",      "BadGC",     "BadIDChoice",
                                        "BadName",   "BadLength",  "BadImplementation"};
    return code >= 0 && code < static_cast<int>(std::size(names)) ? names[code] : "an extension's error";
}

}  // namespace

Connection::Connection() {
    char const* const display = std::getenv("DISPLAY");
    m_name = display != nullptr ? display : "";
    if (m_name.empty())
        throw forms::FatalError("no display: DISPLAY is not set");
    int screen = 0;
    StderrCatcher catcher;
    m_c = xcb_connect(nullptr, &screen);
    std::string const said = trimmed(catcher.take());
    int const error = xcb_connection_has_error(m_c);
    if (error != 0) {
        xcb_disconnect(m_c);
        m_c = nullptr;
        if (!said.empty())
            throw forms::FatalError(quoted(m_name) + " refused the connection: " + said);
        if (error == XCB_CONN_CLOSED_PARSE_ERR)
            throw forms::FatalError(quoted(m_name) + " is not a display name that can be used");
        throw forms::FatalError("connecting to " + quoted(m_name) + " failed: no X server accepted the connection");
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    for (int i = 0; i < screen && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(m_c);
        m_c = nullptr;
        throw forms::FatalError(quoted(m_name) + " has no screen " + std::to_string(screen));
    }
    m_screen = it.data;
}

Connection::~Connection() {
    // Closes the socket without flushing: nothing is left to say, and a stopped server
    // must not keep the program from ending.
    m_held.clear();
    if (m_c != nullptr)
        xcb_disconnect(m_c);
}

bool Connection::local() const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    return getsockname(xcb_get_file_descriptor(m_c), reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
           addr.ss_family == AF_UNIX;
}

void Connection::check() const {
    if (xcb_connection_has_error(m_c) != 0)
        lost();
}

void Connection::lost() const {
    throw forms::FatalError("lost the connection to " + quoted(m_name) + ": the X server closed it or went away");
}

void Connection::refused(const xcb_generic_error_t& e) const {
    throw forms::FatalError(quoted(m_name) + " refused a request (" + error_name(e.error_code) + ", request " +
                            std::to_string(e.major_code) + "." + std::to_string(e.minor_code) + ")");
}

EventPtr Connection::next(bool block) {
    if (!m_held.empty()) {
        EventPtr e = std::move(m_held.front());
        m_held.pop_front();
        return e;
    }
    return next_arrived(block);
}

EventPtr Connection::next_arrived(bool block) {
    for (;;) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(m_c))
            return EventPtr(e);
        check();
        if (!block || m_stopped)
            return nullptr;
        if (xcb_flush(m_c) <= 0)
            lost();
        pollfd fds[2] = {{xcb_get_file_descriptor(m_c), POLLIN, 0}, {unix_stop::fd(), POLLIN, 0}};
        int const n = poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
        if (n < 0 && errno != EINTR)
            lost();
        if (n > 0 && fds[1].fd >= 0 && (fds[1].revents & POLLIN) != 0) {
            m_stopped = true;
            return nullptr;
        }
    }
}

}  // namespace x11
