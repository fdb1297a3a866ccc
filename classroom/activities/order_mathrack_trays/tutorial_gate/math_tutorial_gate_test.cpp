// The first-lesson gate: the phrases in order, the accept button hidden
// until the help button and then the gold button are pressed, the gold
// button closed before its turn, a second run that finds it pressed, and an
// accept that always succeeds with the gate's own goodbye.
#include <gtest/gtest.h>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/order_mathrack_trays/tutorial_gate/math_tutorial_gate.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "classroom/framework/answers/child_answers.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathTutorialGate;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// The answer holds no gestures: tests using these options press the buttons themselves by calling
// the handlers.
ScriptedChildLesson::Options Lesson() {
  auto options = ActivityOptions(Activity::kCatalogue.id, 1, {});
  options.answer = [](ClassroomActivityBase&, bool) { return std::vector<Gesture>{}; };
  return options;
}

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

Level::UI::ClassroomLevelViewInformer& Informer(ScriptedChildLesson::Seat& seat) { return *seat.runner->View()->Informer(); }

// Finds the button through its described field name, so the string must match the name the
// informer describes. A missing button counts as not shown.
bool AcceptShown(ScriptedChildLesson::Seat& seat) {
  const auto& button = System::DescribedField<Eng::Handle<Eng::SceneObject>>(Informer(seat), "_acceptButton");
  return button && button->ActiveSelf();
}

// Open means that the collider is enabled, the one thing SetButtonCollider changes; the button
// itself stays in the scene throughout.
bool GoldOpen(Activity& a) { return a.Button()->GetComponent<Eng::Collider2D>()->Enabled(); }

// Reading also empties the record, so each call returns only what was said since the last one.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) { return Testing::SpokenOnPupil(lesson, "CLASSROOM_"); }

TEST(MathTutorialGateTest, TheHelpButtonThenTheGoldButtonBringTheAcceptButtonBack) {
  ScriptedChildLesson lesson(Lesson());
  lesson.Start(0.1f);
  auto& pupil = lesson.Pupil();
  lesson.Advance(3.0f);
  {
    Eng::Device::Scope scope(pupil.device);
    EXPECT_FALSE(AcceptShown(pupil)) << "hidden from the start";
    EXPECT_FALSE(GoldOpen(Shown(pupil))) << "the gold button cannot be pressed yet";
    // This sets _buttonPressed long before its turn, so the checks below also prove that an early
    // gold press does not stand in for the help press.
    Shown(pupil).GoldButtonClickHandler();  // as if: its collider is off
  }
  lesson.Advance(10.0f);
  // The list is compared whole: had the routine got past the help wait, TUTORIAL_3 would be in it.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"TUTORIAL_1", "TUTORIAL_2"})) << "waits for the help button";
  {
    Eng::Device::Scope scope(pupil.device);
    Shown(pupil).GoldButtonClickHandler();
    // Still hidden, as SetMode(Normal) comes after both waits and the routine is held at the
    // first.
    EXPECT_FALSE(AcceptShown(pupil));
  }
}

