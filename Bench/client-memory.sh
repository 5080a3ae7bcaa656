#!/usr/bin/env bash
# The client's memory above the floor that no client change moves: the whole client
# (Tools/run-client.sh) with the demo plan and with each element COPIES times, its peak resident
# memory, against the GL driver alone with the plan's six pictures at the size the client keeps
# them (PICTURE, default 726x544: the demo's 1024 x 768 pictures shown on its 640 x 480 screen;
# Bench/driver-memory.c) plus what a plain `mono` hello-world holds beyond an empty C program (the
# C library and the loader are in the driver's figure already, so they are counted once), all
# measured in the same run, pinned when cpus are given.
#
#   Bench/client-memory.sh <build folder> [cpus]      e.g. Bench/client-memory.sh build/bench 13,14
#
# RUNS (default 3) starts of each case after a first that fills the cache folder; FRAMES (default
# 600) frames a start; COPIES (default 10).
set -euo pipefail
build=${1:?build folder}
cpus=${2:-}
runs=${RUNS:-3}
frames=${FRAMES:-600}
copies=${COPIES:-10}
picture=${PICTURE:-726x544}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/varav-client-memory.XXXXXX")
trap 'rm -rf "$out"' EXIT
pin=()
[[ -n $cpus ]] && pin=(taskset -c "$cpus")

cc -O2 -o "$out/driver-memory" "$here/Bench/driver-memory.c" -lEGL -lGLESv2
driver=$("${pin[@]}" "$out/driver-memory" "$picture" | awk '/^VmHWM/ { print $2 }')
cat >"$out/hello.cs" <<'CS'
class Hello { static void Main() { System.Console.WriteLine("hello"); } }
CS
mcs -out:"$out/hello.exe" "$out/hello.cs" >/dev/null
mono_kb=$( { /usr/bin/time -f "%M" "${pin[@]}" mono "$out/hello.exe" >/dev/null; } 2>&1 | tail -1)
printf 'int main(void) { return 0; }\n' >"$out/empty.c"
cc -O2 -o "$out/empty" "$out/empty.c"
empty_kb=$( { /usr/bin/time -f "%M" "${pin[@]}" "$out/empty" >/dev/null; } 2>&1 | tail -1)
runtime_kb=$((mono_kb - empty_kb))
floor=$((driver + runtime_kb))
printf 'floor: the driver with the pictures at %s %.1f MB + plain mono %.1f MB less an empty C program %.1f MB = %.1f MB\n' \
  "$picture" "$(echo "$driver / 1024" | bc -l)" "$(echo "$mono_kb / 1024" | bc -l)" "$(echo "$empty_kb / 1024" | bc -l)" \
  "$(echo "$floor / 1024" | bc -l)"

for n in 1 "$copies"; do
  for ((r = 0; r <= runs; r++)); do
    line=$(VARAV_CACHES="$out/caches" VARAV_FRAMES=$frames VARAV_PLAYER_ARGS="-stagetimes $out/times.txt" "${pin[@]}" \
      "$here/Tools/run-client.sh" "$build" --element-copies "$n" 2>&1 |
      python3 "$here/Bench/start-up-watch.py" "$(realpath "$build")/varav-player" "$out/times.txt")
    peak=$(sed -n 's/.*peak resident \([0-9.]*\) MB.*/\1/p' <<<"$line")
    [[ $r == 0 ]] && continue
    printf '%s element copies: peak %.1f MB, above the floor %.1f MB\n' "$n" "$peak" "$(echo "$peak - $floor / 1024" | bc -l)"
  done
done
