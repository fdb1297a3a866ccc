// Number bonds, choose the terms: the stones from the task, the answer test
// over the two places, drags and taps between home and places, the jump
// endings, the walkthrough's pairing and its partner wait, bad task data,
// online, and the scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_terms/math_number_bonds_choose_terms_activity.h"
#include "classroom/activities/numbers/number_bonds_test_support.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/input/input.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathNumberBondsChooseTermsActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Properties = std::vector<std::pair<std::string, std::string>>;

// The cast is unchecked, so the seat must already be showing this activity: call it after
// lesson.Start, inside that seat's Device::Scope.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Gives the stone's index, not its number. With two equal stones the lower index wins, and -1
// means no stone has the number. DragStone and TapStone index with the result directly, so ask
// only for numbers the task puts on a stone.
std::int32_t StoneOf(Activity& a, std::int32_t number) {
  for (std::size_t i = 0; i < a.Stones().size(); ++i)
    if (a.Stones()[i]->CurrentNumber() == number) return static_cast<std::int32_t>(i);
  return -1;
}

// The path has nine points in equal steps, from the stone's present position (k = 0) to exactly
// `to` (k = 8). It is worked out at the call, so a stone moved before the gesture is played would
// be missed.
Gesture DragStone(Activity& a, std::int32_t stone, Eng::Vector3 to) {
  const Eng::Vector3 from = a.Stones()[static_cast<std::size_t>(stone)]->Position();
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Gesture::Drag(std::move(path));
}

Gesture TapStone(Activity& a, std::int32_t stone) {
  return Gesture::Tap(a.Stones()[static_cast<std::size_t>(stone)]->Position());
}

// "places 3+4 taken home 0 1 2 5" style text of what both devices must show.
std::string State(Activity& a) {
  // An active place is a free one and prints "-"; a taken place prints the number of the stone on
  // it. Stone 3 on place 0 with sum 7 gives "places 3 - sum 7".
  std::string text = "places";
  for (const auto& place : a.Places())
    text += place->IsActive() ? std::string(" -") : " " + std::to_string(place->CurrentNumber());
  text += " sum " + std::to_string(a.Sum());
  return text;
}

// The default task sets only the sum, which leaves the stones at 1 to 6. A replacement task must
// keep a stone 2 and a stone of sum - 2, since the right answer is built from those two.
ScriptedChildLesson::Options Lesson(std::int32_t seed, Properties properties = {{"sum", "7"}}) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  // The search for a wrong pair runs to its end and each miss overwrites the one before, so the
  // last miss stands. With stones 1 to 6 and sum 7 that is 5 and 6, the pair the mascot test
  // expects.
  options.answer = [](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    // Right: the 2 and its partner; wrong: the first two stones that miss.
    std::int32_t first = StoneOf(a, 2), second = StoneOf(a, a.Sum() - 2);
    if (!right)
      for (std::int32_t i = 0, n = static_cast<std::int32_t>(a.Stones().size()); i < n; ++i)
        for (std::int32_t j = n - 1; j > i; --j)
          if (a.Stones()[static_cast<std::size_t>(i)]->CurrentNumber() +
                  a.Stones()[static_cast<std::size_t>(j)]->CurrentNumber() != a.Sum())
            first = i, second = j;
    return std::vector<Gesture>{DragStone(a, first, a.Places()[0]->Position()),
                                    DragStone(a, second, a.Places()[1]->Position())};
  };
  options.state = [](ClassroomActivityBase& base) { return State(static_cast<Activity&>(base)); };
  return options;
}

