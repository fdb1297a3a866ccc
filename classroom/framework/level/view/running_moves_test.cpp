// Running moves: tweens, moves with their own landing and routines run as
// moves land at once, in the order they began, with what follows their
// arrival; what a landing starts lands too; a routine waiting for a
// condition nothing makes true goes on by itself; a reset forgets them. The
// framework's own movers join: the flipping number, the thrown object, the
// drag-and-drop logic's glides and the choice set's glides (the slider's
// travel: horizontal_slider_2d_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/level/view/running_moves.h"
#include "classroom/framework/testing/classroom_test_support.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Level::View {
namespace {

using Tests::Classroom::TestCountActivity;
using Lines = std::vector<std::string>;
using Eng::Vector3;

// The device and its scope are declared before the handles, so they exist when SetUp creates the
// activity and are destroyed after the handles have gone. The fixed-step options make the frames
// of StepFrame and Advance the same length on each run. SetUp installs the service first, then
// creates the activity and shows it with an empty property dictionary.
class RunningMovesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service = Tests::Classroom::InstallTestClassroomService();
    activity = Tests::Classroom::CreateCountActivity();
    auto data = std::make_shared<Data::ClassroomActivityData>();
    data->Properties = Data::NewPropertyDictionary(true);
    activity->Show(nullptr, nullptr, data);
  }
  // The position is set after the parenting, so it holds whatever transform the activity's owner
  // has, and the tests can compare Position() with plain numbers.
  Eng::Handle<Eng::SceneObject> Piece(const std::string& name, Vector3 at) {
    auto piece = Eng::SceneObject::Create(name);
    piece->TransformPtr()->SetParent(activity->Owner()->TransformPtr(), false);
    piece->TransformPtr()->SetPosition(at);
    return piece;
  }

  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  std::shared_ptr<Tests::Classroom::TestClassroomService> service;
  Eng::Handle<TestCountActivity> activity;
  Lines told;
};

// A routine move: a glide, then a wait for the end of the frame, then what
// follows the arrival.
Eng::Routine GlideAndTell(Eng::Handle<Eng::Transform> piece, Vector3 to, RunningMoves* moves, Lines* told,
                          std::string name) {
  // The glide joins as a move of its own, apart from the routine that starts it. The name is taken
  // by value because the coroutine keeps its parameters across its waits; moves and told are
  // pointers and must outlive the routine.
  moves->Join(Tweening::Move(piece.Get(), to, 0.5f));
  co_await Eng::Seconds(0.5f);
  // A landing has to get past two kinds of wait, one for time and one for the end of the frame,
  // before it reaches the line that tells the arrival.
  co_await Eng::EndOfFrame{};
  told->push_back(name + " arrived");
}

TEST_F(RunningMovesTest, EveryKindLandsAtItsEndInTheOrderTheMovesBeganWithWhatFollowsItsArrival) {
  auto a = Piece("A", Vector3(0, 0, 0));
  auto b = Piece("B", Vector3(0, 0, 0));
  auto c = Piece("C", Vector3(0, 0, 0));
  auto& moves = activity->Moves();
  // The routine begins first and yet is told second: B is a tween, and tweens land ahead of
  // routines and of moves with their own landing.
  const auto routine = activity->StartMoveRoutine(
      GlideAndTell(Eng::Handle<Eng::Transform>(a->TransformPtr()), Vector3(4, 0, 0), &moves, &told, "A"));
  moves.Join(Tweening::Move(b->TransformPtr(), Vector3(0, 4, 0), 1.0f)->OnComplete([this] { told.push_back("B arrived"); }));
  bool landing = true;
  // A move with its own landing is a pair: the first function says whether it still runs, the
  // second brings it to its end. The second turns off the flag the first reads, so the move reads
  // as over afterwards.
  moves.Join([&] { return landing; },
             [&] {
               c->TransformPtr()->SetPosition(Vector3(2, 2, 0));
               landing = false;
               told.push_back("C arrived");
             });
  // One frame leaves the 0.5 s and 1 s glides under way, so the landing has something to finish.
  device.StepFrame();
  EXPECT_TRUE(routine.IsRunning());
  EXPECT_TRUE(moves.AnyRunning());
  activity->LandRunningMoves();
  // The tweens first (a routine's waits for time are there for them), then
  // the others as they began.
  EXPECT_EQ(told, (Lines{"B arrived", "A arrived", "C arrived"}));
  EXPECT_EQ(a->TransformPtr()->Position(), Vector3(4, 0, 0));
  EXPECT_EQ(b->TransformPtr()->Position(), Vector3(0, 4, 0));
  EXPECT_EQ(c->TransformPtr()->Position(), Vector3(2, 2, 0));
  EXPECT_FALSE(routine.IsRunning()) << "the routine's handle reads finished once it has landed";
  EXPECT_FALSE(moves.AnyRunning());
  // 1.5 s is longer than the longest move here (1 s), so a move that was landed but still running
  // would tell its arrival a second time within it.
  device.Advance(1.5f);
  EXPECT_EQ(told.size(), 3u) << "nothing arrives twice";
}

