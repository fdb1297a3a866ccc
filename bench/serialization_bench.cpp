// The binary wire format against two baselines, on one representative
// message: a lesson state of 26 objects (the lesson, 8 players, one theme
// every player shares, 16 board tiles), with strings, arrays, shared
// references and a cycle (each player refers back to the lesson).
//   Ours     the message serializer (object graph, type ids, UTF-16 strings)
//   Memcpy   hand-written code for exactly this graph: fields copied into a
//            reused buffer, UTF-8 strings, references as indexes
//   Msgpack  msgpack-c++ (packer into a reused sbuffer; unpack, then build
//            the objects), the same fields and indexes
// Every row reports "allocs/op" (blocks taken from malloc, calloc or realloc
// per message, operator new included: new takes its memory from malloc),
// "new/op" (operator new calls alone) and "bytes" (that side's own message
// size). Bytes/s are counted on one reference size for all sides (our
// message's), so they compare time for the same content. Decode and round
// trip rows add "allocs/object" (per object created; 26 per message).
// The Ratio benchmarks time both sides alternately in the same run and
// report ours / baseline as "ratio"; RoundTrip is encode + decode.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#if __has_include(<msgpack.hpp>)
#define MSGPACK_NO_BOOST 1
#include <msgpack.hpp>
#define HAVE_MSGPACK 1
#endif

#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/lesson_graph_sample.h"

// ---- allocation counting ----
// malloc, calloc and realloc are interposed (glibc lets the program define
// them and keeps its own entry points as __libc_*), so allocations made
// outside operator new are seen too.

#if defined(__GNUC__) && !defined(__clang__)
// The counting operators below pair malloc with free, which g++ cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<std::int64_t> g_allocations{0};  // malloc, calloc, realloc
std::atomic<std::int64_t> g_news{0};         // operator new
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* malloc(std::size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
}

// Counts, then takes the block from malloc (counted there as well).
void* operator new(std::size_t size) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace Quarn;
using namespace Quarn::Serialization;

// ---- the message (core/serialization/lesson_graph_sample.h) ----

using Sample::Lesson;
using Sample::LessonTheme;
using Sample::Player;
using Sample::Tile;

std::shared_ptr<const TypeCreatorStream> Registry() { return Sample::SampleRegistry(); }
std::shared_ptr<Lesson> MakeLesson() { return Sample::MakeSampleLesson(); }
void BreakCycles(const std::shared_ptr<Lesson>& lesson) { Sample::BreakSampleCycles(lesson); }

struct Fixture {
  std::shared_ptr<Lesson> lesson = MakeLesson();
  EngineStreamSerializer serializer{Registry(), 1024};
  ~Fixture() { BreakCycles(lesson); }
};

// ---- ours ----

[[gnu::noinline]] std::span<const std::uint8_t> OursEncode(EngineStreamSerializer& s, const std::shared_ptr<Lesson>& lesson) {
  s.Serialize(lesson, [](const std::shared_ptr<Lesson>& root, StreamSerializer& w) { w.WriteObject(root); });
  return s.WrittenBytes();
}

[[gnu::noinline]] std::shared_ptr<Lesson> OursDecode(EngineStreamSerializer& s, std::span<const std::uint8_t> bytes) {
  s.SetBytes(bytes);
  return s.Deserialize<Lesson>();
}

// ---- hand-written memcpy baseline ----

class MemcpyWriter {
 public:
  void Clear() { _size = 0; }
  template <class T>
  void Put(const T& v) {
    Reserve(sizeof(T));
    std::memcpy(_bytes.data() + _size, &v, sizeof(T));
    _size += sizeof(T);
  }
  void Put(const std::optional<std::string>& s) {
    if (!s) {
      Put(std::int32_t{-1});
      return;
    }
    Put(static_cast<std::int32_t>(s->size()));
    Reserve(s->size());
    std::memcpy(_bytes.data() + _size, s->data(), s->size());
    _size += s->size();
  }
  std::span<const std::uint8_t> Bytes() const { return {_bytes.data(), _size}; }

 private:
  void Reserve(std::size_t n) {
    if (_bytes.size() - _size < n) _bytes.resize(std::max(_bytes.size() * 2, _size + n));
  }
  std::vector<std::uint8_t> _bytes = std::vector<std::uint8_t>(2048);
  std::size_t _size = 0;
};

