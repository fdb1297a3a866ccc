/*
 * Drives the drag, click and pointer forwarding components with simulated mouse and finger input
 * on a fixed-step device and compares what they report. The fixture sets up the camera, raycaster
 * and event system that turn input into events on colliders, and many tests add one string per
 * event to a shared trace. Input is issued first, frames are stepped next, and the trace is then
 * taken and emptied, so an expectation covers the events since the one before. Other tests call
 * the begin, end and tap methods directly, where the events arrive without a frame step.
 */
#include "engine/behaviours/draggable_object.h"

#include <gtest/gtest.h>

#include "engine/engine_integration_types.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/scene/world.h"

namespace Halcyra::Lib::Util {
namespace {

using Eng::Device;
using Eng::Handle;
using Eng::SceneObject;
using Eng::SimulatedInput;
using Eng::SpriteRenderer;
using Eng::Vector2;
using Eng::Vector3;
using Lines = std::vector<std::string>;

// std::to_string writes six decimals, so 0.5 comes in as 0.500000 and goes out as 0.5. The decimal
// point stops the search for trailing zeros, which keeps 10 from shrinking to 1, and is then
// dropped if nothing follows it. A tiny negative value rounds to -0.000000 and comes out as 0.
std::string Num(float v) {
  std::string s = std::to_string(static_cast<double>(v));
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// A 1000 x 1000 screen, 100 pixels per world unit, the centre on the origin.
// The piece: a 1 x 1 collider at the origin with a sprite, and a child
// "Shadow" with its own sprite.
class DraggableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::Engine::RegisterEngineIntegrationTypes(); }
  // Declared before scope, which is built from it: members are destroyed in reverse order, so the
  // scope ends while the device still exists.
  Device device{Eng::Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Lines trace;

  void SetUp() override {
    Eng::Screen::SetResolution(1000, 1000);
    Eng::SortingLayer::SetLayers({"Default", "Drag"});
    auto cam = SceneObject::Create("Camera");
    cam->GetTransform()->SetPosition({0, 0, -10});
    cam->AddComponent<Eng::Camera>();
    // The raycaster finds the 2D colliders under a pointer and the event system delivers the
    // events, so simulated input needs both to reach a piece.
    cam->AddComponent<Eng::Physics2DRaycaster>();
    SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
  }

  // The component under test is added last, when the collider, both renderers and the child are in
  // place. The child shows that a drag also switches and restores renderers below the piece.
  template <class T>
  Handle<T> Piece(const char* name = "Piece", Vector3 at = {}) {
    auto o = SceneObject::Create(name);
    o->GetTransform()->SetPosition(at);
    o->AddComponent<Eng::BoxCollider2D>();
    o->AddComponent<SpriteRenderer>();
    auto shadow = SceneObject::Create("Shadow");
    shadow->GetTransform()->SetParent(o->GetTransform(), false);
    shadow->AddComponent<SpriteRenderer>()->SetSortingLayerName("Default");
    return o->AddComponent<T>();
  }

  // The handlers record the state at the moment an event fires, so a trace line shows whether the
  // shift, the layer switch and the dragging flag came before or after that event. Position and
  // layer are the piece's own, while the sorting name is read from the Shadow child.
  void Watch(BaseDraggableObject& d) {
    auto describe = [this](const char* what, BaseDraggableObject* s) {
      const Vector3 p = s->GetTransform()->Position();
      auto shadow = s->GetTransform()->Find("Shadow");
      std::string line = std::string(what) + "@" + Num(p.x) + "," + Num(p.y) +
                         " layer=" + std::to_string(s->Owner()->Layer());
      if (shadow) line += " sorting=" + shadow->Owner()->GetComponent<SpriteRenderer>()->SortingLayerName();
      line += s->Dragging() ? " dragging" : "";
      trace.push_back(line);
    };
    d.BeginDrag.Subscribe([describe](BaseDraggableObject* s) { describe("Begin", s); });
    d.Drag.Subscribe([describe](BaseDraggableObject* s) { describe("Drag", s); });
    d.EndDrag.Subscribe([describe](BaseDraggableObject* s) { describe("End", s); });
  }
  // World (1.2, 0) becomes pixel (620, 500).
  static Vector2 Screen(float x, float y) { return {500 + 100 * x, 500 + 100 * y}; }
  // std::exchange hands back the lines and leaves trace empty, so an empty result means that these
  // frames raised no watched event.
  Lines Run(int frames = 10) {
    device.StepFrames(frames);
    return std::exchange(trace, {});
  }
};

TEST_F(DraggableTest, AFingerDragsTheObjectByItsWorldMovementOnTheDragLayers) {
  auto piece = Piece<DraggableObject>();
  piece->LayerOnDrag = 8;
  piece->SortingLayerOnDrag = "Drag";
  Watch(*piece);
  // The press is 0.2 off the piece's centre, yet the piece ends at x 1, not 1.2: it moves by the
  // pointer's path from 0.2 to 1.2 and keeps the offset of the grip.
  SimulatedInput::Drag({Screen(0.2f, 0), Screen(1.2f, 0), Screen(1.2f, 2)}, 1, 0);
  // The End line already has the old layers and no dragging mark, so EndDrag handlers run after
  // the restore.
  EXPECT_EQ(Run(), (Lines{"Begin@0,0 layer=8 sorting=Drag dragging",
                          "Drag@0,0 layer=8 sorting=Drag dragging",  // before it moves
                          "Drag@1,0 layer=8 sorting=Drag dragging",
                          "End@1,2 layer=0 sorting=Default"}));
  EXPECT_EQ(piece->GetTransform()->Position(), Vector3(1, 2, 0));
  EXPECT_FALSE(piece->Dragging());
  EXPECT_EQ(piece->LastPointerData()->PointerId(), 0);
}

TEST_F(DraggableTest, ASecondFingerNeverStartsMovesOrEndsADrag) {
  auto piece = Piece<DraggableObject>();
  Watch(*piece);
  SimulatedInput::PointerDown(Screen(0, 0).x, Screen(0, 0).y, 0);
  // This press lands on the piece too, so it is the pointer id, not a miss of the collider, that
  // keeps finger 1 out.
  SimulatedInput::PointerDown(Screen(0.1f, 0.1f).x, Screen(0.1f, 0.1f).y, 1);
  SimulatedInput::PointerMove(Screen(3, 3).x, Screen(3, 3).y, 1);
  SimulatedInput::PointerUp(1);
  EXPECT_EQ(Run(), (Lines{"Begin@0,0 layer=0 sorting= dragging"}));
  EXPECT_EQ(piece->GetTransform()->Position(), Vector3(0, 0, 0));
  EXPECT_TRUE(piece->Dragging());

  // A mouse press on the object already dragging starts nothing new.
  SimulatedInput::PointerDown(Screen(0, 0).x, Screen(0, 0).y, -1);
  EXPECT_TRUE(Run().empty());
  SimulatedInput::PointerUp(0);
  EXPECT_EQ(Run(), (Lines{"End@0,0 layer=0 sorting=Default"}));
  SimulatedInput::PointerUp(-1);
  EXPECT_TRUE(Run().empty()) << "nothing is dragging any more";

  // Finger 1 still cannot start a drag once finger 0 has lifted.
  SimulatedInput::Drag({Screen(0, 0), Screen(2, 0)}, 2, 1);
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(piece->GetTransform()->Position(), Vector3(0, 0, 0));
}

TEST_F(DraggableTest, DisablingADraggingObjectEndsTheDragOnceWhereItIs) {
  auto piece = Piece<DraggableObject>();
  piece->LayerOnDrag = 8;
  piece->SortingLayerOnDrag = "Drag";
  Watch(*piece);
  SimulatedInput::PointerDown(Screen(0, 0).x, Screen(0, 0).y, 0);
  SimulatedInput::PointerMove(Screen(1, 0).x, Screen(1, 0).y, 0);
  Run(2);
  piece->SetEnabled(false);
  // SetEnabled raises EndDrag before it returns, so the trace is read without stepping a frame.
  // The lines of the begin and the move were thrown away by the Run before it.
  EXPECT_EQ(std::exchange(trace, {}), (Lines{"End@1,0 layer=0 sorting=Default"}));
  SimulatedInput::PointerMove(Screen(3, 0).x, Screen(3, 0).y, 0);
  SimulatedInput::PointerUp(0);
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(piece->GetTransform()->Position(), Vector3(1, 0, 0));
}

TEST_F(DraggableTest, ACentredDragShiftsFirstThenJumpsToThePointerAndFollowsTheRelease) {
  auto piece = Piece<DraggableObject>();
  piece->Centered = true;
  piece->Shift = Vector2(0, 0.5f);
  Watch(*piece);
  // Moves the piece away during EndDrag to make the order visible: if the final placement came
  // before the handlers, x would end at 9 and not at 0.3.
  piece->EndDrag.Subscribe([](BaseDraggableObject* s) { s->GetTransform()->SetPosition({9, 9, 0}); });
  piece->GetTransform()->SetPosition({0, 0, 3});
  SimulatedInput::PointerDown(Screen(0.3f, 0.2f).x, Screen(0.3f, 0.2f).y, 0);
  // The shift of 0.5 in y is applied before BeginDrag, and the jump to the pointer at (0.3, 0.2)
  // comes after it. The jump does not add the shift, or y would be 0.7.
  EXPECT_EQ(Run(1), (Lines{"Begin@0,0.5 layer=0 sorting= dragging"}))
      << "BeginDrag handlers see the shifted position";
  EXPECT_NEAR(piece->GetTransform()->Position().x, 0.3f, 1e-5f);
  EXPECT_NEAR(piece->GetTransform()->Position().y, 0.2f, 1e-5f);
  EXPECT_EQ(piece->GetTransform()->Position().z, 3.0f) << "the object keeps its z";
  SimulatedInput::PointerUp(0);
  Run(1);
  EXPECT_NEAR(piece->GetTransform()->Position().x, 0.3f, 1e-5f)
      << "the release puts it on the pointer after the EndDrag handlers ran";
}

TEST_F(DraggableTest, CallsWithoutAPointerReplayDragsAndTaps) {
  auto piece = Piece<DraggableObject>();
  piece->Shift = Vector2(1, 0);
  piece->LayerOnDrag = 8;
  piece->SortingLayerOnDrag = "Drag";
  Watch(*piece);
  // Two begins without an end each add the shift of 1, giving x 1 and then 2. The layers are
  // remembered at the first one alone; doing so again at the second would store 8 and Drag as the
  // originals, and the end would restore those.
  piece->CallBeginDrag();
  piece->CallBeginDrag();
  piece->CallEndDrag();
  EXPECT_EQ(trace, (Lines{"Begin@1,0 layer=8 sorting=Drag dragging",
                          "Begin@2,0 layer=8 sorting=Drag dragging",
                          "End@2,0 layer=0 sorting=Default"}))
      << "twice the shift and two BeginDrags, the layers switched once (restored to the originals)";
  trace.clear();
  // A tap raises both events where the piece stands, without the shift, the layer switch or the
  // dragging flag: x stays 2 and the layer 0, although LayerOnDrag is 8.
  piece->CallTap();
  EXPECT_EQ(trace, (Lines{"Begin@2,0 layer=0 sorting=Default", "End@2,0 layer=0 sorting=Default"}));
  EXPECT_FALSE(piece->Dragging());
  piece->Interrupt();  // also when idle: the end steps, no checks
  EXPECT_EQ(trace.size(), 3u);
}

TEST_F(DraggableTest, ADragSeenOnAnotherDeviceIsReplayedThere) {
  // The pupil's device drags with its finger; the teacher's device replays
  // the begin and the end on its own copy, with no pointer at all.
  auto piece = Piece<DraggableObject>();
  std::vector<std::string> messages;
  piece->BeginDrag.Subscribe([&](BaseDraggableObject*) { messages.push_back("begin"); });
  piece->EndDrag.Subscribe([&](BaseDraggableObject*) { messages.push_back("end"); });

  Device teacher{Eng::Testing::FixedStepOptions("teacher")};
  Handle<DraggableObject> copy;
  {
    // The current scope decides on which device objects are created. The block ends this one
    // early, so the tap below acts on the pupil's device again.
    Device::Scope s(teacher);
    auto o = SceneObject::Create("Piece");
    o->AddComponent<SpriteRenderer>();
    copy = o->AddComponent<DraggableObject>();
    copy->LayerOnDrag = 8;
    copy->SortingLayerOnDrag = "Drag";
  }
  SimulatedInput::Tap(Screen(0, 0).x, Screen(0, 0).y, 0);
  Run(3);
  ASSERT_EQ(messages, (Lines{"begin", "end"}));
  // Nothing carries the messages across: the test checks that they came as begin, then end, and
  // makes the matching calls by hand in the teacher's scope.
  Device::Scope s(teacher);
  copy->CallBeginDrag();
  EXPECT_TRUE(copy->Dragging());
  EXPECT_EQ(copy->Owner()->Layer(), 8);
  EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->SortingLayerName(), "Drag");
  copy->CallEndDrag();
  EXPECT_EQ(copy->Owner()->Layer(), 0);
  EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->SortingLayerName(), "Default");
}

TEST_F(DraggableTest, APressWithoutMovementIsADragForDraggableObjectButNotForTheButtonKind) {
  auto piece = Piece<DraggableObject>("Piece", {-2, 0, 0});
  piece->LayerOnDrag = 8;
  Watch(*piece);
  auto button = Piece<DraggableObjectForButton>("Button", {2, 0, 0});
  Watch(*button);
  SimulatedInput::Tap(Screen(-2, 0).x, Screen(-2, 0).y, 0);
  SimulatedInput::Tap(Screen(2, 0).x, Screen(2, 0).y, -1);
  EXPECT_EQ(Run(), (Lines{"Begin@-2,0 layer=8 sorting= dragging", "End@-2,0 layer=0 sorting=Default"}));

  // The button kind needs the engine's drag threshold.
  SimulatedInput::PointerDown(Screen(2, 0).x, Screen(2, 0).y, -1);
  SimulatedInput::PointerMove(Screen(2, 0).x + 5, Screen(2, 0).y, -1);
  // The 5-pixel move stays below the threshold and this one passes it. The movement counted runs
  // from 5 to 50, so 45 pixels or 0.45 units: added once at the begin it gives 2.45, added again
  // by the drag event 2.9, printed as 2.900001 through float rounding.
  SimulatedInput::PointerMove(Screen(2, 0).x + 50, Screen(2, 0).y, -1);
  SimulatedInput::PointerUp(-1);
  // The begin-drag event moves it (DragStart follows the pointer), and the
  // drag event of the same frame moves it by the same movement again.
  EXPECT_EQ(Run(), (Lines{"Begin@2,0 layer=0 sorting= dragging", "Drag@2.45,0 layer=0 sorting= dragging",
                          "End@2.900001,0 layer=0 sorting=Default"}));
}

