// Number bonds, all pairs with the sum: the deal on every reset, drags and
// taps between the inventory and the windows (swaps, returns), the parrots'
// endings, the guided walkthrough with its skip rule and re-targeting,
// online, and the scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_all_terms_with_sum/math_number_bonds_choose_all_terms_with_sum_activity.h"
#include "classroom/activities/numbers/number_bonds_test_support.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/scene/serialized_fields.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathNumberBondsChooseAllTermsWithSumActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::DragPath;

// A view template's sum, written as the template would (before the show).
void SetSum(ClassroomActivityBase& activity, std::int32_t sum) {
  // The field is private, so it is reached by the name registered in Describe; the string here
  // must match that registration exactly.
  const auto member = Eng::detail::FindSerializedMember(System::TypeOf<Activity>(), "_sum", false);
  // The std::any carries a std::int32_t, the exact type of _sum. Keep the parameter type in step
  // with the field if the field ever changes.
  member->SetValue(Eng::detail::MemberAddress(activity), std::any(sum));
}

// The cast is unchecked, so the seat must already be showing this activity. The callers below
// enter the seat's Device::Scope before they call it.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Finds a sash by the number it carries and gives its inventory index. A deal holds no number
// twice, so the first match is the only one. A number outside the deal gives -1, which At and Put
// cannot use as an index.
std::int32_t SashOf(Activity& a, std::int32_t number) {
  for (std::size_t i = 0; i < a.Inventory().size(); ++i)
    if (a.Inventory()[i]->CurrentNumber() == number) return static_cast<std::int32_t>(i);
  return -1;
}

// Reads where the sash is at this moment. A script builds its whole gesture list before any of it
// is played, so a sash that an earlier gesture in the same list moves would be grabbed at its old
// place.
Eng::Vector3 At(Activity& a, std::int32_t sash) {
  return a.Inventory()[static_cast<std::size_t>(sash)]->GetTransform()->Position();
}

// Starts at the sash's present place, in the inventory or in a window, and ends at the window's
// right-sash place. The same helper therefore serves first drops, swaps and moves between windows.
Gesture Put(Activity& a, std::int32_t sash, std::int32_t window) {
  return DragPath(At(a, sash), a.Windows()[static_cast<std::size_t>(window)]->RightSashPosition());
}

Gesture Tap(Activity& a, std::int32_t sash) { return Gesture::Tap(At(a, sash)); }

// "0+5 1+- ..." per window: its left number and its sash's number.
std::string State(Activity& a) {
  // For example, a window with 2 holding the sash 3 next to an empty window with 0 gives "2+3
  // 0+-". The order follows the windows, so equal strings mean equal left numbers and equal
  // placements.
  std::string text;
  for (const auto& w : a.Windows()) {
    if (!text.empty()) text += " ";
    text += std::to_string(w->CurrentNumber()) + "+" +
            (w->SelectedSash() ? std::to_string(w->SelectedSash()->CurrentNumber()) : std::string("-"));
  }
  return text;
}

// The seed decides the deal, and the state callback lets the lesson describe either device through
// State, so that PupilState and TeacherState can be compared as text.
ScriptedChildLesson::Options Lesson(std::int32_t seed) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {});
  options.state = [](ClassroomActivityBase& base) { return State(static_cast<Activity&>(base)); };
  return options;
}

void Play(ScriptedChildLesson& lesson, std::function<std::vector<Gesture>(Activity&)> script) {
  Testing::PlayOnPupil<Activity>(lesson, script);
}

// The sum keeps its default of 5, which needs six windows: 0+5, 1+4, 2+3, 3+2, 4+1 and 5+0.
// Multisets ignore the dealt order but still show a missing or repeated number.
TEST(MathNumberBondsChooseAllTermsWithSumTest, EveryResetDealsZeroToFiveToTheWindowsAndTheSashesAlike) {
  std::set<std::string> deals;
  for (std::int32_t seed = 1; seed <= 6; ++seed) {
    ScriptedChildLesson lesson(Lesson(seed));
    lesson.Start(0.1f);
    std::string pupil, teacher;
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      // Each seat has its own device, and its scene objects are read while that device is the
      // current one. The scope ends with the loop body, before the next seat is entered.
      Eng::Device::Scope scope(seat->device);
      auto& a = Shown(*seat);
      EXPECT_EQ(a.SumText()->Text(), "5");
      std::multiset<std::int32_t> lefts, rights;
      std::string deal;
      for (const auto& w : a.Windows()) {
        lefts.insert(w->CurrentNumber());
        // The number is held twice, by the window for the sum and by its left sash for display,
        // and the two must agree after a deal.
        EXPECT_EQ(w->LeftSash()->CurrentNumber(), w->CurrentNumber());
      }
      for (const auto& s : a.Inventory()) {
        rights.insert(s->CurrentNumber());
        // Numbers here are single digits, so joining them without a separator still gives a
        // different text for each order.
        deal += std::to_string(s->CurrentNumber());
      }
      EXPECT_EQ(lefts, (std::multiset<std::int32_t>{0, 1, 2, 3, 4, 5})) << "odd sum: 0 to n - 1";
      EXPECT_EQ(rights, (std::multiset<std::int32_t>{0, 1, 2, 3, 4, 5}));
      (seat == &lesson.Pupil() ? pupil : teacher) = State(a) + " / " + deal;
    }
    EXPECT_EQ(pupil, teacher) << "the same draws on both devices";
    EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Error).empty()) << "six windows fit the sum 5";
    deals.insert(pupil);
  }
  // Two seeds may happen to give the same deal, so the test asks for at least four different ones
  // out of six rather than six.
  EXPECT_GT(deals.size(), 3u) << "the seeds deal differently";
}

