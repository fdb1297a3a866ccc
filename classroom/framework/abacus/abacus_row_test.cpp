// The abacus row: building, counting, taps and flicks under the 2-D physics,
// drags that push the neighbours and stop at the bead's own ends, the drag
// sound, switching beads off; a watching row that mirrors the playing one;
// the apple and the rotator.
#include "classroom/framework/abacus/abacus_row.h"

#include <gtest/gtest.h>

#include "classroom/framework/testing/widgets_test_support.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Eng::SimulatedInput;
using Eng::Vector2;
using Eng::Vector3;
using Lines = std::vector<std::string>;
using Tests::Classroom::Widgets::Num;
using Tests::Classroom::Widgets::Screen;

// The row at (0, 1): ten beads one unit wide, left slots from -7, right
// slots up to 6 (_rightX 7). Beads 0..4 red, 5..9 green.
struct Row {
  Eng::Handle<AbacusRow> row;
  Lines counts;  // "old->new" per LeftCountChanged
  Lines items;   // "begin i" / "end i" per item event

  // Needs a current device whose scene already has a camera. The listeners capture this, so a Row
  // must stay at one address while its beads are in play. They are added after SetItems, and the
  // two lists record only what happens from then on.
  Row(int left, int right) {
    auto root = Tests::Classroom::Widgets::Spawn("Tests/Classroom/Widgets/Abacus");
    root->GetTransform()->SetPosition(Vector3(0, 1, 0));
    row = root->GetComponent<AbacusRow>();
    System::DescribedField<Eng::Handle<Eng::Camera>>(*row, "_camera") = Eng::FindObjectOfType<Eng::Camera>();
    row->SetItems({Template("BeadRed"), Template("BeadGreen")}, left, right);
    row->LeftCountChanged.Subscribe([this](AbacusRow*, Quarn::ChangedEventArgument<int> c) {
      counts.push_back(std::to_string(c.OldValue) + "->" + std::to_string(c.NewValue));
    });
    // Names a bead by its place in the row. A bead that is not in the row would show up as the
    // row's size, 10 here.
    auto index = [this](const Eng::Handle<Eng::Collider2D>& bead) {
      const auto& all = row->Items();
      return std::to_string(std::find(all.begin(), all.end(), bead) - all.begin());
    };
    row->ItemOnBeginDrag.Subscribe([this, index](AbacusRow*, Eng::Handle<Eng::Collider2D> bead,
                                                 Eng::PointerEventDataPtr) { items.push_back("begin " + index(bead)); });
    row->ItemOnEndDrag.Subscribe([this, index](AbacusRow*, Eng::Handle<Eng::Collider2D> bead,
                                               Eng::PointerEventDataPtr) { items.push_back("end " + index(bead)); });
  }
  static Eng::Handle<Eng::Collider2D> Template(const std::string& name) {
    return Eng::Resources::Load<Eng::Collider2D>("Tests/Classroom/Widgets/" + name);
  }
  float X(int i) const { return row->Items()[static_cast<std::size_t>(i)]->GetTransform()->Position().x; }
  // Moves the bead directly, without physics or a frame, so the counting methods can be checked at
  // an exact X.
  void SetX(int i, float x) {
    auto t = row->Items()[static_cast<std::size_t>(i)]->GetTransform();
    t->SetPosition(Vector3(x, t->Position().y, t->Position().z));
  }
  Vector2 Velocity(int i) const { return row->RigidBodies()[static_cast<std::size_t>(i)]->Velocity(); }
  std::string Xs() const {
    std::string s;
    for (int i = 0; i < static_cast<int>(row->Items().size()); ++i) s += (i ? " " : "") + Num(X(i));
    return s;
  }
  // The engine's drag callbacks as a bead trigger forwards them, at world X
  // positions on the row's line.
  static Eng::PointerEventDataPtr At(float x) {
    // Screen turns the world point into pixels, and the row's camera turns it back, so the drag
    // methods see the same world X.
    auto data = std::make_shared<Eng::PointerEventData>(-1);
    data->SetPosition(Screen(x, 1));
    return data;
  }
};

// Each test has its own device, current for the whole test including SetUp. The scope is declared
// after the device, so it is built after it and released before it.
class AbacusRowTest : public ::testing::Test {
 protected:
  void SetUp() override { Tests::Classroom::Widgets::SetUpWidgetScene(); }
  Eng::Device device{Tests::Classroom::Widgets::WidgetDeviceOptions("playing")};
  Eng::Device::Scope scope{device};
};

// Bead i has its left slot at i - 7 and its right slot at i - 3. With three beads at the left, the
// free stretch of 4 therefore lies between bead 2 at -5 and bead 3 at 0.
TEST_F(AbacusRowTest, BeadsStartAtTheirSlotsFromTwoTemplates) {
  Row r(3, 7);
  EXPECT_EQ(r.Xs(), "-7.00 -6.00 -5.00 0.00 1.00 2.00 3.00 4.00 5.00 6.00");
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(r.row->Items()[static_cast<std::size_t>(i)]->GetComponent<Eng::SpriteRenderer>()->Sprite(),
              i < 5 ? "apple_red" : "apple_green")
        << i;
    EXPECT_FLOAT_EQ(r.row->Items()[static_cast<std::size_t>(i)]->GetTransform()->Position().y, 1.0f);
    EXPECT_TRUE(r.row->Items()[static_cast<std::size_t>(i)]->GetComponent<Halcyra::Lib::Util::DraggableEventTrigger>());
  }
  EXPECT_EQ(r.row->LeftCount(), 3);
  EXPECT_EQ(r.row->RightCount(), 7);
  EXPECT_EQ(r.row->GetLeftCount(), 3);
  EXPECT_EQ(r.row->GetRightCount(), 7);
  device.StepFrames(5);
  EXPECT_TRUE(r.counts.empty()) << "nothing changed";
  EXPECT_EQ(r.Xs(), "-7.00 -6.00 -5.00 0.00 1.00 2.00 3.00 4.00 5.00 6.00") << "touching beads do not push";

  // Rebuilding replaces the beads (the old ones go at the end of the frame).
  auto old = r.row->Items()[0];
  // The count is right before any frame runs, because it is read from the new beads' positions.
  // The handle to an old bead turns false only after the frame step.
  r.row->SetItems({Row::Template("BeadRed"), Row::Template("BeadGreen")}, 10, 0);
  EXPECT_EQ(r.row->GetLeftCount(), 10);
  EXPECT_EQ(r.row->LeftCount(), 10);
  device.StepFrame();
  EXPECT_FALSE(old);
}

// Six beads are the smallest row that needs the second template, so bead 5 alone causes the error.
// With no template at all the row ends up empty instead of keeping its previous beads.
TEST_F(AbacusRowTest, AMissingSecondTemplateIsReportedAndTheFirstServes) {
  Row r(2, 4);
  r.row->SetItems({Row::Template("BeadRed")}, 2, 4);
  ASSERT_EQ(r.row->Items().size(), 6u);
  EXPECT_EQ(r.row->Items()[5]->GetComponent<Eng::SpriteRenderer>()->Sprite(), "apple_red");
  const auto errors = device.Log().Messages(Eng::LogType::Error);
  EXPECT_EQ(errors.back(), "AbacusRow.SetItems: no template for bead 5");
  r.row->SetItems({}, 2, 4);
  EXPECT_TRUE(r.row->Items().empty());
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Error).back(), "AbacusRow.SetItems: no bead template");
}

TEST_F(AbacusRowTest, CountsWalkFromEachEndWithATenthOfTolerance) {
  struct Case {
    float bead3X;
    int left, right;
  };
  // Bead 3's left slot is -4 (the next one -3), its right slot 0.
  const Case cases[] = {
      {-4.0f, 4, 6}, {-2.95f, 4, 6}, {-2.9f, 3, 6}, {-0.05f, 3, 7}, {-0.1f, 3, 6}, {0.0f, 3, 7},
  };
  // The left limit is -3 + 0.1 = -2.9 and the right limit is 0 - 0.1 = -0.1, both exclusive. At
  // -2.9 and at -0.1 bead 3 therefore belongs to neither end, and the counts add up to 9.
  for (const auto& c : cases) {
    Row r(3, 7);
    r.SetX(3, c.bead3X);
    EXPECT_EQ(r.row->GetLeftCount(), c.left) << c.bead3X;
    EXPECT_EQ(r.row->GetRightCount(), c.right) << c.bead3X;
    // No frame runs between the cases, so the row is destroyed at once rather than at a frame's
    // end.
    Eng::Object::DestroyImmediate(r.row->Owner());
  }
}

