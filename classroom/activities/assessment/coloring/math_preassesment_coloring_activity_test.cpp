// Colouring: fills by pot, the one attempt's entries per picture number,
// the particle burst over a fill, and the help hand on the selected pot's
// number; on two devices.
#include <gtest/gtest.h>

#include <memory>

#include "classroom/activities/assessment/assessment_test_support.h"
#include "classroom/activities/assessment/coloring/math_preassesment_coloring_activity.h"
#include "classroom/activities/numbers/number_bonds_test_support.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathPreassesmentColoringActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;

// The picture's four zones (the last has no number) and where to tap them.
const std::vector<Eng::Vector3> kZones = {{-1.8f, 1.1f, 0}, {0.1f, 1.1f, 0}, {2.0f, 1.1f, 0}, {3.85f, 1.1f, 0}};

// (pot's number, zone index) per fill.
using Fills = std::vector<std::pair<int, int>>;

// Flattens the fills into taps, the pot before its zone because a zone takes the pot selected at
// that moment. The fill {5, 1} gives a tap on the pot numbered 5, then one at kZones[1]. A number
// that no pot carries adds no pot tap, so list only numbers the pots have.
std::vector<Gesture> Paint(Activity& a, const Fills& fills) {
  std::vector<Gesture> steps;
  for (const auto& [pot, zone] : fills) {
    for (const auto& paint : a.Paints())
      if (paint->CurrentNumber() == pot) steps.push_back(Gesture::Tap(paint->Owner()->TransformPtr()->Position()));
    // The index is not checked, so a fill's zone must lie in 0 to 3.
    steps.push_back(Gesture::Tap(kZones[static_cast<std::size_t>(zone)]));
  }
  return steps;
}

// With a fills list the answer is that list, whatever rightness the lesson asks for. Without one,
// the wrong answer differs from the right one in the middle zone alone: pot 2 where the picture
// asks for 5. The lambda holds the shared pointer, so the list outlives the caller's own copy.
ScriptedChildLesson::Options Lesson(std::shared_ptr<Fills> fills = nullptr) {
  auto options = Testing::ActivityOptions(Activity::kCatalogue.id, 6, {});
  options.answer = [fills](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    if (fills) return Paint(a, *fills);
    return Paint(a, right ? Fills{{3, 0}, {5, 1}, {3, 2}} : Fills{{3, 0}, {2, 1}, {3, 2}});
  };
  // One line of text for comparing the two devices. The painted zones come from a map, so they are
  // listed by zone and not by the order of painting; -1 stands for no selected pot.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text = "pot " + std::to_string(a.SelectedPaint() ? a.SelectedPaint()->CurrentNumber() : -1) + " zones";
    for (const auto& [zone, number] : a.ColoringZones()) text += " " + std::to_string(zone) + ":" + std::to_string(number);
    return text;
  };
  return options;
}

// The cast is unchecked, so the seat must be showing this activity. The tests open a scope on the
// seat's device before they call this.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

TEST(MathPreassesmentColoringTest, ThePictureNumbersNameTheirZonesAndTheFirstPotIsSelected) {
  ScriptedChildLesson lesson(Lesson());
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  ASSERT_TRUE(a.Painter());
  ASSERT_EQ(a.NumberZones().size(), 3u);
  std::vector<std::int32_t> asked;
  std::set<int> zones;
  for (const auto& [zone, number] : a.NumberZones()) {
    asked.push_back(number);
    // A set drops duplicates, so a size of three below proves that no two numbers share a zone,
    // which the list of pairs alone would not show.
    zones.insert(zone);
    EXPECT_GT(zone, 1) << "a drawable zone";
  }
  EXPECT_EQ(asked, (std::vector<std::int32_t>{3, 5, 3}));
  EXPECT_EQ(zones.size(), 3u) << "each number in its own zone";
  EXPECT_EQ(a.SelectedPaint(), a.Paints().front());
  EXPECT_TRUE(a.Wall()->ActiveSelf());
}

TEST(MathPreassesmentColoringTest, OneAttemptRecordsEachNumberTrueOnlyWhenAllItsZonesHaveItsPot) {
  struct Case {
    Fills fills;
    ResultType result;
    std::string details;
  };
  // The number 3 labels two zones, so either of them with the wrong pot turns its single entry
  // false. An extra painted zone fails the result yet leaves both entries true, as no entry
  // belongs to it.
  const std::vector<Case> cases = {
      {{{3, 0}, {5, 1}, {3, 2}}, ResultType::Completed, "3=true 5=true"},
      {{{3, 0}, {2, 1}, {3, 2}}, ResultType::Failed, "3=true 5=false"},
      {{{3, 0}, {5, 1}, {4, 2}}, ResultType::Failed, "3=false 5=true"},
      {{{4, 0}, {5, 1}, {3, 2}}, ResultType::Failed, "3=false 5=true"},
      // Every numbered zone right, and the zone without a number painted.
      {{{3, 0}, {5, 1}, {3, 2}, {2, 3}}, ResultType::Failed, "3=true 5=true"},
      // A wrong fill painted over.
      {{{2, 0}, {5, 1}, {3, 2}, {3, 0}}, ResultType::Completed, "3=true 5=true"},
      {{}, ResultType::Failed, "3=false 5=false"},
  };
  for (const auto& c : cases) {
    auto fills = std::make_shared<Fills>(c.fills);
    ScriptedChildLesson lesson(Lesson(fills));
    lesson.Start();
    // The empty case sends no gestures, so the accept judges an untouched picture.
    if (!c.fills.empty()) lesson.Answer(true);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    ASSERT_TRUE(lesson.AcceptAndWait());
    lesson.Advance(3.0f);
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      EXPECT_EQ(seat->runner->AcceptResults(), std::vector<ResultType>{c.result}) << c.details;
      EXPECT_EQ(Testing::RecordedDetails(*seat), std::vector<std::string>{c.details});
      // A failed result also completes the level, since there is just one attempt.
      EXPECT_TRUE(seat->runner->LevelCompleted());
    }
    EXPECT_FALSE(Testing::PlayedOnPupil(lesson, "CLASSROOM_GOODBYE_")) << "no result or goodbye phrase";
  }
}

TEST(MathPreassesmentColoringTest, AFillBurstsOneParticleEveryStepOfItsPixels) {
  auto fills = std::make_shared<Fills>(Fills{{3, 0}});
  ScriptedChildLesson lesson(Lesson(fills));
  lesson.Start(0.1f);
  lesson.Answer(true);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  const int zone = a.NumberZones().front().first;
  const std::size_t pixels = a.Painter()->GetZoneWorldPoints(zone).size();
  // More than 1000 pixels makes the step at least 3, so the test really sees pixels being skipped.
  ASSERT_GT(pixels, 1000u);
  // The integer division plus one keeps the bursts to 500 at most. For 1200 pixels the step is 3,
  // and the rounded-up division below gives (1200 + 2) / 3 = 400.
  const std::size_t step = pixels / 500 + 1;
  int emitted = 0;
  for (const auto& record : a.Particles()->EmitLog()) emitted += record.count;
  EXPECT_EQ(static_cast<std::size_t>(emitted), (pixels + step - 1) / step);
}

TEST(MathPreassesmentColoringTest, ACompletedPictureHidesTheWall) {
  ScriptedChildLesson lesson(Lesson());
  lesson.Start();
  lesson.Answer(true);
  // Each seat accepts within its own device scope, and the wall is looked at three steps later.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    seat->runner->Accept();
  }
  lesson.Step(3);
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_FALSE(Shown(lesson.Pupil()).Wall()->ActiveSelf());
}

TEST(MathPreassesmentColoringTest, TheHelpHandPointsAtTheSelectedPotsNumberUntilTheFirstFill) {
  auto fills = std::make_shared<Fills>(Fills{{5, 1}});
  ScriptedChildLesson lesson(Lesson(fills));
  Testing::WithTaskExplanation(lesson);
  lesson.Start(0.1f);
  // Copied out while the pupil's scope is open, so that the lambda can measure against it in later
  // frames.
  Eng::Vector3 three;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    three = Shown(lesson.Pupil()).PictureNumbers()[0]->Owner()->TransformPtr()->Position();
  }
  // Steps through the given time at 0.02 s a frame and returns the closest the visible hand came
  // to the first 3. If the hand is not shown at all, the result stays 1e9.
  auto handAt = [&](float seconds) {
    float nearest = 1e9f;
    for (int frame = 0; frame < static_cast<int>(seconds / 0.02f); ++frame) {
      lesson.Step(1);
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto hand = Shown(lesson.Pupil()).GetTransform()->Find("HelpHand");
      if (hand && hand->Owner()->ActiveSelf())
        nearest = std::min(nearest, Eng::Vector3::Distance(hand->Position(), three));
    }
    return nearest;
  };
  EXPECT_LT(handAt(14.0f), 0.05f) << "the first pot is 3: the hand shows on the first 3";
  lesson.Answer(true);
  // The large bound is met by the untouched 1e9, so this passes when the hand has stayed hidden
  // for the whole eight seconds.
  EXPECT_GT(handAt(8.0f), 100.0f) << "the first fill ends it";
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
