#!/usr/bin/env bash
# Measures the hand-off of `QilHelp FILE` while a viewer runs: QilHelp hands the running viewer the
# file and its contents topic, against a bare client (bench/help_peer.cpp, in the standard library
# and POSIX alone, linked as QilHelp is) that sends the same two calls, in the same hyperfine run.
# The viewer runs on the offscreen platform. Prints both medians and their ratio; the target is at
# most 1.2.
# Usage: bench/help.sh [RUNS]   (BUILD_DIR selects the build, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${1:-300}
command -v hyperfine >/dev/null || { echo "hyperfine is missing: scripts/setup.sh installs it" >&2; exit 2; }
[ -d "$build" ] || BUILD_DIR=$build "$root/scripts/build.sh"
cmake --build "$build" --target QilHelp qilhelpwindow help_file bench_help_peer >/dev/null

sandbox=$(mktemp -d)
viewer=
trap '[ -n "$viewer" ] && kill "$viewer" 2>/dev/null; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/program" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"
# Copies, as installed: a file just written by the linker starts slower while it stays cached so.
cp "$build/bin/QilHelp" "$build/bin/qilhelpwindow" "$build/bin/QIL.HLP" "$sandbox/program/"
cp "$build/bench/bench_help_peer" "$sandbox/"
export XDG_RUNTIME_DIR=$sandbox/runtime
help=$sandbox/program/QIL.HLP

QT_QPA_PLATFORM=offscreen "$sandbox/program/QilHelp" --serve >/dev/null 2>&1 &
viewer=$!
for _ in $(seq 100); do
    "$sandbox/bench_help_peer" "$help" && break
    sleep 0.1
done
# Both must reach the viewer, or the run would time something else.
"$sandbox/bench_help_peer" "$help"
"$sandbox/program/QilHelp" "$help"

hyperfine --shell=none --warmup 30 --runs "$runs" --export-json "$sandbox/times.json" \
    -n "bare client" "$sandbox/bench_help_peer $help" \
    -n "QilHelp FILE" "$sandbox/program/QilHelp $help"
python3 - "$sandbox/times.json" <<'PY'
import json, sys
peer, qilhelp = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
print(f"bare client median {peer * 1e3:.3f} ms, QilHelp FILE median {qilhelp * 1e3:.3f} ms")
print(f"ratio of the medians: {qilhelp / peer:.2f} (target: at most 1.2)")
PY