class MemcpyReader {
 public:
  explicit MemcpyReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}
  template <class T>
  T Get() {
    if (_bytes.size() - _at < sizeof(T)) throw std::out_of_range("message");
    T v;
    std::memcpy(&v, _bytes.data() + _at, sizeof(T));
    _at += sizeof(T);
    return v;
  }
  std::optional<std::string> String() {
    const auto n = Get<std::int32_t>();
    if (n < 0) return std::nullopt;
    if (_bytes.size() - _at < static_cast<std::size_t>(n)) throw std::out_of_range("message");
    std::string s(reinterpret_cast<const char*>(_bytes.data() + _at), static_cast<std::size_t>(n));
    _at += static_cast<std::size_t>(n);
    return s;
  }

 private:
  std::span<const std::uint8_t> _bytes;
  std::size_t _at = 0;
};

// Layout: lesson fields, theme, then the players and tiles in order (the
// shared theme and the back reference are implied by the structure).
[[gnu::noinline]] std::span<const std::uint8_t> MemcpyEncode(MemcpyWriter& w, const Lesson& lesson) {
  w.Clear();
  w.Put(lesson.Name);
  w.Put(lesson.Round);
  w.Put(lesson.Theme->Name);
  w.Put(lesson.Theme->Color);
  w.Put(static_cast<std::int32_t>(lesson.Players->size()));
  for (const auto& p : *lesson.Players) {
    w.Put(p->Name);
    w.Put(p->Score);
    w.Put(p->Position.x);
    w.Put(p->Position.y);
    w.Put(static_cast<std::uint8_t>(p->Ready));
    w.Put(static_cast<std::int32_t>(p->Tags->size()));
    for (const auto& t : *p->Tags) w.Put(t);
  }
  w.Put(static_cast<std::int32_t>(lesson.Tiles->size()));
  for (const auto& t : *lesson.Tiles) {
    w.Put(t->X);
    w.Put(t->Y);
    w.Put(t->Kind);
    w.Put(t->Label);
  }
  return w.Bytes();
}

[[gnu::noinline]] std::shared_ptr<Lesson> MemcpyDecode(std::span<const std::uint8_t> bytes) {
  MemcpyReader r(bytes);
  auto lesson = std::make_shared<Lesson>();
  lesson->Name = r.String();
  lesson->Round = r.Get<std::int32_t>();
  lesson->Theme = std::make_shared<LessonTheme>();
  lesson->Theme->Name = r.String();
  lesson->Theme->Color = r.Get<std::int32_t>();
  const auto players = r.Get<std::int32_t>();
  lesson->Players.emplace();
  lesson->Players->reserve(static_cast<std::size_t>(players));
  for (std::int32_t i = 0; i < players; ++i) {
    auto p = std::make_shared<Player>();
    p->Name = r.String();
    p->Score = r.Get<std::int32_t>();
    p->Position.x = r.Get<float>();
    p->Position.y = r.Get<float>();
    p->Ready = r.Get<std::uint8_t>() != 0;
    const auto tags = r.Get<std::int32_t>();
    p->Tags.emplace();
    p->Tags->reserve(static_cast<std::size_t>(tags));
    for (std::int32_t k = 0; k < tags; ++k) p->Tags->push_back(r.String());
    p->Theme = lesson->Theme;
    p->Owner = lesson;
    lesson->Players->push_back(std::move(p));
  }
  const auto tiles = r.Get<std::int32_t>();
  lesson->Tiles.emplace();
  lesson->Tiles->reserve(static_cast<std::size_t>(tiles));
  for (std::int32_t i = 0; i < tiles; ++i) {
    auto t = std::make_shared<Tile>();
    t->X = r.Get<std::int32_t>();
    t->Y = r.Get<std::int32_t>();
    t->Kind = r.Get<std::int32_t>();
    t->Label = r.String();
    lesson->Tiles->push_back(std::move(t));
  }
  return lesson;
}

// ---- msgpack ----
#ifdef HAVE_MSGPACK

void PackString(msgpack::packer<msgpack::sbuffer>& pk, const std::optional<std::string>& s) {
  if (s) {
    pk.pack(*s);
  } else {
    pk.pack_nil();
  }
}

