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
# Everything else the run made is removed at the end. SIGINT and SIGTERM are passed on to the
# player and the simulator; once both have ended the script exits with 130 or 143.
set -euo pipefail

usage() {
  cat <<'USAGE'
usage: run-client.sh <build folder> [simulator options...]
  <build folder>        a build with varav-player, varav-home-server and the console client (e.g. build/dev)
  [simulator options]   more switches for the simulator (<build folder>/varav-home-server --help lists them)
  --help                print this and exit
environment:
  VARAV_FRAMES          frames the player runs (default 300)
  VARAV_SCREENSHOT      a PNG file for the last frame
  VARAV_PLAYER_ARGS     more player switches, e.g. "-stagetimes times.txt"
  VARAV_PLAYER_WRAPPER  a command the player runs under, e.g. "heaptrack -o client.heaptrack"
  VARAV_CACHES          a folder kept as the player's cache folder from run to run
USAGE
}
if [[ $# -eq 0 ]]; then
  echo "run-client.sh: no build folder given" >&2
  usage >&2
  exit 2
fi
case $1 in
  -h | --help) usage; exit 0 ;;
  -*) echo "run-client.sh: unknown option $1 (the build folder comes first)" >&2; usage >&2; exit 2 ;;
esac
build=$1
shift

server="$build/varav-home-server"
player="$build/varav-player"
client="$build/Data/Managed/varav-client-console.exe"
for f in "$server" "$player" "$client"; do
  [[ -e $f ]] || { echo "run-client.sh: $f is missing; build first" >&2; exit 1; }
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

# A background job of a script ignores SIGINT; the simulator and the player are given it back, so
# that the signal passed on to them below ends them as it would a program in the foreground.
sim_pid=
player_pid=
drain_pid=
sim_in=
cleanup() {
  # Closing its stdin stops the simulator; it also stops by itself after --max-seconds.
  if [[ -n $sim_in ]]; then exec {sim_in}>&- 2>/dev/null || true; fi
  eval "exec ${SIM[1]:-}>&-" 2>/dev/null || true
  if [[ -n $sim_pid ]]; then wait "$sim_pid" 2>/dev/null || true; fi
  if [[ -n $drain_pid ]]; then wait "$drain_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
on_signal() {
  trap '' INT TERM
  if [[ -n $player_pid ]]; then kill -s "$1" "$player_pid" 2>/dev/null || true; fi
  if [[ -n $sim_pid ]]; then kill -s "$1" "$sim_pid" 2>/dev/null || true; fi
  if [[ -n $player_pid ]]; then wait "$player_pid" 2>/dev/null || true; fi
  exit "$2"
}
trap cleanup EXIT
trap 'on_signal INT 130' INT
trap 'on_signal TERM 143' TERM

coproc SIM { trap - INT QUIT; exec "$server" --port 0 --max-seconds 600 --quiet --exit-with-stdin --user "$demo_user" \
  --password "$demo_password" --camera-port 0 --slow-pushes 3 "$@"; }
sim_pid=$SIM_PID
# Plain descriptors: the coprocess's own ones are not passed on to subshells.
exec {sim_out}<&"${SIM[0]}" {sim_in}>&"${SIM[1]}"

read -r -t 10 first <&"$sim_out" || { echo "run-client.sh: the simulator did not start" >&2; exit 1; }
case $first in
  "listening 127.0.0.1:"*) port=${first##*:} ;;
  *) echo "run-client.sh: unexpected simulator output: $first" >&2; exit 1 ;;
esac
cat <&"$sim_out" >/dev/null &
drain_pid=$!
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
# The script's stdin stays the player's (a wrapper such as a debugger reads it), not the
# /dev/null a background job gets.
(trap - INT QUIT; exec "${wrapper[@]}" "$player" "${args[@]}") <&0 &
player_pid=$!
wait "$player_pid" || status=$?
player_pid=
[[ -n $screenshot && -e $screenshot ]] && echo "last frame in $screenshot"
exit $status
