// The 2-D scroll's drags, re-basing, centring, short swipes, glides,
// MoveToNumber and MoveImmediate; the loop layout's wrap and sounds; and a
// watcher that mirrors the playing device's drum.
#include "classroom/framework/widgets/scroll_2d.h"

#include <gtest/gtest.h>

#include "classroom/framework/testing/widgets_test_support.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities::UI2D {
namespace {

using Eng::SimulatedInput;
using Eng::Vector3;
using Lines = std::vector<std::string>;
using Tests::Classroom::Widgets::Num;
using Tests::Classroom::Widgets::Screen;
using Tests::Classroom::Widgets::TestNumberCell;

// A number drum: the scroll (horizontal, centring, minimum swipe 0.5) over a
// loop layout of cells one unit apart from x = -2, wrapping beyond 2.5.
struct Drum {
  Eng::Handle<Scroll2D> scroll;
  Eng::Handle<HorizontalLoopLayoutGroup2D> layout;
  std::vector<Eng::Handle<TestNumberCell>> cells;
  Lines ends;  // "OnEndScroll i" and "ScrollEnd i"
  std::vector<float> scrolled;  // content local X of every Scrolling

  explicit Drum(int count = 5, float maxDelta = 2.5f) {
    auto root = Tests::Classroom::Widgets::Spawn("Tests/Classroom/Widgets/Drum");
    scroll = root->GetComponent<Scroll2D>();
    layout = root->GetTransform()->Find("Content")->Owner()->GetComponent<HorizontalLoopLayoutGroup2D>();
    System::DescribedField<float>(*layout, "_maxDelta") = maxDelta;
    auto cell = Eng::Resources::Load<Eng::SceneObject>("Tests/Classroom/Widgets/DrumCell");
    for (int i = 0; i < count; ++i) {
      cells.push_back(layout->AddChild(i, *cell)->GetComponent<TestNumberCell>());
      cells.back()->SetCurrentNumber(i + 1);
    }
    scroll->SetEventCamera(Eng::FindObjectOfType<Eng::Camera>());
    scroll->OnEndScroll.AddListener([this](int i) { ends.push_back("OnEndScroll " + std::to_string(i)); });
    scroll->ScrollEnd.Subscribe([this](Scroll2D*, int i) { ends.push_back("ScrollEnd " + std::to_string(i)); });
    scroll->Scrolling.Subscribe([this](Scroll2D*, Vector3 p) { scrolled.push_back(p.x); });
  }
  std::vector<Scroll2D::NumberRef> Numbers() const {
    std::vector<Scroll2D::NumberRef> out;
    for (auto& c : cells) out.emplace_back(c);
    return out;
  }
  // The engine's drag callbacks for a pointer moved by (dx, dy) world units
  // in one drag event after a begin drag that does not move.
  void DragBy(float dx, float dy = 0) {
    auto data = std::make_shared<Eng::PointerEventData>(-1);
    data->SetPosition(Screen(0, 0));
    scroll->OnBeginDrag(data);
    data->SetPosition(Screen(dx, dy));
    data->SetDelta({100 * dx, 100 * dy});
    scroll->OnDrag(data);
    scroll->OnEndDrag(data);
  }
  float X(int i) const { return cells[static_cast<std::size_t>(i)]->GetTransform()->Position().x; }
  std::string Xs() const {
    std::string s;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) s += (i ? " " : "") + Num(X(i));
    return s;
  }
};

class Scroll2DTest : public ::testing::Test {
 protected:
  void SetUp() override { Tests::Classroom::Widgets::SetUpWidgetScene(); }
  bool Settle(Drum& drum) {
    return device.RunUntil([&] { return !drum.ends.empty(); }, 300);
  }
  Eng::Device device{Tests::Classroom::Widgets::WidgetDeviceOptions("playing")};
  Eng::Device::Scope scope{device};
};

