#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
#   ./test.sh              the normal build, in build/
#   ./test.sh --sanitize   the same tests built with AddressSanitizer and UBSan, in build-sanitize/
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" test
if [ "${1:-}" = "--sanitize" ]; then
    export BUILD_DIR=${BUILD_DIR:-$root/build-sanitize}
    "$root/scripts/build.sh" -DQUILLET_SANITIZE=ON -DBUILD_TESTING=ON
    # tests/lsan.supp names the few library allocations that live as long as the process.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
else
    "$root/scripts/build.sh" -DBUILD_TESTING=ON
fi
cd "${BUILD_DIR:-$root/build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
