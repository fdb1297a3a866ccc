// The pick-the-balloon activity on one device, offline: the shuffled
// mascots, their balloon colours, the flight along the path, the judging of
// each tap, the fly-away and the jump, the hint, the completion, the pass
// button and disposal.
//
// The content's PickBalloon_4 asks for the mascot with 4 balloons
// (MaxMistakes 2). Its template holds four mascots with 3, 4, 6 and 4
// balloons (two right ones) on a closed path: the rectangle (-6, -1),
// (6, -1), (6, 2), (-6, 2) with straight sides, 30 units round; the
// trampoline's landing point is at (0, -3).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/pick_balloon/velmora_pick_balloon_controller.h"

namespace Halcyra::Velmora::Math::Activities::PickBalloon {
namespace {

using Lines = std::vector<std::string>;
using ItemPtr = VelmoraPickBalloonController::ItemPtr;
using Phase = VelmoraPimboOnBalloonsController::Phase;

constexpr const char* kFolder = "Velmora/Math/Activities/PickBalloon/";
constexpr int kFps = 60;
const std::vector<std::size_t> kBalloons{3, 4, 6, 4};

// What the set-up draws from a generator seeded with `seed`, in the order
// the activity makes them: a key in [0, 1000) per template mascot, then a
// start colour in [1, 5) per mascot in the sorted order.
struct SetUpDraws {
  std::vector<std::size_t> order;         // template index of each slot
  std::vector<std::int32_t> startColour;  // per slot
};
SetUpDraws Reproduce(Eng::XoshiroRandom& mirror) {
  std::vector<std::pair<std::int32_t, std::size_t>> keys;
  for (std::size_t i = 0; i < kBalloons.size(); ++i) keys.emplace_back(mirror.Range(0, 1000), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  SetUpDraws draws;
  for (const auto& key : keys) {
    draws.order.push_back(key.second);
    draws.startColour.push_back(mirror.Range(1, 5));
  }
  return draws;
}

// A math course context, a level pack holding the activity's templates,
// and the activity started offline with the engine's generator seeded.
struct PickBalloonFixture {
  explicit PickBalloonFixture(std::int32_t seed, std::int32_t maxMistakes = -1, std::int32_t targetNumber = -1)
      : d("device", seed), seed(seed) {
    provider = d.LoadContext(0);
    description = Eng::Resources::Load<VelmoraPickBalloonActivity>(std::string(kFolder) + "PickBalloon_4");
    savedMaxMistakes = description->MaxMistakes;
    savedTargetNumber = description->TargetNumber;
    if (maxMistakes >= 0) description->MaxMistakes = maxMistakes;
    if (targetNumber >= 0) description->TargetNumber = targetNumber;
    levelPack = std::make_shared<Testing::MemoryPack>();
    for (const auto& reference : {description->EnvironmentPrefab, description->ObjectPrefab})
      levelPack->assets[reference->Path()] =
          Eng::Resources::Load<Eng::SceneObject>(std::string(kFolder) + FileStem(reference->Path()));
    level = Eng::Resources::Load<VelmoraLevelDescription>("Velmora/Math/Levels/Counting_2");
    context = std::make_shared<LevelVelmoraStateContext>(provider, level, levelPack);
    provider->Signals()->ActivityCompleted.Subscribe(
        [this](const SectionHandle&, const LevelHandle&, const ActivityHandle&,
               const VelmoraSignals::ActivityResultPtr& result) {
          reports.push_back(std::string(result->Successful ? "successful " : "failed ") +
                            std::to_string(result->Mistakes));
        });
    context->Signals()->ActivityReadyToComplete.Subscribe([this] { ++readyToComplete; });
    state = std::dynamic_pointer_cast<VelmoraPickBalloonActivityState>(
        context->ActivityStateFactory().CreateState(description));
    Eng::Random::InitState(seed);
    context->StateMachine().ChangeState(state);
    controller = state->PickBalloonController();
  }
  ~PickBalloonFixture() {
    description->MaxMistakes = savedMaxMistakes;
    description->TargetNumber = savedTargetNumber;
  }

  // A tap on the mascot in slot i as its button reports it (the local path).
  void Tap(std::size_t i) {
    auto event = std::make_shared<Eng::PointerEventData>();
    controller->AllItems()[i]->Hierarchy()->Button->PointerClick.Raise(event);
  }
  // The slot of the first (or last) mascot that is, or is not, a target.
  std::size_t Slot(bool target, bool last = false) const {
    std::size_t found = kBalloons.size();
    const auto& all = controller->AllItems();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i]->Target() == target && (last || found == kBalloons.size())) found = i;
    return found;
  }
  Eng::Vector3 Position(std::size_t i) const { return controller->AllItems()[i]->HintTransform()->Position(); }
  Lines HeroAnimations() {
    Lines lines;
    for (const auto& hero : state->HeroControllers())
      for (const auto& entry : hero->Hierarchy()->Animator->History())
        if (entry.rfind("Set", 0) == 0) lines.push_back(entry);
    return lines;
  }
  int HintSlot() const {
    const auto& all = controller->AllItems();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == controller->HintItem()) return static_cast<int>(i);
    return -1;
  }
  static Eng::Handle<Eng::SceneObject> Hand() {
    if (auto hand = Eng::SceneObject::Find("PickBalloonHand(Clone)")) return hand;
    return Eng::SceneObject::Find("PickBalloonHand");
  }

