#!/usr/bin/env bash
# Runs the main job: the headless live-lesson demo (options are passed on).
set -euo pipefail
cd "$(dirname "$0")/.."
demo=build/apps/lesson-demo/lesson-demo
if [ -x "$demo" ]; then
  exec "$demo" "$@"
fi
echo "The lesson demo is not built yet. Programs built so far:"
find build/apps -maxdepth 2 -type f -executable 2>/dev/null | sort || true
exit 1
