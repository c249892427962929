// SIGTERM and SIGINT as a request to close, for the backends that wait on descriptors
// (X11, Wayland). POSIX only; names no window-system type.
#pragma once

namespace forms::posix {

// Installs the handlers. After a SIGTERM or SIGINT, stop_fd() is readable: the backend that
// polls it beside its connection returns from its loop as a close does, and the program
// exits with 0. The signal also arms a deadline: should the program still be running a
// second later (stuck writing to a stopped display server, say), it ends there, with 0.
// Call once, before the loop; later calls do nothing.
void install_stop();

// The descriptor to poll for readability; -1 before install_stop().
int stop_fd();

// What waiting on a connection's descriptor beside the stop signal found.
struct Woken {
    bool timed_out = false;  // `timeout_ms` passed with nothing
    bool failed = false;     // the wait itself failed (not merely interrupted)
    bool stop = false;       // a stop signal came
    bool readable = false;   // the connection has something to read
    bool hung_up = false;    // the connection's other end is gone, or it is in error
};
// Waits until `connection` is readable or hung up, a stop signal comes, or `timeout_ms` has
// passed (-1: no limit). The one wait of the X11 and Wayland loops.
Woken wait_beside_stop(int connection, int timeout_ms = -1);

}  // namespace forms::posix
