// The number stickers activity on one device, offline: the board the set-up
// draws, the three kinds of drop (on a right place, on a wrong place,
// between places) with the paws' timings, the paws' queue, the hint, the
// end, the pass button, disposal and the sticker's pointer rules.
//
// The content's FindNumberOnSticker_3 (TargetNumber 3, MaxNumber 5,
// MaxMistakes 1) has one template: three stickers on the sheet at y = -3.5
// (x = -2.5, 0, 2.5), five places on the board at y = 2 (x = -6, -3, 0, 3,
// 6) and the two paws at (-7.5, 5) and (7.5, 5). Everything runs at 60
// frames a second; each step of the paws' timeline is checked a frame or two
// either side.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/engine/device/engine_random.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/exceptions.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/testing/math_activity_run.h"
#include "velmora/math/number_stickers/velmora_find_number_on_sticker_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker {
namespace {

using Lines = std::vector<std::string>;
using Controller = VelmoraFindNumberOnSticker;
using StickerPtr = Controller::StickerPtr;
using PlacePtr = Controller::PlacePtr;
using Vec = Eng::Vector3;

constexpr const char* kFolder = "Velmora/Math/Activities/FindNumberOnSticker/";
constexpr int kFps = 60;
const Vec kSheet[] = {Vec(-2.5f, -3.5f, 0.0f), Vec(0.0f, -3.5f, 0.0f), Vec(2.5f, -3.5f, 0.0f)};

struct StickersFixture {
  explicit StickersFixture(std::int32_t seed = 1)
      : d("device", seed),
        run(d.LoadContext(0), kFolder, "FindNumberOnSticker_3", "Velmora/Math/Levels/Counting_2") {
    state = run.Start(seed);
    controller = state->StickersController();
  }

  const std::vector<StickerPtr>& Stickers() { return controller->Items(); }
  const std::vector<PlacePtr>& Places() { return controller->Places(); }
  PlacePtr FreePlace(bool target) {
    for (const auto& place : Places())
      if (place->IsTarget() == target && !place->IsBusy()) return place;
    return nullptr;
  }
  Vec Screen(Vec world) { return run.provider->Camera()->WorldToScreenPoint(world); }
  // A drag of the sticker through its replay entries (screen points), from
  // its pivot to the point, in two moves.
  void Drag(const StickerPtr& sticker, Vec to) {
    const Vec from = sticker->Position();
    sticker->OnHandlePointerDown(Screen(from));
    sticker->OnHandleBeginDrag(Screen(from));
    sticker->OnHandleDrag(Screen(from + (to - from) * 0.5f));
    sticker->OnHandleEndDrag(Screen(to));
  }
  Lines Animations(std::size_t paw) { return run.Animations(controller->Hierarchy()->Paws[paw]->Animator); }
  bool Raised(std::size_t paw) {
    return controller->Hierarchy()->Paws[paw]->Animator->GetBool(VelmoraFindNumberOnStickersPawsController::Raised());
  }
  Vec PawPosition(std::size_t paw) { return controller->Hierarchy()->Paws[paw]->Transform->Position(); }
  float ScratchAlpha(const StickerPtr& sticker, std::size_t i) {
    return sticker->Hierarchy()->Scratches[i]->Color().a;
  }
  std::size_t Count(const std::string& animation) {
    const auto lines = run.HeroAnimations();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), animation));
  }
  bool HandShown() {
    const auto hint = controller->Tutorial();
    return hint && hint->Hand() && hint->Hand()->ActiveSelf();
  }
  void Step(int frames) { d.device.StepFrames(frames); }
  // Until the paws are idle and no sticker moves.
  void Settle() {
    for (int i = 0; i < 10 * kFps; ++i) {
      bool moving = controller->Paws()->Busy();
      for (const auto& sticker : Stickers()) moving = moving || sticker->Moving();
      if (!moving) return;
      Step(1);
    }
  }

  Testing::VelmoraDevice d;
  Testing::MathActivityRun<VelmoraFindNumberOnStickerActivity, VelmoraFindNumberOnStickerActivityState> run;
  std::shared_ptr<VelmoraFindNumberOnStickerActivityState> state;
  std::shared_ptr<Controller> controller;
};

TEST(NumberStickersTest, TheSetUpDrawsThePlacesOrderTheOtherNumbersAndTheFirstHintInThatOrder) {
  const std::vector<int> others{0, 1, 2, 4, 5};
  std::set<int> shownOthers;
  for (std::int32_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(seed);
    StickersFixture f(seed);
    // The draws again, in the activity's order: a key per place (in
    // template order), one of the other numbers per place beyond the
    // stickers, then the hint's key per sticker and per free place.
    Eng::Random::InitState(seed);
    const auto order = Testing::KeyOrder(5);
    std::vector<int> numbers{3, 3, 3};
    for (int k = 0; k < 2; ++k) numbers.push_back(others[static_cast<std::size_t>(Eng::Random::Range(0, 5))]);
    const auto hintSticker = Testing::KeyOrder(3)[0];
    const auto hintPlace = Testing::KeyOrder(5)[0];

    ASSERT_EQ(f.Stickers().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& sticker = f.Stickers()[i];
      EXPECT_EQ(sticker->Position(), kSheet[i]) << "hierarchy order";
      EXPECT_EQ(sticker->StartPosition(), kSheet[i]);
      EXPECT_EQ(sticker->BackIndex(), static_cast<int>(i % 2));
      EXPECT_EQ(sticker->Hierarchy()->Label->Text(), "<sprite=3>");
      EXPECT_EQ(sticker->Hierarchy()->BackSprite->Sprite(),
                i % 2 == 0 ? "VM_Sticker_Loose_1" : "VM_Sticker_Loose_2");
      for (std::size_t s = 0; s < 2; ++s)
        EXPECT_EQ(sticker->Hierarchy()->Scratches[s]->Color(), Eng::Color(1.0f, 1.0f, 1.0f, 0.0f));
      EXPECT_TRUE(sticker->Listening());
      EXPECT_FALSE(sticker->IsPlaced());
    }
    // The template's places, in template order.
    const auto all = f.controller->Hierarchy()->GetComponentsInChildren<VelmoraStickerPlaceHierarchy>();
    ASSERT_EQ(all.size(), 5u);
    ASSERT_EQ(f.Places().size(), 5u);
    int targets = 0;
    for (std::size_t i = 0; i < 5; ++i) {
      const auto& place = f.Places()[i];
      EXPECT_EQ(place->Hierarchy(), all[order[i]]) << "shuffled place " << i;
      EXPECT_EQ(place->IsTarget(), i < 3);
      EXPECT_EQ(place->Number(), numbers[i]);
      EXPECT_EQ(place->Hierarchy()->Label->Text(), "<sprite=" + std::to_string(numbers[i]) + " tint=1>");
      EXPECT_FALSE(place->IsBusy());
      targets += place->Number() == 3 ? 1 : 0;
      if (i >= 3) shownOthers.insert(place->Number());
    }
    EXPECT_EQ(targets, 3) << "exactly the first three places show the target";
    EXPECT_EQ(f.controller->HintSticker(), f.Stickers()[hintSticker]);
    EXPECT_EQ(f.controller->HintPlace(), f.Places()[hintPlace]);
    // The hint runs at once.
    f.Step(2);
    EXPECT_TRUE(f.HandShown());
    EXPECT_EQ(f.controller->Paws()->StartPositions(), (std::vector<Vec>{Vec(-7.5f, 5.0f, 0.0f), Vec(7.5f, 5.0f, 0.0f)}));
  }
  for (int n : shownOthers) EXPECT_NE(n, 3);
}

