// The find-the-way activity on one device, offline: set-up, the judging of
// each path by its first and last dots, the two kinds of characters and
// their reactions, the lock while they react, the hint's object and moves,
// the completion and its result.
//
// The content's FindTheWay_3 asks for the object of 3 (MaxMistakes 2). Its
// first template has its own characters' animator (a reaction of 1.5 s per
// object, 1 s for "Wrong", each ending on a state tagged "End"), the start
// zone at (-5.5, -1) (2.4 x 3) and the objects Apples of 2 at (2, 3), Pears
// of 3 at (4.5, -0.5) and Plums of 4 at (1, -3.5) (2 x 2 each, each with a
// road from the start zone's centre). Its second leaves the reactions to
// the heroes: the start zone at (-5.5, 0), Boat of 3 at (3, 2.5), Kite of 5
// at (4.5, 1) (no road; it overlaps Boat on x 3.5..4, y 1.5..2) and Ball of
// 3 at (0.5, -3).
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/assets/resources.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/event_system.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/find_the_way/velmora_find_the_way_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindWayToObjects {
namespace {

using Lines = std::vector<std::string>;
using ItemPtr = VelmoraFindWayToObjectsController::ItemPtr;
using Vec = Eng::Vector3;

constexpr const char* kFolder = "Velmora/Math/Activities/FindTheWay/";
// Wait turns seconds into frames with this, so the timing checks hold only if the device steps at
// this rate.
constexpr int kFps = 60;
// A point on no object and outside the start zone, in both templates.
const Vec kNowhere{-1, 1, 0};

// Brings one device up to the running activity, then draws paths and reads results through the
// real controller. The constructor's subscriptions capture this, so a fixture must stay at one
// address; WithTemplate therefore hands it on by pointer.
struct FindTheWayFixture {
  explicit FindTheWayFixture(std::int32_t seed) : d("device", seed) {
    provider = d.LoadContext(0);
    // The pointer reaches the drawing zone through an event system.
    Eng::SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
    description = Eng::Resources::Load<VelmoraFindWayToObjectsActivity>(std::string(kFolder) + "FindTheWay_3");
    levelPack = std::make_shared<Testing::MemoryPack>();
    // The pack is keyed by the reference's whole path, while the resource itself is found by the
    // path's file stem under kFolder.
    auto add = [&](const SceneObjectReferencePtr& reference) {
      levelPack->assets[reference->Path()] =
          Eng::Resources::Load<Eng::SceneObject>(std::string(kFolder) + FileStem(reference->Path()));
    };
    add(description->EnvironmentPrefab);
    for (const auto& prefab : description->ObjectPrefabs) add(prefab);
    level = Eng::Resources::Load<VelmoraLevelDescription>("Velmora/Math/Levels/Counting_2");
    context = std::make_shared<LevelVelmoraStateContext>(provider, level, levelPack);
    // Outcome and mistake count become one text, such as "successful 1", so one comparison checks
    // both, and the length of the list shows how often the end was reported.
    provider->Signals()->ActivityCompleted.Subscribe(
        [this](const SectionHandle&, const LevelHandle&, const ActivityHandle&,
               const VelmoraSignals::ActivityResultPtr& result) {
          reports.push_back(std::string(result->Successful ? "successful " : "failed ") +
                            std::to_string(result->Mistakes));
        });
    context->Signals()->ActivityReadyToComplete.Subscribe([this] { ++readyToComplete; });
    state = std::dynamic_pointer_cast<VelmoraFindWayToObjectsActivityState>(
        context->ActivityStateFactory().CreateState(description));
    context->StateMachine().ChangeState(state);
    // Read only after the state machine has entered the state, since the state's Start creates the
    // controller.
    controller = state->FindWayController();
  }

  Eng::Vector2 ScreenOf(Vec world) {
    const Vec p = provider->Camera()->WorldToScreenPoint(world);
    return Eng::Vector2(p.x, p.y);
  }
  // A finger from the first point through the others, played out.
  void Draw(const std::vector<Vec>& world) {
    std::vector<Eng::Vector2> screen;
    for (const auto& p : world) screen.push_back(ScreenOf(p));
    Eng::SimulatedInput::Drag(screen, 4);
    // Stops after 200 frames even if input is still pending, so a stuck drag cannot hang the test.
    for (int i = 0; i < 200 && Eng::SimulatedInput::Pending() > 0; ++i) d.device.StepFrames(1);
    d.device.StepFrames(1);
  }
  // The midpoint gives the path a stretch between its ends. It may cross other objects or empty
  // ground, which must not affect the judging.
  void DrawFromTo(Vec from, Vec to) { Draw({from, (from + to) * 0.5f, to}); }
  Vec Start() const { return controller->Hierarchy()->StartCollider2D->GetTransform()->Position(); }
  Vec At(std::size_t i) const { return controller->Items()[i]->Position(); }
  // Rounds to the nearest frame: 5.8 s is 348 frames. Without the added half, a product a hair
  // under a whole number would be cut to one frame less.
  void Wait(float seconds) { d.device.StepFrames(static_cast<int>(seconds * kFps + 0.5f)); }
  // Goes through the whole history and keeps the newest trigger entry. A null animator and one
  // that never got a trigger both give an empty string, which is how the cases write that nothing
  // was triggered.
  static std::string LastTrigger(const Eng::Handle<Eng::Animator>& animator) {
    std::string last;
    if (animator)
      for (const auto& entry : animator->History())
        if (entry.rfind("SetTrigger", 0) == 0) last = entry;
    return last;
  }
  // The entries are grouped by hero, not by time; the size of the list tells how many hero
  // animations were triggered in total.
  Lines HeroTriggers() {
    Lines lines;
    for (const auto& hero : state->HeroControllers())
      for (const auto& entry : hero->Hierarchy()->Animator->History())
        if (entry.rfind("SetTrigger", 0) == 0) lines.push_back(entry);
    return lines;
  }
  // A hint still waiting out its delay counts as not shown, though CurrentTutorial already returns
  // it.
  bool HandShown() {
    const auto& tutorial = controller->CurrentTutorial();
    return tutorial && tutorial->Hand() && tutorial->Hand()->ActiveSelf();
  }
  // Names come in the order of the template's list, not of reaching: Ball before Boat would still
  // give Boat, Ball.
  Lines Reached() {
    Lines lines;
    for (const auto& item : controller->Items())
      if (item->IsCompleted()) lines.push_back(item->Hierarchy()->GetSceneObject()->Name());
    return lines;
  }

  // Declared first, so it is built before the members that run on it and destroyed after them.
  Testing::VelmoraDevice d;
  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
  Eng::Handle<VelmoraFindWayToObjectsActivity> description;
  std::shared_ptr<Testing::MemoryPack> levelPack;
  LevelHandle level;
  std::shared_ptr<LevelVelmoraStateContext> context;
  std::shared_ptr<VelmoraFindWayToObjectsActivityState> state;
  std::shared_ptr<VelmoraFindWayToObjectsController> controller;
  Lines reports;
  int readyToComplete = 0;
};

// Tries seeds 0 to 63, building a whole fixture for each and dropping those that drew another
// template. Gives null if no seed fits, so callers check the pointer first.
std::unique_ptr<FindTheWayFixture> WithTemplate(std::int32_t index) {
  for (std::int32_t seed = 0; seed < 64; ++seed) {
    auto f = std::make_unique<FindTheWayFixture>(seed);
    if (f->state->ChosenTemplate() == index) return f;
  }
  return nullptr;
}

// The request is for 3, so counts 2, 3, 4 give false, true, false in the first template, and
// counts 3, 5, 3 give true, false, true in the second.
TEST(FindTheWayTest, SetUpJudgesObjectsByCountPicksTheCharactersAndShowsTheWayAfterSixSeconds) {
  struct Case {
    std::int32_t index;
    std::vector<bool> targets;
    bool embedded;
  };
  for (const Case& c : {Case{0, {false, true, false}, true}, Case{1, {true, false, true}, false}}) {
    auto f = WithTemplate(c.index);
    ASSERT_TRUE(f) << "the uniform draw reaches template " << c.index;
    std::vector<bool> targets;
    for (const auto& item : f->controller->Items()) targets.push_back(item->IsTarget());
    EXPECT_EQ(targets, c.targets);
    const bool embedded =
        std::dynamic_pointer_cast<VelmoraFindWayEmbeddedCharactersController>(f->controller->Characters()) != nullptr;
    EXPECT_EQ(embedded, c.embedded);
    EXPECT_FALSE(f->controller->DrawPath()->IsLocked());
    EXPECT_FALSE(f->controller->IsAllCompleted());
    ASSERT_TRUE(f->controller->CurrentTutorial());
    // The checks at 5.8 s and 6.2 s enclose the 6 s delay, with 0.2 s on each side for frame
    // steps.
    f->Wait(6.0f - 0.2f);
    EXPECT_FALSE(f->HandShown()) << "the first hint waits 6 s";
    f->Wait(0.4f);
    EXPECT_TRUE(f->HandShown());
  }
  auto f = WithTemplate(0);
  Lines keys;
  for (const auto& asset : f->description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"FindTheWayEnvironment", "FindTheWay_3_Objects_1", "FindTheWay_3_Objects_2"}));
}