// Bead 3 has 4 units to fly at 7 units per second, about 0.57 s, so one second is enough for it to
// arrive and stop. The count changes on the way, as soon as the bead is below -2.9.
TEST_F(AbacusRowTest, ATappedBeadFliesToTheFarEndAndStopsOnItsSlot) {
  Row r(3, 7);
  Eng::AudioLog::Clear();
  SimulatedInput::Tap(Screen(0, 1).x, Screen(0, 1).y);  // bead 3, a right bead
  // Two frames cover the press and the release but not the 0.3 s fade, so the log has no stop line
  // yet.
  device.StepFrames(2);
  EXPECT_EQ(r.items, (Lines{"begin 3", "end 3"}));
  EXPECT_FLOAT_EQ(r.row->Inertia(), -AbacusRow::kFlickSpeed);
  EXPECT_EQ(Eng::AudioLog::Lines(), (Lines{"play APPLE_MOVE"})) << "looping while dragged, faded out after";
  device.Advance(1.0);
  EXPECT_FLOAT_EQ(r.X(3), -4.0f) << "stopped exactly on its left slot";
  EXPECT_EQ(r.Velocity(3), Vector2());
  EXPECT_EQ(r.counts, (Lines{"3->4"}));
  EXPECT_EQ(Eng::AudioLog::Lines().back(), "stop APPLE_MOVE");

  // A left bead flies right.
  SimulatedInput::Tap(Screen(-4, 1).x, Screen(-4, 1).y);
  device.Advance(1.0);
  EXPECT_FLOAT_EQ(r.X(3), 0.0f);
  EXPECT_EQ(r.counts, (Lines{"3->4", "4->3"}));
}

TEST_F(AbacusRowTest, AReleasedBeadLeavesAtItsSmoothedSpeedOrAtLeastSeven) {
  struct Case {
    const char* name;
    std::vector<float> xs;  // drag events after the begin at X 0
    float dy;               // a vertical part of the last move (screen pixels)
    float inertia;
  };
  const Case cases[] = {
      // Each event: inertia = (inertia + dx / 0.02) / 2.
      {"a swing left", {-0.2f, -0.6f}, 0, (-5.0f - 20.0f) / 2},
      {"slow, to the right", {0.001f}, 0, 7},
      {"slow, to the left", {-0.001f}, 0, -7},
      {"no horizontal speed", {0.0f}, 30, -7},
  };
  // In the first case the pointer moves by -0.2 and then -0.4, giving -5 and then (-5 - 20) / 2 =
  // -12.5. A move of 0.001 gives only 0.025, below the slow limit of 0.1, so 7 takes its place
  // with the sign kept. In the last case the speed is 0 and bead 3 is a right bead, so the tap
  // rule and the slow rule both give -7.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Row r(3, 7);
    device.StepFrame();  // a frame delta of 0.02 s
    r.row->OnBeginDrag(Row::At(0));
    for (float x : c.xs) {
      auto data = Row::At(x);
      // The vertical part moves the pointer without changing its world X, which makes an event
      // with no sideways speed.
      data->SetPosition(data->Position() + Vector2(0, c.dy));
      r.row->OnDrag(data);
    }
    // The release position has no effect on the speed: OnEndDrag uses what the drag events left
    // behind.
    r.row->OnEndDrag(Row::At(c.xs.back()));
    EXPECT_NEAR(r.row->Inertia(), c.inertia, 1e-3f);
    EXPECT_NEAR(r.Velocity(3).x, c.inertia, 1e-3f);
    Eng::Object::DestroyImmediate(r.row->Owner());
  }
}

