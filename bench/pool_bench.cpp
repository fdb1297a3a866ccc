// Pools, shuffles and sorts in their steady state: taking and returning
// from a pool whose storage is large enough, shuffling and sorting in place,
// and walking a lazy filter (one walker per walk, no copy of the source).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/collections/array_ext_lazy.h"
#include "core/collections/array_ext_random.h"
#include "core/pooling/pool.h"
#include "platform/engine/device/device.h"

namespace {

using namespace Quarn;

// The hooks are empty, so the measured time is the pool's own work and not that of the pooled
// object.
struct Item : Pooling::IPoolable {
  void OnTaken() override {}
  void Destroy() override {}
  void OnCreated(Pooling::IPool&) override {}
  void Dispose() override {}
};

void BM_PoolTakeAndReturn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Both size arguments equal n, the number of items out at once in each iteration.
  Pooling::Pool<Item> pool([](Pooling::Pool<Item>&) { return std::make_shared<Item>(); }, n, n);
  std::vector<std::shared_ptr<Item>> taken(static_cast<std::size_t>(n));
  for (auto _ : state) {
    // All n items are taken before the first goes back, so with n = 8 the pool has to cover 8
    // outstanding items, not one item reused 8 times.
    for (int i = 0; i < n; ++i) taken[static_cast<std::size_t>(i)] = pool.Get();
    for (int i = 0; i < n; ++i) pool.Return(taken[static_cast<std::size_t>(i)]);
    benchmark::DoNotOptimize(pool.Count());
  }
  // One item here means a take together with its return.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PoolTakeAndReturn)->Arg(8)->Arg(1024);

void BM_ShuffleInPlace(benchmark::State& state) {
  Eng::Device device;
  // Declared after device, so the scope ends before the device is destroyed.
  Eng::Device::Scope scope(device);
  std::vector<int> values(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i);
  for (auto _ : state) {
    // Each shuffle starts from the order the previous one left; nothing is reset.
    Collections::ArrayExt::Shuffle(values);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShuffleInPlace)->Arg(64)->Arg(4096);

void BM_QuicksortShuffled(benchmark::State& state) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  std::vector<int> values(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i);
  for (auto _ : state) {
    // Without a fresh shuffle, every iteration after the first would sort input that is already
    // sorted. The pause keeps its cost out of the result.
    state.PauseTiming();
    Collections::ArrayExt::Shuffle(values);
    state.ResumeTiming();
    // The subtraction cannot overflow, because the values run only from 0 to 4095.
    Collections::ArrayExt::Quicksort(values, [](int a, int b) { return a - b; });
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QuicksortShuffled)->Arg(64)->Arg(4096);

void BM_LazyWhereWalk(benchmark::State& state) {
  std::vector<int> values(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i);
  // The filter is built once; each range-for below starts a new walk over it.
  auto even = Collections::ArrayExt::Where(values, [](int v) { return v % 2 == 0; });
  for (auto _ : state) {
    long sum = 0;
    for (int v : even) sum += v;
    benchmark::DoNotOptimize(sum);
  }
  // Counts the elements examined, 4096, not the 2048 even ones that reach the sum.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LazyWhereWalk)->Arg(4096);

}  // namespace
