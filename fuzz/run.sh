#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs them side by side for a bounded time.
#   fuzz/run.sh [SECONDS_PER_TARGET [TARGET...]]   (default 60, every target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out=$root/fuzz/out
mkdir -p "$out"
targets=(config_reader record_scan usual_record scan_windows ini)
[ $# -gt 1 ] && targets=("${@:2}")

core_sources=(
    platform/errors.cpp platform/files.cpp platform/ini.cpp platform/input_file.cpp
    platform/msgbox.cpp platform/settings.cpp platform/system_folder.cpp core/config_file.cpp
    core/config_scan.cpp
)
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root")
for target in "${targets[@]}"; do
    (cd "$root" && clang++ "${flags[@]}" "fuzz/fuzz_$target.cpp" "${core_sources[@]}" \
        -o "$out/fuzz_$target")
done

# Inputs up to 40 kB from the start cross the reader's 16 kB blocks; a settings file is fuzzed up
# to 64 kB. A run counts as a hang past 10 s for one input.
pids=()
for target in "${targets[@]}"; do
    max_len=40000
    [ "$target" = ini ] && max_len=65536
    mkdir -p "$out/corpus_$target" "$out/crashes_$target"
    echo "== fuzz_$target for ${seconds}s"
    TMPDIR=$out "$out/fuzz_$target" -max_total_time="$seconds" -timeout=10 -max_len=$max_len \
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
