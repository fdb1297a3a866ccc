// The tutorial arrow, the swipe controller and the edit-field tracker.
#include "appservices/controllers/tutorial_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/controllers/window_test_support.h"
#include "appservices/testing/serialized_fields.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/device/touch_screen_keyboard.h"
#include "platform/engine/scene/engine_test_support.h"

namespace TutorialTests {
namespace {

using Halcyra::Gamelib::Account::EditFieldPositionTracker;
using Halcyra::Informers::UI::ISwiper;
using Halcyra::Informers::UI::SwipeController;
using Halcyra::Tutorials::TutorialArrowWithHand;
using Quarn::AppServices::Testing::SetSerialized;

class TutorialArrowTest : public ::testing::Test {
 protected:
  // Wires the arrow's private fields by the names given in Describe, after the types are
  // registered. The end points and times are left to each test, which passes them through Init.
  TutorialArrowTest() {
    Quarn::AppServices::RegisterAppServicesTypes();
    auto object = Eng::SceneObject::Create("Arrow");
    arrow = object->AddComponent<TutorialArrowWithHand>();
    body = Eng::SceneObject::Create("Body")->AddComponent<Eng::LineRenderer>();
    head = Eng::SceneObject::Create("Head")->GetTransform();
    hand = Eng::SceneObject::Create("Hand");
    start = Eng::SceneObject::Create("Start")->GetTransform();
    finish = Eng::SceneObject::Create("Finish")->GetTransform();
    SetSerialized(*arrow, "_arrowBody", body);
    SetSerialized(*arrow, "_arrowHead", head);
    SetSerialized(*arrow, "_arrowHeadLenght", 0.5f);
    SetSerialized(*arrow, "_hand", hand);
  }
  // Device and scope come before the handles, so they exist when the constructor body creates
  // objects and are destroyed after the handles.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  Eng::Handle<TutorialArrowWithHand> arrow;
  Eng::Handle<Eng::LineRenderer> body;
  Eng::Handle<Eng::Transform> head;
  Eng::Handle<Eng::SceneObject> hand;
  Eng::Handle<Eng::Transform> start;
  Eng::Handle<Eng::Transform> finish;
};

TEST_F(TutorialArrowTest, HalfAnArrowPutsTheHeadHalfWayAndStopsTheBodyBeforeIt) {
  start->SetPosition(Eng::Vector3(1, 1, 0));
  finish->SetPosition(Eng::Vector3(1, 5, 3));  // straight up; z is dropped
  arrow->Init(start, finish, 1.0f, 0.5f);
  // The arrow is 4 units long once z is dropped. Half of it puts the head at y 1 + 2 = 3, and the
  // body ends at 1 + 2 - 0.5 = 2.5.
  arrow->RedrawArrow(0.5f);
  EXPECT_TRUE(head->Position().Equals(Eng::Vector3(1, 3, 0)));
  EXPECT_NEAR(head->LocalEulerAngles().z, 90.0f, 1e-3f) << "pointing upwards";
  ASSERT_EQ(body->PositionCount(), 20);
  EXPECT_TRUE(body->GetPosition(0).Equals(Eng::Vector3(1, 1, 0)));
  EXPECT_NEAR(body->GetPosition(19).y, 2.5f, 1e-5f) << "2 units of arrow less the head";

  // Closer than the head length: no body, all points at the start.
  finish->SetPosition(Eng::Vector3(1.3f, 1, 0));
  // 0.3 - 0.5 is negative and clamps to 0, so the 20 points collapse onto the start.
  arrow->RedrawArrow(1.0f);
  for (const auto& point : body->Positions()) EXPECT_TRUE(point.Equals(Eng::Vector3(1, 1, 0)));
}

TEST_F(TutorialArrowTest, TheHandReachesTheFinishAtTheMoveTimeAndHidesForThePause) {
  start->SetPosition(Eng::Vector3(0, 0, 0));
  finish->SetPosition(Eng::Vector3(3, 0, 0));
  // At 0.02 s a frame the move takes 15 frames and the pause 5.
  arrow->Init(start, finish, 0.3f, 0.1f);
  int hides = 0;
  arrow->OnHide.AddListener([&] { ++hides; });
  arrow->Show();
  EXPECT_FALSE(hand->ActiveSelf());
  device.StepFrame();  // the routine's first frame
  device.StepFrame();
  EXPECT_TRUE(hand->ActiveSelf());
  // One moving frame has already passed, so these 14 complete the 15.
  device.StepFrames(14);  // 15 steps of 0.02 s reach 0.3 s
  EXPECT_TRUE(hand->GetTransform()->Position().Equals(Eng::Vector3(3, 0, 0)));
  // The hand is shown at the finish for one frame; the routine hides it when it next resumes.
  device.StepFrame();
  EXPECT_FALSE(hand->ActiveSelf());
  EXPECT_EQ(hides, 1);
  // The hiding frame already counted 0.02 s, so 0.1 s is reached four frames later and the hand
  // returns on the fifth; the sixth is to spare.
  device.StepFrames(6);
  EXPECT_TRUE(hand->ActiveSelf()) << "the next movement after the pause";
  // A separate handle is taken so that the object's end can still be checked after the arrow is
  // gone.
  Eng::Handle<Eng::SceneObject> object(arrow->Owner());
  arrow->HideAndDestroy();
  // The second call comes from HideAndDestroy, not from another pause.
  EXPECT_EQ(hides, 2);
  device.StepFrame();
  EXPECT_FALSE(object.IsAlive());
}

// Being both a component and an ISwiper, it is found by the cast in SwipeController::Start. It
// keeps the swipes in order, so a missing or extra call shows up.
class RecordingSwiper : public Eng::Behaviour, public virtual ISwiper {
 public:
  void OnSwipe(SwipeController::Direction direction) override { swipes.push_back(direction); }
  std::vector<SwipeController::Direction> swipes;
};

TEST(SwipeControllerTest, ReleasesBeyondOnePercentOfTheScreenSwipe) {
  Quarn::AppServices::RegisterAppServicesTypes();
  Eng::Device device(Eng::Testing::FixedStepOptions());
  Eng::Device::Scope scope(device);
  // The size has to be set before Start runs, since the thresholds are computed there: 1000 x 0.01
  // x 1 = 10 pixels per axis.
  Eng::Screen::SetResolution(1000, 1000);
  auto target = Eng::SceneObject::Create("Target");
  auto swiper = target->AddComponent<RecordingSwiper>();
  auto swipe = Eng::SceneObject::Create("Area")->AddComponent<SwipeController>();
  swipe->Target = target;
  device.StepFrame();  // Start
  EXPECT_TRUE(swipe->Responsiveness().Equals(Eng::Vector2(10, 10)));
  // One event object serves both calls; this works because the press copies the position before it
  // is changed.
  auto gesture = [&](Eng::Vector2 from, Eng::Vector2 to) {
    auto e = std::make_shared<Eng::PointerEventData>();
    e->SetPosition(from);
    swipe->OnPointerDown(e);
    e->SetPosition(to);
    swipe->OnPointerUp(e);
    return swipe->LastDirection();
  };
  using D = SwipeController::Direction;
  // 5 pixels are under the threshold of 10.
  EXPECT_EQ(gesture({500, 500}, {495, 500}), D::None) << "5 pixels left";
  EXPECT_EQ(gesture({500, 500}, {450, 500}), D::Left);
  // The move is 40 left and 60 up, so only the vertical axis is considered.
  EXPECT_EQ(gesture({500, 500}, {460, 560}), D::Up) << "the vertical part is larger, the release above";
  EXPECT_EQ(gesture({500, 500}, {500, 400}), D::Down);
  EXPECT_EQ(gesture({500, 500}, {580, 500}), D::Right);
  // Five gestures but four entries: the short one must not reach the target.
  EXPECT_EQ(swiper->swipes, (std::vector<D>{D::Left, D::Up, D::Down, D::Right}));

  // FindHandler skips the topmost hit.
  std::vector<Eng::RaycastResult> hits(3);
  // The target is both the first and the last hit, so the first check alone cannot tell which was
  // returned. Once the last is removed, an empty result proves that index 0 is skipped.
  hits[0].sceneObject = target;
  hits[1].sceneObject = Eng::SceneObject::Create("Plain");
  hits[2].sceneObject = target;
  auto hasSwiper = [](Eng::SceneObject& o) { return static_cast<bool>(o.GetComponent<RecordingSwiper>()); };
  EXPECT_EQ(SwipeController::FindHandler(hits, hasSwiper).Get(), target.Get());
  hits.pop_back();
  EXPECT_FALSE(SwipeController::FindHandler(hits, hasSwiper));
}

class EditFieldTrackerTest : public ::testing::Test {
 protected:
  // Screen pixels map to world units at 100 to 1, with y from -5 at the bottom to 5 at the top,
  // which is what the expected lifts are based on.
  EditFieldTrackerTest() {
    Eng::Screen::SetResolution(1000, 1000);
    // A UI of 10 x 10 world units about the origin: the root is scaled down.
    d.root->GetTransform()->SetLocalScale(Eng::Vector3(0.01f, 0.01f, 1));
    d.root->GetComponent<Eng::RectTransform>()->SetSizeDelta({1000, 1000});
    // Switched off so that the scale set above stays as given.
    d.informer->CanvasScaler()->SetEnabled(false);
    form = Eng::SceneObject::Create("Form")->AddComponent<Eng::RectTransform>();
    field = Eng::SceneObject::Create("Field")->AddComponent<Eng::RectTransform>();
    // As a child the field moves with the form, so lifting the form lifts the field.
    field->GetTransform()->SetParent(form->GetTransform().Get(), false);
    field->SetSizeDelta({2, 1});
  }
  WindowTests::WindowDevice d;
  Eng::Handle<Eng::RectTransform> form;
  Eng::Handle<Eng::RectTransform> field;
};

TEST_F(EditFieldTrackerTest, TheFormRisesAboveTheKeyboardAndReturnsWhenItCloses) {
  struct Case {
    float fieldBottom;
    float lift;
  };
  // The keyboard's top is at world y 0. A field bottom at -2 needs 0 + 2 - 0.02 = 1.98, while one
  // at 0.5 is already clear and needs nothing.
  for (const Case c : {Case{-2.0f, 1.98f}, Case{0.5f, 0.0f}}) {
    form->SetPosition(Eng::Vector3(0, 0, 0));
    // The field is 1 high and placed by its centre, so half its height is added to the wanted
    // bottom.
    field->SetLocalPosition(Eng::Vector3(0, c.fieldBottom + 0.5f, 0));
    // A new tracker for each case; its destructor cancels the routine before the form is reused.
    EditFieldPositionTracker tracker(form, field);
    tracker.StartTrack();
    // The first frame records the form's position and the next starts the polling, so the
    // keyboard's opening is seen as a change.
    d.device().StepFrames(2);
    EditFieldPositionTracker::SetTouchKeyboardVisible(true);  // the lower half of the screen
    d.device().StepFrame();
    EXPECT_NEAR(form->Position().y, c.lift, 1e-4f) << "field bottom " << c.fieldBottom;
    EditFieldPositionTracker::SetTouchKeyboardVisible(false);
    d.device().StepFrame();
    EXPECT_TRUE(form->Position().Equals(Eng::Vector3(0, 0, 0))) << "back where tracking started";
  }
}

TEST_F(EditFieldTrackerTest, AStoppedTrackerLeavesTheFormAndThePlatformKeyboardWins) {
  field->SetLocalPosition(Eng::Vector3(0, -1.5f, 0));
  EditFieldPositionTracker tracker(form, field);
  tracker.StartTrack();
  d.device().StepFrames(2);
  Eng::TouchScreenKeyboard::SetSupported(true);
  // The top is at -5 + 10 x 0.2 = -3.
  Eng::TouchScreenKeyboard::SetArea(Eng::Rect(0, 800, 1000, 200));  // the lowest fifth
  Eng::TouchScreenKeyboard::SetVisible(true);
  EditFieldPositionTracker::SetTouchKeyboardVisible(false);  // not asked on such a platform
  d.device().StepFrame();
  // The keyboard's top at -3; the field's bottom at -2: no lift needed.
  EXPECT_NEAR(form->Position().y, 0.0f, 1e-4f);
  // The keyboard stays visible, so only the changed area can cause this move: 1 + 2 - 0.02 = 2.98.
  Eng::TouchScreenKeyboard::SetArea(Eng::Rect(0, 400, 1000, 600));  // it grows: top at 1
  d.device().StepFrame();
  EXPECT_NEAR(form->Position().y, 2.98f, 1e-4f);
  // Stopping comes before the keyboard closes; otherwise the routine would put the form back.
  tracker.StopTrack();
  Eng::TouchScreenKeyboard::SetVisible(false);
  d.device().StepFrames(2);
  EXPECT_NEAR(form->Position().y, 2.98f, 1e-4f) << "a cancelled tracker leaves the form where it is";
  const auto lines = d.device().Log().Messages(Eng::LogType::Log);
  // The exact text fixes the order of the values and their two decimals.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Keyboard area (x:0.00, y:400.00, width:1000.00, height:600.00)"),
            lines.end());
}

}  // namespace
}  // namespace TutorialTests
