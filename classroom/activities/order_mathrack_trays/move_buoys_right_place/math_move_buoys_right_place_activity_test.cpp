// Buoys in order: the rows, gaps and the gull drawn from the task and the
// shared generator, bad task data, drags and taps into the gaps, the check
// and the mascot's hops and falls, the first-fail reading, the walkthrough
// along the number path, the tutorial's blink, and the scripted child on
// two devices. The template has two rows of five path buoys and two loose
// buoys a row.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/numbers/number_bonds_test_support.h"
#include "classroom/activities/order_mathrack_trays/move_buoys_right_place/math_move_buoys_right_place_activity.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/engine_log.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathMoveBuoysRightPlaceActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::DragPath;
using Properties = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

Eng::Vector3 At(const Eng::Component* c) { return c->Owner()->TransformPtr()->Position(); }
Eng::Vector3 Flat(Eng::Vector2 p) { return Eng::Vector3(p.x, p.y, 0.0f); }

// "1 - 3 - 5 | - 2 3 4 -": each path buoy's number, "-" for an empty gap.
std::string Rows(Activity& a) {
  std::string text;
  for (std::size_t k = 0; k < a.PathBuoys().size(); ++k) {
    if (k > 0) text += k % static_cast<std::size_t>(a.RowLength()) == 0 ? " | " : " ";
    const int v = a.PathBuoys()[k]->CurrentNumber();
    text += v < 0 ? std::string("-") : std::to_string(v);
  }
  return text;
}

std::vector<std::int32_t> Loose(Activity& a) {
  std::vector<std::int32_t> numbers;
  for (const auto& buoy : a.LooseBuoys()) numbers.push_back(buoy->CurrentNumber());
  return numbers;
}

// Loose buoy i dragged onto path buoy k.
Gesture BuoyTo(Activity& a, std::size_t i, std::size_t k) {
  return DragPath(At(a.LooseBuoys()[i].Get()), Flat(a.PathBuoys()[k]->Position()));
}

ScriptedChildLesson::Options Lesson(std::int32_t seed, Properties properties = {}) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  options.state = [](ClassroomActivityBase& base) { return Rows(static_cast<Activity&>(base)); };
  return options;
}

void Play(ScriptedChildLesson& lesson, const std::function<std::vector<Gesture>(Activity&)>& script) {
  Testing::PlayOnPupil<Activity>(lesson, script);
}

Lines Spoken(ScriptedChildLesson& lesson) { return Testing::Spoken(lesson, {"CLASSROOM_MATH_BLOCK1_"}); }

Eng::Animator& Mascot(Activity& a) { return *a.GetTransform()->Find("Tobble")->Owner()->GetComponent<Eng::Animator>(); }

bool Called(const Eng::Animator& animator, const std::string& line) {
  const auto& history = animator.History();
  return std::find(history.begin(), history.end(), line) != history.end();
}