TEST(NumberStickersTest, ARightDropIsPressedOnByThePawOnThePlacesSideAndTheHintComesBackAfterFiveSeconds) {
  StickersFixture f;
  const auto sticker = f.Stickers()[0];
  const auto place = f.FreePlace(true);
  ASSERT_TRUE(place);
  const std::size_t paw = place->Position().x < 0.0f ? 0 : 1;
  const std::size_t other = 1 - paw;
  f.Drag(sticker, place->Position());
  EXPECT_EQ(f.controller->Sounds(), (Lines{"VM_FindNumberOnSticker_Take", "VM_FindNumberOnSticker_Put"}));
  EXPECT_TRUE(place->IsBusy());
  EXPECT_FALSE(sticker->Listening()) << "on its way, it cannot be grabbed";
  EXPECT_EQ(f.Count("SetTrigger RightAnswer_Short"), 1u);
  EXPECT_EQ(f.Count("SetTrigger WrongAnswer_1"), 0u);
  EXPECT_EQ(f.controller->Mistakes(), 0);
  EXPECT_EQ(sticker->SortingOrder(), sticker->BaseSortingOrder() + 5);
  // The paw reaches the place in 0.1 s and presses.
  f.Step(4);
  {
    const auto lines = f.Animations(paw);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "SetTrigger StickOn"), lines.end()) << "not yet";
  }
  f.Step(4);
  EXPECT_EQ(f.PawPosition(paw), place->Position());
  {
    const auto lines = f.Animations(paw);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SetTrigger StickOn"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "SetTrigger Scratch"), lines.end());
  }
  EXPECT_EQ(sticker->Position(), place->Position()) << "the glide (distance / 5 s) is over";
  EXPECT_EQ(sticker->SortingOrder(), sticker->BaseSortingOrder());
  // Stuck on 0.6 s after the drop.
  f.Step(34 - 8);
  EXPECT_FALSE(sticker->IsPlaced());
  f.Step(4);
  EXPECT_TRUE(sticker->IsPlaced());
  EXPECT_EQ(sticker->Hierarchy()->BackSprite->Sprite(), "VM_Sticker_Back_1");
  EXPECT_FALSE(f.Raised(paw));
  EXPECT_FALSE(f.Raised(other));
  EXPECT_EQ(f.controller->PlacedStickers(), 1);
  // The paw is back 1.2 s after the drop.
  f.Step(70 - 38);
  EXPECT_TRUE(f.controller->Paws()->Busy());
  f.Step(4);
  EXPECT_FALSE(f.controller->Paws()->Busy());
  EXPECT_EQ(f.PawPosition(paw), f.controller->Paws()->StartPositions()[paw]);
  // The hint 5 s after the drop.
  f.Step(5 * kFps - 74 - 3);
  EXPECT_FALSE(f.HandShown());
  f.Step(6);
  EXPECT_TRUE(f.HandShown());
  EXPECT_FALSE(f.controller->HintSticker()->IsPlaced()) << "the hint shows a sticker still on the sheet";
  EXPECT_FALSE(f.controller->HintPlace()->IsBusy());
  EXPECT_EQ(f.run.readyToComplete, 0);
}

TEST(NumberStickersTest, AWrongDropIsScratchedOffAndSlidesBackWithAnOvershootAndCostsAMistake) {
  StickersFixture f;
  const auto sticker = f.Stickers()[1];
  const auto place = f.FreePlace(false);
  ASSERT_TRUE(place);
  const std::size_t paw = place->Position().x < 0.0f ? 0 : 1;
  f.Drag(sticker, place->Position());
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_EQ(f.Count("SetTrigger WrongAnswer_1"), 1u);
  EXPECT_EQ(f.Count("SetTrigger RightAnswer_Short"), 0u);
  ASSERT_EQ(f.controller->Phrases().size(), 1u);
  EXPECT_EQ(f.controller->Phrases()[0].rfind("VM_Wrong_", 0), 0u) << f.controller->Phrases()[0];
  EXPECT_FALSE(place->IsBusy()) << "the wrong place is free again as soon as the paw takes the drop";
  EXPECT_FALSE(sticker->Listening());
  // 0.1 s to the place, "Scratch", 0.2 s: the mark at half, 0.2 s: full,
  // 0.1 s: it fades out in 0.5 s, then the sticker returns in 0.5 s.
  f.Step(16);
  EXPECT_EQ(f.ScratchAlpha(sticker, paw), 0.0f);
  {
    const auto lines = f.Animations(paw);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SetTrigger Scratch"), lines.end());
  }
  f.Step(24 - 16);
  EXPECT_EQ(f.ScratchAlpha(sticker, paw), 0.5f);
  EXPECT_EQ(f.ScratchAlpha(sticker, 1 - paw), 0.0f);
  EXPECT_FALSE(f.Raised(0));
  EXPECT_FALSE(f.Raised(1));
  f.Step(33 - 24);
  EXPECT_EQ(f.ScratchAlpha(sticker, paw), 1.0f);
  f.Step(51 - 33);
  EXPECT_GT(f.ScratchAlpha(sticker, paw), 0.0f);
  EXPECT_LT(f.ScratchAlpha(sticker, paw), 1.0f);
  EXPECT_EQ(sticker->Position(), place->Position()) << "it waits on the place while scratched";
  f.Step(68 - 51);
  EXPECT_EQ(f.ScratchAlpha(sticker, paw), 0.0f);
  // The return overshoots the sheet a little (out-back).
  float lowest = sticker->Position().y;
  for (int i = 0; i < 90 - 68; ++i) {
    f.Step(1);
    lowest = std::min(lowest, sticker->Position().y);
    if (i == 0) {
      EXPECT_FALSE(sticker->Listening());
    }
  }
  EXPECT_FALSE(sticker->Listening());
  EXPECT_LT(lowest, kSheet[1].y);
  f.Step(99 - 90);
  EXPECT_EQ(sticker->Position(), kSheet[1]);
  EXPECT_TRUE(sticker->Listening());
  EXPECT_EQ(sticker->SortingOrder(), sticker->BaseSortingOrder());
  EXPECT_FALSE(sticker->IsPlaced());
  // The hint 5 s after the drop.
  f.Step(5 * kFps - 99 - 3);
  EXPECT_FALSE(f.HandShown());
  f.Step(6);
  EXPECT_TRUE(f.HandShown());
}

TEST(NumberStickersTest, ADropBetweenPlacesOrOnABusyPlaceCostsNothingAndTheStickerSlidesBack) {
  StickersFixture f;
  const auto first = f.Stickers()[0];
  const auto second = f.Stickers()[2];
  // Between the places of x = -6 and x = -3 and the board's row: no place
  // closer than the square root of 0.7.
  f.Drag(first, Vec(-4.5f, 2.0f, 0.0f));
  EXPECT_EQ(f.controller->Mistakes(), 0);
  EXPECT_FALSE(f.controller->Paws()->Busy());
  EXPECT_FALSE(f.Raised(0));
  EXPECT_FALSE(f.Raised(1));
  EXPECT_FALSE(f.controller->Tutorial() && f.HandShown());
  f.Step(32);
  EXPECT_EQ(first->Position(), kSheet[0]) << "back in 0.5 s";
  EXPECT_TRUE(first->Listening());
  // Just inside and just outside the distance: 0.83 and 0.84 from a place
  // (0.83^2 = 0.6889, 0.84^2 = 0.7056).
  const auto target = f.FreePlace(true);
  f.Drag(first, target->Position() + Vec(0.0f, -0.84f, 0.0f));
  EXPECT_FALSE(target->IsBusy());
  f.Step(32);
  f.Drag(first, target->Position() + Vec(0.0f, -0.83f, 0.0f));
  EXPECT_TRUE(target->IsBusy());
  // The place is taken: the next sticker dropped on it goes back.
  f.Drag(second, target->Position());
  EXPECT_EQ(f.controller->Mistakes(), 0);
  EXPECT_TRUE(second->Moving());
  f.Step(32);
  EXPECT_EQ(second->Position(), kSheet[2]);
  EXPECT_EQ(f.controller->Paws()->Targets().size(), 1u);
}

TEST(NumberStickersTest, TwoQuickDropsArePressedOnOneAfterTheOtherTwelveTenthsOfASecondApart) {
  StickersFixture f;
  const auto a = f.Stickers()[0];
  const auto b = f.Stickers()[1];
  const auto placeA = f.FreePlace(true);
  f.Drag(a, placeA->Position());
  const auto placeB = f.FreePlace(true);
  ASSERT_NE(placeA, placeB);
  f.Drag(b, placeB->Position());
  EXPECT_EQ(f.controller->Paws()->Targets().size(), 2u);
  EXPECT_EQ(f.Count("SetTrigger RightAnswer_Short"), 2u);
  f.Step(38);
  EXPECT_TRUE(a->IsPlaced());
  EXPECT_FALSE(b->IsPlaced());
  // The second cycle starts when the first ends (1.2 s), its sticker stuck
  // on 0.6 s later.
  f.Step(106 - 38);
  EXPECT_FALSE(b->IsPlaced());
  f.Step(4);
  EXPECT_TRUE(b->IsPlaced());
  f.Step(140 - 110);
  EXPECT_TRUE(f.controller->Paws()->Busy());
  f.Step(8);
  EXPECT_FALSE(f.controller->Paws()->Busy()) << "both cycles over after 2.4 s";
  EXPECT_EQ(f.controller->PlacedStickers(), 2);
}

TEST(NumberStickersTest, ThePawOnTheStickersSideRisesWhileItIsDraggedButNotWhileDropsWait) {
  StickersFixture f;
  const auto sticker = f.Stickers()[0];
  sticker->OnHandlePointerDown(f.Screen(sticker->Position()));
  EXPECT_TRUE(f.Raised(0)) << "x = -2.5: the left paw";
  EXPECT_FALSE(f.Raised(1));
  EXPECT_FALSE(f.controller->Tutorial()) << "the hint goes while a sticker is held";
  EXPECT_EQ(sticker->SortingOrder(), sticker->BaseSortingOrder() + 10);
  sticker->OnHandleDrag(f.Screen(Vec(1.0f, -3.5f, 0.0f)));
  EXPECT_FALSE(f.Raised(0));
  EXPECT_TRUE(f.Raised(1));
  // A right place off the middle (at x = 0 the side is a matter of
  // rounding).
  PlacePtr place;
  for (const auto& candidate : f.Places())
    if (candidate->IsTarget() && candidate->Position().x != 0.0f) place = candidate;
  ASSERT_TRUE(place);
  sticker->OnHandleDrag(f.Screen(place->Position()));
  sticker->OnHandleEndDrag(f.Screen(place->Position()));
  const bool left = place->Position().x < 0.0f;
  EXPECT_EQ(f.Raised(0), left);
  // While the drop waits for its paw, another sticker raises nothing.
  const auto next = f.Stickers()[2];
  next->OnHandlePointerDown(f.Screen(next->Position()));
  next->OnHandleDrag(f.Screen(Vec(-1.0f, -3.0f, 0.0f)));
  EXPECT_EQ(f.Raised(0), left);
  EXPECT_EQ(f.Raised(1), !left);
}

