#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds
# the libraries, the programs and the fuzz targets once more with clang and
# its checkers (build-clang/, tests left out) so that the clang build stays
# green.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 300)
CC=clang CXX=clang++ bash scripts/build.sh build-clang -DGAME_FUZZ=ON -DGAME_TESTS=OFF