// Gestures on the pupil's device only, worked out on its activity.
void Play(ScriptedChildLesson& lesson, const std::function<std::vector<Gesture>(Activity&)>& script) {
  auto& seat = lesson.Pupil();
  Eng::Device::Scope scope(seat.device);
  auto& a = Shown(seat);
  // The script runs once, before the first gesture, so all its positions belong to the state
  // before play. A gesture that needs the result of an earlier one goes into a separate Play call.
  for (const auto& step : script(a)) {
    std::vector<Eng::Vector2> screen;
    for (const auto& world : step.path) {
      const Eng::Vector3 p = a.Camera()->WorldToScreenPoint(world);
      screen.emplace_back(p.x, p.y);
    }
    // A path of one point is a tap; a longer one is a drag through all its points.
    if (screen.size() == 1)
      Eng::SimulatedInput::Tap(screen[0].x, screen[0].y);
    else
      Eng::SimulatedInput::Drag(screen, 5);
    while (Eng::SimulatedInput::Pending() > 0) seat.device.StepFrame();
    // One more frame after the input queue is empty lets the activity handle the last event before
    // the next gesture begins.
    seat.device.StepFrame();
  }
  // These frames let a stone's glide finish, so that callers can compare positions and places
  // straight away. Only the pupil's device is stepped here.
  for (int i = 0; i < 60; ++i) seat.device.StepFrame();
}

// The spoken numbers and phrases on the pupil's device since the last read
// ("3", "MIS2_1", ...).
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  // The shared start of the phrase keys is passed in so that the expectations can use the short
  // endings. Reading also moves the mark on, so two reads in a row do not return the same words.
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK2_NUMBERBONDS_CHOOSE_ONETERM_WITHSUM_");
}

TEST(MathNumberBondsChooseTermsTest, TheStonesTakeTheirNumbersAndAnyPairWithTheSumCompletes) {
  // Stones 1 to 6 without number properties, sum 7: (a, b) on the two places.
  const struct {
    // The first stone tapped lands on place 0 and the second on place 1. The pair {6, 6} means one
    // stone alone, because a second tap on it would send it home.
    std::int32_t a, b;
    bool completes;
  } cases[] = {{1, 6, true}, {2, 5, true}, {4, 3, true}, {2, 4, false}, {6, 6, false}};
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1));
    lesson.Start(0.1f);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      ASSERT_EQ(a.Stones().size(), 6u);
      for (std::int32_t i = 0; i < 6; ++i) EXPECT_EQ(a.Stones()[static_cast<std::size_t>(i)]->CurrentNumber(), i + 1);
      EXPECT_EQ(a.SumNumber()->CurrentNumber(), 7);
      EXPECT_FALSE(a.CheckResult() == ResultType::Completed) << "both places empty";
    }
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      a.StoneTapHandler(StoneOf(a, c.a));
    }
    // One second is longer than the 0.4 s glide of a tap move, so the stone has arrived before the
    // answer is judged.
    lesson.Advance(1.0f);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_NE(a.CheckResult(), ResultType::Completed) << "one stone alone";
      if (c.a != c.b) a.StoneTapHandler(StoneOf(a, c.b));
    }
    lesson.Advance(1.0f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // For {6, 6} the check with one stone on a place was the whole case; there is no pair to
    // judge.
    if (c.a == c.b) continue;
    EXPECT_EQ(a.CheckResult() == ResultType::Completed, c.completes) << c.a << "+" << c.b;
    EXPECT_EQ(State(a), "places " + std::to_string(c.a) + " " + std::to_string(c.b) + " sum 7");
  }
}

