// The melt-ice activity on one device, offline (it decides everything): the
// heat loop's numbers and timing, the beam's turning, which block heats,
// melting targets and other blocks, the hint, the completion; and the sun's
// sync item's wire values.
//
// The content's object templates put the sun's beam at (0, 4) and the blocks'
// centres at (-3, -2), (0, -2) and (3, -2) (areas 1.6 x 2); the beam points
// along its local -y, so turned by a degrees (counter-clockwise) it runs
// along (sin a, -cos a): a block at x = 3 is hit at atan(3 / 6) = 26.565
// degrees, which is a sideways drag of 2.6565 world units.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_time.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/english/melt_ice/melt_ice_sun_sync_item.h"
#include "velmora/english/melt_ice/velmora_melt_ice_controller.h"

namespace Halcyra::Velmora::English::Activities::MeltIce {
namespace {

using Vec = Eng::Vector3;
using Lines = std::vector<std::string>;
using ItemPtr = VelmoraMeltIceController::ItemPtr;

constexpr const char* kFolder = "Velmora/English/Activities/MeltIce/";

// An English course context, a level pack holding the activity's templates,
// and the activity started offline.
struct MeltIceFixture {
  explicit MeltIceFixture(const std::string& activity = "MeltIce_b", std::int32_t seed = 0) : d("device", seed) {
    provider = d.LoadContext(1);
    description = Eng::Resources::Load<VelmoraMeltIceActivity>(std::string(kFolder) + activity);
    levelPack = std::make_shared<Testing::MemoryPack>();
    auto add = [&](const SceneObjectReferencePtr& reference) {
      const std::string& path = reference->Path();
      const auto name = path.substr(path.find_last_of('/') + 1, path.find_last_of('.') - path.find_last_of('/') - 1);
      levelPack->assets[path] = Eng::Resources::Load<Eng::SceneObject>(std::string(kFolder) + name);
    };
    add(description->EnvironmentPrefab);
    for (const auto& prefab : description->ObjectPrefabs) add(prefab);
    level = Eng::Resources::Load<VelmoraLevelDescription>("Velmora/English/Levels/Letters_1");
    context = std::make_shared<LevelVelmoraStateContext>(provider, level, levelPack);
    provider->Signals()->ActivityCompleted.Subscribe(
        [this](const SectionHandle&, const LevelHandle&, const ActivityHandle&,
               const VelmoraSignals::ActivityResultPtr& result) {
          reports.push_back(std::string(result->Successful ? "successful " : "failed ") +
                            std::to_string(result->Mistakes));
        });
    context->Signals()->ActivityReadyToComplete.Subscribe([this] { ++readyToComplete; });
    state = std::dynamic_pointer_cast<VelmoraMeltIceActivityState>(context->ActivityStateFactory().CreateState(description));
    context->StateMachine().ChangeState(state);
    controller = state->MeltIceController();
    sun = controller->Sun();
  }

  // The first target block (or the first other block).
  ItemPtr Block(bool target, std::size_t skip = 0) {
    for (const auto& item : controller->Items())
      if (item->IsTarget() == target && skip-- == 0) return item;
    return nullptr;
  }
  // Turns the beam by a press, a sideways drag of dx world units and a
  // release (the sun's input as replayed).
  void Turn(float dx, float dy = 0.0f) {
    sun->OnHandlePointerDown(Vec(0, 3.5f, -10));
    sun->OnHandleDrag(Vec(dx, 3.5f + dy, -10));
    sun->OnHandlePointerUp(Vec(500, 500, 0), false);
  }
  // The drag that turns the beam from where it is onto the block's centre.
  void AimAt(const ItemPtr& item) {
    const Vec p = item->Hierarchy()->GetTransform()->Position();
    const float degrees = std::atan2(p.x, 4.0f - p.y) * 180.0f / 3.14159265f;
    Turn((degrees - sun->Angle()) / VelmoraMeltIceSunController::DegreesPerUnit);
  }
  Lines HeroAnimations() {
    Lines lines;
    for (const auto& hero : state->HeroControllers())
      if (auto animator = hero->Hierarchy()->Animator)
        for (const auto& entry : animator->History())
          if (entry.rfind("SetTrigger", 0) == 0) lines.push_back(entry);
    return lines;
  }

