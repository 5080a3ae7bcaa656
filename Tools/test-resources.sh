#!/usr/bin/env bash
# Writes the resource file ctest reads for the entries' RESOURCE_GROUPS (Tests/CMakeLists.txt) into
# <build folder>/test-resources.json and prints its path: as many "players" slots as jobs, two at
# least, so that an entry that takes two can always start.
#
#   test-resources.sh <build folder> <jobs>
set -euo pipefail
# shellcheck source=script-usage.sh
source "$(dirname "$0")/script-usage.sh"
script_usage 2 "<build folder> <jobs>" "$@"
script_usage_most 2 "$@"
[[ $2 =~ ^[1-9][0-9]{0,3}$ ]] || script_usage_fail "$2: not a job count (1 or more)"
slots=$(($2 < 2 ? 2 : $2))
file=$(cd "$1" && pwd)/test-resources.json
printf '{"version": {"major": 1, "minor": 0}, "local": [{"players": [{"id": "machine", "slots": %d}]}]}\n' "$slots" >"$file"
echo "$file"