TEST_F(RunningMovesTest, WhatALandingStartsLandsTooAndARoutineWaitingForAConditionGoesOnByItself) {
  auto a = Piece("A", Vector3(0, 0, 0));
  auto& moves = activity->Moves();
  // The first glide's arrival starts a second one (a wagon closing a gap
  // behind the one taken away).
  moves.Join(Tweening::Move(a->TransformPtr(), Vector3(1, 0, 0), 0.4f)->OnComplete([this, a] {
    told.push_back("first");
    // Joined while the landing is already under way. The expected order, with "second" after
    // "waits", shows that the new glide lands after the routine has been moved on, not inside the
    // first glide's completion.
    activity->Moves().Join(Tweening::Move(a->TransformPtr(), Vector3(2, 0, 0), 0.4f)->OnComplete([this] {
      told.push_back("second");
    }));
  }));
  bool open = false;
  // The lambda captures nothing and takes pointers as parameters: it is a temporary that is gone
  // after this statement, and captures would go with it, while parameters are kept by the
  // coroutine itself.
  const auto waiting = activity->StartMoveRoutine([](bool* open, Lines* told) -> Eng::Routine {
    co_await Eng::Seconds(0.2f);
    told->push_back("waits");
    // Nothing turns the flag on during the landing, so the routine cannot be carried past this
    // point and has to be left waiting.
    co_await Eng::Until([open] { return *open; });
    told->push_back("through");
  }(&open, &told));
  device.StepFrame();
  activity->LandRunningMoves();
  EXPECT_EQ(told, (Lines{"first", "waits", "second"}));
  EXPECT_EQ(a->TransformPtr()->Position(), Vector3(2, 0, 0));
  EXPECT_TRUE(waiting.IsRunning()) << "stopped at the condition, not ended";
  EXPECT_TRUE(moves.AnyRunning());
  open = true;
  // 0.3 s outlasts the 0.2 s wait the routine was in when the landing came. That wait still has to
  // run out before the condition is looked at in ordinary play.
  device.Advance(0.3f);
  EXPECT_EQ(told.back(), "through") << "taken up where the landing left it (once the wait it was in is over)";
  EXPECT_FALSE(waiting.IsRunning());
}

TEST_F(RunningMovesTest, AResetForgetsTheMovesAndWhatStillRunsGoesOnByItself) {
  auto a = Piece("A", Vector3(0, 0, 0));
  activity->Moves().Join(Tweening::Move(a->TransformPtr(), Vector3(3, 0, 0), 0.5f));
  activity->ResetState();
  // No frame has been stepped since the glide was joined, so the piece is still exactly at its
  // start unless this call moves it. The tween itself is left alone by the reset and reaches x = 3
  // within the 0.6 s below.
  activity->LandRunningMoves();
  EXPECT_EQ(a->TransformPtr()->Position(), Vector3(0, 0, 0)) << "not landed after the reset";
  device.Advance(0.6f);
  EXPECT_EQ(a->TransformPtr()->Position(), Vector3(3, 0, 0));
}

// An activity that stops a move (a piece taken up again mid-glide) has
// ended it: a later landing does not run the rest of it.
TEST_F(RunningMovesTest, ARoutineMoveTheActivityStoppedDoesNotLandLater) {
  auto a = Piece("A", Vector3(0, 0, 0));
  auto& moves = activity->Moves();
  auto routine = activity->StartMoveRoutine(
      GlideAndTell(Eng::Handle<Eng::Transform>(a->TransformPtr()), Vector3(4, 0, 0), &moves, &told, "A"));
  device.StepFrame();
  // What is stopped is the routine; the glide it joined is a separate tween. That is why the test
  // checks the told lines and not where the piece is.
  activity->StopRoutine(routine);
  activity->LandRunningMoves();
  EXPECT_EQ(told, Lines{}) << "what follows the stopped routine's arrival never comes";
}

