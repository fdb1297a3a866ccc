// The paint-identical-forms activity on one device, offline: the set-up's
// draws, the drop (beside every mould, on a target, on another mould) with
// its timings, refills, the hint's choices and delays, the finish and the
// completion, the pourers' pointer rules.
//
// The content's Paint4IdenticalForms_3 (TargetCount 3, MaxMistakes 2) has
// two object templates and three mould templates (Star, Heart, Moon), each
// with red (0), yellow (1) and blue (2) sand, a fill zone of 1.8 x 1.8 on
// its place and a pouring place at (0.6, 2) from it. The first object
// template has the groups GroupOf2 (Target 2, two moulds), GroupOf3 (Target
// 3, three) and GroupOf4 (Target 4, four) at (-5.5, 1), (0, 1), (5.5, 1)
// and the pourers red, yellow and blue at (-4, -3.6), (0, -3.6), (4, -3.6);
// the second GroupOf1 (Target 1, one mould) and GroupOf3 (Target 3, two) at
// (-3.5, 1) and (3.5, 1), and the pourers red and yellow at (-2, -3.6) and
// (2, -3.6). Everything runs at 60 frames a second.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/testing/math_activity_run.h"
#include "velmora/math/paint_identical_forms/velmora_paint4_identical_forms_controller.h"

namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms {
namespace {

using Lines = std::vector<std::string>;
using Controller = VelmoraPaint4IdenticalFormsController;
using ItemPtr = Controller::ItemPtr;
using PainterPtr = Controller::PainterPtr;
using Vec = Eng::Vector3;

constexpr const char* kFolder = "Velmora/Math/Activities/Paint4IdenticalForms/";
constexpr int kFps = 60;

// The centre of a mould's fill zone.
Vec Zone(const ItemPtr& item) { return item->Hierarchy()->FillZone->GetTransform()->Position(); }

struct FormsFixture {
  explicit FormsFixture(std::int32_t seed)
      : d("device", seed), run(d.LoadContext(0), kFolder, "Paint4IdenticalForms_3", "Velmora/Math/Levels/Counting_2") {
    state = run.Start(seed);
    controller = state->FormsController();
  }

  const std::vector<ItemPtr>& Items() { return controller->Items(); }
  const std::vector<PainterPtr>& Painters() { return controller->Painters(); }
  Vec Screen(Vec world) {
    const Vec s = run.provider->Camera()->WorldToScreenPoint(world);
    return Vec(s.x, s.y, 0.0f);
  }
  // A press on the pourer where it stands, a drag in two moves and the
  // drop with the finger at the world point.
  void Drop(const PainterPtr& painter, Vec to) {
    const Vec from = painter->Position();
    painter->OnHandlePointerDown(Screen(from));
    painter->OnHandleBeginDrag(Screen(from));
    painter->OnHandleDrag(Screen(from + (to - from) * 0.5f));
    painter->OnHandleEndDrag(Screen(to));
    painter->OnHandlePointerUp(Screen(to), true);
  }
  ItemPtr First(bool target) {
    for (const auto& item : Items())
      if (item->IsTarget() == target) return item;
    return nullptr;
  }
  std::vector<ItemPtr> Targets() {
    std::vector<ItemPtr> targets;
    for (const auto& item : Items())
      if (item->IsTarget()) targets.push_back(item);
    return targets;
  }
  Lines HeroAnimations() { return run.HeroAnimations(); }
  bool HandShown() {
    const auto& hint = controller->Tutorial();
    return hint && hint->Hand() && hint->Hand()->ActiveSelf();
  }
  void Step(int frames) { d.device.StepFrames(frames); }

  Testing::VelmoraDevice d;
  Testing::MathActivityRun<VelmoraPaint4IdenticalForms, VelmoraPaint4IdenticalFormsActivityState> run;
  std::shared_ptr<VelmoraPaint4IdenticalFormsActivityState> state;
  std::shared_ptr<Controller> controller;
};

// A fixture whose run drew the given object template.
std::unique_ptr<FormsFixture> WithTemplate(std::int32_t index) {
  for (std::int32_t seed = 1; seed < 64; ++seed) {
    auto f = std::make_unique<FormsFixture>(seed);
    if (f->state->ChosenTemplate() == index) return f;
  }
  return nullptr;
}

bool Near(Vec a, Vec b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

TEST(PaintIdenticalFormsTest, SetUpDrawsTheTemplateTheMouldTemplatesTheGroupPlacesAndTheHintInThatOrder) {
  struct Group {
    const char* name;
    std::size_t moulds;
    Vec at;
  };
  const std::vector<std::vector<Group>> templates{
      {{"GroupOf2", 2, Vec(-5.5f, 1, 0)}, {"GroupOf3", 3, Vec(0, 1, 0)}, {"GroupOf4", 4, Vec(5.5f, 1, 0)}},
      {{"GroupOf1", 1, Vec(-3.5f, 1, 0)}, {"GroupOf3", 2, Vec(3.5f, 1, 0)}}};
  const Lines mouldNames{"Paint4IdenticalFormsMould_Star", "Paint4IdenticalFormsMould_Heart",
                         "Paint4IdenticalFormsMould_Moon"};
  std::set<std::int32_t> drawn;
  for (std::int32_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(seed);
    FormsFixture f(seed);
    // The draws again: the object template, a key per mould template, a
    // key per group, then the first hint's key per pourer and per mould.
    Eng::Random::InitState(seed);
    const auto chosen = Eng::Random::Range(0, 2);
    const auto& groups = templates[static_cast<std::size_t>(chosen)];
    const auto moulds = Testing::KeyOrder(3);
    const auto places = Testing::KeyOrder(groups.size());
    std::size_t count = 0;
    for (const auto& g : groups) count += g.moulds;
    const auto hintPourer = Testing::KeyOrder(chosen == 0 ? 3 : 2).front();
    const auto hintMould = Testing::KeyOrder(count).front();
    drawn.insert(chosen);
    EXPECT_EQ(f.state->ChosenTemplate(), chosen);
    ASSERT_EQ(f.Items().size(), count);
    EXPECT_EQ(f.controller->GroupTemplates(), std::vector<std::size_t>(moulds.begin(), moulds.begin() + groups.size()));
    EXPECT_EQ(f.controller->GroupPlaces(), places);
    std::size_t index = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const auto& hierarchy = f.controller->Hierarchy()->Groups[g];
      EXPECT_EQ(hierarchy->GetSceneObject()->Name(), groups[g].name);
      EXPECT_TRUE(Near(hierarchy->GetTransform()->Position(), groups[places[g]].at)) << "group " << g << " moved";
      for (std::size_t k = 0; k < groups[g].moulds; ++k, ++index) {
        const auto& item = f.Items()[index];
        EXPECT_EQ(item->IsTarget(), std::string(groups[g].name) == "GroupOf3") << index;
        EXPECT_EQ(item->Instance()->Name().rfind(mouldNames[moulds[g]], 0), 0u) << item->Instance()->Name();
        const Vec place = hierarchy->ItemPositions[k]->Position();
        const Vec at = item->Instance()->GetTransform()->Position();
        EXPECT_TRUE(Near(at, place));
        EXPECT_FLOAT_EQ(at.z, 5.0f + 0.01f * place.y);
        EXPECT_FALSE(item->IsPainted());
        EXPECT_FLOAT_EQ(item->FillLevel(), 0.0f);
        EXPECT_FALSE(item->Hierarchy()->FillingSpriteRenderer->GetSceneObject()->ActiveSelf());
        EXPECT_FALSE(item->Hierarchy()->FullFillSpriteRenderer->GetSceneObject()->ActiveSelf());
        EXPECT_EQ(item->Hierarchy()->FullFillSpriteRenderer->Color(), Eng::Color(1, 1, 1, 0));
      }
    }
    EXPECT_EQ(f.controller->HintPainter(), f.Painters()[hintPourer]);
    EXPECT_EQ(f.controller->HintItem(), f.Items()[hintMould]);
  }
  EXPECT_EQ(drawn.size(), 2u) << "both object templates drawn";
}

TEST(PaintIdenticalFormsTest, PourersTakeTheirColoursAndTheFirstHintComesAfterSixSeconds) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->Painters().size(), 3u);
  const Lines names{"Red", "Yellow", "Blue"};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& painter = f->Painters()[i];
    EXPECT_EQ(painter->Hierarchy()->GetSceneObject()->Name(), names[i]) << "hierarchy order";
    EXPECT_EQ(painter->ColorIndex(), static_cast<std::int32_t>(i));
    EXPECT_EQ(painter->Hierarchy()->Ps->StartColor(), painter->Color());
    EXPECT_EQ(painter->Hierarchy()->Animator->GetInteger("Color"), static_cast<std::int32_t>(i));
    EXPECT_TRUE(Near(painter->StartPosition(), Vec(-4.0f + 4.0f * static_cast<float>(i), -3.6f, 0)));
  }
  ASSERT_TRUE(f->controller->Tutorial());
  f->Step(6 * kFps - 10);
  EXPECT_FALSE(f->HandShown()) << "the first hint waits 6 s";
  f->Step(20);
  EXPECT_TRUE(f->HandShown());
  const auto ghost = f->controller->Tutorial()->UnderlineObject();
  ASSERT_TRUE(ghost);
  EXPECT_EQ(ghost->GetComponent<VelmoraFormPainterHierarchy>()->SortingGroup->SortingOrder(), 100);
  EXPECT_FALSE(ghost->GetComponent<VelmoraFormPainterHierarchy>()->Ps->GetSceneObject()->ActiveSelf());
  EXPECT_FALSE(ghost->GetComponent<Eng::BoxCollider2D>()->Enabled()) << "the ghost takes no presses";

  Lines keys;
  for (const auto& asset : f->run.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"Paint4IdenticalFormsEnvironment", "Paint4IdenticalForms_3_Objects_1",
                         "Paint4IdenticalForms_3_Objects_2"}));
}

