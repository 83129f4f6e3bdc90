#!/usr/bin/env bash
# How long a start through Quillstart keeps its pair in the System folder for its program, under
# real Wine: the time from Quillstart's start until the System folder's lock is free again, which
# is when the program has opened its library (or has ended, or the bound has passed). A cold run
# stops Wine's server first (wineserver -k), so that the program's start starts it again; a warm
# one finds it running. Each run checks that the program reported its own library. The largest
# cold figure is what the hold's bound (core::kHoldMs) must stay well above.
# Usage: bench/hold.sh [RUNS]   (default 10 of each; BUILD_DIR selects the build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${1:-10}
for tool in wine wineboot wineserver i686-w64-mingw32-gcc flock; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup.sh installs it" >&2; exit 2; }
done
[ -x "$build/bin/Quillstart" ] || BUILD_DIR=$build "$root/scripts/build.sh"

sandbox=$(mktemp -d)
export HOME=$sandbox/home WINEPREFIX=$sandbox/home/.wine WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" XDG_CONFIG_HOME=$sandbox/config
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k 2>/dev/null || true; chmod -R u+w "$sandbox"; rm -rf "$sandbox"' EXIT
mkdir -p "$HOME" "$sandbox/program/Winsock" "$XDG_CONFIG_HOME"
sources=$root/tests/launcher/wine
i686-w64-mingw32-gcc -O2 -o "$sandbox/probe32.exe" "$sources/probe.c"
i686-w64-mingw32-gcc -O2 -shared '-DMARK="A"' -o "$sandbox/program/Winsock/Wsock32.001" \
    "$sources/wsock32.c" "$sources/wsock32.def"
printf 'winsock of A' >"$sandbox/program/Winsock/Winsock.001"
cp "$build/bin/Quillstart" "$sandbox/program/Quillstart"
wineboot --init >/dev/null 2>&1
wineserver -w
program=$WINEPREFIX/drive_c/A/A.EXE
mkdir -p "$(dirname "$program")"
cp "$sandbox/probe32.exe" "$program"
printf '"Bench","VER: 1.1.001"\r\n"A","%s","C:\\A\\WINSOCK.DLL","001","C:\\A\\WSOCK32.DLL"\r\n' \
    "$program" >"$sandbox/default.dat"
printf '[Configs]\nDefault=%s\n' "$sandbox/default.dat" >"$XDG_CONFIG_HOME/QIL.ini"
syswow64=$WINEPREFIX/drive_c/windows/syswow64
result=$(dirname "$program")/result.txt

# One start: prints the milliseconds the pair stayed held.
held_ms() {
    rm -f "$result"
    if [ "$1" = cold ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w
    fi
    local start end
    start=$(date +%s%N)
    "$sandbox/program/Quillstart" "$program"
    flock "$syswow64" true
    end=$(date +%s%N)
    for _ in $(seq 600); do [ -e "$result" ] && break; sleep 0.05; done
    [ "$(cat "$result" 2>/dev/null)" = A ] || { echo "the program did not get its own library" >&2; exit 1; }
    echo $(((end - start) / 1000000))
}

bound=$(sed -n 's/.*kHoldMs = \([0-9]*\);.*/\1/p' "$root/core/winsock_store.h")
echo "The pair held for the started program, ms ($runs starts each; the bound is $bound ms)"
printf '%-5s %-7s %-7s %-7s %s\n' server min median max all
for server in cold warm; do
    figures=$(for _ in $(seq "$runs"); do held_ms "$server"; done | sort -n | tr '\n' ' ')
    python3 -c 'import statistics, sys
f = list(map(int, sys.argv[2].split()))
print(f"{sys.argv[1]:<5} {min(f):<7} {statistics.median(f):<7g} {max(f):<7} {sys.argv[2]}")' \
        "$server" "$figures"
done
