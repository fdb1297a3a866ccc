// The tennis activity on one device, offline: the deal of machines and
// packs, the hint, a wrong machine's whole turn (rolling away, loading,
// firing, sinking, the others back), the right machine's turn and the
// completion, the machine's shots, the firing's tempo, the replay entries,
// the pass button, disposal and a template that cannot be dealt.
//
// The content's Tennis_3 asks for 3 balls (Speed 1, MaxMistakes 0). Its
// template's machines Loader1 .. Loader4 stand at x = -6, -2, 2, 6 (y -2.5),
// each with its pack centre 1.8 above it; its packs (kind, balls) are
// Pack1 (0, 3), Pack2 (1, 3), Pack3 (1, 2), Pack4 (2, 1), Pack5 (3, 2),
// Pack6 (4, 1), Pack7 (2, 2), Pack8 (0, 1); the racket stands at (0, 2) and
// the court's points at (-3, 3.5), (0, 4), (3, 3.5).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "platform/engine/audio/audio.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/testing/math_activity_run.h"
#include "velmora/math/tennis/velmora_tennis_controller.h"

namespace Halcyra::Velmora::Math::Activities::Tennis {
namespace {

using Lines = std::vector<std::string>;
using LoaderPtr = VelmoraTennisController::LoaderPtr;
using Run = Testing::MathActivityRun<VelmoraTennisActivity, VelmoraTennisActivityState>;

constexpr const char* kFolder = "Velmora/Math/Activities/Tennis/";
constexpr int kFps = 60;
// One ball's turn of the firing at Speed 1: 0.3 + 0.4 + 0.4398 + 0.2932 s.
constexpr float kBallTurn = 1.433f;

struct Pack {
  std::string name;
  std::int32_t kind;
  std::int32_t balls;
};
const std::vector<Pack> kPacks{{"Pack1", 0, 3}, {"Pack2", 1, 3}, {"Pack3", 1, 2}, {"Pack4", 2, 1},
                               {"Pack5", 3, 2}, {"Pack6", 4, 1}, {"Pack7", 2, 2}, {"Pack8", 0, 1}};
const Lines kMachines{"Loader1", "Loader2", "Loader3", "Loader4"};

// The entries ordered by a float drawn each, in list order.
template <class T>
std::vector<T> Ordered(const std::vector<T>& entries) {
  std::vector<std::pair<float, T>> keyed;
  for (const auto& entry : entries) keyed.emplace_back(Eng::Random::Value(), entry);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T> ordered;
  for (const auto& [key, entry] : keyed) ordered.push_back(entry);
  return ordered;
}

// What the set-up must deal for the seed, from the rules: a key per machine,
// then a key per pack; the right pack the first of 3 balls; the others of
// another count and kind, no kind twice; then the hint: a key per machine
// (all still waiting), the smallest taken.
struct Deal {
  std::vector<std::pair<std::string, std::string>> machines;  // machine, pack
  std::string hint;
};
Deal ExpectedDeal(std::int32_t seed) {
  Eng::Random::InitState(seed);
  const auto machines = Ordered(kMachines);
  const auto packs = Ordered(kPacks);
  Pack right{};
  for (const auto& pack : packs)
    if (pack.balls == 3) {
      right = pack;
      break;
    }
  std::vector<Pack> others;
  std::set<std::int32_t> kinds{right.kind};
  for (const auto& pack : packs)
    if (pack.balls != 3 && !kinds.count(pack.kind)) {
      others.push_back(pack);
      kinds.insert(pack.kind);
    }
  Deal deal;
  for (std::size_t k = 0; k < machines.size(); ++k)
    deal.machines.emplace_back(machines[k], k == 0 ? right.name : others[k - 1].name);
  Lines dealt;
  for (const auto& [machine, pack] : deal.machines) dealt.push_back(machine);
  deal.hint = Ordered(dealt).front();
  return deal;
}

struct TennisFixture {
  explicit TennisFixture(std::int32_t seed, const std::function<void(VelmoraTennisActivity&)>& adjust = {})
      : d("device", seed), run(d.LoadContext(0), kFolder, "Tennis_3", "Velmora/Math/Levels/Counting_2") {
    if (adjust) adjust(*run.description);
    run.Start(seed);
    controller = run.state->TennisController();
  }

