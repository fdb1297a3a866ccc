// Deterministic numerics against plain machine arithmetic: FInt multiply,
// divide and square root against int64_t and double, the xorshift
// generators against std::mt19937. Each pair also reports the ratio
// (ours / baseline) measured in the same run, as the counter "ratio".
// Arithmetic passes are independent operations (each result stored to its
// own slot), so they measure throughput on both sides, not the latency of
// one chained sum.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/numeric/fast_random.h"
#include "core/numeric/fint.h"
#include "core/numeric/xor_random.h"

namespace {

// Every operand vector and result vector holds this many entries, so a pass can index them all
// with one loop counter. The item counts below also use it as the number of operations in a pass.
constexpr std::size_t kValues = 1024;

// Each drawn integer is stored in up to three forms: as the raw bits of an FInt, as a plain
// int64_t, and divided by 32768 as a double. A drawn 49152 is therefore 49152 in ia and 1.5 in da.
// Index i must refer to the same draw in all of them, or the two sides of a ratio would work on
// different inputs.
struct Operands {
  std::vector<Quarn::FInt> fa, fb;
  std::vector<std::int64_t> ia, ib;
  std::vector<double> da, db;
  std::vector<Quarn::FInt> fs;  // square root operands: positive, over the usual range
  std::vector<double> ds;
  Operands() {
    // The fixed seed gives every run the same operands. Each round draws a, b and s in that order,
    // so adding or moving a draw changes the values that follow it.
    Quarn::XorRandom r(12345);
    for (std::size_t i = 0; i < kValues; ++i) {
      // Values in about [-64, 64), divisors never zero.
      const std::int64_t a = static_cast<std::int64_t>(r.Next() % (1 << 22)) - (1 << 21);
      // A remainder of 0 becomes 1, and the largest, 4194303, becomes 4194304, which is 128.0 as a
      // double. Int64DivPass needs this, since integer division by zero is undefined.
      const std::int64_t b = static_cast<std::int64_t>(r.Next() % (1 << 22)) + 1;
      fa.push_back(Quarn::FInt::FromRaw(a));
      fb.push_back(Quarn::FInt::FromRaw(b));
      ia.push_back(a);
      ib.push_back(b);
      da.push_back(static_cast<double>(a) / 32768.0);
      db.push_back(static_cast<double>(b) / 32768.0);
      // Square roots have no int64_t baseline, so this draw goes only to fs and ds. The largest
      // raw value, 67108864, is 2048.0 as a double.
      const std::int64_t s = static_cast<std::int64_t>(r.Next() % (1 << 26)) + 1;
      fs.push_back(Quarn::FInt::FromRaw(s));
      ds.push_back(static_cast<double>(s) / 32768.0);
    }
  }
};

// Built on the first call and then shared, read-only, by all the arithmetic passes.
const Operands& Data() {
  static const Operands data;
  return data;
}

// Results of one pass, one slot per operation.
struct Results {
  // Sized up front, so a pass assigns by index and never grows a vector.
  std::vector<Quarn::FInt> f = std::vector<Quarn::FInt>(kValues);
  std::vector<std::int64_t> i = std::vector<std::int64_t>(kValues);
  std::vector<double> d = std::vector<double>(kValues);
};
// Passes with the same result type overwrite the same slots, so a result lasts only until the next
// such pass. Running these benchmarks on several threads would make them race on the slots.
Results& Out() {
  static Results results;
  return results;
}

// One pass over the operands; returns something the optimiser must keep.
template <class T>
const T* Kept(std::vector<T>& out) {
  // Makes the compiler assume that memory may be read here, so the stores into out have to happen.
  // The callers hand the returned pointer to DoNotOptimize, which lets the buffer escape; without
  // both, a loop whose results nobody reads could be dropped.
  benchmark::ClobberMemory();
  return out.data();
}
const Quarn::FInt* FIntMulPass() {
  const auto& d = Data();
  auto& out = Out().f;
  for (std::size_t i = 0; i < kValues; ++i) out[i] = d.fa[i] * d.fb[i];
  return Kept(out);
}
const Quarn::FInt* FIntDivPass() {
  const auto& d = Data();
  auto& out = Out().f;
  for (std::size_t i = 0; i < kValues; ++i) out[i] = d.fa[i] / d.fb[i];
  return Kept(out);
}
const Quarn::FInt* FIntSqrtPass() {
  const auto& d = Data();
  auto& out = Out().f;
  // Reads fs because fa also holds negative values.
  for (std::size_t i = 0; i < kValues; ++i) out[i] = Quarn::FInt::Sqrt(d.fs[i]);
  return Kept(out);
}
const std::int64_t* Int64MulPass() {
  const auto& d = Data();
  auto& out = Out().i;
  // Multiplies the raw integers without rescaling: 32768 * 32768, which stands for 1.0 * 1.0,
  // stores 1073741824. Products stay within 2^43 in magnitude, so they cannot overflow.
  for (std::size_t i = 0; i < kValues; ++i) out[i] = d.ia[i] * d.ib[i];
  return Kept(out);
}
const std::int64_t* Int64DivPass() {
  const auto& d = Data();
  auto& out = Out().i;
  // The quotient is truncated, so 32768 / 65536 stores 0 where DoubleDivPass stores 0.5. The
  // baseline is the cost of the machine operation, not an equal result.
  for (std::size_t i = 0; i < kValues; ++i) out[i] = d.ia[i] / d.ib[i];
  return Kept(out);
}
const double* DoubleMulPass() {
  const auto& d = Data();
  auto& out = Out().d;
  for (std::size_t i = 0; i < kValues; ++i) out[i] = d.da[i] * d.db[i];
  return Kept(out);
}
const double* DoubleDivPass() {
  const auto& d = Data();
  auto& out = Out().d;
  for (std::size_t i = 0; i < kValues; ++i) out[i] = d.da[i] / d.db[i];
  return Kept(out);
}
const double* DoubleSqrtPass() {
  const auto& d = Data();
  auto& out = Out().d;
  for (std::size_t i = 0; i < kValues; ++i) out[i] = std::sqrt(d.ds[i]);
  return Kept(out);
}

// Times a group of passes with one pair of clock reads, so the cost of reading the clock is spread
// over them. steady_clock cannot jump backwards during a measurement.
template <class F>
double SecondsFor(F pass, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) benchmark::DoNotOptimize(pass());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Alternates the two sides within each iteration, so a change in machine speed during the run
// tends to affect both. The ratio divides the summed times: 0.3 s against 0.2 s gives 1.5, and a
// value below 1 means ours was faster.
template <class Ours, class Base>
void Pair(benchmark::State& state, Ours ours, Base base) {
  double oursSeconds = 0, baseSeconds = 0;
  for (auto _ : state) {
    oursSeconds += SecondsFor(ours, 16);
    baseSeconds += SecondsFor(base, 16);
  }
  // Counts the operations of one side: 10 iterations give 10 * 16 * 1024 = 163840. The 16 must
  // match the repeats passed to SecondsFor.
  state.SetItemsProcessed(state.iterations() * 16 * static_cast<std::int64_t>(kValues));
  // Reports 0 when the baseline took no measurable time, which avoids a division by zero.
  state.counters["ratio"] = baseSeconds > 0 ? oursSeconds / baseSeconds : 0;
}

void BM_FIntMul(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FIntMulPass());
  // An iteration is a whole pass, so its reported time covers 1024 multiplications; the item count
  // turns that into a rate per operation.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
void BM_Int64Mul(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Int64MulPass());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
void BM_DoubleMul(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DoubleMulPass());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
void BM_FIntDiv(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FIntDivPass());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
void BM_Int64Div(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Int64DivPass());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
void BM_DoubleDiv(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DoubleDivPass());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}