TEST_F(Scroll2DTest, ADragEndsCentredOnTheNearestChildAndAShortOneTravelsAWholeStep) {
  struct Case {
    float dx;
    int selected;  // the child centred at the end
  };
  // Children one unit apart, child 2 on the centre; a minimum swipe of 0.5.
  const Case cases[] = {
      {0.05f, 1},  // carried on to a full step: the child left of the centred one
      {0.6f, 1},   // long enough: the nearest child, the same one
      {-0.3f, 3},  // short, to the left: the child on the right
      {1.4f, 1},   // the nearest child at 0.4
      {2.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    Drum drum;
    drum.DragBy(c.dx);
    ASSERT_TRUE(Settle(drum));
    EXPECT_EQ(drum.ends, (Lines{"OnEndScroll " + std::to_string(c.selected), "ScrollEnd " + std::to_string(c.selected)}));
    EXPECT_EQ(drum.scroll->SelectedChild(), c.selected);
    // Re-based: the content is back at its rest point, the centred child
    // within the glide's end distance of it.
    EXPECT_FLOAT_EQ(drum.scroll->Content()->LocalPosition().x, 0.0f);
    EXPECT_LE(drum.X(c.selected) * drum.X(c.selected), 0.02f + 1e-6f);
    Eng::Object::DestroyImmediate(drum.scroll->Owner());
  }
}

TEST_F(Scroll2DTest, ADragThatDoesNotMoveEndsAtOnceWithNoChild) {
  Drum drum;
  drum.DragBy(0);
  EXPECT_EQ(drum.ends, (Lines{"OnEndScroll -1", "ScrollEnd -1"})) << "within the end of the drag";
  drum.ends.clear();
  drum.DragBy(0, 1.5f);  // a vertical move on a horizontal scroll
  EXPECT_EQ(drum.ends, (Lines{"OnEndScroll -1", "ScrollEnd -1"}));
  EXPECT_EQ(drum.Xs(), "-2.00 -1.00 0.00 1.00 2.00");

  // Centring off: every drag ends at once with -1, the row stays where it
  // was dropped (re-based into the children).
  System::DescribedField<bool>(*drum.scroll, "_centering") = false;
  drum.ends.clear();
  drum.DragBy(0.3f);
  EXPECT_EQ(drum.ends, (Lines{"OnEndScroll -1", "ScrollEnd -1"}));
  EXPECT_EQ(drum.Xs(), "-1.70 -0.70 0.30 1.30 2.30");
  EXPECT_FLOAT_EQ(drum.scroll->Content()->LocalPosition().x, 0.0f);
}

TEST_F(Scroll2DTest, EquallyNearChildrenGoToTheLowerIndex) {
  Drum drum;
  drum.DragBy(0.5f);  // children 1 and 2 at -0.5 and 0.5
  ASSERT_TRUE(Settle(drum));
  EXPECT_EQ(drum.scroll->SelectedChild(), 1);
}

TEST_F(Scroll2DTest, AGlideIsSmoothSpeedLimitedAndEndsWithinItsSquaredDistance) {
  Drum drum;
  drum.scroll->MoveToPosition(Vector3(-3, 0, 0));  // brings the point at -3 to the centre: +3
  EXPECT_EQ(drum.scroll->SelectedChild(), -1);
  ASSERT_TRUE(Settle(drum));
  const auto& x = drum.scrolled;
  ASSERT_GE(x.size(), 3u);
  float previous = 0, fastest = 0;
  for (float v : x) {
    fastest = std::max(fastest, v - previous);
    previous = v;
  }
  EXPECT_LE(fastest, 15.0f * 0.02f + 1e-4f) << "at most 15 units a second";
  const float last = x.back(), before = x[x.size() - 2];
  EXPECT_LE((3 - last) * (3 - last), 0.02f) << "within about 0.141 units";
  EXPECT_GT((3 - before) * (3 - before), 0.02f) << "the first step within it ends the glide";
  // The centred child: the one that was at -3 after wrapping (child 4, at 2
  // then -3 once it passed 2.5).
  EXPECT_EQ(drum.ends, (Lines{"OnEndScroll 4", "ScrollEnd 4"}));
}

TEST_F(Scroll2DTest, MoveToNumberTakesTheShorterWayRoundOnASmallDrum) {
  struct Case {
    int cells;
    float maxDelta;
    float travel;  // the content's travel toward the number
  };
  // From the selected cell showing 1 to number 9 of 10.
  const Case cases[] = {{5, 2.5f, 2.0f}, {10, 5.0f, -8.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cells);
    Drum drum(c.cells, c.maxDelta);
    drum.DragBy(2.0f);  // child 0 (showing 1) comes to the centre and is selected
    ASSERT_TRUE(Settle(drum));
    ASSERT_EQ(drum.scroll->SelectedChild(), 0);
    drum.ends.clear();
    drum.scrolled.clear();
    drum.scroll->MoveToNumber(drum.Numbers(), *drum.layout, 10, 9);
    EXPECT_EQ(drum.scroll->SelectedChild(), -1);
    ASSERT_TRUE(Settle(drum));
    EXPECT_NEAR(drum.scrolled.back(), c.travel, 0.1415f);
    Eng::Object::DestroyImmediate(drum.scroll->Owner());
  }
}

// The centred child may lie past the numbers given (a drum of five cells,
// two numbers): that is logged and the first number is the reference. With
// the first cell showing 7, number 3 is four steps to its left.
TEST_F(Scroll2DTest, MoveToNumberWithTheCentredChildPastTheNumbersStartsFromTheFirst) {
  Drum drum;
  drum.DragBy(-2.0f);  // child 4 (showing 5) to the centre
  ASSERT_TRUE(Settle(drum));
  ASSERT_EQ(drum.scroll->SelectedChild(), 4);
  drum.ends.clear();
  drum.scrolled.clear();
  drum.cells[0]->SetCurrentNumber(7);
  const float first = drum.X(0);
  auto numbers = drum.Numbers();
  numbers.resize(2);
  device.Log().Clear();
  drum.scroll->MoveToNumber(numbers, *drum.layout, 10, 3);
  bool logged = false;
  for (const auto& entry : device.Log().Entries())
    logged |= entry.message == "Scroll2D.MoveToNumber: the selected child 4 has no number";
  EXPECT_TRUE(logged);
  EXPECT_EQ(drum.scroll->SelectedChild(), -1);
  ASSERT_TRUE(Settle(drum));
  EXPECT_NEAR(drum.scrolled.back(), -(first - 4.0f), 0.1415f) << "the point four steps left of the first cell";
}

TEST_F(Scroll2DTest, MoveImmediateReBasesBeyondTheLargestOffset) {
  Drum drum;
  System::DescribedField<float>(*drum.scroll, "_maxDelta") = 1.0f;
  const float start = drum.X(2);
  for (int step = 0; step < 4; ++step) drum.scroll->MoveImmediate(Vector3(0.3f, 0, 0));
  // 1.2 is beyond 1: re-based once, nothing moved on screen.
  EXPECT_FLOAT_EQ(drum.scroll->Content()->LocalPosition().x, 0.0f);
  EXPECT_NEAR(drum.X(2), start + 1.2f, 1e-5f);
  EXPECT_EQ(drum.scrolled.size(), 4u);
  EXPECT_TRUE(drum.ends.empty());
  drum.scroll->MoveImmediate(Vector3(0.3f, 0, 0));
  EXPECT_FLOAT_EQ(drum.scroll->Content()->LocalPosition().x, 0.3f);
}

TEST_F(Scroll2DTest, TheLoopLayoutWrapsChildrenByAWholeCycle) {
  Drum drum;
  std::vector<std::string> wraps;
  drum.layout->OnPositionChanged.Subscribe(
      [&wraps](int i, bool back) { wraps.push_back(std::to_string(i) + (back ? " back" : " forward")); });
  struct Case {
    int child;
    float at, after;
    const char* wrap;
  };
  const Case cases[] = {
      {0, -2.6f, 2.4f, "0 forward"},  // beyond the negative end
      {4, 2.6f, -2.4f, "4 back"},     // beyond the positive end
      {1, 2.5f, 2.5f, nullptr},       // at the limit: stays
      {3, 9.0f, 4.0f, "3 back"},      // one cycle per scroll event
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.child);
    wraps.clear();
    auto cell = drum.cells[static_cast<std::size_t>(c.child)]->GetTransform();
    cell->SetLocalPosition(Vector3(c.at, 0, 0));
    drum.scroll->SetScrollPos(drum.scroll->Content()->Position());  // a scroll event
    EXPECT_NEAR(cell->LocalPosition().x, c.after, 1e-5f);
    EXPECT_EQ(wraps, c.wrap ? Lines{c.wrap} : Lines{});
  }
}