TEST_F(DraggableTest, ADropThatKeepsTheDragSortingLayerKeepsItForTheNextDragToo) {
  auto piece = Piece<DraggableObject>();
  piece->SortingLayerOnDrag = "Drag";
  auto sprite = piece->GetComponent<SpriteRenderer>();
  sprite->SetSortingLayerName("Board");
  // The handler runs in both drags, so neither CallEndDrag gives the sorting names back.
  piece->BeginDrag.Subscribe(
      [](BaseDraggableObject* s) { s->SetAutoRestoreSortingLayersOnEndDrag(false); });
  piece->CallBeginDrag();
  piece->CallEndDrag();
  EXPECT_EQ(sprite->SortingLayerName(), "Drag");
  // Board is still remembered from the first drag. Were the names taken again at the next begin,
  // Drag would replace Board and RestoreSortingLayers could not bring Board back.
  piece->SortingLayerOnDrag = "Other";
  piece->CallBeginDrag();
  EXPECT_EQ(sprite->SortingLayerName(), "Drag") << "not switched again while remembered";
  piece->CallEndDrag();
  piece->RestoreSortingLayers();
  EXPECT_EQ(sprite->SortingLayerName(), "Board") << "the first remembered names come back";
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Log).back(), "RestoreSortingLayers");
}

TEST_F(DraggableTest, RestoringLayersSkipsObjectsDestroyedDuringTheDrag) {
  auto piece = Piece<DraggableObject>();
  // Second is parented after Shadow, so a restore that stopped at the destroyed child would not
  // reach it.
  auto second = SceneObject::Create("Second");
  second->GetTransform()->SetParent(piece->GetTransform(), false);
  second->AddComponent<SpriteRenderer>();
  piece->LayerOnDrag = 8;
  piece->SortingLayerOnDrag = "Drag";
  piece->CallBeginDrag();
  auto shadow = piece->GetTransform()->Find("Shadow");
  Eng::Object::Destroy(shadow->Owner());
  device.StepFrame();
  piece->CallEndDrag();
  EXPECT_EQ(second->Layer(), 0) << "the objects after the destroyed one are restored too";
  EXPECT_EQ(second->GetComponent<SpriteRenderer>()->SortingLayerName(), "Default");
  EXPECT_EQ(piece->Owner()->Layer(), 0);
}

TEST_F(DraggableTest, SimpleDraggableBehaviourReportsClicksOnlyWithoutADrag) {
  auto o = SceneObject::Create("Simple");
  o->AddComponent<Eng::BoxCollider2D>();
  auto simple = o->AddComponent<SimpleDraggableBehaviour>();
  // The events share one type, so a loop over their addresses can subscribe to them, and comparing
  // the address gives the name. The names are string literals, so the captured pointers stay valid
  // after the loop.
  for (auto* event : {&simple->BeginDrag, &simple->Drag, &simple->EndDrag, &simple->PointerDown,
                      &simple->PointerUp, &simple->PointerClick}) {
    const char* name = event == &simple->BeginDrag ? "begin"
                       : event == &simple->Drag    ? "drag"
                       : event == &simple->EndDrag ? "end"
                       : event == &simple->PointerDown ? "down"
                       : event == &simple->PointerUp   ? "up"
                                                       : "click";
    event->Subscribe([this, name](const Eng::PointerEventDataPtr&) { trace.push_back(name); });
  }
  auto wired = std::make_shared<Eng::EngineEvent<>>();
  wired->AddListener([this] { trace.push_back("wired click"); });
  // The null entry has to be skipped, and the listener behind it must still run.
  simple->_pointerClickEvents = {nullptr, wired};
  SimulatedInput::Tap(Screen(0, 0).x, Screen(0, 0).y, 0);
  EXPECT_EQ(Run(), (Lines{"down", "up", "click", "wired click"}));
  SimulatedInput::Drag({Screen(0, 0), Screen(0.3f, 0)}, 2, 0);
  EXPECT_EQ(Run(), (Lines{"down", "begin", "drag", "drag", "up", "end"}))
      << "the click at the end of a drag is not reported";
  SimulatedInput::Tap(Screen(0, 0).x, Screen(0, 0).y, 1);
  EXPECT_TRUE(Run().empty()) << "a second finger is ignored";
}

TEST_F(DraggableTest, TheEventTriggerReportsAndProcessMovesByTheWorldMovement) {
  auto o = SceneObject::Create("Trigger");
  o->AddComponent<Eng::BoxCollider2D>();
  auto trigger = o->AddComponent<DraggableEventTrigger>();
  trigger->BeginDrag.AddListener([this](const Eng::PointerEventDataPtr&) { trace.push_back("begin"); });
  // The listener passes the event on to Process, which moves the object by that event's world
  // movement. The steps of 0.01 and 0.49 in x add up to the 0.5 checked below.
  trigger->Drag.AddListener([this, trigger](const Eng::PointerEventDataPtr& e) {
    trace.push_back("drag");
    trigger->Process(e);
  });
  // A drag ended by disabling has no pointer event behind it, so e is null then and must be tested
  // before use.
  trigger->EndDrag.AddListener([this](const Eng::PointerEventDataPtr& e) {
    trace.push_back(e ? "end" : "end without data");
  });
  SimulatedInput::PointerDown(Screen(0, 0).x, Screen(0, 0).y, -1);
  SimulatedInput::PointerMove(Screen(0, 0).x + 1, Screen(0, 0).y, -1);  // one pixel: threshold off
  SimulatedInput::PointerMove(Screen(0.5f, 0.5f).x, Screen(0.5f, 0.5f).y, -1);
  EXPECT_EQ(Run(3), (Lines{"begin", "drag", "drag"}));
  EXPECT_NEAR(o->GetTransform()->Position().x, 0.5f, 1e-5f);
  EXPECT_NEAR(o->GetTransform()->Position().y, 0.5f, 1e-5f);
  trigger->SetEnabled(false);
  EXPECT_EQ(std::exchange(trace, {}), (Lines{"end without data"}));
}

