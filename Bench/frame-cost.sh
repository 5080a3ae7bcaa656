#!/usr/bin/env bash
# The frame cost of the demo home: the whole client (Tools/run-client.sh: simulator, login,
# download, plan) in the given build's player, a value pushed every 16 ms, run for WARMUP + FRAMES
# frames with -stagetimes; the main thread's CPU time of the last FRAMES frames (plan open, every
# element on screen) by stage, once with the demo plan and once with each element COPIES times.
#
#   Bench/frame-cost.sh <build folder> [cpus]      e.g. Bench/frame-cost.sh build/release 6,7
#
# WARMUP (default 400), FRAMES (600) and COPIES (10) may be set in the environment; SCREENSHOTS=1
# keeps the last frame of each run as frame-cost-<copies>.png in the current folder.
set -euo pipefail
build=${1:?build folder}
cpus=${2:-}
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
names, rows = rows[0][1:], [[float(v) for v in r[1:]] for r in rows[1 + warmup:]]
print(f"element copies {copies}: {len(rows)} frames after {warmup}; main-thread CPU ms per frame (16.7 ms at 60 Hz)")
print(f"  {'stage':<10} {'mean':>7} {'median':>7} {'p95':>7} {'max':>7}")
for i, name in enumerate(names):
    v = sorted(r[i] for r in rows)
    print(f"  {name:<10} {statistics.fmean(v):7.3f} {statistics.median(v):7.3f} {v[int(0.95 * (len(v) - 1))]:7.3f} {v[-1]:7.3f}")
EOF
done