TEST(PaintIdenticalFormsTest, ADropBesideEveryMouldSendsThePourerBackAndCountsNothing) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto painter = f->Painters()[1];
  f->Drop(painter, Vec(0, -1.5f, 0));
  EXPECT_FALSE(f->controller->Tutorial()) << "every drop ends the hint";
  EXPECT_TRUE(painter->IsLocked());
  EXPECT_EQ(painter->SortingOrder(), 10);
  f->Step(28);
  EXPECT_TRUE(painter->IsLocked()) << "back in 0.5 s";
  f->Step(4);
  EXPECT_FALSE(painter->IsLocked());
  EXPECT_TRUE(Near(painter->Position(), painter->StartPosition()));
  EXPECT_EQ(painter->Hierarchy()->GetTransform()->LocalScale(), painter->StartScale());
  EXPECT_EQ(painter->SortingOrder(), 0);
  EXPECT_FALSE(painter->Hierarchy()->Animator->GetBool("Drag"));
  for (const auto& item : f->Items()) EXPECT_FALSE(item->IsPainted());
  f->Step(10 * kFps);
  EXPECT_EQ(f->controller->Mistakes(), 0);
  EXPECT_FALSE(f->controller->Tutorial()) << "no hint until a mould is judged";
}

TEST(PaintIdenticalFormsTest, WhereZonesOverlapTheEarlierMouldTakesTheDropAndThePourerPoursFromItsPlace) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  // The last mould (of the last group) moved half over the first one.
  const auto first = f->Items().front();
  const auto last = f->Items().back();
  const Vec at = first->Instance()->GetTransform()->Position();
  last->Instance()->GetTransform()->SetPosition(Vec(at.x + 0.5f, at.y, at.z));
  const Vec finger(at.x + 0.7f, at.y + 0.3f, 0);
  ASSERT_TRUE(first->IsOver(finger) && last->IsOver(finger));
  const auto painter = f->Painters()[1];
  f->Drop(painter, finger);
  f->Step(20);
  EXPECT_TRUE(first->IsPainted());
  EXPECT_FALSE(last->IsPainted());
  EXPECT_TRUE(Near(painter->Position(), first->PainterPosition())) << "wherever the finger was in the zone";
}

TEST(PaintIdenticalFormsTest, ATargetFillsInOneAndAHalfSecondsStaysFullAndBringsTheHintSixSecondsLater) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto painter = f->Painters()[2];
  const auto mould = f->First(true);
  f->Drop(painter, Zone(mould));
  EXPECT_EQ(painter->Hierarchy()->GetTransform()->LocalScale(), painter->StartScale() * 1.1f);
  // 0.3 s onto the pouring place, then the fill starts.
  f->Step(20);
  EXPECT_TRUE(Near(painter->Position(), mould->PainterPosition()));
  EXPECT_EQ(f->run.Animations(painter->Hierarchy()->Animator).back(), "SetTrigger SandPourOut");
  EXPECT_TRUE(mould->IsPainted()) << "painted from the start of its fill";
  EXPECT_EQ(mould->ColorIndex(), 2);
  // The judgement at 1.5 s.
  f->Step(90 - 20 - 3);
  EXPECT_TRUE(mould->IsFilling());
  EXPECT_GT(mould->FillLevel(), 0.0f);
  EXPECT_LT(mould->FillLevel(), 1.0f);
  EXPECT_TRUE(mould->Hierarchy()->FillingSpriteRenderer->GetSceneObject()->ActiveSelf());
  f->Step(5);
  EXPECT_FALSE(mould->IsFilling());
  EXPECT_FLOAT_EQ(mould->FillLevel(), 1.0f);
  EXPECT_TRUE(mould->Hierarchy()->FullFillSpriteRenderer->GetSceneObject()->ActiveSelf());
  EXPECT_FALSE(mould->Hierarchy()->FillingSpriteRenderer->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(f->HeroAnimations().back(), "SetTrigger RightAnswer_Short");
  EXPECT_EQ(f->controller->Mistakes(), 0);
  ASSERT_TRUE(f->controller->Tutorial());
  EXPECT_FALSE(f->controller->HintItem()->IsPainted()) << "the hint shows a mould still empty";
  f->Step(14);  // 1.75 s after the drop
  EXPECT_TRUE(painter->IsLocked()) << "back at 0.3 + 1 + 0.5 s";
  f->Step(6);
  EXPECT_FALSE(painter->IsLocked());
  EXPECT_TRUE(Near(painter->Position(), painter->StartPosition()));
  f->Step(6 * kFps - 10 - 20);
  EXPECT_FALSE(f->HandShown());
  f->Step(20);
  EXPECT_TRUE(f->HandShown());
  f->Step(3 * kFps);
  EXPECT_FLOAT_EQ(mould->FillLevel(), 1.0f) << "a target stays full";
  EXPECT_EQ(f->run.readyToComplete, 0);
}

TEST(PaintIdenticalFormsTest, AnotherMouldIsAMistakeDrainsInOneSecondAndBringsTheHintThreeSecondsLater) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto mould = f->First(false);
  f->Drop(f->Painters()[0], Zone(mould));
  f->Step(88);
  EXPECT_EQ(f->controller->Mistakes(), 0);
  f->Step(4);
  EXPECT_EQ(f->controller->Mistakes(), 1);
  EXPECT_EQ(f->HeroAnimations().back(), "SetTrigger WrongAnswer_1");
  bool known = false;
  for (const auto& clip : f->controller->VelmoraDescription()->Common->WrongAnswers)
    known = known || (clip && clip->Name() == f->controller->LastPhrase());
  EXPECT_TRUE(known) << f->controller->LastPhrase();
  EXPECT_TRUE(mould->IsPainted()) << "painted stays set";
  // Empty again 1 s after the judgement.
  f->Step(kFps - 4);
  EXPECT_GT(mould->FillLevel(), 0.0f);
  f->Step(6);
  EXPECT_FLOAT_EQ(mould->FillLevel(), 0.0f);
  EXPECT_FALSE(mould->Hierarchy()->FillingSpriteRenderer->GetSceneObject()->ActiveSelf());
  EXPECT_FALSE(mould->Hierarchy()->FullFillSpriteRenderer->GetSceneObject()->ActiveSelf());
  // The hint 3 s after the judgement (one second has passed).
  f->Step(2 * kFps - 10);
  EXPECT_FALSE(f->HandShown());
  f->Step(20);
  EXPECT_TRUE(f->HandShown());
  // Filled again, another mistake.
  f->Drop(f->Painters()[1], Zone(mould));
  f->Step(100);
  EXPECT_EQ(f->controller->Mistakes(), 2);
}

