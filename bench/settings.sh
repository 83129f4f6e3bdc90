#!/usr/bin/env bash
# Measures what a large QIL.ini costs Quillstart's start: "Quillstart /N <command>" with a
# settings file of 30,000 keys against one of 10 keys, in the same hyperfine run. Half of the
# added keys stand in [Options] after SystemFolder and half in [Configs] after Default, so the
# finds of both keys pass all of them. Prints the ratio of the medians; the target is at most 2.
# Usage: bench/settings.sh [RUNS]   (BUILD_DIR selects the build, default build/)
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
head -c 40960 /dev/urandom >"$sandbox/program/Winsock/Winsock.001"
app=$sandbox/apps/app.exe
printf '"Bench","VER: 1.1.001"\r\n"App","%s","C:\\APPS\\WINSOCK.DLL","001",""\r\n' "$app" \
    >"$sandbox/default.dat"

# Ten keys, as Quilldesk writes them; the large file holds the same ten and 29,990 more.
settings() {
    local extra=$1
    printf '[Options]\nSystemFolder=%s\nShowSplash=False\n' "$sandbox/system"
    seq 1 "$extra" | awk '{ printf "Top%d=%d\n", $1, $1 % 480 }'
    printf '\n[Configs]\nDefault=%s\n' "$sandbox/default.dat"
    seq 1 "$extra" | awk '{ printf "File%d=%d.dat\n", $1, $1 }'
    printf '\n[RecentFiles]\n1=%s\n2=/home/user/b.dat\n3=/home/user/c.dat\n4=/home/user/d.dat\n' \
        "$sandbox/default.dat"
    printf '\n[Window]\nLeft=10\nTop=10\nWidth=640\n'
}
settings 0 >"$sandbox/small.ini"
settings 14995 >"$sandbox/large.ini"
for file in small large; do
    echo "$file.ini: $(grep -c = "$sandbox/$file.ini") keys, $(stat -c %s "$sandbox/$file.ini") bytes"
done

export XDG_CONFIG_HOME=$sandbox/config
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# A run that fails (a message, no swap) would measure the wrong thing.
for file in small large; do
    ln -sfn "$sandbox/$file.ini" "$sandbox/config/QIL.ini"
    rm -f "$sandbox/system/Winsock.dll"
    "$sandbox/program/Quillstart" /N "$app"
    cmp -s "$sandbox/program/Winsock/Winsock.001" "$sandbox/system/Winsock.dll"
done

hyperfine --shell=none --warmup 50 --runs "$runs" --export-json "$sandbox/times.json" \
    -n "10 keys" --prepare "ln -sfn $sandbox/small.ini $sandbox/config/QIL.ini" \
    "$sandbox/program/Quillstart /N $app" \
    -n "30,000 keys" --prepare "ln -sfn $sandbox/large.ini $sandbox/config/QIL.ini" \
    "$sandbox/program/Quillstart /N $app"
python3 - "$sandbox/times.json" <<'PY'
import json, sys
small, large = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
print(f"10 keys median {small * 1e3:.3f} ms, 30,000 keys median {large * 1e3:.3f} ms")
print(f"ratio of the medians: {large / small:.2f} (target: at most 2)")
PY
