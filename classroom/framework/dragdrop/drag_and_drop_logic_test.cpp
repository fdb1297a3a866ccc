// Drag and drop: target points and target colliders, first match, filters,
// the glide and its callbacks after it, local-zero returns, resets during a
// glide, and the replay of the playing device's events on a watcher.
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"

#include <gtest/gtest.h>

#include "classroom/framework/testing/widgets_test_support.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Eng::SimulatedInput;
using Eng::Vector2;
using Eng::Vector3;
using Lines = std::vector<std::string>;
using Tests::Classroom::Widgets::Num;
using Tests::Classroom::Widgets::Screen;
using Draggable = DragAndDropLogic::Draggable;

// The board: pieces 0, 1, 2 at (-3, -3), (0, -3), (3, -3) (piece 2's
// collider on a child half a unit to its right), Target0 a 2 x 2 box at
// (-2, 2), Target1 the same at (2, 2) on an inactive object.
struct Board {
  Eng::Handle<DragAndDropLogic> logic;
  std::vector<Eng::Handle<Draggable>> pieces;
  Lines calls;   // the activity's callbacks
  Lines events;  // the synchroniser's events

  Board() {
    auto root = Tests::Classroom::Widgets::Spawn("Tests/Classroom/Widgets/DragDrop");
    logic = root->GetComponent<DragAndDropLogic>();
    for (int i = 0; i < 3; ++i)
      pieces.push_back(root->GetTransform()->Find("Piece" + std::to_string(i))->Owner()->GetComponent<Draggable>());
    logic->BeginDragCalled.Subscribe([this](DragAndDropLogic*, int i) { events.push_back("begin " + std::to_string(i)); });
    logic->DropPointCalled.Subscribe([this](DragAndDropLogic*, int i, int j) {
      events.push_back("drop " + std::to_string(i) + " on " + std::to_string(j));
    });
    logic->EndDragCalled.Subscribe([this](DragAndDropLogic*, int i) { events.push_back("end " + std::to_string(i)); });
  }
  Eng::Handle<Eng::Collider2D> Target(int j) const {
    return logic->GetTransform()->Find("Target" + std::to_string(j))->Owner()->GetComponent<Eng::Collider2D>();
  }
  DragAndDropLogic::IndexAction BeginCall() {
    return [this](int i) { calls.push_back("beginDrag " + std::to_string(i)); };
  }
  DragAndDropLogic::DropAction DropCall() {
    return [this](int i, int j) { calls.push_back("dropPointFound " + std::to_string(i) + " " + std::to_string(j)); };
  }
  DragAndDropLogic::IndexAction EndCall() {
    return [this](int i) { calls.push_back("endDrag " + std::to_string(i)); };
  }
  void Points(std::vector<Vector2> points, DragAndDropLogic::Predicate2Int skip = nullptr, bool localZero = false) {
    logic->Initialization(pieces, std::move(points), BeginCall(), std::move(skip), DropCall(), EndCall(), localZero);
  }
  void Colliders(bool move) {
    logic->Initialization(pieces, std::vector<Eng::Handle<Eng::Collider2D>>{Target(0), Target(1)}, move, BeginCall(),
                          nullptr, DropCall(), EndCall(), false);
  }
  // A drag without pointer input: picked up, put at `at`, let go.
  void DropAt(int i, Vector3 at) {
    auto& piece = pieces[static_cast<std::size_t>(i)];
    piece->CallBeginDrag();
    piece->GetTransform()->SetPosition(at);
    piece->CallEndDrag();
  }
  std::string Where(int i) const {
    const Vector3 p = pieces[static_cast<std::size_t>(i)]->GetTransform()->Position();
    return Num(p.x) + "," + Num(p.y);
  }
};

class DragAndDropLogicTest : public ::testing::Test {
 protected:
  void SetUp() override { Tests::Classroom::Widgets::SetUpWidgetScene(); }
  Eng::Device device{Tests::Classroom::Widgets::WidgetDeviceOptions("playing")};
  Eng::Device::Scope scope{device};
};