  Testing::VelmoraDevice d;
  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
  Eng::Handle<VelmoraMeltIceActivity> description;
  std::shared_ptr<Testing::MemoryPack> levelPack;
  LevelHandle level;
  std::shared_ptr<LevelVelmoraStateContext> context;
  std::shared_ptr<VelmoraMeltIceActivityState> state;
  std::shared_ptr<VelmoraMeltIceController> controller;
  std::shared_ptr<VelmoraMeltIceSunController> sun;
  Lines reports;
  int readyToComplete = 0;
};

TEST(MeltIceTest, SetUpBuildsTheBlocksTheSignAndTheHintFromTheTemplate) {
  MeltIceFixture f;
  ASSERT_TRUE(f.controller);
  ASSERT_EQ(f.controller->Items().size(), 3u);
  int targets = 0;
  for (const auto& item : f.controller->Items()) targets += item->IsTarget() ? 1 : 0;
  EXPECT_EQ(targets, 1) << "one block's Target is the sign's \"b\"";
  EXPECT_EQ(f.controller->Hierarchy()->Common->HeroWithSign->SignText->Text(), "<sprite=37 tint=1>")
      << "b is sprite 36 + 1";
  EXPECT_FALSE(f.controller->IsAllCompleted());
  EXPECT_TRUE(f.controller->Tutorial()) << "a hint waits for 6 s";
  const auto assets = f.description->GetCatalogAssets();
  Lines keys;
  for (const auto& asset : assets) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"MeltIceEnvironment", "MeltIce_b_Objects_1", "MeltIce_b_Objects_2"}));
}

TEST(MeltIceTest, TheHeatLoopAddsTwoHundredthsEveryTwentiethOfASecondUntilTheBlockMelts) {
  MeltIceFixture f;
  auto target = f.Block(true);
  std::vector<float> ticks;
  std::vector<float> times;
  f.sun->HeatTick.Subscribe([&](float heat) {
    ticks.push_back(heat);
    times.push_back(Eng::Time::UnscaledTime());
  });
  // Unscaled: the loop runs at its pace whatever the time scale.
  Eng::Time::SetTimeScale(0.5f);
  f.AimAt(target);
  ASSERT_EQ(f.sun->HeatedItem(), target);
  f.d.device.StepFrames(200);
  Eng::Time::SetTimeScale(1.0f);
  // Each step is the last heat + 0.02 in single precision; after 50 steps the
  // sum is 0.99999958 (just below 1), so the 51st step melts the block.
  ASSERT_EQ(ticks.size(), 51u) << "no step after the block melted";
  float expected = 0.0f;
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    expected = expected + 0.02f;
    EXPECT_EQ(ticks[k], expected) << "step " << k + 1;
  }
  EXPECT_LT(ticks[49], 1.0f);
  EXPECT_GE(ticks[50], 1.0f);
  EXPECT_TRUE(target->IsCompleted());
  for (std::size_t k = 1; k < times.size(); ++k)
    EXPECT_NEAR(times[k] - times[k - 1], 0.05f, 1.0f / 60.0f + 1e-4f) << "between steps " << k << " and " << k + 1;
  EXPECT_NEAR(times.back() - times.front(), 50 * 0.05f, 0.1f) << "about 2.55 s from the first step to the melting";
}

TEST(MeltIceTest, TheBeamTurnsTenDegreesAUnitSidewaysWithinSixtyAndNotForAVerticalDrag) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> drags;  // sideways and vertical movement of each drag
    float angle;
  };
  const Case cases[] = {
      {"one unit right", {{1, 0}}, 10},
      {"half a unit left", {{-0.5f, 0}}, -5},
      {"a vertical drag", {{0, 2}}, 0},
      {"seven units right: clamped", {{7, 0}}, 60},
      {"clamped, then back two", {{7, 0}, {-2, 0}}, 40},
      {"eight units left: clamped", {{-8, 0}}, -60},
  };
  for (const auto& c : cases) {
    MeltIceFixture f;
    int rotated = 0;
    f.sun->Rotated.Subscribe([&](VelmoraMeltIceSunController&) { ++rotated; });
    for (const auto& [dx, dy] : c.drags) f.Turn(dx, dy);
    EXPECT_NEAR(f.sun->Angle(), c.angle, 1e-3f) << c.what;
    EXPECT_EQ(rotated, static_cast<int>(c.drags.size())) << c.what;
  }
  // Without a press the drag turns nothing.
  MeltIceFixture f;
  f.sun->OnHandleDrag(Vec(3, 3.5f, -10));
  EXPECT_NEAR(f.sun->Angle(), 0.0f, 1e-6f);
}

TEST(MeltIceTest, TheBeamHeatsTheFirstUnmeltedBlockItHitsAndKeepsTheHeatWhenItLeaves) {
  MeltIceFixture f;
  auto other = f.Block(false);
  Lines set;
  f.sun->HeatingItemSet.Subscribe([&](std::int32_t index) { set.push_back(std::to_string(index)); });
  f.AimAt(other);
  const std::int32_t index = f.sun->HeatedIndex();
  ASSERT_GE(index, 0);
  EXPECT_EQ(set, (Lines{std::to_string(index)}));
  EXPECT_TRUE(other->Hierarchy()->Ice->HeatPs->IsPlaying());
  f.d.device.StepFrames(30);
  const float kept = other->HeatValue();
  EXPECT_GT(kept, 0.0f);
  EXPECT_LT(kept, 1.0f);

  // Away from every block: nothing heated, -1 twice, the heat stays.
  set.clear();
  f.Turn(30);
  EXPECT_FALSE(f.sun->HeatedItem());
  EXPECT_EQ(set, (Lines{"-1", "-1"}));
  EXPECT_FALSE(other->Hierarchy()->Ice->HeatPs->IsPlaying());
  f.d.device.StepFrames(30);
  EXPECT_EQ(other->HeatValue(), kept);
  // Clearing again does nothing.
  set.clear();
  f.sun->SetHeatingItem(nullptr);
  EXPECT_TRUE(set.empty());

  // Back on the block: heating goes on from where it stopped.
  f.AimAt(other);
  std::vector<float> ticks;
  f.sun->HeatTick.Subscribe([&](float heat) { ticks.push_back(heat); });
  f.d.device.StepFrames(4);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front(), kept + 0.02f);
}

TEST(MeltIceTest, MeltingAnotherBlockIsAMistakeWithItsWordAndAWrongAnswerPhrase) {
  MeltIceFixture f;
  auto other = f.Block(false);
  f.AimAt(other);
  ASSERT_TRUE(f.d.device.RunUntil([&] { return other->IsCompleted(); }, 300));
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_FALSE(f.controller->IsAllCompleted());
  const auto hero = f.HeroAnimations();
  ASSERT_FALSE(hero.empty());
  EXPECT_EQ(hero.back(), "SetTrigger WrongAnswer_1");
  auto conversation = f.provider->ConversationPlayer()->CurrentConversation();
  ASSERT_TRUE(conversation && conversation->AudioSource());
  EXPECT_EQ(conversation->AudioSource()->Clip()->Name(), other->ItemSound()->Name()) << "the block's word first";
  EXPECT_TRUE(f.controller->LastWrongAnswer() == "VM_Wrong_1_English" ||
              f.controller->LastWrongAnswer() == "VM_Wrong_2_English");
  EXPECT_TRUE(f.controller->Tutorial()) << "the hint again, after 3 s";
  EXPECT_TRUE(f.reports.empty());
  f.d.device.StepFrames(20);
  EXPECT_EQ(other->Hierarchy()->BodyTransform->LocalScale(), Vec(0, 0, 0)) << "the character shrank away in 0.3 s";
}

TEST(MeltIceTest, TheLastTargetFinishesTheActivityAndItCompletesSixSecondsLater) {
  MeltIceFixture f;
  auto target = f.Block(true);
  f.AimAt(target);
  ASSERT_TRUE(f.d.device.RunUntil([&] { return target->IsCompleted(); }, 300));
  EXPECT_TRUE(f.controller->IsAllCompleted());
  EXPECT_EQ(f.readyToComplete, 1) << "ready at once";
  EXPECT_TRUE(f.reports.empty());
  for (const auto& item : f.controller->Items()) {
    if (item == target) continue;
    EXPECT_TRUE(item->IsHidden()) << "every other unmelted block hides";
  }
  EXPECT_FALSE(f.controller->Tutorial()) << "no more hints";
  const auto hero = f.HeroAnimations();
  ASSERT_FALSE(hero.empty());
  EXPECT_TRUE(hero.back() == "SetTrigger RightAnswer_1" || hero.back() == "SetTrigger RightAnswer_2");
  EXPECT_EQ(target->Hierarchy()->Body->History().back(), "SetTrigger Action") << "the character is freed";
  // 6 s of unscaled time are 360 frames of 1/60 s.
  f.d.device.StepFrames(6 * 60 - 10);
  EXPECT_TRUE(f.reports.empty());
  f.d.device.StepFrames(20);
  EXPECT_EQ(f.reports, (Lines{"successful 0"}));
  // The beam turns afterwards heat nothing, and a block melting now is no
  // mistake.
  f.AimAt(f.Block(false));
  EXPECT_FALSE(f.sun->HeatedItem());
  f.Block(false)->SetHeat(1.0f);
  EXPECT_EQ(f.controller->Mistakes(), 0);
}

TEST(MeltIceTest, WithTwoTargetsTheFirstHidesTheSecondWhichMustStillMelt) {
  MeltIceFixture f("MeltIce_a");
  auto first = f.Block(true, 0);
  auto second = f.Block(true, 1);
  ASSERT_TRUE(first && second);
  f.AimAt(first);
  f.d.device.StepFrames(170);
  ASSERT_TRUE(first->IsCompleted());
  EXPECT_TRUE(second->IsHidden());
  EXPECT_FALSE(second->IsCompleted());
  EXPECT_FALSE(f.controller->IsAllCompleted());
  EXPECT_EQ(f.readyToComplete, 0);
  EXPECT_EQ(f.HeroAnimations().back(), "SetTrigger RightAnswer_Short");
  // The beam still finds the hidden block (its area stays); a new block
  // heats only after the beam has hit no unmelted block.
  f.Turn(30);
  f.AimAt(second);
  f.d.device.StepFrames(170);
  EXPECT_TRUE(second->IsCompleted());
  EXPECT_TRUE(f.controller->IsAllCompleted());
  EXPECT_EQ(f.readyToComplete, 1);
}

TEST(MeltIceTest, EveryTurnThatHitsNoBlockRestartsTheHintAfterSixSeconds) {
  MeltIceFixture f;
  auto first = f.controller->Tutorial();
  ASSERT_TRUE(first);
  f.Turn(30);
  auto second = f.controller->Tutorial();
  EXPECT_TRUE(first->IsDisposed()) << "the running hint stops";
  ASSERT_TRUE(second);
  f.Turn(-1);
  EXPECT_TRUE(second->IsDisposed());
  ASSERT_TRUE(f.controller->Tutorial());
  // It shows after 6 s with a faded copy of the beam that cannot be dragged.
  f.d.device.StepFrames(5 * 60);
  EXPECT_FALSE(Eng::SceneObject::Find("RayCopy"));
  f.d.device.StepFrames(2 * 60);
  auto copy = Eng::SceneObject::Find("RayCopy");
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->GetComponentInChildren<Halcyra::Lib::Util::SimpleDraggableBehaviour>(true));
}

TEST(MeltIceTest, ReplaysTheSunNeverRaisesAndBlocksItDoesNotHaveAreLoggedAndDropped) {
  MeltIceFixture f;
  f.d.device.Log().Clear();
  // A peer's begin or end of drag: the sun raises neither.
  f.sun->OnHandlePointerDown(Vec(0, 3.5f, -10));
  f.sun->OnHandleBeginDrag(Vec(2, 3.5f, -10));
  f.sun->OnHandleEndDrag(Vec(3, 3.5f, -10));
  EXPECT_NEAR(f.sun->Angle(), 0.0f, 1e-6f) << "nothing turned";
  int lines = 0;
  for (const auto& entry : f.d.device.Log().Entries())
    if (entry.message.find("is not replayed by the sun") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1) << "logged once";
  // A block index outside the three: dropped, nothing heated.
  f.sun->OnSetHeatingItem(7);
  EXPECT_FALSE(f.sun->HeatedItem());
  f.sun->OnSetHeatingItem(1);
  EXPECT_EQ(f.sun->HeatedIndex(), 1);
  // Heat replayed past 1 twice melts the block once.
  int completions = 0;
  f.sun->HeatedItem()->Completed().Subscribe([&](VelmoraMeltIceItemController&) { ++completions; });
  f.sun->OnHeat(1.0199f);
  f.sun->HeatedItem()->SetHeat(1.04f);
  EXPECT_EQ(completions, 1);
}

TEST(MeltIceTest, TheSunsSyncItemWritesTheHeatInTenThousandthsTruncated) {
  struct Case {
    float heat;
    std::int32_t wire;
    float replayed;
  };
  const Case cases[] = {{0.123456f, 1234, 0.1234f}, {0.02f, 200, 0.02f}, {0.99999958f, 9999, 0.9999f},
                        {1.0199996f, 10199, 1.0199f}, {0.0f, 0, 0.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(MeltIceSunControllerSyncItemInfo::ToWire(c.heat), c.wire) << c.heat;
    EXPECT_EQ(static_cast<float>(c.wire) / MeltIceSunControllerSyncItemInfo::Scale, c.replayed) << c.heat;
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::English::Activities::MeltIce