// The pointer goes on to -6, but bead 5 may only reach 5 - 7 = -2. Beads 3 and 4 start between it
// and the left end, so they have to be pushed to -4 and -3.
TEST_F(AbacusRowTest, ADraggedBeadPushesItsNeighboursAndNeverPassesItsEnds) {
  Row r(3, 7);
  // Bead 5 (at 2) dragged far to the left: its own left slot is -2.
  SimulatedInput::Drag({Screen(2, 1), Screen(0, 1), Screen(-6, 1)}, 4);
  // The lowest X is taken over every frame of the drag, so a brief overshoot that is corrected
  // later would still fail the test.
  float lowest = 100;
  for (int frame = 0; frame < 12; ++frame) {
    device.StepFrame();
    lowest = std::min(lowest, r.X(5));
  }
  EXPECT_GE(lowest, -2.0f - 1e-4f);
  device.Advance(1.0);
  EXPECT_EQ(r.Xs(), "-7.00 -6.00 -5.00 -4.00 -3.00 -2.00 3.00 4.00 5.00 6.00")
      << "beads 3 and 4 pushed ahead of bead 5";
  EXPECT_EQ(r.row->LeftCount(), 6);
  ASSERT_FALSE(r.counts.empty());
  // Only the end of the last change is checked, because beads may cross one by one or several in
  // one frame.
  EXPECT_EQ(r.counts.back().substr(r.counts.back().size() - 3), "->6");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(r.Velocity(i), Vector2()) << i;
}

// Indexes -1, 10 and 12 lie outside a row of ten and must change nothing. The tap at X 0 meets
// only bead 3, whose trigger is off, so no begin is raised.
TEST_F(AbacusRowTest, SwitchedOffBeadsCannotBePickedAndOtherIndexesAreIgnored) {
  Row r(3, 7);
  r.row->SetDragActive(-1, false);
  r.row->SetDragActive(10, false);
  r.row->SetDragAndPhysicsActive(12, false);
  r.row->SetDragActive(3, false);
  SimulatedInput::Tap(Screen(0, 1).x, Screen(0, 1).y);
  device.StepFrames(3);
  EXPECT_TRUE(r.items.empty());

  // Switching a bead off during its drag ends the drag.
  SimulatedInput::PointerDown(Screen(1, 1).x, Screen(1, 1).y);
  device.StepFrame();
  r.row->SetDragActive(4, false);
  // The end comes from inside SetDragActive, while the pointer is still down. Code that switches
  // beads off must expect ItemOnEndDrag during that call.
  EXPECT_EQ(r.items, (Lines{"begin 4", "end 4"}));
  SimulatedInput::PointerUp();
  device.StepFrame();

  r.row->SetDragAndPhysicsActive(6, false);
  auto bead = r.row->Items()[6];
  EXPECT_FALSE(bead->Enabled());
  EXPECT_FALSE(r.row->RigidBodies()[6]->Simulated());
  EXPECT_FALSE(r.row->RigidBodies()[6]->IsKinematic());
  EXPECT_FALSE(bead->GetComponent<Halcyra::Lib::Util::DraggableEventTrigger>()->Enabled());
}

// The abacus item sends the beads' world positions from the playing row on
// each tick; the watching row (IsOnlineSlave) ignores its own pointer, takes
// the positions and recounts: the same changes, the same count.
TEST(AbacusRowReplayTest, AWatchingRowCountsTheMirroredBeads) {
  // Two devices live side by side, and the scope decides which one the input, the scene and the
  // frame step belong to.
  Eng::Device playing(Tests::Classroom::Widgets::WidgetDeviceOptions("playing"));
  Eng::Device watching(Tests::Classroom::Widgets::WidgetDeviceOptions("watching"));
  std::unique_ptr<Row> a, b;
  {
    Eng::Device::Scope s(playing);
    Tests::Classroom::Widgets::SetUpWidgetScene();
    a = std::make_unique<Row>(3, 7);
  }
  {
    Eng::Device::Scope s(watching);
    Tests::Classroom::Widgets::SetUpWidgetScene();
    b = std::make_unique<Row>(3, 7);
    b->row->IsOnlineSlave = true;
    // This tap lands on bead 4, which a playing row would pick up. It shows that the flag alone
    // keeps the watcher's beads out of reach.
    SimulatedInput::Tap(Screen(1, 1).x, Screen(1, 1).y);  // the watcher's own child
  }
  // The gestures are spaced so that each flight can finish before the next one starts: a flight
  // takes about 0.57 s, or some 29 frames of 0.02 s. Once bead 0 leaves, the left count falls to 0
  // whatever the others do, since counting starts with it. Bead 9 can be dragged no further than
  // its left slot at 2.
  auto plan = [&](int frame) {
    if (frame == 0) SimulatedInput::Tap(Screen(0, 1).x, Screen(0, 1).y);     // bead 3 flies left
    if (frame == 60) SimulatedInput::Tap(Screen(-7, 1).x, Screen(-7, 1).y);  // bead 0 flies right
    if (frame == 140) SimulatedInput::Drag({Screen(6, 1), Screen(1, 1), Screen(-9, 1)}, 5);  // bead 9
  };
  for (int frame = 0; frame < 260; ++frame) {
    std::vector<Vector3> positions;
    {
      Eng::Device::Scope s(playing);
      plan(frame);
      playing.StepFrame();
      // Positions are read after the playing device's step and set before the watcher's step. Both
      // rows thus count the same positions in the same round, which is why even the list of
      // changes must match and not just the final count.
      for (auto& bead : a->row->Items()) positions.push_back(bead->GetTransform()->Position());
    }
    Eng::Device::Scope s(watching);
    if (positions.size() == b->row->Items().size())
      for (std::size_t i = 0; i < positions.size(); ++i) b->row->Items()[i]->GetTransform()->SetPosition(positions[i]);
    watching.StepFrame();
  }
  Eng::Device::Scope s(watching);
  EXPECT_TRUE(b->items.empty()) << "a watching row never reacts to pointers";
  EXPECT_FALSE(a->counts.empty());
  EXPECT_EQ(b->counts, a->counts);
  EXPECT_EQ(b->row->LeftCount(), a->row->LeftCount());
  EXPECT_EQ(b->Xs(), a->Xs());
}

