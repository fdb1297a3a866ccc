#!/usr/bin/env bash
# Starts room-server on a free loopback port, runs a teacher and a pupil probe
# as two more processes against it, and passes when both report their
# callback order as expected.
set -u
server="$1"
probe="$2"
tmp="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

"$server" --port 0 >"$tmp/server.out" 2>"$tmp/server.err" &
server_pid=$!
port=""
for _ in $(seq 1 200); do
  port="$(sed -n 's/^room-server listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$tmp/server.out")"
  [ -n "$port" ] && break
  sleep 0.02
done
if [ -z "$port" ]; then
  echo "room-server did not start"; cat "$tmp/server.err"; exit 1
fi

"$probe" --port "$port" --role teacher >"$tmp/teacher.out" 2>&1 &
teacher_pid=$!
"$probe" --port "$port" --role pupil >"$tmp/pupil.out" 2>&1 &
pupil_pid=$!
wait "$teacher_pid"; teacher_rc=$?
wait "$pupil_pid"; pupil_rc=$?
cat "$tmp/teacher.out" "$tmp/pupil.out"

kill -TERM "$server_pid"
wait "$server_pid"; server_rc=$?
server_pid=""
if ! grep -q '^room-server stopped$' "$tmp/server.out"; then
  echo "room-server did not stop cleanly (exit $server_rc)"; cat "$tmp/server.err"; exit 1
fi
[ "$teacher_rc" -eq 0 ] && [ "$pupil_rc" -eq 0 ]