TEST(MathNumberBondsChooseTermsTest, StonesMoveBetweenHomeAndPlacesByDragAndByTap) {
  ScriptedChildLesson lesson(Lesson(1));
  lesson.Start(0.1f);
  auto state = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return State(Shown(lesson.Pupil()));
  };
  // Home is the zero local position under the stone's parent. The comparison is exact, so a move
  // that stops just short of home fails.
  auto home = [&lesson](std::int32_t number) {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    const auto& stone = a.Stones()[static_cast<std::size_t>(StoneOf(a, number))];
    return stone->GetTransform()->LocalPosition() == Eng::Vector3{};
  };
  // A drag onto place 0, then from place 0 onto place 1: the first frees.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{DragStone(a, 2, a.Places()[0]->Position())}; });
  // The gestures name stones by index: index 2 is the stone numbered 3, as an unset number
  // defaults to index + 1.
  EXPECT_EQ(state(), "places 3 - sum 7");
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{DragStone(a, 2, a.Places()[1]->Position())}; });
  EXPECT_EQ(state(), "places - 3 sum 7");
  // A drop away from every free place sends the stone home.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{DragStone(a, 0, Eng::Vector3(0, -4, 0))}; });
  EXPECT_EQ(state(), "places - 3 sum 7");
  EXPECT_TRUE(home(1));
  // A tap at home fills the first free place; a tap on a placed stone sends
  // it home; with both places taken a tap leaves the stone at home.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{TapStone(a, 3)}; });
  EXPECT_EQ(state(), "places 4 3 sum 7");
  // 4 + 3 makes 7, so the answer counts whichever term lies on the first place.
  EXPECT_EQ(lesson.Pupil().runner->CurrentActivity()->CheckResult(), ResultType::Completed);
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{TapStone(a, 5)}; });
  EXPECT_EQ(state(), "places 4 3 sum 7");
  EXPECT_TRUE(home(6));
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{TapStone(a, 2)}; });
  EXPECT_EQ(state(), "places 4 - sum 7");
  EXPECT_TRUE(home(3));
  // A reset empties the places and brings every stone home.
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    // The cast is needed because the activity's own ResetState(ResultType) hides the base's call
    // without an argument.
    static_cast<ClassroomActivityBase&>(Shown(lesson.Pupil())).ResetState();
  }
  EXPECT_EQ(state(), "places - - sum 7");
  for (std::int32_t n = 1; n <= 6; ++n) EXPECT_TRUE(home(n)) << n;
}

TEST(MathNumberBondsChooseTermsTest, TheMascotJumpsAndLandsHappyOrSad) {
  for (bool right : {true, false}) {
    ScriptedChildLesson lesson(Lesson(2));
    lesson.Start(0.1f);
    lesson.Answer(right);
    // Right is the 2 with 7 - 2 = 5; wrong is the last missing pair, 5 and 6.
    EXPECT_EQ(lesson.PupilState(), right ? "places 2 5 sum 7" : "places 5 6 sum 7");
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      // Cleared after the stones are placed, so the entries counted below come from the accept and
      // the jump, not from the drags.
      Eng::AudioLog::Clear();
    }
    ASSERT_TRUE(lesson.AcceptAndWait());
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // The jump's animation events reach the handlers: the wrong landing's
    // sound plays only on a wrong answer.
    const auto& log = Eng::AudioLog::Entries();
    const auto wrongSounds = std::count_if(log.begin(), log.end(), [](const auto& e) {
      return e.kind == "play" && e.clip == "TOBBLE_WRONG";
    });
    EXPECT_EQ(wrongSounds > 0, !right);
    const auto* mascot = a.GetComponent<Eng::Animator>().Get();
    EXPECT_TRUE(Eng::Animator::IsInState(mascot, right ? "Idle_end" : "Sad_idle_loop", 0));
    // Comparing the whole list also proves that the accept gave exactly one result.
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(),
              std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed});
  }
}