// The deal from known draws: window i takes entry r of the left numbers
// still free and sash i entry s of the right numbers still free, the draws
// alternating window, sash. With the sum 5 both lists start as 0..5; the
// draws (2,5) (0,0) (3,1) (1,2) (1,0) (0,0) give the windows 2 0 5 3 4 1
// and the sashes 5 0 2 4 1 3.
TEST(MathNumberBondsChooseAllTermsWithSumTest, TheDealTakesTheDrawnEntriesOfTheNumbersStillFree) {
  ScriptedChildLesson lesson(Lesson(1));
  // The draws are put in place before Start, because the first deal happens while the lesson
  // starts. A taken number leaves its list: after 2 and 0 are gone the left list is 1, 3, 4, 5, so
  // the third window's draw 3 gives 5 and not 3.
  const Testing::ScriptedDraws draws(lesson, {2, 5, 0, 0, 3, 1, 1, 2, 1, 0, 0, 0});
  lesson.Start(0.1f);
  // The index d names the seat and also selects that device's recorded draws below: 0 for the
  // pupil, 1 for the teacher.
  for (std::size_t d = 0; d < 2; ++d) {
    auto* seat = d == 0 ? &lesson.Pupil() : &lesson.Teacher();
    Eng::Device::Scope scope(seat->device);
    auto& a = Shown(*seat);
    std::vector<std::int32_t> windows, sashes, indexes;
    for (const auto& w : a.Windows()) windows.push_back(w->CurrentNumber());
    for (const auto& s : a.Inventory()) {
      sashes.push_back(s->CurrentNumber());
      indexes.push_back(s->Index);
    }
    EXPECT_EQ(windows, (std::vector<std::int32_t>{2, 0, 5, 3, 4, 1}));
    EXPECT_EQ(sashes, (std::vector<std::int32_t>{5, 0, 2, 4, 1, 3}));
    // Index is the place in the inventory and does not follow the dealt number. Later tests rely
    // on this when they compare a window's sash with an inventory index.
    EXPECT_EQ(indexes, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    // Twelve whole-number draws over ranges 6, 6, 5, 5, ... 1, 1.
    EXPECT_EQ(draws.IntRanges(d), (std::vector<double>{6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1}));
  }
}

// With six sashes 0 to 5 and the sum 6, a window with 0 would need a 6 that no sash carries.
// Starting the left numbers at 1 gives each window a partner: 1+5, 2+4, 3+3, 4+2, 5+1 and 6+0.
TEST(MathNumberBondsChooseAllTermsWithSumTest, AnEvenSumDealsOneToNOnTheLeftAndTheRightPairsComplete) {
  // The same six windows with the sum 6: 1+5 ... 6+0.
  auto options = Lesson(3);
  ScriptedChildLesson lesson(options);
  // Both seats get the new sum, and get it before Start, so that the first deal on each device
  // already uses 6. Changing one seat alone would make the devices deal different left numbers.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()})
    seat->runner->onAnyActivityCreated = [](ClassroomActivityBase& activity) {
      SetSum(activity, 6);
    };
  lesson.Start(0.1f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    std::multiset<std::int32_t> lefts, rights;
    for (const auto& w : a.Windows()) lefts.insert(w->CurrentNumber());
    for (const auto& s : a.Inventory()) rights.insert(s->CurrentNumber());
    EXPECT_EQ(lefts, (std::multiset<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rights, (std::multiset<std::int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(a.SumText()->Text(), "6");
  }
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Error).empty());
  lesson.Answer(true);
  EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
  ASSERT_TRUE(lesson.AcceptAndWait());
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
  EXPECT_EQ(lesson.Teacher().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
}

// An even sum of 4 has four pairs when the left numbers start at 1: 1+3, 2+2, 3+1 and 4+0. The six
// windows and six sashes are two too many of each, which is reported as an error.
TEST(MathNumberBondsChooseAllTermsWithSumTest, WindowsThatDoNotFitTheSumAreLogged) {
  ScriptedChildLesson lesson(Lesson(3));
  // Only the pupil's sum is changed, and only the pupil's log is read; the teacher keeps the
  // default of 5.
  lesson.Pupil().runner->onAnyActivityCreated = [](ClassroomActivityBase& activity) {
    SetSum(activity, 4);
  };
  lesson.Start(0.1f);
  const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
  // The whole message is compared, including both counts, the sum and the number needed, but other
  // errors may stand beside it in the log.
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "[MathNumberBondsChooseAllTermsWithSumActivity] 6 windows and 6 sashes do not fit the sum 4 (4 "
                      "of each needed)"),
            errors.end())
      << ::testing::PrintToString(errors);
}

TEST(MathNumberBondsChooseAllTermsWithSumTest, DropsSwapAndReturnSashesAndTapsFillTheFirstFreeWindow) {
  ScriptedChildLesson lesson(Lesson(2));
  lesson.Start(0.1f);
  // These are inventory indexes, not the numbers on the sashes. The test is about where sashes go,
  // so whether a pair makes the sum does not matter here.
  const std::int32_t s0 = 0, s1 = 1, s2 = 2;
  // Gives the inventory index of the sash a window holds, or -1 for an empty window.
  auto sashIn = [&lesson](std::int32_t window) {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto sash = Shown(lesson.Pupil()).Windows()[static_cast<std::size_t>(window)]->SelectedSash();
    return sash ? sash->Index : -1;
  };
  // A sash counts as home only when it has no window (LastPointIndex is -1) and stands exactly at
  // its parent's origin. The exact comparison fails while the sash is still on its way back.
  auto home = [&lesson](std::int32_t sash) {
    Eng::Device::Scope scope(lesson.Pupil().device);
    const auto& s = Shown(lesson.Pupil()).Inventory()[static_cast<std::size_t>(sash)];
    return s->LastPointIndex == -1 && s->GetTransform()->LocalPosition() == Eng::Vector3{};
  };
  // Sash 0 into window 1, then sash 1 from the inventory onto it: 0 goes home.
  Play(lesson, [=](Activity& a) { return std::vector<Gesture>{Put(a, s0, 1)}; });
  EXPECT_EQ(sashIn(1), s0);
  Play(lesson, [=](Activity& a) { return std::vector<Gesture>{Put(a, s1, 1)}; });
  // The dragged sash came from the inventory and left no window free behind it, so the sash it
  // pushes out has nowhere to go but home.
  EXPECT_EQ(sashIn(1), s1);
  EXPECT_TRUE(home(s0));
  // Sash 2 into window 3, then sash 1 from window 1 onto window 3: they swap.
  Play(lesson, [=](Activity& a) { return std::vector<Gesture>{Put(a, s2, 3), Put(a, s1, 3)}; });
  // Here the dragged sash came from window 1, so the sash it pushes out takes over that window
  // instead of going home. The origin of the drag decides between a swap and a return.
  EXPECT_EQ(sashIn(3), s1);
  EXPECT_EQ(sashIn(1), s2);
  // Dropped nowhere: home, and its window is empty.
  Play(lesson, [=](Activity& a) { return std::vector<Gesture>{DragPath(At(a, s2), {0, -0.5f, 0})}; });
  EXPECT_EQ(sashIn(1), -1);
  EXPECT_TRUE(home(s2));
  // A tap from the inventory fills the first free window; a tap in a window
  // sends the sash home.
  Play(lesson, [=](Activity& a) { return std::vector<Gesture>{Tap(a, s0)}; });
  // Windows 0, 1, 2, 4 and 5 are all empty at this point, and the lowest index is taken.
  EXPECT_EQ(sashIn(0), s0);
  Play(lesson, [=](Activity& a) { return std::vector<Gesture>{Tap(a, s1)}; });
  EXPECT_EQ(sashIn(3), -1);
  EXPECT_TRUE(home(s1));
  // Taps fill the rest, window by window.
  Play(lesson, [](Activity& a) {
    std::vector<Gesture> taps;
    // Sash 0 already fills window 0, so the five sashes left at home match the five free windows.
    // Because they are all at rest in the inventory, their tap positions can be read up front.
    for (std::int32_t i = 1; i < 6; ++i) taps.push_back(Tap(a, i));
    return taps;
  });
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    for (const auto& w : Shown(lesson.Pupil()).Windows()) EXPECT_TRUE(w->SelectedSash());
  }
}