TEST(MathTutorialGateTest, EachPressEndsItsWaitAndAcceptAlwaysSucceedsWithTheGatesGoodbye) {
  ScriptedChildLesson lesson(Lesson());
  lesson.Start(0.1f);
  auto& pupil = lesson.Pupil();
  lesson.Advance(4.0f);
  // Drops the opening phrases, so the next comparison starts from the help press.
  Spoken(lesson);
  {
    Eng::Device::Scope scope(pupil.device);
    // Raises the event the tutorial subscribed to, which sets its shared flag; the help that opens
    // is then closed, as a child would do.
    Informer(pupil).OnFAQButtonPressedHandler();
    Informer(pupil).HideFaqPopup();
  }
  lesson.Advance(3.0f);
  EXPECT_EQ(Spoken(lesson), std::vector<std::string>{"TUTORIAL_3"});
  {
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    // By now the third phrase is over, and the collider and the light come on together after it.
    EXPECT_TRUE(GoldOpen(a));
    EXPECT_TRUE(a.ButtonFX()->ActiveSelf());
    EXPECT_FALSE(AcceptShown(pupil));
  }
  // The hand appears 0.2 s after its routine begins, so half a second is enough to see it.
  lesson.Advance(0.5f);
  {
    Eng::Device::Scope scope(pupil.device);
    auto t = Shown(pupil).GetTransform()->Find("HelpHand");
    ASSERT_TRUE(t && t->Owner()->ActiveSelf()) << "the hand points at the gold button at once";
    EXPECT_NEAR(t->Position().x, Shown(pupil).Button()->TransformPtr()->Position().x, 0.01f);
    Shown(pupil).GoldButtonClickHandler();
    // The handler closes the collider and puts out the light itself, so both are checked before
    // any frame runs.
    EXPECT_FALSE(GoldOpen(Shown(pupil)));
    EXPECT_FALSE(Shown(pupil).ButtonFX()->ActiveSelf());
  }
  // The routine notices the press only when it is next polled, so a few frames must pass before
  // the level screen changes.
  lesson.Step(2);
  {
    Eng::Device::Scope scope(pupil.device);
    EXPECT_TRUE(AcceptShown(pupil)) << "the level screen is back to normal";
    auto t = Shown(pupil).GetTransform()->Find("HelpHand");
    EXPECT_FALSE(t && t->Owner()->ActiveSelf());
  }
  lesson.Advance(3.0f);
  EXPECT_EQ(Spoken(lesson), std::vector<std::string>{"TUTORIAL_6"});
  // The limit has to cover the seven seconds ResultRoutine waits before the base class gets the
  // result.
  ASSERT_TRUE(lesson.AcceptAndWait(20.0f));
  EXPECT_EQ(pupil.runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
  const auto spoken = Spoken(lesson);
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "TUTORIAL_7"), spoken.end()) << ::testing::PrintToString(spoken);
  // A second run of the tutorial finds the gold button pressed.
  Eng::Device::Scope scope(pupil.device);
  // The flag outlasts the accept, and that is what lets another run through the gold button's
  // wait.
  EXPECT_TRUE(Shown(pupil).ButtonPressed());
  EXPECT_TRUE(pupil.device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathTutorialGateTest, TheChildPressesTheLevelScreensHelpButtonOnlyWhileItIsShown) {
  // No answer is set here, unlike in Lesson(), so the child's own ChildAnswerTo for the gate
  // decides the presses.
  auto options = ActivityOptions(Activity::kCatalogue.id, 1, {});
  ScriptedChildLesson lesson(options);
  lesson.Start(0.1f);
  auto& pupil = lesson.Pupil();
  lesson.Advance(1.0f);
  {
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    // _awaitsHelpButton turns true only after the first phrase, once the help button is in focus
    // and the handler is subscribed.
    EXPECT_FALSE(a.AwaitsHelpButton()) << "the first phrase still plays";
    EXPECT_FALSE(Informer(pupil).FaqButton()->ActiveSelf()) << "the level screen's buttons are hidden";
    EXPECT_FALSE(Answers::PressLevelButton(a, Answers::LevelButton::Help)) << "a hidden button takes no press";
  }
  // Five seconds in all, enough for the first phrase to end and the wait for help to begin.
  lesson.Advance(4.0f);
  {
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    ASSERT_TRUE(a.AwaitsHelpButton());
    EXPECT_TRUE(Informer(pupil).FaqButton()->ActiveInHierarchy()) << "brought forward";
  }
  // The child's own answer: the help button, the help closed, the gold
  // button; then the accept succeeds.
  ASSERT_TRUE(lesson.Answer(true));
  {
    // One Answer call has gone through the whole chain, so the end state of both waits can be
    // checked together.
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    EXPECT_FALSE(a.AwaitsHelpButton());
    EXPECT_TRUE(a.ButtonPressed());
    EXPECT_TRUE(AcceptShown(pupil));
  }
  ASSERT_TRUE(lesson.AcceptAndWait(20.0f));
  EXPECT_EQ(pupil.runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
  // The teacher's copy mirrors no presses, yet it records success too, because CheckResult returns
  // Completed whatever the state of its own buttons.
  EXPECT_EQ(lesson.Teacher().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
