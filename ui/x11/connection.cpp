// Connecting, waiting for events beside the stop signal, and the fault lines.
#include "ui/x11/connection.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ui/forms/backend.h"
#include "ui/forms/words.h"
#include "ui/unix/stop_signal.h"

namespace forms::x11 {

using Kind = forms::FatalError::Kind;

namespace {

// libxcb writes a refusing server's reason straight to descriptor 2, without a newline,
// and reports only that the connection failed. Catch what it writes there, so that the
// reason can go into a line of ours. While connecting it holds one descriptor, the saved
// stderr: the memory file is descriptor 2 itself, so a program with few descriptors left
// still has one for its connection.
class StderrCatcher {
public:
    StderrCatcher() {
        m_saved = dup(STDERR_FILENO);
        int const file = m_saved >= 0 ? memfd_create("tplot-connect", MFD_CLOEXEC) : -1;
        if (file < 0 || dup2(file, STDERR_FILENO) < 0) {
            if (file >= 0)
                close(file);
            release();
            return;
        }
        close(file);
    }
    ~StderrCatcher() { release(); }
    StderrCatcher(const StderrCatcher&) = delete;
    StderrCatcher& operator=(const StderrCatcher&) = delete;

    // Restores descriptor 2 and returns what was written to it meanwhile.
    std::string take() {
        std::string text;
        if (m_saved < 0)
            return text;
        char buf[512];
        off_t at = 0;
        for (ssize_t n = 0; (n = pread(STDERR_FILENO, buf, sizeof buf, at)) > 0; at += n)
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
        m_saved = -1;
    }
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

const char* error_name(int code) {
    static const char* const names[] = {"Success",   "BadRequest", "BadValue",         "BadWindow", "BadPixmap",
                                        "BadAtom",   "BadCursor",  "BadFont",          "BadMatch",  "BadDrawable",
                                        "BadAccess", "BadAlloc",   "BadColormap",      "BadGC",     "BadIDChoice",
                                        "BadName",   "BadLength",  "BadImplementation"};
    return code >= 0 && code < static_cast<int>(std::size(names)) ? names[code] : "an extension's error";
}

// What libxcb's code for a broken connection means, in words.
std::string broken_because(int code) {
    switch (code) {
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return forms::offers_no("extension the connection needs");
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return std::string(forms::out_of_memory);
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return "a request was longer than the X server accepts";
    case XCB_CONN_CLOSED_PARSE_ERR: return "it is not a display name that can be used";
    case XCB_CONN_CLOSED_FDPASSING_FAILED: return "passing a descriptor to the X server failed";
    default: return forms::went_away();
    }
}

// An errno that says the program, not the server, could not make the connection: no
// descriptor or memory left for its socket.
bool out_of_resources(int e) {
    return e == EMFILE || e == ENFILE || e == ENOMEM || e == ENOBUFS;
}

}  // namespace

bool setup_fits(const xcb_setup_t& setup) {
    // The reply's 8-byte header counts in its length field's units: 4 bytes.
    std::size_t const total = 8 + std::size_t{setup.length} * 4;
    auto const* const base = reinterpret_cast<const std::uint8_t*>(&setup);
    auto const pad4 = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    std::size_t at = sizeof(xcb_setup_t);
    if (total < at)
        return false;
    at += pad4(setup.vendor_len) + std::size_t{setup.pixmap_formats_len} * sizeof(xcb_format_t);
    for (int i = 0; i < setup.roots_len; ++i) {
        if (at + sizeof(xcb_screen_t) > total)
            return false;
        auto const* const screen = reinterpret_cast<const xcb_screen_t*>(base + at);
        at += sizeof(xcb_screen_t);
        for (int d = 0; d < screen->allowed_depths_len; ++d) {
            if (at + sizeof(xcb_depth_t) > total)
                return false;
            auto const* const depth = reinterpret_cast<const xcb_depth_t*>(base + at);
            at += sizeof(xcb_depth_t) + std::size_t{depth->visuals_len} * sizeof(xcb_visualtype_t);
        }
    }
    return at <= total;
}

Connection::Connection() {
    char const* const named = std::getenv("DISPLAY");
    m_name = named != nullptr ? named : "";
    if (m_name.empty())
        throw forms::FatalError(Kind::NoDisplay, display(), forms::not_set("DISPLAY"));
    // First: a stop while the server has not answered yet ends the program too (by the
    // deadline, since libxcb's connect cannot be interrupted).
    posix::install_stop();
    int screen = 0;
    StderrCatcher catcher;
    errno = 0;
    m_c = xcb_connect(nullptr, &screen);
    // libxcb says only that it failed; the socket's own errno says why, where it was no refusal.
    int const connect_errno = errno;
    std::string const said = trimmed(catcher.take());
    int const error = xcb_connection_has_error(m_c);
    if (error != 0) {
        xcb_disconnect(m_c);
        m_c = nullptr;
        if (!said.empty())
            throw forms::Unreachable(display(), "it refused the connection: " + said);
        switch (error) {
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            throw forms::Unreachable(display(), "it has no screen " + std::to_string(screen));
        case XCB_CONN_ERROR:
            if (out_of_resources(connect_errno))
                throw forms::FatalError(Kind::SystemCall, display(),
                                        forms::failed("connecting", std::strerror(connect_errno)));
            throw forms::Unreachable(display(), "no X server accepted the connection");
        default: throw forms::Unreachable(display(), broken_because(error));
        }
    }
    if (!setup_fits(*xcb_get_setup(m_c))) {
        xcb_disconnect(m_c);
        m_c = nullptr;
        throw forms::FatalError(Kind::Malformed, display(), "a connection set-up whose counts overrun its length");
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    for (int i = 0; i < screen && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(m_c);
        m_c = nullptr;
        throw forms::Unreachable(display(), "it has no screen " + std::to_string(screen));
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
    throw forms::FatalError(Kind::Lost, display(), broken_because(xcb_connection_has_error(m_c)));
}

void Connection::refused(const xcb_generic_error_t& e) const {
    throw forms::FatalError(Kind::RequestRefused, display(),
                            std::string(error_name(e.error_code)) + ", request " + std::to_string(e.major_code) + "." +
                                std::to_string(e.minor_code));
}

EventPtr Connection::next(bool block) {
    if (!m_held.empty()) {
        EventPtr e = std::move(m_held.front());
        m_held.pop_front();
        return e;
    }
    return next_arrived(block);
}

EventPtr Connection::next_arrived(bool block, int timeout_ms) {
    for (;;) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(m_c))
            return EventPtr(e);
        check();
        if (!block || m_stopped)
            return nullptr;
        if (xcb_flush(m_c) <= 0)
            lost();
        posix::Woken const w = posix::wait_beside_stop(xcb_get_file_descriptor(m_c), timeout_ms);
        if (w.failed)
            lost();
        if (w.timed_out)
            return nullptr;
        if (w.stop) {
            m_stopped = true;
            return nullptr;
        }
    }
}

}  // namespace forms::x11