TEST_F(DragAndDropLogicTest, PointsModeLandsOnTheFirstPointWithinOneUnitOfTheCollider) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    int piece;
    Vector3 release;
    const char* call;
    const char* at;
  };
  const Case cases[] = {
      {"exactly one unit away", {{0, 0}, {5, 0}}, 0, {1.0f, 0, 0}, "dropPointFound 0 0", "0.00,0.00"},
      {"a hundredth more", {{0, 0}, {5, 0}}, 0, {1.01f, 0, 0}, "endDrag 0", "-3.00,-3.00"},
      {"the first listed, not the nearest", {{0, 0}, {0.5f, 0}}, 1, {0.6f, 0, 0}, "dropPointFound 1 0", "0.00,0.00"},
      {"measured from the collider", {{0, 0}}, 2, {-1.4f, 0, 0}, "dropPointFound 2 0", "0.00,0.00"},
      {"the collider too far", {{0, 0}}, 2, {0.6f, 0, 0}, "endDrag 2", "3.00,-3.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Board board;
    board.Points(c.points);
    board.DropAt(c.piece, c.release);
    EXPECT_EQ(board.calls, (Lines{"beginDrag " + std::to_string(c.piece)}));
    device.StepFrames(21);  // 0.42 s: the glide has ended, the wait not yet
    EXPECT_EQ(board.calls.size(), 1u) << "nothing before the arrival";
    device.Advance(0.1);
    EXPECT_EQ(board.calls.back(), c.call);
    EXPECT_EQ(board.Where(c.piece), c.at);
    Eng::Object::DestroyImmediate(board.logic->Owner());
  }
}

TEST_F(DragAndDropLogicTest, ASkippedTargetSendsThePieceBackWithTheEndDragCallbackAndEvent) {
  Board board;
  board.Points({{0, 0}, {1, 0}}, [](int index, int) { return index == 2; });
  board.DropAt(2, Vector3(-0.5f, 0, 0));  // its collider on (0, 0)
  board.DropAt(0, Vector3(0, 0, 0));
  device.Advance(1.0);
  EXPECT_EQ(board.calls, (Lines{"beginDrag 2", "beginDrag 0", "endDrag 2", "dropPointFound 0 0"}));
  EXPECT_EQ(board.events, (Lines{"begin 2", "begin 0", "end 2", "drop 0 on 0"}))
      << "a drop does not call the end-drag callback";
  EXPECT_EQ(board.Where(2), "3.00,-3.00");
}

TEST_F(DragAndDropLogicTest, CollidersModeWithoutMoveLeavesThePieceAndCallsBackAtTheEndOfTheFrame) {
  Board board;
  board.Colliders(false);
  std::int64_t releasedIn = -1, calledIn = -1;
  board.pieces[0]->EndDrag.Subscribe([&releasedIn](Draggable*) { releasedIn = Eng::Time::FrameCount(); });
  board.logic->DropPointCalled.Subscribe([&calledIn](DragAndDropLogic*, int, int) { calledIn = Eng::Time::FrameCount(); });
  // A finger drag of piece 0 into Target0.
  SimulatedInput::Drag({Screen(-3, -3), Screen(-3, 0), Screen(-2.5f, 2.5f)}, 2);
  device.StepFrames(10);
  EXPECT_EQ(board.calls, (Lines{"beginDrag 0", "dropPointFound 0 0"}));
  EXPECT_EQ(calledIn, releasedIn) << "the release's own frame";
  EXPECT_EQ(board.Where(0), "-2.50,2.50") << "no glide";
  EXPECT_TRUE(board.pieces[0]->GetComponent<Eng::Collider2D>()->Enabled());
  EXPECT_EQ(board.pieces[0]->Owner()->Layer(), 0) << "layers restored";
}

TEST_F(DragAndDropLogicTest, AnInactiveTargetStillCountsAndStaysInactive) {
  Board board;
  board.Colliders(true);
  board.DropAt(1, Vector3(2.5f, 1.5f, 0));
  device.Advance(1.0);
  EXPECT_EQ(board.calls.back(), "dropPointFound 1 1");
  EXPECT_EQ(board.Where(1), "2.00,2.00") << "glided onto the target";
  EXPECT_FALSE(board.Target(1)->Owner()->ActiveSelf());

  // A release outside every target returns, gliding even without move.
  Board still;
  still.Colliders(false);
  still.DropAt(0, Vector3(0, 0, 0));
  device.Advance(1.0);
  EXPECT_EQ(still.calls.back(), "endDrag 0");
  EXPECT_EQ(still.Where(0), "-3.00,-3.00");
}

