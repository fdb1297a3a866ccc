/*
 * Numbers objects by storing an odd reference in their BufferIndex, and turns the index taken from
 * such a reference back into the object. Permanent links sit in a vector whose position is their
 * number, temporary ones in a map keyed by id. The lowest bit of the index tells Get which of the
 * two to search.
 */
#include "core/serialization/data_linker.h"

#include <algorithm>
#include <string>

#include "core/log_util.h"

namespace Quarn::Serialization {

namespace {
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
// StreamSerializer::CreateIndexForLinker.
std::int32_t LinkerReference(std::int32_t indexInLinker) {
  return Wrap(2 * static_cast<std::int64_t>(indexInLinker) + 1);
}
}  // namespace

void DataLinker::AddLink(const Pointer& data) {
  if (!data || data->BufferIndex() >= 1) return;
  const auto n = static_cast<std::int64_t>(_objects.size());
  // The number is set before CollectLinks runs, so a cycle that leads back to this object stops at
  // the check above. With two objects already linked, n is 2 and the reference is 2 × 5 + 1 = 11.
  data->SetBufferIndex(LinkerReference(Wrap(2 * n + 1)));
  _objects.push_back(data);
  if (auto* serializable = data->AsSerializable()) serializable->CollectLinks(*this);
}

void DataLinker::AddTemporaryLink(const Pointer& data, std::int32_t id) {
  if (!data || data->BufferIndex() >= 1) return;
  if (id < -(1 << 30) || id > (1 << 30) - 1)
    LogUtil::LogError("Linker error. " + std::to_string(id) + " is too big!");
  data->SetBufferIndex(LinkerReference(Wrap(2 * static_cast<std::int64_t>(id))));
  _temporaryObjects[id] = data;
}

void DataLinker::RemoveLink(const Pointer& data) {
  if (!data) return;
  auto it = std::find(_objects.begin(), _objects.end(), data);
  if (it == _objects.end()) return;
  _objects.erase(it);
  data->SetBufferIndex(0);
}

void DataLinker::ClearTemporary() { _temporaryObjects.clear(); }

IStreamLinker::Pointer DataLinker::Get(std::int32_t index) {
  const std::int32_t key = index >> TemporaryObjectFlagOffset;
  if ((index & 1) == 0) {
    auto it = _temporaryObjects.find(key);
    if (it == _temporaryObjects.end())
      throw System::KeyNotFoundException("No temporary link " + std::to_string(key) + ".");
    return it->second;
  }
  // Get(-1) is odd and shifts to -1, so the sign is tested before the cast to size_t.
  if (key < 0 || static_cast<std::size_t>(key) >= _objects.size())
    throw System::ArgumentOutOfRangeException(
        "index", "No permanent link " + std::to_string(key) + " (the linker holds " +
                     std::to_string(_objects.size()) + ").");
  return _objects[static_cast<std::size_t>(key)];
}

namespace DataLinkerUtil {
void Add(IStreamLinker& linker, std::span<const IStreamLinker::Pointer> objects) {
  for (const auto& o : objects) linker.AddLink(o);
}
}  // namespace DataLinkerUtil

}  // namespace Quarn::Serialization