// One wrong window is enough to fail the whole answer, yet each parrot shows the result of its own
// window.
TEST(MathNumberBondsChooseAllTermsWithSumTest, EachParrotAnswersForItsOwnWindow) {
  ScriptedChildLesson lesson(Lesson(3));
  lesson.Start(0.1f);
  // Every window right but the last two, whose sashes are swapped.
  Play(lesson, [](Activity& a) {
    std::vector<Gesture> steps;
    const auto n = static_cast<std::int32_t>(a.Windows().size());
    for (std::int32_t w = 0; w < n; ++w) {
      // With six windows, 0 to 3 take their own partner, window 4 takes the partner of window 5,
      // and window 5 that of window 4. The left numbers are all different, so both swapped pairs
      // miss the sum.
      std::int32_t other = w < n - 2 ? w : (w == n - 2 ? n - 1 : n - 2);
      steps.push_back(Put(a, SashOf(a, a.Sum() - a.Windows()[static_cast<std::size_t>(other)]->CurrentNumber()), w));
    }
    return steps;
  });
  lesson.Advance(0.5f);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
  const std::vector<std::string> looks{"Sleep", "Sleep", "Sleep", "Sleep", "Cry", "Cry"};
  for (std::size_t w = 0; w < 6; ++w) {
    // The animator is looked up among the window's children, and its base layer, 0, is asked for
    // the state by name.
    auto parrot = a.Windows()[w]->GetComponentInChildren<Eng::Animator>();
    EXPECT_TRUE(Eng::Animator::IsInState(parrot.Get(), looks[w], 0)) << "window " << w;
  }
}

