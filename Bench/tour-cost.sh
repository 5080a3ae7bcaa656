#!/usr/bin/env bash
# The frame cost and peak memory of the tour level: the given build's player on its TourData
# folder, WARMUP + FRAMES frames at a captured 30 a second (so that every run shows the same ten
# seconds of game time when FRAMES is 300) with -stagetimes; the main thread's CPU time a frame of
# the last FRAMES frames by stage, the whole process's, and the process's peak resident memory.
#
#   Bench/tour-cost.sh <build folder> [cpus]      e.g. Bench/tour-cost.sh build/release 6,7
#
# WARMUP (default 30) and FRAMES (300) may be set in the environment; RUNS (2) runs are made.
set -euo pipefail
# shellcheck source=../Tools/script-usage.sh
source "$(dirname "$0")/../Tools/script-usage.sh"
script_usage 1 "<build folder> [cpus]" "$@"
build=${1:?build folder}
cpus=${2:-}
script_usage_most 2 "$@"
[[ -z $cpus ]] || script_usage_cpus "$cpus"
warmup=${WARMUP:-30}
frames=${FRAMES:-300}
runs=${RUNS:-2}
[[ -x $build/varav-player && -e $build/TourData/mainData ]] ||
  { echo "tour-cost: $build has no player or no TourData; build varav-player and PlayerDataFolder" >&2; exit 1; }
out=$(mktemp -d "${TMPDIR:-/tmp}/varav-tour-cost.XXXXXX")
trap 'rm -rf "$out"' EXIT

pin=()
[[ -n $cpus ]] && pin=(taskset -c "$cpus")

for run in $(seq 1 "$runs"); do
  ( cd "$build" && "${pin[@]}" /usr/bin/time -f "%M" -o "$out/peak-$run.txt" ./varav-player -datafolder TourData \
      -frames $((warmup + frames)) -nopacing -captureframerate 30 -stagetimes "$out/times-$run.txt" ) >"$out/run-$run.log" 2>&1 ||
    { echo "tour-cost: run $run failed; its log:" >&2; tail -40 "$out/run-$run.log" >&2; exit 1; }
  arrived=$(grep -c "^Tour: the " "$out/run-$run.log" || true)
  python3 - "$out/times-$run.txt" "$warmup" "$run" "$(cat "$out/peak-$run.txt")" "$arrived" <<'PY'
import statistics, sys
path, warmup, run, peak, arrived = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), sys.argv[5]
rows = [line.split() for line in open(path)]
header, rows = rows[0][1:], [[float(v) for v in r[1:]] for r in rows[1 + warmup:]]
column = {name: i for i, name in enumerate(header)}
stages = header[:header.index("total") + 1]
print(f"run {run}: {len(rows)} frames after {warmup}; {arrived} arrival lines; peak resident memory {peak / 1024:.1f} MB")
print(f"  {'stage':<10} {'mean':>7} {'median':>7} {'p95':>7} {'max':>7}   (main-thread CPU ms a frame)")
def line(name, v):
    v = sorted(v)
    print(f"  {name:<10} {statistics.fmean(v):7.3f} {statistics.median(v):7.3f} {v[int(0.95 * (len(v) - 1))]:7.3f} {v[-1]:7.3f}")
for name in stages:
    line(name, [r[column[name]] for r in rows])
for name in ("offcpu", "glcalls", "process"):
    if name in column:
        line(name, [r[column[name]] for r in rows[:-1]])
PY
done
