// The kites activity on one device, offline: the set-up's draws, the
// judging of each tap, the hint, the wrong kite's flight, the finish with
// its star, merge and mascot, the completion, the pass button, disposal and
// the settings it refuses.
//
// The content's Kites_3 asks for the number 3 on two of five kites (the
// others carry 0 to 5 without 3; MaxMistakes 2). Its template's kites are
// Kite1 .. Kite5 at (-6, 1.5), (-3, 0.5), (0, 1.5), (3, 0.5), (6, 1.5); the
// first final path ends at (4, -2), the second at (14, 9).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/anim/skeleton.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/kites/velmora_pick_number_on_kite_controller.h"

namespace Halcyra::Velmora::Math::Activities::Kites {
namespace {

using Lines = std::vector<std::string>;
using ItemPtr = VelmoraPickNumberOnKiteController::ItemPtr;

constexpr const char* kFolder = "Velmora/Math/Activities/Kites/";
constexpr int kFps = 60;

// What the set-up must draw, worked out from the rules: a float per kite in
// template order, the kites sorted by it; then per kite in that order the
// number (from 0, 1, 2, 4, 5; the non-targets only) and the colour (1 to 6).
struct ExpectedKite {
  std::string name;
  std::int32_t number;
  std::int32_t color;
};
std::vector<ExpectedKite> ExpectedDraws(std::int32_t seed, std::int32_t targets) {
  const Lines names{"Kite1", "Kite2", "Kite3", "Kite4", "Kite5"};
  const std::vector<std::int32_t> others{0, 1, 2, 4, 5};
  Eng::Random::InitState(seed);
  std::vector<std::pair<float, std::string>> keyed;
  for (const auto& name : names) keyed.emplace_back(Eng::Random::Value(), name);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ExpectedKite> kites;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    ExpectedKite kite{keyed[i].second, 3, 0};
    if (static_cast<std::int32_t>(i) >= targets) kite.number = others[static_cast<std::size_t>(Eng::Random::Range(0, 5))];
    kite.color = Eng::Random::Range(1, 7);
    kites.push_back(kite);
  }
  return kites;
}

// A math course context, a level pack holding the activity's templates, and
// the activity started offline with the engine's generator seeded just
// before the state starts. `adjust` changes the description first.
struct KitesFixture {
  explicit KitesFixture(std::int32_t seed,
                        const std::function<void(VelmoraPickNumberOnKiteActivity&)>& adjust = {})
      : d("device", seed) {
    provider = d.LoadContext(0);
    description = Eng::Resources::Load<VelmoraPickNumberOnKiteActivity>(std::string(kFolder) + "Kites_3");
    if (adjust) adjust(*description);
    levelPack = std::make_shared<Testing::MemoryPack>();
    auto add = [&](const SceneObjectReferencePtr& reference) {
      levelPack->assets[reference->Path()] =
          Eng::Resources::Load<Eng::SceneObject>(std::string(kFolder) + FileStem(reference->Path()));
    };
    add(description->EnvironmentPrefab);
    add(description->ObjectPrefab);
    level = Eng::Resources::Load<VelmoraLevelDescription>("Velmora/Math/Levels/Counting_2");
    context = std::make_shared<LevelVelmoraStateContext>(provider, level, levelPack);
    provider->Signals()->ActivityCompleted.Subscribe(
        [this](const SectionHandle&, const LevelHandle&, const ActivityHandle&,
               const VelmoraSignals::ActivityResultPtr& result) {
          reports.push_back(std::string(result->Successful ? "successful " : "failed ") +
                            std::to_string(result->Mistakes));
        });
    context->Signals()->ActivityReadyToComplete.Subscribe([this] { ++readyToComplete; });
    state = std::dynamic_pointer_cast<VelmoraPickNumberOnKiteActivityState>(
        context->ActivityStateFactory().CreateState(description));
    Eng::Random::InitState(seed);
    context->StateMachine().ChangeState(state);
    controller = state->KitesController();
  }

