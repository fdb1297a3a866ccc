// The family's result contract over a level of several showings: each
// showing gets its own record, later showings never change earlier
// records, and a failed one-attempt activity moves the level on with its
// item marked failed.
#include <gtest/gtest.h>

#include "classroom/activities/assessment/amount_digit/math_preassesment_amount_digit_activity.h"
#include "classroom/activities/assessment/assessment_test_support.h"
#include "classroom/activities/assessment/block_one/math_summative_block1_activity.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;

// Builds one level item by hand: the activity's catalogue id and its task properties as text, the
// form in which the activity reads them. An empty property list still gives the item a dictionary,
// not a null one.
std::shared_ptr<Data::ClassroomActivityData> Entry(const std::string& id,
                                                  std::vector<std::pair<std::string, std::string>> properties) {
  auto data = std::make_shared<Data::ClassroomActivityData>();
  data->Config = id;
  data->Properties = Data::NewPropertyDictionary(true);
  for (const auto& [key, value] : properties) data->Properties->Set(key, value);
  return data;
}

// A lesson whose level is the given entries, on both devices.
void UseLevel(ScriptedChildLesson& lesson, const std::vector<std::shared_ptr<Data::ClassroomActivityData>>& level) {
  // Replaces the runner on both seats, so it has to run before the lesson starts, and a pointer to
  // an activity of the old runner must not be kept across it. Both runners get the same entry
  // objects, and each writes to its own seat's log.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    seat->runner = std::make_unique<Tests::Classroom::TestLevelRunner>(level, &seat->log);
    // Sets the generator to the same seed before each showing on either device. The ten frames are
    // dealt from it, so without equal seeds the pupil and the teacher could see different orders.
    seat->runner->beforeShow = [](ClassroomActivityBase&) { Eng::Device::Current().Random().InitState(9); };
  }
}

// The amount-and-digit child: every card under its ten frame (right), or
// nothing (wrong); the block-one child: the asked number from the strip.
std::vector<Gesture> Answer(ClassroomActivityBase& base, bool right) {
  // A level can mix activity types, so the type is tested at run time for each answer.
  if (auto* a = dynamic_cast<MathPreassesmentAmountDigitActivity*>(&base)) {
    std::vector<Gesture> steps;
    if (!right) return steps;
    // Walks plate by plate and looks for the card with that frame's number. The three numbers
    // differ, so each plate gets exactly one drag, and no drag lands on a plate that is already
    // taken.
    for (int p = 0; p < 3; ++p)
      for (const auto& card : a->Cards())
        if (card->CurrentNumber() == a->TenFrames()[static_cast<std::size_t>(p)]->CurrentNumber())
          steps.push_back(Testing::DragFromTo(card->Owner()->TransformPtr()->Position(), a->PlatePosition(p)));
    return steps;
  }
  return {};
}

TEST(AssessmentContractTest, TwoShowingsOfOneObjectKeepTwoIndependentRecords) {
  auto options = Testing::ActivityOptions(MathPreassesmentAmountDigitActivity::kCatalogue.id, 9, {});
  options.answer = Answer;
  ScriptedChildLesson lesson(options);
  // The two entries share an id but have no number in common, so an entry that leaked from one
  // showing's record into the other would be noticed.
  UseLevel(lesson, {Entry("MathPreassesmentAmountDigit", {{"numbers", "2,4,6"}}),
                    Entry("MathPreassesmentAmountDigit", {{"numbers", "1,3,5"}})});
  lesson.Start();
  // Kept just to compare addresses after the level has moved on; it is not dereferenced.
  ClassroomActivityBase* first = nullptr;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    first = lesson.Pupil().runner->CurrentActivity().Get();
  }
  lesson.Answer(true);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(6.0f);
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    ASSERT_EQ(seat->runner->CurrentActivityIndex(), 1);
    // Each device has its own activity object. The pupil's second showing must therefore match the
    // remembered pointer, while the teacher's must not, and the comparison with the seat covers
    // both expectations in one line.
    EXPECT_EQ(seat->runner->CurrentActivity().Get() == first, seat == &lesson.Pupil()) << "the same object again";
  }
  // The second showing, accepted untouched.
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(6.0f);
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    EXPECT_TRUE(seat->runner->LevelCompleted());
    // The first showing was answered right and the second accepted untouched, which gives
    // Completed and then Failed.
    EXPECT_EQ(seat->runner->AcceptResults(), (std::vector<ResultType>{ResultType::Completed, ResultType::Failed}));
    const auto details = Testing::RecordedDetails(*seat);
    ASSERT_EQ(details.size(), 2u);
    // Both records are read after the second accept, so this also proves that the later showing
    // left the first record alone. The keys are searched one by one because their order follows
    // the dealt frames.
    for (const char* key : {"2=true", "4=true", "6=true"}) EXPECT_NE(details[0].find(key), std::string::npos) << details[0];
    for (const char* key : {"1=false", "3=false", "5=false"})
      EXPECT_NE(details[1].find(key), std::string::npos) << details[1];
    // The record and its Details must be separate objects for each showing. BeginDetails empties
    // Details that already exist, so a shared object would lose the first showing's entries at the
    // second accept.
    EXPECT_NE(seat->runner->Results()[0], seat->runner->Results()[1]);
    EXPECT_NE(seat->runner->Results()[0]->Details, seat->runner->Results()[1]->Details);
  }
}

TEST(AssessmentContractTest, AFailedOneAttemptActivityMarksItsItemFailedAndTheNextOneFollows) {
  auto options = Testing::ActivityOptions(MathSummativeBlock1Activity::kCatalogue.id, 9, {});
  options.answer = Answer;
  ScriptedChildLesson lesson(options);
  UseLevel(lesson, {Entry("MathSummativeBlock1", {{"number", "4"}}),
                    Entry("MathPreassesmentAmountDigit", {{"maxNumber", "6"}})});
  lesson.Start();
  // Accepts without any answer, so the asked number 4 is recorded as \"4=false\" and the result is
  // Failed.
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(6.0f);
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    EXPECT_EQ(seat->runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
    EXPECT_EQ(seat->runner->CurrentActivityIndex(), 1) << "no retry";
    // Index 1 alone shows that the level advanced; the type check confirms that the second entry's
    // activity is really the one on screen.
    EXPECT_TRUE(dynamic_cast<MathPreassesmentAmountDigitActivity*>(seat->runner->CurrentActivity().Get()));
    EXPECT_EQ(Testing::RecordedDetails(*seat), std::vector<std::string>{"4=false"});
    const auto& items = seat->runner->View()->Informer()->Items();
    // The informer holds one item per level entry, so item 0 belongs to the failed activity. The
    // size is asserted first because the next line indexes into the list.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->State(), Level::UI::ClassroomLevelState::Failed);
  }
  EXPECT_FALSE(Testing::PlayedOnPupil(lesson, "CLASSROOM_GOODBYE_FAILURE"));
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
