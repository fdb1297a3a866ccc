/*
 * Checks that simulated pointer input reaches the callbacks of a trigger by kind and in list
 * order, and that sorting layers convert between names, ids and ranking values. The trigger test
 * logs each callback in one shared list, which it must clear itself between its two gestures. The
 * sorting layer test uses no fixture and so opens its own device and scope.
 */
#include "platform/engine/ui/event_trigger.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/device/screen.h"

namespace Eng {
namespace {

using Lines = std::vector<std::string>;

// A 1000 x 1000 screen, 100 pixels per world unit, the centre on the origin.
class EventTriggerTest : public ::testing::Test {
 protected:
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Lines calls;

  void SetUp() override {
    Screen::SetResolution(1000, 1000);
    auto cam = SceneObject::Create("Camera");
    cam->GetTransform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    cam->AddComponent<Physics2DRaycaster>();
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  void On(EventTrigger& trigger, EventTriggerType type, const char* label) {
    auto entry = std::make_shared<EventTrigger::Entry>();
    entry->eventID = type;
    // The listener keeps the label as a bare pointer, so callers pass string literals, which
    // outlive it.
    entry->callback.AddListener([this, label](BaseEventDataPtr data) {
      // Data that is not pointer data would show up as id 99, for example "submit#99".
      auto pointer = std::dynamic_pointer_cast<PointerEventData>(data);
      calls.push_back(std::string(label) + "#" + std::to_string(pointer ? pointer->PointerId() : 99));
    });
    trigger.Triggers().push_back(entry);
  }
};

TEST_F(EventTriggerTest, PointerEventsReachTheEntriesOfTheirKindInListOrder) {
  auto button = SceneObject::Create("Button");
  button->AddComponent<BoxCollider2D>();
  auto trigger = button->AddComponent<EventTrigger>();
  On(*trigger, EventTriggerType::PointerClick, "click");
  On(*trigger, EventTriggerType::PointerDown, "down");
  On(*trigger, EventTriggerType::PointerClick, "click2");
  // Must stay silent: a tap raises no event of this kind.
  On(*trigger, EventTriggerType::Submit, "submit");
  SimulatedInput::Tap(520, 520, 0);
  device.StepFrames(6);
  EXPECT_EQ(calls, (Lines{"down#0", "click#0", "click2#0"}));

  calls.clear();
  On(*trigger, EventTriggerType::BeginDrag, "begin");
  On(*trigger, EventTriggerType::EndDrag, "end");
  // The press moves 60 pixels in two steps. No click is expected, although both click entries are
  // still registered.
  SimulatedInput::Drag({{500, 500}, {560, 500}}, 2, 0);
  device.StepFrames(8);
  EXPECT_EQ(calls, (Lines{"down#0", "begin#0", "end#0"}));
}

TEST(SortingLayerTest, IdsArePlacesInTheProjectList) {
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
  SortingLayer::SetLayers({"Back", "Default", "Front"});
  EXPECT_EQ(SortingLayer::NameToID("Back"), 0);
  EXPECT_EQ(SortingLayer::NameToID("Front"), 2);
  EXPECT_EQ(SortingLayer::NameToID("Missing"), 1);  // ranks as "Default"
  EXPECT_EQ(SortingLayer::IDToName(2), "Front");
  EXPECT_EQ(SortingLayer::IDToName(3), "");
  EXPECT_EQ(SortingLayer::IDToName(-1), "");

  auto sprite = SceneObject::Create("Sprite")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(sprite->SortingLayerID(), 1);
  sprite->SetSortingLayerID(2);
  EXPECT_EQ(sprite->SortingLayerName(), "Front");
  EXPECT_EQ(sprite->SortingLayerValue(), 2);
  // No layer has place 7, so the name comes back empty while the ranking value falls back to 1,
  // the place of "Default".
  sprite->SetSortingLayerID(7);
  EXPECT_EQ(sprite->SortingLayerName(), "");
  EXPECT_EQ(sprite->SortingLayerValue(), 1);
}

}  // namespace
}  // namespace Eng
