#!/usr/bin/env bash
# A foreign architecture's tplot, as the end-to-end harness starts a program: the cross build
# in TPLOT_FOREIGN_BUILD (build/arch/<arch>) runs it through its own `run` script, which execs
# qemu (or the loader), so the harness measures and stops the program's own process.
set -euo pipefail
exec "$TPLOT_FOREIGN_BUILD/run" "$TPLOT_FOREIGN_BUILD/tplot"
