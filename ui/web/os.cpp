// The operating system's part in a browser: there is none to ask. The page reports no free
// memory, and the program has no signals or descriptors of its own to set up.
#include "ui/forms/os.h"

namespace forms::os {

// The browser does not say: a bitmap the heap cannot grow for fails as it is made.
std::optional<std::uint64_t> available_memory() {
    return std::nullopt;
}

void ignore_silent_signals() {}

void reopen_closed_streams() {}

}  // namespace forms::os
