// Number bonds with gears: the gears from the task, the whole-and-parts
// test, picking a gear off the wall and dropping on a filled place, the gear
// train's endings, the walkthrough's bond search and its error, online, and
// the scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/gears/math_number_bonds_make_number_bond_gears_activity.h"
#include "classroom/activities/numbers/number_bonds_test_support.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathNumberBondsMakeNumberBondGearsActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::DragPath;
using Properties = std::vector<std::pair<std::string, std::string>>;

// The cast is unchecked. It holds because Lesson builds its options from Activity::kCatalogue.id,
// and every lesson in these tests comes from Lesson. Tests that call it directly open the pupil's
// Device::Scope first.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

Eng::Vector3 GearPosition(Activity& a, std::int32_t gear) {
  return a.Gears()[static_cast<std::size_t>(gear)]->GetTransform()->Position();
}
Eng::Vector3 PlacePosition(Activity& a, std::int32_t place) {
  return a.WallNumbers()[static_cast<std::size_t>(place)]->GetTransform()->Position();
}
// Both ends are read when Put is called, so a list of gestures carries the positions from before
// its first drag.
Gesture Put(Activity& a, std::int32_t gear, std::int32_t place) {
  return DragPath(GearPosition(a, gear), PlacePosition(a, place));
}

// "2 5 3" (the places' numbers, "-" for an empty one) and the gears on them.
std::string State(Activity& a) {
  // A place counts as empty by its object's active flag, so a number left on a hidden place is not
  // printed. The numbers come from the wall and the gear indexes from SelectedGears, so one string
  // shows whether the two agree.
  std::string text;
  for (std::size_t p = 0; p < a.WallNumbers().size(); ++p) {
    const auto& place = a.WallNumbers()[p];
    text += (p ? " " : "") + (place->Owner()->ActiveSelf() ? std::to_string(place->CurrentNumber()) : std::string("-"));
  }
  text += " gears";
  for (auto g : a.SelectedGears()) text += " " + std::to_string(g);
  return text;
}

// Gear indexes count from 0 while the keys count from 1: gear 0 shows 2, gear 1 shows 3, gear 2
// shows 5 and gear 3 shows 1. The set holds two bonds, 2 + 3 = 5 and 2 + 1 = 3.
const Properties k235{{"number1", "2"}, {"number2", "3"}, {"number3", "5"}, {"number4", "1"}};

// The scripted answers name gears by index, so the right one is right only when number1 + number2
// = number3. Properties of another shape, such as 2, 5, 3, 9, may use only the wrong one: it lays
// 3, 2, 5, and 3 + 5 is not 2.
ScriptedChildLesson::Options Lesson(std::int32_t seed, Properties properties = k235) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  options.answer = [](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    // Gears 2, 3, 5: right 2 + 3 = 5 on places 0, 2 and 1; wrong 5, 2, 3.
    return right ? std::vector<Gesture>{Put(a, 0, 0), Put(a, 2, 1), Put(a, 1, 2)}
                 : std::vector<Gesture>{Put(a, 2, 0), Put(a, 0, 1), Put(a, 1, 2)};
  };
  options.state = [](ClassroomActivityBase& base) { return State(static_cast<Activity&>(base)); };
  return options;
}

void Play(ScriptedChildLesson& lesson, std::function<std::vector<Gesture>(Activity&)> script) {
  Testing::PlayOnPupil<Activity>(lesson, script);
}

