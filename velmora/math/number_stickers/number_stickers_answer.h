#pragma once
// The scripted child drags the first sticker on the sheet: right, onto the
// first free place showing the target number; wrong, onto the first free
// place of another number, until it has made two mistakes (then, or when no
// such place is free, onto a right one). While a sticker is held, moving or
// waiting for a paw the child waits.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/number_stickers/velmora_find_number_on_sticker_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraFindNumberOnSticker>, VelmoraFindNumberOnSticker& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  constexpr int kWrongDrops = 2;
  if (controller.Items().empty() || controller.Places().empty()) return std::nullopt;
  if (controller.PlacedStickers() == static_cast<int>(controller.Items().size()))
    return ChildAnswer{{}, "watches the stickers stuck on", false};
  if (controller.Paws() && controller.Paws()->Busy()) return ChildAnswer::Wait();
  VelmoraFindNumberOnSticker::StickerPtr sticker;
  for (const auto& candidate : controller.Items()) {
    if (candidate->Dragging() || candidate->Moving()) return ChildAnswer::Wait();
    if (!sticker && !candidate->IsPlaced() && candidate->Listening()) sticker = candidate;
  }
  if (!sticker) return ChildAnswer::Wait();
  VelmoraFindNumberOnSticker::PlacePtr place;
  if (!right && controller.Mistakes() < kWrongDrops)
    for (const auto& candidate : controller.Places())
      if (!candidate->IsBusy() && !candidate->IsTarget()) {
        place = candidate;
        break;
      }
  if (!place)
    for (const auto& candidate : controller.Places())
      if (!candidate->IsBusy() && candidate->IsTarget()) {
        place = candidate;
        break;
      }
  if (!place) return std::nullopt;
  const auto to = place->Position();
  return ChildAnswer{{Gesture::DragFromTo(sticker->Position(), Eng::Vector3(to.x, to.y, 0.0f))},
                     "drags a sticker onto the place of " + std::to_string(place->Number()), true};
}

// The activity's place in its family's list.
struct FindNumberOnStickerKind {
  using Controller = VelmoraFindNumberOnSticker;
  static void Register(System::ModuleBuilder& module) { RegisterFindNumberOnStickerTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker
