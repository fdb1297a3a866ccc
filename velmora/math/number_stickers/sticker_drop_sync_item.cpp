/*
 * Carries the judged drops of one sticker from the sending device to the watching one. On the
 * sender each verdict waits in a list until the next write sends and empties it; on the watcher a
 * read passes the verdicts to the bound sticker in arrival order.
 */
#include "velmora/math/number_stickers/sticker_drop_sync_item.h"

namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker {

namespace SyncRead = Dedoreruz::Classroom::SyncRead;

VelmoraSyncItemAttribute::Made MakeStickerSyncItem(
    const std::shared_ptr<IDraggableController>& sticker) {
  // A draggable of another type casts to null, so the item is then made around an empty sticker
  // pointer.
  return {std::make_shared<StickerDropSyncItemInfo>(),
          std::any(std::dynamic_pointer_cast<VelmoraStickerController>(sticker))};
}

void StickerDropSyncItemInfo::Init(const StatePtr& state, const std::any& obj) {
  SyncItemInfoOf::Init(state, obj);
  // Only the sender subscribes, so a watcher's own list stays empty.
  if (IsSending()) Keep(Bound()->DropJudged.Subscribe(Bind(&StickerDropSyncItemInfo::OnDropJudged)));
}

void StickerDropSyncItemInfo::OnDropJudged(std::int32_t place) {
  KeepInputOrder();
  _verdicts.push_back(place);
}

void StickerDropSyncItemInfo::OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo&) {
  if (stream.IsWriting()) {
    if (!IsSending()) return;
    // The count goes first, even when it is 0, so the reader knows where the item ends: verdicts 4
    // and -1 go out as 2, 4, -1.
    stream.SendNext(static_cast<std::int32_t>(_verdicts.size()));
    for (const std::int32_t verdict : _verdicts) stream.SendNext(verdict);
    _verdicts.clear();
    return;
  }
  if (IsSending()) return;
  const std::int32_t count = SyncRead::Count(stream, 1);
  std::vector<std::int32_t> received;
  received.reserve(static_cast<std::size_t>(count));
  // Every announced value is read before the sticker is looked up, so the stream moves on equally
  // when none is bound.
  for (std::int32_t i = 0; i < count; ++i) received.push_back(stream.ReceiveInt32());
  // A tick is read once the one before it has replayed, so the sticker gets
  // the verdicts of exactly the drops it replays next.
  if (auto* sticker = Bound())
    for (const std::int32_t verdict : received) sticker->AddPlayerVerdict(verdict);
}

void StickerDropSyncItemInfo::Clear() { Unsubscribe(); }

void RegisterStickerSyncTypes(System::ModuleBuilder& module) { module.Types<StickerDropSyncItemInfo>(); }

}  // namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker
