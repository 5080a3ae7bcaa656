#!/usr/bin/env bash
# The main job. First the engine's player starts through its application controller (launch,
# activation, first level) on its data folder, draws offscreen through the OpenGL ES device, runs
# VARAV_FRAMES frames (default 60), then resigns active and terminates; the demo behaviours of the data folder log
# "DemoLogger Update <n>" from every frame, and build a Sun/Earth/Moon hierarchy from script,
# message the Moon and log its world position each frame as a coroutine steps it along x
# ("DemoScene frame <n> Moon (x, y, z)"). The player cannot host the home scripts yet, so they
# then run in a console host: the home-server simulator is started on a free loopback
# port, the console client connects to it, downloads the configuration into a temporary data folder
# and prints the driver's events; then the simulator is stopped and the folder removed.
set -euo pipefail
build=${1:?build folder}
shift || true

"$build/varav-player" -frames "${VARAV_FRAMES:-60}" -nopacing

server="$build/varav-home-server"
client="$build/Data/Managed/varav-client-console.exe"
for f in "$server" "$client"; do
  [[ -e $f ]] || { echo "run-client: $f is missing; build first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/varav-run.XXXXXX")
coproc SIM { exec "$server" --port 0 --max-seconds 120 --quiet --exit-with-stdin "$@"; }
sim_pid=$SIM_PID
# Plain descriptors: the coprocess's own ones are not passed on to subshells.
exec {sim_out}<&"${SIM[0]}" {sim_in}>&"${SIM[1]}"
cleanup() {
  # Closing its stdin stops the simulator; it also stops by itself after --max-seconds.
  exec {sim_in}>&- 2>/dev/null || true
  eval "exec ${SIM[1]:-}>&-" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

read -r -t 10 first <&"$sim_out" || { echo "run-client: the simulator did not start" >&2; exit 1; }
case $first in
  "listening 127.0.0.1:"*) port=${first##*:} ;;
  *) echo "run-client: unexpected simulator output: $first" >&2; exit 1 ;;
esac
cat <&"$sim_out" >/dev/null &
echo "simulator on 127.0.0.1:$port"

status=0
mono "$client" --host "127.0.0.1:$port" --data "$work/data" --keys "$work/keys" --seconds 30 || status=$?
exit $status