// Draws one path per case on a fresh fixture. The wrong reaction names Apples because the path did
// link it with the characters; a path without such a link reacts with no object.
TEST(FindTheWayTest, OnlyTheFirstAndLastDotsDecideAndEachWrongPathIsOneMistake) {
  // The first template: Apples (2), Pears (3, the target), Plums (4).
  enum Where { kStart, kApples, kPears, kPlums, kAway };
  struct Case {
    const char* name;
    Where from;
    Where to;
    bool right;
    std::string reaction;
    std::string charactersTrigger;
    std::string applesTrigger;
  };
  // The target to another object is wrong although it starts on Pears: its last dot is outside the
  // start zone, so the controller drops Pears and the characters get the plain Wrong trigger.
  const std::vector<Case> cases{
      {"characters to the target", kStart, kPears, true, "Play Pears", "SetTrigger Pears", ""},
      {"the target back to the characters", kPears, kStart, true, "Play Pears", "SetTrigger Pears", ""},
      {"characters to another count", kStart, kApples, false, "PlayWrong Apples", "SetTrigger Apples",
       "SetTrigger Apples"},
      {"another count back to the characters", kApples, kStart, false, "PlayWrong Apples", "SetTrigger Apples",
       "SetTrigger Apples"},
      {"characters to no object", kStart, kAway, false, "PlayWrong", "SetTrigger Wrong", ""},
      {"the target to another object", kPears, kPlums, false, "PlayWrong", "SetTrigger Wrong", ""},
      {"no object to the target", kAway, kPears, false, "PlayWrong", "SetTrigger Wrong", ""},
  };
  for (const auto& c : cases) {
    auto f = WithTemplate(0);
    ASSERT_TRUE(f);
    // The indexes 0, 1 and 2 follow the template's list: Apples, Pears, Plums.
    auto where = [&](Where w) {
      switch (w) {
        case kStart: return f->Start();
        case kApples: return f->At(0);
        case kPears: return f->At(1);
        case kPlums: return f->At(2);
        default: return kNowhere;
      }
    };
    f->DrawFromTo(where(c.from), where(c.to));
    const auto& path = f->controller->DrawPath()->CurrentPath();
    ASSERT_TRUE(path) << c.name;
    // With more than ten dots, there are dots between the ends that the judging has to ignore.
    EXPECT_GT(path->Points.size(), 10u) << c.name;
    EXPECT_TRUE(f->controller->DrawPath()->IsLocked()) << c.name << ": locked while the characters react";
    EXPECT_EQ(f->controller->Mistakes(), c.right ? 0 : 1) << c.name;
    EXPECT_EQ(f->controller->WrongPaths(), c.right ? 0 : 1) << c.name;
    EXPECT_EQ(path->IsDisposed(), !c.right) << c.name << ": a wrong path's dots are removed";
    EXPECT_EQ(f->Reached(), c.right ? Lines{"Pears"} : Lines{}) << c.name;
    EXPECT_EQ(f->readyToComplete, c.right ? 1 : 0) << c.name << ": at once, the only target reached";
    EXPECT_EQ(f->controller->Characters()->LastReaction(), c.reaction) << c.name;
    EXPECT_EQ(FindTheWayFixture::LastTrigger(f->controller->Hierarchy()->Characters), c.charactersTrigger) << c.name;
    EXPECT_EQ(FindTheWayFixture::LastTrigger(f->controller->Items()[0]->Hierarchy()->Animator), c.applesTrigger)
        << c.name << ": the object's own animator";
    EXPECT_TRUE(f->HeroTriggers().empty()) << c.name << ": the template's characters react, not the heroes";
    // A right path leaves no hint, as its first dot removed it. A wrong one has already scheduled
    // the next, but the 3 s delay keeps the hand hidden.
    EXPECT_FALSE(f->controller->CurrentTutorial() && f->HandShown()) << c.name;
  }
}