// The rule of the draggable object, on the event trigger: only finger 0 (or
// the mouse) drags, and a second finger pressed, moved and lifted on the
// object during the drag neither moves nor ends it.
TEST_F(DraggableTest, ASecondFingerLiftingDuringATriggersDragLeavesTheDragRunning) {
  auto o = SceneObject::Create("Trigger");
  o->AddComponent<Eng::BoxCollider2D>();
  auto trigger = o->AddComponent<DraggableEventTrigger>();
  trigger->BeginDrag.AddListener([this](const Eng::PointerEventDataPtr& e) {
    trace.push_back("begin#" + std::to_string(e->PointerId()));
  });
  trigger->Drag.AddListener([this](const Eng::PointerEventDataPtr& e) {
    trace.push_back("drag#" + std::to_string(e->PointerId()));
  });
  trigger->EndDrag.AddListener([this](const Eng::PointerEventDataPtr& e) {
    trace.push_back(e ? "end#" + std::to_string(e->PointerId()) : "end without data");
  });
  SimulatedInput::PointerDown(Screen(0, 0).x, Screen(0, 0).y, 0);
  EXPECT_EQ(Run(2), (Lines{"begin#0"}));
  SimulatedInput::PointerDown(Screen(0.1f, 0.1f).x, Screen(0.1f, 0.1f).y, 1);
  SimulatedInput::PointerMove(Screen(0.4f, 0.4f).x, Screen(0.4f, 0.4f).y, 1);
  SimulatedInput::PointerUp(1);
  EXPECT_TRUE(Run(3).empty()) << "finger 1 neither begins, drags nor ends";
  // Finger 0 has rested since its press, and its next move must still count as the same drag, with
  // no second begin.
  SimulatedInput::PointerMove(Screen(0.5f, 0).x, Screen(0.5f, 0).y, 0);
  EXPECT_EQ(Run(2), (Lines{"drag#0"})) << "the drag of finger 0 goes on";
  SimulatedInput::PointerUp(0);
  EXPECT_EQ(Run(2), (Lines{"end#0"}));
  // Disabling raises EndDrag only while a drag runs, so after end#0 it stays silent.
  trigger->SetEnabled(false);
  EXPECT_TRUE(trace.empty()) << "nothing was dragging any more";
}

TEST_F(DraggableTest, EnterExitAndClickForwarders) {
  auto o = SceneObject::Create("Zone");
  o->AddComponent<Eng::BoxCollider2D>();
  auto enterExit = o->AddComponent<ColliderEventTrigger>();
  auto clickable = o->AddComponent<SimpleClickableBehaviour>();
  enterExit->OnPointerEnterEvent.AddListener(
      [this](const Eng::PointerEventDataPtr& e) { trace.push_back("enter#" + std::to_string(e->PointerId())); });
  enterExit->OnPointerExitEvent.AddListener(
      [this](const Eng::PointerEventDataPtr& e) { trace.push_back("exit#" + std::to_string(e->PointerId())); });
  clickable->PointerClicked.Subscribe(
      [this](const Eng::PointerEventDataPtr& e) { trace.push_back("click#" + std::to_string(e->PointerId())); });
  // The finger's lift also makes it leave the object, so exit#0 follows click#0 although the
  // finger did not move.
  SimulatedInput::Tap(Screen(0, 0).x, Screen(0, 0).y, 0);
  SimulatedInput::Tap(Screen(0, 0).x, Screen(0, 0).y, 2);
  EXPECT_EQ(Run(), (Lines{"enter#0", "click#0", "exit#0", "click#2"}))
      << "enter and exit for the first finger only; clicks for every pointer";
}

}  // namespace
}  // namespace Halcyra::Lib::Util
