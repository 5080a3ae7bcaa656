#!/usr/bin/env bash
# The GL driver's own memory for a frame like the client's (Bench/driver-memory.c), for comparison
# with the whole client's peak in Bench/start-up.sh: builds the program into a temporary folder and
# runs it with the plan's pictures and without them, pinned when cpus are given.
#
#   Bench/driver-memory.sh [cpus]      e.g. Bench/driver-memory.sh 6,7
set -euo pipefail
# shellcheck source=../Tools/script-usage.sh
source "$(dirname "$0")/../Tools/script-usage.sh"
script_usage 0 "[cpus]" "$@"
script_usage_most 1 "$@"
[[ -z ${1:-} ]] || script_usage_cpus "$1"
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/varav-driver-memory.XXXXXX")
trap 'rm -rf "$out"' EXIT
cc -O2 -o "$out/driver-memory" "$here/driver-memory.c" -lEGL -lGLESv2
pin=()
[[ -n ${1:-} ]] && pin=(taskset -c "$1")
echo "with the six area pictures:"
"${pin[@]}" "$out/driver-memory"
echo "without them:"
"${pin[@]}" "$out/driver-memory" bare
