#!/usr/bin/env bash
# The main job: the whole home client on one machine. The home-server simulator starts on a free
# loopback port with the demo installation, its test camera and slow pushes; the first connection
# profile ("127.0.0.1:<port>", the simulator's demo user) is stored in the Documents folder of a
# fresh application-data root by the console client, the way the client stores one (the password
# only in the database's encrypted column, its key in a temporary XDG_CONFIG_HOME); then the player
# runs the build's Data on that root: the bootstrap builds the GUI and the home, which logs in with
# that profile, downloads the configuration and shows the floor plan.
#
#   run-client.sh <build folder> [simulator options...]
#
# VARAV_FRAMES frames are run (default 300, five seconds at 60 frames a second: login, download and
# plan); VARAV_SCREENSHOT names a PNG file that receives the last frame; VARAV_PLAYER_ARGS holds
# further player switches (e.g. "-stagetimes times.txt"); VARAV_PLAYER_WRAPPER a command the player
# runs under (e.g. "heaptrack -o client.heaptrack"); VARAV_CACHES names a folder kept as the
# player's cache folder from run to run (its shader binaries and start-up compile record), as a
# resident's is on every start after the first. Without a display the player draws offscreen.
# Everything else the run made is removed at the end.
set -euo pipefail
build=${1:?build folder}
shift || true

server="$build/varav-home-server"
player="$build/varav-player"
client="$build/Data/Managed/varav-client-console.exe"
for f in "$server" "$player" "$client"; do
  [[ -e $f ]] || { echo "run-client: $f is missing; build first" >&2; exit 1; }
done

# The simulator's demo credentials; nothing else knows them.
demo_user=demo
demo_password=demo
frames=${VARAV_FRAMES:-300}
screenshot=${VARAV_SCREENSHOT:-}
if [[ -n $screenshot ]]; then
  screenshot=$(realpath -m -- "$screenshot")
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/varav-run.XXXXXX")
mkdir -p "$work/root/Documents" "$work/config"
if [[ -n ${VARAV_CACHES:-} ]]; then
  mkdir -p "$VARAV_CACHES"
  ln -s "$(realpath -- "$VARAV_CACHES")" "$work/root/Caches"
fi
export XDG_CONFIG_HOME="$work/config"

coproc SIM { exec "$server" --port 0 --max-seconds 600 --quiet --exit-with-stdin --user "$demo_user" \
  --password "$demo_password" --camera-port 0 --slow-pushes 3 "$@"; }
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
echo "simulator on 127.0.0.1:$port; its demo credentials: user $demo_user, password $demo_password"

VARAV_CLIENT_PASSWORD=$demo_password mono "$client" --save-only --host "127.0.0.1:$port" --user "$demo_user" \
  --data "$work/root/Documents" --keys "$XDG_CONFIG_HOME/varav-keys"

args=(-appdataroot "$work/root" -frames "$frames")
[[ -n $screenshot ]] && args+=(-screenshot "$screenshot")
# Word splitting is wanted: the variable holds switches and their values.
# shellcheck disable=SC2206
[[ -n ${VARAV_PLAYER_ARGS:-} ]] && args+=(${VARAV_PLAYER_ARGS})
status=0
# shellcheck disable=SC2206
wrapper=(${VARAV_PLAYER_WRAPPER:-})
"${wrapper[@]}" "$player" "${args[@]}" || status=$?
[[ -n $screenshot && -e $screenshot ]] && echo "last frame in $screenshot"
exit $status
