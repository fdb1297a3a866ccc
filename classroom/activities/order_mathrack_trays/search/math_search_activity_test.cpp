// Search for hidden objects: found marks and spoken numbers (labels trimmed
// of leading zeros and trailing colons), the result without a retry on both
// devices, the goodbye that never calls back, and the tutorial hand.
#include <gtest/gtest.h>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/order_mathrack_trays/search/math_search_activity.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathSearchActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// The taps are shared by pointer and read at each Answer, so a test can change them while the
// lesson runs. The right-or-wrong argument is ignored: the indices alone decide the outcome.
ScriptedChildLesson::Options Lesson(std::shared_ptr<std::vector<int>> taps) {
  auto options = ActivityOptions(Activity::kCatalogue.id, 1, {});
  options.answer = [taps](ClassroomActivityBase& base, bool) {
    auto& a = static_cast<Activity&>(base);
    std::vector<Gesture> steps;
    for (int i : *taps)
      steps.push_back(Gesture::Tap(a.HiddenObjects()[static_cast<std::size_t>(i)]->Owner()->TransformPtr()->Position()));
    return steps;
  };
  // One character per object in list order: "xx-" means that the first two are found and the third
  // is not.
  options.state = [](ClassroomActivityBase& base) {
    std::string s;
    for (const auto& o : static_cast<Activity&>(base).HiddenObjects()) s += o->IsFound() ? 'x' : '-';
    return s;
  };
  return options;
}

// The cast is unchecked, so this holds only while the lesson shows a MathSearchActivity.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

TEST(MathSearchTest, EveryObjectFoundCompletesAndAMissingOneFailsWithoutARetry) {
  for (bool right : {true, false}) {
    // The scene has three objects, so leaving out index 2 is enough to make IsCompleted false.
    auto taps = std::make_shared<std::vector<int>>(right ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 1});
    ScriptedChildLesson lesson(Lesson(taps));
    lesson.Start();
    // Called for its side effect: reading the spoken phrases also empties the record, so the
    // comparison below sees only what the taps say.
    Testing::SpokenOnPupil(lesson, "CLASSROOM_");
    lesson.Answer(true);
    lesson.Advance(3.0f);
    EXPECT_EQ(lesson.PupilState(), right ? "xxx" : "xx-");
    EXPECT_EQ(lesson.TeacherState(), lesson.PupilState());
    // "3", "007:" (seven), "5".
    EXPECT_EQ(Testing::SpokenOnPupil(lesson, "CLASSROOM_"),
              right ? (std::vector<std::string>{"3", "7", "5"}) : (std::vector<std::string>{"3", "7"}));
    // Only the completed case taps again. Index 1 carries the label "007:", so a repeat must say
    // "7" and leave its mark at 'x'.
    if (right) {
      // A second tap says it again and changes nothing else.
      *taps = {1};
      lesson.Answer(true);
      EXPECT_EQ(Testing::SpokenOnPupil(lesson, "CLASSROOM_"), std::vector<std::string>{"7"});
      EXPECT_EQ(lesson.PupilState(), "xxx");
    }
    ASSERT_TRUE(lesson.AcceptAndWait());
    const auto result = right ? ResultType::Completed : ResultType::Failed;
    // Comparing with a list of one also proves that there was no retry, which would add a second
    // result.
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{result});
    EXPECT_EQ(lesson.Teacher().runner->AcceptResults(), std::vector<ResultType>{result});
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_TRUE(Shown(lesson.Pupil()).CanBeFailedComplete()) << "the level moves on either way";
    if (!right) {
      // Searches the record rather than comparing it whole, so other phrases spoken around the
      // goodbye do not matter.
      const auto spoken = Testing::SpokenOnPupil(lesson, "CLASSROOM_");
      EXPECT_NE(std::find(spoken.begin(), spoken.end(), "GOODBYE_FAILURE"), spoken.end())
          << ::testing::PrintToString(spoken);
    }
  }
}

