#!/usr/bin/env bash
# The main job: the player started headless on its data folder. Once the home-server simulator
# exists it is started on loopback first and the client is pointed at it.
set -euo pipefail
build=${1:?build folder}
shift || true
exec "$build/varav-player" "$@"
