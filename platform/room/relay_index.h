#pragma once
// The relay's flat hash index: 32-bit keys, values stored in the slots,
// open addressing with linear probing in one power-of-two array (at most
// half full) and deletion by backward shift, so a lookup reads one or two
// adjacent slots and no node. Any key is allowed, 0 and ~0 included.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Net {

template <class V>
class RelayIndex {
 public:
  struct Slot {
    std::uint32_t key = 0;
    bool used = false;
    V value{};
  };

  std::size_t size() const { return _size; }
  bool empty() const { return _size == 0; }

  V* Find(std::uint32_t key) {
    if (_size == 0) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & _mask) {
      Slot& s = _slots[i];
      if (!s.used) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  const V* Find(std::uint32_t key) const { return const_cast<RelayIndex*>(this)->Find(key); }

  // Inserts or replaces.
  V& Set(std::uint32_t key, V value) {
    if ((_size + 1) * 2 > _slots.size()) Grow();
    for (std::size_t i = Home(key);; i = (i + 1) & _mask) {
      Slot& s = _slots[i];
      if (!s.used) {
        s.used = true;
        s.key = key;
        s.value = std::move(value);
        ++_size;
        return s.value;
      }
      if (s.key == key) {
        s.value = std::move(value);
        return s.value;
      }
    }
  }

  bool Erase(std::uint32_t key) {
    if (_size == 0) return false;
    std::size_t i = Home(key);
    for (;; i = (i + 1) & _mask) {
      if (!_slots[i].used) return false;
      if (_slots[i].key == key) break;
    }
    // Pull later members of the probe run back into the hole.
    for (std::size_t j = (i + 1) & _mask;; j = (j + 1) & _mask) {
      Slot& s = _slots[j];
      if (!s.used) break;
      const std::size_t home = Home(s.key);
      // s may move to i when i lies cyclically in [home, j).
      if (((j - home) & _mask) >= ((j - i) & _mask)) {
        _slots[i] = std::move(s);
        i = j;
      }
    }
    _slots[i] = Slot{};
    --_size;
    return true;
  }

  void Clear() {
    _slots.clear();
    _mask = 0;
    _size = 0;
  }

  // Every used slot (unordered).
  template <class F>
  void ForEach(F&& f) {
    for (auto& s : _slots)
      if (s.used) f(s.key, s.value);
  }
  template <class F>
  void ForEach(F&& f) const {
    for (auto& s : _slots)
      if (s.used) f(s.key, s.value);
  }

 private:
  std::size_t Home(std::uint32_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B1u) >> 8) & _mask;
  }
  void Grow() {
    std::vector<Slot> old = std::move(_slots);
    _slots = std::vector<Slot>(old.empty() ? 16 : old.size() * 2);
    _mask = _slots.size() - 1;
    _size = 0;
    for (auto& s : old)
      if (s.used) Set(s.key, std::move(s.value));
  }

  std::vector<Slot> _slots;
  std::size_t _mask = 0;
  std::size_t _size = 0;
};

}  // namespace Net