  const std::vector<ItemPtr>& Kites() { return controller->Items(); }
  // A release on kite i as its button reports it (the local path).
  void Tap(std::size_t i, bool dragging = false) {
    auto event = std::make_shared<Eng::PointerEventData>();
    event->SetDragging(dragging);
    Kites()[i]->Hierarchy()->Button->PointerUp.Raise(event);
  }
  // The first kite (in set-up order) that is (or is not) a target.
  std::size_t First(bool target, std::size_t from = 0) {
    for (std::size_t i = from; i < Kites().size(); ++i)
      if (Kites()[i]->Target() == target) return i;
    return Kites().size();
  }
  static Lines Triggers(const Eng::Handle<Eng::Animator>& animator) {
    Lines lines;
    if (animator)
      for (const auto& entry : animator->History())
        if (entry.rfind("SetTrigger", 0) == 0 || entry.rfind("SetBool", 0) == 0) lines.push_back(entry);
    return lines;
  }
  Lines HeroTriggers() {
    Lines lines;
    for (const auto& hero : state->HeroControllers())
      for (const auto& entry : Triggers(hero->Hierarchy()->Animator)) lines.push_back(entry);
    return lines;
  }
  Lines PimboTriggers() { return Triggers(controller->Hierarchy()->Pimbo->Animator); }
  // "play <clip>" lines since the mark.
  std::size_t Mark() const { return Eng::AudioLog::Entries().size(); }
  static Lines PlayedSince(std::size_t mark) {
    Lines lines;
    const auto& entries = Eng::AudioLog::Entries();
    for (std::size_t i = mark; i < entries.size(); ++i)
      if (entries[i].kind == "play") lines.push_back(entries[i].clip);
    return lines;
  }
  int HintIndex() {
    for (std::size_t i = 0; i < Kites().size(); ++i)
      if (Kites()[i] == controller->HintItem()) return static_cast<int>(i);
    return -1;
  }
  static bool HandShown() { return Eng::SceneObject::Find("KitesHand(Clone)") || Eng::SceneObject::Find("KitesHand"); }
  static std::int32_t Selection(const ItemPtr& kite) {
    return kite->Hierarchy()->Animator->GetInteger(VelmoraNumberOnKiteController::SelectionId());
  }
  void Frames(int n) { d.device.StepFrames(n); }

  Testing::VelmoraDevice d;
  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
  Eng::Handle<VelmoraPickNumberOnKiteActivity> description;
  std::shared_ptr<Testing::MemoryPack> levelPack;
  LevelHandle level;
  std::shared_ptr<LevelVelmoraStateContext> context;
  std::shared_ptr<VelmoraPickNumberOnKiteActivityState> state;
  std::shared_ptr<VelmoraPickNumberOnKiteController> controller;
  Lines reports;
  int readyToComplete = 0;
};

void ExpectNear(Eng::Vector3 actual, Eng::Vector3 expected, const std::string& what, float tolerance = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(KitesTest, SetUpSortsTheKitesByADrawEachAndDrawsEachOnesNumberThenColour) {
  for (std::int32_t seed : {1, 7, 42}) {
    KitesFixture f(seed);
    // Reseeded after the set-up, the generator gives the same draws again.
    const auto expected = ExpectedDraws(seed, 2);
    const auto& kites = f.Kites();
    ASSERT_EQ(kites.size(), 5u) << seed;
    for (std::size_t i = 0; i < kites.size(); ++i) {
      const auto& kite = kites[i];
      const std::string at = "seed " + std::to_string(seed) + " kite " + std::to_string(i);
      EXPECT_EQ(kite->Hierarchy()->GetSceneObject()->Name(), expected[i].name) << at;
      EXPECT_EQ(kite->Target(), i < 2) << at << ": the first two after the sort";
      EXPECT_EQ(kite->Number(), expected[i].number) << at;
      EXPECT_EQ(kite->Hierarchy()->Animator->GetInteger(VelmoraNumberOnKiteController::ColorId()), expected[i].color)
          << at;
      EXPECT_EQ(kite->Hierarchy()->Text->Text(),
                "<sprite=" + std::to_string(expected[i].number) + " tint=1>") << at;
      EXPECT_EQ(KitesFixture::Selection(kite), 0) << at;
      EXPECT_FALSE(kite->Marked()) << at;
      EXPECT_TRUE(kite->Reacts()) << at;
    }
  }
  KitesFixture f(3);
  EXPECT_EQ(f.HintIndex(), 0) << "the first target kite";
  ExpectNear(f.controller->HintItem()->Position(), f.Kites()[0]->Position(), "the hint stands on the kite");
  f.Frames(6 * kFps - 10);
  EXPECT_FALSE(KitesFixture::HandShown()) << "the first hint waits 6 s";
  f.Frames(20);
  EXPECT_TRUE(KitesFixture::HandShown());

  Lines keys;
  for (const auto& asset : f.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"KitesEnvironment", "Kites_3_Object"}));
}

