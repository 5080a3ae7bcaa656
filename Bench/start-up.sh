#!/usr/bin/env bash
# Start-up of the whole client (Tools/run-client.sh: simulator, login, download, plan) in the
# given build's player, RUNS times: the first frame after the player's main (frame 0 of
# -stagetimes) and when it was shown, also counted from the process's start (the player says where
# the stage times' clock started), "Home: plan ready" after the process started, and the peak
# resident memory; then
# plain `mono` on a hello-world program for comparison.
#
#   Bench/start-up.sh <build folder> [cpus]      e.g. Bench/start-up.sh build/release 6,7
#
# RUNS (default 5) may be set in the environment. The runs share one cache folder, as a resident's
# starts do: a first run, reported as such, fills it (shader binaries, the start-up compile record),
# and the RUNS runs after it find it filled.
set -euo pipefail
# shellcheck source=../Tools/script-usage.sh
source "$(dirname "$0")/../Tools/script-usage.sh"
script_usage 1 "<build folder> [cpus]" "$@"
build=${1:?build folder}
cpus=${2:-}
script_usage_most 2 "$@"
[[ -z $cpus ]] || script_usage_cpus "$cpus"
runs=${RUNS:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/varav-start-up.XXXXXX")
trap 'rm -rf "$out"' EXIT
pin=()
[[ -n $cpus ]] && pin=(taskset -c "$cpus")

for ((r = 0; r <= runs; r++)); do
  [[ $r == 0 ]] && printf 'with the cache folder empty: '
  VARAV_CACHES="$out/caches" VARAV_FRAMES=300 VARAV_PLAYER_ARGS="-stagetimes $out/times-$r.txt" "${pin[@]}" "$here/Tools/run-client.sh" "$build" 2>&1 |
    python3 "$here/Bench/start-up-watch.py" "$(realpath "$build")/varav-player" "$out/times-$r.txt"
done

cat >"$out/hello.cs" <<'CS'
class Hello { static void Main() { System.Console.WriteLine("hello"); } }
CS
mcs -out:"$out/hello.exe" "$out/hello.cs" >/dev/null
/usr/bin/time -f "plain mono hello-world: %e s, peak resident %M KB" "${pin[@]}" mono "$out/hello.exe" >/dev/null
