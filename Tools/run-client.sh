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
# Everything else the run made is removed at the end, whatever ends the run (the simulator's and
# the player's temporary files go to the run's folder too). SIGINT and SIGTERM are passed on to the
# player and the simulator, SIGHUP as SIGTERM; once both have ended the script exits with 130, 143
# or 129. --user and --password among the simulator options are the credentials the profile is
# stored with; -appdataroot and -screenshot among VARAV_PLAYER_ARGS are refused (the run's root
# holds the stored profile; VARAV_SCREENSHOT names the picture). The status is the player's, and 1
# when it ended well but "Home: plan ready" never came.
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
exit status: 0 once the home came up ("Home: plan ready"), 1 when it did not or the player failed,
  2 for a usage error, 129, 130 or 143 after SIGHUP, SIGINT or SIGTERM
USAGE
}
refuse() {
  echo "run-client.sh: $1" >&2
  exit 2
}
if [[ $# -eq 0 ]]; then
  echo "run-client.sh: no build folder given" >&2
  usage >&2
  exit 2
fi
for argument in "$@"; do
  case $argument in -h | --help) usage; exit 0 ;; esac
done
case $1 in
  -*) echo "run-client.sh: unknown option $1 (the build folder comes first)" >&2; usage >&2; exit 2 ;;
esac
build=$1
shift

# Everything is checked before anything is made or started.
[[ -d $build ]] || refuse "$build: no such folder"
server="$build/varav-home-server"
player="$build/varav-player"
client="$build/Data/Managed/varav-client-console.exe"
for f in "$server" "$player" "$client"; do
  [[ -e $f ]] || refuse "$f is missing (make run builds it; or make build PRESET=...)"
done