  Testing::VelmoraDevice d;
  std::int32_t seed;
  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
  Eng::Handle<VelmoraPickBalloonActivity> description;
  std::int32_t savedMaxMistakes = 0;
  std::int32_t savedTargetNumber = 0;
  std::shared_ptr<Testing::MemoryPack> levelPack;
  LevelHandle level;
  std::shared_ptr<LevelVelmoraStateContext> context;
  std::shared_ptr<VelmoraPickBalloonActivityState> state;
  std::shared_ptr<VelmoraPickBalloonController> controller;
  Lines reports;
  int readyToComplete = 0;
};

// A fixture whose shuffled order puts a mascot of the given kind (right or
// wrong) in slot 0, found by reproducing the set-up draws.
std::unique_ptr<PickBalloonFixture> WithSlotZero(bool target, std::int32_t maxMistakes = -1) {
  for (std::int32_t seed = 1; seed < 64; ++seed) {
    Eng::XoshiroRandom mirror(seed);
    const auto draws = Reproduce(mirror);
    if ((kBalloons[draws.order[0]] == 4) == target) return std::make_unique<PickBalloonFixture>(seed, maxMistakes);
  }
  return nullptr;
}

void ExpectNear(Eng::Vector3 actual, Eng::Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST(PickBalloonTest, BalloonColoursRunOnFromTheStartAndWrapOnceAfterFour) {
  struct Case {
    std::int32_t start;
    std::size_t balloons;
    std::vector<std::int32_t> colours;
  };
  const Case cases[] = {
      {3, 4, {3, 4, 1, 2}},
      {1, 4, {1, 2, 3, 4}},
      {1, 5, {1, 2, 3, 4, 1}},
      {2, 3, {2, 3, 4}},
      // 4 is taken off once only: with more than five balloons the values
      // pass 4.
      {4, 6, {4, 1, 2, 3, 4, 5}},
      {3, 7, {3, 4, 1, 2, 3, 4, 5}},
      {1, 6, {1, 2, 3, 4, 1, 2}},
  };
  for (const auto& c : cases) {
    std::vector<std::int32_t> colours;
    for (std::size_t j = 0; j < c.balloons; ++j)
      colours.push_back(VelmoraPimboOnBalloonsController::BalloonColour(c.start, j));
    EXPECT_EQ(colours, c.colours) << "start " << c.start << ", " << c.balloons << " balloons";
  }
}

TEST(PickBalloonTest, SetUpShufflesTheMascotsColoursTheirBalloonsAndRegistersNoHint) {
  for (std::int32_t seed : {1, 7, 23}) {
    PickBalloonFixture f(seed);
    Eng::XoshiroRandom mirror(seed);
    const auto draws = Reproduce(mirror);
    EXPECT_EQ(f.controller->TemplateOrder(), draws.order) << "seed " << seed;
    const auto& all = f.controller->AllItems();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(f.controller->Items().size(), 4u);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto& item = all[i];
      const auto balloons = kBalloons[draws.order[i]];
      EXPECT_EQ(item->BalloonCount(), balloons);
      EXPECT_EQ(item->Target(), balloons == 4u) << "slot " << i;
      std::vector<std::int32_t> colours;
      for (std::size_t j = 0; j < balloons; ++j)
        colours.push_back(draws.startColour[i] + static_cast<std::int32_t>(j) >= 5
                              ? draws.startColour[i] + static_cast<std::int32_t>(j) - 4
                              : draws.startColour[i] + static_cast<std::int32_t>(j));
      EXPECT_EQ(item->Colours(), colours) << "seed " << seed << " slot " << i;
      for (std::size_t j = 0; j < balloons; ++j)
        EXPECT_EQ(item->Hierarchy()->Balloons[j]->Animator->GetInteger("Color"), colours[j]);
      EXPECT_TRUE(item->Hierarchy()->Pimbo->Animator->GetBool("Balloon"));
      EXPECT_TRUE(item->IsClickable());
      EXPECT_TRUE(item->IsMoving());
    }
  }
  PickBalloonFixture f(3);
  EXPECT_FALSE(f.controller->TutorialHand()) << "no hint at set-up";
  f.d.device.StepFrames(10 * kFps);
  EXPECT_FALSE(PickBalloonFixture::Hand());
  EXPECT_EQ(f.controller->Mistakes(), 0);

  Lines keys;
  for (const auto& asset : f.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"PickBalloonEnvironment", "PickBalloon_4_Objects"}));
}

TEST(PickBalloonTest, TheMascotsSitEvenlyOnThePathAndGoRoundItEveryFifteenSeconds) {
  PickBalloonFixture f(5);
  // Offsets 0, 1/4, 2/4, 3/4 of the 30 units: 0, 7.5, 15 and 22.5 units
  // from (-6, -1); each pushed back by 0.1 x its height.
  const std::vector<Eng::Vector3> atStart{{-6, -1, -0.1f}, {1.5f, -1, -0.1f}, {6, 2, 0.2f}, {-1.5f, 2, 0.2f}};
  for (std::size_t i = 0; i < 4; ++i) ExpectNear(f.Position(i), atStart[i], "at set-up, slot " + std::to_string(i));
  // 3 s on (the first step starts the flight): a fifth of the way, 6 units.
  f.d.device.StepFrames(3 * kFps + 1);
  const std::vector<Eng::Vector3> after3s{{0, -1, -0.1f}, {6, 0.5f, 0.05f}, {0, 2, 0.2f}, {-6, 0.5f, 0.05f}};
  for (std::size_t i = 0; i < 4; ++i) ExpectNear(f.Position(i), after3s[i], "after 3 s, slot " + std::to_string(i));
  // Round once in 15 s, and on again.
  f.d.device.StepFrames(12 * kFps);
  for (std::size_t i = 0; i < 4; ++i) ExpectNear(f.Position(i), atStart[i], "after 15 s, slot " + std::to_string(i));
  f.d.device.StepFrames(3 * kFps);
  for (std::size_t i = 0; i < 4; ++i) ExpectNear(f.Position(i), after3s[i], "after 18 s, slot " + std::to_string(i));
}

