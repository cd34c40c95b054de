#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs brellis with the
# arguments given, from the data directory in GAME_DATA (default: the current one).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh" build -DGAME_TESTS=OFF
cd "${GAME_DATA:-.}"
exec "$ROOT/build/builds/brellis" "$@"
