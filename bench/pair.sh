#!/usr/bin/env bash
# What a reader that takes no lock sees of the System folder's pair while swaps run: Quillstart /N
# swaps two applications' pairs in turn (1 MB libraries, as Wine's are) for the given seconds,
# while bench_pair_reader opens both libraries back to back and reads them. Prints the reader's
# counts of whole, mixed and missing pairs, and how many swaps ran. Mixed samples remain where
# the reader's two opens fall between the swap's two exchanges of names.
# Usage: bench/pair.sh [SECONDS]   (BUILD_DIR selects the build, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
seconds=${1:-10}
[ -x "$build/bin/Quillstart" ] && [ -x "$build/bench/bench_pair_reader" ] ||
    BUILD_DIR=$build "$root/scripts/build.sh"

sandbox=$(mktemp -d)
trap 'chmod -R u+w "$sandbox"; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/program/Winsock" "$sandbox/config" "$sandbox/system"
cp "$build/bin/Quillstart" "$sandbox/program/"
# Each pair's files begin with its own letter, which the reader compares.
for id in 001 002; do
    letter=$([ $id = 001 ] && echo A || echo B)
    for name in Winsock Wsock32; do
        { printf '%s' "$letter"; head -c 1048575 /dev/urandom; } >"$sandbox/program/Winsock/$name.$id"
    done
done
printf '"Bench","VER: 1.1.001"\r\n"A","/apps/a.exe","C:\\A.DLL","001",""\r\n"B","/apps/b.exe","C:\\B.DLL","002",""\r\n' \
    >"$sandbox/default.dat"
printf '[Options]\nSystemFolder=%s\n[Configs]\nDefault=%s\n' "$sandbox/system" "$sandbox/default.dat" \
    >"$sandbox/config/QIL.ini"
export XDG_CONFIG_HOME=$sandbox/config
"$sandbox/program/Quillstart" /N /apps/a.exe

"$build/bench/bench_pair_reader" "$sandbox/system" "$seconds" &
reader=$!
swaps=0
end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ]; do
    "$sandbox/program/Quillstart" /N /apps/b.exe
    "$sandbox/program/Quillstart" /N /apps/a.exe
    swaps=$((swaps + 2))
done
wait $reader
echo "$swaps swaps"
