// The letter tile on one device: its input through the event system (a
// press, a drag, a tap, the lock), its replay operations, and its moves on
// the fixed 1/60 s frame: flying back, flying onto a point with the bounce,
// falling away and fading.
//
// The scene: an orthographic camera of size 5 at (0, 0, -10) on a 1000 x 1000
// screen, so 100 pixels are one world unit and the screen's centre is (0, 0);
// the tile is a 1 x 1 collider at (0, 0) drawn at sorting order 3.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/device/screen.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/english/draggable_letter/velmora_draggable_letter_controller.h"
#include "velmora/english/english_activities.h"

namespace Halcyra::Velmora::English::Activities::DraggableLetter {
namespace {

using Vec = Eng::Vector3;
using Lines = std::vector<std::string>;
using Tile = VelmoraDraggableLetterController;

constexpr float kEps = 1e-4f;

// Builds the tile by hand instead of loading a prefab, and logs its events in one list, so tests
// can check the order between the controller's events and the pointer events.
struct TileScene {
  TileScene() : d("device") {
    RegisterVelmoraActivitiesWithAnswers();
    Eng::Screen::SetResolution(1000, 1000);
    auto cameraObject = Eng::SceneObject::Create("Camera");
    cameraObject->GetTransform()->SetPosition({0, 0, -10});
    camera = cameraObject->AddComponent<Eng::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    cameraObject->AddComponent<Eng::Physics2DRaycaster>();
    Eng::SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
    auto place = Eng::SceneObject::Create("Letter");
    place->AddComponent<Eng::BoxCollider2D>()->SetSize({1, 1});
    hierarchy = place->AddComponent<VelmoraDraggableLetterHierarchy>();
    // These parts are attached before the tile is constructed, because its constructor already
    // reads the title and the sorting order.
    hierarchy->SimpleDraggableBehaviour = place->AddComponent<Halcyra::Lib::Util::SimpleDraggableBehaviour>();
    hierarchy->SortingGroup = place->AddComponent<Eng::SortingGroup>();
    hierarchy->SortingGroup->SetSortingOrder(3);
    hierarchy->Background = place->AddComponent<Eng::SpriteRenderer>();
    // The three colour channels differ, so a fade that disturbed or swapped them would show up in
    // the checks on blue and red.
    hierarchy->Background->SetColor(Eng::Color(0.2f, 0.4f, 0.6f, 1.0f));
    auto title = Eng::SceneObject::Create("Title");
    title->GetTransform()->SetParent(place->GetTransform(), false);
    hierarchy->Title = title->AddComponent<Eng::SceneRichTextLabel>();
    tile = std::make_shared<Tile>(hierarchy, "b", true, camera);
    tile->Taken.Subscribe([this](Tile&) { events.push_back("Taken"); });
    tile->Dropped.Subscribe([this](Tile&) { events.push_back("Dropped"); });
    tile->Clicked.Subscribe([this](Tile&) { events.push_back("Clicked"); });
    tile->Attached.Subscribe([this](Tile&) { events.push_back("Attached"); });
    tile->PointerDown().Subscribe([this](Vec) { events.push_back("PointerDown"); });
    tile->BeginDrag().Subscribe([this](Vec) { events.push_back("BeginDrag"); });
    tile->Drag().Subscribe([this](Vec) { events.push_back("Drag"); });
    tile->EndDrag().Subscribe([this](Vec) { events.push_back("EndDrag"); });
    tile->PointerUp().Subscribe(
        [this](Vec, bool dragging) { events.push_back(dragging ? "PointerUp dragging" : "PointerUp"); });
  }
  // Disposed here while the event list still exists: members are destroyed in reverse order, so
  // events would go before tile, and the subscribers above write to it.
  ~TileScene() { tile->Dispose(); }

  // Screen pixels of a world point.
  static Eng::Vector2 Screen(float x, float y) { return Eng::Vector2(500 + 100 * x, 500 + 100 * y); }
  void Tap(float x, float y) {
    // The world point (1, 0.5) becomes the pixel (600, 550).
    const auto p = Screen(x, y);
    Eng::SimulatedInput::Tap(p.x, p.y);
    d.device.StepFrames(4);
  }
  void Drag(std::vector<Eng::Vector2> world) {
    // The points arrive by value, so they can be converted in place without touching the caller's
    // list.
    for (auto& p : world) p = Screen(p.x, p.y);
    Eng::SimulatedInput::Drag(world, 4);
    // Four frames for each point and four to spare: a path of 3 points runs 16 frames, enough for
    // the release to be handled too.
    d.device.StepFrames(static_cast<int>(world.size()) * 4 + 4);
  }
  // Frames of 1/60 s.
  void Frames(int count) { d.device.StepFrames(count); }
  Vec Position() const { return tile->TileTransform()->Position(); }
  Vec Scale() const { return tile->TileTransform()->LocalScale(); }
  // Hands over the logged events and empties the log, so each call shows only what happened since
  // the last one. Some tests call it just to discard earlier events.
  Lines Taken() {
    Lines seen;
    seen.swap(events);
    return seen;
  }

