#!/usr/bin/env bash
# The tour's real player on its own data folder, one stored value of its main data damaged a run
# (the damaged values' player test, Tests/Runtime/Player/DamagedValuesPlayerTest.cpp), printed as a
# table: the damage, the frames run, the exit status, the line the damage gives, the tour's lines
# against the intact run's and the pixels of the last frame unlike the intact run's. Three dozen
# runs of 30 or 300 frames, a few minutes; the test's own checks fail the run as they fail the test.
#
#   Tools/run-damaged-levels.sh [build folder, default build/ci]
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=script-usage.sh
source "$here/script-usage.sh"
script_usage 0 "[build folder]" "$@"
script_usage_most 1 "$@"
build=${1:-build/ci}
cd "$here/.."
[[ -f $build/CMakeCache.txt ]] || script_usage_fail "$build: not a build folder (build it first, e.g. make build PRESET=ci)"
cmake --build "$build" --target VaravPlayerTests >/dev/null
log=$(mktemp "${TMPDIR:-/tmp}/varav-damaged-levels-XXXXXX.log")
status=0
# Through the test's own entry, for its environment (the build folder, the renderer's settings).
VARAV_DAMAGED_TABLE=1 ctest --test-dir "$build" -R '^VaravPlayerTestsDamagedValues$' -V >"$log" 2>&1 || status=$?
sed -nE 's/^[0-9]+: (\|.*)/\1/p' "$log"
sed -nE 's/^[0-9]+: (\[  (PASSED|FAILED) .*)/\1/p' "$log"
echo "the whole output: $log"
exit $status
