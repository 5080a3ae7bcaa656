#!/bin/sh
# The whole field sweep through the level-load fuzz target (Tests/Fuzz/LevelFieldSweep.cpp): every
# stored field of every object of the tour's level, the target's seed, the demo's main data and a
# level of one of every component class, set in turn to NaN, +-infinity, -1, 0 and its type's largest
# value, each copy loaded, woken and run one frame in one process. The tests replay every 7th case;
# this runs them all (a few minutes in the ci build) and ends with the figures.
#
#   Tools/run-field-sweep.sh [build folder, default build/ci] [more sweep switches...]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/ci}
[ $# -gt 0 ] && shift
cmake --build "$build" --target LevelFieldSweep >/dev/null
log=$(mktemp /tmp/varav-field-sweep-XXXXXX.log)
status=0
"$build/Classes/LevelFieldSweep" "$@" Tests/Fuzz/corpus/LevelLoadFuzz/0d3d7c0d47de7e5961b1bb5b83821b02e4c61267 >"$log" 2>&1 || status=$?
grep -E '^(unnamed|LevelFieldSweep|[0-9]+ lines):' "$log" | tail -40
grep -E 'runtime error|ERROR: AddressSanitizer' "$log" | head -3 || true
echo "the whole output: $log"
exit $status
