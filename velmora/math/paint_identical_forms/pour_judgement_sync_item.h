#pragma once
// A pourer's own item of the partner synchroniser: besides the draggable
// item that mirrors the pourer's pointer, each pourer gets this one, right
// after it, which carries what only the playing device can decide: when a
// mould its last pour filled was judged. A mould is judged when its fill is
// full, on each device's own clock, and a new pour on a mould still filling
// cuts the fill it follows, so whether a fill is judged and in which order
// the fills are depends on that clock; a watching device judges at the
// playing device's marks instead, in the order of its input.
//
//   sender    every judgement (Judged) appends the mould's index
//   payload   int32 n; n x int32 mould; emptied once written
//   watcher   replays them in order through ReplayJudgement, after the
//             pourer's own input of the same tick
//
// Peer input: the count is bounded; a mould outside the activity's is
// logged and dropped by the activity.
#include <cstdint>
#include <vector>

#include "lessons/platform/sync/online_synchronizer.h"
#include "velmora/math/paint_identical_forms/velmora_form_painter_controller.h"

namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms {

class PourJudgementSyncItemInfo final
    : public Dedoreruz::Classroom::OnlineSynchronizer::SyncItemInfoOf<VelmoraFormPainterController> {
  SYSTEM_CLASS(PourJudgementSyncItemInfo, "Dedoreruz.Velmora.VelmoraOnlineSynchronizer+PourJudgementSyncItemInfo",
               Dedoreruz::Classroom::OnlineSynchronizer::SyncItemInfoOf<VelmoraFormPainterController>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  using StatePtr = Dedoreruz::Classroom::OnlineSynchronizer::StatePtr;

  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override;
  void Clear() override;
  const std::vector<std::int32_t>& Marks() const { return _marks; }

 private:
  void OnJudged(std::int32_t mould);

  std::vector<std::int32_t> _marks;
};

void RegisterPourSyncTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms
