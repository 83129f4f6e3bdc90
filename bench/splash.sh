#!/usr/bin/env bash
# Measures, from outside, how long Quilldesk's splash window stays: the time from the program's
# start until its 481 x 377 window (the splash's design size) leaves the X server, on a private
# Xvfb display. The splash must stay at least three seconds, so every run should print 3.0 s or
# more. Polling the window tree takes a few milliseconds, which the figures include.
# Usage: bench/splash.sh [RUNS]   (default 9; BUILD_DIR selects the build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${1:-9}
for tool in Xvfb xwininfo; do
    command -v $tool >/dev/null || { echo "$tool is missing: scripts/setup.sh installs it" >&2; exit 2; }
done
[ -x "$build/bin/Quilldesk" ] || BUILD_DIR=$build "$root/scripts/build.sh"

display=120; while [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
settings=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$settings"' EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done

now() { date +%s.%N; }
splash_shown() { DISPLAY=:$display xwininfo -root -tree 2>/dev/null | grep -q ' 481x377+'; }

times=()
for run in $(seq "$runs"); do
    start=$(now)
    DISPLAY=:$display XDG_CONFIG_HOME=$settings QT_QPA_PLATFORM=xcb "$build/bin/Quilldesk" \
        >/dev/null 2>&1 &
    program=$!
    seen=no
    while :; do
        if splash_shown; then
            seen=yes
        elif [ $seen = yes ]; then
            break
        fi
        awk -v a="$start" -v b="$(now)" 'BEGIN { exit !(b - a > 10) }' && break
    done
    gone=$(now)
    kill $program; wait $program 2>/dev/null || true
    [ $seen = yes ] || { echo "run $run: the splash never showed" >&2; exit 1; }
    times+=("$(awk -v a="$start" -v b="$gone" 'BEGIN { printf "%.3f", b - a }')")
    echo "run $run: the splash went after ${times[-1]} s"
done
printf '%s\n' "${times[@]}" | sort -n |
    awk '{ t[NR] = $1 } END { printf "min %.3f s, median %.3f s, max %.3f s over %d runs\n", t[1], t[int((NR + 1) / 2)], t[NR], NR }'