std::span<const std::uint8_t> MsgpackEncode(msgpack::sbuffer& buffer, const Lesson& lesson) {
  buffer.clear();
  msgpack::packer<msgpack::sbuffer> pk(buffer);
  pk.pack_array(5);
  PackString(pk, lesson.Name);
  pk.pack(lesson.Round);
  pk.pack_array(2);
  PackString(pk, lesson.Theme->Name);
  pk.pack(lesson.Theme->Color);
  pk.pack_array(static_cast<std::uint32_t>(lesson.Players->size()));
  for (const auto& p : *lesson.Players) {
    pk.pack_array(6);
    PackString(pk, p->Name);
    pk.pack(p->Score);
    pk.pack(p->Position.x);
    pk.pack(p->Position.y);
    pk.pack(p->Ready);
    pk.pack_array(static_cast<std::uint32_t>(p->Tags->size()));
    for (const auto& t : *p->Tags) PackString(pk, t);
  }
  pk.pack_array(static_cast<std::uint32_t>(lesson.Tiles->size()));
  for (const auto& t : *lesson.Tiles) {
    pk.pack_array(4);
    pk.pack(t->X);
    pk.pack(t->Y);
    pk.pack(t->Kind);
    PackString(pk, t->Label);
  }
  return {reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size()};
}

std::optional<std::string> UnpackString(const msgpack::object& o) {
  if (o.is_nil()) return std::nullopt;
  return o.as<std::string>();
}

std::shared_ptr<Lesson> MsgpackDecode(std::span<const std::uint8_t> bytes) {
  msgpack::object_handle handle =
      msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const msgpack::object& root = handle.get();
  const auto& f = root.via.array;
  auto lesson = std::make_shared<Lesson>();
  lesson->Name = UnpackString(f.ptr[0]);
  lesson->Round = f.ptr[1].as<std::int32_t>();
  lesson->Theme = std::make_shared<LessonTheme>();
  lesson->Theme->Name = UnpackString(f.ptr[2].via.array.ptr[0]);
  lesson->Theme->Color = f.ptr[2].via.array.ptr[1].as<std::int32_t>();
  const auto& players = f.ptr[3].via.array;
  lesson->Players.emplace();
  lesson->Players->reserve(players.size);
  for (std::uint32_t i = 0; i < players.size; ++i) {
    const auto& pf = players.ptr[i].via.array;
    auto p = std::make_shared<Player>();
    p->Name = UnpackString(pf.ptr[0]);
    p->Score = pf.ptr[1].as<std::int32_t>();
    p->Position.x = pf.ptr[2].as<float>();
    p->Position.y = pf.ptr[3].as<float>();
    p->Ready = pf.ptr[4].as<bool>();
    const auto& tags = pf.ptr[5].via.array;
    p->Tags.emplace();
    p->Tags->reserve(tags.size);
    for (std::uint32_t k = 0; k < tags.size; ++k) p->Tags->push_back(UnpackString(tags.ptr[k]));
    p->Theme = lesson->Theme;
    p->Owner = lesson;
    lesson->Players->push_back(std::move(p));
  }
  const auto& tiles = f.ptr[4].via.array;
  lesson->Tiles.emplace();
  lesson->Tiles->reserve(tiles.size);
  for (std::uint32_t i = 0; i < tiles.size; ++i) {
    const auto& tf = tiles.ptr[i].via.array;
    auto t = std::make_shared<Tile>();
    t->X = tf.ptr[0].as<std::int32_t>();
    t->Y = tf.ptr[1].as<std::int32_t>();
    t->Kind = tf.ptr[2].as<std::int32_t>();
    t->Label = UnpackString(tf.ptr[3]);
    lesson->Tiles->push_back(std::move(t));
  }
  return lesson;
}

#endif  // HAVE_MSGPACK

// ---- benchmarks ----

constexpr double kObjectsPerMessage = Sample::kSampleObjects;

// Our message's size: the one reference for bytes/s on every side.
std::int64_t ReferenceBytes() {
  static const std::int64_t bytes = [] {
    Fixture f;
    return static_cast<std::int64_t>(OursEncode(f.serializer, f.lesson).size());
  }();
  return bytes;
}

struct AllocationCount {
  std::int64_t allocations = g_allocations.load();
  std::int64_t news = g_news.load();
  void Report(benchmark::State& state, bool perObject) const {
    const double n = static_cast<double>(state.iterations());
    const double a = static_cast<double>(g_allocations.load() - allocations) / n;
    state.counters["allocs/op"] = a;
    state.counters["new/op"] = static_cast<double>(g_news.load() - news) / n;
    if (perObject) state.counters["allocs/object"] = a / kObjectsPerMessage;
  }
};

