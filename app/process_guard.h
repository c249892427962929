// What the process needs before anything else runs: standard streams that are open, and
// writes into a closed pipe or past a file-size limit that fail instead of ending the program.
#pragma once

namespace app {

// Reopens a closed standard stream (0, 1 or 2) on /dev/null and ignores SIGPIPE and SIGXFSZ. Call it
// first in main, before anything opens a descriptor. Does nothing on Windows.
void guard_process();

}  // namespace app
