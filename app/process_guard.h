// What the process needs before anything else runs: standard streams that are open, and
// writes into a closed pipe or past a file-size limit that fail instead of ending the program.
#pragma once

namespace app {

// Ignores SIGPIPE and SIGXFSZ, which would end the program without a word: a write into a pipe
// nobody reads then fails with EPIPE, one past the file-size limit with EFBIG. Call it first in
// main. Does nothing on Windows.
void ignore_silent_signals();

// Reopens a closed standard stream (0, 1 or 2) on /dev/null. Call it before anything opens a
// descriptor, and after --help and --version are answered: an answer written to a closed
// stdout could not be written, and must fail as such rather than vanish into /dev/null. Does
// nothing on Windows.
void reopen_closed_streams();

}  // namespace app