// Without "maxNumber" (or below the row length) every row reads 1..5; the
// draws name the missing numbers row by row, then the gull's position in
// the first row. With "numbers" each loose buoy takes the drawn entry of its
// row's unlisted numbers.
TEST(MathMoveBuoysRightPlaceTest, RowsGapsAndTheGullComeFromTheTaskAndTheDraws) {
  const struct {
    const char* what;
    Properties properties;
    std::vector<std::int32_t> draws;
    const char* rows;
    std::vector<std::int32_t> loose;
    std::vector<std::int32_t> gaps;  // each gap's position in its row
    std::int32_t gull;
  } cases[] = {
      // 5 drawn twice in row 2 is drawn again; the gull's first draw is a gap.
      {"no maxNumber", {}, {2, 4, 5, 5, 1, 1, 2}, "1 - 3 - 5 | - 2 3 4 -", {2, 4, 5, 1}, {1, 3, 4, 0}, 2},
      {"maxNumber 3", {{"maxNumber", "3"}}, {2, 4, 5, 5, 1, 1, 2}, "1 - 3 - 5 | - 2 3 4 -", {2, 4, 5, 1}, {1, 3, 4, 0}, 2},
      {"maxNumber 10", {{"maxNumber", "10"}}, {7, 10, 6, 8, 0}, "6 - 8 9 - | - 7 - 9 10", {7, 10, 6, 8}, {1, 4, 0, 2}, 0},
      // Counting down from 10: position k reads 10 - k.
      {"reversed", {{"maxNumber", "10"}, {"reverseOrder", "true"}}, {7, 10, 6, 8, 0, 3, 1},
       "- 9 8 - 6 | 10 9 - 7 -", {7, 10, 6, 8}, {3, 0, 4, 2}, 1},
      // Row 1 keeps 1, 3, 5 (draws 1 then 0 of [2, 4]); row 2 keeps 2, 3, 4.
      {"numbers", {{"maxNumber", "5"}, {"numbers", "1,3,5,2,3,4"}}, {1, 0, 0, 0, 0}, "1 - 3 - 5 | - 2 3 4 -",
       {4, 2, 1, 5}, {3, 1, 0, 4}, 0},
  };
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1, c.properties));
    const Testing::ScriptedDraws draws(lesson, c.draws);
    lesson.Start(0.1f);
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      auto& a = Shown(*seat);
      ASSERT_EQ(a.RowCount(), 2);
      ASSERT_EQ(a.RowLength(), 5);
      EXPECT_EQ(Rows(a), c.rows) << c.what;
      EXPECT_EQ(Loose(a), c.loose) << c.what;
      EXPECT_EQ(a.MissingPathIndexes(), c.gaps) << c.what;
      EXPECT_EQ(a.GullBuoy(), c.gull) << c.what;
      EXPECT_EQ(a.Gull()->Owner()->TransformPtr()->Position(), a.PathBuoys()[static_cast<std::size_t>(c.gull)]->StandPosition());
      for (std::size_t k = 0; k < a.PathBuoys().size(); ++k) {
        const auto& buoy = a.PathBuoys()[k];
        const bool gap = buoy->CurrentNumber() < 0;
        EXPECT_EQ(buoy->IsDropPoint(), gap) << c.what << " path " << k;
        EXPECT_TRUE(buoy->IsActive());
        EXPECT_EQ(buoy->DropPoint()->Enabled(), gap);
      }
      for (std::size_t i = 0; i < a.LooseBuoys().size(); ++i)
        EXPECT_EQ(a.LooseBuoys()[i]->GetComponentInChildren<Eng::RichTextLabel>(true)->Text(), std::to_string(c.loose[i]));
    }
    EXPECT_EQ(draws.IntRanges(0).size(), c.draws.size()) << c.what;
  }
}

TEST(MathMoveBuoysRightPlaceTest, TheNumberPathCountsUpOrDown) {
  for (bool reversed : {false, true}) {
    ScriptedChildLesson lesson(Lesson(3, {{"maxNumber", "10"}, {"reverseOrder", reversed ? "true" : "false"}}));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    const auto labels = a.NumberPath()->Owner()->TransformPtr();
    std::string text;
    for (int i = 0; i < a.NumberPath()->NumbersCount(); ++i)
      text += (i ? " " : "") + labels->Find("N" + std::to_string(i))->Owner()->GetComponentInChildren<Eng::RichTextLabel>(true)->Text();
    EXPECT_EQ(text, reversed ? "10 9 8 7 6 5 4 3 2 1" : "1 2 3 4 5 6 7 8 9 10");
  }
}

// Without "numbers" the rows never hold three adjacent gaps; every seed
// draws distinct missing numbers per row.
TEST(MathMoveBuoysRightPlaceTest, EachRowMissesDistinctNumbersOnAnySeed) {
  for (std::int32_t seed = 1; seed <= 12; ++seed) {
    ScriptedChildLesson lesson(Lesson(seed, {{"maxNumber", "10"}}));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    const auto loose = Loose(a);
    for (std::size_t r = 0; r < 2; ++r) {
      EXPECT_NE(loose[2 * r], loose[2 * r + 1]) << "seed " << seed;
      for (std::size_t d = 2 * r; d < 2 * r + 2; ++d) {
        EXPECT_GE(loose[d], 6);
        EXPECT_LE(loose[d], 10);
      }
    }
    EXPECT_EQ(a.PathBuoys()[static_cast<std::size_t>(a.GullBuoy())]->IsDropPoint(), false) << "seed " << seed;
    EXPECT_LT(a.GullBuoy(), 5);
  }
}

