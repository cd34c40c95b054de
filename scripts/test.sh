#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; beside the
# tests it builds the libraries, the programs and the fuzz targets once more
# with clang and its checkers (build-clang/, tests left out) so that the clang
# build stays green. That build runs at the lowest priority: the programs'
# tests spend much of their time waiting on a screen, and it takes the cores
# they leave, never the ones they want.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
clang_log=build/clang-build.log
# A group of its own, so that an interrupted run stops it too.
CC=clang CXX=clang++ setsid nice -n 19 bash scripts/build.sh build-clang -DGAME_FUZZ=ON -DGAME_TESTS=OFF \
  >"$clang_log" 2>&1 &
clang_build=$!
trap 'kill -- -"$clang_build" 2>/dev/null || true' EXIT
tests_status=0
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 300) || tests_status=$?
clang_status=0
wait "$clang_build" || clang_status=$?
if [ "$clang_status" != 0 ]; then
  cat "$clang_log"
  echo "the clang build failed (its output above, kept in $clang_log)" >&2
fi
[ "$tests_status" = 0 ] && [ "$clang_status" = 0 ]
