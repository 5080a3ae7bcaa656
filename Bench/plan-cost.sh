#!/usr/bin/env bash
# What large plans cost the whole client: the demo plan, the demo with 500 to 8,000 elements on its
# first area, and with 1,000 and 8,000 areas on its first level (Bench/plan-cost.py makes them from
# the demo installation's file). Each runs through Tools/run-client.sh (simulator serving the plan,
# login, download, check, plan) for FRAMES frames with -stagetimes, pinned when cpus are given; the
# line of each gives the time from the process's start to "Home: plan ready" and to the end of the
# build (a large plan's other levels are made after it shows, its areas when first shown), the longest frame (CPU and time off the
# processor, ms) and its number, the mean of the LATER frames after the build's end, the peak
# resident memory, and the plan's size.
#
#   Bench/plan-cost.sh <build folder> [cpus]      e.g. Bench/plan-cost.sh build/dev 6,7
#
# LATER (default 180), FRAMES (the most frames of a run, default 30000), LIMIT (seconds a run may
# take, default 300: a run killed at it is frozen) and CASES (default: all, e.g. "demo e500 e1000 a1000")
# may be set in the environment; TIMES_DIR, a folder, keeps each case's stage times there
# (<case>.times.txt). The bounds of the plan's check are lifted for the runs
# (VARAV_PLAN_MAX_AREA_ELEMENTS, VARAV_PLAN_MAX_AREAS, VARAV_PLAN_MAX_AREA_WEIGHT,
# VARAV_PLAN_MAX_PICTURE_MB), so that every case is built, not refused; a case that never gets
# ready within FRAMES says so. BOUNDS=default keeps the bounds as they are: a case the console
# client's check refuses (the same check as the player's) is given as refused, with its reason.
#
# Three more shapes (not in the default CASES): own40 and own2000, one-state switches each showing
# the 64 x 64 corner of a 2048 x 2048 picture of its own colour; weekly2000, 2,000 copies of the
# demo's weekly heating program with five looks, and switch2000, of its switch with one; names2000,
# 2,000 one-state switches with names of 200 characters; gauge2000000 and gauge20000000, the demo
# with its gauge of that many segments; texts1990-1000, 1,990 texts named with 1,000 characters
# (texts<N>-<length>);
# selector110, 110 selectors of 32 looks whose state texts are of 256 characters; camera1650,
# 1,650 cameras of one look;
# heavy6, six areas of 107 weekly programs each (just under the bound on what an area builds),
# the next five tabs tapped one after another (areas are given back only at BOUNDS=default);
# taps<N>-<copies>, N areas of the kitchen's two elements (as a<N>), the six whose tabs the bar
# shows first each holding that many copies of every one of the demo's elements instead, their
# tabs tapped in turn TAPS times (default 36), each TAP_EVERY frames (default 200) after the one
# before, so that areas are given back and built again (at BOUNDS=default; taps998-8, 1,000 areas in all: about two
# such areas are kept built). Their line gives the longest frame after
# the first and the p50 and p95 of the LATER frames at the end instead of the mean; a taps line
# gives, instead of the longest after the first, the frames from the taps on over 100 ms (CPU time
# and time off the processor; and by CPU time alone) and the longest of them.
#
# And pictures in encodings the decoders take that a header reader of its own took otherwise
# (Bench/plan-pictures.py), each picture shown by a one-state switch as its 64 x 64 corner, given
# as the shapes above: own-interlaced16, sixteen interlaced 4096 x 4096 PNGs; own-markers16, sixteen
# 4096 x 4096 JPEGs with a restart marker before the frame header or a stray byte before it;
# own-progressive1, one progressive JPEG of 10000 x 10000 (refused at the check where the decoders weigh it).
#
# paeth<side>, the demo with its first area's picture a side x side PNG whose every row is
# Paeth-filtered (the slowest rows to decode; a few KB stored), e.g. paeth5000.
#
# What is drawn every frame and laid out, given as the shapes above: scaled<N>-<scale>-<factor>, N
# one-state switches at that scale and both factors (scaled1999-16-1, scaled1999-16-16); letters<N>-<scale>,
# N texts named with 256 letters, each at a scale of its own from that one down to half of it
# (letters1-16, letters40-16);
# pictures<N>, N one-state switches each showing the whole of a 90 x 90 PNG of its own (pictures1400).
#
# At the weight bound: displays<N>[-<looks>], N of the demo's text displays with five looks or that many (displays2000);
# marks<N>, N one-state switches named with 256 combining accents (marks1379); both<N>, N of each in
# turn (both459: the two at the bound at once).
set -euo pipefail
# shellcheck source=../Tools/script-usage.sh
source "$(dirname "$0")/../Tools/script-usage.sh"
script_usage 1 "<build folder> [cpus]" "$@"
build=$(realpath "${1:?build folder}")
cpus=${2:-}
script_usage_most 2 "$@"
[[ -z $cpus ]] || script_usage_cpus "$cpus"
frames=${FRAMES:-30000}
limit=${LIMIT:-300}
later=${LATER:-180}
cases=${CASES:-demo e500 e1000 e2000 e4000 e8000 a1000 a8000}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/varav-plan-cost.XXXXXX")
trap 'rm -rf "$out"' EXIT
pin=()
[[ -n $cpus ]] && pin=(taskset -c "$cpus")