// A redraw that never ends (the generator keeps naming a number already
// missing, or a gap for the gull) stops after its bound and takes the first
// number, or buoy, that keeps the rule.
TEST(MathMoveBuoysRightPlaceTest, ARedrawThatNeverEndsStopsAndTakesTheFirstChoiceThatKeepsTheRule) {
  std::vector<std::int32_t> draws{2};
  draws.insert(draws.end(), static_cast<std::size_t>(Activity::kMaxDraws), 2);
  draws.insert(draws.end(), {5, 1});
  // The gull's draws: the script is empty, so each one names position 0, a gap.
  ScriptedChildLesson lesson(Lesson(1));
  const Testing::ScriptedDraws scripted(lesson, draws);
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(Rows(a), "- - 3 4 5 | - 2 3 4 -");
  EXPECT_EQ(Loose(a), (std::vector<std::int32_t>{2, 1, 5, 1}));
  EXPECT_EQ(a.GullBuoy(), 2);
  EXPECT_EQ(scripted.IntRanges(0).size(), draws.size() + static_cast<std::size_t>(Activity::kMaxDraws));
}

TEST(MathMoveBuoysRightPlaceTest, NumbersThatLeaveTooFewGapsOrHoldABadItemAreLeftOut) {
  const struct {
    const char* numbers;
    bool reported;
  } cases[] = {{"1,2,3,4,1,2,3,4", true}, {"1,x,3,2,3,4", false}};
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1, {{"numbers", c.numbers}}));
    const Testing::ScriptedDraws draws(lesson, {2, 4, 5, 1, 0});
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(Rows(a), "1 - 3 - 5 | - 2 3 4 -") << c.numbers << ": drawn as without numbers";
    const auto& errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    const bool reported = std::any_of(errors.begin(), errors.end(), [](const std::string& m) {
      return m.find("numbers") != std::string::npos;
    });
    EXPECT_EQ(reported, c.reported) << c.numbers;
  }
}

// The draws of the first case above: rows "1 - 3 - 5 | - 2 3 4 -", loose
// buoys 2, 4, 5, 1 (drop points 0..3 are path buoys 1, 3, 9, 5).
ScriptedChildLesson::Options Known(Properties properties = {}) { return Lesson(1, std::move(properties)); }
const std::vector<std::int32_t> kKnownDraws{2, 4, 5, 5, 1, 1, 2};

TEST(MathMoveBuoysRightPlaceTest, DropsFillOpenGapsOnlyAndPickingABuoyUpEmptiesItsGap) {
  ScriptedChildLesson lesson(Known());
  const Testing::ScriptedDraws draws(lesson, kKnownDraws);
  lesson.Start(0.1f);
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{BuoyTo(a, 0, 1)}; });
  EXPECT_EQ(lesson.PupilState(), "1 2 3 - 5 | - 2 3 4 -");
  // The 4 dropped on the filled gap goes home.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{BuoyTo(a, 1, 1)}; });
  EXPECT_EQ(lesson.PupilState(), "1 2 3 - 5 | - 2 3 4 -");
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    const Eng::Vector3 at = At(a.LooseBuoys()[1].Get());
    EXPECT_NEAR(at.x, -2.5f, 1e-3f);
    EXPECT_NEAR(at.y, -3.9f, 1e-3f);
    EXPECT_EQ(a.PlacementOf(0), a.PathBuoys()[1].Get());
    EXPECT_FALSE(a.PathBuoys()[1]->IsActive()) << "a filled gap is closed";
    EXPECT_TRUE(a.LooseBuoys()[0]->IsActive());
    EXPECT_EQ(a.LooseBuoys()[0]->SortingOrder(), 10) << "the gap's sorting order";
  }
  // The 2 taken from its gap into another: the first one empties and opens.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{DragPath(Flat(a.PathBuoys()[1]->Position()), Flat(a.PathBuoys()[3]->Position()))}; });
  EXPECT_EQ(lesson.PupilState(), "1 - 3 2 5 | - 2 3 4 -");
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_TRUE(a.PathBuoys()[1]->IsActive());
  EXPECT_EQ(a.PlacementOf(0), a.PathBuoys()[3].Get());
  EXPECT_EQ(a.LooseBuoys()[0]->SortingOrder(), 10);
  EXPECT_EQ(a.LooseBuoys()[1]->SortingOrder(), 14) << "home: its own sorting order";
}

