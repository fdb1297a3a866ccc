#!/usr/bin/env bash
# Installs the Debian packages the project needs (only when one is missing),
# then configures and builds everything into build/ (BUILD_DIR, BUILD_TYPE
# and CMAKE_ARGS, extra configure arguments, choose another configuration).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libasio-dev nlohmann-json3-dev libcurl4-openssl-dev libcurl4
  libmsgpack-cxx-dev
  libpolyclipping-dev libcgal-dev libgmp-dev libmpfr-dev
  libfribidi-dev
  libpng-dev
  clang libclang-rt-14-dev llvm
  libssl-dev libjwt-dev
  libcli11-dev
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Parallelism from both the cores and the memory that is free now: a
# compile of this code base needs up to about 1 GB, a test binary's link
# about as much again, so links run in a smaller pool of their own. The CGAL
# unit needs most of a gigabyte alone: it compiles in a pool of one job.
cores=$(nproc)
avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
by_memory=$(( avail_kb / ${JOB_MEMORY_KB:-1100000} ))
JOBS="${JOBS:-$(( by_memory < cores ? by_memory : cores ))}"
if [ "$JOBS" -lt 1 ]; then JOBS=1; fi
LINK_JOBS=$(( JOBS / 3 ))
if [ "$LINK_JOBS" -lt 1 ]; then LINK_JOBS=1; fi

BUILD_DIR="${BUILD_DIR:-build}"
BUILD_TYPE="${BUILD_TYPE:-Release}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
    -DCMAKE_JOB_POOLS="link=$LINK_JOBS;heavy_compile=1" -DCMAKE_JOB_POOL_LINK=link ${CMAKE_ARGS:-} >/dev/null
fi
echo "setup: building with $JOBS jobs ($LINK_JOBS links at a time)"
cmake --build "$BUILD_DIR" -j "$JOBS"