# The demo installation's file, downloaded from the simulator by the console client.
coproc SIM { exec "$build/varav-home-server" --port 0 --max-seconds 60 --quiet --exit-with-stdin --user demo --password demo; }
read -r -t 10 first <&"${SIM[0]}"
XDG_CONFIG_HOME=$out/config VARAV_CLIENT_PASSWORD=demo mono "$build/Data/Managed/varav-client-console.exe" \
  --host "127.0.0.1:${first##*:}" --user demo --data "$out" --keys "$out/config/keys" >/dev/null
eval "exec ${SIM[1]}>&-"
wait "$SIM_PID" 2>/dev/null || true

# A tick, the wait for the plan and for the end of its build, then the later frames and the end.
{
  echo "tick 0"
  echo "wait Home: plan ready"
  echo "wait floor plan: every level built"
  for ((i = 1; i <= later; i++)); do printf "tick %d.%02d\n" $((i / 100)) $((i % 100)); done
  echo quit
} >"$out/input.txt"
# The tabs of six areas on a 640 x 480 screen: the bar's row of 72 pixels, tabs of 84 centred after it.
{
  echo "tick 0"
  echo "wait Home: plan ready"
  echo "wait floor plan: every level built"
  frame=1
  for tab in 1 2 3 4 5; do
    x=$((72 + (640 - 72 - 6 * 84) / 2 + tab * 84 + 42))
    printf "tick %d.%02d\ntouch 0 began %d 36 1\n" $((frame / 100)) $((frame % 100)) "$x"; frame=$((frame + 1))
    printf "tick %d.%02d\ntouch 0 ended %d 36 1\n" $((frame / 100)) $((frame % 100)) "$x"; frame=$((frame + 1))
    for ((i = 0; i < 300; i++)); do printf "tick %d.%02d\n" $((frame / 100)) $((frame % 100)); frame=$((frame + 1)); done
  done
  for ((i = 1; i <= later; i++)); do printf "tick %d.%02d\n" $((frame / 100)) $((frame % 100)); frame=$((frame + 1)); done
  echo quit
} >"$out/taps.txt"
# The six tabs in turn, from the second, TAPS times.
{
  echo "tick 0"
  echo "wait Home: plan ready"
  echo "wait floor plan: every level built"
  frame=1
  for ((t = 1; t <= ${TAPS:-36}; t++)); do
    x=$((72 + (640 - 72 - 6 * 84) / 2 + (t % 6) * 84 + 42))
    printf "tick %d.%02d\ntouch 0 began %d 36 1\n" $((frame / 100)) $((frame % 100)) "$x"; frame=$((frame + 1))
    printf "tick %d.%02d\ntouch 0 ended %d 36 1\n" $((frame / 100)) $((frame % 100)) "$x"; frame=$((frame + 1))
    for ((i = 0; i < ${TAP_EVERY:-200}; i++)); do printf "tick %d.%02d\n" $((frame / 100)) $((frame % 100)); frame=$((frame + 1)); done
  done
  for ((i = 1; i <= later; i++)); do printf "tick %d.%02d\n" $((frame / 100)) $((frame % 100)); frame=$((frame + 1)); done
  echo quit
} >"$out/tapped.txt"

# The build's end is a developer's line.
export VARAV_DEBUG_LOG=1
if [[ ${BOUNDS:-lifted} != default ]]; then
  export VARAV_PLAN_MAX_AREA_ELEMENTS=1000000 VARAV_PLAN_MAX_AREAS=1000000 VARAV_PLAN_MAX_AREA_WEIGHT=100000000 VARAV_PLAN_MAX_PICTURE_MB=1000000
  export VARAV_PLAN_MAX_GAUGE_SEGMENTS=100000000 VARAV_PLAN_MAX_TEXT_LENGTH=100000000
