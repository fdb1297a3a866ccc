#pragma once
// The data linker: numbers the objects that exist identically on every
// device before any message is sent (shared tables), so that a message
// refers to them by an odd reference instead of carrying them, and the
// reader gets its own device's instance back.
//
// A linked object's BufferIndex is the reference messages carry for it:
//   permanent number n (order of linking)  -> 4n + 3, Get(2n + 1)
//   temporary id                           -> 4 × id + 1, Get(2 × id)
// (32-bit two's complement arithmetic). Every device must make the same
// AddLink calls on equal objects in the same order, or the numbers differ.
//
// One linker per serializer; the application's lives with its device's
// serializer service (engine_stream_serializer.h), so the numbering is per
// device. The objects themselves carry the numbers: an object must not be
// linked by two devices' linkers.
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/serialization/stream_contract.h"

namespace Quarn::Serialization {

class DataLinker final : public IStreamLinker {
 public:
  static constexpr std::int32_t TemporaryObjectFlagOffset = 1;

  DataLinker() = default;
  DataLinker(const DataLinker&) = delete;
  DataLinker& operator=(const DataLinker&) = delete;

  // Makes `data` the next permanent link, then links what its CollectLinks
  // names (depth first). Nothing for none, or for an object whose
  // BufferIndex is 1 or more (already linked, or in a message being written).
  void AddLink(const Pointer& data) override;
  // Makes `data` the temporary link `id`; its CollectLinks is not called.
  // An id outside -2^30 .. 2^30 - 1 logs "Linker error. {id} is too big!"
  // and is linked all the same (only 0 .. 2^29 - 1 decode back to the id).
  void AddTemporaryLink(const Pointer& data, std::int32_t id);
  // Removes `data` from the permanent list and sets its BufferIndex to 0.
  // The links after it keep their numbers, which then point one place too
  // far: nothing in the application removes links.
  void RemoveLink(const Pointer& data);
  // Forgets the temporary links (the objects keep their BufferIndex).
  void ClearTemporary();
  // Even index: temporary id index >> 1; odd: permanent number index >> 1.
  // An unknown one throws (ArgumentOutOfRangeException / KeyNotFoundException).
  Pointer Get(std::int32_t index) override;

  std::span<const Pointer> Objects() const { return _objects; }

 private:
  std::vector<Pointer> _objects;
  std::unordered_map<std::int32_t, Pointer> _temporaryObjects;
};

namespace DataLinkerUtil {
// AddLink for every element, in order.
void Add(IStreamLinker& linker, std::span<const IStreamLinker::Pointer> objects);
template <class T>
void Add(IStreamLinker& linker, const std::vector<std::shared_ptr<T>>& objects) {
  for (const auto& o : objects) linker.AddLink(o);
}
}  // namespace DataLinkerUtil

}  // namespace Quarn::Serialization
