#!/usr/bin/env bash
# The managed collector's pauses in the whole client (Tools/run-client.sh), from the collector's own
# account (GC_PRINT_STATS: "Complete collection took N ms" for each world-stopped collection):
# for the demo plan and for each element COPIES times, STARTS starts each (default 3) of FRAMES
# frames (default 1000), each start's collections, those after "Home: plan ready", the longest of
# all and of those after, and how many stopped the world for more than LIMIT ms (default 16).
#
#   Bench/collector-pauses.sh <build folder> [cpus]      e.g. Bench/collector-pauses.sh build/bench 7,8
set -euo pipefail
# shellcheck source=../Tools/script-usage.sh
source "$(dirname "$0")/../Tools/script-usage.sh"
script_usage 1 "<build folder> [cpus]" "$@"
build=${1:?build folder}
cpus=${2:-}
script_usage_most 2 "$@"
[[ -z $cpus ]] || script_usage_cpus "$cpus"
starts=${STARTS:-3}
frames=${FRAMES:-1000}
copies=${COPIES:-10}
limit=${LIMIT:-16}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/varav-collector-pauses.XXXXXX")
trap 'rm -rf "$out"' EXIT
pin=()
[[ -n $cpus ]] && pin=(taskset -c "$cpus")

for n in 1 "$copies"; do
  for ((s = 1; s <= starts; s++)); do
    # A start whose plan never came (status 1) still has its collections to count.
    GC_PRINT_STATS=1 VARAV_CACHES="$out/caches" VARAV_FRAMES=$frames "${pin[@]}" "$here/Tools/run-client.sh" "$build" \
      --element-copies "$n" >"$out/log.txt" 2>&1 || true
    awk -v n="$n" -v s="$s" -v limit="$limit" '
      /Home: plan ready/ { ready = 1 }
      /^Complete collection took [0-9]+ ms/ {
        t = $4 + 0; all++; if (t > longest) longest = t; if (t > limit) over++
        if (ready) { after++; if (t > longest_after) longest_after = t }
      }
      /^Ran [0-9]+ frames/ { ran = $0 }
      END {
        printf "%s element copies, start %s: %d collections, %d after the plan was ready; longest %d ms (after: %d ms); over %d ms: %d; %s\n",
          n, s, all, after, longest, longest_after, limit, over, ran
      }' "$out/log.txt"
  done
done