  const std::vector<LoaderPtr>& Loaders() { return controller->Loaders(); }
  // A release on machine i as its button reports it (the local path).
  void Tap(std::size_t i) {
    auto event = std::make_shared<Eng::PointerEventData>();
    Loaders()[i]->Hierarchy()->LoadButton->PointerUp.Raise(event);
  }
  std::size_t First(bool target) {
    for (std::size_t i = 0; i < Loaders().size(); ++i)
      if (Loaders()[i]->IsTarget() == target) return i;
    return Loaders().size();
  }
  static Lines Animations(const Eng::Handle<Eng::Animator>& animator) { return Run::Animations(animator); }
  Lines Racket() { return Animations(controller->Hierarchy()->RocketAnimator); }
  static Lines Count(const Lines& lines, const std::string& prefix) {
    Lines found;
    for (const auto& line : lines)
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  }
  std::size_t Mark() const { return Eng::AudioLog::Entries().size(); }
  static Lines Since(std::size_t mark, const std::string& kind) {
    Lines lines;
    const auto& entries = Eng::AudioLog::Entries();
    for (std::size_t i = mark; i < entries.size(); ++i)
      if (entries[i].kind == kind) lines.push_back(entries[i].clip);
    return lines;
  }
  static Eng::Handle<Eng::SceneObject> Hand() {
    auto hand = Eng::SceneObject::Find("TennisHand(Clone)");
    return hand ? hand : Eng::SceneObject::Find("TennisHand");
  }
  static bool HandShown() { return static_cast<bool>(Hand()); }
  // Frames for a time in seconds, to the nearest frame.
  void Seconds(float seconds) { d.device.StepFrames(static_cast<int>(std::lround(seconds * kFps))); }
  void Frames(int n) { d.device.StepFrames(n); }