void BM_FIntSqrt(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FIntSqrtPass());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
void BM_DoubleSqrt(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DoubleSqrtPass());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}

void BM_Ratio_FIntMul_vs_Int64(benchmark::State& state) { Pair(state, FIntMulPass, Int64MulPass); }
void BM_Ratio_FIntMul_vs_Double(benchmark::State& state) { Pair(state, FIntMulPass, DoubleMulPass); }
void BM_Ratio_FIntDiv_vs_Int64(benchmark::State& state) { Pair(state, FIntDivPass, Int64DivPass); }
void BM_Ratio_FIntDiv_vs_Double(benchmark::State& state) { Pair(state, FIntDivPass, DoubleDivPass); }
void BM_Ratio_FIntSqrt_vs_Double(benchmark::State& state) { Pair(state, FIntSqrtPass, DoubleSqrtPass); }

// ---- generators: kValues draws per pass ----
std::int32_t XorPass(Quarn::XorRandom& r) {
  std::int32_t acc = 0;
  // Folding each draw into acc makes the result depend on all of them, so none can be optimised
  // away.
  for (std::size_t i = 0; i < kValues; ++i) acc ^= r.Next();
  return acc;
}
std::int32_t FastPass(Quarn::FastRandom& r) {
  std::int32_t acc = 0;
  for (std::size_t i = 0; i < kValues; ++i) acc ^= r.Next();
  return acc;
}
// std::mt19937 refills its 624-word state in bulk, so a pass of 1024 draws includes one or two
// refills.
std::uint32_t MtPass(std::mt19937& r) {
  std::uint32_t acc = 0;
  for (std::size_t i = 0; i < kValues; ++i) acc ^= r();
  return acc;
}

