#!/usr/bin/env bash
# Measures what Quillstart adds to an application's start: "Quillstart /N <command>" against a
# default configuration of 999 applications whose last entry is the command, with a 40 kB winsock
# and an 80 kB wsock32 stored copy, against a bare start of /bin/true in the same run. Prints the
# ratio of the medians; the target is at most 2.
# Usage: bench/launcher.sh [RUNS]   (BUILD_DIR selects the build, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${1:-500}
command -v hyperfine >/dev/null || { echo "hyperfine is missing: scripts/setup.sh installs it" >&2; exit 2; }
[ -x "$build/bin/Quillstart" ] || BUILD_DIR=$build "$root/scripts/build.sh"

sandbox=$(mktemp -d)
trap 'chmod -R u+w "$sandbox"; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/program/Winsock" "$sandbox/config" "$sandbox/system" "$sandbox/apps"
cp "$build/bin/Quillstart" "$sandbox/program/"
head -c 40960 /dev/urandom >"$sandbox/program/Winsock/Winsock.999"
head -c 81920 /dev/urandom >"$sandbox/program/Winsock/Wsock32.999"
# A second application, swapped in before each run of the changing case below.
head -c 40960 /dev/urandom >"$sandbox/program/Winsock/Winsock.998"
head -c 81920 /dev/urandom >"$sandbox/program/Winsock/Wsock32.998"
app=$sandbox/apps/app999.exe
printf '[Options]\nSystemFolder=%s\n[Configs]\nDefault=%s\n' "$sandbox/system" \
    "$sandbox/default.dat" >"$sandbox/config/QIL.ini"
{
    printf '"Bench","VER: 1.1.001"\r\n'
    for n in $(seq 1 998); do
        id=$(printf '%03d' "$n")
        printf '"App %s","%s/apps/app%s.exe","C:\\APPS\\%s\\WINSOCK.DLL","%s",""\r\n' \
            "$id" "$sandbox" "$id" "$id" "$id"
    done
    printf '"App 999","%s","C:\\APPS\\999\\WINSOCK.DLL","999","C:\\APPS\\999\\WSOCK32.DLL"\r\n' "$app"
} >"$sandbox/default.dat"

export XDG_CONFIG_HOME=$sandbox/config
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# A run that fails (a message, no swap) would measure the wrong thing.
"$sandbox/program/Quillstart" /N "$app"
cmp -s "$sandbox/program/Winsock/Wsock32.999" "$sandbox/system/Wsock32.dll"

hyperfine --shell=none --warmup 50 --runs "$runs" --export-json "$sandbox/times.json" \
    "$sandbox/program/Quillstart /N $app" "/bin/true"
# The same start when another application's pair is in the System folder, so every run copies.
other=$sandbox/apps/app998.exe
hyperfine --shell=none --warmup 20 --runs "$runs" --export-json "$sandbox/changing.json" \
    --prepare "$sandbox/program/Quillstart /N $other" "$sandbox/program/Quillstart /N $app"
python3 - "$sandbox/times.json" "$sandbox/changing.json" <<'PY'
import json, sys
quillstart, bare = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
(changing,) = (r["median"] for r in json.load(open(sys.argv[2]))["results"])
print(f"Quillstart /N median {quillstart * 1e3:.3f} ms, /bin/true median {bare * 1e3:.3f} ms")
print(f"ratio of the medians: {quillstart / bare:.2f} (target: at most 2)")
print(f"with another application's pair in place: median {changing * 1e3:.3f} ms, "
      f"ratio {changing / bare:.2f}")
PY
