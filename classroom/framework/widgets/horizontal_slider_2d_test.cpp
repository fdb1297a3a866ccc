// The 2-D slider's value mapping, touches, glide and whole-number snap, its
// replay on a watching device, and the shrinking row layout.
#include "classroom/framework/widgets/horizontal_slider_2d.h"

#include <gtest/gtest.h>

#include "classroom/framework/testing/widgets_test_support.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities::UI2D {
namespace {

using Eng::SimulatedInput;
using Eng::Vector3;
using Lines = std::vector<std::string>;
using Tests::Classroom::Widgets::Num;
using Tests::Classroom::Widgets::Screen;

Eng::Handle<HorizontalSlider2D> NewSlider() {
  return Tests::Classroom::Widgets::Spawn("Tests/Classroom/Widgets/Slider")->GetComponent<HorizontalSlider2D>();
}

class HorizontalSlider2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tests::Classroom::Widgets::SetUpWidgetScene();
    slider = NewSlider();
    slider->Moved.Subscribe([this](HorizontalSlider2D*, float x) { moves.push_back(x); });
    slider->OnValueChanged().AddListener([this](float v) { values.push_back(v); });
  }
  float HandleX() const { return slider->HandlePosition().x; }

  Eng::Device device{Tests::Classroom::Widgets::WidgetDeviceOptions("playing")};
  Eng::Device::Scope scope{device};
  Eng::Handle<HorizontalSlider2D> slider;
  std::vector<float> moves, values;
};

TEST_F(HorizontalSlider2DTest, ValuesMapOntoTheHandleEndsAndRoundHalvesToEven) {
  // 1 .. 10 over X -4.5 .. 4.5, whole numbers: one unit per value.
  struct Case {
    float x, value;
  };
  const Case cases[] = {{0.1f, 6},  {-4.5f, 1}, {4.5f, 10}, {-9, 1}, {9, 10},
                        {-3.0f, 2} /* 2.5 */,   {-2.0f, 4} /* 3.5 */, {0.0f, 6} /* 5.5 */};
  for (const auto& c : cases) EXPECT_EQ(slider->CalculateValue(c.x), c.value) << c.x;
  EXPECT_FLOAT_EQ(slider->CalculatePositionX(6), 0.5f);
  EXPECT_FLOAT_EQ(slider->CalculatePositionX(0), -4.5f) << "values outside the range clamp";
  EXPECT_FLOAT_EQ(slider->CalculatePositionX(12), 4.5f);

  slider->SetMinMaxValue(8, 3);
  EXPECT_FLOAT_EQ(slider->MinValue(), 3.0f);
  EXPECT_FLOAT_EQ(slider->MaxValue(), 3.0f);
}

TEST_F(HorizontalSlider2DTest, AReleasedWholeNumberHandleGlidesOnToTheNearestWholeValue) {
  Eng::AudioLog::Clear();
  SimulatedInput::Tap(Screen(0.1f, 0).x, Screen(0.1f, 0).y);  // value 5.6
  device.StepFrame();
  EXPECT_TRUE(slider->IsMoving());
  EXPECT_NEAR(slider->TargetPositionX(), 0.1f, 1e-5f);
  EXPECT_EQ(Eng::AudioLog::Lines(), (Lines{"play SLIDER_MOVE"}));
  device.StepFrame();  // the release
  EXPECT_FLOAT_EQ(slider->TargetPositionX(), 0.5f);
  ASSERT_TRUE(device.RunUntil([&] { return !slider->IsMoving(); }, 200));
  EXPECT_NEAR(HandleX(), 0.5f, 0.002f);
  EXPECT_EQ(slider->CalculateValue(HandleX()), 6.0f);
  ASSERT_FALSE(values.empty());
  for (float v : values) EXPECT_EQ(v, static_cast<float>(static_cast<int>(v))) << "whole values only";
  EXPECT_EQ(moves.size(), values.size());
  // The glide is the smooth-damp of 0.1 s with at most 30 units a second.
  EXPECT_LE(moves.front() - (-4.5f), 30.0f * 0.02f + 1e-5f);
  const auto log = device.Log().Messages();
  EXPECT_EQ(log.back(), "Stopped");
  EXPECT_EQ(Eng::AudioLog::Lines().back(), "stop SLIDER_MOVE");
}

TEST_F(HorizontalSlider2DTest, TouchesClampToTheEndsAndNeedACamera) {
  slider->SetValue(5);
  EXPECT_FLOAT_EQ(HandleX(), -0.5f);
  EXPECT_EQ(values, (std::vector<float>{5.0f}));
  EXPECT_EQ(moves, (std::vector<float>{-0.5f}));

  SimulatedInput::PointerDown(Screen(-4.9f, 0).x, Screen(-4.9f, 0).y);
  device.StepFrame();
  EXPECT_FLOAT_EQ(slider->TargetPositionX(), -4.5f);
  // SetValue ends a travel at once and keeps the target.
  slider->SetValue(7.25f);
  EXPECT_FALSE(slider->IsMoving());
  EXPECT_FLOAT_EQ(slider->TargetPositionX(), -4.5f);
  EXPECT_FLOAT_EQ(values.back(), 7.25f) << "the value as given, not rounded";
  SimulatedInput::PointerUp();
  device.StepFrames(2);

  // No camera set and a pointer event without one: the touch is ignored.
  auto other = NewSlider();
  other->OnPointerDown(std::make_shared<Eng::PointerEventData>(-1));
  EXPECT_FALSE(other->IsMoving());
}

TEST_F(HorizontalSlider2DTest, MoveStartsATravelWithoutSound) {
  Eng::AudioLog::Clear();
  slider->Move(2.0f);
  EXPECT_TRUE(slider->IsMoving());
  ASSERT_TRUE(device.RunUntil([&] { return !slider->IsMoving(); }, 200));
  EXPECT_NEAR(HandleX(), 2.0f, 0.002f);
  EXPECT_TRUE(Eng::AudioLog::Lines().empty());
  moves.clear();
  slider->Move(slider->TargetPositionX());
  EXPECT_FALSE(slider->IsMoving()) << "the same target starts nothing";
}

// A travel that lands (a watcher catching up, an accept) ends at its target
// at once, with the value and the move of its arrival; a resting handle
// lands nowhere.
TEST_F(HorizontalSlider2DTest, ALandedTravelEndsAtItsTargetWithTheValueOfItsArrival) {
  slider->Move(slider->CalculatePositionX(8));
  device.StepFrame();
  ASSERT_TRUE(slider->IsMoving());
  ASSERT_NE(HandleX(), slider->CalculatePositionX(8));
  values.clear();
  moves.clear();
  slider->Land();
  EXPECT_FALSE(slider->IsMoving());
  EXPECT_FLOAT_EQ(HandleX(), slider->CalculatePositionX(8));
  EXPECT_EQ(values, (std::vector<float>{8}));
  EXPECT_EQ(moves, (std::vector<float>{slider->CalculatePositionX(8)}));
  slider->Land();
  device.StepFrames(5);
  EXPECT_EQ(values.size(), 1u) << "nothing more moves";
}

