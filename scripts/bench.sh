#!/usr/bin/env bash
# Builds and runs every benchmark program, keeps each one's results as JSON
# in build/bench-results/, then prints the ratios the performance goals are
# stated in, against those goals. Arguments go to every program (for
# example --benchmark_filter=Ratio). `scripts/bench.sh --table` prints the
# table again from the last results without running anything.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
RESULTS="$BUILD_DIR/bench-results"

if [ "${1:-}" != "--table" ]; then
  scripts/setup.sh
  mkdir -p "$RESULTS"
  for b in "$BUILD_DIR"/bench/bench_*; do
    [ -x "$b" ] || continue
    name=$(basename "$b")
    echo "== $name"
    "$b" --benchmark_out="$RESULTS/$name.json" --benchmark_out_format=json "$@"
  done
fi

python3 - "$RESULTS" <<'PY'
import glob, json, os, sys

rows = {}
for path in glob.glob(os.path.join(sys.argv[1], "*.json")):
    with open(path) as f:
        for b in json.load(f).get("benchmarks", []):
            rows[b["name"].split("/iterations")[0].split("/real_time")[0]] = b

def get(name, counter):
    b = rows.get(name)
    return None if b is None or counter not in b else float(b[counter])

def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b

def diff(a, b):
    return None if a is None or b is None else a - b

# Texts for the info rows: a counter's lowest .. highest window, a median with
# its spread, a benchmark's label.
def spread(name, counter):
    lo, hi = get(name, counter + " min"), get(name, counter + " max")
    return None if lo is None or hi is None else "%.2f .. %.2f" % (lo, hi)

def triple(name, counter, scale):
    mid, lo, hi = get(name, counter), get(name, counter + " min"), get(name, counter + " max")
    if mid is None or lo is None or hi is None:
        return None
    return "%.2f (%.2f .. %.2f)" % (mid * scale, lo * scale, hi * scale)

def label(name):
    b = rows.get(name)
    return None if b is None or not b.get("label") else b["label"]

# The CI stages' wall times (.ci/run keeps them beside the results).
ci_minutes = None
try:
    with open(os.path.join(sys.argv[1], "ci-stages.json")) as f:
        ci_minutes = sum(json.load(f).values()) / 60.0
except (OSError, ValueError):
    pass

relay1 = "BM_RelayRoomsRealTime/1"
relay100 = "BM_RelayRoomsRealTime/100"
kept = get(relay100, "kept up")