// The two prefixes keep apart two phrases that both end in MIS2_4: in the lists expected below,
// the one with the second prefix reads "1:MIS2_4".
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::Spoken(lesson, {"CLASSROOM_MATH_BLOCK2_NUMBERBONDS_CHOOSE_ALLTERMS_WITHSUM_5_",
                                  "CLASSROOM_MATH_BLOCK2_NUMBERBONDS_CHOOSE_TERMS_WITHSUM_"});
}

TEST(MathNumberBondsChooseAllTermsWithSumTest, TheWalkthroughGuidesEachSashToTheWindowItCompletes) {
  ScriptedChildLesson lesson(Lesson(4));
  // Set on both seats before the start. The first failure only brings a phrase; the second one
  // leads into the walkthrough.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(3.0f);
  // The task stated at the first showing, then the first failure's phrase.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"TASK", "MIS1"}));
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // A call returns just what was spoken since the call before it. This one drops the speech around
  // the second accept, so that the next check begins with the walkthrough's own phrases.
  Spoken(lesson);
  lesson.Advance(4.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2", "MIS2_1"}));
  std::int32_t twoAt = -1, guided = -1;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWalkthrough());
    // During the walkthrough the ten frame shows the sum; it must be back at 0 once the
    // walkthrough is over.
    EXPECT_EQ(a.TenFrame()->CurrentNumber(), 5);
    for (const auto& s : a.Inventory()) EXPECT_TRUE(s->Outline()->Owner()->ActiveSelf()) << "every sash glows";
    twoAt = SashOf(a, 2);
  }
  // Taps are ignored; the sash 2 is picked up and dropped on a window it
  // does not complete: refused, back home.
  Play(lesson, [twoAt](Activity& a) {
    // The sash 2 belongs to the window with 3, as 3+2 makes 5. Just one window carries 3, so the
    // search stops at window 0 or 1.
    std::int32_t wrong = 0;
    while (a.Windows()[static_cast<std::size_t>(wrong)]->CurrentNumber() == 3) ++wrong;
    // The drag's start was computed with the sash at home. If the tap before it were obeyed, the
    // sash would have left that place and the drag would miss it.
    return std::vector<Gesture>{Tap(a, twoAt), Put(a, twoAt, wrong)};
  });
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    for (const auto& w : a.Windows()) EXPECT_FALSE(w->SelectedSash()) << "only the guided window takes it";
    // Picking the sash up sets the guided window, and the refused drop does not clear it.
    guided = a.GuidedWindow();
    EXPECT_EQ(a.Windows()[static_cast<std::size_t>(guided)]->CurrentNumber(), 3);
  }
  lesson.Advance(12.0f);
  const auto glow = Spoken(lesson);
  const std::vector<std::string> explained{"MIS2_2", "2", "MIS2_3", "1", "2", "3", "3", "1:MIS2_4", "2", "MIS2_4"};
  // The expected phrases must follow each other without a gap, but speech before and after them is
  // allowed, since the explanation need not fill the whole wait.
  EXPECT_TRUE(std::search(glow.begin(), glow.end(), explained.begin(), explained.end()) != glow.end())
      << ::testing::PrintToString(glow);
  // Picking up another sash re-targets the guide.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{DragPath(At(a, SashOf(a, 4)), {0, -0.5f, 0})}; });
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // The sash 4 needs 1 to make 5. It was dropped in no window, so the pick-up alone moved the
    // guide from the window with 3.
    EXPECT_EQ(a.Windows()[static_cast<std::size_t>(a.GuidedWindow())]->CurrentNumber(), 1);
  }
  // The child places every sash where it belongs.
  for (std::int32_t round = 0; round < 6; ++round) {
    // One sash is placed in each round, and the list is built anew from the current state. Each
    // pick-up has to set its own guided window before the drop can be accepted.
    Play(lesson, [](Activity& a) {
      for (std::size_t i = 0; i < a.Inventory().size(); ++i) {
        const auto& s = a.Inventory()[i];
        // A LastPointIndex of 0 or more means the sash already sits in a window; moving it again
        // would undo progress.
        if (s->LastPointIndex >= 0) continue;
        for (std::size_t w = 0; w < a.Windows().size(); ++w)
          if (a.Windows()[w]->CurrentNumber() + s->CurrentNumber() == a.Sum())
            return std::vector<Gesture>{Put(a, static_cast<std::int32_t>(i), static_cast<std::int32_t>(w))};
      }
      // An empty list leaves the round without a gesture when no sash remains to be placed.
      return std::vector<Gesture>{};
    });
    // One second is longer than kSashMoveDuration, 0.6, so a sash's move can end before the next
    // round reads positions.
    lesson.Advance(1.0f);
  }
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    // Checked before the long wait, because the walkthrough's ending empties the windows again and
    // the finished answer can no longer be seen afterwards.
    EXPECT_EQ(Shown(lesson.Pupil()).CheckResult(), ResultType::Completed);
  }
  lesson.Advance(12.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_FALSE(a.IsWalkthrough());
  for (const auto& w : a.Windows()) EXPECT_FALSE(w->SelectedSash()) << "rewound";
  // The sashes must accept the child's hand again after the rewind, or the next try could not be
  // played.
  for (const auto& s : a.Inventory()) EXPECT_FALSE(s->Blocked());
  EXPECT_EQ(a.TenFrame()->CurrentNumber(), 0);
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathNumberBondsChooseAllTermsWithSumTest, TheTutorialHandRunsFromTheInventoryToTheWindowsUntilTheyAreFull) {
  ScriptedChildLesson lesson(Lesson(1));
  // The explanation is its descriptor's.
  lesson.Start(0.1f);
  Eng::Vector3 end;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // The hand's goal is the middle of the row, halfway between the first and the last window, and
    // not one particular window.
    end = (a.Windows().front()->GetTransform()->Position() + a.Windows().back()->GetTransform()->Position()) * 0.5f;
  }
  EXPECT_LT(Testing::MovingHandApproach(lesson, 20.0f, {end})[0], 0.3f);
  // A drag resets the wait; once every window is full the hand goes to accept.
  lesson.Answer(true);
  // The same point is measured again with every window full. The hand must now stay more than 1.0
  // away from it, where before it came within 0.3.
  EXPECT_GT(Testing::MovingHandApproach(lesson, 15.0f, {end})[0], 1.0f);
}

