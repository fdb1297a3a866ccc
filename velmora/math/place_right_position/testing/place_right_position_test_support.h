#pragma once
// What the tests of the place-to-the-right-position kinds share (the base
// kind and its flower variant, whose controller is the base kind's): the
// places by number, a drag through an item's replay entries, and, in a
// partner lesson, a drag on the playing device played out.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/place_right_position/velmora_place_to_right_position_controller.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition::TestSupport {

using PlaceController = VelmoraPlaceToRightPositionController;
using ControllerPtr = std::shared_ptr<const PlaceController>;

// The place showing the number (none when no place does).
inline PlaceController::PlacePtr PlaceOf(const ControllerPtr& c, std::int32_t target) {
  for (const auto& place : c->Places())
    if (place->Target() == target) return place;
  return nullptr;
}

// Where a placed item of that number settles (zero when no place shows it).
inline Eng::Vector3 AnchorOf(const ControllerPtr& c, std::int32_t target) {
  const auto place = PlaceOf(c, target);
  return place ? place->AnchorTransform()->Position() : Eng::Vector3();
}

// A free place of another number than the item's.
inline PlaceController::PlacePtr WrongPlaceFor(const ControllerPtr& c, const PlaceController::ItemPtr& item) {
  for (const auto& place : c->Places())
    if (!place->IsCompleted() && place->Target() != item->Target()) return place;
  return nullptr;
}

// A drag of the item through its replay entries (world points), from its
// pivot to the point, in two moves.
inline void Drag(const PlaceController::ItemPtr& item, Eng::Vector3 to) {
  const Eng::Vector3 from = item->Position();
  item->OnHandlePointerDown(from);
  item->OnHandleDrag(from + (to - from) * 0.5f);
  item->OnHandleDrag(to);
  item->OnHandlePointerUp(Eng::Vector3(), true);
}

// No item held, gliding or showing its mistake.
inline bool Settled(const ControllerPtr& c) {
  for (const auto& item : c->Items())
    if (item->Moving() || item->Dragging()) return false;
  return true;
}

// A drag on the playing device from item i to the point, played out.
inline void DragItem(Dedoreruz::Velmora::Testing::PartnerLessonHarness& h, std::size_t i, Eng::Vector3 to) {
  const Eng::Vector3 from = h.Controller<PlaceController>(h.Player())->Items()[i]->Position();
  h.Drag({from, from + (to - from) * 0.5f, to}, 4);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
}

// Item k dropped on a place of another number on the playing device: the
// k + 1-th mistake on both devices, and both at rest again.
inline void WrongDrop(Dedoreruz::Velmora::Testing::PartnerLessonHarness& h, int k) {
  const auto played = h.Controller<PlaceController>(h.Player());
  const auto watched = h.Controller<PlaceController>(h.Watcher());
  const auto& item = played->Items()[static_cast<std::size_t>(k)];
  std::int32_t other = 0;
  for (const auto& place : played->Places())
    if (place->Target() != item->Target()) other = place->Target();
  DragItem(h, static_cast<std::size_t>(k), AnchorOf(played, other));
  ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == k + 1 && played->Mistakes() == k + 1; }, 200))
      << h.Report();
  ASSERT_TRUE(h.RunUntil([&] { return Settled(played) && Settled(watched); }, 600)) << h.Report();
}

// Item i dropped on its own place on the playing device, and placed on the
// watching device too.
inline void RightDrop(Dedoreruz::Velmora::Testing::PartnerLessonHarness& h, std::size_t i) {
  const auto played = h.Controller<PlaceController>(h.Player());
  const auto watched = h.Controller<PlaceController>(h.Watcher());
  DragItem(h, i, AnchorOf(played, played->Items()[i]->Target()));
  ASSERT_TRUE(h.RunUntil([&] { return watched->Items()[i]->IsCompleted(); }, 200)) << h.Report();
}

}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition::TestSupport