// DefaultPosition is the place the apple had when it woke, here the prefab's (1, 2, 0).
TEST_F(AbacusRowTest, TheAppleShowsItsColourLightAndBlock) {
  auto apple = Tests::Classroom::Widgets::Spawn("Tests/Classroom/Widgets/Apple")->GetComponent<Apple>();
  EXPECT_EQ(apple->CurrentAppleColor(), Apple::AppleColor::Green);
  EXPECT_EQ(apple->SpriteRenderer()->Sprite(), "apple_green");
  EXPECT_TRUE(apple->DefaultPosition().Equals(Vector3(1, 2, 0)));
  EXPECT_EQ(apple->Transform().Get(), apple->GetTransform().Get());
  EXPECT_TRUE(apple->DraggableObject());
  apple->SetColor(Apple::AppleColor::Yellow);
  EXPECT_EQ(apple->SpriteRenderer()->Sprite(), "apple_yellow");

  apple->SetLight(true);
  auto light = apple->GetTransform()->Find("Light")->Owner()->GetComponent<Eng::SpriteRenderer>();
  EXPECT_TRUE(light->Enabled());
  EXPECT_FALSE(apple->Blocked()) << "lit: unblocked";
  apple->SetLight(false);
  EXPECT_TRUE(apple->Blocked());
  // Unblocking an unlit apple turns its collider on and leaves the highlight off: being lit
  // implies being unblocked, but not the other way round.
  apple->SetBlock(false);
  EXPECT_FALSE(apple->Blocked());
  apple->SetVisible(false);
  EXPECT_FALSE(apple->Visible());
}

TEST_F(AbacusRowTest, TheRotatorRollsWithTheSidewaysMove) {
  auto o = Eng::SceneObject::Create("Rolling");
  // The object is placed before the rotator is added, so the rotator starts from 3 and the first
  // frame shows no turn.
  o->GetTransform()->SetPosition(Vector3(3, 0, 0));
  o->AddComponent<Level::View::ClassroomAppleRotator>();
  device.StepFrame();
  EXPECT_NEAR(o->GetTransform()->EulerAngles().z, 0.0f, 1e-4f) << "no turn before it moves";
  o->GetTransform()->SetPosition(Vector3(5, 0, 0));
  device.StepFrame();
  EXPECT_NEAR(o->GetTransform()->EulerAngles().z, 2.0f, 1e-4f) << "a move right turns it counter-clockwise";
  // Turns add up with their sign: 2 degrees for the move from 3 to 5, then -0.5 for the way back
  // to 4.5, which leaves 1.5.
  o->GetTransform()->SetPosition(Vector3(4.5f, 0, 0));
  device.StepFrame();
  EXPECT_NEAR(o->GetTransform()->EulerAngles().z, 1.5f, 1e-4f);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
