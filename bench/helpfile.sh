#!/usr/bin/env bash
# Measures how reading a help file grows with its size: a file of 40 kB and one of 4 MB of the
# same shape (topics with keywords and links), read, checked and listed as the viewer does when it
# opens one. Prints both medians and their ratio: linear is 100, the target at most 150.
# Usage: bench/helpfile.sh [ROUNDS]   (each reads the 4 MB file once and the 40 kB one a hundred
# times, interleaved; BUILD_DIR selects the build, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -d "$build" ] || BUILD_DIR=$build "$root/scripts/build.sh"
cmake --build "$build" --target bench_helpfile >/dev/null
"$build/bench/bench_helpfile" "${1:-11}"
