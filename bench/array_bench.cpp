// The growable array's steady state: an array reused across fill cycles
// stops allocating once its buffer is large enough, so a refill costs only
// the stores.
#include <benchmark/benchmark.h>

#include "core/collections/array.h"

namespace {

using Quarn::Collections::Array;

void BM_ArrayRefillReused(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Array<int> array(1);
  for (auto _ : state) {
    array.Clear();
    for (int i = 0; i < n; ++i) array.Add(i);
    benchmark::DoNotOptimize(array.Items.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayRefillReused)->Arg(64)->Arg(4096);

void BM_ArrayFillFresh(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Array<int> array(1);
    for (int i = 0; i < n; ++i) array.Add(i);
    benchmark::DoNotOptimize(array.Items.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayFillFresh)->Arg(64)->Arg(4096);

void BM_ArraySwapRemoveAndRefill(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Array<int> array(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) array.Add(i);
    while (array.Count > 0) array.SwapRemove(0);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArraySwapRemoveAndRefill)->Arg(4096);

}  // namespace