TEST(FindTheWayTest, TheEmbeddedCharactersUnlockWhenTheirReactionEndsAndTheLastEndCompletes) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  f->DrawFromTo(f->Start(), f->At(0));
  EXPECT_EQ(f->controller->Mistakes(), 1);
  // A press while the characters react draws nothing.
  const auto wrong = f->controller->DrawPath()->CurrentPath();
  const auto dots = wrong->Points.size();
  f->DrawFromTo(f->Start(), f->At(2));
  EXPECT_FALSE(f->controller->DrawPath()->CurrentPath()) << "no new path while locked, and none current";
  EXPECT_EQ(wrong->Points.size(), dots);
  EXPECT_EQ(f->controller->Mistakes(), 1);
  // The reaction began when the first path ended, so the frames of the refused drag have already
  // used part of its 1.5 s and this wait goes past the end.
  f->Wait(1.5f);
  EXPECT_FALSE(f->controller->DrawPath()->IsLocked()) << "the Apples reaction (1.5 s) has ended";
  ASSERT_TRUE(f->controller->CurrentTutorial());
  // The 6 s began at the reaction's end, somewhere inside the wait above, so this check falls
  // slightly later than 5.8 s on that clock; the next 0.4 s carries it past 6 s.
  f->Wait(5.8f);
  EXPECT_FALSE(f->HandShown()) << "6 s after the reaction's end";
  f->Wait(0.4f);
  EXPECT_TRUE(f->HandShown());
  f->DrawFromTo(f->Start(), f->At(1));
  EXPECT_EQ(f->readyToComplete, 1);
  // 1.3 s falls short of the 1.5 s reaction and 1.7 s passes it. Readiness was already signalled,
  // so the two checks show that the report waits for the reaction.
  f->Wait(1.3f);
  EXPECT_TRUE(f->reports.empty()) << "the Pears reaction still plays";
  f->Wait(0.4f);
  EXPECT_EQ(f->reports, (Lines{"successful 1"}));
  EXPECT_TRUE(f->controller->DrawPath()->IsLocked()) << "drawing stays locked after the end";
  f->Wait(3.0f);
  EXPECT_EQ(f->reports.size(), 1u);
}