TEST(MathSearchTest, LabelsOfThreeOrMoreCharactersLoseLeadingZerosAndTrailingColons) {
  auto taps = std::make_shared<std::vector<int>>(std::vector<int>{0});
  ScriptedChildLesson lesson(Lesson(taps));
  lesson.Start();
  struct Case {
    const char* label;
    const char* spoken;  // none: not a number
  };
  // "10::" keeps its inner zero because only leading ones are cut. "09" is too short to be trimmed
  // but still parses as 9, while "2:" keeps its colon and fails to parse. "000" is trimmed to
  // nothing.
  for (const Case c : {Case{"007:", "7"}, Case{"10::", "10"}, Case{"09", "9"}, Case{"0", nullptr}, Case{"2:", nullptr},
                       Case{"000", nullptr}}) {
    {
      // The scope covers the direct calls into the pupil's activity and closes before the lesson
      // advances.
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      a.HiddenObjects()[0]->Owner()->GetComponentInChildren<Eng::SceneRichTextLabel>(true)->SetText(c.label);
      // Empties the record so that each label is judged by its own click alone.
      Testing::SpokenOnPupil(lesson, "CLASSROOM_");
      // Every case clicks the same object, which is already found after the first one; the later
      // cases rely on a found object still raising OnFound.
      a.HiddenObjects()[0]->ButtonClickHandler();
    }
    lesson.Advance(1.0f);
    const auto spoken = Testing::SpokenOnPupil(lesson, "CLASSROOM_");
    if (c.spoken)
      EXPECT_EQ(spoken, std::vector<std::string>{c.spoken}) << c.label;
    else
      EXPECT_TRUE(spoken.empty()) << c.label << ": " << ::testing::PrintToString(spoken);
  }
  // The quoted text still has its colon, which shows that the trimming was skipped for two
  // characters. Hidden3 is the object at index 0, the one relabelled above.
  const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
  EXPECT_NE(std::find(errors.begin(), errors.end(), "[MathSearchActivity] Hidden object \"Hidden3\" has no number: \"2:\""),
            errors.end())
      << ::testing::PrintToString(errors);
  Eng::Device::Scope scope(lesson.Pupil().device);
  bool called = false;
  Shown(lesson.Pupil()).PlayGoodbyePhrase([&] { called = true; });
  // Gives a callback that comes late, and not just one made at once, the chance to show up.
  lesson.Pupil().device.StepFrames(120);
  EXPECT_FALSE(called);
}

TEST(MathSearchTest, TheHandPointsAtTheFirstObjectOnlyWhenNothingWasFoundInFiveSeconds) {
  for (bool findFirst : {false, true}) {
    // Taps the last object while the hand would point at the first: a find anywhere must keep the
    // hand away.
    auto taps = std::make_shared<std::vector<int>>(std::vector<int>{2});
    ScriptedChildLesson lesson(Lesson(taps));
    Testing::WithTaskExplanation(lesson);
    lesson.Start(0.1f);
    if (findFirst) lesson.Answer(true);
    bool seen = false, early = false;
    // Keeps the hand's position from the first frame it is seen, for the comparison with the first
    // object.
    Eng::Vector3 at;
    // The explanation (1 s), then five seconds without a find.
    for (int frame = 0; frame < 9 * 60; ++frame) {
      lesson.Step(1);
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto t = Shown(lesson.Pupil()).GetTransform()->Find("HelpHand");
      if (t && t->Owner()->ActiveSelf()) {
        if (!seen) at = t->Position();
        // The hand is due about six seconds in, one for the explanation and five of waiting. Frame
        // 240 is four seconds in, so a hand seen before it has not waited its time, and the 540
        // frames run about three seconds past the due moment.
        early = early || frame < 4 * 60;
        seen = true;
      }
    }
    EXPECT_EQ(seen, !findFirst);
    EXPECT_FALSE(early) << "not before five seconds";
    if (!findFirst) {
      Eng::Device::Scope scope(lesson.Pupil().device);
      const Eng::Vector3 first = Shown(lesson.Pupil()).HiddenObjects()[0]->Owner()->TransformPtr()->Position();
      EXPECT_NEAR(at.x, first.x, 0.01f);
      EXPECT_NEAR(at.y, first.y, 0.01f);
    }
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
