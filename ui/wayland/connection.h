// The connection to the Wayland compositor: made, waited on beside the stop signal, flushed,
// and its loss said as a FatalError naming the display.
#pragma once

#include <wayland-client.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "ui/forms/backend.h"

namespace forms::wayland {

class Connection {
public:
    // Connects to the display WAYLAND_DISPLAY names; throws Unreachable, with libwayland's
    // reason, where it cannot.
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    [[nodiscard]] wl_display* get() const { return m_display; }
    [[nodiscard]] const std::string& name() const { return m_name; }
    // This display, for the words of a fatal error.
    [[nodiscard]] Display display() const { return {"Wayland", m_name}; }
    // A stop (SIGTERM, SIGINT) arrived while waiting.
    [[nodiscard]] bool stopped() const { return m_stop; }

    // Runs after each dispatch of what the compositor said; may throw.
    std::function<void()> dispatched;
    // A queue whose events are handed to their listeners before the default queue's, after
    // each read: what this program must hear before libdecor, whose objects are all on the
    // default queue and whose listeners run only as that is dispatched.
    [[nodiscard]] wl_event_queue* first_queue() const { return m_first; }

    // Waits until the compositor has answered everything sent so far, as wl_display_roundtrip
    // does, but beside the stop signal and for the start-up's patience at most; throws
    // FatalError when it does not answer.
    void start_roundtrip();
    // Waits, at start-up, until `done` says so or a stop comes; throws FatalError when the
    // compositor says nothing for the start-up's patience.
    void await(const std::function<bool()>& done);
    // Blocks until the compositor says something or a stop is asked for; hands what the
    // compositor said to the listeners. With `until`, false once that time has passed with
    // neither.
    bool wait(std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);
    // Sends everything queued, waiting while the socket is full.
    void flush();

private:
    void dispatch_pending();
    [[noreturn]] void unanswered() const;
    [[noreturn]] void lost(int error = 0);

    std::string m_name;
    wl_display* m_display = nullptr;
    wl_event_queue* m_first = nullptr;
    bool m_stop = false;
};

}  // namespace forms::wayland
