#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded time.
#   fuzz/run.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out=$root/fuzz/out
mkdir -p "$out"

core_sources=(
    platform/errors.cpp platform/files.cpp platform/ini.cpp platform/msgbox.cpp
    platform/settings.cpp platform/system_folder.cpp core/config_file.cpp
)
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root")

status=0
for target in config_reader record_scan; do
    binary=$out/fuzz_$target
    (cd "$root" && clang++ "${flags[@]}" "fuzz/fuzz_$target.cpp" "${core_sources[@]}" -o "$binary")
    work=$out/corpus_$target
    mkdir -p "$work" "$out/crashes_$target"
    echo "== fuzz_$target for ${seconds}s"
    # A run counts as a hang past 10 s for one input.
    if ! TMPDIR=$out "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/crashes_$target/" \
        "$work" "$root/fuzz/corpus/$target" 2>"$out/fuzz_$target.log"; then
        status=1
        echo "fuzz_$target found a fault: see $out/crashes_$target/ and $out/fuzz_$target.log"
    fi
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' \
        "$out/fuzz_$target.log" || true
done
exit $status