TEST(NumberStickersTest, MistakesDecideTheResultAndTheActivityCompletesThreeSecondsAfterTheLastStickerIsStuckOn) {
  struct Case {
    const char* name;
    int wrongDrops;
    bool missFirst;
    const char* report;
  };
  for (const Case& c : {Case{"no mistake", 0, false, "successful 0"}, Case{"a miss costs nothing", 0, true, "successful 0"},
                        Case{"one wrong place, as many as allowed", 1, false, "successful 1"},
                        Case{"two wrong places", 2, false, "failed 2"}}) {
    SCOPED_TRACE(c.name);
    StickersFixture f;
    if (c.missFirst) {
      f.Drag(f.Stickers()[0], Vec(-4.5f, 2.0f, 0.0f));
      f.Settle();
    }
    for (int k = 0; k < c.wrongDrops; ++k) {
      f.Drag(f.Stickers()[0], f.FreePlace(false)->Position());
      f.Settle();
    }
    for (std::size_t i = 0; i < 3; ++i) {
      f.Drag(f.Stickers()[i], f.FreePlace(true)->Position());
      if (i < 2) f.Settle();
    }
    EXPECT_EQ(f.Count("SetTrigger RightAnswer_Short"), 2u) << "not for the last sticker";
    EXPECT_EQ(f.run.readyToComplete, 0) << "not at the drop";
    // Stuck on 0.6 s after the last drop: ready, the heroes' and the
    // phrase's right answer, no hint; the completion 3 s later.
    f.Step(38);
    EXPECT_EQ(f.run.readyToComplete, 1);
    EXPECT_EQ(f.Count("SetTrigger RightAnswer_1") + f.Count("SetTrigger RightAnswer_2"), 1u);
    EXPECT_EQ(f.controller->Phrases().back().rfind("VM_Right_", 0), 0u) << f.controller->Phrases().back();
    EXPECT_FALSE(f.controller->Tutorial());
    f.Step(3 * kFps - 6);
    EXPECT_TRUE(f.run.reports.empty());
    f.Step(8);
    EXPECT_EQ(f.run.reports, (Lines{c.report}));
  }
}

TEST(NumberStickersTest, ALastStickerDroppedWhileThePawsAreBusyBringsNoHandOverTheFinishedBoard) {
  // The last two stickers dropped one after the other: when the last one is
  // dropped only one is stuck on, but every sticker has been judged onto a
  // right place. The last drop is no right step (no short right answer, no
  // hint: the drops judged decide it, not the paws' clock) and the end, 1.8 s
  // later, brings no hand either.
  StickersFixture f;
  f.Drag(f.Stickers()[0], f.FreePlace(true)->Position());
  f.Settle();
  f.Drag(f.Stickers()[1], f.FreePlace(true)->Position());
  EXPECT_TRUE(f.controller->Tutorial()) << "one sticker left to show";
  f.Drag(f.Stickers()[2], f.FreePlace(true)->Position());
  EXPECT_EQ(f.Count("SetTrigger RightAnswer_Short"), 2u);
  EXPECT_FALSE(f.controller->Tutorial());
  f.Step(106);
  EXPECT_EQ(f.run.readyToComplete, 0);
  f.Step(4);
  EXPECT_EQ(f.run.readyToComplete, 1);
  EXPECT_FALSE(f.controller->Tutorial());
  f.Step(5 * kFps - 110 + 6);
  EXPECT_FALSE(f.HandShown());
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
}

TEST(NumberStickersTest, ThePassButtonCompletesAtOnceAndDisposalCancelsAPendingCompletion) {
  StickersFixture f;
  f.Drag(f.Stickers()[0], f.FreePlace(false)->Position());
  f.run.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f.run.reports, (Lines{"successful 1"}));

  StickersFixture g(2);
  for (std::size_t i = 0; i < 3; ++i) {
    g.Drag(g.Stickers()[i], g.FreePlace(true)->Position());
    g.Settle();
  }
  EXPECT_EQ(g.run.readyToComplete, 1);
  g.state->Dispose();
  g.Step(4 * kFps);
  EXPECT_TRUE(g.run.reports.empty()) << "no completion after disposal";
}

TEST(NumberStickersTest, TheHintsGhostIsACopyThatCannotBeGrabbedAtMostThreeQuartersOpaque) {
  StickersFixture f;
  const auto sticker = f.Stickers()[0];
  const auto copy = sticker->GetCopy();
  auto hierarchy = copy->GetComponent<VelmoraStickerHierarchy>();
  ASSERT_TRUE(hierarchy);
  EXPECT_EQ(copy->GetTransform()->Position(), sticker->Position());
  EXPECT_EQ(hierarchy->SortingGroup->SortingOrder(), 500);
  EXPECT_FALSE(copy->GetComponent<Eng::Collider2D>()->Enabled());
  EXPECT_TRUE(sticker->Hierarchy()->GetSceneObject()->GetComponent<Eng::Collider2D>()->Enabled());
  for (float v : {0.0f, 0.5f, 1.0f}) {
    VelmoraStickerController::DoFade(copy, v);
    EXPECT_EQ(hierarchy->Label->Color().a, 0.75f * v);
    EXPECT_EQ(hierarchy->BackSprite->Color().a, 0.75f * v);
  }
  EXPECT_EQ(sticker->Hierarchy()->Label->Color().a, 1.0f) << "the sticker itself keeps its look";
}

