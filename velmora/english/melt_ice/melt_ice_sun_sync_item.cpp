/*
 * Carries the sun's heating from the playing device to the watching one. The sending side
 * subscribes to the sun's heat events, and queued entries of a flag and an integer go out in
 * order. The receiving side makes its sun a slave, collects the entries as they arrive and replays
 * them in UpdateOnSlave.
 */
#include "velmora/english/melt_ice/melt_ice_sun_sync_item.h"

#include <cmath>
#include <limits>

namespace Halcyra::Velmora::English::Activities::MeltIce {

namespace SyncRead = Dedoreruz::Classroom::SyncRead;

VelmoraSyncItemAttribute::Made MakeSunSyncItem(const std::shared_ptr<IDraggableController>& sun) {
  return {std::make_shared<MeltIceSunControllerSyncItemInfo>(),
          std::any(std::dynamic_pointer_cast<VelmoraMeltIceSunController>(sun))};
}

std::int32_t MeltIceSunControllerSyncItemInfo::ToWire(float heat) {
  const float scaled = heat * Scale;
  if (!std::isfinite(scaled)) return 0;
  // The int32 maximum rounds up to 2147483648 as a float, which no longer fits, so equality must
  // clamp too. Casting an out-of-range float is undefined.
  if (scaled >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (scaled <= static_cast<float>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(scaled);
}

void MeltIceSunControllerSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncItemInfoOf::Init(state, obj);
  auto* sun = Bound();
  if (IsSending()) {
    Keep(sun->HeatTick.Subscribe(Bind(&MeltIceSunControllerSyncItemInfo::OnHeatTick)));
    Keep(sun->HeatingItemSet.Subscribe(Bind(&MeltIceSunControllerSyncItemInfo::OnHeatingItemSet)));
    return;
  }
  sun->SetIsSlave(true);
  // Remembered so that Clear undoes the slave state only where this item set it.
  _madeSlave = true;
}

void MeltIceSunControllerSyncItemInfo::OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    stream.SendNext(static_cast<std::int32_t>(_events.size()));
    for (const auto& event : _events) {
      stream.SendNext(event.IsItemSet);
      stream.SendNext(event.Value);
    }
    _events.clear();
    return;
  }
  if (IsSending()) return;
  // Each entry takes two values on the stream, read below in the order they were written.
  const std::int32_t count = SyncRead::Count(stream, 2);
  std::vector<Entry> received;
  received.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const bool isItemSet = stream.ReceiveBool();
    const std::int32_t value = stream.ReceiveInt32();
    received.push_back(Entry{isItemSet, value});
  }
  // Appended, since several reads may come before the next replay.
  _events.insert(_events.end(), received.begin(), received.end());
}

void MeltIceSunControllerSyncItemInfo::UpdateOnSlave() {
  // The queue is emptied before the replay, so entries are not replayed twice.
  auto events = std::move(_events);
  _events.clear();
  for (const auto& event : events) {
    // Held while it replays: melting the last block may end the activity.
    auto sun = _object.lock();
    // Once the sun is gone the remaining entries are dropped.
    if (!sun) return;
    if (event.IsItemSet)
      sun->OnSetHeatingItem(event.Value);
    else
      sun->OnHeat(static_cast<float>(event.Value) / Scale);
  }
}

void MeltIceSunControllerSyncItemInfo::Clear() {
  Unsubscribe();
  if (!_madeSlave) return;
  _madeSlave = false;
  if (auto* sun = Bound()) sun->SetIsSlave(false);
}

void RegisterMeltIceSyncTypes(System::ModuleBuilder& module) { module.Types<MeltIceSunControllerSyncItemInfo>(); }

}  // namespace Halcyra::Velmora::English::Activities::MeltIce