// In {2, 3, 3} with sum 5 the 2 takes the first 3, so the second 3 is left with -1 though 2 + 3
// would fit. In {3, 3, 3} with sum 6 a stone must find another stone, never itself, and the third
// has none left. With {1, 2} and sum 9 nothing pairs.
TEST(MathNumberBondsChooseTermsTest, ThePairingGivesEachStoneOnePartnerAtMost) {
  EXPECT_EQ(Activity::PairTerms({2, 3, 3}, 5), (std::vector<std::int32_t>{1, 0, -1}));
  EXPECT_EQ(Activity::PairTerms({1, 2, 3, 4, 5, 6}, 7), (std::vector<std::int32_t>{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(Activity::PairTerms({3, 3, 3}, 6), (std::vector<std::int32_t>{1, 0, -1}));
  EXPECT_EQ(Activity::PairTerms({1, 2}, 9), (std::vector<std::int32_t>{-1, -1}));
}

TEST(MathNumberBondsChooseTermsTest, ASumNoTwoStonesMakeIsReportedAtShow) {
  // "x" is no number, so stone 1 falls back to its default 2 and the message lists 2, 2, 3, 4, 5,
  // 6. The largest pair is 5 + 6 = 11, well short of 20.
  ScriptedChildLesson lesson(Lesson(1, {{"number1", "2"}, {"number2", "x"}, {"sum", "20"}}));
  lesson.Start(0.1f);
  const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
  // Searches for the one message instead of comparing the whole list, so other reports about the
  // same bad task do not matter.
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "[MathNumberBondsChooseTermsActivity] Task property \"sum\": no two stones (2, 2, 3, 4, 5, "
                      "6) add up to 20"),
            errors.end())
      << ::testing::PrintToString(errors);
  // The same stones with sum 5 have the pair 2 + 3, so nothing may be reported.
  ScriptedChildLesson fine(Lesson(1, {{"number1", "2"}, {"sum", "5"}}));
  fine.Start(0.1f);
  EXPECT_TRUE(fine.Pupil().device.Log().Messages(Eng::LogType::Error).empty());
}

TEST(MathNumberBondsChooseTermsTest, TheWalkthroughPairsTheStonesCountsOnAndWaitsForThePartner) {
  // The two 3s are there to show that only the paired one is offered later. The wrong answer for
  // these stones is 6 and 9, which make 15.
  ScriptedChildLesson lesson(Lesson(3, {{"number1", "2"}, {"number2", "3"}, {"number3", "3"}, {"number4", "1"},
                                        {"number5", "6"}, {"number6", "9"}, {"sum", "5"}}));
  // Set on both seats before the start, so that the failures below lead into the work on mistakes
  // on either device.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(3.0f);
  // The task stated at the first showing, then the first failure's phrase.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"TASK", "MIS1"}));
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // The result is dropped on purpose: this read uses up what was said around the second accept, so
  // the next one begins with the walkthrough.
  Spoken(lesson);
  lesson.Advance(6.0f);
  // The phrase, the sum 5, then the request for a stone; the walk now waits for the child.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2", "5", "MIS2_1"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes());
    EXPECT_EQ(a.TenFrame()->CurrentNumber(), 5);
    // 2 pairs with the first 3, 1 with nothing (no 4), 6 and 9 neither.
    const std::vector<bool> blocked{false, false, true, true, true, true};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(a.Stones()[i]->IsBlocked(), blocked[i]) << "stone " << i;
  }
  // The child puts the 2: the yellow part, then the rest counted from one.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{DragStone(a, 0, a.Places()[0]->Position())}; });
  lesson.Advance(7.0f);
  // The 2 is on its place and 5 - 2 = 3 is still to be found, so the count runs 1, 2, 3 before the
  // partner is asked for.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2_2", "2", "MIS2_3", "1", "2", "3", "MIS2_4"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // Stone 2 also shows a 3 but stays blocked: the pairing goes by index, and stone 0 belongs to
    // stone 1.
    EXPECT_FALSE(a.Stones()[1]->IsBlocked()) << "the partner";
    EXPECT_TRUE(a.Stones()[2]->IsBlocked());
  }
  // Not placed within 5 s: its number is said, and the walk still waits.
  lesson.Advance(2.0f);
  // Together with the next read this brackets the reminder: silence for the first two seconds,
  // then the partner's number within the following four.
  EXPECT_TRUE(Spoken(lesson).empty());
  lesson.Advance(4.0f);
  EXPECT_EQ(Spoken(lesson), std::vector<std::string>{"3"});
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_TRUE(Shown(lesson.Pupil()).IsWorkingOnMistakes());
  }
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{DragStone(a, 1, a.Places()[1]->Position())}; });
  // Long enough for the closing phrases and the rewind, which must clear places, ten frame, blocks
  // and outlines alike.
  lesson.Advance(10.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_EQ(State(a), "places - - sum 5") << "the rewind reset the task";
  EXPECT_EQ(a.TenFrame()->CurrentNumber(), 0);
  for (const auto& stone : a.Stones()) EXPECT_FALSE(stone->IsBlocked());
  for (const auto& stone : a.Stones()) EXPECT_FALSE(stone->Outline()->Owner()->ActiveSelf());
  // A failure inside a running routine shows up in the device's log, so the log is checked as well
  // as the final state.
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathNumberBondsChooseTermsTest, TheTutorialHandGoesToPlaceZeroThenToPlaceOne) {
  ScriptedChildLesson lesson(Lesson(1));
  // The explanation is its descriptor's.
  lesson.Start(0.1f);
  std::vector<Eng::Vector3> places;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    // The positions are copied out here, so the hand can be measured later without holding on to
    // the activity.
    for (const auto& place : Shown(lesson.Pupil()).Places()) places.push_back(place->Position());
  }
  auto first = Testing::MovingHandApproach(lesson, 20.0f, places);
  // Element k belongs to place k: below 0.3 the hand has reached the place, above 1 it kept away
  // from it.
  EXPECT_LT(first[0], 0.3f);
  EXPECT_GT(first[1], 1.0f);
  // The tapped stone fills place 0, the first free one, which leaves place 1 as the hand's only
  // target.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{TapStone(a, 0)}; });
  auto second = Testing::MovingHandApproach(lesson, 10.0f, places);
  EXPECT_LT(second[1], 0.3f);
  EXPECT_GT(second[0], 1.0f);
}