TEST_F(Scroll2DTest, AMirroredLoopLayoutWrapsOnlyTheChildrenTheSynchroniserMovedByACycle) {
  // Five cells one unit apart (a cycle of 5), wrapped beyond 2.5.
  Drum drum;
  Lines wraps;
  drum.layout->OnPositionChanged.Subscribe(
      [&wraps](int i, bool back) { wraps.push_back(std::to_string(i) + (back ? " back" : " forward")); });
  drum.scroll->SetMirrored(true);
  auto cell = [&](int i) { return drum.cells[static_cast<std::size_t>(i)]->GetTransform(); };
  auto world = [&](int i, float x) { return cell(i)->Parent()->TransformPoint(Vector3(x, 0, 0)); };
  // Its own scroll events wrap nothing while mirrored.
  cell(4)->SetLocalPosition(Vector3(2.6f, 0, 0));
  drum.scroll->SetScrollPos(drum.scroll->Content()->Position());
  EXPECT_NEAR(cell(4)->LocalPosition().x, 2.6f, 1e-5f);
  EXPECT_TRUE(wraps.empty());
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::pair<float, float>>> moves;  // cell, from, to (local x)
    Lines wraps;
  };
  const Case cases[] = {
      // Both jumped back a cycle in one placement: the one that stood nearer
      // the positive end (cell 4, 0.1 from it) jumped first.
      {"two jumps back", {{3, {2.0f, -3.0f}}, {4, {2.4f, -2.6f}}}, {"4 back", "3 back"}},
      {"a jump forward", {{1, {-2.4f, 2.6f}}}, {"1 forward"}},
      {"moves within half a cycle", {{0, {-2.0f, -1.8f}}, {2, {0.0f, 2.4f}}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wraps.clear();
    std::vector<std::pair<Eng::Transform*, Vector3>> placements;
    for (const auto& [i, path] : c.moves) {
      cell(i)->SetLocalPosition(Vector3(path.first, 0, 0));
      placements.emplace_back(cell(i).Get(), world(i, path.second));
    }
    drum.scroll->PlaceMirroredChildren(placements);
    EXPECT_EQ(wraps, c.wraps);
    for (const auto& [i, path] : c.moves) EXPECT_NEAR(cell(i)->LocalPosition().x, path.second, 1e-5f) << "placed";
  }
}

TEST_F(Scroll2DTest, TheMoveSoundStopsSoonAfterTheLastScrollAndTheStopSoundEndsIt) {
  Drum drum;
  Eng::AudioLog::Clear();
  float lastScroll = 0;
  for (int frame = 0; frame < 10; ++frame) {
    lastScroll = Eng::Time::UnscaledTime();
    drum.scroll->MoveImmediate(Vector3(0.05f, 0, 0));
    device.StepFrame();
  }
  device.Advance(0.5);
  std::vector<std::string> lines;
  float stoppedAt = -1;
  for (const auto& e : Eng::AudioLog::Entries()) {
    lines.push_back(e.kind + " " + e.clip);
    if (e.kind == "stop") stoppedAt = e.time;
  }
  EXPECT_EQ(lines, (Lines{"play DRUM_MOVE", "stop DRUM_MOVE"})) << "one move sound for the whole run";
  EXPECT_GE(stoppedAt - lastScroll, 0.1f - 1e-4f);
  EXPECT_LE(stoppedAt - lastScroll, 0.2f + 1e-4f);
  EXPECT_FALSE(drum.layout->IsScrollMovingSoundPlaying());

  Eng::AudioLog::Clear();
  drum.scroll->Stop(true);
  EXPECT_EQ(Eng::AudioLog::Lines(), (Lines{"play DRUM_STOP"}));

  // Stopping the layout while the sound plays: the next scroll plays it again.
  drum.scroll->MoveImmediate(Vector3(0.05f, 0, 0));
  drum.layout->Stop();
  drum.scroll->MoveImmediate(Vector3(0.05f, 0, 0));
  EXPECT_EQ(Eng::AudioLog::Lines(),
            (Lines{"play DRUM_STOP", "play DRUM_MOVE", "stop DRUM_MOVE", "play DRUM_MOVE"}));
}

TEST_F(Scroll2DTest, APointerDragThroughTheEventSystemScrollsAndSettles) {
  Drum drum;
  drum.scroll->SetEventCamera(nullptr);  // taken from the first event
  // The first drag event moves the content twice (begin drag, then drag):
  // 0.6 here, then 0.6 more.
  SimulatedInput::Drag({Screen(0, 0), Screen(0.6f, 0), Screen(1.2f, 0)}, 1);
  device.StepFrames(3);
  EXPECT_NEAR(drum.scrolled.back(), 1.8f, 1e-4f);
  ASSERT_TRUE(Settle(drum));
  EXPECT_EQ(drum.scroll->SelectedChild(), 0);
}

// The drum's item on the playing device reads the content's position and
// every child's world position each tick; a watcher with its scroll disabled
// sets them (no scroll event runs there, so nothing wraps by itself) and
// replays the end with the playing device's index.
TEST(Scroll2DReplayTest, AWatcherMirrorsThePlayingDrum) {
  Eng::Device playing(Tests::Classroom::Widgets::WidgetDeviceOptions("playing"));
  Eng::Device watching(Tests::Classroom::Widgets::WidgetDeviceOptions("watching"));
  std::unique_ptr<Drum> a, b;
  {
    Eng::Device::Scope s(playing);
    Tests::Classroom::Widgets::SetUpWidgetScene();
    a = std::make_unique<Drum>();
    SimulatedInput::Drag({Screen(0, 0), Screen(-0.7f, 0), Screen(-1.6f, 0)}, 2);
  }
  {
    Eng::Device::Scope s(watching);
    Tests::Classroom::Widgets::SetUpWidgetScene();
    b = std::make_unique<Drum>();
    b->scroll->SetEnabled(false);
    SimulatedInput::Drag({Screen(0, 0), Screen(2, 0)}, 2);  // the watcher's child: ignored
  }
  struct Tick {
    Vector3 content;
    std::vector<Vector3> children;
  };
  std::optional<int> endIndex;
  a->scroll->ScrollEnd.Subscribe([&endIndex](Scroll2D*, int i) { endIndex = i; });
  for (int frame = 0; frame < 120; ++frame) {
    Tick tick;
    {
      Eng::Device::Scope s(playing);
      playing.StepFrame();
      tick.content = a->scroll->Content()->LocalPosition();
      for (auto& c : a->cells) tick.children.push_back(c->GetTransform()->Position());
    }
    Eng::Device::Scope s(watching);
    b->scroll->Content()->SetLocalPosition(tick.content);
    for (std::size_t i = 0; i < b->cells.size(); ++i) b->cells[i]->GetTransform()->SetPosition(tick.children[i]);
    if (endIndex) {
      Eng::AudioLog::Clear();
      b->scroll->OnEndScroll.Invoke(*endIndex);
      EXPECT_EQ(Eng::AudioLog::Lines(), (Lines{"play DRUM_STOP"})) << "the loop layout hears the replayed end";
      watching.StepFrame();
      break;
    }
    watching.StepFrame();
  }
  ASSERT_TRUE(endIndex);
  EXPECT_EQ(*endIndex, 4) << "the drag of -1.6 ends on child 4";
  std::string playingXs;
  {
    Eng::Device::Scope s(playing);
    playingXs = a->Xs();
  }
  Eng::Device::Scope s(watching);
  EXPECT_EQ(b->Xs(), playingXs);
  EXPECT_EQ(b->ends, (Lines{"OnEndScroll 4"}));
  EXPECT_EQ(b->scrolled.size(), 0u) << "no scroll ran on the watcher";
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities::UI2D