TEST(PickBalloonTest, AWrongMascotFliesAwayIsAMistakeAndBringsAHintSixSecondsLater) {
  auto f = WithSlotZero(false);
  ASSERT_TRUE(f);
  const auto& common = f->controller->VelmoraDescription()->Common;
  // Slot 0 is at (0, -1) after 3 s, moving right.
  f->d.device.StepFrames(3 * kFps + 1);
  Eng::XoshiroRandom mirror(f->seed);
  Reproduce(mirror);
  const auto phrase = mirror.Range(0, static_cast<std::int32_t>(common->WrongAnswers.size()));
  const auto hint = mirror.Range(0, 3);
  f->Tap(0);
  const auto& wrong = f->controller->AllItems()[0];
  EXPECT_EQ(f->controller->Mistakes(), 1);
  EXPECT_EQ(f->controller->Items().size(), 3u);
  EXPECT_EQ(wrong->CurrentPhase(), Phase::FlyingAway);
  EXPECT_FALSE(wrong->IsClickable());
  EXPECT_FALSE(wrong->IsMoving());
  EXPECT_EQ(f->HeroAnimations(), (Lines{"SetTrigger WrongAnswer_1"}));
  EXPECT_EQ(f->controller->LastPhrase(), common->WrongAnswers[static_cast<std::size_t>(phrase)]->Name());
  // The hint's mascot: a random index among the three left.
  ASSERT_TRUE(f->controller->TutorialHand());
  EXPECT_EQ(f->controller->HintItem(), f->controller->Items()[static_cast<std::size_t>(hint)]);
  EXPECT_EQ(f->readyToComplete, 0);
  const auto messages = f->d.device.Log().Messages(Eng::LogType::Log);
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.size() >= 7 && m.substr(m.size() - 7) == "Clicked"; }),
            1);

  // Up 10 units over 5 s, swaying by 0.2 five times and one unit onwards:
  // at v = 1/4 the sway is at its top (0.2 + 0.25 across, 2.5 up), at
  // v = 1/2 it is back on the line (0.5 across, 5 up).
  f->d.device.StepFrames(1 + 75);
  ExpectNear(f->Position(0), {0.45f, 1.5f, -0.1f}, "a quarter of the way");
  f->d.device.StepFrames(75);
  ExpectNear(f->Position(0), {0.5f, 4, -0.1f}, "half way");
  // A mascot flying away takes no more taps.
  f->Tap(0);
  EXPECT_EQ(f->controller->Mistakes(), 1);
  // The hand 6 s after the tap, on its mascot.
  f->d.device.StepFrames(6 * kFps - 151 - 10);
  EXPECT_FALSE(PickBalloonFixture::Hand()) << "the hint waits 6 s";
  f->d.device.StepFrames(20);
  const auto hand = PickBalloonFixture::Hand();
  ASSERT_TRUE(hand);
  const auto at = f->controller->HintItem()->HintTransform()->Position();
  EXPECT_NEAR(hand->GetTransform()->Position().x, at.x, 0.1f);
  EXPECT_NEAR(hand->GetTransform()->Position().y, at.y, 0.1f);
}

TEST(PickBalloonTest, TheRightMascotJumpsTheOthersFlyOffAndTheActivityCompletesWhenTheJumpIsOver) {
  auto f = WithSlotZero(true);
  ASSERT_TRUE(f);
  f->d.device.StepFrames(3 * kFps + 1);
  const auto& right = f->controller->AllItems()[0];
  const auto balloonStart = right->Hierarchy()->Balloons[0]->GetTransform()->Position();
  std::vector<Eng::Vector3> othersStart;
  for (std::size_t i = 1; i < 4; ++i) othersStart.push_back(f->Position(i));
  f->Tap(0);
  EXPECT_TRUE(f->controller->IsSolved());
  EXPECT_EQ(f->readyToComplete, 1) << "ready at once";
  EXPECT_FALSE(f->controller->TutorialHand());
  EXPECT_EQ(f->HeroAnimations(), (Lines{"SetTrigger RightAnswer_1"}));
  EXPECT_EQ(right->CurrentPhase(), Phase::Jumping);
  EXPECT_FALSE(right->IsClickable());
  const auto& pimbo = right->Hierarchy()->Pimbo->Animator;
  auto triggers = [&pimbo] {
    Lines lines;
    for (const auto& entry : pimbo->History())
      if (entry.rfind("SetTrigger", 0) == 0) lines.push_back(entry);
    return lines;
  };
  EXPECT_EQ(triggers(), (Lines{"SetTrigger Fall"}));
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(f->controller->AllItems()[i]->CurrentPhase(), Phase::FlyingAway) << i;
    EXPECT_FALSE(f->controller->AllItems()[i]->IsClickable()) << i;
  }
  // The jump lands on the trampoline's point after 0.6 s, then "Jump".
  f->d.device.StepFrames(1 + 35);
  EXPECT_EQ(triggers(), (Lines{"SetTrigger Fall"}));
  f->d.device.StepFrames(2);
  EXPECT_EQ(triggers(), (Lines{"SetTrigger Fall", "SetTrigger Jump"}));
  ExpectNear(right->Hierarchy()->Pimbo->Transform->Position(), {0, -3, 0}, "on the trampoline");
  // The others are 10 units up (and one onwards) after 3 s.
  f->d.device.StepFrames(3 * kFps - 38 + 2);
  for (std::size_t i = 1; i < 4; ++i) {
    const auto p = f->Position(i);
    EXPECT_NEAR(p.y, othersStart[i - 1].y + 10, 1e-3f) << i;
    EXPECT_NEAR(std::fabs(p.x - othersStart[i - 1].x), 1, 1e-3f) << i;
  }
  // The balloons: 10 up and one unit onwards (slot 0 moved right) after 4 s.
  f->d.device.StepFrames(kFps);
  ExpectNear(right->Hierarchy()->Balloons[0]->GetTransform()->Position(), balloonStart + Eng::Vector3(1, 10, 0),
             "the first balloon after 4 s");
  // The completion 5.6 s after the tap (336 frames; 243 stepped so far).
  f->d.device.StepFrames(336 - 243 - 3);
  EXPECT_TRUE(f->reports.empty());
  f->d.device.StepFrames(6);
  EXPECT_EQ(f->reports, (Lines{"successful 0"}));
  f->Tap(1);
  EXPECT_EQ(f->controller->Mistakes(), 0) << "a mascot flying off takes no tap";
}

