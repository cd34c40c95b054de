#!/usr/bin/env bash
# The checked build: everything built with clang under the address and
# undefined-behaviour checkers (the fuzz build's flags, see
# cmake/ProjectOptions.cmake) into build-asan/, with the tests; then the tests
# given run there.
#   bash scripts/checked-tests.sh                       builds, runs every test
#   bash scripts/checked-tests.sh -R ConsoleServer      ctest's arguments pick
#   JOBS=4 bash scripts/checked-tests.sh -E Programs     fewer cores
# Undefined behaviour ends a test at once, with its stack. The leak check
# knows the system libraries' own keeps (tests/asan/lsan.supp), so a leak
# of ours shows. The checked objects share the compiler cache with the clang
# build of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-$(nproc)}"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGAME_FUZZ=ON -DGAME_TESTS=ON >/dev/null
cmake --build build-asan -j"$JOBS"
# Quick stacks: full ones slow the checked programs past the real-program
# tests' waits. The SQLite driver's keep is recognised only from a full stack
# (the driver is unloaded before the check), so its tests want
#   ASAN_OPTIONS=fast_unwind_on_malloc=0 bash scripts/checked-tests.sh -R Stat
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/asan/lsan.supp:print_suppressions=0}"
# The GL driver stays loaded to the end, so that its keeps carry its name;
# a test program run by hand wants the same preload.
cd build-asan
LD_PRELOAD="$PWD/tests/asan/libkeep_gl_driver.so${LD_PRELOAD:+:$LD_PRELOAD}" \
  ctest --output-on-failure -j"$JOBS" --timeout 900 "$@"
