#!/usr/bin/env bash
# Measures what Quillstart costs at an application's start, against a bare start of /bin/true
# timed in the same hyperfine run, so that both see the same machine load. The cases:
#   held   999 applications, the command's entry last, the System folder already holding its pair
#   copy   the same, but another application's pair is swapped in before every run, so each copies
#   9999   9999 applications, the command's entry last, held
# Each case runs ROUNDS hyperfine runs of RUNS starts and prints the median ratio of the medians
# with its minimum and maximum. Then a scale table (10 to 9999 applications, the command's entry
# first and last, held), and the instructions that callgrind counts for each case (valgrind
# --tool=callgrind), which do not move with the machine's load; the held case's target is at
# most 250,000.
# Usage: bench/launcher.sh [RUNS] [ROUNDS]   (default 300 9; BUILD_DIR selects the build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${1:-300}
rounds=${2:-9}
command -v hyperfine >/dev/null || { echo "hyperfine is missing: scripts/setup.sh installs it" >&2; exit 2; }
[ -x "$build/bin/Quillstart" ] || BUILD_DIR=$build "$root/scripts/build.sh"

sandbox=$(mktemp -d)
trap 'chmod -R u+w "$sandbox"; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/program/Winsock" "$sandbox/system" "$sandbox/apps"
quillstart=$sandbox/program/Quillstart
cp "$build/bin/Quillstart" "$quillstart"
# The command's application (999) with a 40 kB winsock and an 80 kB wsock32 copy, and a second
# one (998) that the copy case swaps in before each run.
for id in 999 998; do
    head -c 40960 /dev/urandom >"$sandbox/program/Winsock/Winsock.$id"
    head -c 81920 /dev/urandom >"$sandbox/program/Winsock/Wsock32.$id"
done
app=$sandbox/apps/app999.exe
other=$sandbox/apps/app998.exe
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# A default configuration of COUNT applications with the command's entry first or last (the one
# before the last is the copy case's other application), and its own settings folder.
make_config() {
    local count=$1 place=$2 dir=$sandbox/config-$1-$2
    mkdir -p "$dir"
    printf '[Options]\nSystemFolder=%s\n[Configs]\nDefault=%s\n' "$sandbox/system" \
        "$dir/default.dat" >"$dir/QIL.ini"
    awk -v count="$count" -v place="$place" -v box="$sandbox" 'BEGIN {
        printf "\"Bench\",\"VER: 1.1.001\"\r\n"
        for (n = 1; n <= count; n++) {
            if ((place == "first" && n == 1) || (place == "last" && n == count))
                id = 999
            else if (place == "last" && n == count - 1)
                id = 998
            else
                id = (n - 1) % 997 + 1
            printf "\"App %04d\",\"%s/apps/app%03d.exe\",\"C:\\APPS\\%03d\\WINSOCK.DLL\",\"%03d\",\"C:\\APPS\\%03d\\WSOCK32.DLL\"\r\n", \
                n, box, id, id, id, id
        }
    }' >"$dir/default.dat"
    echo "$dir"
}

# Swaps the command's pair in and checks it: a run that fails (a message, no swap) would
# measure the wrong thing.
hold() {
    XDG_CONFIG_HOME=$1 "$quillstart" /N "$app"
    cmp -s "$sandbox/program/Winsock/Wsock32.999" "$sandbox/system/Wsock32.dll"
}

# One hyperfine run of Quillstart and /bin/true; prints the ratio of their medians.
ratio() {
    local config=$1 prepare=$2 json=$sandbox/run.json
    local options=(--shell=none --warmup 30 --runs "$runs" --export-json "$json" --style none)
    [ -n "$prepare" ] && options+=(--prepare "$prepare")
    # hyperfine's warnings about outliers are expected on a shared machine.
    XDG_CONFIG_HOME=$config hyperfine "${options[@]}" "$quillstart /N $app" /bin/true \
        >/dev/null 2>"$sandbox/hyperfine.log" || { cat "$sandbox/hyperfine.log" >&2; exit 1; }
    python3 -c 'import json, sys
q, t = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
print(f"{q / t:.4f} {q * 1e3:.4f} {t * 1e3:.4f}")' "$json"
}

# ROUNDS runs of one case: the median ratio with its minimum and maximum, and the medians in ms.
rounds_of() {
    local config=$1 prepare=$2
    for _ in $(seq "$rounds"); do ratio "$config" "$prepare"; done | python3 -c 'import statistics, sys
rows = [list(map(float, line.split())) for line in sys.stdin]
r, q, t = ([row[i] for row in rows] for i in range(3))
print(f"{statistics.median(r):.2f} {min(r):.2f} {max(r):.2f} "
      f"{statistics.median(q):.3f} {statistics.median(t):.3f}")'
}

met() { python3 -c 'import sys; print("met" if float(sys.argv[1]) <= float(sys.argv[2]) else "NOT met")' "$1" "$2"; }

held=$(make_config 999 last)
large=$(make_config 9999 last)
hold "$held"
hold "$large"
echo "Quillstart /N against /bin/true, same hyperfine run: $rounds rounds of $runs starts"
printf '%-6s %-7s %-11s %-13s %-8s %s\n' case median "min-max" "Quillstart ms" "true ms" "target"
for case in held copy 9999; do
    case $case in
    held) config=$held prepare="" target=1.0 ;;
    copy) config=$held prepare="$quillstart /N $other" target=1.6 ;;
    9999) config=$large prepare="" target=4.0 ;;
    esac
    hold "$config"
    read -r median low high q t < <(rounds_of "$config" "$prepare")
    printf '%-6s %-7s %-11s %-13s %-8s at most %s: %s\n' "$case" "$median" "$low-$high" "$q" "$t" \
        "$target" "$(met "$median" "$target")"
done

scale_rounds=$(( (rounds + 2) / 3 ))
echo
echo "Scale, held: median ratio of $scale_rounds rounds of $runs starts"
printf '%-8s %-8s %s\n' entries first last
for count in 10 100 999 9999; do
    line=$(printf '%-8s' "$count")
    for place in first last; do
        config=$(make_config "$count" "$place")
        hold "$config"
        read -r median _ < <(rounds="$scale_rounds" rounds_of "$config" "")
        line+=$(printf ' %-8s' "$median")
    done
    echo "$line"
done

command -v valgrind >/dev/null || { echo "valgrind is missing: scripts/setup.sh installs it" >&2; exit 2; }
echo
echo "Instructions (callgrind), Quillstart /N:"
for case in held copy 9999; do
    config=$held
    [ "$case" = 9999 ] && config=$large
    hold "$config"
    [ "$case" = copy ] && XDG_CONFIG_HOME=$held "$quillstart" /N "$other"
    count=$(XDG_CONFIG_HOME=$config valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        "$quillstart" /N "$app" 2>&1 | sed -n 's/.*Collected : //p')
    if [ "$case" = held ]; then
        printf '%-6s %-9s at most 250000: %s\n' "$case" "$count" "$(met "$count" 250000)"
    else
        printf '%-6s %s\n' "$case" "$count"
    fi
done