TEST(PickBalloonTest, MistakesDecideTheResult) {
  struct Case {
    const char* name;
    int wrongTaps;
    bool lastTarget;  // which of the two right mascots ends it
    std::int32_t maxMistakes;
    const char* report;
  };
  const Case cases[] = {
      {"no mistake", 0, false, -1, "successful 0"},
      {"the other right mascot is right too", 0, true, -1, "successful 0"},
      {"one wrong mascot", 1, false, -1, "successful 1"},
      {"both wrong mascots, as many as allowed", 2, true, -1, "successful 2"},
      {"two wrong mascots with one allowed", 2, false, 1, "failed 2"},
  };
  for (const auto& c : cases) {
    PickBalloonFixture f(9, c.maxMistakes);
    for (int k = 0; k < c.wrongTaps; ++k) f.Tap(f.Slot(false, k == 1));
    EXPECT_EQ(f.controller->Mistakes(), c.wrongTaps) << c.name;
    f.Tap(f.Slot(true, c.lastTarget));
    f.d.device.StepFrames(6 * kFps);
    EXPECT_EQ(f.reports, (Lines{c.report})) << c.name;
  }
}

TEST(PickBalloonTest, WithoutARightMascotEveryMascotCanBeTappedAwayAndTheLastLeavesNoHint) {
  // No mascot holds 5 balloons: all four taps are wrong.
  PickBalloonFixture f(6, -1, 5);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(f.controller->AllItems()[i]->Target());
    f.Tap(i);
    EXPECT_EQ(f.controller->Mistakes(), static_cast<int>(i) + 1);
    EXPECT_EQ(static_cast<bool>(f.controller->TutorialHand()), i < 3) << "a hint while a mascot is left: " << i;
  }
  EXPECT_TRUE(f.controller->Items().empty());
  f.d.device.StepFrames(8 * kFps);
  EXPECT_FALSE(PickBalloonFixture::Hand());
  EXPECT_TRUE(f.reports.empty()) << "nothing completes it but the pass button";
  f.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f.reports, (Lines{"failed 4"}));
}

TEST(PickBalloonTest, ThePassButtonCompletesAtOnceAndDisposalCancelsAPendingCompletion) {
  PickBalloonFixture f(4);
  f.Tap(f.Slot(false));
  f.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f.reports, (Lines{"successful 1"}));

  PickBalloonFixture g(4);
  g.Tap(g.Slot(true));
  g.d.device.StepFrames(2 * kFps);
  g.state->Dispose();
  g.d.device.StepFrames(6 * kFps);
  EXPECT_TRUE(g.reports.empty()) << "no completion after disposal";
}

TEST(PickBalloonTest, AWatchedMascotIgnoresLocalTapsButReplaysTheSentOnes) {
  PickBalloonFixture f(2);
  const auto slot = f.Slot(false);
  auto item = f.controller->AllItems()[slot];
  std::vector<Eng::Vector3> sent;
  item->Click().Subscribe([&](Eng::Vector3 p) { sent.push_back(p); });
  item->SetIsClickDisabled(true);
  f.Tap(slot);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(f.controller->Mistakes(), 0);
  item->OnHandlePointerClick(Eng::Vector3(120, 80, 0));
  EXPECT_EQ(sent, (std::vector<Eng::Vector3>{Eng::Vector3(120, 80, 0)}));
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_EQ(item->CurrentPhase(), Phase::FlyingAway);
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::PickBalloon