TEST(KitesTest, ARightKiteLightsUpAndTheHintMovesToTheNextTargetKite) {
  KitesFixture f(5);
  const auto mark = f.Mark();
  const auto kite = f.Kites()[0];
  f.Tap(0);
  EXPECT_EQ(KitesFixture::PlayedSince(mark), (Lines{"VM_Kites_Correct"})) << "no phrase for a right kite not the last";
  EXPECT_TRUE(f.HeroTriggers().empty()) << "and no hero trigger";
  EXPECT_TRUE(f.PimboTriggers().empty());
  EXPECT_TRUE(kite->Marked());
  EXPECT_FALSE(kite->Reacts()) << "a kite reacts once";
  EXPECT_EQ(KitesFixture::Selection(kite), VelmoraNumberOnKiteController::GreenSelection);
  EXPECT_EQ(f.controller->RightItems().size(), 1u);
  EXPECT_EQ(f.HintIndex(), 1) << "the next target kite not tapped";
  EXPECT_EQ(f.controller->Mistakes(), 0);
  EXPECT_EQ(f.readyToComplete, 0);
  // Up to 1.2 in 0.3 s, the number green after 0.5 s, back to 1 after that.
  f.Frames(18);
  EXPECT_NEAR(kite->KiteTransform()->LocalScale().x, 1.2f, 0.01f);
  f.Frames(32);
  const auto color = kite->Hierarchy()->Text->Color();
  EXPECT_EQ(color, Eng::Color(0.0f, 1.0f, 0.0f, 1.0f));
  f.Frames(20);
  EXPECT_NEAR(kite->KiteTransform()->LocalScale().x, 1.0f, 0.001f);
  // The hand moved: the next one waits 6 s from the tap.
  EXPECT_FALSE(KitesFixture::HandShown());
  f.Frames(6 * kFps - 70 + 10);
  EXPECT_TRUE(KitesFixture::HandShown());
  // Tapping it again changes nothing.
  f.Tap(0);
  EXPECT_EQ(f.controller->RightItems().size(), 1u);
  EXPECT_EQ(f.controller->Mistakes(), 0);
}

