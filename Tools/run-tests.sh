#!/usr/bin/env bash
# The steps of `make test`, each run to its end whatever an earlier one gave, then one summary of
# every step's failures (status 1 if any failed): the sanitizer build (preset ci, every target it
# can build, so one broken file leaves the rest tested), its tests under ctest, the
# ThreadSanitizer build and its programs (Tools/run-tsan-tests.sh), the include check
# (Tools/check-includes.py) and the optimised build's warning check
# (Tools/check-optimised-warnings.py over build/release, configured here).
# The ThreadSanitizer build and the two checks start once the sanitizer build is done, at the lowest
# priority, beside its tests: those tests leave about a tenth of the processors idle (waiting on
# sockets, processes and retry timers), which the three take up without taking time from the
# tests. Once the tests are done the checks wait until the build is, so that the ThreadSanitizer
# tests start as early as they can, and the checks then take up what they leave idle. Each
# background step's output goes to a log under build/ and is shown when it fails.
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
mkdir -p build

# One line a step for the summary, in the order the steps end.
summary=()
failed=0
step_passed() { summary+=("  $1: passed${2:+ ($2)}"); }
step_failed() { summary+=("  $1: FAILED: $2"); failed=1; }

# The entries a ctest run left failing, from its own record, as one line.
failed_entries() {
  local record=$1/Testing/Temporary/LastTestsFailed.log
  [[ -f $record ]] || { echo "ctest did not run"; return; }
  local names
  names=$(cut -d: -f2- "$record" | paste -sd' ')
  local count
  count=$(wc -l <"$record")
  echo "$count $( ((count == 1)) && echo entry || echo entries): $names"
}

# What a build's log says did not build, as one line: the source of each step ninja names as
# failed (the file a compile step compiles, else the target a link makes), relative to the tree.
failed_steps() {
  local names
  names=$(awk -v tree="$PWD/" '
    /^FAILED: / {
      target = $0; sub(/^FAILED: (\[code=[0-9]+\] )?/, "", target)
      if ((getline command) > 0 && match(command, / -c [^ ]+/)) {
        source = substr(command, RSTART + 4, RLENGTH - 4)
        if (index(source, tree) == 1) source = substr(source, length(tree) + 1)
        compiled[++c] = source
      } else linked[++l] = target
    }
    END {
      line = ""
      for (i = 1; i <= c; i++) line = line (i > 1 ? " " : "") compiled[i]
      if (c > 0) line = (c == 1 ? "1 file did not compile: " : c " files did not compile: ") line
      links = ""
      for (i = 1; i <= l; i++) links = links (i > 1 ? " " : "") linked[i]
      if (l > 0) line = line (c > 0 ? "; " : "") (l == 1 ? "1 step failed: " : l " steps failed: ") links
      print line
    }' "$1")
  echo "${names:-the build failed before any step (see its output above)}"
}

# The sanitizer build: -k 0 keeps ninja going past a failing file, so that what did build is still
# tested and every compile error shows in this one run.
ci_log=build/ci-build.log
if cmake --preset ci >build/ci-configure.log 2>&1; then
  cmake --build --preset ci -j "$jobs" -- -k 0 2>&1 | tee "$ci_log"
  built_ci=${PIPESTATUS[0]}
else
  cat build/ci-configure.log
  cp build/ci-configure.log "$ci_log"
  built_ci=1
fi
if ((built_ci == 0)); then
  step_passed "the ci build"
else
  step_failed "the ci build" "$(failed_steps "$ci_log") (the compiler's output is above and in $ci_log)"
fi

log=build/tsan-build.log
# A session of its own, so that stopping its process group stops ninja and the compilers too. The
# scheduler shares the processors between sessions before it looks at nice values, so the new
# session's own share is lowered too.
low() { local name=$1; shift; setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 "$@"' "$name" "$@"; }
low tsan bash -c 'cmake --preset tsan && cmake --build --preset tsan -j "$1" -- -k 0' tsan "$jobs" >"$log" 2>&1 &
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
low includes python3 Tools/check-includes.py --alone-in build/release build/ci "$jobs" >"$includes_log" 2>&1 &
includes=$!
# A warning only the optimiser gives (the ci build is at -O1, the tsan build too) fails here
# rather than in a user's release or bench build.
low optimised bash -c 'cmake --preset bench >/dev/null && exec python3 Tools/check-optimised-warnings.py build/release build/bench "$1"' \
  optimised "$jobs" >>"$optimised_log" 2>&1 &
optimised=$!
stop_background() {
  kill -- -"$build" -"$includes" -"$optimised" 2>/dev/null
  # A stopped process only acts on the signal once it runs again.
  kill -CONT -- -"$includes" -"$optimised" 2>/dev/null
  wait "$build" "$includes" "$optimised" 2>/dev/null
}
trap 'stop_background; exit 130' INT TERM HUP

ctest --preset ci -j "$jobs" --resource-spec-file "$(Tools/test-resources.sh build/ci "$jobs")"
if (($? == 0)); then step_passed "the ci tests"; else step_failed "the ci tests" "$(failed_entries build/ci)"; fi

echo "Waiting for the ThreadSanitizer build (output in $log)"
kill -STOP -- -"$includes" -"$optimised" 2>/dev/null
wait "$build"
built_tsan=$?
kill -CONT -- -"$includes" -"$optimised" 2>/dev/null
if ((built_tsan == 0)); then
  tail -n 1 "$log"
  step_passed "the tsan build"
else
  cat "$log"
  step_failed "the tsan build" "$(failed_steps "$log") (its output is above and in $log)"
fi

# What the ThreadSanitizer build made is tested even when part of it failed; the include check goes
# on at its low priority beside these tests, in the time they leave idle.
if [[ -f build/tsan/CTestTestfile.cmake ]]; then
  Tools/run-tsan-tests.sh "$jobs"
  if (($? == 0)); then step_passed "the tsan tests"; else step_failed "the tsan tests" "$(failed_entries build/tsan) (reports in build/tsan/reports)"; fi
else
  step_failed "the tsan tests" "not run: the tsan build was not configured"
fi

echo "Waiting for the include check (output in $includes_log)"
wait "$includes"
checked=$?
echo "Waiting for the optimised build's warning check (output in $optimised_log)"
wait "$optimised"
warned=$?
trap - INT TERM HUP
if ((checked == 0)); then
  step_passed "the include check" "$(tail -n 1 "$includes_log")"
else
  cat "$includes_log"
  step_failed "the include check" "a source file does not compile on its own, or the check could not run (above, and in $includes_log)"
fi
if ((warned == 0)); then
  step_passed "the optimised warning check" "$(tail -n 1 "$optimised_log")"
else
  cat "$optimised_log"
  step_failed "the optimised warning check" "a warning, or the check could not run (above, and in $optimised_log)"
fi

echo
echo "make test: every step ran"
printf '%s\n' "${summary[@]}"
if ((failed)); then
  echo "make test: FAILED" >&2
  exit 1
fi
echo "make test: every step passed"
