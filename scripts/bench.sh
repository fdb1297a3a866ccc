#!/usr/bin/env bash
# Builds and runs every benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
for b in build/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