  Testing::VelmoraDevice d;
  Run run;
  std::shared_ptr<VelmoraTennisController> controller;
};

void ExpectNear(Eng::Vector3 actual, Eng::Vector3 expected, const std::string& what, float tolerance = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

float StartX(const std::string& machine) {
  const std::map<std::string, float> xs{{"Loader1", -6.0f}, {"Loader2", -2.0f}, {"Loader3", 2.0f}, {"Loader4", 6.0f}};
  return xs.at(machine);
}

TEST(TennisTest, SetUpDealsTheRightPackToTheFirstShuffledMachineAndOthersOfDifferentKinds) {
  for (std::int32_t seed : {1, 2, 7, 42, 99}) {
    TennisFixture f(seed);
    const auto expected = ExpectedDeal(seed);
    const auto& loaders = f.Loaders();
    ASSERT_EQ(loaders.size(), 4u) << seed;
    std::set<std::string> shown;
    for (std::size_t k = 0; k < loaders.size(); ++k) {
      const auto& loader = loaders[k];
      const std::string at = "seed " + std::to_string(seed) + " machine " + std::to_string(k);
      EXPECT_EQ(loader->Hierarchy()->GetSceneObject()->Name(), expected.machines[k].first) << at;
      EXPECT_EQ(loader->Pack()->GetSceneObject()->Name(), expected.machines[k].second) << at;
      EXPECT_EQ(loader->IsTarget(), k == 0) << at;
      EXPECT_EQ(loader->BallsCount() == 3, k == 0) << at;
      EXPECT_FALSE(loader->IsCompleted()) << at;
      EXPECT_TRUE(loader->Listening()) << at;
      // The pack sits at the machine's pack centre, as its child.
      const auto& center = loader->Hierarchy()->PackCenter;
      EXPECT_EQ(loader->Pack()->GetTransform()->Parent().Get(), center.Get()) << at;
      ExpectNear(loader->Pack()->GetTransform()->Position(), center->Position(), at);
      ExpectNear(center->Position(), Eng::Vector3(StartX(expected.machines[k].first), -0.7f, 0.0f), at);
      EXPECT_TRUE(loader->Pack()->GetSceneObject()->ActiveSelf()) << at;
      shown.insert(loader->Pack()->GetSceneObject()->Name());
    }
    // Every pack not dealt is hidden.
    for (const auto& pack : f.controller->Hierarchy()->Packs)
      EXPECT_EQ(pack->GetSceneObject()->ActiveSelf(), shown.count(pack->GetSceneObject()->Name()) == 1)
          << seed << " " << pack->GetSceneObject()->Name();
    EXPECT_EQ(f.controller->HintLoader()->Hierarchy()->GetSceneObject()->Name(), expected.hint) << seed;
    EXPECT_EQ(f.Racket(), (Lines{"SetInteger Number 3"})) << seed;
    EXPECT_TRUE(f.controller->Tapped().empty());
  }
  TennisFixture f(3);
  EXPECT_EQ(TennisFixture::Since(0, "play"), (Lines{"VM_Tennis_Intro_English"}));
  f.Seconds(6.0f - 0.1f);
  EXPECT_FALSE(TennisFixture::HandShown()) << "the first hint waits 6 s";
  f.Seconds(0.2f);
  EXPECT_TRUE(TennisFixture::HandShown());
  ASSERT_TRUE(TennisFixture::HandShown());
  ExpectNear(TennisFixture::Hand()->GetTransform()->Position(),
             f.controller->HintLoader()->Hierarchy()->PackCenter->Position(), "the hand on the pack centre");

  Lines keys;
  for (const auto& asset : f.run.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"TennisEnvironment", "Tennis_3_Object"}));
}

TEST(TennisTest, AWrongMachineLoadsFiresAndSinksThenTheOthersRollBackWithNoMistake) {
  for (std::int32_t seed : {4, 11}) {
    TennisFixture f(seed);
    const std::size_t wrong = f.First(false);
    const auto machine = f.Loaders()[wrong];
    const auto start = machine->StartPosition();
    const int balls = machine->BallsCount();
    const auto mark = f.Mark();
    f.Tap(wrong);
    const std::string at = "seed " + std::to_string(seed);
    EXPECT_EQ(TennisFixture::Since(mark, "oneshot"), (Lines{"VM_Tennis_Wrong"})) << at;
    EXPECT_TRUE(machine->IsCompleted()) << at << ": used from the tap on";
    EXPECT_FALSE(machine->Listening()) << at;
    EXPECT_FALSE(f.controller->TutorialHand()) << at << ": the hint gone";
    for (const auto& other : f.Loaders()) EXPECT_FALSE(other->Listening()) << at;
    ASSERT_EQ(f.controller->Tapped().size(), 1u);
    EXPECT_EQ(f.controller->Tapped()[0], machine);
    // The others roll 15 away from the tapped machine in 0.7 s.
    f.Seconds(0.7f + 0.05f);
    for (const auto& other : f.Loaders()) {
      if (other == machine) continue;
      const float shift = other->StartPosition().x < start.x ? -15.0f : 15.0f;
      ExpectNear(other->Position(), other->StartPosition() + Eng::Vector3(shift, 0, 0), at + " rolled away");
    }
    // Loading: 0.25 s a ball, then to the middle at 5 units a second.
    const float loaded = 0.25f * static_cast<float>(balls) + std::fabs(start.x) / 5.0f;
    f.Seconds(loaded - 0.75f + 0.05f);
    ExpectNear(machine->Position(), Eng::Vector3(0.0f, start.y, start.z), at + " in the middle");
    for (const auto& ball : machine->Pack()->Balls) EXPECT_FALSE(ball->GetSceneObject()->ActiveSelf()) << at;
    const auto triggers = TennisFixture::Animations(machine->Hierarchy()->Animator);
    EXPECT_EQ(TennisFixture::Count(triggers, "SetTrigger Loading").size(), static_cast<std::size_t>(balls)) << at;
    EXPECT_EQ(TennisFixture::Since(mark, "oneshot").size(), static_cast<std::size_t>(1 + balls))
        << at << ": one load sound a ball";
    EXPECT_EQ(TennisFixture::Count(triggers, "SetFloat Speed"), (Lines{"SetFloat Speed 1"})) << at;
    EXPECT_EQ(TennisFixture::Count(triggers, "SetTrigger ShowGun").size(), 1u) << at;
    EXPECT_EQ(TennisFixture::Count(f.Racket(), "SetBool"), (Lines{"SetBool Correct False"})) << at;
    EXPECT_EQ(TennisFixture::Count(f.Racket(), "SetFloat"), (Lines{"SetFloat Speed 1"})) << at;
    // The firing: each ball's number, shot and racket stroke; the verdict at
    // the end of the last turn.
    f.Seconds(kBallTurn * static_cast<float>(balls) - 0.1f);
    EXPECT_TRUE(f.run.HeroAnimations().empty()) << at << ": no verdict before the last turn ends";
    EXPECT_FALSE(f.controller->TutorialHand()) << at;
    f.Seconds(0.15f);
    Lines numbers;
    for (int j = 1; j <= balls; ++j) numbers.push_back("VM_Number_" + std::to_string(j) + "_English");
    numbers.push_back("VM_Wrong_1_English");
    EXPECT_EQ(TennisFixture::Since(mark, "play"), numbers) << at;
    EXPECT_EQ(f.controller->LastPhrase(), "VM_Wrong_1_English");
    const auto shots = TennisFixture::Animations(machine->Hierarchy()->Animator);
    EXPECT_EQ(TennisFixture::Count(shots, "SetTrigger Shoot").size(), static_cast<std::size_t>(balls)) << at;
    EXPECT_EQ(TennisFixture::Count(f.Racket(), "SetTrigger Shoot").size(), static_cast<std::size_t>(balls)) << at;
    EXPECT_EQ(f.run.HeroAnimations(), (Lines{"SetTrigger WrongAnswer_1", "SetTrigger WrongAnswer_1"})) << at;
    ASSERT_TRUE(f.controller->HintLoader()) << at;
    EXPECT_NE(f.controller->HintLoader(), machine) << at << ": the hint on a machine still waiting";
    EXPECT_EQ(f.controller->Mistakes(), 0) << at << ": a wrong machine counts no mistake";
    // It sinks 3 in 0.5 s; the others are back and listening after 0.7 s.
    f.Seconds(0.75f);
    ExpectNear(machine->Position(), Eng::Vector3(0.0f, start.y - 3.0f, start.z), at + " sunk");
    for (const auto& other : f.Loaders()) {
      if (other == machine) continue;
      ExpectNear(other->Position(), other->StartPosition(), at + " back");
      EXPECT_TRUE(other->Listening()) << at;
    }
    ExpectNear(f.controller->Hierarchy()->RocketAnimator->GetTransform()->Position(), Eng::Vector3(0, 2, 0),
               at + " the racket back");
    EXPECT_FALSE(machine->Listening()) << at << ": a used machine stays deaf";
    EXPECT_EQ(f.run.readyToComplete, 0);
    EXPECT_TRUE(f.run.reports.empty());
  }
}

TEST(TennisTest, TheRightMachineIsReturnedEveryBallAndCompletesThreeSecondsAfterItsLastTurn) {
  TennisFixture f(8);
  const auto machine = f.Loaders()[0];
  const float loaded = 0.25f * 3.0f + std::fabs(machine->StartPosition().x) / 5.0f;
  const auto mark = f.Mark();
  f.Tap(0);
  EXPECT_EQ(TennisFixture::Since(mark, "oneshot"), (Lines{"VM_Tennis_Correct"}));
  f.Seconds(loaded - 0.05f);
  EXPECT_TRUE(f.run.HeroAnimations().empty());
  EXPECT_EQ(f.run.readyToComplete, 0);
  f.Seconds(0.1f);
  // At the firing's start: the heroes cheer and the activity is ready.
  const auto cheer = f.run.HeroAnimations();
  ASSERT_EQ(cheer.size(), 2u) << "one trigger on each hero";
  EXPECT_TRUE(cheer[0] == "SetTrigger RightAnswer_1" || cheer[0] == "SetTrigger RightAnswer_2") << cheer[0];
  EXPECT_EQ(cheer[1], cheer[0]);
  EXPECT_EQ(f.run.readyToComplete, 1);
  EXPECT_EQ(TennisFixture::Count(f.Racket(), "SetBool"), (Lines{"SetBool Correct True"}));
  // Three turns, then the set's end; "Idle" 5 s after the start.
  f.Seconds(3.0f * kBallTurn - 0.1f);
  EXPECT_EQ(TennisFixture::Since(mark, "play"),
            (Lines{"VM_Number_1_English", "VM_Number_2_English", "VM_Number_3_English"}));
  f.Seconds(0.15f);
  const auto phrases = TennisFixture::Since(mark, "play");
  ASSERT_EQ(phrases.size(), 4u);
  EXPECT_TRUE(phrases[3] == "VM_Right_1_English" || phrases[3] == "VM_Right_2_English") << phrases[3];
  EXPECT_TRUE(f.run.reports.empty());
  // The racket met every ball where it landed: left of the middle
  // "ShootLeft", else "ShootRight".
  EXPECT_EQ(TennisFixture::Count(f.Racket(), "SetTrigger Shoot").size(), 3u);
  f.Seconds(5.0f - 3.0f * kBallTurn - 0.05f + 0.1f);
  EXPECT_EQ(f.run.HeroAnimations().size(), 4u) << "\"Idle\" on each hero 5 s after the cheer";
  EXPECT_EQ(f.run.HeroAnimations().back(), "SetTrigger Idle");
  // The completion 3 s after the last turn.
  f.Seconds(3.0f - (5.0f - 3.0f * kBallTurn) - 0.2f);
  EXPECT_TRUE(f.run.reports.empty());
  f.Seconds(0.2f);
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
  // The others never roll back.
  for (std::size_t i = 1; i < f.Loaders().size(); ++i) EXPECT_FALSE(f.Loaders()[i]->Listening());
  EXPECT_TRUE(f.controller->IsSolved());
}

TEST(TennisTest, AShotGoesLeftCentreOrRightByWhereTheBallLandsAndTheBallFliesItsCourse) {
  struct Case {
    float x;
    const char* trigger;
  };
  const Case cases[] = {{-3.0f, "SetTrigger ShootLeft"},  {-1.01f, "SetTrigger ShootLeft"},
                        {-1.0f, "SetTrigger ShootCenter"}, {0.0f, "SetTrigger ShootCenter"},
                        {1.0f, "SetTrigger ShootCenter"},  {1.01f, "SetTrigger ShootRight"},
                        {3.0f, "SetTrigger ShootRight"}};
  for (const auto& c : cases) {
    TennisFixture f(5);
    const auto machine = f.Loaders()[1];
    const auto mark = f.Mark();
    machine->LaunchBall(0, Eng::Vector3(c.x, 3.5f, 0.0f), true);
    EXPECT_EQ(TennisFixture::Count(TennisFixture::Animations(machine->Hierarchy()->Animator), "SetTrigger"),
              (Lines{c.trigger}))
        << c.x;
    EXPECT_EQ(TennisFixture::Since(mark, "oneshot"), (Lines{"VM_Tennis_Shot"})) << c.x;
  }
  // The ball's course: to the point in 0.8398 s, shrinking to 0.3 over 1 s;
  // right, to the origin growing to 6 in 0.5 s more; wrong, on along its
  // line to 1.5 times as far, shrinking to 0.2. Then hidden.
  for (bool correct : {true, false}) {
    TennisFixture f(5);
    const auto machine = f.Loaders()[1];
    const auto ball = machine->Pack()->Balls[0];
    const auto start = ball->Position();
    const Eng::Vector3 point(3.0f, 3.5f, 0.0f);
    machine->LaunchBall(0, point, correct);
    EXPECT_TRUE(ball->GetSceneObject()->ActiveSelf());
    // A tween takes its first step on the frame after it is made.
    f.Frames(1);
    EXPECT_EQ(ball->GetSceneObject()->GetComponent<Eng::SpriteRenderer>()->SortingOrder(), -20);
    f.Seconds(0.8398f + 0.02f);
    ExpectNear(ball->Position(), point, "landed");
    f.Seconds(0.12f);
    EXPECT_NEAR(ball->LocalScale().x, 1.0f - 0.7f * 59.0f / 60.0f, 0.01f) << "shrinking to 0.3 over 1 s";
    f.Seconds(0.52f);
    if (correct) {
      ExpectNear(ball->Position(), Eng::Vector3::Zero(), "returned");
      EXPECT_NEAR(ball->LocalScale().x, 6.0f, 0.05f);
    } else {
      ExpectNear(ball->Position(), start + (point - start) * 1.5f, "missed");
      EXPECT_NEAR(ball->LocalScale().x, 0.2f, 0.01f);
    }
    f.Frames(2);
    EXPECT_FALSE(ball->GetSceneObject()->ActiveSelf()) << correct;
  }
}

TEST(TennisTest, TheTempoDividesTheFiringsDurationsAndOneThatIsNotPositiveCountsAsOne) {
  struct Case {
    float speed;
    float applied;
  };
  for (const Case& c : {Case{2.0f, 2.0f}, Case{1.0f, 1.0f}, Case{0.0f, 1.0f}, Case{-2.0f, 1.0f}}) {
    TennisFixture f(9, [&](VelmoraTennisActivity& d) { d.Speed = c.speed; });
    const std::size_t wrong = f.First(false);
    const auto machine = f.Loaders()[wrong];
    const int balls = machine->BallsCount();
    // The loading keeps its own pace.
    const float loaded = 0.25f * static_cast<float>(balls) + std::fabs(machine->StartPosition().x) / 5.0f;
    f.Tap(wrong);
    f.Seconds(loaded + 0.05f);
    const std::string speed = "SetFloat Speed " + System::ValueText(c.applied);
    EXPECT_EQ(TennisFixture::Count(TennisFixture::Animations(machine->Hierarchy()->Animator), "SetFloat"),
              (Lines{speed}))
        << c.speed;
    EXPECT_EQ(TennisFixture::Count(f.Racket(), "SetFloat"), (Lines{speed})) << c.speed;
    const float firing = kBallTurn * static_cast<float>(balls) / c.applied;
    f.Seconds(firing - 0.15f);
    EXPECT_TRUE(f.run.HeroAnimations().empty()) << c.speed;
    f.Seconds(0.2f);
    EXPECT_EQ(f.run.HeroAnimations().size(), 2u) << c.speed << ": the verdict at the firing's end";
  }
}

TEST(TennisTest, AWatchedMachineIgnoresLocalReleasesReplaysTheSentOneAndRefusesOtherReplays) {
  TennisFixture f(6);
  const std::size_t wrong = f.First(false);
  auto machine = f.Loaders()[wrong];
  std::vector<std::pair<Eng::Vector3, bool>> sent;
  machine->PointerUp().Subscribe([&](Eng::Vector3 p, bool dragging) { sent.emplace_back(p, dragging); });
  machine->SetIsDragDisabled(true);
  f.Tap(wrong);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(machine->IsCompleted());
  EXPECT_TRUE(machine->Listening());
  machine->OnHandlePointerUp(Eng::Vector3(120, 80, 0), true);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, Eng::Vector3(120, 80, 0));
  EXPECT_TRUE(sent[0].second);
  EXPECT_TRUE(machine->IsCompleted());
  EXPECT_FALSE(machine->Listening());
  const Eng::Vector3 p(1, 2, 0);
  // It takes its button's pointer-up only: the other replays do nothing,
  // and the machine logs the first of them.
  EXPECT_EQ(Testing::IgnoredReplayWarnings(f.d.device, {[&] { machine->OnHandlePointerDown(p); },
                                                        [&] { machine->OnHandleBeginDrag(p); },
                                                        [&] { machine->OnHandleDrag(p); },
                                                        [&] { machine->OnHandleEndDrag(p); }}),
            1);
  EXPECT_EQ(sent.size(), 1u);
}

TEST(TennisTest, ThePassButtonCompletesAtOnceAndDisposalCancelsThePendingCompletion) {
  TennisFixture f(4);
  f.Tap(f.First(false));
  f.run.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));

  TennisFixture g(4);
  g.Tap(0);
  g.Seconds(2.0f + 3.0f * kBallTurn + 0.2f);
  ASSERT_EQ(g.run.readyToComplete, 1);
  g.run.state->Dispose();
  g.Seconds(4.0f);
  EXPECT_TRUE(g.run.reports.empty()) << "no completion after disposal";
}

TEST(TennisTest, ATemplateThatCannotBeDealtShowsNoMachineAndThePassButtonStillEnds) {
  TennisFixture f(1, [](VelmoraTennisActivity& d) { d.TargetNumber = 5; });
  EXPECT_TRUE(f.Loaders().empty());
  EXPECT_EQ(f.d.device.Log().Messages(Eng::LogType::Error).size(), 1u);
  for (const auto& machine : f.controller->Hierarchy()->Loaders) EXPECT_FALSE(machine->GetSceneObject()->ActiveSelf());
  EXPECT_FALSE(f.controller->TutorialHand());
  f.run.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::Tennis