// With the gears 2, 3, 5, 1 the cases lay 2 5 3 and 3 5 2, which complete because the parts may
// swap, then 5 2 3 (5 + 3 is not 2) and 2 5 1 (2 + 1 is not 5), which do not.
TEST(MathNumberBondsGearsTest, TheWholeIsTheSumOfThePartsWhicheverWayRound) {
  const struct {
    std::vector<std::int32_t> gears;  // gear index on places 0, 1, 2
    bool completes;
  } cases[] = {{{0, 2, 1}, true}, {{1, 2, 0}, true}, {{2, 0, 1}, false}, {{0, 2, 3}, false}};
  // Each case gets a new lesson, so no gear is left on the wall from the case before.
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1));
    lesson.Start(0.1f);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      ASSERT_EQ(a.Gears().size(), 4u);
      EXPECT_EQ(a.Gears()[2]->CurrentNumber(), 5);
      EXPECT_EQ(State(a), "- - - gears -1 -1 -1");
    }
    Play(lesson, [&c](Activity& a) {
      return std::vector<Gesture>{Put(a, c.gears[0], 0), Put(a, c.gears[1], 1), Put(a, c.gears[2], 2)};
    });
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // The check is asked directly, without accepting the answer, so no ending has touched the wall
    // yet.
    EXPECT_EQ(a.CheckResult() == ResultType::Completed, c.completes) << State(a);
    for (std::int32_t g : c.gears) EXPECT_FALSE(a.Gears()[static_cast<std::size_t>(g)]->Visible());
    // The three flags follow filled places, not a right sum: they are expected in the failing
    // cases too.
    for (const char* name : {"Gear1_enabled", "Gear_2_enabled", "Gear_3_enabled"})
      EXPECT_TRUE(a.GearsAnimator()->GetBool(name)) << name;
  }
}

// Gears 0 and 1 both show 2, so a place looked up by number instead of by gear would empty the
// wrong one and fail here.
TEST(MathNumberBondsGearsTest, APickedGearEmptiesItsOwnPlaceAndAFilledPlaceSendsItsGearHome) {
  ScriptedChildLesson lesson(Lesson(1, {{"number1", "2"}, {"number2", "2"}, {"number3", "4"}, {"number4", "1"}}));
  lesson.Start(0.1f);
  auto state = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return State(Shown(lesson.Pupil()));
  };
  // Two equal gears on places 0 and 2; picking the one on place 2 empties 2.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Put(a, 0, 0), Put(a, 1, 2)}; });
  EXPECT_EQ(state(), "2 - 2 gears 0 -1 1");
  // The gear on place 2 is hidden, yet the drag starts at the place itself: that is where a placed
  // gear is picked up again. The drop point lies off the places, so the gear ends on none.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{DragPath(PlacePosition(a, 2), {0, -1, 0})}; });
  EXPECT_EQ(state(), "2 - - gears 0 -1 -1");
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.Gears()[1]->Visible());
    // Flag p + 1 belongs to place p, so emptying place 2 must switch off the third one.
    EXPECT_FALSE(a.GearsAnimator()->GetBool("Gear_3_enabled"));
  }
  // Gear 3 (the 1) onto place 0: gear 0 goes home in 0.4 s.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Put(a, 3, 0)}; });
  EXPECT_EQ(state(), "1 - - gears 3 -1 -1");
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_TRUE(a.Gears()[0]->Visible());
  // Home is the zero of the gear's own parent. An exact match means the move back has ended, not
  // merely begun.
  EXPECT_EQ(a.Gears()[0]->GetTransform()->LocalPosition(), Eng::Vector3{});
}

// Two animators are read after the accepted answer: the train must be in the ending that matches
// its "Right" flag, and the gates must be in "Open" for the right answer only.
TEST(MathNumberBondsGearsTest, TheTrainTurnsRightOrWrongBeforeTheGates) {
  for (bool right : {true, false}) {
    ScriptedChildLesson lesson(Lesson(2));
    lesson.Start(0.1f);
    lesson.Answer(right);
    ASSERT_TRUE(lesson.AcceptAndWait());
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.GearsAnimator()->GetBool("Right"), right);
    EXPECT_TRUE(Eng::Animator::IsInState(a.GearsAnimator().Get(), right ? "RightAnswer" : "WrongAnswer", 0));
    EXPECT_EQ(Eng::Animator::IsInState(a.Gates().Get(), "Open", 0), right);
  }
}