template <class Encode>
void EncodeBench(benchmark::State& state, Encode encode) {
  const auto reference = ReferenceBytes();
  std::size_t bytes = encode().size();  // warm: buffers grown once
  const AllocationCount count;
  for (auto _ : state) {
    auto span = encode();
    benchmark::DoNotOptimize(span.data());
    bytes = span.size();
  }
  count.Report(state, false);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * reference);
}

template <class Decode>
void DecodeBench(benchmark::State& state, std::span<const std::uint8_t> bytes, Decode decode) {
  const auto reference = ReferenceBytes();
  BreakCycles(decode(bytes));  // warm
  const AllocationCount count;
  for (auto _ : state) {
    auto lesson = decode(bytes);
    benchmark::DoNotOptimize(lesson.get());
    BreakCycles(lesson);
  }
  count.Report(state, true);
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.SetBytesProcessed(state.iterations() * reference);
}

// Encode, then decode what was encoded (one message each way).
template <class RoundTrip>
void RoundTripBench(benchmark::State& state, RoundTrip roundTrip) {
  const auto reference = ReferenceBytes();
  BreakCycles(roundTrip());  // warm
  const AllocationCount count;
  for (auto _ : state) {
    auto lesson = roundTrip();
    benchmark::DoNotOptimize(lesson.get());
    BreakCycles(lesson);
  }
  count.Report(state, true);
  state.SetBytesProcessed(state.iterations() * reference);
}

void BM_Encode_Ours(benchmark::State& state) {
  Fixture f;
  EncodeBench(state, [&] { return OursEncode(f.serializer, f.lesson); });
}
void BM_Encode_Memcpy(benchmark::State& state) {
  Fixture f;
  MemcpyWriter w;
  EncodeBench(state, [&] { return MemcpyEncode(w, *f.lesson); });
}
#ifdef HAVE_MSGPACK
void BM_Encode_Msgpack(benchmark::State& state) {
  Fixture f;
  msgpack::sbuffer buffer(4096);
  EncodeBench(state, [&] { return MsgpackEncode(buffer, *f.lesson); });
}
#endif

void BM_Decode_Ours(benchmark::State& state) {
  Fixture f;
  auto span = OursEncode(f.serializer, f.lesson);
  const std::vector<std::uint8_t> bytes(span.begin(), span.end());
  DecodeBench(state, bytes, [&](std::span<const std::uint8_t> b) { return OursDecode(f.serializer, b); });
}
void BM_Decode_Memcpy(benchmark::State& state) {
  Fixture f;
  MemcpyWriter w;
  auto span = MemcpyEncode(w, *f.lesson);
  const std::vector<std::uint8_t> bytes(span.begin(), span.end());
  DecodeBench(state, bytes, MemcpyDecode);
}
#ifdef HAVE_MSGPACK
void BM_Decode_Msgpack(benchmark::State& state) {
  Fixture f;
  msgpack::sbuffer buffer(4096);
  auto span = MsgpackEncode(buffer, *f.lesson);
  const std::vector<std::uint8_t> bytes(span.begin(), span.end());
  DecodeBench(state, bytes, MsgpackDecode);
}
#endif

// The three round trips, as the ratio rows run them. Not inlined (nor are the
// encode and decode functions above), so that an instruction profile
// (valgrind --tool=callgrind) shows each one's cost per call: the inclusive
// count of RoundTrips::Ours() (or OursEncode) over its calls.
struct RoundTrips {
  Fixture f;
  EngineStreamSerializer reader{Registry(), 1024};
  MemcpyWriter memcpyWriter;
#ifdef HAVE_MSGPACK
  msgpack::sbuffer buffer{4096};
#endif
  [[gnu::noinline]] std::shared_ptr<Lesson> Ours() { return OursDecode(reader, OursEncode(f.serializer, f.lesson)); }
  [[gnu::noinline]] std::shared_ptr<Lesson> Memcpy() { return MemcpyDecode(MemcpyEncode(memcpyWriter, *f.lesson)); }
#ifdef HAVE_MSGPACK
  [[gnu::noinline]] std::shared_ptr<Lesson> Msgpack() { return MsgpackDecode(MsgpackEncode(buffer, *f.lesson)); }
#endif
};

void BM_RoundTrip_Ours(benchmark::State& state) {
  RoundTrips r;
  RoundTripBench(state, [&] { return r.Ours(); });
}
void BM_RoundTrip_Memcpy(benchmark::State& state) {
  RoundTrips r;
  RoundTripBench(state, [&] { return r.Memcpy(); });
}
#ifdef HAVE_MSGPACK
void BM_RoundTrip_Msgpack(benchmark::State& state) {
  RoundTrips r;
  RoundTripBench(state, [&] { return r.Msgpack(); });
}
#endif

