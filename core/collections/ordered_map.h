#pragma once
// A dictionary that walks its entries in insertion order: a vector of
// (key, value) pairs plus a hash index from key to position. Use it wherever
// the order of a dictionary is observed (wire order, log text, the first
// matching entry), never an unordered map.
//
// - Add throws DuplicateKeyException for a key already present; Set (and
//   operator[]) overwrite in place, keeping the entry's position; a new key
//   goes to the end.
// - Remove keeps the order of the remaining entries.
// - Get throws KeyNotFoundException; Find gives a pointer or nullptr;
//   TryGetValue copies into an output.
// - The key comparison is given by Hash and Eq (for example
//   System::IgnoreCaseHash / IgnoreCaseEqual for case-insensitive text keys);
//   stateful comparers are passed to the constructor.
// - Walking gives std::pair<K, V>; change values through it, never keys.
// - The std-style members (find, emplace, insert_or_assign, erase, size,
//   contains) let generic code use it like a standard map.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/exceptions.h"

namespace Quarn::Collections {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using Entries = std::vector<value_type>;
  using iterator = typename Entries::iterator;
  using const_iterator = typename Entries::const_iterator;

  OrderedMap() = default;
  // Keys compared by these hash and equality objects (comparers that carry a
  // setting, such as exact or ignore-case text keys chosen per dictionary).
  OrderedMap(Hash hash, Eq eq) : _index(0, std::move(hash), std::move(eq)) {}
  OrderedMap(std::initializer_list<value_type> entries) {
    for (const auto& [k, v] : entries) Add(k, v);
  }

  std::int32_t Count() const { return static_cast<std::int32_t>(_entries.size()); }
  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }

  iterator begin() { return _entries.begin(); }
  iterator end() { return _entries.end(); }
  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }

  bool ContainsKey(const K& key) const { return _index.find(key) != _index.end(); }
  bool contains(const K& key) const { return ContainsKey(key); }

  V* Find(const K& key) {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
  }
  const V* Find(const K& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
  }
  iterator find(const K& key) {
    auto it = _index.find(key);
    return it == _index.end() ? end() : begin() + static_cast<std::ptrdiff_t>(it->second);
  }
  const_iterator find(const K& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? end() : begin() + static_cast<std::ptrdiff_t>(it->second);
  }

  V& Get(const K& key) {
    if (V* v = Find(key)) return *v;
    throw System::KeyNotFoundException();
  }
  const V& Get(const K& key) const {
    if (const V* v = Find(key)) return *v;
    throw System::KeyNotFoundException();
  }
  bool TryGetValue(const K& key, V& value) const {
    const V* v = Find(key);
    if (!v) return false;
    value = *v;
    return true;
  }

  // A new entry at the end; an existing key fails and changes nothing.
  void Add(K key, V value) {
    if (ContainsKey(key)) throw System::DuplicateKeyException();
    Append(std::move(key), std::move(value));
  }
  // Overwrites in place, or appends a new entry.
  void Set(K key, V value) {
    if (V* v = Find(key)) {
      *v = std::move(value);
      return;
    }
    Append(std::move(key), std::move(value));
  }
  // The value under key, a default one appended when absent.
  V& operator[](const K& key) {
    if (V* v = Find(key)) return *v;
    Append(key, V{});
    return _entries.back().second;
  }

  // Removes the entry, keeping the order of the others.
  bool Remove(const K& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return false;
    const std::size_t position = it->second;
    _index.erase(it);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(position));
    for (std::size_t i = position; i < _entries.size(); ++i) _index[_entries[i].first] = i;
    return true;
  }
  void Clear() {
    _entries.clear();
    _index.clear();
  }

  std::vector<K> Keys() const {
    std::vector<K> keys;
    keys.reserve(_entries.size());
    for (const auto& e : _entries) keys.push_back(e.first);
    return keys;
  }
  std::vector<V> Values() const {
    std::vector<V> values;
    values.reserve(_entries.size());
    for (const auto& e : _entries) values.push_back(e.second);
    return values;
  }

  // std-style members.
  std::pair<iterator, bool> emplace(K key, V value) {
    auto it = find(key);
    if (it != end()) return {it, false};
    Append(std::move(key), std::move(value));
    return {end() - 1, true};
  }
  std::pair<iterator, bool> insert_or_assign(K key, V value) {
    auto it = find(key);
    if (it != end()) {
      it->second = std::move(value);
      return {it, false};
    }
    Append(std::move(key), std::move(value));
    return {end() - 1, true};
  }
  std::size_t erase(const K& key) { return Remove(key) ? 1 : 0; }
  void clear() { Clear(); }

  bool operator==(const OrderedMap& other) const { return _entries == other._entries; }

 private:
  void Append(K key, V value) {
    auto slot = _index.emplace(key, _entries.size()).first;
    try {
      _entries.emplace_back(std::move(key), std::move(value));
    } catch (...) {
      _index.erase(slot);
      throw;
    }
  }

  Entries _entries;
  std::unordered_map<K, std::size_t, Hash, Eq> _index;
};

}  // namespace Quarn::Collections