// A wrong path to an object ends the heroes' reaction at 1 s and again at 2.5 s; a path to no
// object ends it once, at 1 s. Each end restarts the hint, so the last one sets when the hand
// appears.
TEST(FindTheWayTest, TheHeroesReactForTheSecondTemplateAndAWrongObjectEndsTheirReactionTwice) {
  struct Case {
    const char* name;
    bool toKite;  // else to no object
    bool heroesRightAnswer;
    float handAt;  // seconds from the path's end
  };
  // Kite: 2.5 + 6 = 8.5 s, the second end plus the hint delay. No object: 1 + 6 = 7 s, as no
  // second end pushes the hint back.
  for (const Case& c : {Case{"to the Kite of 5", true, true, 8.5f}, Case{"to no object", false, false, 7.0f}}) {
    auto f = WithTemplate(1);
    ASSERT_TRUE(f);
    f->DrawFromTo(f->Start(), c.toKite ? f->At(1) : kNowhere);
    EXPECT_EQ(f->controller->Mistakes(), 1) << c.name;
    EXPECT_EQ(f->controller->Characters()->LastReaction(), c.toKite ? "PlayWrong Kite" : "PlayWrong") << c.name;
    const Lines heroes = f->HeroTriggers();
    if (c.heroesRightAnswer) {
      ASSERT_EQ(heroes.size(), 1u) << c.name;
      EXPECT_TRUE(heroes[0] == "SetTrigger RightAnswer_1" || heroes[0] == "SetTrigger RightAnswer_2") << heroes[0];
    } else {
      EXPECT_TRUE(heroes.empty()) << c.name << ": no hero animation";
    }
    // 0.9 s and 1.1 s enclose the first end at 1 s, which unlocks drawing in both cases.
    f->Wait(0.9f);
    EXPECT_TRUE(f->controller->DrawPath()->IsLocked()) << c.name;
    f->Wait(0.2f);
    EXPECT_FALSE(f->controller->DrawPath()->IsLocked()) << c.name << ": unlocked after 1 s";
    // The hint: 3 s after the path, replaced at each end of the reaction by
    // one 6 s later.
    f->Wait(c.handAt - 1.1f - 0.2f);
    // 1.1 s had passed before the last wait, so this is 0.2 s short of handAt: 8.3 s for Kite, 6.8
    // s for no object. The next check comes 0.2 s after it.
    EXPECT_FALSE(f->HandShown()) << c.name;
    f->Wait(0.4f);
    EXPECT_TRUE(f->HandShown()) << c.name;
  }
}

