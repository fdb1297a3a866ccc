// The count-items activity on one device, offline: set-up, the judging of
// each tap, the hint's delays and targets, the finale and the completion,
// the pass button and disposal.
//
// The content's CountItems_3 asks for pictures of 3 objects (MaxMistakes 2,
// a right-picture hint after 2 wrong taps in a row, 1.5 s from the finale
// to the completion). Its first object template shows pictures of 3, 2, 3
// and 4 objects (the second, of 2, can be tapped again once its animation,
// 0.5 s long, has played), its second 2, 3 and 5.
#include <gtest/gtest.h>

#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/scene_object.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/testing/math_activity_run.h"
#include "velmora/math/count_items/velmora_count_items_controller.h"

namespace Halcyra::Velmora::Math::Activities::CountItems {
namespace {

using Lines = std::vector<std::string>;
using ItemPtr = VelmoraCountItemsController::ItemPtr;

constexpr const char* kFolder = "Velmora/Math/Activities/CountItems/";
constexpr int kFps = 60;

// A math course context, a level pack holding the activity's templates, and
// the activity started offline with the engine's generator seeded.
struct CountItemsFixture {
  explicit CountItemsFixture(std::int32_t seed)
      : d("device", seed), run(d.LoadContext(0), kFolder, "CountItems_3", "Velmora/Math/Levels/Counting_2"),
        description(run.description), context(run.context), reports(run.reports),
        readyToComplete(run.readyToComplete) {
    state = run.Start();
    controller = state->CountItemsController();
  }

  // A tap on picture i as the button reports it (the local path).
  void Tap(std::size_t i) {
    auto event = std::make_shared<Eng::PointerEventData>();
    controller->AllItems()[i]->Hierarchy()->Button->PointerClick.Raise(event);
  }
  Lines Animations(const Eng::Handle<Eng::Animator>& animator) { return run.Animations(animator); }
  Lines HeroAnimations() { return run.HeroAnimations(); }
  int HintIndex() {
    const auto& all = controller->AllItems();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == controller->HintItem()) return static_cast<int>(i);
    return -1;
  }
  static bool HandShown() {
    return Eng::SceneObject::Find("CountItemsHand(Clone)") || Eng::SceneObject::Find("CountItemsHand");
  }

  Testing::VelmoraDevice d;
  Testing::MathActivityRun<VelmoraCountItemsActivity, VelmoraCountItemsActivityState> run;
  Eng::Handle<VelmoraCountItemsActivity>& description;
  std::shared_ptr<LevelVelmoraStateContext>& context;
  Lines& reports;
  int& readyToComplete;
  std::shared_ptr<VelmoraCountItemsActivityState> state;
  std::shared_ptr<VelmoraCountItemsController> controller;
};

// A fixture whose run drew the given object template.
std::unique_ptr<CountItemsFixture> WithTemplate(std::int32_t index) {
  for (std::int32_t seed = 0; seed < 64; ++seed) {
    auto f = std::make_unique<CountItemsFixture>(seed);
    if (f->state->ChosenTemplate() == index) return f;
  }
  return nullptr;
}

TEST(CountItemsTest, SetUpMakesOnePicturePerEntryJudgedByItsCountAndAHintAfterSixSeconds) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto& items = f->controller->AllItems();
  ASSERT_EQ(items.size(), 4u);
  std::vector<bool> targets;
  for (const auto& item : items) {
    targets.push_back(item->IsTarget());
    EXPECT_TRUE(item->IsClickable());
  }
  EXPECT_EQ(targets, (std::vector<bool>{true, false, true, false})) << "counts 3, 2, 3, 4 against 3";
  EXPECT_EQ(f->controller->Items().size(), 4u);
  EXPECT_EQ(f->controller->Hierarchy()->Animator->GetInteger("Objects_count"), 3);
  ASSERT_TRUE(f->controller->TutorialHand());
  EXPECT_NE(f->HintIndex(), -1);
  f->d.device.StepFrames(6 * kFps - 10);
  EXPECT_FALSE(CountItemsFixture::HandShown()) << "the first hint waits 6 s";
  f->d.device.StepFrames(20);
  EXPECT_TRUE(CountItemsFixture::HandShown());

  Lines keys;
  for (const auto& asset : f->description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"CountItemsEnvironment", "CountItems_3_Objects_1", "CountItems_3_Objects_2"}));
}

