/*
 * Feeds simulated touches and mouse moves into a device stepped frame by frame and compares the
 * pointer events that come out, line by line, with an exact expected order. Handlers on collider
 * objects write to one shared trace; Run steps the frames and takes what was written, so a second
 * Run in the same test sees only new lines. Objects are built and input is queued before the
 * frames that consume them. The ranking and filtering tests skip input and ask the event system
 * for its raycast hits directly.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/scene/world.h"

namespace Eng {
namespace {

using Lines = std::vector<std::string>;

// Records every pointer event as "<object>.<event>[#id][ dragging]".
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
 public:
  // Runs after the Down line is recorded, while the press is still being handled, so a test can
  // alter the event data before any drag is decided.
  std::function<void(const PointerEventDataPtr&)> onDown;
  // The throw comes after the line is recorded, so the trace shows Down even for a failing
  // handler.
  bool throwOnDown = false;
  void OnPointerEnter(const PointerEventDataPtr& e) override { Add("Enter", e); }
  void OnPointerExit(const PointerEventDataPtr& e) override { Add("Exit", e); }
  void OnPointerDown(const PointerEventDataPtr& e) override {
    Add("Down", e);
    if (onDown) onDown(e);
    if (throwOnDown) throw System::InvalidOperationException("down failed");
  }
  void OnPointerUp(const PointerEventDataPtr& e) override { Add("Up", e); }
  void OnPointerClick(const PointerEventDataPtr& e) override { Add("Click", e); }
  void OnInitializePotentialDrag(const PointerEventDataPtr& e) override { Add("Init", e); }
  void OnBeginDrag(const PointerEventDataPtr& e) override { Add("Begin", e); }
  void OnDrag(const PointerEventDataPtr& e) override { Add("Drag", e); }
  void OnEndDrag(const PointerEventDataPtr& e) override { Add("End", e); }
  void OnDrop(const PointerEventDataPtr& e) override { Add("Drop", e); }

 private:
  void Add(const char* what, const PointerEventDataPtr& e) {
    std::string line = Name() + "." + what;
    // Id -1 is the mouse here and gets no suffix: a mouse press on A reads "A.Down", a press by
    // finger 0 "A.Down#0".
    if (e->PointerId() != -1) line += "#" + std::to_string(e->PointerId());
    // The flag is read at the moment of the call. That is why the expected Begin lines carry no
    // mark while the first Drag after them does.
    if (e->Dragging()) line += " dragging";
    Testing::CurrentTrace().Add(line);
  }
};

// Only down and click: a press target without drag handlers.
class ClickOnly : public Behaviour,
                  public IPointerDownHandler,
                  public IPointerUpHandler,
                  public IPointerClickHandler {
 public:
  // These lines leave out the pointer id, so on an object that also has a Recorder "A.Up" and
  // "A.Up#0" tell the two handlers apart.
  void OnPointerUp(const PointerEventDataPtr&) override { Testing::CurrentTrace().Add(Name() + ".Up"); }
  void OnPointerDown(const PointerEventDataPtr&) override { Testing::CurrentTrace().Add(Name() + ".Down"); }
  void OnPointerClick(const PointerEventDataPtr&) override {
    Testing::CurrentTrace().Add(Name() + ".Click");
  }
};

// A 1000 x 1000 screen seen by an orthographic camera of size 5 at z = -10:
// 100 pixels per world unit, the screen centre (500, 500) on the origin.
class EventSystemTest : public ::testing::Test {
 protected:
  Device device{Testing::FixedStepOptions()};
  // Declared after the device because members are constructed in order and destroyed in reverse:
  // the scope must open on a live device and close before it goes.
  Device::Scope scope{device};
  Handle<Camera> camera;
  Handle<EventSystem> events;

  void SetUp() override {
    Screen::SetResolution(1000, 1000);
    auto cam = SceneObject::Create("Camera");
    cam->SetTag(Camera::kMainCameraTag);
    cam->GetTransform()->SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    cam->AddComponent<Physics2DRaycaster>();
    events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  }

  // The default size of one unit covers 100 x 100 pixels, so a target at the origin spans 450 to
  // 550 on both axes.
  Handle<Recorder> Target(const char* name, Vector3 position, Vector2 size = {1, 1}) {
    auto o = SceneObject::Create(name);
    o->GetTransform()->SetPosition(position);
    o->AddComponent<BoxCollider2D>()->SetSize(size);
    return o->AddComponent<Recorder>();
  }
  // Converts world units to pixels: (0.2, 0.2) gives (520, 520). It shares its name with the
  // Screen used in SetUp, which still resolves there because a name before "::" is never looked up
  // as a function.
  static Vector2 Screen(float x, float y) { return {500 + 100 * x, 500 + 100 * y}; }
  // Taking the trace also empties it, which lets a test run in stages. The default of 12 frames
  // leaves room for the queued input to play out.
  Lines Run(int frames = 12) {
    device.StepFrames(frames);
    return Testing::CurrentTrace().Take();
  }
};

TEST_F(EventSystemTest, ATouchTapRaisesEnterDownUpClickExit) {
  Target("A", {0, 0, 0});
  // Pixel (520, 520), off the centre but inside A's box. The final Exit comes from the touch
  // ending, not from a move off the object.
  const Vector2 p = Screen(0.2f, 0.2f);
  SimulatedInput::Tap(p.x, p.y, 0);
  EXPECT_EQ(Run(), (Lines{"A.Enter#0", "A.Down#0", "A.Init#0", "A.Up#0", "A.Click#0", "A.Exit#0"}));
}

TEST_F(EventSystemTest, ADragPastTheThresholdBeginsAndTheReleaseOrderIsUpClickDropEnd) {
  auto a = Target("A", {0, 0, 0});
  Target("Bin", {3, 0, 1});
  const Vector2 start = Screen(0, 0);
  SimulatedInput::PointerDown(start.x, start.y, 0);
  SimulatedInput::PointerMove(start.x + 9, start.y, 0);   // below the 10 px threshold
  SimulatedInput::PointerMove(start.x + 10, start.y, 0);  // at it: the drag begins
  // Pixel x 800 is outside A, which ends at 550, and inside Bin, which spans 750 to 850. This one
  // move therefore yields A's Exit, Bin's Enter and a Drag that still goes to A.
  SimulatedInput::PointerMove(Screen(3, 0).x, start.y, 0);
  SimulatedInput::PointerUp(0);
  // Drop is delivered before End, and Bin's Exit comes last without the mark because the drag is
  // over by then.
  EXPECT_EQ(Run(), (Lines{"A.Enter#0", "A.Down#0", "A.Init#0", "A.Begin#0", "A.Drag#0 dragging",
                          "A.Exit#0 dragging", "Bin.Enter#0 dragging", "A.Drag#0 dragging",
                          "A.Up#0 dragging", "Bin.Drop#0 dragging", "A.End#0 dragging",
                          "Bin.Exit#0"}))
      << "no click: the release is over another object";
}

TEST_F(EventSystemTest, AHandlerThatTurnsTheThresholdOffGetsDragsFromTheFirstPixel) {
  auto a = Target("A", {0, 0, 0});
  // The switch sits on the event data of this press, not on the event system, so it has to be set
  // again at each press that wants it.
  a->onDown = [](const PointerEventDataPtr& e) { e->SetUseDragThreshold(false); };
  const Vector2 p = Screen(0, 0);
  // One pixel is far below the threshold, yet the drag begins. The release is still over A, so A
  // gets Click and Drop as well as End.
  SimulatedInput::Drag({p, p + Vector2(1, 0)}, 1, -1);
  EXPECT_EQ(Run(), (Lines{"A.Enter", "A.Down", "A.Init", "A.Begin", "A.Drag dragging",
                          "A.Up dragging", "A.Click dragging", "A.Drop dragging",
                          "A.End dragging"}));
  // Left in place, the handler would switch the threshold off for the next press too, and the 49
  // pixel move would start a drag.
  a->onDown = nullptr;
  // With the limit at 50, a move of 49 stays a press and ends as a plain click. No second Enter is
  // expected, since the mouse, unlike a touch, never went away.
  events->SetPixelDragThreshold(50);
  SimulatedInput::Drag({p, p + Vector2(49, 0)}, 1, -1);
  EXPECT_EQ(Run(), (Lines{"A.Down", "A.Init", "A.Up", "A.Click"})) << "the mouse stays over A";
}

TEST_F(EventSystemTest, WhenTheDragTargetIsNotThePressTargetTheUpComesAtTheDragStartAndNoClick) {
  // Four units wide, so it spans 300 to 700 pixels and stays under the pointer for the whole 40
  // pixel drag.
  auto parent = Target("Parent", {0, 0, 0}, {4, 4});
  auto child = SceneObject::Create("Child");
  child->GetTransform()->SetParent(parent->GetTransform());
  child->AddComponent<BoxCollider2D>();
  // The child can take the press but has no drag, enter or drop handlers, so those events go to
  // the parent. This splits the press target from the drag target.
  child->AddComponent<ClickOnly>();
  child->AddComponent<SpriteRenderer>()->SetSortingOrder(1);  // above its parent
  const Vector2 p = Screen(0, 0);
  // Two steps of 20 pixels each: the first already passes the threshold, and each step gives one
  // Drag line.
  SimulatedInput::Drag({p, p + Vector2(40, 0)}, 2, 0);
  EXPECT_EQ(Run(), (Lines{"Parent.Enter#0", "Child.Down", "Parent.Init#0", "Parent.Begin#0",
                          "Child.Up", "Parent.Drag#0 dragging", "Parent.Drag#0 dragging",
                          "Parent.Drop#0 dragging", "Parent.End#0 dragging", "Parent.Exit#0"}))
      << "the child's up comes at the drag start, and there is no click";
}

TEST_F(EventSystemTest, HitsRankBySortingLayerThenOrderThenDistanceThenCreation) {
  // Later names rank higher, so "Front" beats "Default", the layer of anything that sets none.
  SortingLayer::SetLayers({"Back", "Default", "Front"});
  struct Case {
    const char* name;
    std::function<void(SceneObject&, SceneObject&)> setUp;  // (first, second)
    const char* expected;
  };
  // Each case after the first sets one sorting key against a weaker one. In "nearer z" First moves
  // to z 2, 12 units from the camera at z -10 against 10 for Second, so Second wins.
  const std::vector<Case> cases = {
      {"creation order", [](SceneObject&, SceneObject&) {}, "First"},
      {"nearer z", [](SceneObject& a, SceneObject&) { a.GetTransform()->SetPosition({0, 0, 2}); },
       "Second"},
      {"sorting order beats distance",
       [](SceneObject& a, SceneObject& b) {
         // Second is now farther away, 15 units against 10, and still wins because First's order
         // of -1 is below the default 0.
         b.GetTransform()->SetPosition({0, 0, 5});
         a.AddComponent<SpriteRenderer>()->SetSortingOrder(-1);
       },
       "Second"},
      {"sorting layer beats order",
       [](SceneObject& a, SceneObject& b) {
         auto ra = a.AddComponent<SpriteRenderer>();
         // The layer decides before the order is looked at, so -5 in "Front" beats 100 in
         // "Default".
         ra->SetSortingLayerName("Front");
         ra->SetSortingOrder(-5);
         b.AddComponent<SpriteRenderer>()->SetSortingOrder(100);
       },
       "First"},
      {"a sorting group on a parent beats the renderer",
       [](SceneObject& a, SceneObject& b) {
         a.AddComponent<SpriteRenderer>()->SetSortingOrder(10);
         auto group = SceneObject::Create("Group");
         // Second has no renderer of its own; it takes its layer from the group above it and
         // outranks First's order of 10.
         group->AddComponent<SortingGroup>()->SetSortingLayerName("Front");
         b.GetTransform()->SetParent(group->GetTransform());
       },
       "Second"},
  };
  for (const auto& c : cases) {
    auto a = SceneObject::Create("First");
    a->AddComponent<BoxCollider2D>();
    auto b = SceneObject::Create("Second");
    b->AddComponent<BoxCollider2D>();
    c.setUp(*a, *b);
    PointerEventData data(0);
    data.SetPosition(Screen(0, 0));
    std::vector<RaycastResult> results;
    events->RaycastAll(data, results);
    ASSERT_EQ(results.size(), 2u) << c.name;
    EXPECT_EQ(results[0].sceneObject->Name(), c.expected) << c.name;
    // Both objects must be gone at once: a leftover collider at the origin would break the next
    // case's count of two hits.
    Object::DestroyImmediate(a.Get());
    Object::DestroyImmediate(b.Get());
  }
}

TEST_F(EventSystemTest, EventsReachTheFirstEnabledHandlerUpTheParentChain) {
  // The box is only 10 pixels wide, 495 to 505, so the tap at x 700 cannot hit it. The parent's
  // events can only have climbed from the child.
  auto parent = Target("Parent", {0, 0, 0}, {0.1f, 0.1f});
  auto child = SceneObject::Create("Child");
  child->GetTransform()->SetParent(parent->GetTransform());
  child->GetTransform()->SetLocalPosition({2, 0, 0});
  child->AddComponent<BoxCollider2D>();
  auto childRecorder = child->AddComponent<Recorder>();
  childRecorder->SetEnabled(false);  // disabled handlers get nothing
  const Vector2 p = Screen(2, 0);
  SimulatedInput::Tap(p.x, p.y, 0);
  EXPECT_EQ(Run(), (Lines{"Parent.Enter#0", "Parent.Down#0", "Parent.Init#0", "Parent.Up#0",
                          "Parent.Click#0", "Parent.Exit#0"}));
}

TEST_F(EventSystemTest, EveryPointerIdIsDeliveredAndEachFingerHasItsOwnRecord) {
  Target("A", {-2, 0, 0});
  Target("B", {2, 0, 0});
  const Vector2 a = Screen(-2, 0);
  const Vector2 b = Screen(2, 0);
  SimulatedInput::PointerDown(a.x, a.y, 0);
  SimulatedInput::PointerDown(b.x, b.y, 1);
  SimulatedInput::PointerUp(1);
  SimulatedInput::PointerUp(0);
  // Finger 1 is lifted first in the queue, yet finger 0's Up is expected first: these releases
  // come out by finger id, not by the order of the calls.
  EXPECT_EQ(Run(), (Lines{"A.Enter#0", "A.Down#0", "A.Init#0", "B.Enter#1", "B.Down#1", "B.Init#1",
                          "A.Up#0", "A.Click#0", "A.Exit#0", "B.Up#1", "B.Click#1", "B.Exit#1"}));
  EXPECT_FALSE(events->GetPointerData(0)) << "a touch's record ends with it";
}

TEST_F(EventSystemTest, MasksClipRectsAndPointersOffTheViewFindNothing) {
  auto a = Target("A", {0, 0, 0});
  a->GetSceneObject()->SetLayer(5);
  PointerEventData data(0);
  data.SetPosition(Screen(0, 0));
  std::vector<RaycastResult> results;
  events->RaycastAll(data, results);
  EXPECT_EQ(results.size(), 1u);
  // Clears bit 5 and leaves the other layers visible, so only A drops out.
  camera->SetCullingMask(~(1 << 5));
  // The vector still holds the earlier hit, so the empty result also shows that RaycastAll
  // replaces its contents rather than appending.
  events->RaycastAll(data, results);
  EXPECT_TRUE(results.empty()) << "the camera does not render layer 5";
  // -1 has every bit set. Each setting is restored before the next one changes, so every empty
  // result has a single cause.
  camera->SetCullingMask(-1);
  // Admits layer 0 alone, while A is on layer 5.
  camera->GetComponent<Physics2DRaycaster>()->SetEventMask(1 << 0);
  events->RaycastAll(data, results);
  EXPECT_TRUE(results.empty());
  camera->GetComponent<Physics2DRaycaster>()->SetEventMask(-1);
  // The camera is at z -10, which puts A 1005 units away.
  a->GetTransform()->SetPosition({0, 0, 995});  // beyond the far clip plane
  events->RaycastAll(data, results);
  EXPECT_TRUE(results.empty());
  a->GetTransform()->SetPosition({0, 0, 0});
  // The viewport now starts at 0.6 of the width, pixel 600, and the pointer is at 500.
  camera->SetRect(Rect(0.6f, 0, 0.4f, 1));  // the pointer is left of the viewport
  events->RaycastAll(data, results);
  EXPECT_TRUE(results.empty());
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheOthersRun) {
  auto a = Target("A", {0, 0, 0});
  a->throwOnDown = true;
  // Added after the Recorder, so it is called second for each event; its "A.Down" line shows that
  // the first handler's exception did not stop the delivery.
  a->GetSceneObject()->AddComponent<ClickOnly>();
  const Vector2 p = Screen(0, 0);
  SimulatedInput::Tap(p.x, p.y, 0);
  EXPECT_EQ(Run(), (Lines{"A.Enter#0", "A.Down#0", "A.Down", "A.Init#0", "A.Up#0", "A.Up",
                          "A.Click#0", "A.Click", "A.Exit#0"}));
  // Asserted, not just expected, because back() on an empty list is undefined.
  ASSERT_FALSE(device.Log().Entries().empty());
  EXPECT_EQ(device.Log().Entries().back().message, "System.InvalidOperationException: down failed");
}

TEST_F(EventSystemTest, DisablingTheEventSystemDropsPointersWithExitsOnly) {
  Target("A", {0, 0, 0});
  const Vector2 p = Screen(0, 0);
  SimulatedInput::PointerDown(p.x, p.y, 0);
  // 30 pixels are enough to begin a drag, so the system is disabled with both a press and a drag
  // in progress.
  SimulatedInput::PointerMove(p.x + 30, p.y, 0);
  EXPECT_EQ(Run(2), (Lines{"A.Enter#0", "A.Down#0", "A.Init#0", "A.Begin#0", "A.Drag#0 dragging"}));
  events->SetEnabled(false);
  // Taken without stepping a frame: the Exit is raised inside SetEnabled itself. No Up, Click or
  // End follows it.
  EXPECT_EQ(Testing::CurrentTrace().Take(), (Lines{"A.Exit#0 dragging"}));
  // The rest of the gesture is still fed in, to show that a disabled system raises nothing for it.
  SimulatedInput::PointerMove(p.x + 40, p.y, 0);
  SimulatedInput::PointerUp(0);
  EXPECT_TRUE(Run(3).empty());
  EXPECT_EQ(EventSystem::Current(), nullptr);
}

}  // namespace
}  // namespace Eng
