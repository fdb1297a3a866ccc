/*
 * Serves small blocks from one free list and one run of chunk memory per size class, under a
 * single lock; sizes of zero or above kLargest go to the heap in both directions.
 */
#include "platform/engine/scene/object_pool.h"

#include "platform/engine/device/device.h"

namespace Eng {

namespace {
struct PoolSlot {
  std::shared_ptr<PoolMemory> memory = std::make_shared<PoolMemory>();
};
}  // namespace

std::shared_ptr<PoolMemory> PoolMemory::Of(Device& device) { return device.Slot<PoolSlot>().memory; }

std::shared_ptr<PoolMemory> PoolMemory::Current() {
  Device* device = Device::CurrentOrNull();
  return device ? Of(*device) : nullptr;
}

void* PoolMemory::Allocate(std::size_t bytes) {
  if (bytes == 0 || bytes > kLargest) return ::operator new(bytes);
  // Rounds up to whole grains: 40 bytes become 48, class index 2.
  const std::size_t size = (bytes + kGrain - 1) / kGrain * kGrain;
  std::lock_guard lock(_mutex);
  SizeClass& c = _classes[size / kGrain - 1];
  if (c.free) {
    FreeBlock* block = c.free;
    c.free = block->next;
    return block;
  }
  if (static_cast<std::size_t>(c.end - c.next) < size) {
    _chunks.push_back(std::make_unique<std::byte[]>(kChunkBytes));
    c.next = _chunks.back().get();
    // Trims the end to whole blocks: 682 blocks of 48 bytes use 32736 of 32768.
    c.end = c.next + kChunkBytes / size * size;
  }
  void* block = c.next;
  c.next += size;
  return block;
}

// The byte count must match the allocation, because it selects the free list.
void PoolMemory::Free(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes == 0 || bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  const std::size_t size = (bytes + kGrain - 1) / kGrain * kGrain;
  std::lock_guard lock(_mutex);
  auto* free = ::new (block) FreeBlock{_classes[size / kGrain - 1].free};
  _classes[size / kGrain - 1].free = free;
}

}  // namespace Eng