TEST(CountItemsTest, BothTemplatesAreDrawnAndASeedAlwaysDrawsTheSame) {
  auto first = WithTemplate(0);
  auto second = WithTemplate(1);
  ASSERT_TRUE(first && second) << "the uniform draw reaches both templates";
  EXPECT_EQ(second->controller->AllItems().size(), 3u);
  EXPECT_TRUE(second->controller->AllItems()[1]->IsTarget()) << "counts 2, 3, 5: the middle one";
  for (std::int32_t seed : {3, 11}) {
    CountItemsFixture a(seed);
    const auto chosen = a.state->ChosenTemplate();
    a.state->Dispose();
    CountItemsFixture b(seed);
    EXPECT_EQ(b.state->ChosenTemplate(), chosen) << "seed " << seed;
  }
}

TEST(CountItemsTest, EachTapIsJudgedWithItsSoundTriggersPhraseHintAndMistake) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto& common = f->controller->VelmoraDescription()->Common;
  auto isOneOf = [](const std::string& name, const std::vector<AudioClipReferencePtr>& clips) {
    for (const auto& clip : clips)
      if (clip && clip->Name() == name) return true;
    return false;
  };
  // A wrong picture (4 objects): its own trigger, then "WrongAnswer"; the
  // hint at once; one mistake.
  f->Tap(3);
  EXPECT_EQ(f->controller->LastTapSound(), "VM_CountItems_TapWrong");
  EXPECT_EQ(f->Animations(f->controller->Hierarchy()->Animator),
            (Lines{"SetInteger Objects_count 3", "SetTrigger Picture_4", "SetTrigger WrongAnswer"}));
  EXPECT_EQ(f->HeroAnimations().back(), "SetTrigger WrongAnswer_1");
  EXPECT_TRUE(isOneOf(f->controller->LastPhrase(), common->WrongAnswers)) << f->controller->LastPhrase();
  EXPECT_EQ(f->controller->Mistakes(), 1);
  EXPECT_EQ(f->controller->ContinuousMistakes(), 1);
  EXPECT_FALSE(f->controller->AllItems()[3]->IsClickable()) << "blocked softly";
  EXPECT_TRUE(f->controller->AllItems()[3]->Hierarchy()->Button->Enabled());
  EXPECT_EQ(f->controller->Items().size(), 3u);
  f->d.device.StepFrames(2);
  EXPECT_TRUE(CountItemsFixture::HandShown()) << "the hint after a mistake comes at once";
  // A right picture with another target left: "RightAnswer", the heroes'
  // short right answer, the run of wrong taps reset, the hint after 6 s.
  f->Tap(0);
  EXPECT_EQ(f->controller->LastTapSound(), "VM_CountItems_TapCorrect");
  EXPECT_EQ(f->Animations(f->controller->Hierarchy()->Animator).back(), "SetTrigger RightAnswer");
  EXPECT_EQ(f->HeroAnimations().back(), "SetTrigger RightAnswer_Short");
  EXPECT_TRUE(isOneOf(f->controller->LastPhrase(), common->RightAnswers)) << f->controller->LastPhrase();
  EXPECT_EQ(f->controller->Mistakes(), 1) << "mistakes never go down";
  EXPECT_EQ(f->controller->ContinuousMistakes(), 0);
  f->d.device.StepFrames(2);
  EXPECT_FALSE(CountItemsFixture::HandShown()) << "the hand before is gone and the next waits 6 s";
  f->d.device.StepFrames(6 * kFps);
  EXPECT_TRUE(CountItemsFixture::HandShown());
  EXPECT_EQ(f->readyToComplete, 0);
}

TEST(CountItemsTest, TheLastRightPictureBlocksTheRestPlaysTheFinaleAndCompletesTwoSecondsLater) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  f->Tap(0);
  f->Tap(2);
  EXPECT_EQ(f->readyToComplete, 1) << "ready at once";
  EXPECT_FALSE(f->controller->TutorialHand()) << "no more hints";
  for (std::size_t i : {1u, 3u}) {
    EXPECT_FALSE(f->controller->AllItems()[i]->IsClickable()) << i;
    EXPECT_FALSE(f->controller->AllItems()[i]->Hierarchy()->Button->Enabled()) << "blocked hard: " << i;
  }
  const auto hero = f->HeroAnimations().back();
  EXPECT_TRUE(hero == "SetTrigger RightAnswer_1" || hero == "SetTrigger RightAnswer_2") << hero;
  const auto& animator = f->controller->Hierarchy()->Animator;
  EXPECT_FALSE(animator->GetBool("Finale"));
  // The finale after 0.5 s (30 frames), the completion 1.5 s after it.
  f->d.device.StepFrames(28);
  EXPECT_FALSE(animator->GetBool("Finale"));
  f->d.device.StepFrames(4);
  EXPECT_TRUE(animator->GetBool("Finale"));
  f->d.device.StepFrames(90 - 6);
  EXPECT_TRUE(f->reports.empty());
  f->d.device.StepFrames(8);
  EXPECT_EQ(f->reports, (Lines{"successful 0"}));
  // A tap on a blocked picture does nothing.
  f->Tap(1);
  EXPECT_EQ(f->controller->Mistakes(), 0);
}

TEST(CountItemsTest, MistakesDecideTheResultAndARecoveredPictureIsJudgedAgain) {
  struct Case {
    const char* name;
    std::vector<int> taps;  // -1: wait 1 s for the recovered picture
    const char* report;
  };
  const Case cases[] = {
      {"no mistake", {0, 2}, "successful 0"},
      {"two wrong pictures, as many as allowed", {1, 3, 0, 2}, "successful 2"},
      {"the picture of 2 tapped again after its animation", {1, -1, 1, 3, 0, 2}, "failed 3"},
      {"a right picture tapped again counts nothing", {0, 0, 2}, "successful 0"},
  };
  for (const auto& c : cases) {
    auto f = WithTemplate(0);
    ASSERT_TRUE(f);
    for (int tap : c.taps) {
      if (tap < 0)
        f->d.device.StepFrames(kFps);
      else
        f->Tap(static_cast<std::size_t>(tap));
    }
    f->d.device.StepFrames(3 * kFps);
    EXPECT_EQ(f->reports, (Lines{c.report})) << c.name;
  }
}

TEST(CountItemsTest, AfterTwoWrongTapsInARowTheHintPointsAtARightPicture) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  f->Tap(1);
  f->Tap(3);
  EXPECT_EQ(f->controller->ContinuousMistakes(), 2);
  // The third wrong tap in a row (the recovered picture) is judged with 2
  // counted: the hint goes to a right picture.
  f->d.device.StepFrames(kFps);
  ASSERT_TRUE(f->controller->AllItems()[1]->IsClickable()) << "recovered after its animation";
  f->Tap(1);
  EXPECT_TRUE(f->controller->HintItem() && f->controller->HintItem()->IsTarget()) << f->HintIndex();
  // The right tap that ends the run still sees 3 in a row: the hint goes to
  // the one right picture left.
  f->Tap(0);
  EXPECT_EQ(f->HintIndex(), 2);
  EXPECT_EQ(f->controller->ContinuousMistakes(), 0);
}

TEST(CountItemsTest, ThePassButtonCompletesAtOnceAndDisposalCancelsAPendingCompletion) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  f->Tap(1);
  f->context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f->reports, (Lines{"successful 1"}));

  auto g = WithTemplate(0);
  ASSERT_TRUE(g);
  g->Tap(0);
  g->Tap(2);
  g->d.device.StepFrames(kFps);
  g->state->Dispose();
  g->d.device.StepFrames(3 * kFps);
  EXPECT_TRUE(g->reports.empty()) << "no completion after disposal";
}

TEST(CountItemsTest, AWatchedPictureIgnoresLocalTapsButReplaysTheSentOnes) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  auto item = f->controller->AllItems()[3];
  std::vector<Eng::Vector3> sent;
  item->Click().Subscribe([&](Eng::Vector3 p) { sent.push_back(p); });
  item->SetIsClickDisabled(true);
  f->Tap(3);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(f->controller->Mistakes(), 0);
  item->OnHandlePointerClick(Eng::Vector3(120, 80, 0));
  EXPECT_EQ(sent, (std::vector<Eng::Vector3>{Eng::Vector3(120, 80, 0)}));
  EXPECT_EQ(f->controller->Mistakes(), 1);
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::CountItems
