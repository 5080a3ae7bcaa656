#!/bin/bash
# Builds the fuzz targets with clang and libFuzzer in build/fuzz and runs each for a given time,
# one process (one CPU) per target, at most <parallel> at once. Each target keeps its corpus in
# build/fuzz/corpus/<target>, started from its own seeds and its saved inputs under
# Tests/Fuzz/corpus/<target>; a find lands in build/fuzz/finds/<target>/ and fails the run.
# The managed parsers' targets (Tools/ManagedFuzz, listed in managed-fuzz-targets.txt) run the
# same way under mono, with the harness's own mutation fuzzer.
#   Tools/run-fuzz.sh <seconds per target> <build jobs> [<parallel>] [<target>...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=script-usage.sh
source "$root/Tools/script-usage.sh"
script_usage 0 "<seconds per target> <build jobs> [<parallel>] [<target>...]" "$@"
seconds=${1:-60}
jobs=${2:-$(nproc)}
parallel=${3:-1}
[[ $seconds =~ ^[1-9][0-9]{0,6}$ ]] || script_usage_fail "$seconds: not a number of seconds (1 or more)"
[[ $jobs =~ ^[1-9][0-9]{0,3}$ ]] || script_usage_fail "$jobs: not a job count (1 or more)"
[[ $parallel =~ ^[1-9][0-9]{0,3}$ ]] || script_usage_fail "$parallel: not a number of targets at a time (1 or more)"
[ $# -gt 3 ] && shift 3 || set --
build=$root/build/fuzz
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=time_macros

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARAV_FUZZ=ON -DVARAV_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
else
  cmake "$build" >/dev/null
fi
targets=$*
[ -n "$targets" ] || targets="$(cat "$build/fuzz-targets.txt") $(cat "$build/managed-fuzz-targets.txt")"
native=
for name in $targets; do
  grep -qx "$name" "$build/managed-fuzz-targets.txt" || native="$native $name"
done
# shellcheck disable=SC2086
nice cmake --build "$build" -j "$jobs" --target $native ManagedFuzz
managed_program=$(find "$build" -name varav-managed-fuzz.exe -type f | head -1)

run_one() {
  name=$1
  corpus=$build/corpus/$name
  finds=$build/finds/$name
  mkdir -p "$corpus" "$finds"
  saved=$root/Tests/Fuzz/corpus/$name
  [ -d "$saved" ] || saved=
  log=$build/fuzz-$name.log
  if grep -qx "$name" "$build/managed-fuzz-targets.txt"; then
    [ -z "$saved" ] || cp -n "$saved"/* "$corpus"/ 2>/dev/null || true
    if nice mono "$managed_program" fuzz "$name" "$seconds" "$corpus" "$finds" >"$log" 2>&1; then
      result=ok
    else
      result=FAILED
    fi
  else
    # The first pass only writes the target's seeds into its corpus.
    VARAV_FUZZ_SEED_DIR=$corpus "$build/$(find_program "$name")" -runs=0 "$corpus" >/dev/null 2>&1 || true
    # shellcheck disable=SC2086
    if nice "$build/$(find_program "$name")" "$corpus" $saved -max_total_time="$seconds" -timeout=25 \
        -rss_limit_mb=2048 -artifact_prefix="$finds/" -print_final_stats=1 >"$log" 2>&1; then
      result=ok
    else
      result=FAILED
    fi
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  echo "$name: $result, ${runs:-?} runs in ${seconds} s (${speed:-?}/s), ${cov:-cov: ?}, corpus $(ls "$corpus" | wc -l), log $log"
}

find_program() {
  find "$build" -name "$1" -type f -perm -u+x | head -1 | sed "s|^$build/||"
}

status=0
running=0
for name in $targets; do
  run_one "$name" >"$build/result-$name.txt" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n 2>/dev/null || wait
    running=$((running - 1))
  fi
done
wait
for name in $targets; do
  cat "$build/result-$name.txt"
  grep -q ": ok," "$build/result-$name.txt" || status=1
done
exit $status