TEST(MathNumberBondsChooseTermsTest, OnlineTheNumbersStayOutAndReplayedCallbacksSetTheSameState) {
  ScriptedChildLesson lesson(Lesson(1));
  std::vector<Eng::Object*> ignored;
  // The hook is set before the start, because the parts to leave out are announced while the
  // activity sets itself up. The recorder keeps bare pointers, used only to compare identity.
  lesson.Teacher().runner->onAnyActivityCreated = [&ignored](ClassroomActivityBase& activity) {
    activity.IsOnline = true;
    activity.IsSlave = true;
    activity.NetworkIgnoreSync = [&ignored](Eng::Handle<Eng::Object> object) { ignored.push_back(object.Get()); };
  };
  lesson.Start(0.1f);
  // Stone 0 goes straight to place 1, so the tap on stone 5 finds place 0 free. That gives 6 and
  // 1, in that order.
  Play(lesson, [](Activity& a) {
    return std::vector<Gesture>{DragStone(a, 0, a.Places()[1]->Position()), TapStone(a, 5)};
  });
  {
    Eng::Device::Scope scope(lesson.Teacher().device);
    auto& a = Shown(lesson.Teacher());
    auto out = [&ignored](Eng::Object* object) {
      return std::find(ignored.begin(), ignored.end(), object) != ignored.end();
    };
    EXPECT_TRUE(out(a.SumNumber().Get()));
    for (const auto& stone : a.Stones()) {
      EXPECT_TRUE(out(stone.Get()));
      // The stone object carries two parts: the number stays out of the synchroniser, the
      // draggable part must stay in so that drags are mirrored.
      EXPECT_FALSE(out(stone->GetComponent<Halcyra::Lib::Util::BaseDraggableObject>().Get()));
    }
    for (const auto& place : a.Places()) EXPECT_TRUE(out(place.Get()));
    EXPECT_FALSE(out(a.Logic().Get()));
    // The synchroniser replays the drag-and-drop events; the tap reaches
    // the handler through the mirrored button. Run twice, they change
    // nothing more.
    for (int twice = 0; twice < 2; ++twice) {
      a.Logic()->CallBeginDragCalled(0);
      a.Logic()->CallDropPointCalled(0, 1);
    }
    // The tap runs once only, as a second tap on a placed stone would send it home.
    a.StoneTapHandler(5);
  }
  // Lets the teacher's tap move finish its glide before the two states are compared.
  lesson.Advance(1.0f);
  EXPECT_EQ(lesson.TeacherState(), lesson.PupilState());
  EXPECT_EQ(lesson.TeacherState(), "places 6 1 sum 7");
}

TEST(MathNumberBondsChooseTermsTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    // The stones are 1, 2, 8, 4, 5, 6 with sum 8: right is 2 + 6, wrong is 5 + 6 = 11.
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(5, {{"number3", "8"}, {"sum", "8"}}), right, &report, &results))
        << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
