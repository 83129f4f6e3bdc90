#!/usr/bin/env bash
# Measures how opening a configuration grows with its size: ConfigCommand opens a file of 100 and
# one of 999 applications, with the window shown on the offscreen platform, and the medians, their
# ratio and the time per application are printed. Opening stays linear: the target ratio is at
# most 12. Then a file of 9999 applications whose lines end in CR alone is timed against the same
# with LF alone, a file of the same size: the target ratio is at most 1.2.
# Usage: bench/open.sh [RUNS]   (BUILD_DIR selects the build, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -d "$build" ] || BUILD_DIR=$build "$root/scripts/build.sh"
cmake --build "$build" --target bench_open >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/bench_open" "${1:-30}"

# Then opening against the list peer (bench/list_peer.cpp: a bare program that reads the file line
# by line and adds each name to a QListWidget with addItem, default settings), each open in a
# process of its own after a warm-up open of 100 applications, the two interleaved: the time until
# the window has painted and the memory growth (peak resident size less the size before) for
# 99,999 applications, with the ratios of the medians (targets: time at most 0.8, memory at most
# 1.3) and the minimum and maximum of the runs' ratios; and a scale table for 100, 999, 9,999 and
# 99,999 applications. PEER_RUNS (default 5) sets the runs of each.
peer_runs=${PEER_RUNS:-5}
cmake --build "$build" --target bench_open_once bench_list_peer >/dev/null
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$sandbox/runtime
mkdir -m 700 "$sandbox/runtime"

# A configuration of COUNT applications, as Quilldesk writes it.
configuration() {
    awk -v count="$1" 'BEGIN {
        printf "\"Bench\",\"VER: 1.1.001\"\r\n"
        for (n = 1; n <= count; n++)
            printf "\"Application %05d\",\"C:\\APPS\\%05d\\APP.EXE\",\"C:\\APPS\\%05d\\WINSOCK.DLL\",\"%03d\",\"C:\\APPS\\%05d\\WSOCK32.DLL\"\r\n", \
                n, n, n, (n - 1) % 999 + 1, n
    }' >"$sandbox/apps$1.dat"
}

# RUNS interleaved opens of COUNT applications by each: lines of "program seconds bytes".
against_peer() {
    local count=$1 runs=$2 program
    for _ in $(seq "$runs"); do
        for program in open_once list_peer; do
            read -r seconds bytes entries < <("$build/bench/bench_$program" "$sandbox/apps100.dat" \
                "$sandbox/apps$count.dat" 2>/dev/null)
            # A run that did not show every entry would measure the wrong thing.
            [ "$entries" = "$count" ] || { echo "bench_$program showed $entries of $count" >&2; exit 1; }
            echo "$program $seconds $bytes"
        done
    done
}

for count in 100 999 9999 99999; do configuration $count; done
against_peer 99999 "$peer_runs" >"$sandbox/large"
for count in 100 999 9999 99999; do against_peer $count 3 >"$sandbox/scale$count"; done
python3 - "$sandbox" "$peer_runs" <<'PY'
import statistics, sys
sandbox, runs = sys.argv[1], int(sys.argv[2])

def runs_of(name):
    rows = {"open_once": [], "list_peer": []}
    for line in open(f"{sandbox}/{name}"):
        program, seconds, growth = line.split()
        rows[program].append((float(seconds), int(growth)))
    return rows["open_once"], rows["list_peer"]

ours, peer = runs_of("large")
print(f"\n99,999 applications against the list peer, {runs} interleaved runs each, one open a process:")
for what, column, target, unit, scale in (("time", 0, 0.8, "ms", 1e3),
                                          ("memory growth", 1, 1.3, "MB", 1e-6)):
    mine = [row[column] for row in ours]
    theirs = [row[column] for row in peer]
    ratio = statistics.median(mine) / statistics.median(theirs)
    each = [a / b for a, b in zip(mine, theirs)]
    verdict = "met" if ratio <= target else "NOT met"
    print(f"{what}: Quilldesk {statistics.median(mine) * scale:.1f} {unit}, peer "
          f"{statistics.median(theirs) * scale:.1f} {unit}, ratio {ratio:.3f} "
          f"(runs {min(each):.3f}-{max(each):.3f}); target at most {target}: {verdict}")

print("\nScale, medians of 3 interleaved runs each:")
print(f"{'entries':>8} {'Quilldesk ms':>13} {'peer ms':>9} {'ratio':>6} "
      f"{'Quilldesk MB':>13} {'peer MB':>8} {'ratio':>6}")
for count in (100, 999, 9999, 99999):
    ours, peer = runs_of(f"scale{count}")
    t, pt = (statistics.median(row[0] for row in rows) for rows in (ours, peer))
    m, pm = (statistics.median(row[1] for row in rows) for rows in (ours, peer))
    print(f"{count:>8} {t * 1e3:>13.2f} {pt * 1e3:>9.2f} {t / pt:>6.2f} "
          f"{m / 1e6:>13.2f} {pm / 1e6:>8.2f} {m / pm if pm else float('nan'):>6.2f}")
PY