TEST(PaintIdenticalFormsTest, ARefillTakesTheLevelReachedAndLaysTheNewColourOverTheOld) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  // A full target again: the new colour, no fill time, judged right again.
  const auto target = f->First(true);
  f->Drop(f->Painters()[0], Zone(target));
  f->Step(2 * kFps);
  ASSERT_FLOAT_EQ(target->FillLevel(), 1.0f);
  const auto full = target->Hierarchy()->FullFillSpriteRenderer->GetSceneObject();
  f->Drop(f->Painters()[1], Zone(target));
  f->Step(18 + 12);  // onto the pouring place, then the 0.2 s sand change
  EXPECT_EQ(target->ColorIndex(), 1);
  f->Step(4);
  EXPECT_FALSE(target->IsFilling()) << "judged as soon as the new sand shows";
  EXPECT_EQ(f->HeroAnimations().back(), "SetTrigger RightAnswer_Short");
  // The full sand's layers: the last one shows, the ones below are hidden.
  const auto layers = full->GetComponentsInChildren<Eng::SpriteRenderer>(true);
  ASSERT_GE(layers.size(), 3u) << "its own and one per fill";
  EXPECT_FLOAT_EQ(layers.back()->Color().a, 1.0f);
  for (std::size_t i = 0; i + 1 < layers.size(); ++i) EXPECT_FLOAT_EQ(layers[i]->Color().a, 0.0f) << i;

  // A mould that drains: filled again from the level reached, in 1 minus
  // that level seconds.
  const auto wrong = f->First(false);
  f->Step(2 * kFps);
  f->Drop(f->Painters()[2], Zone(wrong));
  f->Step(90 + 2 + 30);  // judged, then half drained
  const float reached = wrong->FillLevel();
  ASSERT_GT(reached, 0.2f);
  ASSERT_LT(reached, 0.8f);
  EXPECT_EQ(f->controller->Mistakes(), 1);
  f->Drop(f->Painters()[0], Zone(wrong));
  f->Step(18 + 12);  // the level stays where it was while the sand changes
  const float restart = wrong->FillLevel();
  EXPECT_LT(restart, reached) << "the drain went on until the pour began";
  const int fill = static_cast<int>(std::ceil((1.0f - restart) * kFps));
  f->Step(fill - 3);
  EXPECT_EQ(f->controller->Mistakes(), 1);
  f->Step(6);
  EXPECT_EQ(f->controller->Mistakes(), 2);
}

TEST(PaintIdenticalFormsTest, APressOnAPouringPourerIsRefusedForTheWholeDrag) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto painter = f->Painters()[0];
  const auto target = f->First(true);
  f->Drop(painter, Zone(target));
  f->Step(30);
  ASSERT_TRUE(painter->IsLocked());
  const Vec at = painter->Position();
  f->Drop(painter, Zone(f->First(false)));
  EXPECT_FALSE(painter->IsHeld());
  EXPECT_TRUE(Near(painter->Position(), at)) << "the refused drag does not move it";
  f->Step(3 * kFps);
  EXPECT_EQ(f->controller->Mistakes(), 0);
  EXPECT_FALSE(f->First(false)->IsPainted());
  // A tap (press and release without a drag) gives the size back.
  painter->OnHandlePointerDown(f->Screen(painter->Position()));
  EXPECT_EQ(painter->Hierarchy()->GetTransform()->LocalScale(), painter->StartScale() * 1.1f);
  painter->OnHandlePointerUp(f->Screen(painter->Position()), false);
  EXPECT_EQ(painter->Hierarchy()->GetTransform()->LocalScale(), painter->StartScale());
}

TEST(PaintIdenticalFormsTest, TheLastTargetFinishesOpensTheTargetsInTurnAndCompletesSixSecondsLater) {
  struct Case {
    const char* name;
    int wrongDrops;
    const char* report;
  };
  for (const Case& c : {Case{"no mistake", 0, "successful 0"}, Case{"as many as allowed", 2, "successful 2"},
                        Case{"one more than allowed", 3, "failed 3"}}) {
    SCOPED_TRACE(c.name);
    auto f = WithTemplate(0);
    ASSERT_TRUE(f);
    for (int k = 0; k < c.wrongDrops; ++k) {
      f->Drop(f->Painters()[0], Zone(f->First(false)));
      f->Step(2 * kFps);
    }
    const auto targets = f->Targets();
    ASSERT_EQ(targets.size(), 3u);
    for (std::size_t k = 0; k + 1 < targets.size(); ++k) {
      f->Drop(f->Painters()[k], Zone(targets[k]));
      f->Step(2 * kFps);
    }
    std::vector<float> forms;
    for (const auto& t : targets) forms.push_back(t->Hierarchy()->Form->LocalPosition().y);
    f->Drop(f->Painters()[2], Zone(targets[2]));
    f->Step(88);
    ASSERT_FALSE(f->controller->IsFinished()) << "judged 1.5 s after the drop";
    for (int frame = 0; frame < 6 && !f->controller->IsFinished(); ++frame) f->Step(1);
    ASSERT_TRUE(f->controller->IsFinished());
    EXPECT_EQ(f->run.readyToComplete, 1);
    EXPECT_TRUE(f->controller->IsFinished());
    EXPECT_FALSE(f->controller->Tutorial());
    const auto hero = f->HeroAnimations().back();
    EXPECT_TRUE(hero == "SetTrigger RightAnswer_1" || hero == "SetTrigger RightAnswer_2") << hero;
    for (const auto& painter : f->Painters()) EXPECT_TRUE(painter->IsDisabled());
    // Target i opens 1.5 + 0.5 i s after the judgement and rises by 10 in
    // 2 s; the completion 6 s after the judgement.
    f->Step(kFps * 3 / 2 - 2);
    EXPECT_FLOAT_EQ(targets[0]->Hierarchy()->Form->LocalPosition().y, forms[0]);
    f->Step(kFps * 5 / 2 + 2);  // 4 s after the judgement
    EXPECT_FLOAT_EQ(targets[0]->Hierarchy()->Form->LocalPosition().y, forms[0] + 10.0f);
    EXPECT_LT(targets[2]->Hierarchy()->Form->LocalPosition().y, forms[2] + 10.0f);
    EXPECT_GT(targets[2]->Hierarchy()->Form->LocalPosition().y, forms[2]);
    for (const auto& item : f->Items()) {
      if (item->IsTarget()) continue;
      EXPECT_FLOAT_EQ(item->Hierarchy()->Form->LocalPosition().y, 0.0f) << "only the targets open";
    }
    f->Step(2 * kFps - 2);
    EXPECT_TRUE(f->run.reports.empty());
    f->Step(4);
    EXPECT_EQ(f->run.reports, (Lines{c.report}));
  }
}

TEST(PaintIdenticalFormsTest, AfterTheFinishThePourersIgnoreThePointerAndALateFillChangesNothing) {
  auto f = WithTemplate(1);
  ASSERT_TRUE(f);
  const auto targets = f->Targets();
  ASSERT_EQ(targets.size(), 2u);
  f->Drop(f->Painters()[0], Zone(targets[0]));
  f->Step(2 * kFps);
  // The last target and, half a second later, the other mould: its fill
  // ends after the finish has begun.
  f->Drop(f->Painters()[1], Zone(targets[1]));
  f->Step(kFps / 2);
  f->Drop(f->Painters()[0], Zone(f->First(false)));
  f->Step(62);
  ASSERT_TRUE(f->controller->IsFinished());
  f->Step(kFps);
  EXPECT_TRUE(f->First(false)->IsPainted());
  EXPECT_EQ(f->controller->Mistakes(), 0) << "judged after the finish: nothing";
  EXPECT_EQ(f->run.readyToComplete, 1);
  // The local pointer no longer reaches a pourer.
  auto event = std::make_shared<Eng::PointerEventData>();
  f->Painters()[1]->Hierarchy()->DraggableBehaviour->PointerDown.Raise(event);
  EXPECT_FALSE(f->Painters()[1]->IsHeld());
  f->Step(6 * kFps);
  EXPECT_EQ(f->run.reports, (Lines{"successful 0"}));
}