TEST_F(DragAndDropLogicTest, WithLocalZeroAReturningPieceEndsAtItsLocalOrigin) {
  Board board;
  board.logic->GetTransform()->SetPosition(Vector3(1, 1, 0));  // pieces now at (-2, -2), (1, -2), (4, -2)
  board.Points({{9, 9}}, nullptr, true);
  board.DropAt(0, Vector3(5, 5, 0));
  device.Advance(1.0);
  EXPECT_EQ(board.calls.back(), "endDrag 0");
  EXPECT_TRUE(board.pieces[0]->GetTransform()->LocalPosition().Equals(Vector3()));
  EXPECT_EQ(board.Where(0), "1.00,1.00");
  board.logic->ResetState();
  EXPECT_TRUE(board.pieces[0]->GetTransform()->LocalPosition().Equals(Vector3())) << "a reset uses local zero too";
}

TEST_F(DragAndDropLogicTest, AResetDuringAGlideStopsItAndSwitchesTheCollidersBackOn) {
  Board board;
  board.Points({{0, 0}});
  auto hit = board.pieces[2]->GetTransform()->Find("Hit")->Owner()->GetComponent<Eng::Collider2D>();
  board.DropAt(2, Vector3(-0.5f, 0.5f, 0));
  device.StepFrames(5);
  EXPECT_FALSE(hit->Enabled()) << "off while gliding";
  EXPECT_TRUE(board.logic->IsRunning(2));
  board.logic->ResetState(std::vector<Vector2>{{4, 4}});
  EXPECT_EQ(board.Where(2), "3.00,-3.00") << "back at its start at once";
  EXPECT_TRUE(hit->Enabled()) << "the collider found at initialisation";
  EXPECT_EQ(board.pieces[2]->Owner()->Layer(), 8) << "still on the drag layer";
  device.Advance(1.0);
  EXPECT_EQ(board.calls, (Lines{"beginDrag 2"})) << "no callback follows";
  EXPECT_EQ(board.Where(2), "3.00,-3.00");
  ASSERT_TRUE(board.logic->DropPoints());
  EXPECT_EQ(board.logic->DropPoints()->front(), Vector2(4, 4));

  // A later drag's end restores the layers.
  board.DropAt(2, Vector3(3.5f, 4, 0));
  device.Advance(1.0);
  EXPECT_EQ(board.calls.back(), "dropPointFound 2 0");
  EXPECT_EQ(board.pieces[2]->Owner()->Layer(), 0);

  // A new start for one piece.
  board.logic->SetDraggableObjectPosition(0, Vector3(-4, 1, 7));
  board.logic->ResetState();
  EXPECT_EQ(board.Where(0), "-4.00,1.00");
}

// The drag-and-drop item carries the playing device's three events, in
// order, to the watchers; there the component is disabled and the replay
// operations call the activity's callbacks only.
TEST(DragAndDropLogicReplayTest, AWatcherHearsThePlayingDevicesDropsInOrder) {
  Eng::Device playing(Tests::Classroom::Widgets::WidgetDeviceOptions("playing"));
  Eng::Device watching(Tests::Classroom::Widgets::WidgetDeviceOptions("watching"));
  struct Sent {
    std::string kind;
    int index, target;
  };
  std::vector<Sent> sent;
  std::unique_ptr<Board> a, b;
  {
    Eng::Device::Scope s(playing);
    Tests::Classroom::Widgets::SetUpWidgetScene();
    a = std::make_unique<Board>();
    a->Colliders(true);
    a->logic->BeginDragCalled.Subscribe([&sent](DragAndDropLogic*, int i) { sent.push_back({"begin", i, -1}); });
    a->logic->DropPointCalled.Subscribe([&sent](DragAndDropLogic*, int i, int j) { sent.push_back({"drop", i, j}); });
    a->logic->EndDragCalled.Subscribe([&sent](DragAndDropLogic*, int i) { sent.push_back({"end", i, -1}); });
    SimulatedInput::Drag({Screen(0, -3), Screen(-2, 2)}, 3);  // piece 1 onto Target0
    playing.Advance(1.0);
    SimulatedInput::Drag({Screen(-3, -3), Screen(0, 0)}, 3);  // piece 0 nowhere
    playing.Advance(1.0);
  }
  ASSERT_EQ(sent.size(), 4u);
  {
    Eng::Device::Scope s(watching);
    Tests::Classroom::Widgets::SetUpWidgetScene();
    b = std::make_unique<Board>();
    b->Colliders(true);
    b->logic->SetEnabled(false);
    for (const auto& e : sent) {
      if (e.kind == "begin") b->logic->CallBeginDragCalled(e.index);
      if (e.kind == "drop") b->logic->CallDropPointCalled(e.index, e.target);
      if (e.kind == "end") b->logic->CallEndDragCalled(e.index);
      watching.StepFrame();
    }
    EXPECT_TRUE(b->events.empty()) << "a replay raises no event";
    EXPECT_EQ(b->Where(1), "0.00,-3.00") << "and moves nothing (positions come with their own item)";
  }
  EXPECT_EQ(a->calls, (Lines{"beginDrag 1", "dropPointFound 1 0", "beginDrag 0", "endDrag 0"}));
  EXPECT_EQ(b->calls, a->calls);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

namespace Halcyra::App::Classroom::Activities {
namespace {

// A watching device reads a tick that holds a drop and the next pick-up of
// the same piece, and replays both in one frame: the end of the drag still
// waits for the end of the frame when the begin comes. The begin completes
// that end first: the drop is told (callback and event, before the new
// begin) and the piece's collider is on again, ready for the next drop.
TEST_F(DragAndDropLogicTest, ABeginInTheFrameOfAnEndCompletesTheEndFirst) {
  Board board;
  board.Colliders(false);
  auto collider = board.pieces[0]->GetComponentInChildren<Eng::Collider2D>(true);
  ASSERT_TRUE(collider);
  // Dropped on Target0 (no glide: the end waits for the end of the frame).
  board.DropAt(0, Vector3(-2, 2, 0));
  ASSERT_FALSE(collider->Enabled()) << "the end of the drag waits for the end of the frame";
  board.pieces[0]->CallBeginDrag();
  EXPECT_EQ(board.calls, (Lines{"beginDrag 0", "dropPointFound 0 0", "beginDrag 0"}));
  EXPECT_EQ(board.events, (Lines{"begin 0", "drop 0 on 0", "begin 0"}));
  EXPECT_TRUE(collider->Enabled());
  // Nothing more arrives at the end of the frame.
  device.Advance(1.0);
  EXPECT_EQ(board.calls, (Lines{"beginDrag 0", "dropPointFound 0 0", "beginDrag 0"}));
}

// A lagging watcher replays two pieces' drops and the next pick-up of the
// second in one frame: both ends wait for the end of the frame when the
// begin comes. The begin completes them in the order they were made, the
// first piece's drop before the second's, as the playing device told them.
// So does an accept judged in that frame (CompletePendingEnds).
TEST_F(DragAndDropLogicTest, ABeginCompletesEveryWaitingEndInTheOrderTheyWereMade) {
  for (const bool byBegin : {true, false}) {
    SCOPED_TRACE(byBegin ? "a begin" : "an accept");
    Board board;
    board.Colliders(false);
    // Both held, then let go: 0 on Target0, 1 on Target1.
    board.pieces[0]->CallBeginDrag();
    board.pieces[1]->CallBeginDrag();
    board.pieces[0]->GetTransform()->SetPosition(Vector3(-2, 2, 0));
    board.pieces[1]->GetTransform()->SetPosition(Vector3(2, 2, 0));
    board.pieces[0]->CallEndDrag();
    board.pieces[1]->CallEndDrag();
    ASSERT_EQ(board.calls, (Lines{"beginDrag 0", "beginDrag 1"})) << "both ends wait for the end of the frame";
    if (byBegin) board.pieces[1]->CallBeginDrag();
    else board.logic->CompletePendingEnds();
    Lines expected{"beginDrag 0", "beginDrag 1", "dropPointFound 0 0", "dropPointFound 1 1"};
    if (byBegin) expected.push_back("beginDrag 1");
    EXPECT_EQ(board.calls, expected);
    for (int i : {0, 1}) EXPECT_TRUE(board.pieces[i]->GetComponentInChildren<Eng::Collider2D>(true)->Enabled());
    device.Advance(1.0);
    EXPECT_EQ(board.calls, expected) << "nothing more arrives at the end of the frame";
  }
}

// A pick-up during the glide lands it first: the piece is on its target
// (or home), the drop (or return) is told once, before the new begin, and
// its collider is on. A device that reads the release and the next pick-up
// in one frame thus tells what the device that played them told.
TEST_F(DragAndDropLogicTest, APickUpDuringTheGlideLandsItFirstAndLeavesTheColliderOn) {
  for (const bool onTarget : {true, false}) {
    SCOPED_TRACE(onTarget ? "onto the point" : "home");
    Board board;
    board.Points({{0, 0}});
    auto collider = board.pieces[0]->GetComponentInChildren<Eng::Collider2D>(true);
    board.DropAt(0, onTarget ? Vector3(0.5f, 0, 0) : Vector3(0, 4, 0));
    device.StepFrames(5);
    ASSERT_FALSE(collider->Enabled());
    board.pieces[0]->CallBeginDrag();
    EXPECT_TRUE(collider->Enabled());
    EXPECT_EQ(board.Where(0), onTarget ? "0.00,0.00" : "-3.00,-3.00");
    const Lines told{"beginDrag 0", onTarget ? "dropPointFound 0 0" : "endDrag 0", "beginDrag 0"};
    EXPECT_EQ(board.calls, told);
    device.Advance(1.0);
    EXPECT_EQ(board.calls, told) << "the glide tells nothing more";
  }
}

// An accept judged while pieces are still on their way: each arrives at
// once, at its target or home, with its collider on, told once (the routine
// tells nothing more later); a piece at rest and one in the end-of-frame
// wait are handled alike.
TEST_F(DragAndDropLogicTest, CompleteRunningLandsEveryGlidingPieceNowAndTellsItOnce) {
  Board board;
  board.Points({{0, 0}, {5, 0}});
  board.DropAt(0, Vector3(0.5f, 0, 0));  // onto point 0
  board.DropAt(1, Vector3(0, 4, 0));     // far from both: home to (0, -3)
  device.StepFrames(5);
  ASSERT_TRUE(board.logic->IsRunning(0));
  board.logic->CompleteRunning();
  EXPECT_EQ(board.calls, (Lines{"beginDrag 0", "beginDrag 1", "dropPointFound 0 0", "endDrag 1"}));
  EXPECT_EQ(board.events, (Lines{"begin 0", "begin 1", "drop 0 on 0", "end 1"}));
  EXPECT_EQ(board.Where(0), "0.00,0.00");
  EXPECT_EQ(board.Where(1), "0.00,-3.00");
  for (int i : {0, 1}) {
    EXPECT_FALSE(board.logic->IsRunning(i));
    EXPECT_TRUE(board.pieces[static_cast<std::size_t>(i)]->GetComponentInChildren<Eng::Collider2D>(true)->Enabled());
  }
  device.Advance(1.0);
  EXPECT_EQ(board.calls.size(), 4u) << "nothing told twice";
  // Nothing running: nothing told.
  board.logic->CompleteRunning();
  EXPECT_EQ(board.calls.size(), 4u);
  // Colliders mode without move: the end waits for the end of the frame.
  Board still;
  still.Colliders(false);
  still.DropAt(0, Vector3(-2, 2, 0));
  still.logic->CompleteRunning();
  EXPECT_EQ(still.calls, (Lines{"beginDrag 0", "dropPointFound 0 0"}));
  device.Advance(1.0);
  EXPECT_EQ(still.calls.size(), 2u);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