TEST(NumberStickersTest, AWatchedStickerIgnoresTheLocalPointerButReplaysTheSentInputAndAPressEndsAReturn) {
  StickersFixture f;
  const auto sticker = f.Stickers()[0];
  std::vector<Vec> sent;
  sticker->PointerDown().Subscribe([&](Vec p) { sent.push_back(p); });
  sticker->SetIsDragDisabled(true);
  auto event = std::make_shared<Eng::PointerEventData>();
  event->SetPosition(Eng::Vector2(100.0f, 100.0f));
  sticker->Hierarchy()->DraggableBehaviour->PointerDown.Raise(event);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(sticker->Dragging());
  // The replays work whatever the flag says.
  f.Drag(sticker, Vec(-4.5f, 2.0f, 0.0f));
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sticker->Moving());
  // The pupil's next press arrives while this device still runs the
  // return: the return ends at once, and the drag starts from the sheet.
  f.Step(10);
  ASSERT_NE(sticker->Position(), kSheet[0]);
  sticker->OnHandlePointerDown(f.Screen(kSheet[0]));
  EXPECT_EQ(sticker->Position(), kSheet[0]);
  EXPECT_FALSE(sticker->Moving());
  EXPECT_TRUE(sticker->Dragging());
  f.Step(40);
  EXPECT_EQ(sticker->Position(), kSheet[0]) << "the ended return does not come back";
  EXPECT_EQ(Testing::IgnoredReplayWarnings(f.d.device, {[&] { sticker->OnHandlePointerUp(Vec(), true); },
                                                        [&] { sticker->OnHandlePointerUp(Vec(), false); }}),
            1)
      << "a sticker never raises pointer-up: its replays do nothing, the first is logged";
  EXPECT_TRUE(sticker->Dragging()) << "still held";
}

// The playing device's verdicts are peer input: a watching sticker keeps at
// most 64 that no drop has taken yet, the oldest going first.
TEST(NumberStickersTest, AWatchingStickerKeepsAtMostSixtyFourVerdictsTheOldestGoingFirst) {
  StickersFixture f;
  auto& sticker = *f.Stickers()[0];
  EXPECT_FALSE(sticker.TakePlayerVerdict()) << "none came";
  for (int i = 0; i < 70; ++i) sticker.AddPlayerVerdict(i);
  for (int i = 6; i < 70; ++i) ASSERT_EQ(sticker.TakePlayerVerdict(), std::optional<std::int32_t>(i));
  EXPECT_FALSE(sticker.TakePlayerVerdict());
}

TEST(NumberStickersTest, TheLocalPointerDrivesTheStickerThroughItsOwnHandlers) {
  StickersFixture f;
  const auto sticker = f.Stickers()[2];
  const auto place = f.FreePlace(true);
  auto at = [&](Vec world) {
    auto e = std::make_shared<Eng::PointerEventData>();
    const Vec s = f.Screen(world);
    e->SetPosition(Eng::Vector2(s.x, s.y));
    return e;
  };
  const auto& behaviour = sticker->Hierarchy()->DraggableBehaviour;
  behaviour->PointerDown.Raise(at(kSheet[2]));
  behaviour->BeginDrag.Raise(at(kSheet[2]));
  behaviour->Drag.Raise(at((kSheet[2] + place->Position()) * 0.5f));
  behaviour->EndDrag.Raise(at(place->Position()));
  EXPECT_TRUE(place->IsBusy());
  // On its way the sticker no longer takes the pointer.
  behaviour->PointerDown.Raise(at(sticker->Position()));
  EXPECT_FALSE(sticker->Dragging());
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker
