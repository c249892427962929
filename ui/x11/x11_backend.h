// The X11 window system, through libxcb and MIT-SHM. The only code that includes X11
// headers lives beside this file.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/forms/backend.h"
#include "ui/forms/scale.h"

namespace forms {

// Connects to $DISPLAY. Throws FatalError when there is none or it refuses. The window opens
// at the design times `scale`, or where none is given the screen's scale: Xft.dpi / 96 from
// the resource database (1 without it).
std::unique_ptr<Backend> make_x11_backend(std::optional<Scale> scale = std::nullopt);

// What an X11 backend did, for tests and benchmarks: how pictures reached the server.
struct X11Counters {
    std::string transport;  // "memfd", "sysv" or "none": where bitmaps' pixels live
    long shm_puts = 0;      // images put from a bitmap's own segment, with no copy
    long staged_puts = 0;   // images converted or copied into a buffer first
    long core_puts = 0;     // images sent through the connection, band by band
    long spares = 0;        // segments made ready before a bitmap took one
    long pixels_put = 0;    // of pictures, however they were put
};
// The counters of a backend that make_x11_backend made; all zero for any other.
X11Counters x11_counters(const Backend& backend);

// Shows `scene` in the window of a backend that make_x11_backend made, whole, and returns
// once the server has read the pixels: for a benchmark that times one present, and tests
// that count how it was put. The loop does this itself.
Outcome x11_present(Backend& backend, const Scene& scene);

}  // namespace forms