goals = [
    ("serializer encode+decode / memcpy", get("BM_Ratio_RoundTrip_Ours_vs_Memcpy", "ratio"), "<=", 1.5),
    ("  encode alone / memcpy", get("BM_Ratio_Encode_Ours_vs_Memcpy", "ratio"), None, None),
    ("  decode alone / memcpy", get("BM_Ratio_Decode_Ours_vs_Memcpy", "ratio"), None, None),
    ("serializer encode+decode / msgpack", get("BM_Ratio_RoundTrip_Ours_vs_Msgpack", "ratio"), "<", 1.0),
    ("serializer encode allocs/message", get("BM_Encode_Ours", "allocs/op"), "<=", 0.0),
    ("serializer decode allocs beyond hand-written",
     diff(get("BM_Decode_Ours", "allocs/op"), get("BM_Decode_Memcpy", "allocs/op")), "<=", 0.0),
    ("relay core share, 1 room of 31", get(relay1, "relay core"), "<", 0.05),
    ("relay core share, 100 rooms of 31", get(relay100, "relay core"), "<", 1.0),
    ("relay 100 rooms: deliveries kept up", kept, ">=", 0.95),
    ("relay cpu/delivery / raw send, 1 room (median)", get(relay1, "ratio vs raw"), "<=", 1.3),
    ("  lowest .. highest window", spread(relay1, "ratio vs raw"), None, None),
    ("relay cpu/delivery / raw send, 100 rooms (median)", get(relay100, "ratio vs raw"), "<=", 1.3),
    ("  lowest .. highest window", spread(relay100, "ratio vs raw"), None, None),
    ("  raw send us, 1 room: median, lowest .. highest",
     triple(relay1, "raw cpu/message", 1e6), None, None),
    ("in-process hub cost/delivery, 1..100 rooms", get("BM_Ratio_HubPerDelivery", "ratio"), "<=", 1.3),
    ("  the relay alone, 100 rooms / 1 room", ratio(get("BM_RelayOnlyRooms/100", "ns/delivery"),
                                                  get("BM_RelayOnlyRooms/1", "ns/delivery")), None, None),
    ("start-up to lesson selection / empty program", get("BM_Ratio_StartUp_vs_Empty", "ratio"), "<=", 10.0),
    ("  the whole process, to its exit", get("BM_Ratio_StartUp_vs_Empty", "whole process ratio"), None, None),
    ("  the whole process in CPU time (user + system)", get("BM_Ratio_StartUp_vs_Empty", "cpu ratio"), None, None),
    ("lesson-client to the teacher's pick / the probe", get("BM_Ratio_Client_vs_Probe", "ratio"), "<=", 1.2),
    ("  lesson-client to the pick, ms", get("BM_Ratio_Client_vs_Probe", "client to the pick ms"), None, None),
    ("every card's steady play us/device frame: the worst",
     get("BM_EveryCardSteadyPlay", "worst_card_us_per_device_frame"), "<", 170.0),
    ("  the median card", get("BM_EveryCardSteadyPlay", "median_card_us_per_device_frame"), "<", 170.0),
    ("  the slowest cards", label("BM_EveryCardSteadyPlay"), None, None),
    ("steady play, 30 lessons side by side / 1 lesson", get("BM_Ratio_Lessons30_vs_1", "ratio"), "<=", 1.3),
    ("lesson steady play us/device frame (1 lesson)", get("BM_ClassroomLessons/1", "play_us_per_device_frame"), "<", 170.0),
    ("lesson steady play us/device frame (5 lessons)", get("BM_ClassroomLessons/5", "play_us_per_device_frame"), "<", 170.0),
    ("lesson steady play us/device frame (30 lessons)", get("BM_ClassroomLessons/30", "play_us_per_device_frame"), "<", 170.0),
    ("  an activity's load, ms per device (1 lesson)", get("BM_ClassroomLessons/1", "load_ms_per_device"), None, None),
    ("  a device's start-up, ms (1 lesson)", get("BM_ClassroomLessons/1", "startup_ms_per_device"), None, None),
    ("  whole lesson ms/device frame, all together (30)", get("BM_ClassroomLessons/30", "ms_per_device_frame"), None, None),
    ("lesson peak heap MB per device (1 lesson)", get("BM_ClassroomLessons/1", "peak_heap_MB_per_device"), "<", 64.0),
    ("lesson peak heap MB per device (30 lessons)", get("BM_ClassroomLessons/30", "peak_heap_MB_per_device"), "<", 64.0),
    ("lesson peak RSS MB per device (1 lesson)", get("BM_ClassroomLessons/1", "peak_rss_MB_per_device"), None, None),
    ("  a device's own process: heap MB, pack included", get("BM_ClassroomLessons/1", "process_heap_MB_per_device"), None, None),
    ("start-up process peak RSS MB", get("BM_Ratio_StartUp_vs_Empty", "start-up peak RSS MB"), None, None),
    ("engine cost/object, 100..10k objects", get("BM_Ratio_PerObject", "ratio"), "<=", 1.3),
    ("CI, both stages, minutes (last .ci/run)", ci_minutes, "<", 30.0),
    ("FInt::Sqrt / std::sqrt (bit-identical only)", get("BM_Ratio_FIntSqrt_vs_Double", "ratio"), None, None),
]

ops = {"<=": lambda a, b: a <= b + 1e-9, "<": lambda a, b: a < b, ">=": lambda a, b: a >= b}
print()
print("%-50s %10s %8s  %s" % ("goal", "measured", "target", ""))
for name, value, op, target in goals:
    if op is None and isinstance(value, str):
        print("%-50s %s" % (name, value))
        continue
    shown = "-" if value is None else "%.3f" % value
    if op is None:
        print("%-50s %10s %8s  %s" % (name, shown, "", "info"))
        continue
    verdict = "not run" if value is None else ("ok" if ops[op](value, target) else "SHORT")
    print("%-50s %10s %8s  %s" % (name, shown, op + ("%g" % target), verdict))
PY