TEST(MathNumberBondsChooseAllTermsWithSumTest, OnlineTheWindowsNumbersTenFrameAndLogicStayOut) {
  ScriptedChildLesson lesson(Lesson(1));
  std::vector<Eng::Object*> ignored;
  // The hook is in place before Start, so the activity is already online and its ignore calls are
  // recorded from the moment it sets itself up. The pointers serve only to compare identity.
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
  EXPECT_TRUE(out(a.TenFrame().Get()));
  EXPECT_TRUE(out(a.Logic().Get()));
  for (const auto& w : a.Windows()) {
    EXPECT_TRUE(out(w.Get()));
    EXPECT_TRUE(out(w->LeftSash().Get()));
  }
  for (const auto& s : a.Inventory()) {
    EXPECT_TRUE(out(s.Get()));
    // The sash and its draggable part are separate objects, and only the sash is ignored. If the
    // draggable part were ignored too, the child's moves would have nothing left to carry them to
    // the other device.
    EXPECT_FALSE(out(s->DraggableObject().Get()));
  }
}

TEST(MathNumberBondsChooseAllTermsWithSumTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  // Both endings are played from the same seed, so the two runs differ in the answer and not in
  // the deal.
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(7), right, &report, &results)) << report;
    // The vector must hold exactly one result, so a second accept or a missing one fails the test
    // as well as a wrong outcome.
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
