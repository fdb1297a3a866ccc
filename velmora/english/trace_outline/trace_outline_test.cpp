// The trace-the-outline activity on one device, offline (it decides every
// stroke at once): set-up, the results of real strokes, the hint, the
// completion and its timing, and the accuracy coefficient shared by the
// trace activities of a level.
//
// The English course's accuracy factors are 1.1 on a mistake and 1.1 on a
// success; the activities' base radii are the defaults (r = 0.36).
#include <gtest/gtest.h>

#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/scene/scene_object.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/english/trace_outline/velmora_draw_object_controller.h"

namespace Halcyra::Velmora::Core::Activities::DrawObject {
namespace {

using Vec = Eng::Vector3;
using Result = DrawByContourController::DrawResult;
using Lines = std::vector<std::string>;

constexpr const char* kFolder = "Velmora/English/Activities/TraceOutline/";

struct TraceFixture {
  TraceFixture() : d("device") {
    provider = d.LoadContext(1);
    levelPack = std::make_shared<Halcyra::Velmora::Testing::MemoryPack>();
    level = Eng::Resources::Load<VelmoraLevelDescription>("Velmora/English/Levels/Letters_2");
    context = std::make_shared<LevelVelmoraStateContext>(provider, level, levelPack);
    provider->Signals()->ActivityCompleted.Subscribe(
        [this](const SectionHandle&, const LevelHandle&, const ActivityHandle&,
               const VelmoraSignals::ActivityResultPtr& result) {
          reports.push_back(std::string(result->Successful ? "successful " : "failed ") +
                            std::to_string(result->Mistakes));
        });
    context->Signals()->ActivityReadyToComplete.Subscribe([this] { ++readyToComplete; });
    Start("TraceOutline_b");
  }

  // Starts the activity in the level context (the one before is left).
  void Start(const std::string& activity) {
    description = Eng::Resources::Load<VelmoraDrawObjectActivity>(std::string(kFolder) + activity);
    for (const auto& reference : {description->EnvironmentPrefab, description->ObjectPrefab}) {
      const std::string& path = reference->Path();
      const auto slash = path.find_last_of('/');
      const auto name = path.substr(slash + 1, path.find_last_of('.') - slash - 1);
      levelPack->assets[path] = Eng::Resources::Load<Eng::SceneObject>(std::string(kFolder) + name);
    }
    state = std::dynamic_pointer_cast<VelmoraDrawObjectActivityState>(
        context->ActivityStateFactory().CreateState(description));
    context->StateMachine().ChangeState(state);
    controller = state->DrawObjectController();
  }

  Vec ScreenOf(Vec world) { return provider->Camera()->WorldToScreenPoint(world); }
  // A stroke through the world points given (press, drags, lift at the last).
  void Stroke(const std::vector<Vec>& points) {
    auto engine = controller->DrawByContour();
    engine->OnHandlePointerDown(ScreenOf(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) engine->OnHandleDrag(ScreenOf(points[i]));
    engine->OnHandleEndDrag(ScreenOf(points.back()));
  }
  // Along a line's checkpoints, with a point half way between two.
  void Trace(std::size_t line) {
    const auto& checkpoints = controller->Contour()->Contours()[line];
    std::vector<Vec> path{checkpoints.front()};
    for (std::size_t i = 1; i < checkpoints.size(); ++i) {
      path.push_back((checkpoints[i - 1] + checkpoints[i]) * 0.5f);
      path.push_back(checkpoints[i]);
    }
    Stroke(path);
  }
  // From a line's start 3 units straight down.
  void BreakOn(std::size_t line) {
    const Vec start = controller->Contour()->Contours()[line].front();
    Stroke({start, start + Vec(0, -0.3f, 0), start + Vec(0, -3, 0)});
  }
  Lines HeroTriggers() {
    Lines lines;
    for (const auto& hero : state->HeroControllers())
      if (auto animator = hero->Hierarchy()->Animator)
        for (const auto& entry : animator->History())
          if (entry.rfind("SetTrigger", 0) == 0) lines.push_back(entry);
    return lines;
  }
  float Coefficient() const { return context->CurrentAccuracyCoefficient(); }

  Halcyra::Velmora::Testing::VelmoraDevice d;
  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
  Eng::Handle<VelmoraDrawObjectActivity> description;
  std::shared_ptr<Halcyra::Velmora::Testing::MemoryPack> levelPack;
  LevelHandle level;
  std::shared_ptr<LevelVelmoraStateContext> context;
  std::shared_ptr<VelmoraDrawObjectActivityState> state;
  std::shared_ptr<VelmoraDrawObjectController> controller;
  Lines reports;
  int readyToComplete = 0;
};

TEST(TraceOutlineTest, SetUpBuildsTheOutlineAnAttemptTheHintAndTheQuietDrawingSound) {
  TraceFixture f;
  ASSERT_TRUE(f.controller);
  const auto& accuracy = f.provider->Description()->Common->AccuracyCommonDescription;
  ASSERT_FLOAT_EQ(accuracy->IncreaseRangeOnMistake, 1.1f);
  ASSERT_FLOAT_EQ(accuracy->DecreaseRangeOnSuccess, 1.1f);
  ASSERT_EQ(f.controller->Contour()->Contours().size(), 2u) << "the b: its stem and its bowl";
  for (const auto& contour : f.controller->Contour()->Contours()) {
    EXPECT_GE(contour.size(), 2u);
    for (const auto& point : contour) EXPECT_FLOAT_EQ(point.z, -10.0f) << "in the camera's plane";
  }
  // The stem runs 4.5 units down from (-1, 2.5): its checkpoints are about
  // 0.565 apart, the first at the top.
  const auto& stem = f.controller->Contour()->Contours()[0];
  EXPECT_NEAR(stem.front().x, -1.0f, 1e-4f);
  EXPECT_NEAR(stem.front().y, 2.5f, 1e-4f);
  EXPECT_NEAR(stem[1].y, 2.5f - 0.565f, 0.01f);
  EXPECT_EQ(f.controller->Attempts(), 1);
  EXPECT_EQ(f.controller->DrawByContour()->ContourIndex(), 0);
  EXPECT_NEAR(f.controller->DrawByContour()->AccuracySettings()->DrawZoneSizeSqr, 0.36f, 1e-6f) << "c = 1";
  EXPECT_TRUE(f.controller->Tutorial()) << "the hint starts at once";
  ASSERT_TRUE(f.controller->DrawingSound());
  EXPECT_TRUE(f.controller->DrawingSound()->IsLooping());
  EXPECT_FLOAT_EQ(f.controller->DrawingSound()->AudioSource()->Volume(), 0.0f);
  // TargetNumber 1 over a sheet of 10 sprites.
  EXPECT_FLOAT_EQ(f.controller->Hierarchy()->Common->FailPs->TextureSheetStartFrameMax(), 0.2f);
  EXPECT_FLOAT_EQ(f.controller->Hierarchy()->Common->CompletedPs->TextureSheetStartFrameMax(), 0.2f);
  Lines keys;
  for (const auto& asset : f.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"TraceOutlineEnvironment", "TraceOutline_b_Object"}));
}

// A particle system whose texture sheet has no sprites has no frames to
// choose from: set-up leaves its start frame as the template has it.
TEST(TraceOutlineTest, AParticleSystemWithoutTextureSheetSpritesIsLeftAsItIs) {
  TraceFixture f;
  int systems = 0;
  for (const auto& [path, asset] : f.levelPack->assets)
    if (auto prefab = Eng::Handle<Eng::SceneObject>(dynamic_cast<Eng::SceneObject*>(asset.Get())))
      for (const auto& system : prefab->GetComponentsInChildren<Eng::ParticleSystem>(true)) {
        system->SetTextureSheetSpriteCount(0);
        system->SetTextureSheetStartFrameMax(0.7f);
        ++systems;
      }
  ASSERT_GE(systems, 2) << "the templates' fail and completion particles";
  f.Start("TraceOutline_b");
  ASSERT_TRUE(f.controller);
  EXPECT_FLOAT_EQ(f.controller->Hierarchy()->Common->FailPs->TextureSheetStartFrameMax(), 0.7f);
  EXPECT_FLOAT_EQ(f.controller->Hierarchy()->Common->CompletedPs->TextureSheetStartFrameMax(), 0.7f);
}

TEST(TraceOutlineTest, ABrokenStrokeFadesCountsAMistakeAndStartsTheOutlineAgainWithAWiderTolerance) {
  TraceFixture f;
  auto first = f.controller->DrawByContour();
  // The stem traced, then a stroke off the bowl: the fresh attempt starts
  // from the stem again.
  f.Trace(0);
  EXPECT_EQ(first->CompletedContours(), 1);
  EXPECT_NEAR(f.Coefficient(), 1.0f, 1e-6f) << "1 / 1.1 clamped to 1";
  const auto failBefore = f.controller->Hierarchy()->Common->FailPs->TotalEmitted();
  f.BreakOn(1);
  EXPECT_TRUE(first->Broken());
  const auto stamps = first->Stamps().size();
  EXPECT_EQ(f.controller->Hierarchy()->Common->FailPs->TotalEmitted() - failBefore,
            static_cast<std::int64_t>(stamps * std::max<std::size_t>(1, std::min<std::size_t>(10, 300 / stamps))))
      << "max(1, min(10, 300 / stamps)) particles at each stamp";
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_EQ(f.controller->Attempts(), 2);
  auto fresh = f.controller->DrawByContour();
  ASSERT_NE(fresh, first);
  EXPECT_EQ(fresh->ContourIndex(), 0);
  EXPECT_EQ(fresh->CompletedContours(), 0) << "the stem again";
  // c = 1 x 1.1; the radii grow by c: r = 0.36 x 1.21.
  EXPECT_NEAR(f.Coefficient(), 1.1f, 1e-6f);
  EXPECT_NEAR(fresh->AccuracySettings()->DrawZoneSizeSqr, 0.4356f, 1e-5f);
  EXPECT_NEAR(fresh->AccuracySettings()->LastPointZoneSqr, 3.9204f, 1e-4f);
  EXPECT_TRUE(f.controller->Tutorial()) << "the hint again at once";
  EXPECT_EQ(f.HeroTriggers().back(), "SetTrigger WrongAnswer_1");
  // The broken stamps fade for 0.5 s, then go.
  EXPECT_FALSE(first->IsDisposed());
  f.d.device.StepFrames(35);
  EXPECT_TRUE(first->IsDisposed());
  EXPECT_TRUE(f.reports.empty());
}

// The coefficient after each result, from 1: x 1.1 on Broken, / 1.1
// otherwise, clamped to [1, 3] (worked in single precision to 1e-5).
TEST(TraceOutlineTest, TheCoefficientGrowsOnMistakesUpToThreeAndShrinksOnSuccessesDownToOne) {
  TraceFixture f;
  struct Step {
    Result result;
    float coefficient;
  };
  std::vector<Step> steps{{Result::NotCompleted, 1.0f}, {Result::Broken, 1.1f}, {Result::Broken, 1.21f},
                          {Result::NotCompleted, 1.1f}, {Result::Broken, 1.21f}};
  // 1.21 x 1.1^n passes 3 at n = 10 (3.1384): then it stays 3.
  float c = 1.21f;
  for (int n = 1; n <= 11; ++n) {
    c = std::min(3.0f, c * 1.1f);
    steps.push_back({Result::Broken, c});
  }
  steps.push_back({Result::NotCompleted, 3.0f / 1.1f});
  for (std::size_t i = 0; i < steps.size(); ++i) {
    f.controller->OnHandleDrawCompleted(steps[i].result);
    EXPECT_NEAR(f.Coefficient(), steps[i].coefficient, 1e-5f) << "step " << i;
    const float expected = 0.36f * steps[i].coefficient * steps[i].coefficient;
    EXPECT_NEAR(f.controller->DrawByContour()->AccuracySettings()->DrawZoneSizeSqr, expected, 1e-4f) << "step " << i;
  }
  EXPECT_NEAR(f.Coefficient(), 2.7272727f, 1e-5f);
  EXPECT_EQ(f.controller->Mistakes(), 14);
}

TEST(TraceOutlineTest, TracingEveryLineShowsThePictureAndCompletesAfterTheTimeout) {
  TraceFixture f;
  f.Trace(0);
  auto engine = f.controller->DrawByContour();
  EXPECT_EQ(engine->CompletedContours(), 1) << "the stem done, the bowl remains";
  EXPECT_FALSE(f.controller->IsFinished());
  EXPECT_TRUE(f.controller->Tutorial()) << "the hint again, after 6 s";
  const auto dots = f.controller->Contour()->Dots();
  f.Trace(1);
  EXPECT_TRUE(f.controller->IsFinished());
  EXPECT_TRUE(engine->IsDisposed()) << "the stamps go at once";
  EXPECT_TRUE(f.controller->Contour()->IsDisposed());
  for (const auto& dot : dots) EXPECT_TRUE(!dot || dot->IsMarkedForDestroy());
  EXPECT_FALSE(f.controller->Hierarchy()->InactiveObject->ActiveSelf());
  EXPECT_TRUE(f.controller->Hierarchy()->ActiveSceneObject->ActiveSelf());
  EXPECT_EQ(f.readyToComplete, 1);
  const auto triggers = f.HeroTriggers();
  ASSERT_FALSE(triggers.empty());
  EXPECT_TRUE(triggers.back() == "SetTrigger RightAnswer_1" || triggers.back() == "SetTrigger RightAnswer_2");
  auto phrase = f.provider->ConversationPlayer()->CurrentConversation();
  ASSERT_TRUE(phrase);
  // Completed 8 s later, on unscaled time.
  Eng::Time::SetTimeScale(0.5f);
  f.d.device.StepFrames(8 * 60 - 5);
  EXPECT_TRUE(f.reports.empty());
  f.d.device.StepFrames(10);
  Eng::Time::SetTimeScale(1.0f);
  EXPECT_EQ(f.reports, (Lines{"successful 0"}));
}

TEST(TraceOutlineTest, TheCoefficientCarriesOverToTheLevelsNextTraceActivity) {
  TraceFixture f;
  f.BreakOn(0);
  f.d.device.StepFrames(40);
  ASSERT_NEAR(f.Coefficient(), 1.1f, 1e-6f);
  f.Start("TraceOutline_d");
  ASSERT_TRUE(f.controller);
  EXPECT_EQ(f.controller->Mistakes(), 0) << "mistakes are the activity's";
  EXPECT_NEAR(f.controller->DrawByContour()->AccuracySettings()->DrawZoneSizeSqr, 0.4356f, 1e-5f)
      << "the first attempt of the next activity checks with c = 1.1";
}

}  // namespace
}  // namespace Halcyra::Velmora::Core::Activities::DrawObject
