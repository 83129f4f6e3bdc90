#!/usr/bin/env bash
# A long run of the store's model-based test (tests/editor/test_store_model): random runs of a
# person's steps through the real windows, from one seed or from several side by side, each
# shrunk to a shortest failing sequence when the store's rule does not hold.
#   fuzz/store_model.sh [STEPS [SEED...]]   (default 200000 steps, seed 1)
# BUILD_DIR picks the build (default build/), which is built first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
steps=${1:-200000}
seeds=("${@:2}")
[ ${#seeds[@]} -eq 0 ] && seeds=(1)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j6 --target test_store_model

pids=()
for seed in "${seeds[@]}"; do
    echo "== seed $seed, $steps steps"
    QT_QPA_PLATFORM=offscreen QUILLET_MODEL_SEED=$seed QUILLET_MODEL_STEPS=$steps \
        "$build/tests/test_store_model" randomRuns -silent > "$build/store_model_$seed.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "seed ${seeds[$i]}: the rule held"
    else
        failed=1
        echo "seed ${seeds[$i]}: FAILED"
        grep -v QWARN "$build/store_model_${seeds[$i]}.log" | grep -A4 FAIL
    fi
done
exit $failed