// A bond is listed by place, so the whole is the middle entry, and the search varies the whole
// before the second part.
TEST(MathNumberBondsGearsTest, TheBondSearchTakesTheFirstTripleInOrder) {
  using Bond = std::array<std::int32_t, 3>;
  EXPECT_EQ(Activity::FindBond({1, 2, 3}), (Bond{0, 2, 1})) << "1 on place 0, 2 on place 2, 3 on place 1";
  // Trying the second part before the whole would give {0, 2, 1} here, so this line pins the order
  // of the search.
  EXPECT_EQ(Activity::FindBond({2, 3, 5, 1}), (Bond{0, 1, 3})) << "2 + 1 = 3 comes before 2 + 3 = 5";
  EXPECT_EQ(Activity::FindBond({2, 2, 4}), (Bond{0, 2, 1}));
  EXPECT_EQ(Activity::FindBond({1, 4, 6}), std::nullopt);
  EXPECT_EQ(Activity::FindBond({}), std::nullopt);
  // If a gear could be used twice, 0 + 0 = 0 would pass as a bond.
  EXPECT_EQ(Activity::FindBond({0, 0}), std::nullopt) << "three different gears";
}

// Keys come back without their prefix. One matched by the second prefix carries its index, as in
// "1:MIS2_15". A call also uses up what it returns, so the next call lists only later phrases.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::Spoken(lesson, {"CLASSROOM_MATH_BLOCK2_NUMBERBONDS_MAKE_NUMBERBOND_GEARS_",
                                  "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_MAKETRAIN_"});
}

// The bond found in 2, 5, 3, 9 is gears 0, 1, 2, because 2 + 3 = 5 with the 5 on place 1. The
// expected speech names the parts 2 and 3, then starts from 2, counts on 3, 4, 5 for the second
// part and says the whole 5 once more.
TEST(MathNumberBondsGearsTest, TheWalkthroughBuildsTheBondThenCountsOnToTheWhole) {
  ScriptedChildLesson lesson(Lesson(3, {{"number1", "2"}, {"number2", "5"}, {"number3", "3"}, {"number4", "9"}}));
  // Set on both seats before the start, so pupil and teacher alike may enter the work on mistakes.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(3.0f);
  // The task stated at the first showing, then the first failure's phrase.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"TASK", "MIS1"}));
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // Called only to drop the phrases spoken so far, so that the list compared below starts with the
  // walkthrough.
  Spoken(lesson);
  // Stops partway through the walkthrough, while the built bond is still on the wall; the longer
  // advance below runs past the rewind that clears it.
  lesson.Advance(5.5f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(State(Shown(lesson.Pupil())), "2 5 3 gears 0 1 2") << "2 and 3 are the parts, 5 the whole";
  }
  lesson.Advance(25.0f);
  // The try-yourself rewind ends with the task explanation again.
  const std::vector<std::string> walk{"MIS2",   "1:MIS2_15", "MIS2_1", "MIS2_2", "2", "MIS2_2", "3",
                                      "MIS2_3", "2",         "3",      "4",      "5", "5",      "TASK"};
  EXPECT_EQ(Spoken(lesson), walk);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_EQ(State(a), "- - - gears -1 -1 -1") << "rewound";
  for (const auto& frame : a.TenFrames()) EXPECT_EQ(frame->CurrentNumber(), 0);
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// No two of 1, 4, 6, 20 add up to a third, so the error is expected as soon as the lesson has
// started, before a gear is moved.
TEST(MathNumberBondsGearsTest, GearsWithoutABondAreReportedAndTheWalkthroughOnlyLogs) {
  ScriptedChildLesson lesson(Lesson(1, {{"number1", "1"}, {"number2", "4"}, {"number3", "6"}, {"number4", "20"}}));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  auto errors = [&lesson] { return lesson.Pupil().device.Log().Messages(Eng::LogType::Error); };
  auto has = [&errors](const std::string& line) {
    const auto all = errors();
    return std::find(all.begin(), all.end(), line) != all.end();
  };
  EXPECT_TRUE(has("[MathNumberBondsMakeNumberBondGearsActivity] Task property \"number1\": no three gears (1, 4, 6, "
                  "20) make a bond"))
      << ::testing::PrintToString(errors());
  // The second failure is the one that would start the walkthrough. The gears are laid again each
  // time because a failure empties the wall.
  for (int fail = 0; fail < 2; ++fail) {
    Play(lesson, [](Activity& a) { return std::vector<Gesture>{Put(a, 0, 0), Put(a, 1, 1), Put(a, 2, 2)}; });
    ASSERT_TRUE(lesson.AcceptAndWait());
    lesson.Advance(4.0f);
  }
  EXPECT_TRUE(has("MathNumberBondsMakeNumberBondGearsActivity: wrong parameters 1 4 6 20"))
      << ::testing::PrintToString(errors());
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_FALSE(Shown(lesson.Pupil()).IsWorkingOnMistakes()) << "no walkthrough and no rewind";
  EXPECT_EQ(State(Shown(lesson.Pupil())), "- - - gears -1 -1 -1");
}

// With 2, 3, 5 on gears 0, 1, 2 the hand shows both parts before the whole: gear 0 to place 0,
// gear 1 to place 2, gear 2 to place 1.
TEST(MathNumberBondsGearsTest, TheTutorialHandFillsPlaceZeroThenTwoThenOne) {
  ScriptedChildLesson lesson(Lesson(1));
  // The explanation is its descriptor's.
  lesson.Start(0.1f);
  std::vector<Eng::Vector3> places;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    for (std::int32_t p = 0; p < 3; ++p) places.push_back(PlacePosition(a, p));
  }
  const std::int32_t order[3][2] = {{0, 0}, {2, 1}, {1, 2}};  // place, gear put there
  for (const auto& [place, gear] : order) {
    // One distance for each place: the hand must come within 0.3 of the place whose turn it is and
    // stay more than 1 away from the other two.
    const auto near = Testing::MovingHandApproach(lesson, place == 0 ? 20.0f : 10.0f, places);
    for (std::int32_t p = 0; p < 3; ++p)
      if (p == place)
        EXPECT_LT(near[static_cast<std::size_t>(p)], 0.3f) << "place " << place;
      else
        EXPECT_GT(near[static_cast<std::size_t>(p)], 1.0f) << "while place " << place << " waits";
    const std::int32_t g = gear, pl = place;
    // Filling the place is what moves the hand on to the next one, so the loop has to play each
    // drag in turn.
    Play(lesson, [g, pl](Activity& a) { return std::vector<Gesture>{Put(a, g, pl)}; });
  }
}

TEST(MathNumberBondsGearsTest, OnlineTheGearsNumbersTenFramesAndLogicStayOutButNotThePlaces) {
  ScriptedChildLesson lesson(Lesson(1));
  std::vector<Eng::Object*> ignored;
  // Set before Start, so the activity is already online when it first hands objects to
  // NetworkIgnoreSync.
  lesson.Pupil().runner->onAnyActivityCreated = [&ignored](ClassroomActivityBase& activity) {
    activity.IsOnline = true;
    activity.NetworkIgnoreSync = [&ignored](Eng::Handle<Eng::Object> object) { ignored.push_back(object.Get()); };
  };
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  auto out = [&ignored](Eng::Object* object) {
    return std::find(ignored.begin(), ignored.end(), object) != ignored.end();
  };
  for (const auto& gear : a.Gears()) {
    EXPECT_TRUE(out(gear.Get()));
    // A gear and its draggable part are separate objects to the synchroniser: the number part is
    // left out, while the draggable part must stay in.
    EXPECT_FALSE(out(gear->GetComponent<Halcyra::Lib::Util::BaseDraggableObject>().Get()));
  }
  for (const auto& frame : a.TenFrames()) EXPECT_TRUE(out(frame.Get()));
  for (const auto& place : a.WallNumbers()) EXPECT_FALSE(out(place.Get()));
  EXPECT_TRUE(out(a.Logic().Get()));
}

// The results must hold exactly one entry, so a lesson that checked the answer twice would fail as
// well.
TEST(MathNumberBondsGearsTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(5), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