// Boat and Ball both show 3, so readiness must wait for the second. A repeated path to Boat is
// judged right and plays its reaction, but leaves mistakes, reached objects and readiness as they
// were.
TEST(FindTheWayTest, BothTargetsMustBeReachedAndReachingOneAgainIsNoMistake) {
  auto f = WithTemplate(1);
  ASSERT_TRUE(f);
  const auto boat = f->controller->Items()[0];
  const auto ball = f->controller->Items()[2];
  f->DrawFromTo(f->Start(), f->At(0));
  EXPECT_EQ(f->Reached(), (Lines{"Boat"}));
  EXPECT_EQ(f->readyToComplete, 0);
  EXPECT_EQ(FindTheWayFixture::LastTrigger(boat->Hierarchy()->Animator), "SetTrigger Boat");
  const auto first = f->controller->DrawPath()->CurrentPath();
  // Covers the 0.3 s fade and the dots' move onto the road, but ends before the 2.5 s reaction
  // does.
  f->Wait(0.5f);
  // The dots lie on the road: the first on its start, the last on its end.
  ASSERT_FALSE(first->IsDisposed());
  const auto& curve = *boat->PathCurve();
  EXPECT_LT(Vec::Distance(first->Points.front()->GetTransform()->Position(), curve.GetPointAt(0.0f)), 1e-3f);
  EXPECT_LT(Vec::Distance(first->Points.back()->GetTransform()->Position(), curve.GetPointAt(1.0f)), 1e-3f);
  EXPECT_FLOAT_EQ(boat->Hierarchy()->RoadSpriteRenderer->Color().a, 0.0f) << "faded in 0.3 s";
  EXPECT_FLOAT_EQ(ball->Hierarchy()->RoadSpriteRenderer->Color().a, 1.0f);
  // 0.5 s and 2.1 s make 2.6 s, past the heroes' 2.5 s; a path drawn earlier would meet the lock
  // and not be judged.
  f->Wait(2.1f);
  ASSERT_FALSE(f->controller->DrawPath()->IsLocked()) << "the heroes' 2.5 s";

  // Boat again, from the object back to the characters.
  f->DrawFromTo(f->At(0), f->Start());
  EXPECT_EQ(f->controller->Mistakes(), 0);
  EXPECT_EQ(f->Reached(), (Lines{"Boat"}));
  EXPECT_EQ(f->readyToComplete, 0);
  EXPECT_EQ(f->controller->Characters()->LastReaction(), "Play Boat");
  const auto again = f->controller->DrawPath()->CurrentPath();
  // Boat was already completed when this path was aligned, so its dots go away. Their handles stay
  // in Points but test false once the objects are gone.
  f->Wait(0.6f);
  for (const auto& dot : again->Points) EXPECT_FALSE(dot) << "an object reached before: the dots vanish";
  // With the 0.6 s above this passes 2.5 s again, so the path to Ball finds drawing unlocked.
  f->Wait(2.0f);

  f->DrawFromTo(f->Start(), f->At(2));
  EXPECT_EQ(f->Reached(), (Lines{"Boat", "Ball"}));
  EXPECT_EQ(f->readyToComplete, 1) << "after the second target";
  f->Wait(2.4f);
  EXPECT_TRUE(f->reports.empty());
  f->Wait(0.2f);
  EXPECT_EQ(f->reports, (Lines{"successful 0"}));
}

