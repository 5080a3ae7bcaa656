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
# Each start's peak is given twice: of the whole start, and when the player says its frames are
# done, before its quit (the runtime's threads finishing their work at the quit can add to it).
# Each start waits for the plan and for the end of its build (the plan shows once its first area is
# built and goes on building in the frames after: a start cut at a fixed frame count measured
# however far the build had come), then runs LATER frames (default 300) and quits. RUNS (default 3)
# starts of each case after a first that fills the cache folder; FRAMES (default 30000) the most
# frames of a start; COPIES (default 10). SITES=1 adds one start of each case under
# Bench/malloc-sites.c, whose live C-heap blocks SITES_AT seconds (default 2) after the build's end
# are grouped by the code that asked for them (Bench/malloc-sites.py, with its DEPTH, KINDS and
# TOP): what the COPIES start holds beyond the demo's, per element of the ELEMENTS (default 23)
# that each copy adds.
set -euo pipefail
# shellcheck source=../Tools/script-usage.sh
source "$(dirname "$0")/../Tools/script-usage.sh"
script_usage 1 "<build folder> [cpus]" "$@"
build=${1:?build folder}
cpus=${2:-}
script_usage_most 2 "$@"
[[ -z $cpus ]] || script_usage_cpus "$cpus"
runs=${RUNS:-3}
frames=${FRAMES:-30000}
later=${LATER:-300}
copies=${COPIES:-10}
sites=${SITES:-}
sites_at=${SITES_AT:-2}
elements=${ELEMENTS:-23}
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

{
  echo "tick 0"
  echo "wait Home: plan ready"
  echo "wait floor plan: every level built"
  for ((i = 1; i <= later; i++)); do printf "tick %d.%02d\n" $((i / 100)) $((i % 100)); done
  echo quit
} >"$out/input.txt"
# The build's end is a developer's line.
export VARAV_DEBUG_LOG=1

for n in 1 "$copies"; do
  for ((r = 0; r <= runs; r++)); do
    line=$(VARAV_CACHES="$out/caches" VARAV_FRAMES=$frames VARAV_PLAYER_ARGS="-stagetimes $out/times.txt -input $out/input.txt" "${pin[@]}" \
      "$here/Tools/run-client.sh" "$build" --element-copies "$n" 2>&1 |
      python3 "$here/Bench/start-up-watch.py" "$(realpath "$build")/varav-player" "$out/times.txt")
    peak=$(sed -n 's/.*peak resident \([0-9.]*\) MB.*/\1/p' <<<"$line")
    built=$(sed -n 's/.*plan built \([0-9.na]*\) s after.*/\1/p' <<<"$line")
    running=$(sed -n 's/.*peak before the quit \([0-9.]*\) MB.*/\1/p' <<<"$line")
    [[ $r == 0 ]] && continue
    printf '%s element copies: peak %.1f MB, above the floor %.1f MB; before the quit %.1f MB, above the floor %.1f MB (built %s s after the start)\n' \
      "$n" "$peak" "$(echo "$peak - $floor / 1024" | bc -l)" "${running:-0}" "$(echo "${running:-0} - $floor / 1024" | bc -l)" "${built:-never}"
  done
done

[[ -n $sites ]] || exit 0
cc -O2 -shared -fPIC -o "$out/malloc-sites.so" "$here/Bench/malloc-sites.c" -lpthread
for n in 1 "$copies"; do
  rm -f "$out/built"
  MALLOC_SITES_WHEN="$out/built" MALLOC_SITES_AT=$sites_at MALLOC_SITES_OUT="$out/sites-$n.txt" VARAV_CACHES="$out/caches" \
    VARAV_FRAMES=$frames VARAV_PLAYER_ARGS="-input $out/input.txt" VARAV_PLAYER_WRAPPER="env LD_PRELOAD=$out/malloc-sites.so" \
    "${pin[@]}" "$here/Tools/run-client.sh" "$build" --element-copies "$n" 2>&1 |
    while IFS= read -r text; do
      if [[ $text == *"floor plan: every level built"* ]]; then touch "$out/built"; fi
    done
done
python3 "$here/Bench/malloc-sites.py" "$out/sites-1.txt" "$out/sites-$copies.txt" $((elements * (copies - 1)))
