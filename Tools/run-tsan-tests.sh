#!/usr/bin/env bash
# Runs the ThreadSanitizer build's test programs (preset tsan) and fails when any process reported
# anything. The preset sends reports to files under build/tsan/reports rather than into the tests'
# output, so that a report from a child process (the player the player tests start) counts even
# when its parent only looks at the child's exit code or output.
#
#   run-tsan-tests.sh [jobs]
set -uo pipefail
# shellcheck source=script-usage.sh
source "$(dirname "$0")/script-usage.sh"
script_usage 0 "[jobs]" "$@"
script_usage_most 1 "$@"
[[ ${1:-2} =~ ^[1-9][0-9]{0,3}$ ]] || script_usage_fail "$1: not a job count (1 or more)"
jobs=${1:-2}
cd "$(dirname "$0")/.."

reports=build/tsan/reports
rm -rf "$reports"
mkdir -p "$reports"
ctest --preset tsan -j "$jobs" --resource-spec-file "$(Tools/test-resources.sh build/tsan "$jobs")"
status=$?

shopt -s nullglob
found=("$reports"/tsan.*)
if ((${#found[@]} > 0)); then
  for f in "${found[@]}"; do
    echo "==== $f"
    cat "$f"
  done
  echo "ThreadSanitizer: ${#found[@]} process(es) reported; see above" >&2
  exit 1
fi
exit $status
