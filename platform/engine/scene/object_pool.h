#pragma once
// Per-device memory for the engine's many small records: components,
// transforms, tweens, routine records, object lives. Blocks of one size are
// carved in creation order from the same chunks, so a frame pass that walks
// them in creation order walks memory that lies together rather than objects
// scattered over the heap between everything else made meanwhile.
//
// MakePooled<T>(args...) is std::make_shared<T> on the current device's pool
// (plain make_shared with no device current). The control block holds the
// pool, so a block may outlive its device and be released on any thread.
#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace Eng {

class Device;

class PoolMemory {
 public:
  static constexpr std::size_t kGrain = 16;       // block sizes and alignment
  static constexpr std::size_t kLargest = 1024;   // bigger blocks come from the heap
  static constexpr std::size_t kChunkBytes = 32 * 1024;

  PoolMemory() = default;
  PoolMemory(const PoolMemory&) = delete;
  PoolMemory& operator=(const PoolMemory&) = delete;

  void* Allocate(std::size_t bytes);
  void Free(void* block, std::size_t bytes) noexcept;

  // The pool of the current device, none without one.
  static std::shared_ptr<PoolMemory> Current();
  static std::shared_ptr<PoolMemory> Of(Device& device);

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  struct SizeClass {
    FreeBlock* free = nullptr;
    std::byte* next = nullptr;
    std::byte* end = nullptr;
  };
  std::mutex _mutex;
  std::array<SizeClass, kLargest / kGrain> _classes{};
  std::vector<std::unique_ptr<std::byte[]>> _chunks;
};

template <class T>
class PoolAllocator {
 public:
  using value_type = T;

  explicit PoolAllocator(std::shared_ptr<PoolMemory> memory) noexcept : _memory(std::move(memory)) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& other) noexcept : _memory(other.Memory()) {}

  T* allocate(std::size_t n) {
    if constexpr (alignof(T) > PoolMemory::kGrain) {
      return std::allocator<T>().allocate(n);
    } else {
      return static_cast<T*>(_memory->Allocate(n * sizeof(T)));
    }
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if constexpr (alignof(T) > PoolMemory::kGrain) {
      std::allocator<T>().deallocate(p, n);
    } else {
      _memory->Free(p, n * sizeof(T));
    }
  }
  const std::shared_ptr<PoolMemory>& Memory() const noexcept { return _memory; }

  template <class U>
  bool operator==(const PoolAllocator<U>& other) const noexcept {
    return _memory == other.Memory();
  }

 private:
  std::shared_ptr<PoolMemory> _memory;
};

template <class T, class... Args>
std::shared_ptr<T> MakePooled(Args&&... args) {
  if (auto memory = PoolMemory::Current())
    return std::allocate_shared<T>(PoolAllocator<T>(std::move(memory)), std::forward<Args>(args)...);
  return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace Eng