TEST(PaintIdenticalFormsTest, AWatchedPourerIgnoresLocalInputButReplaysTheSentEvents) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto painter = f->Painters()[0];
  std::vector<Vec> sent;
  painter->PointerDown().Subscribe([&](Vec p) { sent.push_back(p); });
  painter->SetIsDragDisabled(true);
  auto event = std::make_shared<Eng::PointerEventData>();
  painter->Hierarchy()->DraggableBehaviour->PointerDown.Raise(event);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(painter->IsHeld());
  painter->SetIsDragDisabled(false);
  event->SetUseDragThreshold(true);
  painter->Hierarchy()->DraggableBehaviour->PointerDown.Raise(event);
  EXPECT_FALSE(event->UseDragThreshold()) << "a drag begins with the first movement";
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_TRUE(painter->IsHeld());
}

TEST(PaintIdenticalFormsTest, ARefusedLocalPressRaisesNothingAndAReplayedPressEndsAPourStillRunning) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto painter = f->Painters()[0];
  int raised = 0;
  painter->PointerDown().Subscribe([&](Vec) { ++raised; });
  painter->BeginDrag().Subscribe([&](Vec) { ++raised; });
  painter->Drag().Subscribe([&](Vec) { ++raised; });
  painter->EndDrag().Subscribe([&](Vec) { ++raised; });
  painter->PointerUp().Subscribe([&](Vec, bool) { ++raised; });
  const auto target = f->First(true);
  f->Drop(painter, Zone(target));
  ASSERT_EQ(raised, 5);
  f->Step(5);
  ASSERT_TRUE(painter->IsLocked());
  // The local pointer on the pouring pourer: nothing of the gesture is
  // raised, so a watching device has nothing to replay.
  const auto& behaviour = painter->Hierarchy()->DraggableBehaviour;
  auto event = std::make_shared<Eng::PointerEventData>();
  behaviour->PointerDown.Raise(event);
  behaviour->BeginDrag.Raise(event);
  behaviour->Drag.Raise(event);
  behaviour->EndDrag.Raise(event);
  behaviour->PointerUp.Raise(event);
  EXPECT_EQ(raised, 5);
  EXPECT_FALSE(painter->IsHeld());

  // On a watching device the pupil's next press can come while the pour
  // still runs there: the pour runs to its end at once, its fill starts,
  // and the press is taken.
  painter->SetIsDragDisabled(true);
  EXPECT_FALSE(target->IsPainted()) << "still on its way to the mould";
  painter->OnHandlePointerDown(f->Screen(painter->Position()));
  EXPECT_TRUE(target->IsPainted()) << "the pour's steps ran in order";
  EXPECT_FALSE(painter->IsLocked());
  EXPECT_TRUE(painter->IsHeld());
  EXPECT_EQ(painter->Hierarchy()->GetTransform()->LocalScale(), painter->StartScale() * 1.1f);
  painter->OnHandlePointerUp(f->Screen(painter->Position()), false);
  EXPECT_TRUE(Near(painter->Position(), painter->StartPosition()));
  f->Step(2 * kFps);
  EXPECT_FLOAT_EQ(target->FillLevel(), 1.0f);
  EXPECT_EQ(f->HeroAnimations().back(), "SetTrigger RightAnswer_Short");
}

TEST(PaintIdenticalFormsTest, ThePassButtonCompletesAtOnceAndDisposalCancelsAPendingCompletion) {
  auto f = WithTemplate(1);
  ASSERT_TRUE(f);
  f->Drop(f->Painters()[0], Zone(f->First(false)));
  f->Step(2 * kFps);
  f->run.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f->run.reports, (Lines{"successful 1"}));

  auto g = WithTemplate(1);
  ASSERT_TRUE(g);
  for (const auto& target : g->Targets()) {
    g->Drop(g->Painters()[0], Zone(target));
    g->Step(2 * kFps);
  }
  ASSERT_TRUE(g->controller->IsFinished());
  g->state->Dispose();
  g->Step(8 * kFps);
  EXPECT_TRUE(g->run.reports.empty()) << "no completion after disposal";
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms
