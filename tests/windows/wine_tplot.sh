#!/usr/bin/env bash
# tplot.exe under Wine, as the end-to-end harness starts a program: the .exe, its loader and
# the Wine prefix come from the test's environment (tests/windows/run.sh sets them). The
# loader of the .exe's own architecture runs it in this very process, and exec keeps the
# PID, so the harness measures and stops the Windows program itself. (The generic wine
# loader starts a 64-bit program as a process of its own.)
# With TPLOT_WINE_MEMINFO, the program sees that file as /proc/meminfo, in a mount namespace
# of its own: Wine reports its MemAvailable as the memory the system has free. Only /proc is
# made private there, not /: in a chroot / is no mount point and cannot be, and the bind mount
# must never reach the host's /proc.
set -euo pipefail
if [ -n "${TPLOT_WINE_MEMINFO:-}" ]; then
    exec unshare -m --propagation unchanged sh -c 'mount --make-rprivate /proc &&
        mount --bind "$TPLOT_WINE_MEMINFO" /proc/meminfo && exec "$TPLOT_WINE_LOADER" "$TPLOT_WINE_EXE"'
fi
exec "$TPLOT_WINE_LOADER" "$TPLOT_WINE_EXE"
