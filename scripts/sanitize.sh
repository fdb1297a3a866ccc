#!/usr/bin/env bash
# The sanitizer configuration: the whole suite built with clang under
# AddressSanitizer (leak checks on) and UndefinedBehaviorSanitizer into
# build-asan/, every finding fatal, then run (the fuzz corpora included).
#
# Kept cheap to build: no benchmarks, no libFuzzer programs, -O1 (what ASan
# is tuned for) and line tables only for debug information (the reports
# still show file:line for every frame, at a fraction of the memory and
# link time of full -g).
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR="${BUILD_DIR:-build-asan}"
# A build type without flags of its own, so CXXFLAGS alone decide them.
export BUILD_TYPE="${BUILD_TYPE:-None}"
export CXXFLAGS="${CXXFLAGS:--O1 -gline-tables-only -DNDEBUG}"
export CMAKE_ARGS="-DCMAKE_CXX_COMPILER=clang++ -DPROJECT_SANITIZE=ON -DPROJECT_FUZZ=OFF -DPROJECT_BUILD_BENCH=OFF ${CMAKE_ARGS:-}"
# Instrumented units need more memory each.
export JOB_MEMORY_KB="${JOB_MEMORY_KB:-1600000}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
scripts/setup.sh
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
