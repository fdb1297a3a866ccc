#pragma once
// The melt-ice sun's own item of the partner synchroniser: besides the
// draggable item every draggable controller gets (which mirrors the beam's
// turning), the sun gets this one, right after it, which mirrors what only
// the playing device decides: the heated block and its heat.
//
//   sender    HeatingItemSet(index) appends (true, index); HeatTick(heat)
//             appends (false, heat x 10000 truncated toward zero)
//   payload   int32 n; n x (bool isItemSet, int32 value); emptied once written
//   watcher   replays in order: (true, i) -> OnSetHeatingItem(i), (false, v)
//             -> OnHeat(v / 10000); the watcher's sun is a slave (no heat
//             loop) while the item exists
//
// Peer input: the count is bounded; a block index outside the sun's blocks
// is logged and dropped by the sun.
#include <cstdint>
#include <utility>
#include <vector>

#include "lessons/platform/sync/online_synchronizer.h"
#include "velmora/english/melt_ice/velmora_melt_ice_sun_controller.h"

namespace Halcyra::Velmora::English::Activities::MeltIce {

class MeltIceSunControllerSyncItemInfo final
    : public Dedoreruz::Classroom::OnlineSynchronizer::SyncItemInfoOf<VelmoraMeltIceSunController> {
  SYSTEM_CLASS(MeltIceSunControllerSyncItemInfo,
               "Dedoreruz.Velmora.VelmoraOnlineSynchronizer+MeltIceSunControllerSyncItemInfo",
               Dedoreruz::Classroom::OnlineSynchronizer::SyncItemInfoOf<VelmoraMeltIceSunController>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  using StatePtr = Dedoreruz::Classroom::OnlineSynchronizer::StatePtr;
  // The heat's travelling scale: 0.123456 travels as 1234.
  static constexpr float Scale = 10000.0f;
  struct Entry {
    bool IsItemSet = false;
    std::int32_t Value = 0;
  };

  // heat x 10000, truncated toward zero (saturated at the int32 range).
  static std::int32_t ToWire(float heat);

  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override;
  void Clear() override;
  const std::vector<Entry>& Events() const { return _events; }

 private:
  void OnHeatTick(float heat) { _events.push_back(Entry{false, ToWire(heat)}); }
  void OnHeatingItemSet(std::int32_t index) { _events.push_back(Entry{true, index}); }

  std::vector<Entry> _events;
  bool _madeSlave = false;
};

void RegisterMeltIceSyncTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::English::Activities::MeltIce