// Boat covers x 2 to 4 and y 1.5 to 3.5, Kite x 3.5 to 5.5 and y 0 to 2. Kite shows 5, so a search
// that found it first would count a mistake; none is expected, because list order decides.
TEST(FindTheWayTest, OverlappingObjectsGoToTheFirstInOrderAtEitherEnd) {
  // (3.75, 1.75) lies on Boat (first, of 3) and on Kite (second, of 5).
  const Vec both{3.75f, 1.75f, 0};
  struct Case {
    const char* name;
    bool fromObject;
  };
  for (const Case& c : {Case{"ending on both", false}, Case{"starting on both", true}}) {
    auto f = WithTemplate(1);
    ASSERT_TRUE(f);
    // The two directions look the object up in different handlers, at the first dot and at the
    // last, so both are drawn.
    if (c.fromObject)
      f->DrawFromTo(both, f->Start());
    else
      f->DrawFromTo(f->Start(), both);
    EXPECT_EQ(f->controller->Mistakes(), 0) << c.name;
    EXPECT_EQ(f->Reached(), (Lines{"Boat"})) << c.name;
  }
}

// MaxMistakes is 2, and two mistakes still succeed; the third turns the result to failed. The
// activity goes on past the limit, and the target can still be reached.
TEST(FindTheWayTest, MistakesDecideTheResultAndTheEndIsReportedOnce) {
  struct Case {
    int wrongPaths;
    std::string report;
  };
  for (const Case& c : {Case{2, "successful 2"}, Case{3, "failed 3"}}) {
    auto f = WithTemplate(0);
    ASSERT_TRUE(f);
    for (int k = 0; k < c.wrongPaths; ++k) {
      f->DrawFromTo(f->Start(), f->At(2));
      // Outlasts the 1.5 s reaction; without this wait the next path would meet the lock and not
      // be counted.
      f->Wait(1.6f);
    }
    f->DrawFromTo(f->Start(), f->At(1));
    f->Wait(2.0f);
    EXPECT_EQ(f->reports, (Lines{c.report}));
  }
  // The heroes end a wrong reaction to an object twice (1 s and 2.5 s): the
  // second end, after the last target, completes; the last reaction's own
  // end reports nothing more.
  auto f = WithTemplate(1);
  ASSERT_TRUE(f);
  f->DrawFromTo(f->Start(), f->At(0));
  f->Wait(2.6f);
  f->DrawFromTo(f->Start(), f->At(1));
  // 1.1 s lies between the two ends of the Kite reaction, at 1 s and 2.5 s: drawing is open while
  // the second end is still to come. Waiting past 2.5 s would lose the case under test.
  f->Wait(1.1f);
  ASSERT_FALSE(f->controller->DrawPath()->IsLocked());
  f->DrawFromTo(f->Start(), f->At(2));
  EXPECT_EQ(f->readyToComplete, 1);
  // Long enough for both the second end of the Kite reaction and the end of the Ball reaction,
  // each of which finds all targets reached.
  f->Wait(5.0f);
  EXPECT_EQ(f->reports, (Lines{"successful 1"}));
}

// A tap begins a drawing and so removes the hint, but it is not judged, so there is no lock and no
// reaction. With no judged path and no reaction's end, nothing starts a new hint.
TEST(FindTheWayTest, ATapLeavesOneDotAndTakesTheHintAwayWithoutJudging) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  Eng::SimulatedInput::Tap(f->ScreenOf(kNowhere).x, f->ScreenOf(kNowhere).y);
  f->d.device.StepFrames(4);
  const auto& path = f->controller->DrawPath()->CurrentPath();
  ASSERT_TRUE(path);
  EXPECT_EQ(path->Points.size(), 1u);
  EXPECT_FALSE(path->IsDisposed());
  EXPECT_FALSE(f->controller->CurrentTutorial()) << "the hint is gone";
  EXPECT_FALSE(f->controller->DrawPath()->IsLocked()) << "not judged";
  EXPECT_EQ(f->controller->Mistakes(), 0);
  f->Wait(10.0f);
  EXPECT_FALSE(f->controller->CurrentTutorial()) << "no hint until a path is judged";
}

