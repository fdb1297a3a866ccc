#!/usr/bin/env bash
# Runs the main job: the headless classroom lesson demo (its options are
# passed on; see the README's "Run" section or `lesson-demo --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
demo="$BUILD_DIR/apps/lesson-demo/lesson-demo"
if [ ! -x "$demo" ]; then
  echo "The lesson demo is not built: run scripts/setup.sh first." >&2
  exit 1
fi
exec "$demo" "$@"
