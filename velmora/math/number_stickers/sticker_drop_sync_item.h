#pragma once
// A sticker's own item of the partner synchroniser: besides the draggable
// item that mirrors the sticker's pointer, each sticker gets this one, right
// after it, which carries what only the playing device can decide: the place
// each of its drops was judged onto. Whether a place is free depends on the
// paws, which run on each device's own clock (a wrong place is free again
// when its paw takes the drop), so a watching device whose clock runs behind
// would judge a drop onto a wrong place that the pupil's paw already freed
// as a drop beside the places; it takes the pupil's verdict instead.
//
//   sender    every drop judged (DropJudged) appends the place's index in the
//             activity's shuffled order, or -1 for none near
//   payload   int32 n; n x int32 verdict; emptied once written
//   watcher   hands the verdicts to the sticker as they are read, before its
//             drops of the same tick replay; the sticker's drop takes the
//             oldest
//
// Peer input: the count is bounded; a verdict outside the places is judged
// as none (logged by the activity).
#include <cstdint>
#include <vector>

#include "lessons/platform/sync/online_synchronizer.h"
#include "velmora/math/number_stickers/velmora_sticker_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker {

class StickerDropSyncItemInfo final
    : public Dedoreruz::Classroom::OnlineSynchronizer::SyncItemInfoOf<VelmoraStickerController> {
  SYSTEM_CLASS(StickerDropSyncItemInfo, "Dedoreruz.Velmora.VelmoraOnlineSynchronizer+StickerDropSyncItemInfo",
               Dedoreruz::Classroom::OnlineSynchronizer::SyncItemInfoOf<VelmoraStickerController>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  using StatePtr = Dedoreruz::Classroom::OnlineSynchronizer::StatePtr;

  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void Clear() override;
  const std::vector<std::int32_t>& Verdicts() const { return _verdicts; }

 private:
  void OnDropJudged(std::int32_t place);

  std::vector<std::int32_t> _verdicts;
};

void RegisterStickerSyncTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker
