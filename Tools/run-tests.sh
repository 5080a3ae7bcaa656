#!/usr/bin/env bash
# The test pass of `make test` after the sanitizer build: its tests under ctest, then the
# ThreadSanitizer programs (Tools/run-tsan-tests.sh), with the include check
# (Tools/check-includes.py) and the optimised build's warning check (Tools/check-optimised-warnings.py
# over build/release, configured here) beside both and their verdicts last. The two checks start
# at the lowest priority with the ThreadSanitizer build, wait while the rest of that build is
# awaited, and go on beside the ThreadSanitizer tests. The ThreadSanitizer build and the
# include check run while the sanitizer tests do, at the lowest priority: those tests leave about a
# tenth of the processors idle (waiting on sockets, processes and retry timers), which the two take
# up without taking time from the tests. Once the tests are done the include check waits until the
# build is, so that the ThreadSanitizer tests start as early as they can, and the check then takes
# up what they leave idle. The build's output goes to build/tsan-build.log and is shown when it
# fails.
#
#   run-tests.sh [jobs]
set -uo pipefail
# shellcheck source=script-usage.sh
source "$(dirname "$0")/script-usage.sh"
script_usage 0 "[jobs]" "$@"
script_usage_most 1 "$@"
[[ ${1:-2} =~ ^[1-9][0-9]{0,3}$ ]] || script_usage_fail "$1: not a job count (1 or more)"
jobs=${1:-2}
cd "$(dirname "$0")/.."

log=build/tsan-build.log
mkdir -p build
# A session of its own, so that stopping its process group stops ninja and the compilers too. The
# scheduler shares the processors between sessions before it looks at nice values, so the new
# session's own share is lowered too.
setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 "$@"' build \
  cmake --build --preset tsan -j "$jobs" >"$log" 2>&1 &
build=$!
# Every source file compiled on its own, so that a file which builds only beside a unity-batch
# neighbour's include fails here rather than in the file-by-file presets. Parser only, at the same
# low priority as the build above.
# The files the release build compiles are left out: the optimised warning check below compiles
# each of them on its own already, and a missing include fails it as well.
includes_log=build/include-check.log
optimised_log=build/optimised-check.log
# Should the configuration fail, both checks fail on its missing database, its output in this log.
cmake --preset release >"$optimised_log" 2>&1
setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 "$@"' includes \
  python3 Tools/check-includes.py --alone-in build/release build/ci "$jobs" >"$includes_log" 2>&1 &
includes=$!
# A warning only the optimiser gives (the ci build is at -O1, the tsan build too) fails here
# rather than in a user's release or bench build.
setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 "$@"' optimised \
  bash -c 'cmake --preset bench >/dev/null && exec python3 Tools/check-optimised-warnings.py build/release build/bench "$1"' optimised "$jobs" >>"$optimised_log" 2>&1 &
optimised=$!
stop_build() {
  kill -- -"$build" -"$includes" -"$optimised" 2>/dev/null
  # A stopped process only acts on the signal once it runs again.
  kill -CONT -- -"$includes" 2>/dev/null
  kill -CONT -- -"$optimised" 2>/dev/null
  wait "$build" "$includes" "$optimised" 2>/dev/null
}
trap 'stop_build; exit 130' INT TERM

ctest --preset ci -j "$jobs"
status=$?
if ((status != 0)); then
  stop_build
  exit "$status"
fi

echo "Waiting for the ThreadSanitizer build (output in $log)"
kill -STOP -- -"$includes" 2>/dev/null
kill -STOP -- -"$optimised" 2>/dev/null
wait "$build"
built=$?
kill -CONT -- -"$includes" 2>/dev/null
kill -CONT -- -"$optimised" 2>/dev/null
if ((built != 0)); then
  stop_build
  cat "$log"
  echo "run-tests: the ThreadSanitizer build failed" >&2
  exit "$built"
fi
tail -n 1 "$log"

# The include check goes on at its low priority beside these tests, in the time they leave idle.
Tools/run-tsan-tests.sh "$jobs"
tsan=$?

echo "Waiting for the include check (output in $includes_log)"
wait "$includes"
checked=$?
echo "Waiting for the optimised build's warning check (output in $optimised_log)"
wait "$optimised"
warned=$?
trap - INT TERM
if ((checked != 0)); then
  cat "$includes_log"
  echo "run-tests: a source file does not compile on its own" >&2
fi
if ((warned != 0)); then
  cat "$optimised_log"
  echo "run-tests: the optimised build gives a warning, or its check could not run (see above)" >&2
fi
((checked != 0)) && exit "$checked"
((warned != 0)) && exit "$warned"
tail -n 1 "$includes_log"
tail -n 1 "$optimised_log"
exit "$tsan"
