#!/usr/bin/env bash
# scripts/check_layers.sh against a copy of the tree: clean it passes; an include planted in
# one file fails it, with that file and line named, when it reaches a layer the table does not
# allow, and passes when the table allows it.
# Usage: layers_test.sh <source tree>
set -euo pipefail
check_script=scripts/check_layers.sh
source "$(dirname "$0")/planted.sh"

# file | include planted | passes
cases=(
    "ui/gfx/color.cpp|ui/forms/backend.h|no"         # the lowest layer reaches up
    "ui/forms/scene.cpp|ui/x11/x11_backend.h|no"     # the seam names a window system
    "ui/forms/form.cpp|app/unit1.h|no"               # the class library knows the program
    "ui/x11/visual.cpp|ui/wayland/buffers.h|no"      # one backend reaches into another
    "ui/null/null_backend.cpp|ui/unix/meminfo.h|no"  # the null backend is portable
    "ui/web/web_backend.cpp|ui/unix/stop_signal.h|no"  # the page waits on no descriptor
    "app/program.cpp|ui/x11/x11_backend.h|no"        # only main picks a backend
    "ui/unix/os.cpp|ui/gfx/bitmap.h|no"              # the system's part needs no pixels
    "ui/x11/visual.cpp|ui/unix/stop_signal.h|yes"    # a backend waits on the stop signal
    "app/main.cpp|ui/wayland/wayland_backend.h|yes"  # main picks the backend
    "tests/unit/t_test.cpp|ui/x11/visual.h|yes"      # tests reach any layer
)
# expect FILE TEXT HEADER PASSES: TEXT planted in FILE passes, or fails naming the line and HEADER.
expect() {
    plant "$1" "$2"
    if [[ $4 == yes ]]; then
        [[ $status -eq 0 ]] || fail "$1 with $2 was refused: $out"
    else
        [[ $status -eq 1 ]] || fail "$1 with $2 passed (status $status)"
        [[ "$out" == *"$1:$line: includes $3"* ]] || fail "$1 with $2: not named at line $line: $out"
    fi
}
for c in "${cases[@]}"; do
    IFS='|' read -r file include passes <<<"$c"
    expect "$file" "#include \"$include\"" "$include" "$passes"
done

# A system's own headers, in any spelling of the include: only its folder (and the tests) may.
# file | include line planted | header named | passes
headers=(
    "ui/forms/scene.cpp|#include <xcb/xcb.h>|xcb/xcb.h|no"
    "app/main.cpp|#include <wayland-client.h>|wayland-client.h|no"
    "app/program.cpp|#include \"xdg-shell-client-protocol.h\"|xdg-shell-client-protocol.h|no"
    "ui/x11/visual.cpp|#include <emscripten/html5.h>|emscripten/html5.h|no"
    "ui/gfx/canvas.cpp|#include <windows.h>|windows.h|no"
    "ui/x11/visual.cpp|#include <xcb/shm.h>|xcb/shm.h|yes"
    "ui/wayland/seat.cpp|#include \"xdg-shell-client-protocol.h\"|xdg-shell-client-protocol.h|yes"
    "tests/unit/t_test.cpp|#include <xcb/xcb.h>|xcb/xcb.h|yes"
    "ui/forms/scene.cpp|#include <xcbfoo.h>|xcbfoo.h|yes"  # a folder's prefix is the folder's
)
for c in "${headers[@]}"; do
    IFS='|' read -r file text header passes <<<"$c"
    expect "$file" "$text" "$header: only ui/" "$passes"
done

# Without its table the check cannot pass.
sed -i '/<!-- layers: begin/,/<!-- layers: end/d' "$tree/docs/design.md"
if out=$(check 2>&1); then fail "passed without a layer table"; fi

finish layers
