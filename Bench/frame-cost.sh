#!/usr/bin/env bash
# The frame cost of the demo home: the whole client (Tools/run-client.sh: simulator, login,
# download, plan) in the given build's player, a value pushed every 16 ms, run for WARMUP + FRAMES
# frames with -stagetimes; the main thread's CPU time of the last FRAMES frames (plan open, every
# element on screen) by stage, the frames a second present to present and the whole process's CPU
# a frame (the rasteriser's threads included), the device's draws and batches a frame and the share
# of objects drawn in batches, once with the demo plan and once with each element COPIES times.
#
#   Bench/frame-cost.sh <build folder> [cpus]      e.g. Bench/frame-cost.sh build/release 6,7
#
# WARMUP (default 400), FRAMES (600) and COPIES (10) may be set in the environment; SCREENSHOTS=1
# keeps the last frame of each run as frame-cost-<copies>.png in the current folder.
set -euo pipefail
# shellcheck source=../Tools/script-usage.sh
source "$(dirname "$0")/../Tools/script-usage.sh"
script_usage 1 "<build folder> [cpus]" "$@"
build=${1:?build folder}
cpus=${2:-}
script_usage_most 2 "$@"
[[ -z $cpus ]] || script_usage_cpus "$cpus"
warmup=${WARMUP:-400}
frames=${FRAMES:-600}
copies=${COPIES:-10}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/varav-frame-cost.XXXXXX")
trap 'rm -rf "$out"' EXIT

pin=()
[[ -n $cpus ]] && pin=(taskset -c "$cpus")

for n in 1 "$copies"; do
  shot=
  [[ ${SCREENSHOTS:-0} == 1 ]] && shot=$PWD/frame-cost-$n.png
  VARAV_FRAMES=$((warmup + frames)) VARAV_SCREENSHOT=$shot VARAV_PLAYER_ARGS="-stagetimes $out/times-$n.txt" \
    "${pin[@]}" "$here/Tools/run-client.sh" "$build" --fast-pushes 16 --element-copies "$n" >"$out/run-$n.log" 2>&1 ||
    { echo "frame-cost: the run with $n copies failed; its log:" >&2; tail -40 "$out/run-$n.log" >&2; exit 1; }
  # The player's own summary over all frames (start-up included) ends with what one clock reading costs.
  grep -h "^Stage times" "$out/run-$n.log" || true
  python3 - "$out/times-$n.txt" "$warmup" "$n" <<'EOF'
import statistics, sys
path, warmup, copies = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rows = [line.split() for line in open(path)]
header, rows = rows[0][1:], [[float(v) for v in r[1:]] for r in rows[1 + warmup:]]
column = {name: i for i, name in enumerate(header)}
stages = header[:header.index("total") + 1]
print(f"element copies {copies}: {len(rows)} frames after {warmup}; main-thread CPU ms per frame (16.7 ms at 60 Hz)")
print(f"  {'stage':<10} {'mean':>7} {'median':>7} {'p95':>7} {'max':>7}")
def line(name, v):
    v = sorted(v)
    print(f"  {name:<10} {statistics.fmean(v):7.3f} {statistics.median(v):7.3f} {v[int(0.95 * (len(v) - 1))]:7.3f} {v[-1]:7.3f}")
for name in stages:
    line(name, [r[column[name]] for r in rows])
line("offcpu", [r[column["offcpu"]] for r in rows])
line("glcalls", [r[column["glcalls"]] for r in rows])
if "start" in column and len(rows) > 1:
    starts = [r[column["start"]] for r in rows]
    # Frames begin one present after another: the gaps are present to present.
    gaps = [b - a for a, b in zip(starts, starts[1:])]
    print(f"  frames a second, present to present: {1000.0 * len(gaps) / (starts[-1] - starts[0]):.1f}")
    line("interval", gaps)
    # The whole process's CPU, the rasteriser's threads included; the last frame's runs to the exit.
    line("process", [r[column["process"]] for r in rows[:-1]])
if "draws" in column:
    # Draw calls of the device a frame; a batch is one of them and stands for the objects it drew.
    line("draws", [r[column["draws"]] for r in rows])
    line("batches", [r[column["batches"]] for r in rows])
    line("batched", [r[column["batched"]] for r in rows])
    objects = sum(r[column["draws"]] - r[column["batches"]] + r[column["batched"]] for r in rows)
    batched = sum(r[column["batched"]] for r in rows)
    print(f"  objects drawn a frame {objects / len(rows):.1f}, of them in batches {100.0 * batched / max(objects, 1):.1f} %")
EOF
done