TEST(KitesTest, AWrongKiteShakesTurnsRedLeavesWithItsSoundAndIsAMistake) {
  KitesFixture f(5);
  const std::size_t wrong = f.First(false);
  const auto kite = f.Kites()[wrong];
  const Eng::Vector3 start = kite->Position();
  const auto mark = f.Mark();
  f.Tap(wrong);
  EXPECT_EQ(KitesFixture::PlayedSince(mark), (Lines{"VM_Kites_Incorrect", "VM_Wrong_1_English"}));
  EXPECT_EQ(f.HeroTriggers(), (Lines{"SetTrigger WrongAnswer_1"}));
  EXPECT_EQ(f.PimboTriggers(), (Lines{"SetTrigger WrongAnswer_1"})) << "the template's mascot too";
  EXPECT_EQ(f.controller->LastPhrase(), "VM_Wrong_1_English");
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_TRUE(kite->Marked());
  EXPECT_FALSE(kite->Reacts());
  EXPECT_EQ(KitesFixture::Selection(kite), VelmoraNumberOnKiteController::RedSelection) << "red at once";
  EXPECT_EQ(f.HintIndex(), 0) << "the hint again on the first target kite";
  EXPECT_TRUE(f.controller->RightItems().empty());
  // The shake lasts 1 s, then the fly-away sound; it reaches (10 x, 10) in
  // 1.2 s more, shrunk to nothing.
  f.Frames(kFps - 3);
  EXPECT_EQ(KitesFixture::PlayedSince(mark).size(), 2u) << "still shaking";
  EXPECT_LT(std::abs(kite->Position().y - start.y), 0.001f) << "the push is sideways";
  f.Frames(6);
  EXPECT_EQ(KitesFixture::PlayedSince(mark), (Lines{"VM_Kites_Incorrect", "VM_Wrong_1_English", "VM_Kites_FlyAway"}));
  EXPECT_EQ(kite->Hierarchy()->Text->Color(), Eng::Color(1.0f, 0.0f, 0.0f, 1.0f));
  f.Frames(72);
  ExpectNear(kite->Position(), Eng::Vector3(10.0f * start.x, 10.0f, 0.0f), "gone up and out");
  EXPECT_NEAR(kite->KiteTransform()->LocalScale().x, 0.0f, 0.001f);
  // The hint waited 6 s from the wrong tap.
  f.Frames(6 * kFps - 135 - 10);
  EXPECT_FALSE(KitesFixture::HandShown());
  f.Frames(20);
  EXPECT_TRUE(KitesFixture::HandShown());
  f.Tap(wrong);
  EXPECT_EQ(f.controller->Mistakes(), 1) << "a kite that left cannot be answered again";
}

TEST(KitesTest, TheLastRightKiteSendsTheOthersAwaySilentlyAndCompletesSixSecondsLater) {
  KitesFixture f(9);
  const std::size_t wrong = f.First(false);
  f.Tap(wrong);
  f.Frames(10);  // the wrong kite is still shaking
  std::vector<Eng::Vector3> starts;
  for (const auto& kite : f.Kites()) starts.push_back(kite->Position());
  f.Tap(1);
  const auto mark = f.Mark();
  f.Tap(0);
  EXPECT_EQ(f.readyToComplete, 1) << "ready at once";
  EXPECT_FALSE(f.controller->TutorialHand()) << "no more hints";
  EXPECT_EQ(f.HintIndex(), -1);
  const auto heroes = f.HeroTriggers();
  EXPECT_EQ(heroes.back(), "SetTrigger RightAnswer_1");
  const auto played = KitesFixture::PlayedSince(mark);
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0], "VM_Kites_Correct");
  EXPECT_EQ(played[1], "VM_Kites_FlyTogether");
  EXPECT_TRUE(played[2] == "VM_Right_1_English" || played[2] == "VM_Right_2_English") << played[2];
  EXPECT_EQ(f.controller->LastPhrase(), played[2]);
  EXPECT_TRUE(f.controller->Finished());
  // Every kite not tapped leaves at once, without a push; the shaking wrong
  // kite's fly-away plays no sound any more.
  f.Frames(75);
  for (std::size_t i = 2; i < f.Kites().size(); ++i) {
    if (i == wrong) continue;
    ExpectNear(f.Kites()[i]->Position(), Eng::Vector3(10.0f * starts[i].x, 10.0f, 0.0f), "kite " + std::to_string(i));
    EXPECT_NEAR(f.Kites()[i]->KiteTransform()->LocalScale().x, 0.0f, 0.001f);
    EXPECT_EQ(KitesFixture::Selection(f.Kites()[i]), 0) << "no red for a kite that was not tapped";
  }
  for (const auto& clip : KitesFixture::PlayedSince(mark)) EXPECT_NE(clip, "VM_Kites_FlyAway");
  // The completion 6 s after the last right tap (75 frames gone).
  f.Frames(6 * kFps - 75 - 3);
  EXPECT_TRUE(f.reports.empty());
  f.Frames(6);
  EXPECT_EQ(f.reports, (Lines{"successful 1"}));
  // A kite sent away takes no tap any more.
  const auto left = f.First(false, wrong + 1);
  EXPECT_FALSE(f.Kites()[left]->Reacts());
  f.Tap(left);
  EXPECT_EQ(f.controller->Mistakes(), 1);
}