TEST_F(RunningMovesTest, TheFlippingNumberAndTheThrownObjectLand) {
  auto* number = activity->Owner()->TransformPtr()->Find("RoundNumber").Get();
  auto label = number->Owner()->GetComponentInChildren<Eng::SceneRichTextLabel>();
  activity->ShowRoundNumberWithFlip(number, 3, 1.0f, 0.6f, std::nullopt);
  // Started with no frame in between, so both flips are pending when the landing comes. It has to
  // carry the number through 3 to 4 and bring the scale back to 1.
  activity->ShowRoundNumberWithFlip(number, 4, 1.0f, 0.6f, std::nullopt);
  auto apple = Piece("Apple", Vector3(1, 2, 0));
  activity->ObjectThrow(apple.Get());
  device.StepFrame();
  activity->LandRunningMoves();
  EXPECT_EQ(label->Text(), "4") << "both flips played out, the last value shows";
  EXPECT_FLOAT_EQ(number->LocalScale().x, 1.0f);
  // The landing ends the fall; the handle is expected to read null after one more frame.
  device.StepFrame();
  EXPECT_FALSE(apple) << "the thrown object has fallen and is gone";
}

TEST_F(RunningMovesTest, TheDragAndDropLogicsGlidesJoinAndLandWithTheirDrops) {
  using Draggable = Halcyra::Lib::Util::DraggableObject;
  auto piece = Piece("Piece", Vector3(0, 0, 0));
  auto draggable = piece->AddComponent<Draggable>();
  piece->AddComponent<Eng::BoxCollider2D>();
  auto logic = activity->Owner()->AddComponent<Activities::DragAndDropLogic>();
  std::vector<int> drops;
  // One draggable and one drop point at x = 3. The drop callback's second argument is recorded,
  // which is the index of the point.
  logic->Initialization({Eng::Handle<Activities::DragAndDropLogic::Draggable>(draggable.Get())},
                        std::vector<Eng::Vector2>{Eng::Vector2(3, 0)}, nullptr, nullptr,
                        [&](int, int j) { drops.push_back(j); }, nullptr, false);
  draggable->CallBeginDrag();
  // Released at x = 2.5, half a unit short of the point, so the logic still has a glide to make
  // before the piece is in place.
  piece->TransformPtr()->SetPosition(Vector3(2.5f, 0, 0));
  draggable->CallEndDrag();
  device.StepFrame();
  ASSERT_TRUE(logic->IsRunning(0)) << "gliding onto the point";
  activity->LandRunningMoves();
  EXPECT_EQ(drops, (std::vector<int>{0}));
  EXPECT_EQ(piece->TransformPtr()->Position(), Vector3(3, 0, 0));
  EXPECT_FALSE(logic->IsRunning(0));
  device.Advance(1.0f);
  EXPECT_EQ(drops.size(), 1u) << "told once";
}

TEST_F(RunningMovesTest, TheChoiceSetsGlidesLand) {
  using ChoiceSet = Activities::MathChooseVariantActivity::ChoiceSet;
  using Choice = Activities::MathChooseVariantActivity::Choice;
  auto point = Piece("Point", Vector3(5, 0, 0));
  auto object = Piece("Choice", Vector3(0, 0, 0));
  auto choice = object->AddComponent<Choice>();
  ChoiceSet set;
  set.SetDropPoints({Eng::Handle<Eng::Transform>(point->TransformPtr())});
  set.InitializeChoices({choice}, nullptr, nullptr, nullptr, nullptr, 1.0f, false);
  set.PlaceItemOnDropPoint(0, 0);
  device.StepFrame();
  // After one frame the choice must not be on the point yet. This shows that the placing is a
  // glide and not a jump, so the check after the landing really tests the landing.
  EXPECT_NE(object->TransformPtr()->Position(), Vector3(5, 0, 0));
  activity->LandRunningMoves();
  EXPECT_EQ(object->TransformPtr()->Position(), Vector3(5, 0, 0));
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Level::View
