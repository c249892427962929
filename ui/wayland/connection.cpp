// The compositor's connection: made, waited on, flushed, and its failures said.
#include "ui/wayland/connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ui/forms/backend.h"
#include "ui/forms/words.h"
#include "ui/unix/stop_signal.h"

namespace forms::wayland {

namespace {

// An empty variable counts as unset, and the fallback is the name libwayland itself tries by
// default.
std::string display_name() {
    char const* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && *name != 0 ? name : "wayland-0";
}

// What libwayland would print on stderr itself: kept to be said in our own one line.
std::string library_said;

// Each message replaces the one before, cut to 511 characters. "error: no such socket.\n" is kept
// as "no such socket", so that it can stand inside a longer sentence.
void keep_library_message(const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    library_said = text;
    if (library_said.starts_with("error: "))
        library_said.erase(0, 7);
    while (!library_said.empty() && (library_said.back() == '\n' || library_said.back() == '.'))
        library_said.pop_back();
}

// How long start-up waits for the compositor's answers: a compositor that accepted the
// connection and then says nothing would otherwise keep the program waiting for ever.
constexpr std::chrono::seconds start_patience{5};

}  // namespace

// The stop pipe comes first, since the waits of start-up already poll it. The log handler must be
// in place before the connect, whose failure it catches.
Connection::Connection() : m_name(display_name()) {
    posix::install_stop();
    wl_log_set_handler_client(keep_library_message);
    m_display = wl_display_connect(nullptr);
    if (m_display == nullptr) {
        std::string const why = library_said.empty() ? std::strerror(errno) : library_said;
        throw Unreachable(display(), why);
    }
    m_first = wl_display_create_queue(m_display);
}

// The queue after every proxy on it, which the backend destroys first.
Connection::~Connection() {
    wl_display_flush(m_display);
    wl_event_queue_destroy(m_first);
    wl_display_disconnect(m_display);
}

// Returns once the compositor has answered everything sent before the sync, or early when a stop
// signal came. `done` lives on this stack frame: the callback is destroyed on every way out, a
// throw included, so no late event can write to it.
void Connection::start_roundtrip() {
    bool done = false;
    static const wl_callback_listener listener = [] {
        wl_callback_listener l{};  // filled by name: a member a later libwayland adds stays null
        l.done = [](void* data, wl_callback* /*callback*/, std::uint32_t /*serial*/) {
            *static_cast<bool*>(data) = true;
        };
        return l;
    }();
    std::unique_ptr<wl_callback, decltype(&wl_callback_destroy)> const callback(wl_display_sync(m_display),
                                                                                &wl_callback_destroy);
    wl_callback_add_listener(callback.get(), &listener, &done);
    await([&] { return done; });
}

// The deadline is set once, so unrelated events that wake the wait do not start the five seconds
// afresh. After a stop, `done` may still be false.
void Connection::await(const std::function<bool()>& done) {
    auto const until = std::chrono::steady_clock::now() + start_patience;
    while (!done() && !m_stop)
        if (!wait(until))
            unanswered();
}

void Connection::unanswered() const {
    throw FatalError(FatalError::Kind::NoAnswer, display(), nothing_within(start_patience.count()));
}

void Connection::flush() {
    while (wl_display_flush(m_display) < 0) {
        if (errno != EAGAIN)
            lost();
        // The socket's buffer is full: sleep until it takes more. The poll's own result is not
        // needed, as the next flush reports a broken connection.
        pollfd p{wl_display_get_fd(m_display), POLLOUT, 0};
        ::poll(&p, 1, -1);
    }
}

void Connection::dispatch_pending() {
    // Events on `m_first` are handled before those of the default queue, whatever order they
    // arrived in.
    if (wl_display_dispatch_queue_pending(m_display, m_first) < 0 || wl_display_dispatch_pending(m_display) < 0)
        lost();
    if (dispatched)
        dispatched();
}

// False means only that the time ran out; true may also come from a signal, with no event handled.
// Once the prepare succeeds, each path must read or cancel.
bool Connection::wait(std::optional<std::chrono::steady_clock::time_point> until) {
    while (wl_display_prepare_read(m_display) != 0)
        dispatch_pending();
    // Requests still buffered here would never get their answer while we sleep.
    flush();
    int timeout = -1;
    if (until) {
        // Rounded up, 0.4 ms left waits 1 ms instead of spinning at 0. A deadline already past
        // gives 0, as -1 would wait without limit.
        auto const left = std::chrono::ceil<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
        timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    posix::Woken const w = posix::wait_beside_stop(wl_display_get_fd(m_display), timeout);
    if (w.timed_out) {
        wl_display_cancel_read(m_display);
        return false;
    }
    if (w.stop)
        m_stop = true;
    // Reading goes before the hang-up check, so that a compositor's last words, such as a protocol
    // error, are still taken in.
    if (w.readable) {
        if (wl_display_read_events(m_display) != 0)
            lost();
    } else {
        wl_display_cancel_read(m_display);
        if (w.hung_up)
            lost(EPIPE);
    }
    dispatch_pending();
    return true;
}

// Always throws. With no `error` given, the display's own is used, and EPIPE where it has none.
void Connection::lost(int error) {
    int const e = error != 0 ? error : wl_display_get_error(m_display);
    if (e == EPROTO) {
        wl_interface const* interface = nullptr;
        std::uint32_t id = 0;
        std::uint32_t const code = wl_display_get_protocol_error(m_display, &interface, &id);
        throw FatalError(
            FatalError::Kind::RequestRefused, display(),
            "protocol error " + std::to_string(code) + " on " + (interface != nullptr ? interface->name : "?"));
    }
    throw FatalError(FatalError::Kind::Lost, display(), went_away(std::strerror(e != 0 ? e : EPIPE)));
}

}  // namespace forms::wayland
