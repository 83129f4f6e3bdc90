#!/usr/bin/env bash
# Measures how opening a configuration grows with its size: ConfigCommand opens a file of 100 and
# one of 999 applications, with the window shown on the offscreen platform, and the medians, their
# ratio and the time per application are printed. Opening stays linear: the target ratio is at
# most 12. Then a file of 9999 applications whose lines end in CR alone is timed against the same
# with LF alone, a file of the same size: the target ratio is at most 1.2.
# Usage: bench/open.sh [RUNS]   (BUILD_DIR selects the build, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -d "$build" ] || BUILD_DIR=$build "$root/scripts/build.sh"
cmake --build "$build" --target bench_open >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/bench_open" "${1:-30}"