// The playing device's handle positions, handed to a watcher's slider each
// tick (its collider off): the watcher's handle glides with the same
// smoothing and comes to rest on the same value.
TEST(HorizontalSlider2DReplayTest, AWatcherFollowsThePlayingHandle) {
  Eng::Device playing(Tests::Classroom::Widgets::WidgetDeviceOptions("playing"));
  Eng::Device watching(Tests::Classroom::Widgets::WidgetDeviceOptions("watching"));
  Eng::Handle<HorizontalSlider2D> a, b;
  {
    Eng::Device::Scope s(playing);
    Tests::Classroom::Widgets::SetUpWidgetScene();
    a = NewSlider();
  }
  {
    Eng::Device::Scope s(watching);
    Tests::Classroom::Widgets::SetUpWidgetScene();
    b = NewSlider();
    b->GetComponent<Eng::BoxCollider2D>()->SetEnabled(false);
    SimulatedInput::Tap(Screen(3, 0).x, Screen(3, 0).y);  // the watcher's child cannot touch it
  }
  std::vector<float> sent;
  {
    Eng::Device::Scope s(playing);
    a->Moved.Subscribe([&sent](HorizontalSlider2D*, float x) { sent.push_back(x); });
    SimulatedInput::Drag({Screen(-4, 0), Screen(-1, 0), Screen(1.3f, 0)}, 3);
  }
  for (int frame = 0; frame < 150; ++frame) {
    playing.StepFrame();
    Eng::Device::Scope s(watching);
    if (!sent.empty()) b->Move(sent.back());
    watching.StepFrame();
  }
  float aX = 0, bX = 0;
  {
    Eng::Device::Scope s(playing);
    aX = a->HandlePosition().x;
    EXPECT_FALSE(a->IsMoving());
    EXPECT_EQ(a->CalculateValue(aX), 7.0f) << "released at 1.3 (value 6.8)";
  }
  Eng::Device::Scope s(watching);
  bX = b->HandlePosition().x;
  EXPECT_FALSE(b->IsMoving());
  EXPECT_NEAR(bX, aX, 2 * 0.002f);
  EXPECT_EQ(b->CalculateValue(bX), 7.0f);
}

TEST(HorizontalLayoutGroup2DTest, TheStepShrinksToTheWidestRowAndChildrenShrinkBelowTheSmallestStep) {
  Eng::Device device(Tests::Classroom::Widgets::WidgetDeviceOptions("playing"));
  Eng::Device::Scope scope(device);
  Tests::Classroom::Widgets::SetUpWidgetScene();
  auto row = Tests::Classroom::Widgets::Spawn("Tests/Classroom/Widgets/Row")->GetComponent<HorizontalLayoutGroup2D>();
  auto item = Eng::Resources::Load<Eng::SceneObject>("Tests/Classroom/Widgets/RowItem");
  // Default step 2, the widest row 6 between the end centres, the smallest step 1.5.
  struct Step {
    float step, scale;
    const char* positions;
  };
  const Step steps[] = {
      {2, 1, "0.00"},
      {2, 1, "-1.00 1.00"},
      {2, 1, "-2.00 0.00 2.00"},
      {2, 1, "-3.00 -1.00 1.00 3.00"},
      {1.5f, 1, "-3.00 -1.50 0.00 1.50 3.00"},
      {1.2f, 0.8f, "-3.00 -1.80 -0.60 0.60 1.80 3.00"},
  };
  auto positions = [&row] {
    std::string s;
    for (auto& c : row->Children()) s += (s.empty() ? "" : " ") + Num(c->LocalPosition().x);
    return s;
  };
  for (int i = 0; i < 6; ++i) {
    auto child = row->AddChild(i, *item);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetTransform()->Parent().Get(), row->GetTransform().Get());
    EXPECT_FLOAT_EQ(row->CurrentStep(), steps[i].step) << "child " << i + 1;
    EXPECT_EQ(positions(), steps[i].positions) << "child " << i + 1;
    for (auto& c : row->Children()) EXPECT_FLOAT_EQ(c->LocalScale().x, steps[i].scale) << "child " << i + 1;
  }
  // An index in the row only places that child again.
  auto second = row->Children()[1];
  second->SetLocalPosition(Vector3(9, 9, 9));
  EXPECT_EQ(row->AddChild(1, *item).Get(), second->Owner());
  EXPECT_EQ(row->ChildrenCount(), 6);
  EXPECT_EQ(Num(second->LocalPosition().x), "-1.80");

  // Removing keeps the larger row's step and scale.
  auto last = row->Children()[5];
  row->RemoveChildren(2);
  device.StepFrame();
  EXPECT_FALSE(last);
  EXPECT_EQ(row->ChildrenCount(), 4);
  EXPECT_EQ(positions(), "-1.80 -0.60 0.60 1.80");
  EXPECT_FLOAT_EQ(row->Children()[0]->LocalScale().x, 0.8f);
  row->RemoveChildren(10);
  EXPECT_EQ(row->ChildrenCount(), 0);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities::UI2D
