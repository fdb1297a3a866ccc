#!/usr/bin/env bash
# Runs the main job: the headless live-lesson demo (options are passed on).
# Until the lesson demo is built, it runs the programs that exist: the room
# server on a loopback port with a teacher's and a pupil's client process
# playing a short room session against it, and prints their transcripts.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=build/apps/lesson-demo/lesson-demo
if [ -x "$demo" ]; then
  exec "$demo" "$@"
fi
echo "The lesson demo is not built yet; running the room server with two clients."
exec bash apps/room-server/e2e_test.sh build/apps/room-server/room-server \
  build/apps/room-server/room-probe