TEST(KitesTest, TheRightKitesSpreadInAStarInTapOrderAndOnlyTheFirstCarriesTheMascot) {
  // Three targets: the star's directions are 0, 120 and 240 degrees from
  // straight up (turned anticlockwise), 7 units out.
  KitesFixture f(11, [](VelmoraPickNumberOnKiteActivity& d) { d.CountTargetNumbers = 3; });
  ASSERT_EQ(f.First(false), 3u);
  const std::vector<std::size_t> order{2, 0, 1};
  const float s = 7.0f * std::sin(120.0f * 3.14159265f / 180.0f);
  const std::vector<Eng::Vector3> star{{0.0f, 7.0f, 0.0f}, {-s, -3.5f, 0.0f}, {s, -3.5f, 0.0f}};
  bool merged = false;
  float seatedAngle = -1.0f;
  Eng::Vector3 seatedAt;
  const auto& first = f.Kites()[order[0]];
  first->KiteMerged().Subscribe([&] { merged = true; });
  first->PimboOnKite().Subscribe([&] {
    seatedAngle = first->KiteTransform()->EulerAngles().z;
    seatedAt = first->Position();
  });
  for (std::size_t i : order) f.Tap(i);
  ASSERT_EQ(f.controller->RightItems().size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(f.controller->RightItems()[k], f.Kites()[order[k]]) << "tap order";
  // The farthest point of each right kite's flight is its star point.
  std::vector<Eng::Vector3> farthest(3);
  for (int frame = 0; frame < 45; ++frame) {
    f.Frames(1);
    for (std::size_t k = 0; k < 3; ++k) {
      const auto p = f.Kites()[order[k]]->Position();
      if (p.Magnitude() > farthest[k].Magnitude()) farthest[k] = p;
    }
  }
  for (std::size_t k = 0; k < 3; ++k) ExpectNear(farthest[k], star[k], "star point " + std::to_string(k), 0.02f);
  // Gathered at the origin after 1 s: the others hidden, the first merged.
  f.Frames(17);
  EXPECT_TRUE(merged);
  EXPECT_TRUE(first->Hierarchy()->GetSceneObject()->ActiveSelf());
  for (std::size_t k = 1; k < 3; ++k)
    EXPECT_FALSE(f.Kites()[order[k]]->Hierarchy()->GetSceneObject()->ActiveSelf()) << k;
  ExpectNear(f.Kites()[order[1]]->Position(), Eng::Vector3::Zero(), "gathered");
  // 1.5 s along the first path: the mascot is seated, the kite upright at
  // the path's end, the mascot's sound plays.
  const auto mark = f.Mark();
  const auto& pimbo = f.controller->Hierarchy()->Pimbo;
  EXPECT_NE(pimbo->GetTransform()->Parent().Get(), first->Hierarchy()->PimboAnchorTransform.Get()) << "not yet";
  f.Frames(kFps * 3 / 2 + 2);
  EXPECT_EQ(seatedAngle, 0.0f);
  ExpectNear(seatedAt, Eng::Vector3(4.0f, -2.0f, 0.0f), "the first path's end");
  EXPECT_EQ(pimbo->GetTransform()->Parent().Get(), first->Hierarchy()->PimboAnchorTransform.Get());
  EXPECT_EQ(pimbo->GetTransform()->LocalPosition(), Eng::Vector3::Zero());
  EXPECT_EQ(f.PimboTriggers(), (Lines{"SetTrigger OnKite"}));
  const auto skeleton = pimbo->GetComponentInChildren<Anim::SkeletonRenderer>(true);
  ASSERT_TRUE(skeleton);
  EXPECT_GE(skeleton->LateUpdates(), 1);
  EXPECT_EQ(KitesFixture::PlayedSince(mark), (Lines{"VM_Kites_PimboFly"}));
  // Half-way along the second path the kite's up points along its flight
  // (up and to the right); at its end, the mouth closes.
  f.Frames(45);
  const float angle = first->KiteTransform()->EulerAngles().z;
  EXPECT_TRUE(angle > 270.0f && angle < 360.0f) << angle;
  f.Frames(45);
  ExpectNear(first->Position(), Eng::Vector3(14.0f, 9.0f, 0.0f), "the second path's end");
  EXPECT_EQ(f.PimboTriggers(), (Lines{"SetTrigger OnKite", "SetBool MouthOpened False"}));
}

TEST(KitesTest, MistakesDecideTheResult) {
  struct Case {
    const char* name;
    int wrongTaps;
    const char* report;
  };
  const Case cases[] = {
      {"no mistake", 0, "successful 0"},
      {"two wrong kites, as many as allowed", 2, "successful 2"},
      {"three wrong kites", 3, "failed 3"},
  };
  for (const auto& c : cases) {
    KitesFixture f(2);
    for (int k = 0; k < c.wrongTaps; ++k) f.Tap(static_cast<std::size_t>(2 + k));
    EXPECT_EQ(f.controller->Mistakes(), c.wrongTaps) << c.name;
    f.Tap(0);
    f.Tap(1, true);  // a release after a drag is a tap as well
    f.Frames(6 * kFps + 5);
    EXPECT_EQ(f.reports, (Lines{c.report})) << c.name;
  }
}

TEST(KitesTest, ThePassButtonCompletesAtOnceAndDisposalCancelsThePendingCompletion) {
  KitesFixture f(4);
  f.Tap(3);
  f.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f.reports, (Lines{"successful 1"}));

  KitesFixture g(4);
  g.Tap(0);
  g.Tap(1);
  g.Frames(kFps);
  g.state->Dispose();
  g.Frames(7 * kFps);
  EXPECT_TRUE(g.reports.empty()) << "no completion after disposal";
}