template <class F>
double SecondsFor(F pass, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) pass();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours and a baseline, timed alternately in the same run.
template <class Ours, class Base>
void Ratio(benchmark::State& state, Ours ours, Base base) {
  double oursSeconds = 0, baseSeconds = 0;
  for (auto _ : state) {
    oursSeconds += SecondsFor(ours, 64);
    baseSeconds += SecondsFor(base, 64);
  }
  state.counters["ratio"] = baseSeconds > 0 ? oursSeconds / baseSeconds : 0;
}

void BM_Ratio_Encode_Ours_vs_Memcpy(benchmark::State& state) {
  Fixture f;
  MemcpyWriter w;
  Ratio(state, [&] { benchmark::DoNotOptimize(OursEncode(f.serializer, f.lesson).data()); },
        [&] { benchmark::DoNotOptimize(MemcpyEncode(w, *f.lesson).data()); });
}
#ifdef HAVE_MSGPACK
void BM_Ratio_Encode_Ours_vs_Msgpack(benchmark::State& state) {
  Fixture f;
  msgpack::sbuffer buffer(4096);
  Ratio(state, [&] { benchmark::DoNotOptimize(OursEncode(f.serializer, f.lesson).data()); },
        [&] { benchmark::DoNotOptimize(MsgpackEncode(buffer, *f.lesson).data()); });
}
#endif
void BM_Ratio_Decode_Ours_vs_Memcpy(benchmark::State& state) {
  Fixture f;
  EngineStreamSerializer reader(Registry(), 1024);
  auto ours = OursEncode(f.serializer, f.lesson);
  MemcpyWriter w;
  auto base = MemcpyEncode(w, *f.lesson);
  Ratio(state, [&] { BreakCycles(OursDecode(reader, ours)); }, [&] { BreakCycles(MemcpyDecode(base)); });
}
#ifdef HAVE_MSGPACK
void BM_Ratio_Decode_Ours_vs_Msgpack(benchmark::State& state) {
  Fixture f;
  EngineStreamSerializer reader(Registry(), 1024);
  auto ours = OursEncode(f.serializer, f.lesson);
  msgpack::sbuffer buffer(4096);
  auto base = MsgpackEncode(buffer, *f.lesson);
  Ratio(state, [&] { BreakCycles(OursDecode(reader, ours)); }, [&] { BreakCycles(MsgpackDecode(base)); });
}
#endif

void BM_Ratio_RoundTrip_Ours_vs_Memcpy(benchmark::State& state) {
  RoundTrips r;
  Ratio(state, [&] { BreakCycles(r.Ours()); }, [&] { BreakCycles(r.Memcpy()); });
}
#ifdef HAVE_MSGPACK
void BM_Ratio_RoundTrip_Ours_vs_Msgpack(benchmark::State& state) {
  RoundTrips r;
  Ratio(state, [&] { BreakCycles(r.Ours()); }, [&] { BreakCycles(r.Msgpack()); });
}
#endif

BENCHMARK(BM_Encode_Ours);
BENCHMARK(BM_Encode_Memcpy);
#ifdef HAVE_MSGPACK
BENCHMARK(BM_Encode_Msgpack);
#endif
BENCHMARK(BM_Decode_Ours);
BENCHMARK(BM_Decode_Memcpy);
#ifdef HAVE_MSGPACK
BENCHMARK(BM_Decode_Msgpack);
#endif
BENCHMARK(BM_RoundTrip_Ours);
BENCHMARK(BM_RoundTrip_Memcpy);
#ifdef HAVE_MSGPACK
BENCHMARK(BM_RoundTrip_Msgpack);
#endif
BENCHMARK(BM_Ratio_RoundTrip_Ours_vs_Memcpy);
#ifdef HAVE_MSGPACK
BENCHMARK(BM_Ratio_RoundTrip_Ours_vs_Msgpack);
#endif
BENCHMARK(BM_Ratio_Encode_Ours_vs_Memcpy);
#ifdef HAVE_MSGPACK
BENCHMARK(BM_Ratio_Encode_Ours_vs_Msgpack);
#endif
BENCHMARK(BM_Ratio_Decode_Ours_vs_Memcpy);
#ifdef HAVE_MSGPACK
BENCHMARK(BM_Ratio_Decode_Ours_vs_Msgpack);
#endif

}  // namespace