# The simulator's demo credentials unless the simulator options give others; the profile is stored
# with the ones the simulator takes, which its last --user and --password say.
demo_user=demo
demo_password=demo
options=("$@")
for ((i = 0; i + 1 < ${#options[@]}; i++)); do
  case ${options[i]} in
    --user) demo_user=${options[i + 1]} ;;
    --password) demo_password=${options[i + 1]} ;;
  esac
done
frames=${VARAV_FRAMES:-300}
[[ $frames =~ ^[0-9]{1,9}$ ]] || refuse "VARAV_FRAMES=$frames: not a frame count"
screenshot=${VARAV_SCREENSHOT:-}
if [[ -n $screenshot ]]; then
  screenshot=$(realpath -m -- "$screenshot")
fi
# Split at spaces, as the variable holds switches and their values, but never expanded as file
# patterns: "-input *.txt" is the player's to refuse, not the script's to rewrite.
read -r -a player_options <<<"${VARAV_PLAYER_ARGS:-}"
read -r -a wrapper <<<"${VARAV_PLAYER_WRAPPER:-}"
if ((${#wrapper[@]} > 0)) && ! command -v -- "${wrapper[0]}" >/dev/null 2>&1; then
  refuse "VARAV_PLAYER_WRAPPER=$VARAV_PLAYER_WRAPPER: ${wrapper[0]} is no command here"
fi
# The player takes its switches in any case.
for option in "${player_options[@]}"; do
  case ${option,,} in
    -appdataroot) refuse "VARAV_PLAYER_ARGS: -appdataroot is the run's own (its root holds the stored profile)" ;;
    -screenshot) refuse "VARAV_PLAYER_ARGS: -screenshot: name the picture with VARAV_SCREENSHOT (make run SCREENSHOT=...)" ;;
  esac
done
# Why a folder can't be made where `$1` names it (the nearest part that is there must be a folder
# that takes new entries); empty when it can, or when it is a folder already.
why_not_made() {
  local at=$1
  [[ -d $at ]] && return 0
  [[ -e $at || -L $at ]] && { echo "a file, not a folder"; return 0; }
  while [[ ! -e $at && ! -L $at && $at == */* ]]; do at=${at%/*}; at=${at:-/}; done
  [[ -e $at || -L $at ]] || at=.
  if [[ -L $at && ! -e $at ]]; then echo "cannot be made ($at is a dangling link)"
  elif [[ ! -d $at ]]; then echo "cannot be made ($at is a file)"
  elif [[ ! -w $at || ! -x $at ]]; then echo "cannot be made ($at takes no new folders)"
  fi
}
if [[ -n ${VARAV_CACHES:-} ]]; then
  why=$(why_not_made "$VARAV_CACHES")
  [[ -z $why ]] || refuse "VARAV_CACHES=$VARAV_CACHES: $why"
fi
# The run's folder goes in $TMPDIR, which must be there: it is not made for the run.
if [[ -n ${TMPDIR:-} ]]; then
  if [[ ! -e $TMPDIR ]]; then refuse "TMPDIR=$TMPDIR: no such folder"
  elif [[ ! -d $TMPDIR ]]; then refuse "TMPDIR=$TMPDIR: a file, not a folder"
  elif [[ ! -w $TMPDIR || ! -x $TMPDIR ]]; then refuse "TMPDIR=$TMPDIR: a folder that takes no new folders"
  fi
fi

# A background job of a script ignores SIGINT; the simulator and the player are given it back, so
# that the signal passed on to them below ends them as it would a program in the foreground.
sim_pid=
player_pid=
drain_pid=
tee_pid=
sim_in=
work=
cleanup() {
  # Closing its stdin stops the simulator; it also stops by itself after --max-seconds.
  if [[ -n $sim_in ]]; then exec {sim_in}>&- 2>/dev/null || true; fi
  eval "exec ${SIM[1]:-}>&-" 2>/dev/null || true
  if [[ -n $sim_pid ]]; then wait "$sim_pid" 2>/dev/null || true; fi
  if [[ -n $drain_pid ]]; then wait "$drain_pid" 2>/dev/null || true; fi
  if [[ -n $tee_pid ]]; then wait "$tee_pid" 2>/dev/null || true; fi
  if [[ -n $work ]]; then rm -rf "$work"; fi
}
# A signal that comes before the coprocess's pid is noted still reaches the simulator: bash keeps
# SIM_PID while the coprocess runs.
on_signal() {
  trap '' INT TERM HUP
  sim_pid=${sim_pid:-${SIM_PID:-}}
  if [[ -n $player_pid ]]; then kill -s "$1" "$player_pid" 2>/dev/null || true; fi
  if [[ -n $sim_pid ]]; then kill -s "$1" "$sim_pid" 2>/dev/null || true; fi
  if [[ -n $player_pid ]]; then wait "$player_pid" 2>/dev/null || true; fi
  exit "$2"
}
trap cleanup EXIT
trap 'on_signal INT 130' INT
trap 'on_signal TERM 143' TERM
# A closed terminal ends the run as SIGTERM does: the player shuts down, nothing is left behind.
trap 'on_signal TERM 129' HUP

work=$(mktemp -d "${TMPDIR:-/tmp}/varav-run.XXXXXX")
mkdir -p "$work/root/Documents" "$work/config" "$work/tmp"
if [[ -n ${VARAV_CACHES:-} ]]; then
  mkdir -p -- "$VARAV_CACHES"
  ln -s "$(realpath -- "$VARAV_CACHES")" "$work/root/Caches"
fi
export XDG_CONFIG_HOME="$work/config"
# What the simulator, the console client and the player make for themselves goes with the run.
export TMPDIR="$work/tmp"

coproc SIM { trap - INT QUIT; exec "$server" --port 0 --max-seconds 600 --quiet --exit-with-stdin --user "$demo_user" \
  --password "$demo_password" --camera-port 0 --slow-pushes 3 "$@"; }
sim_pid=$SIM_PID
# Plain descriptors: the coprocess's own ones are not passed on to subshells.
exec {sim_out}<&"${SIM[0]}" {sim_in}>&"${SIM[1]}"

first=
if ! read -r -t 10 first <&"$sim_out"; then
  sim_status=0
  wait "$sim_pid" 2>/dev/null || sim_status=$?
  sim_pid=
  # Its own line on stderr has said what it refused.
  ((sim_status == 2)) && refuse "the simulator refused its options (see above)"
  echo "run-client.sh: the simulator did not start" >&2
  exit 1
fi
case $first in
  "listening 127.0.0.1:"*) port=${first##*:} ;;
  *) echo "run-client.sh: unexpected simulator output: $first" >&2; exit 1 ;;
esac
cat <&"$sim_out" >/dev/null &
drain_pid=$!
echo "simulator on 127.0.0.1:$port; its credentials: user $demo_user, password $demo_password"

VARAV_CLIENT_PASSWORD=$demo_password mono "$client" --save-only --host "127.0.0.1:$port" --user "$demo_user" \
  --data "$work/root/Documents" --keys "$XDG_CONFIG_HOME/varav-keys"

args=(-appdataroot "$work/root" -frames "$frames")
[[ -n $screenshot ]] && args+=(-screenshot "$screenshot")
args+=("${player_options[@]}")
status=0
# The player's stdout is passed on as it comes and kept, so that the status can say whether the
# home came up.
mkfifo "$work/player-out"
tee "$work/player.log" <"$work/player-out" &
tee_pid=$!
# The script's stdin stays the player's (a wrapper such as a debugger reads it), not the
# /dev/null a background job gets.
(trap - INT QUIT; exec "${wrapper[@]}" "$player" "${args[@]}") <&0 >"$work/player-out" &
player_pid=$!
wait "$player_pid" || status=$?
player_pid=
wait "$tee_pid" || true
tee_pid=
# A wrapper that ends before the player starts (or without it) leaves the player's status unsaid.
if ((status != 0 && ${#wrapper[@]} > 0)) && [[ ! -s $work/player.log ]]; then
  echo "run-client.sh: VARAV_PLAYER_WRAPPER=$VARAV_PLAYER_WRAPPER ended with status $status before the player wrote a line" >&2
fi
if ((status == 0)) && ! grep -q "Home: plan ready" "$work/player.log"; then
  echo "run-client.sh: the home did not come up (the player ended without \"Home: plan ready\")" >&2
  status=1
fi
# A picture the player could not write it has said so itself; an older file of that name is not this run's.
((status == 0)) && [[ -n $screenshot && -e $screenshot ]] && echo "last frame in $screenshot"
exit $status
