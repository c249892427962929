// SIGTERM and SIGINT as a request to close, for the backends that wait on descriptors
// (X11, Wayland). POSIX only; names no window-system type.
#pragma once

namespace unix_stop {

// Installs the handlers. After a SIGTERM or SIGINT, fd() is readable: the backend that
// polls it beside its connection returns from its loop as a close does, and the program
// exits with 0. The signal also arms a deadline: should the program still be running a
// second later (stuck writing to a stopped display server, say), it ends there, with 0.
// Call once, before the loop; later calls do nothing.
void install();

// The descriptor to poll for readability; -1 before install().
int fd();

}  // namespace unix_stop
