/*
 * One vector, _marks, is the queue for both roles. On the sending side each judgement is appended
 * and the next write empties it; on the watching side each read appends to it and UpdateOnSlave
 * empties it by replaying. The role is tested at each entry, so a device never both writes and
 * replays the same marks.
 */
#include "velmora/math/paint_identical_forms/pour_judgement_sync_item.h"

namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms {

namespace SyncRead = Dedoreruz::Classroom::SyncRead;

VelmoraSyncItemAttribute::Made MakePourSyncItem(
    const std::shared_ptr<IDraggableController>& pourer) {
  return {std::make_shared<PourJudgementSyncItemInfo>(),
          std::any(std::dynamic_pointer_cast<VelmoraFormPainterController>(pourer))};
}

void PourJudgementSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncItemInfoOf::Init(state, obj);
  if (IsSending()) Keep(Bound()->Judged.Subscribe(Bind(&PourJudgementSyncItemInfo::OnJudged)));
}

void PourJudgementSyncItemInfo::OnJudged(std::int32_t mould) {
  KeepInputOrder();
  _marks.push_back(mould);
}

void PourJudgementSyncItemInfo::OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    // The count goes out even when it is 0, so the reader can rely on the layout: marks 4 and 1
    // travel as 2, 4, 1, and an empty queue as a single 0.
    stream.SendNext(static_cast<std::int32_t>(_marks.size()));
    for (const std::int32_t mould : _marks) stream.SendNext(mould);
    _marks.clear();
    return;
  }
  if (IsSending()) return;
  const std::int32_t count = SyncRead::Count(stream, 1);
  std::vector<std::int32_t> received;
  received.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) received.push_back(stream.ReceiveInt32());
  _marks.insert(_marks.end(), received.begin(), received.end());
}

void PourJudgementSyncItemInfo::UpdateOnSlave() {
  // Taken out before the replay, so a mark that arrives during it waits for the next call and
  // cannot disturb the loop. If the pourer is gone, the marks left are dropped.
  auto marks = std::move(_marks);
  _marks.clear();
  for (const std::int32_t mould : marks) {
    // Held while it replays: the last judgement may end the activity.
    auto pourer = _object.lock();
    if (!pourer) return;
    pourer->ReplayJudgement(mould);
  }
}

void PourJudgementSyncItemInfo::Clear() { Unsubscribe(); }

void RegisterPourSyncTypes(System::ModuleBuilder& module) { module.Types<PourJudgementSyncItemInfo>(); }

}  // namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms
