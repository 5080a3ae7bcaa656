#!/usr/bin/env bash
# The whole field sweep through the level-load fuzz target (Tests/Fuzz/LevelFieldSweep.cpp): every
# stored field of every object of the tour's level, the target's seed, the demo's main data and a
# level of one of every component class, set in turn to NaN, +-infinity, -1, 0 and its type's largest
# value, each copy loaded, woken and run one frame in one process. The tests replay every 7th case;
# this runs them all (a few minutes in the ci build) and ends with the figures. A case's words
# (--only TEXT: the fields whose path holds TEXT) or every Nth case (--every N) narrow it; --skip TEXT
# leaves out the cases whose name holds TEXT (a known crash, to see past it). Every run holds each
# class's table to its class, fails on a quiet damage no table covers, and runs the validity pass
# (each field a table holds set to each value its class takes: no line, the value kept).
#
#   Tools/run-field-sweep.sh [build folder, default build/ci] [--every N] [--only TEXT] [--skip TEXT]...
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=script-usage.sh
source "$here/script-usage.sh"
# The sweep's own switches go through to it; script_usage refuses any other.
switches=()
rest=()
while (($# > 0)); do
  case $1 in
    -h | --help) script_usage 0 "[build folder] [--every N] [--only TEXT] [--skip TEXT]..." --help ;;
    --every)
      (($# > 1)) && [[ $2 =~ ^[1-9][0-9]{0,6}$ ]] || { script_usage 0 "[build folder] [--every N] [--only TEXT] [--skip TEXT]..."; script_usage_fail "--every needs a count (1 or more)"; }
      switches+=("$1" "$2"); shift 2 ;;
    --only)
      (($# > 1)) || { script_usage 0 "[build folder] [--every N] [--only TEXT] [--skip TEXT]..."; script_usage_fail "--only needs a text"; }
      switches+=("$1" "$2"); shift 2 ;;
    --skip)
      (($# > 1)) || { script_usage 0 "[build folder] [--every N] [--only TEXT] [--skip TEXT]..."; script_usage_fail "--skip needs a text"; }
      switches+=("$1" "$2"); shift 2 ;;
    *) rest+=("$1"); shift ;;
  esac
done
script_usage 0 "[build folder] [--every N] [--only TEXT] [--skip TEXT]..." "${rest[@]+"${rest[@]}"}"
script_usage_most 1 "${rest[@]+"${rest[@]}"}"
build=${rest[0]:-build/ci}
cd "$here/.."
[[ -f $build/CMakeCache.txt ]] || script_usage_fail "$build: not a build folder (build it first, e.g. make build PRESET=ci)"
cmake --build "$build" --target LevelFieldSweep >/dev/null
log=$(mktemp "${TMPDIR:-/tmp}/varav-field-sweep-XXXXXX.log")
status=0
"$build/Classes/LevelFieldSweep" "${switches[@]+"${switches[@]}"}" Tests/Fuzz/corpus/LevelLoadFuzz/0d3d7c0d47de7e5961b1bb5b83821b02e4c61267 >"$log" 2>&1 || status=$?
grep -E '^(unnamed|LevelFieldSweep|[0-9]+ lines|table failed|damage without a line|valid value failed):' "$log" | tail -60 || true
grep -E 'runtime error|ERROR: AddressSanitizer' "$log" | head -3 || true
echo "the whole output: $log"
exit $status
