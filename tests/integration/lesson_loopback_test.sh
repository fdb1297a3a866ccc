#!/usr/bin/env bash
# A teacher and a pupil as two client processes against room-server on a
# free loopback port: the teacher creates the lesson and prints its link, the
# pupil is started with that link. Passes when both report every step.
set -u
server="$1"
device="$2"
tmp="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT

"$server" --port 0 >"$tmp/server.out" 2>"$tmp/server.err" &
server_pid=$!
pids+=("$server_pid")
port=""
for _ in $(seq 1 200); do
  port="$(sed -n 's/^room-server listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$tmp/server.out")"
  [ -n "$port" ] && break
  sleep 0.02
done
[ -n "$port" ] || { echo "room-server did not start"; cat "$tmp/server.err"; exit 1; }

"$device" --port "$port" --role teacher >"$tmp/teacher.out" 2>&1 &
teacher_pid=$!
pids+=("$teacher_pid")
link=""
for _ in $(seq 1 1000); do
  link="$(sed -n 's/^link: //p' "$tmp/teacher.out")"
  [ -n "$link" ] && break
  kill -0 "$teacher_pid" 2>/dev/null || break
  sleep 0.02
done
if [ -z "$link" ]; then
  echo "the teacher printed no link"; cat "$tmp/teacher.out"; exit 1
fi

"$device" --port "$port" --role pupil --link "$link" >"$tmp/pupil.out" 2>&1 &
pupil_pid=$!
pids+=("$pupil_pid")
wait "$pupil_pid"; pupil_rc=$?
wait "$teacher_pid"; teacher_rc=$?
echo "--- teacher"; cat "$tmp/teacher.out"
echo "--- pupil"; cat "$tmp/pupil.out"
[ "$teacher_rc" -eq 0 ] && [ "$pupil_rc" -eq 0 ]
