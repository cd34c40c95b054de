#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs brellis.
#   GAME_DATA=/path/to/data bash scripts/run.sh [options]   runs on a player's data tree
#   bash scripts/run.sh [options]                           runs on the generated demo tree
# Without options the program runs as a dedicated console server ("-console").
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j"$(nproc)" --target brellis pellowar talvor make_demo_data
if [ -z "${GAME_DATA:-}" ]; then
  GAME_DATA="$ROOT/build/demo-data"
  "$ROOT/build/tests/support/make_demo_data" "$GAME_DATA"
fi
if [ "$#" -eq 0 ]; then set -- -console; fi
cd "$GAME_DATA"
exec "$ROOT/build/builds/brellis" "$@"