TEST(MathMoveBuoysRightPlaceTest, ATapFillsTheFirstEmptyGapInPathOrderAndATapOnAPlacedBuoySendsItHome) {
  ScriptedChildLesson lesson(Known());
  const Testing::ScriptedDraws draws(lesson, kKnownDraws);
  lesson.Start(0.1f);
  // A finger's tap on the 5.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Gesture::Tap(At(a.LooseBuoys()[2].Get()))}; });
  EXPECT_EQ(lesson.PupilState(), "1 5 3 - 5 | - 2 3 4 -");
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  auto settle = [&lesson] { lesson.Pupil().device.StepFrames(40); };
  EXPECT_EQ(At(a.LooseBuoys()[2].Get()), Flat(a.PathBuoys()[1]->Position()));
  a.MoveBuoy(3);
  EXPECT_EQ(Rows(a), "1 5 3 1 5 | - 2 3 4 -") << "the gap takes the number at once";
  settle();
  a.MoveBuoy(0);
  settle();
  a.MoveBuoy(1);
  settle();
  EXPECT_EQ(Rows(a), "1 5 3 1 5 | 2 2 3 4 4");
  EXPECT_EQ(a.PlacementOf(1), a.PathBuoys()[9].Get());
  // The 5 back home: its gap empties; the next tap fills it again.
  a.MoveBuoy(2);
  settle();
  EXPECT_EQ(Rows(a), "1 - 3 1 5 | 2 2 3 4 4");
  EXPECT_NEAR(At(a.LooseBuoys()[2].Get()).x, 2.5f, 1e-3f);
  EXPECT_NEAR(At(a.LooseBuoys()[2].Get()).y, -3.9f, 1e-3f);
  a.MoveBuoy(2);
  settle();
  EXPECT_EQ(Rows(a), "1 5 3 1 5 | 2 2 3 4 4");
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

struct Hops {
  Lines spoken;
  std::string state;
  Eng::Vector3 mascot;
  std::vector<ResultType> results;
  std::int32_t jumps = 0;
  std::int32_t sortingOrder = 0;
  bool fly = false;
};

Hops AcceptAfter(ScriptedChildLesson& lesson) {
  Spoken(lesson);
  EXPECT_TRUE(lesson.AcceptAndWait(40.0f));
  Hops hops;
  hops.spoken = Spoken(lesson);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  hops.state = Mascot(a).GetCurrentAnimatorStateInfo(0).Name();
  hops.mascot = a.GetTransform()->Find("Tobble")->Position();
  hops.results = lesson.Pupil().runner->AcceptResults();
  hops.jumps = a.JumpCount();
  hops.sortingOrder = a.TobbleRenderer()->SortingOrder();
  hops.fly = Called(*a.Gull(), "SetBool Fly True");
  return hops;
}

// On accept the mascot hops over the buoys that read right, saying each
// number, and at the first gap or wrong buoy falls to that row's fall
// height; a complete set of rows ends at the finish.
TEST(MathMoveBuoysRightPlaceTest, TheMascotHopsToTheFirstWrongBuoyAndFallsOrReachesTheFinish) {
  // (loose buoy -> path buoy placements)
  const struct {
    const char* what;
    std::vector<std::pair<std::size_t, std::size_t>> moves;
    std::int32_t jumps;
    Lines spoken;
    const char* state;
    std::int32_t row;  // where it falls, -1: the finish
    std::int32_t sortingOrder;
  } cases[] = {
      {"all right", {{0, 1}, {1, 3}, {2, 9}, {3, 5}}, 10, {"1", "2", "3", "4", "5", "1", "2", "3", "4", "5"}, "Win_loop", -1, 20},
      {"empty first gap", {{1, 3}, {2, 9}, {3, 5}}, 1, {"1"}, "Sad_loop", 0, 11},
      {"4 in the gap of 2", {{1, 1}, {0, 3}}, 1, {"1"}, "Sad_loop", 0, 11},
      {"second row empty", {{0, 1}, {1, 3}}, 5, {"1", "2", "3", "4", "5"}, "Sad_loop", 1, 13},
  };
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Known());
    const Testing::ScriptedDraws draws(lesson, kKnownDraws);
    lesson.Start(0.1f);
    for (const auto& move : c.moves)
      Play(lesson, [move](Activity& a) { return std::vector<Gesture>{BuoyTo(a, move.first, move.second)}; });
    const Hops hops = AcceptAfter(lesson);
    EXPECT_EQ(hops.jumps, c.jumps) << c.what;
    EXPECT_EQ(hops.spoken, c.spoken) << c.what;
    EXPECT_EQ(hops.state, c.state) << c.what;
    EXPECT_EQ(hops.results, std::vector<ResultType>{c.row < 0 ? ResultType::Completed : ResultType::Failed}) << c.what;
    EXPECT_EQ(hops.sortingOrder, c.sortingOrder) << c.what;
    EXPECT_TRUE(hops.fly) << c.what << ": the gull flies off";
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    if (c.row < 0) {
      EXPECT_EQ(hops.mascot, a.GetTransform()->Find("Finish")->Position()) << c.what;
      EXPECT_TRUE(Called(Mascot(a), "SetBool JumpAndWin True"));
      EXPECT_TRUE(Called(*a.GetTransform()->Find("Galago")->Owner()->GetComponent<Eng::Animator>(), "SetTrigger Fun"));
      continue;
    }
    const auto& wrong = a.PathBuoys()[static_cast<std::size_t>(c.jumps)];
    const float fallY = a.GetTransform()->Find("Rows/Row" + std::to_string(c.row) + "/FallHeight")->Position().y;
    EXPECT_NEAR(hops.mascot.x, wrong->Position().x, 1e-4f) << c.what;
    EXPECT_NEAR(hops.mascot.y, fallY, 1e-4f) << c.what;
    // An empty gap: straight into the water; a wrong buoy: onto it, then the fall.
    EXPECT_EQ(Called(Mascot(a), "SetBool JumpAndFall True"), wrong->IsActive()) << c.what;
    EXPECT_EQ(Called(Mascot(a), "SetTrigger Fall"), !wrong->IsActive()) << c.what;
  }
}

