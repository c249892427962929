// The connection to the X server: connecting with the server's own words on refusal, the
// event queue with events held back while a reply or completion is awaited, and the fault
// lines the program ends with.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "ui/forms/backend.h"

namespace forms::x11 {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using EventPtr = std::unique_ptr<xcb_generic_event_t, FreeDeleter>;

// Whether every count in the set-up the server sent (vendor, pixmap formats, screens, their
// depths and visuals) fits inside the length it says it has: libxcb reads that length and
// hands the rest over unchecked, and its iterators trust the counts.
bool setup_fits(const xcb_setup_t& setup);

class Connection {
public:
    // Installs the stop signals' handlers, then connects to $DISPLAY. Throws
    // forms::FatalError, with the server's reason when it refused the connection, and for a
    // set-up that does not fit its length.
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    [[nodiscard]] xcb_connection_t* get() const { return m_c; }
    [[nodiscard]] const xcb_setup_t& setup() const { return *xcb_get_setup(m_c); }
    [[nodiscard]] xcb_screen_t& screen() const { return *m_screen; }
    [[nodiscard]] const std::string& name() const { return m_name; }
    // This display, for the words of a fatal error.
    [[nodiscard]] forms::Display display() const { return {"X11", m_name}; }
    // Whether the server is reached through a local socket, which can pass descriptors.
    [[nodiscard]] bool local() const;

    // The next event: those held back first, then the connection's. When `block`, waits
    // for one, and for the stop signal beside it; else returns null when none is there.
    // Null too once SIGTERM or SIGINT asked the program to end (see stopped()). Throws
    // forms::FatalError when the connection is lost.
    EventPtr next(bool block);
    // The same, skipping the held events: for waiting on one particular event. With
    // `timeout_ms` (not -1), null too once that long passed with none.
    EventPtr next_arrived(bool block, int timeout_ms = -1);
    // Puts an event back, to be handed out after those already held.
    void hold(EventPtr event) { m_held.push_back(std::move(event)); }

    // SIGTERM or SIGINT arrived while waiting: every loop returns as a close does.
    [[nodiscard]] bool stopped() const { return m_stopped; }

    // Throws forms::FatalError when the connection is broken.
    void check() const;
    // An error the server sent: the program ends with one line about it.
    [[noreturn]] void refused(const xcb_generic_error_t& error) const;
    [[noreturn]] void lost() const;

private:
    xcb_connection_t* m_c = nullptr;
    xcb_screen_t* m_screen = nullptr;
    std::string m_name;
    std::deque<EventPtr> m_held;
    bool m_stopped = false;
};

}  // namespace forms::x11