TEST(FindTheWayTest, TheHintShowsTheWayToAnObjectNotReachedAlongItsRoadOrStraight) {
  auto f = WithTemplate(1);
  ASSERT_TRUE(f);
  f->DrawFromTo(f->Start(), f->At(0));
  // The heroes' reaction ends (and restarts the hint) first.
  f->Wait(2.6f);
  std::set<std::string> hinted;
  // Forty draws make it practically certain that both open objects turn up. Kite is not a target,
  // but only a completed target is passed over, so it belongs in the expected set.
  for (int k = 0; k < 40; ++k) {
    f->controller->PlayTutorial(0.0f);
    hinted.insert(f->controller->HintItem()->Hierarchy()->GetSceneObject()->Name());
  }
  EXPECT_EQ(hinted, (std::set<std::string>{"Kite", "Ball"})) << "never the Boat that was reached";
  // Kite has no road: 0.5 s, one straight move of 2 s from the start zone,
  // 0.5 s. Ball's road: 0.5 s, 30 moves of 0.05 s.
  struct Case {
    const char* name;
    float at;  // seconds after Show
    Vec expected;
  };
  const Vec start = f->Start();
  const Vec kite = f->At(1);
  const Vec ball = f->At(2);
  const auto& road = *f->controller->Items()[2]->PathCurve();
  // Kite: 0.5 + 2 * 0.5 = 1.5 s is halfway, and 2.55 s is just after the arrival at 2.5 s, inside
  // the closing pause. Ball: 0.5 + 15 * 0.05 = 1.25 s is halfway, and the 30 moves end at 2 s.
  const std::vector<std::pair<std::string, Case>> cases{
      {"Kite", {"halfway along the line", 1.5f, (start + kite) * 0.5f}},
      {"Kite", {"at the Kite", 2.55f, kite}},
      {"Ball", {"halfway along the road", 1.25f, road.GetPointAt(0.5f)}},
      {"Ball", {"at the Ball", 2.05f, ball}},
  };
  for (const auto& [object, c] : cases) {
    // Each call picks anew and restarts the hint, so the times count from the last one. The loop
    // can end because neither Kite nor Ball has been reached.
    do {
      f->controller->PlayTutorial(0.0f);
    } while (f->controller->HintItem()->Hierarchy()->GetSceneObject()->Name() != object);
    f->Wait(c.at);
    const Vec hand = f->controller->CurrentTutorial()->Hand()->GetTransform()->Position();
    // Within one frame's move (the sequence starts on the next frame).
    EXPECT_LT(Vec::Distance(hand, c.expected), 0.1f) << c.name;
  }
}

// Passing reports without waiting for the Apples reaction or for a target to be reached: here the
// mistakes alone decide the result.
TEST(FindTheWayTest, ThePassButtonCompletesAtOnceAndDisposalCancelsAPendingEnd) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  f->DrawFromTo(f->Start(), f->At(0));
  f->context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f->reports, (Lines{"successful 1"})) << "one mistake of two allowed, at once";
  auto g = WithTemplate(1);
  ASSERT_TRUE(g);
  g->DrawFromTo(g->Start(), g->At(0));
  g->Wait(2.6f);
  g->DrawFromTo(g->Start(), g->At(2));
  EXPECT_EQ(g->readyToComplete, 1);
  // Readiness has been signalled, but the heroes' end is still to come at 2.5 s. The 3 s wait
  // would reach it, so an empty list shows that disposal stopped it.
  g->state->Dispose();
  g->Wait(3.0f);
  EXPECT_TRUE(g->reports.empty()) << "the heroes' end was cancelled with the controller";
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::FindWayToObjects
