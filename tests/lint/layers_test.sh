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
    "app/program.cpp|ui/x11/x11_backend.h|no"        # only main picks a backend
    "ui/unix/os.cpp|ui/gfx/bitmap.h|no"              # the system's part needs no pixels
    "ui/x11/visual.cpp|ui/unix/stop_signal.h|yes"    # a backend waits on the stop signal
    "app/main.cpp|ui/wayland/wayland_backend.h|yes"  # main picks the backend
    "tests/unit/t_test.cpp|ui/x11/visual.h|yes"      # tests reach any layer
)
for c in "${cases[@]}"; do
    IFS='|' read -r file include passes <<<"$c"
    plant "$file" "#include \"$include\""
    if [[ $passes == yes ]]; then
        [[ $status -eq 0 ]] || fail "$file including $include was refused: $out"
    else
        [[ $status -eq 1 ]] || fail "$file including $include passed (status $status)"
        [[ "$out" == *"$file:$line: includes $include"* ]] || fail "$file including $include: not named at line $line: $out"
    fi
done

# Without its table the check cannot pass.
sed -i '/<!-- layers: begin/,/<!-- layers: end/d' "$tree/docs/design.md"
if out=$(check 2>&1); then fail "passed without a layer table"; fi

finish layers
