// Toggles, toggle groups and canvas groups operated by scripted pointer
// input through the event system and the canvas's graphic raycaster.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_test_scene.h"
#include "platform/engine/ui/ui_toggle.h"

namespace Eng {
namespace {

using Lines = std::vector<std::string>;

// Holds a device stepped by hand and a UI scene, and turns taps into the list of lines the toggles
// logged, so a test can compare both what was raised and in which order.
class UiToggleTest : public ::testing::Test {
 protected:
  // Types are registered once for the suite, ahead of the fixture's members.
  static void SetUpTestSuite() { RegisterEngineTypes(); }

  // A toggle named `name` centred at (x, 500), 80 x 80, that logs
  // "<name> on|off" on every value change.
  Handle<Toggle> MakeToggle(const std::string& name, float x, bool on = false,
                            Handle<ToggleGroup> group = nullptr, SceneObject* parent = nullptr) {
    auto object = ui.Element(name, {x, 500}, {80, 80}, parent);
    auto toggle = object->AddComponent<Toggle>();
    // A new toggle is on by default, so the start state is set explicitly, and before the listener
    // is added so that this toggle's own setup logs nothing.
    toggle->SetIsOnWithoutNotify(on);
    if (group) toggle->SetGroup(group);
    toggle->OnValueChanged().AddListener(
        [name](bool value) { Testing::CurrentTrace().Add(name + (value ? " on" : " off")); });
    return toggle;
  }
  Lines TapAt(float x, float y = 500) {
    Testing::UiScene::Tap({x, y});
    // The release comes a frame after the press, so one frame would not complete the tap.
    device.StepFrames(3);
    return Testing::CurrentTrace().Take();
  }

  // Declaration order matters: the scene creates its objects inside the device's scope, and
  // destruction runs the other way round.
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Testing::UiScene ui;
};

TEST_F(UiToggleTest, ATapFlipsTheToggleAndShowsItsState) {
  auto toggle = MakeToggle("A", 100);
  auto check = ui.Element("Check", {100, 500}, {20, 20}, toggle->Owner());
  // The check lies over the toggle's centre, where the taps land, so it must not take the raycast.
  check->GetComponent<Image>()->SetRaycastTarget(false);
  toggle->SetGraphic(check->GetComponent<Image>());
  EXPECT_EQ(check->GetComponent<CanvasRenderer>()->GetAlpha(), 0.0f);
  EXPECT_EQ(TapAt(100), (Lines{"A on"}));
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_EQ(check->GetComponent<CanvasRenderer>()->GetAlpha(), 1.0f);
  EXPECT_EQ(TapAt(100), (Lines{"A off"}));
  EXPECT_EQ(TapAt(300), Lines{}) << "a tap beside it";
  // Already off from the second tap.
  toggle->SetIsOn(false);
  EXPECT_EQ(Testing::CurrentTrace().Take(), Lines{}) << "the same state raises nothing";
  toggle->SetInteractable(false);
  EXPECT_EQ(TapAt(100), Lines{});
  EXPECT_FALSE(toggle->IsOn());
}

TEST_F(UiToggleTest, AGroupSwitchesTheOthersOffBeforeTheNewOneReports) {
  auto group = ui.canvasObject->AddComponent<ToggleGroup>();
  auto a = MakeToggle("A", 100, true, group);
  auto b = MakeToggle("B", 300, false, group);
  auto c = MakeToggle("C", 500, false, group);
  // B is stored as on, the group switches A off, and only then does B report.
  EXPECT_EQ(TapAt(300), (Lines{"A off", "B on"}));
  // The tap turns B off, the group finds none on and B goes back on, so the listener hears the
  // final state.
  EXPECT_EQ(TapAt(300), (Lines{"B on"})) << "the last one on cannot be switched off";
  EXPECT_TRUE(b->IsOn());
  group->SetAllowSwitchOff(true);
  EXPECT_EQ(TapAt(300), (Lines{"B off"}));
  EXPECT_EQ(TapAt(500), (Lines{"C on"}));
  EXPECT_FALSE(a->IsOn());
  EXPECT_EQ(group->ActiveToggles().size(), 1u);
  // Without notification nobody hears the switch, the others included.
  a->SetIsOnWithoutNotify(true);
  EXPECT_EQ(Testing::CurrentTrace().Take(), Lines{});
  EXPECT_FALSE(c->IsOn());
}

TEST_F(UiToggleTest, AGroupStartsWithExactlyOneToggleOnUnlessItAllowsNone) {
  auto group = ui.canvasObject->AddComponent<ToggleGroup>();
  auto a = MakeToggle("A", 100, false, group);
  auto b = MakeToggle("B", 300, false, group);
  // Gives the group a frame to start, which switches on A, the first to join; the line that logs
  // is dropped below.
  device.StepFrames(1);
  EXPECT_TRUE(a->IsOn());
  EXPECT_FALSE(b->IsOn());
  Testing::CurrentTrace().Take();

  // A second group on the same object, with members of its own.
  auto free = ui.canvasObject->AddComponent<ToggleGroup>();
  free->SetAllowSwitchOff(true);
  auto c = MakeToggle("C", 500, false, free);
  device.StepFrames(1);
  EXPECT_FALSE(c->IsOn());

  // A disabled toggle leaves its group (keeping it as its setting).
  b->SetEnabled(false);
  EXPECT_EQ(group->Toggles().size(), 1u);
  EXPECT_EQ(b->Group(), group);
  b->SetEnabled(true);
  EXPECT_EQ(group->Toggles().size(), 2u);
}

TEST_F(UiToggleTest, CanvasGroupsGateInteractionAndRaycasts) {
  // The panel spans x 0 to 600 and is the toggle's parent, so its canvas group governs the toggle.
  auto panel = ui.Element("Panel", {300, 500}, {600, 200});
  auto group = panel->AddComponent<CanvasGroup>();
  auto toggle = MakeToggle("A", 300, false, nullptr, panel.Get());
  group->SetInteractable(false);
  EXPECT_FALSE(toggle->IsInteractable());
  EXPECT_EQ(TapAt(300), Lines{});

  // A group below that ignores its parents gives the say back.
  auto inner = toggle->Owner()->AddComponent<CanvasGroup>();
  inner->SetIgnoreParentGroups(true);
  EXPECT_TRUE(toggle->IsInteractable());
  EXPECT_EQ(TapAt(300), (Lines{"A on"}));
  inner->SetIgnoreParentGroups(false);

  // A cover that does not block raycasts lets the tap through to the toggle.
  group->SetInteractable(true);
  // Spans x 200 to 400, over the whole toggle at 260 to 340.
  auto cover = ui.Element("Cover", {300, 500}, {200, 200});
  auto coverButton = cover->AddComponent<Button>();
  int clicks = 0;
  coverButton->OnClick().Subscribe([&] { ++clicks; });
  EXPECT_EQ(TapAt(300), Lines{});
  EXPECT_EQ(clicks, 1) << "the cover is drawn last, so it is on top";
  cover->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
  // Off, because the earlier tap through the inner group had left it on.
  EXPECT_EQ(TapAt(300), (Lines{"A off"}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiToggleTest, APressSelectsTheControlAndAPressElsewhereClearsTheSelection) {
  auto toggle = MakeToggle("A", 100);
  TapAt(100);
  EXPECT_EQ(ui.events->CurrentSelectedGameObject().Get(), toggle->Owner());
  // Well outside the toggle, which covers x 60 to 140 and y 460 to 540.
  TapAt(700, 900);
  EXPECT_FALSE(ui.events->CurrentSelectedGameObject());
}

}  // namespace
}  // namespace Eng
