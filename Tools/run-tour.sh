#!/usr/bin/env bash
# The tour level, as `make tour` runs it: the player on the build's TourData folder, headless, for
# the frames given at a captured 30 a second (every run shows the same ten seconds at 300), its
# server listening on loopback only.
#
#   run-tour.sh <build folder> <frames> [picture]
#
# The picture, if named, receives the last frame as a PNG file. SIGINT and SIGTERM are passed on to
# the player, SIGHUP as SIGTERM; once it has ended the script exits with 130, 143 or 129, so that
# nothing of the tour (its port above all) outlives a stopped `make tour`. The status is the
# player's, and 1 when it ended well but the tour's server never listened (its port taken, an
# address that can't be bound): a tour without its server is no tour.
set -euo pipefail

usage() {
  cat <<'USAGE'
usage: run-tour.sh <build folder> <frames> [picture]
  <build folder>   a build with varav-player and its TourData folder (e.g. build/dev)
  <frames>         frames the player runs, at a captured 30 a second
  [picture]        a PNG file for the last frame
  --help           print this and exit
exit status: 0 once the tour ran with its server listening, 1 when the player failed or the
  server did not start, 2 for a usage error, 129, 130 or 143 after SIGHUP, SIGINT or SIGTERM
USAGE
}
refuse() {
  echo "run-tour.sh: $1" >&2
  usage >&2
  exit 2
}
for argument in "$@"; do
  case $argument in -h | --help) usage; exit 0 ;; esac
done
for argument in "$@"; do
  case $argument in -?*) refuse "unknown option $argument" ;; esac
done
(($# >= 2)) || refuse "a build folder and a frame count are needed"
(($# <= 3)) || refuse "unexpected argument $4"
build=$1
frames=$2
picture=${3:-}
[[ -d $build ]] || refuse "$build: no such folder"
[[ -x $build/varav-player && -d $build/TourData ]] || refuse "$build holds no player with its TourData (make tour builds them)"
[[ $frames =~ ^[0-9]{1,9}$ ]] || refuse "$frames: not a frame count"
[[ -z $picture ]] || picture=$(realpath -m -- "$picture")

player_pid=
tee_pid=
work=
cleanup() {
  if [[ -n $tee_pid ]]; then wait "$tee_pid" 2>/dev/null || true; fi
  if [[ -n $work ]]; then rm -rf "$work"; fi
}
on_signal() {
  trap '' INT TERM HUP
  if [[ -n $player_pid ]]; then
    kill -s "$1" "$player_pid" 2>/dev/null || true
    wait "$player_pid" 2>/dev/null || true
  fi
  exit "$2"
}
trap cleanup EXIT
trap 'on_signal INT 130' INT
trap 'on_signal TERM 143' TERM
trap 'on_signal TERM 129' HUP

work=$(mktemp -d "${TMPDIR:-/tmp}/varav-tour.XXXXXX")
# The player's stdout is passed on as it comes and kept, so that the status can say whether the
# tour's server listened.
mkfifo "$work/player-out"
tee "$work/player.log" <"$work/player-out" &
tee_pid=$!
args=(-datafolder TourData -frames "$frames" -nopacing -captureframerate 30)
[[ -n $picture ]] && args+=(-screenshot "$picture")
status=0
# A background job of a script ignores SIGINT; the player is given it back.
(trap - INT QUIT; cd "$build" && VARAV_NETWORK_BIND_ADDRESS=127.0.0.1 exec ./varav-player "${args[@]}") <&0 >"$work/player-out" &
player_pid=$!
wait "$player_pid" || status=$?
player_pid=
wait "$tee_pid" || true
tee_pid=
# A far peer (VARAV_TOUR_FAR_PEER) has no server of its own.
if ((status == 0)) && [[ -z ${VARAV_TOUR_FAR_PEER:-} ]] && ! grep -q "^Tour: the tour's server listens" "$work/player.log"; then
  echo "run-tour.sh: the tour's server did not start (the player's lines above say why)" >&2
  status=1
fi
((status == 0)) && [[ -n $picture && -e $picture ]] && echo "last frame in $picture"
exit $status