TEST(KitesTest, AWatchedKiteIgnoresLocalReleasesButReplaysTheSentOnes) {
  KitesFixture f(6);
  const std::size_t wrong = f.First(false);
  auto kite = f.Kites()[wrong];
  std::vector<std::pair<Eng::Vector3, bool>> sent;
  kite->PointerUp().Subscribe([&](Eng::Vector3 p, bool dragging) { sent.emplace_back(p, dragging); });
  kite->SetIsDragDisabled(true);
  f.Tap(wrong);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(f.controller->Mistakes(), 0);
  EXPECT_TRUE(kite->Reacts());
  kite->OnHandlePointerUp(Eng::Vector3(120, 80, 0), true);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, Eng::Vector3(120, 80, 0));
  EXPECT_TRUE(sent[0].second);
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_FALSE(kite->Reacts());
}

TEST(KitesTest, SettingsTheKitesCannotMeetShowNoKiteAndThePassButtonStillEnds) {
  struct Case {
    const char* name;
    std::int32_t targets, target, maxNumber;
    std::size_t kites;
  };
  const Case cases[] = {
      {"no target kite asked for", 0, 3, 5, 0},
      {"more target kites than kites", 6, 3, 5, 0},
      {"no other number for the other kites", 2, 0, 0, 0},
      {"every kite a target needs no other number", 5, 0, 0, 5},
  };
  for (const auto& c : cases) {
    KitesFixture f(1, [&](VelmoraPickNumberOnKiteActivity& d) {
      d.CountTargetNumbers = c.targets;
      d.TargetNumber = c.target;
      d.MaxNumber = c.maxNumber;
    });
    EXPECT_EQ(f.Kites().size(), c.kites) << c.name;
    const auto errors = f.d.device.Log().Messages(Eng::LogType::Error);
    EXPECT_EQ(errors.empty(), c.kites != 0) << c.name;
    if (c.kites == 0) {
      EXPECT_FALSE(f.controller->TutorialHand()) << c.name;
      f.context->Signals()->InvokePassButtonClicked();
      EXPECT_EQ(f.reports, (Lines{"successful 0"})) << c.name;
    } else {
      for (const auto& kite : f.Kites()) EXPECT_TRUE(kite->Target()) << c.name;
    }
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::Kites