TEST(MathMoveBuoysRightPlaceTest, TheFirstFailReadsTheShownNumbersAlongTheRows) {
  ScriptedChildLesson lesson(Lesson(5, {{"maxNumber", "10"}}));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  ASSERT_TRUE(lesson.AcceptAndWait(40.0f));
  Spoken(lesson);
  lesson.Advance(30.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // The rows drawn again at the reset: every shown buoy reads its row number.
  Lines expected{"MOVE_BUOYS_RIGHTPLACE_MIS1"};
  for (std::size_t k = 0; k < a.PathBuoys().size(); ++k)
    if (a.PathBuoys()[k]->CurrentNumber() >= 0) expected.push_back(std::to_string(6 + k % 5));
  expected.push_back("MOVE_BUOYS_RIGHTPLACE_MIS1_2");
  EXPECT_EQ(expected.size(), 8u) << "six shown buoys";
  const Lines spoken = Spoken(lesson);
  ASSERT_GE(spoken.size(), expected.size());
  EXPECT_EQ(Lines(spoken.begin(), spoken.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

TEST(MathMoveBuoysRightPlaceTest, TheWalkthroughReadsEveryPositionOnTheNumberPathAndWaitsForTheRightRows) {
  ScriptedChildLesson lesson(Lesson(7));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  ASSERT_TRUE(lesson.AcceptAndWait(40.0f));
  lesson.Advance(30.0f);
  ASSERT_TRUE(lesson.AcceptAndWait(40.0f));
  auto working = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return Shown(lesson.Pupil()).IsWorkingOnMistakes();
  };
  for (int frame = 0; frame < 1000 && !working(); ++frame) lesson.Step(1);
  ASSERT_TRUE(working());
  Spoken(lesson);
  lesson.Advance(40.0f);
  EXPECT_EQ(Spoken(lesson), (Lines{"MOVE_BUOYS_RIGHTPLACE_MIS1", "CHOOSE_LASTTURTLE_MIS2", "1", "2", "3", "4", "5", "1", "2",
                                   "3", "4", "5", "MOVE_BUOYS_RIGHTPLACE_MIS2"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes()) << "it waits for the rows";
    EXPECT_TRUE(a.NumberPath()->Owner()->ActiveSelf());
  }
  // A wrong buoy in a gap: the no-no; then every buoy into its own gap.
  std::int32_t nonos = 0;
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{BuoyTo(a, 1, static_cast<std::size_t>(a.MissingPathIndexes()[0]))}; });
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    const auto& history = Mascot(Shown(lesson.Pupil())).History();
    nonos = static_cast<std::int32_t>(std::count(history.begin(), history.end(), "SetTrigger Nonono"));
  }
  EXPECT_EQ(nonos, 1);
  // Each drag worked out where the buoys stand after the one before.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{DragPath(At(a.LooseBuoys()[1].Get()), {7, -4, 0})}; });
  for (std::size_t i = 0; i < 4; ++i)
    Play(lesson, [i](Activity& a) {
      return std::vector<Gesture>{BuoyTo(a, i, i / 2 * 5 + static_cast<std::size_t>(a.MissingPathIndexes()[i]))};
    });
  lesson.Advance(20.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_FALSE(a.NumberPath()->Owner()->ActiveSelf()) << "hidden by the rewind";
  for (const auto& buoy : a.PathBuoys()) EXPECT_FALSE(buoy->Outline()->Owner()->ActiveSelf());
  const std::string rows = Rows(a);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '-'), 4) << "the rewind drew the rows again";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// The tutorial starts with the task phrase: the loose buoys' outlines glow
// at once, the gaps' 3 s later; a picked-up buoy ends the blink.
TEST(MathMoveBuoysRightPlaceTest, TheTutorialBlinksTheLooseBuoysThenTheGapsUntilABuoyMoves) {
  ScriptedChildLesson lesson(Known());
  const Testing::ScriptedDraws draws(lesson, kKnownDraws);
  lesson.Start(0.1f);
  auto shown = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    std::pair<int, int> n{0, 0};
    for (const auto& buoy : a.LooseBuoys()) n.first += buoy->Outline()->Owner()->ActiveSelf();
    for (std::size_t p = 0; p < 4; ++p) n.second += a.GetDropPointBuoy(static_cast<std::int32_t>(p))->Outline()->Owner()->ActiveSelf();
    return n;
  };
  lesson.Advance(0.5f);
  EXPECT_EQ(shown(), std::make_pair(4, 0));
  lesson.Advance(3.0f);
  EXPECT_EQ(shown(), std::make_pair(0, 4)) << "the loose buoys faded out after 2.3 s";
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{BuoyTo(a, 0, 1)}; });
  lesson.Advance(12.0f);
  EXPECT_EQ(shown(), std::make_pair(0, 0));
}

TEST(MathMoveBuoysRightPlaceTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(5, {{"maxNumber", "10"}}), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