  Testing::VelmoraDevice d;
  Eng::Handle<Eng::Camera> camera;
  Eng::Handle<VelmoraDraggableLetterHierarchy> hierarchy;
  std::shared_ptr<Tile> tile;
  Lines events;
};

// Compares x and y only; z is left unchecked.
void ExpectAt(const Vec& actual, float x, float y, const std::string& what) {
  EXPECT_NEAR(actual.x, x, kEps) << what;
  EXPECT_NEAR(actual.y, y, kEps) << what;
}

// No frame is stepped here, so the text, the base order and the start position must all be set by
// the constructor.
TEST(DraggableLetterTest, TheTitleShowsTheLetterAndTheTileRemembersWhereAndHowItWasDrawn) {
  TileScene s;
  EXPECT_EQ(s.hierarchy->Title->Text(), "<sprite=37 tint=1>") << "b is the letters' sprite 36 + 1";
  EXPECT_EQ(s.tile->Letter(), "b");
  EXPECT_TRUE(s.tile->IsTarget());
  EXPECT_EQ(s.tile->SortingOrderBase(), 3);
  ExpectAt(s.tile->StartPosition(), 0, 0, "start");
}

TEST(DraggableLetterTest, TheEventsOfATapADragAndALockedTile) {
  struct Case {
    const char* what;
    bool locked;
    bool drag;
    Lines events;
    Vec end;
  };
  // The order inside each list is part of the check: Taken follows PointerDown, and Clicked or
  // Dropped comes before PointerUp.
  const Case cases[] = {
      {"a tap", false, false, {"PointerDown", "Taken", "Clicked", "PointerUp"}, Vec(0, 0, 0)},
      // Only Drag is raised among the drag events; the tile follows by the
      // pointer's movement, 2 right and 1 up.
      {"a drag", false, true, {"PointerDown", "Taken", "Drag", "Dropped", "PointerUp dragging"}, Vec(2, 1, 0)},
      {"a tap on a locked tile", true, false, {}, Vec(0, 0, 0)},
      {"a drag on a locked tile", true, true, {}, Vec(0, 0, 0)},
  };
  for (const auto& c : cases) {
    // A fresh scene for each case, so neither the lock nor a moved tile carries over.
    TileScene s;
    s.tile->SetLocked(c.locked);
    if (c.drag)
      s.Drag({{0, 0}, {1, 0.5f}, {2, 1}});
    else
      s.Tap(0, 0);
    Lines seen = s.Taken();
    // Collapse repeated Drag lines: how many moves the drag has is the
    // input's affair.
    Lines collapsed;
    // Only neighbouring Drag entries are merged, so Drag, Drag, Drag counts as one, while a second
    // Taken or Dropped would still fail the comparison.
    for (const auto& e : seen)
      if (collapsed.empty() || collapsed.back() != e || e != "Drag") collapsed.push_back(e);
    EXPECT_EQ(collapsed, c.events) << c.what;
    ExpectAt(s.Position(), c.end.x, c.end.y, c.what);
    EXPECT_FALSE(s.tile->IsHeld()) << c.what;
    // A released tile stays at 3 + 5 = 8 even after a plain tap, since nothing here sends it home;
    // a locked tile was not picked up and keeps 3.
    EXPECT_EQ(s.tile->SortingOrder(), c.events.empty() ? 3 : 3 + 5) << c.what << ": base + 5 once released";
  }
}

TEST(DraggableLetterTest, HeldTilesAreDrawnAboveAndLocalInputIsOffOnAMirroringDevice) {
  TileScene s;
  const auto p = TileScene::Screen(0, 0);
  // Pressed without a release, so the state while held can be examined.
  Eng::SimulatedInput::PointerDown(p.x, p.y);
  s.Frames(2);
  EXPECT_TRUE(s.tile->IsHeld());
  EXPECT_EQ(s.tile->SortingOrder(), 13) << "base + 10 while held";
  Eng::SimulatedInput::PointerUp();
  s.Frames(2);
  EXPECT_EQ(s.tile->SortingOrder(), 8);
  // Drops the events of the first press; otherwise the check for an empty log below would fail.
  s.Taken();

  // Stops presses as well as drags, which is why the tap is tried too.
  s.tile->SetIsDragDisabled(true);
  s.Tap(0, 0);
  s.Drag({{0, 0}, {2, 0}});
  EXPECT_TRUE(s.Taken().empty());
  ExpectAt(s.Position(), 0, 0, "no local input moves it");
}

TEST(DraggableLetterTest, ReplaysIgnoreTheLockAndDoWhatTheInputDid) {
  TileScene s;
  // Locked on purpose: local input would be refused now, so whatever happens below comes from the
  // replay operations.
  s.tile->SetLocked(true);
  s.tile->OnHandlePointerDown(Vec(0, 0, -10));
  EXPECT_TRUE(s.tile->IsHeld()) << "a replayed press takes a locked tile";
  // The tile moves by the pointer's change, and the three steps add up: (1, 0), then (0, 2), then
  // (2, 0) bring it from the origin to (3, 2). Dropping any one of them would miss that end point.
  s.tile->OnHandleBeginDrag(Vec(1, 0, -10));
  s.tile->OnHandleDrag(Vec(1, 2, -10));
  s.tile->OnHandleEndDrag(Vec(3, 2, -10));
  ExpectAt(s.Position(), 3, 2, "begin, drag and end all move it");
  // The flag says the press was a drag, and the log then shows Dropped and no Clicked.
  s.tile->OnHandlePointerUp(Vec(), true);
  EXPECT_EQ(s.Taken(), (Lines{"PointerDown", "Taken", "Dropped", "PointerUp dragging"}))
      << "replayed moves raise no Drag (the mirror does not send them back)";
}

TEST(DraggableLetterTest, FlyingBackTakesHalfASecondAndAGrabStopsItWhereItIs) {
  TileScene s;
  s.Drag({{0, 0}, {4, 0}});
  ExpectAt(s.Position(), 4, 0, "dropped at 4");
  s.tile->MoveBack();
  // Half a second is 30 frames; one more allows for the frame in which the flight starts.
  s.Frames(31);
  ExpectAt(s.Position(), 0, 0, "home after 0.5 s");
  EXPECT_EQ(s.tile->SortingOrder(), 3) << "the base once home";

  // Again, and grabbed half-way: it stays where it was and follows the
  // pointer from there.
  s.Drag({{0, 0}, {4, 0}});
  s.tile->MoveBack();
  // A quarter of a second, half the flight. The wide bounds below only require the tile to be well
  // under way, without fixing the easing.
  s.Frames(15);
  const Vec mid = s.Position();
  EXPECT_GT(mid.x, 0.5f);
  EXPECT_LT(mid.x, 3.5f);
  // The press is placed on the tile's current x, so the later move of (1, -1) can be read directly
  // as the tile's own shift.
  s.tile->OnHandlePointerDown(Vec(mid.x, 0, -10));
  // Long enough for the rest of the flight, so a tile that had not stopped would be home by now.
  s.Frames(30);
  ExpectAt(s.Position(), mid.x, 0, "the flight stopped");
  s.tile->OnHandleDrag(Vec(mid.x + 1, -1, -10));
  ExpectAt(s.Position(), mid.x + 1, -1, "follows the pointer from there");
  EXPECT_EQ(s.tile->SortingOrder(), 13);
}

TEST(DraggableLetterTest, AttachReachesThePointInSevenTenthsAndBouncesBackToScaleOne) {
  struct Case {
    float duration;
    int framesToPoint;  // 0.7 x duration at 60 frames a second
    int framesToRest;   // the whole duration
  };
  // 0.5 s: the point after 0.35 s (21 frames), rest after 0.5 s (30);
  // 1 s: after 0.7 s (42 frames), rest after 1 s (60).
  const Case cases[] = {{0.5f, 21, 30}, {1.0f, 42, 60}};
  for (const auto& c : cases) {
    TileScene s;
    s.tile->Attach(Vec(3, -2, 0), c.duration);
    // Three frames short of the point; the 4 frames below then end one frame past it. For 0.5 s
    // that is frame 18 and frame 22 around frame 21.
    s.Frames(c.framesToPoint - 3);
    EXPECT_LT(s.Position().x, 3.0f - kEps) << c.duration << ": still flying";
    EXPECT_GT(s.Scale().x, 1.0f) << c.duration;
    s.Frames(4);
    ExpectAt(s.Position(), 3, -2, "at the point");
    // The tolerance is wide because the scale is read just after the peak, when it may already be
    // shrinking.
    EXPECT_NEAR(s.Scale().x, 1.5f, 0.05f) << c.duration << ": the peak of the bounce";
    EXPECT_TRUE(s.Taken().empty()) << c.duration << ": not attached yet";
    // Ends one frame past the whole duration: 22 + 9 = 31 for 0.5 s and 43 + 18 = 61 for 1 s.
    // Attached must come only now, after the bounce and not on reaching the point.
    s.Frames(c.framesToRest - c.framesToPoint);
    EXPECT_NEAR(s.Scale().x, 1.0f, kEps) << c.duration;
    EXPECT_NEAR(s.Scale().z, 1.0f, kEps) << c.duration;
    EXPECT_EQ(s.Taken(), (Lines{"Attached"})) << c.duration;
    EXPECT_EQ(s.tile->SortingOrder(), 3) << c.duration;
  }
}

TEST(DraggableLetterTest, AWrongTileFallsFiveUnitsTurningAndTakesNoMoreInput) {
  TileScene s;
  s.tile->Attach(Vec(1, 1, 0), 0.5f);
  s.Frames(31);
  // Discards the Attached event of the landing, so the last check sees only what the pointer
  // causes.
  s.Taken();
  s.tile->MoveOut();
  EXPECT_TRUE(s.tile->IsMovedOut());
  EXPECT_EQ(s.tile->SortingOrder(), 3 - 10);
  // The shake (1 s) ends where it started; then 2 s of falling.
  s.Frames(61);
  ExpectAt(s.Position(), 1, 1, "after the shake");
  // The fall takes 120 frames and one is spare. From y = 1 the tile drops 5 units to -4, with x
  // unchanged.
  s.Frames(121);
  ExpectAt(s.Position(), 1, -4, "5 units below");
  float angle = s.tile->TileTransform()->LocalEulerAngles().z;
  // The turn is only known to lie between 90 and 160 degrees, so the test checks the bounds and
  // not a value.
  EXPECT_GE(angle, 90.0f - kEps);
  EXPECT_LE(angle, 160.0f + kEps);
  // Aimed at where the tile now lies, so the empty log shows that it ignores the pointer and not
  // that the pointer missed it.
  s.Tap(1, -4);
  s.Drag({{1, -4}, {3, -4}});
  EXPECT_TRUE(s.Taken().empty()) << "the pointer is ignored";
}

TEST(DraggableLetterTest, HideFadesTheTitleAndTheTileInHalfASecond) {
  TileScene s;
  s.tile->Hide();
  // Just past half of the 30 frames, so the alpha must be strictly between its ends; the next 16
  // frames go past the end of the fade.
  s.Frames(16);
  EXPECT_GT(s.hierarchy->Background->Color().a, 0.0f);
  EXPECT_LT(s.hierarchy->Background->Color().a, 1.0f);
  s.Frames(16);
  EXPECT_NEAR(s.hierarchy->Background->Color().a, 0.0f, kEps);
  EXPECT_NEAR(s.hierarchy->Title->Color().a, 0.0f, kEps);
  EXPECT_NEAR(s.hierarchy->Background->Color().b, 0.6f, kEps) << "only the alpha";
  EXPECT_TRUE(s.tile->IsHidden());
}

TEST(DraggableLetterTest, TheHintsGhostIsDrawnAboveAndCannotBeDraggedAndFadesToHalf) {
  TileScene s;
  auto copy = s.tile->GetCopy();
  ASSERT_TRUE(copy);
  auto hierarchy = copy->GetComponent<VelmoraDraggableLetterHierarchy>();
  ASSERT_TRUE(hierarchy);
  // 3 + 20, which is above the 13 of a held tile.
  EXPECT_EQ(hierarchy->SortingGroup->SortingOrder(), 23);
  // The draggable part is looked for only after a frame has run, while the sorting order is
  // already right before it.
  s.Frames(1);
  EXPECT_FALSE(copy->GetComponent<Halcyra::Lib::Util::SimpleDraggableBehaviour>());
  struct Case {
    float alpha;
    float expected;
  };
  // Half of the alpha passed in: 0.6 gives 0.3 and 1 gives 0.5. The calls run on the same copy, so
  // each result must depend on the argument and not on the alpha left by the call before.
  for (const Case c : {Case{0.0f, 0.0f}, Case{0.6f, 0.3f}, Case{1.0f, 0.5f}}) {
    Tile::DoFade(copy, c.alpha);
    EXPECT_NEAR(hierarchy->Background->Color().a, c.expected, kEps) << c.alpha;
    EXPECT_NEAR(hierarchy->Title->Color().a, c.expected, kEps) << c.alpha;
    EXPECT_NEAR(hierarchy->Background->Color().r, 0.2f, kEps) << "rgb kept";
  }
  EXPECT_EQ(s.hierarchy->SortingGroup->SortingOrder(), 3) << "the tile itself is untouched";
}

}  // namespace
}  // namespace Halcyra::Velmora::English::Activities::DraggableLetter