fi
printf '%-10s %-36s %10s %10s %10s %7s %10s %9s\n' case plan ready_s built_s longest_ms frame later_ms peak_MB
for c in $cases; do
  plan=$out/case-$c.db
  case $c in
    demo) cp "$out/demo.config.db" "$plan"; size=$(echo "the demo's own") ;;
    e8000) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" lean 8000) ;;
    e*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" elements "${c#e}") ;;
    a8000) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" areas 8000 0) ;;
    a*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" areas "${c#a}" 2) ;;
    taps*) n=${c#taps} && python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" areas "${n%-*}" 2 >/dev/null &&
      size=$(python3 - "$out/demo.config.db" "$plan" "${n#*-}" "$here/Bench/plan-cost.py" <<'PY'
import json, sqlite3, sys, types
# plan-cost.py's tiling and node count, without its command line.
cost = types.SimpleNamespace()
exec(open(sys.argv[4]).read().split("\nusage_checked(sys.argv[1:])")[0], cost.__dict__)
demo = json.loads(sqlite3.connect(sys.argv[1]).execute("SELECT json FROM plan_document").fetchone()[0])["plans"][0]
every = [e for level in demo["levels"] for area in level["areas"] for e in area["elements"]]
db = sqlite3.connect(sys.argv[2])
description = json.loads(db.execute("SELECT json FROM plan_document").fetchone()[0])
plan = description["plans"][0]
areas = plan["levels"][0]["areas"]
copies = int(sys.argv[3])
for area in areas[:6]:
    area["elements"] = cost.tile(every, copies * len(every), plan["plan size"])
db.execute("UPDATE plan_document SET json = ?", (json.dumps(description, separators=(",", ":")),))
db.commit()
db.close()
print("%d areas, six of %d elements, %d nodes" % (len(areas), copies * len(every), cost.nodes(description)))
PY
) ;;
    own-interlaced* | own-markers* | own-progressive*)
      count=${c##*[a-z]} encoding=${c#own-} side=4096
      encoding=${encoding%"$count"}
      [[ $encoding == progressive ]] && side=10000
      python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" own "$count" 64 >/dev/null
      size=$(python3 "$here/Bench/plan-pictures.py" "$plan" "$encoding" "$side") ;;
    own*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" own "${c#own}" 2048) ;;
    scaled*) n=${c#scaled} && IFS=- read -r count scale factor <<<"$n" &&
      size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" scaled "$count" "$scale" "$factor") ;;
    letters*) n=${c#letters} && size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" letters "${n%-*}" "${n#*-}") ;;
    pictures*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" pictures "${c#pictures}") ;;
    weekly*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" kind "${c#weekly}" "weekly program" 5) ;;
    switch*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" kind "${c#switch}" switch 1) ;;
    displays*) n=${c#displays} && looks=5 && [[ $n == *-* ]] && looks=${n#*-}
      size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" kind "${n%-*}" "text display" "$looks") ;;
    marks*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" accents "${c#marks}" 256) ;;
    both*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" both "${c#both}") ;;
    names*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" names "${c#names}" 200) ;;
    selector*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" looks "${c#selector}" 256) ;;
    camera*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" kind "${c#camera}" camera 1) ;;
    gauge*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" gauge "${c#gauge}") ;;
    texts*) n=${c#texts} && size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" texts "${n%-*}" "${n#*-}") ;;
    heavy*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" heavy "${c#heavy}" 107) ;;
    paeth*) size=$(python3 "$here/Bench/plan-cost.py" make "$out/demo.config.db" "$plan" picture "${c#paeth}") ;;
  esac
  # The heavy areas' run taps the next five tabs, each once the one before is built.
  input=$out/input.txt
  [[ $c == heavy* ]] && input=$out/taps.txt
  [[ $c == taps* ]] && input=$out/tapped.txt
  # At the default bounds a plan the check refuses is never shown: the console client says why.
  if [[ ${BOUNDS:-lifted} == default ]]; then
    rm -rf "$out/check" && mkdir -p "$out/check/config"
    coproc CHECK { exec "$build/varav-home-server" --port 0 --max-seconds 60 --quiet --exit-with-stdin --user demo --password demo --config-file "$plan"; }
    read -r -t 10 line <&"${CHECK[0]}"
    refused=$(XDG_CONFIG_HOME=$out/check/config VARAV_CLIENT_PASSWORD=demo mono "$build/Data/Managed/varav-client-console.exe" \
      --host "127.0.0.1:${line##*:}" --user demo --data "$out/check" --keys "$out/check/config/keys" 2>&1 |
      sed -n 's/.*configuration refused: \(.*\)/\1/p' | head -1) || true
    eval "exec ${CHECK[1]}>&-"
    wait "$CHECK_PID" 2>/dev/null || true
    if [[ -n $refused ]]; then
      printf '%-10s %-36s refused: %s\n' "$c" "$size" "$refused"
      continue
    fi
  fi
  rm -f "$out/times.txt"
  # The watch takes the first player of this build it finds: the last case's must be gone.
  while pgrep -f "^$build/varav-player " >/dev/null; do sleep 0.2; done
  line=$(VARAV_CACHES="$out/caches" VARAV_FRAMES=$frames VARAV_PLAYER_ARGS="-stagetimes $out/times.txt -input $input" "${pin[@]}" \
    timeout -k 10 "$limit" "$here/Tools/run-client.sh" "$build" --config-file "$plan" 2>&1 |
    python3 "$here/Bench/start-up-watch.py" "$build/varav-player" "$out/times.txt") || true
  ready=$(sed -n 's/.*plan ready \([0-9.na]*\) s after.*/\1/p' <<<"$line")
  built=$(sed -n 's/.*plan built \([0-9.na]*\) s after.*/\1/p' <<<"$line")
  peak=$(sed -n 's/.*peak resident \([0-9.]*\) MB.*/\1/p' <<<"$line")
  longest=frozen at=- mean=-
  [[ -s $out/times.txt ]] && read -r longest at mean < <(python3 "$here/Bench/plan-cost.py" frames "$out/times.txt" "$later")
  [[ -n ${TIMES_DIR:-} && -s $out/times.txt ]] && cp "$out/times.txt" "$TIMES_DIR/$c.times.txt"
  case $c in
    own* | weekly* | switch* | names* | displays* | marks* | both* | gauge* | texts* | heavy* | selector* | camera* | paeth* | scaled* | letters* | pictures* | taps*)
      after=- p50=- p95=-
      [[ -s $out/times.txt ]] && read -r after p50 p95 < <(python3 "$here/Bench/plan-cost.py" spread "$out/times.txt" "$later")
      if [[ $c == taps* && -s $out/times.txt ]]; then
        # The taps' frames: from two seconds before the build's end (the watch's clock starts a
        # little before the player's first frame) on, so that the start-up's frames are not among them.
        over=$(python3 - "$out/times.txt" "${built:-0}" <<'PY'
import sys
rows = [line.split() for line in open(sys.argv[1])]
column = {name: i for i, name in enumerate(rows[0])}
since = (float(sys.argv[2]) - 2) * 1000 if sys.argv[2] not in ("", "na") else 0
taps = [r for r in rows[1:] if float(r[column["start"]]) >= since]
cost = [(float(r[column["total"]]) + float(r[column["offcpu"]]), float(r[column["total"]]), int(float(r[0]))) for r in taps]
worst = max(cost) if cost else (0, 0, 0)
print("from the taps on %d frames over 100 ms (%d by their CPU time alone), longest %.1f ms (CPU %.1f) at frame %d"
      % (sum(1 for c in cost if c[0] > 100), sum(1 for c in cost if c[1] > 100), worst[0], worst[1], worst[2]))
PY
)
        printf '%-10s %-36s ready %s s, built %s s, %s, later p50 %s ms p95 %s ms, peak %s MB\n' \
          "$c" "$size" "${ready:-never}" "${built:-never}" "$over" "$p50" "$p95" "${peak:--}"
        continue
      fi
      printf '%-10s %-36s ready %s s, built %s s, longest after the first %s ms, later p50 %s ms p95 %s ms, peak %s MB\n' \
        "$c" "$size" "${ready:-never}" "${built:-never}" "$after" "$p50" "$p95" "${peak:--}"
      continue ;;
  esac
  printf '%-10s %-36s %10s %10s %10s %7s %10s %9s\n' "$c" "$size" "${ready:-never}" "${built:-never}" "$longest" "$at" "$mean" "${peak:--}"
done
