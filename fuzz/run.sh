#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (CMake's QUILLET_FUZZ build, in build-fuzz/) and
# runs them side by side for a bounded time.
#   fuzz/run.sh [SECONDS_PER_TARGET [TARGET...]]   (default 60, every target in fuzz/CMakeLists.txt)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out=$root/fuzz/out
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
mkdir -p "$out"
mapfile -t targets < <(sed -n 's/^quillet_add_fuzzer(\([a-z_]*\).*/\1/p' "$root/fuzz/CMakeLists.txt")
[ $# -gt 1 ] && targets=("${@:2}")

CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_FUZZ=ON \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# Inputs up to 40 kB from the start cross the reader's 16 kB blocks; the configuration readers
# compared with each other get up to 140 kB, so that records reach past the 64 KiB bound; a
# settings file is fuzzed up to 64 kB, a shortcut's texts up to 4 kB. A run counts as a hang past
# 10 s for one input.
pids=()
for target in "${targets[@]}"; do
    max_len=40000
    [ "$target" = ini ] && max_len=65536
    [ "$target" = scan_windows ] || [ "$target" = one_reading ] && max_len=140000
    [ "$target" = shell_link ] && max_len=4096
    mkdir -p "$out/corpus_$target" "$out/crashes_$target"
    echo "== fuzz_$target for ${seconds}s"
    TMPDIR=$out "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -max_len=$max_len \
        -len_control=0 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$out/crashes_$target/" \
        "$out/corpus_$target" "$root/fuzz/corpus/$target" 2>"$out/fuzz_$target.log" &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if ! wait "${pids[$i]}"; then
        status=1
        echo "fuzz_$target found a fault: see $out/crashes_$target/ and $out/fuzz_$target.log"
    fi
    echo "== fuzz_$target"
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^Done' \
        "$out/fuzz_$target.log" || true
done
exit $status
