#!/usr/bin/env bash
# The sanitizer configuration: the whole suite built with clang under
# AddressSanitizer (leak checks on) and UndefinedBehaviorSanitizer into
# build-asan/, every finding fatal, then run (the fuzz corpora included).
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR="${BUILD_DIR:-build-asan}"
export BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
export CMAKE_ARGS="-DCMAKE_CXX_COMPILER=clang++ -DPROJECT_SANITIZE=ON -DPROJECT_BUILD_BENCH=OFF ${CMAKE_ARGS:-}"
# Instrumented units need more memory each.
export JOB_MEMORY_KB="${JOB_MEMORY_KB:-1600000}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
scripts/setup.sh
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
