#!/usr/bin/env bash
# Measures Quilldesk's start to its main window mapped, with the splash off (ShowSplash=False),
# against the frame peer (bench/frame_peer.cpp, a bare Qt Widgets program with the same frame,
# built by the project with the same flags), on a private Xvfb display without a window manager.
# Each round times RUNS starts of each, the two interleaved, and takes the ratio of their
# medians; the median ratio of the rounds is printed with its minimum and maximum, and the
# target is at most 1.05. Both programs are timed as copies, as bench/launcher.sh explains.
# Usage: bench/start.sh [RUNS] [ROUNDS]   (default 20 and 5; BUILD_DIR selects the build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${1:-20}
rounds=${2:-5}
for tool in Xvfb xdpyinfo; do
    command -v $tool >/dev/null || { echo "$tool is missing: scripts/setup.sh installs it" >&2; exit 2; }
done
[ -d "$build" ] || BUILD_DIR=$build "$root/scripts/build.sh"
cmake --build "$build" --target Quilldesk bench_frame_peer bench_start_timer >/dev/null

sandbox=$(mktemp -d)
display=130; while [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
bus=""
trap 'kill $xvfb $bus 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$sandbox"' EXIT
for _ in $(seq 50); do xdpyinfo -display :$display >/dev/null 2>&1 && break; sleep 0.1; done
# A session bus of its own, as a desktop has one: without it every start of either program would
# start dbus-launch.
if command -v dbus-daemon >/dev/null; then
    read -r DBUS_SESSION_BUS_ADDRESS bus < <(dbus-daemon --session --fork --print-address=1 \
        --print-pid=1 | paste -s -d ' ')
    export DBUS_SESSION_BUS_ADDRESS
fi

mkdir -p "$sandbox/bin/Winsock" "$sandbox/config" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"
cp "$build/bin/Quilldesk" "$build/bench/bench_frame_peer" "$sandbox/bin/"
printf '[Options]\nShowSplash=False\n' >"$sandbox/config/QIL.ini"
export DISPLAY=:$display QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$sandbox/config \
    XDG_RUNTIME_DIR=$sandbox/runtime
timer=$build/bench/bench_start_timer

# One start of the program to its window named "Quillet", in milliseconds.
start() { "$timer" Quillet "$sandbox/bin/$1"; }

for _ in 1 2 3; do start Quilldesk >/dev/null; start bench_frame_peer >/dev/null; done
echo "Quilldesk (splash off) against the frame peer, to the window mapped: $rounds rounds of" \
    "$runs starts each, interleaved"
for round in $(seq "$rounds"); do
    for _ in $(seq "$runs"); do
        echo "quilldesk $(start Quilldesk)"
        echo "peer $(start bench_frame_peer)"
    done >"$sandbox/round$round"
done
python3 - "$sandbox" "$rounds" <<'PY'
import statistics, sys
sandbox, rounds = sys.argv[1], int(sys.argv[2])
ratios, desk, peer = [], [], []
for round in range(1, rounds + 1):
    times = {"quilldesk": [], "peer": []}
    for line in open(f"{sandbox}/round{round}"):
        program, ms = line.split()
        times[program].append(float(ms))
    d, p = statistics.median(times["quilldesk"]), statistics.median(times["peer"])
    desk.append(d)
    peer.append(p)
    ratios.append(d / p)
    print(f"round {round}: Quilldesk {d:.2f} ms, peer {p:.2f} ms, ratio {d / p:.3f}")
median = statistics.median(ratios)
print(f"ratio: median {median:.3f}, min {min(ratios):.3f}, max {max(ratios):.3f} "
      f"(Quilldesk {statistics.median(desk):.2f} ms, peer {statistics.median(peer):.2f} ms); "
      f"target at most 1.05: {'met' if median <= 1.05 else 'NOT met'}")
PY