void BM_XorRandomNext(benchmark::State& state) {
  // Seeded outside the loop, so seeding is not timed and each pass continues the sequence where
  // the last one stopped.
  Quarn::XorRandom r(1);
  for (auto _ : state) benchmark::DoNotOptimize(XorPass(r));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
void BM_FastRandomNext(benchmark::State& state) {
  Quarn::FastRandom r(1);
  for (auto _ : state) benchmark::DoNotOptimize(FastPass(r));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
void BM_Mt19937(benchmark::State& state) {
  std::mt19937 r(1);
  for (auto _ : state) benchmark::DoNotOptimize(MtPass(r));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
void BM_Ratio_XorRandom_vs_Mt19937(benchmark::State& state) {
  Quarn::XorRandom x(1);
  std::mt19937 m(1);
  // SecondsFor takes its callable by value. Capturing by reference keeps one generator advancing
  // through all those copies.
  Pair(state, [&] { return XorPass(x); }, [&] { return MtPass(m); });
}
void BM_Ratio_FastRandom_vs_Mt19937(benchmark::State& state) {
  Quarn::FastRandom f(1);
  std::mt19937 m(1);
  Pair(state, [&] { return FastPass(f); }, [&] { return MtPass(m); });
}

}  // namespace

// Benchmarks run in the order registered here, which keeps each operation next to its baselines in
// the report.
BENCHMARK(BM_FIntMul);
BENCHMARK(BM_Int64Mul);
BENCHMARK(BM_DoubleMul);
BENCHMARK(BM_FIntDiv);
BENCHMARK(BM_Int64Div);
BENCHMARK(BM_DoubleDiv);
BENCHMARK(BM_FIntSqrt);
BENCHMARK(BM_DoubleSqrt);
BENCHMARK(BM_Ratio_FIntMul_vs_Int64);
BENCHMARK(BM_Ratio_FIntMul_vs_Double);
BENCHMARK(BM_Ratio_FIntDiv_vs_Int64);
BENCHMARK(BM_Ratio_FIntDiv_vs_Double);
BENCHMARK(BM_Ratio_FIntSqrt_vs_Double);
BENCHMARK(BM_XorRandomNext);
BENCHMARK(BM_FastRandomNext);
BENCHMARK(BM_Mt19937);
BENCHMARK(BM_Ratio_XorRandom_vs_Mt19937);
BENCHMARK(BM_Ratio_FastRandom_vs_Mt19937);
