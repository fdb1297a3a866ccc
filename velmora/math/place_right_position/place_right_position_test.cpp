// The place-to-the-right-position activity on one device, offline: the set
// and the shuffles of the set-up, the three kinds of drop (beside every free
// place, on a wrong place, on the right place) with their timings, the hint
// and its choice of place, the finish and the item's pointer rules.
//
// The content's PlaceToRightPosition_3 (MaxMistakes 1) has the sets
// {1, 2, 3}, {2, 4, 5} and {3, 1, 4} and one template: five items numbered
// 1 to 5 (Apple .. Lemon), five start positions at y = -3 and five places
// of 2 x 2 at y = 2 (x = -6, -3, 0, 3, 6), each anchored at its centre.
// Everything runs at 60 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/testing/math_activity_run.h"
#include "velmora/math/place_right_position/testing/place_right_position_test_support.h"
#include "velmora/math/place_right_position/velmora_place_to_right_position_controller.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition {
namespace {

using Lines = std::vector<std::string>;
using Controller = VelmoraPlaceToRightPositionController;
using ItemPtr = Controller::ItemPtr;
using PlacePtr = Controller::PlacePtr;
using Vec = Eng::Vector3;

constexpr const char* kFolder = "Velmora/Math/Activities/PlaceToRightPosition/";
constexpr int kFps = 60;

struct PlaceFixture {
  explicit PlaceFixture(std::int32_t seed)
      : d("device", seed),
        seed(seed),
        run(d.LoadContext(0), kFolder, "PlaceToRightPosition_3", "Velmora/Math/Levels/Counting_2") {
    state = run.Start(seed);
    controller = state->PlaceController();
  }

  const std::vector<ItemPtr>& Items() { return controller->Items(); }
  const std::vector<PlacePtr>& Places() { return controller->Places(); }
  PlacePtr PlaceOf(std::int32_t target) { return TestSupport::PlaceOf(controller, target); }
  PlacePtr WrongPlaceFor(const ItemPtr& item) { return TestSupport::WrongPlaceFor(controller, item); }
  void Drag(const ItemPtr& item, Vec to) { TestSupport::Drag(item, to); }
  Lines Animations(const Eng::Handle<Eng::Animator>& animator) { return run.Animations(animator); }
  Lines HeroAnimations() { return run.HeroAnimations(); }
  bool HandShown() {
    const auto hint = controller->Tutorial();
    return hint && hint->Hand() && hint->Hand()->ActiveSelf();
  }
  void Step(int frames) { d.device.StepFrames(frames); }

  Testing::VelmoraDevice d;
  std::int32_t seed;
  Testing::MathActivityRun<VelmoraPlaceToRightPositionActivity, VelmoraPlaceToRightPositionActivityState> run;
  std::shared_ptr<VelmoraPlaceToRightPositionActivityState> state;
  std::shared_ptr<Controller> controller;
};

// The ascending order of keys drawn one per entry.
std::vector<std::size_t> KeyOrder(std::size_t count) {
  std::vector<std::pair<float, std::size_t>> keyed;
  for (std::size_t i = 0; i < count; ++i) keyed.emplace_back(Eng::Random::Value(), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::size_t> order;
  for (const auto& entry : keyed) order.push_back(entry.second);
  return order;
}

TEST(PlaceToRightPositionTest, TheSetAndTheShufflesFollowTheSetUpOrderAndTheOtherItemsHide) {
  const std::vector<std::vector<std::int32_t>> sets{{1, 2, 3}, {2, 4, 5}, {3, 1, 4}};
  const Lines names{"Apple", "Pear", "Plum", "Cherry", "Lemon"};
  std::set<std::int32_t> drawn;
  for (std::int32_t seed : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(seed);
    PlaceFixture f(seed);
    // The draws again, in the activity's order: the set, a key per start
    // position, a phase per item (its one animator), a key per place, a
    // phase per place in play.
    Eng::Random::InitState(seed);
    const auto set = Eng::Random::Range(0, 3);
    const auto positions = KeyOrder(5);
    std::vector<float> itemPhases;
    for (int i = 0; i < 3; ++i) itemPhases.push_back(Eng::Random::Range(0.0f, 5.0f));
    const auto places = KeyOrder(5);
    drawn.insert(set);
    EXPECT_EQ(f.controller->ChosenSet(), set);
    const auto& targets = sets[static_cast<std::size_t>(set)];
    const auto& hierarchy = f.controller->Hierarchy();
    ASSERT_EQ(f.Items().size(), 3u);
    ASSERT_EQ(f.Places().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& item = f.Items()[i];
      EXPECT_EQ(item->Target(), targets[i]);
      EXPECT_EQ(item->Hierarchy()->GetSceneObject()->Name(), names[static_cast<std::size_t>(targets[i] - 1)]);
      EXPECT_EQ(item->Parent(), hierarchy->Positions[positions[i]].Get()) << "shuffled position " << i;
      EXPECT_EQ(item->Position(), hierarchy->Positions[positions[i]]->Position());
      ASSERT_EQ(item->Phases().size(), 1u);
      EXPECT_EQ(item->Phases()[0], itemPhases[i]);
      EXPECT_TRUE(item->Listening());
      const auto& place = f.Places()[i];
      EXPECT_EQ(place->Hierarchy(), hierarchy->Places[places[i]]) << "shuffled place " << i;
      EXPECT_EQ(place->Target(), targets[i]);
      EXPECT_EQ(place->Hierarchy()->Text->Text(), "<sprite=" + std::to_string(targets[i]) + " tint=1>");
      EXPECT_FALSE(place->IsCompleted());
    }
    for (const auto& item : hierarchy->Items)
      EXPECT_EQ(item->GetSceneObject()->ActiveSelf(),
                std::find(targets.begin(), targets.end(), item->Target) != targets.end())
          << item->GetSceneObject()->Name();
    // The places outside the set keep the template's (empty) label.
    for (std::size_t k = 3; k < 5; ++k) EXPECT_EQ(hierarchy->Places[places[k]]->Text->Text(), "");
  }
  EXPECT_EQ(drawn.size(), 3u) << "every set drawn by some seed";
}

TEST(PlaceToRightPositionTest, TheCatalogueListsTheEnvironmentThenTheTemplateAndTheFirstHintComesAfterSixSeconds) {
  PlaceFixture f(1);
  Lines keys;
  for (const auto& asset : f.run.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"PlaceToRightPositionEnvironment", "PlaceToRightPosition_3_Object"}));
  f.Step(6 * kFps - 6);
  EXPECT_FALSE(f.controller->Tutorial()) << "only the hint's timer runs for 6 s";
  f.Step(12);
  ASSERT_TRUE(f.controller->Tutorial());
  ASSERT_TRUE(f.controller->HintItem());
  ASSERT_TRUE(f.controller->HintPlace());
  // Halfway through the hand's first fade-in and move the ghost is there:
  // a copy that cannot be grabbed, drawn 100 above the item.
  f.Step(kFps);
  EXPECT_TRUE(f.HandShown());
  const auto& ghost = f.controller->Tutorial()->UnderlineObject();
  ASSERT_TRUE(ghost);
  auto copy = ghost->GetComponent<VelmoraPlaceToRightPositionItemHierarchy>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->SortingGroup->SortingOrder(), 10 + 100);
  EXPECT_FALSE(copy->DraggableBehaviour->GetSceneObject()->GetComponent<Eng::Collider2D>()->Enabled());
  EXPECT_TRUE(f.controller->HintItem()->Hierarchy()->DraggableBehaviour->GetSceneObject()
                  ->GetComponent<Eng::Collider2D>()->Enabled())
      << "the item itself can still be grabbed";
}

TEST(PlaceToRightPositionTest, EachKindOfDropHasItsOwnMistakeSoundAnimationReturnAndHintDelay) {
  struct Case {
    const char* name;
    // Where the item is dropped: 0 beside every place (6 units along its
    // row), 1 on a wrong place's anchor, 2 on its own place, 0.6 right and
    // 0.8 above the anchor (1 unit from it).
    int where;
    int mistakes;
    Lines sounds;         // the one-shots after the glide
    Lines itemAnimations; // what the item's animator got
    Lines heroes;
    float backAfter;      // s from the drop until it rests again (0: never)
    float hintAfter;      // s from the drop until the hint shows
  };
  const Case cases[] = {
      // 6 units at 3 units a second: 2 s.
      {"beside", 0, 0, {"VM_PlaceToRightPosition_Take"}, {"SetBool Move True", "SetBool Move False"}, {}, 2.0f, 6.0f},
      // 3.7 s of "Wrong", then 1.5 s back: 5.2 s.
      {"wrong",
       1,
       1,
       {"VM_PlaceToRightPosition_Take", "VM_PlaceToRightPosition_Incorrect"},
       {"SetBool Move True", "SetTrigger Wrong", "SetBool Move False"},
       {"SetTrigger WrongAnswer_1"},
       5.2f,
       6.0f},
      // 1 unit at 3 units a second: there after 1/3 s, the hint 9 s after.
      {"right",
       2,
       0,
       {"VM_PlaceToRightPosition_Take", "VM_PlaceToRightPosition_Correct"},
       {"SetBool Move True", "SetTrigger Right"},
       {},
       0.0f,
       9.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceFixture f(3);
    const auto item = f.Items()[0];
    const Vec start = item->Position();
    Vec to;
    if (c.where == 0) to = start + Vec(start.x > 0.0f ? -6.0f : 6.0f, 0.0f, 0.0f);
    if (c.where == 1) to = f.WrongPlaceFor(item)->AnchorTransform()->Position();
    if (c.where == 2) to = f.PlaceOf(item->Target())->AnchorTransform()->Position() + Vec(0.6f, 0.8f, 0.0f);
    item->OnHandlePointerDown(start);
    EXPECT_TRUE(item->Dragging());
    EXPECT_EQ(item->SortingOrder(), 10 + 10) << "drawn 10 above while dragged";
    EXPECT_EQ(item->Transform()->ParentPtr(), nullptr) << "detached while dragged";
    item->OnHandleDrag(start + (to - start) * 0.5f);
    item->OnHandleDrag(to);
    EXPECT_EQ(item->Position(), to) << "moved by the pointer's movement";
    item->OnHandlePointerUp(Vec(100.0f, 100.0f, 0.0f), true);
    EXPECT_FALSE(item->Dragging());
    EXPECT_FALSE(item->Listening()) << "the item ignores the pointer until it is back or placed";
    EXPECT_EQ(f.controller->Mistakes(), c.mistakes);
    EXPECT_EQ(f.HeroAnimations(), c.heroes);
    if (c.where == 2) {
      EXPECT_TRUE(f.PlaceOf(item->Target())->IsCompleted()) << "the place is taken at the drop";
    }
    if (c.where == 1) {
      f.Step(static_cast<int>(std::lround(3.6f * kFps)));
      EXPECT_EQ(item->Position(), to) << "it stays while its mistake shows";
    }
    if (c.backAfter > 0.0f) {
      f.Step(static_cast<int>(std::lround(c.backAfter * kFps)) - 3 - (c.where == 1 ? 216 : 0));
      EXPECT_FALSE(item->Listening()) << "still gliding back";
      f.Step(6);
      EXPECT_TRUE(item->Listening());
      EXPECT_EQ(item->Position(), start);
      EXPECT_EQ(item->Transform()->ParentPtr(), item->Parent());
      EXPECT_EQ(item->SortingOrder(), 10);
      EXPECT_FALSE(item->IsCompleted());
    } else {
      f.Step(kFps / 3 - 3);
      EXPECT_FALSE(item->IsCompleted()) << "still gliding";
      EXPECT_EQ(f.controller->Sounds(), (Lines{"VM_PlaceToRightPosition_Take"})) << "the correct sound on arrival";
      f.Step(6);
      EXPECT_TRUE(item->IsCompleted());
      EXPECT_EQ(item->Position(), f.PlaceOf(item->Target())->AnchorTransform()->Position());
      EXPECT_EQ(item->Transform()->ParentPtr(), f.PlaceOf(item->Target())->AnchorTransform());
      EXPECT_EQ(item->SortingOrder(), 10);
    }
    EXPECT_EQ(f.controller->Sounds(), c.sounds);
    EXPECT_EQ(f.Animations(item->Hierarchy()->Animators[0]), c.itemAnimations);
    // The hint's timer started at the drop.
    const int since = c.backAfter > 0.0f ? static_cast<int>(std::lround(c.backAfter * kFps)) + 3
                                          : kFps / 3 + 3;
    f.Step(static_cast<int>(std::lround(c.hintAfter * kFps)) - since - 6);
    EXPECT_FALSE(f.controller->Tutorial()) << "no hint yet";
    f.Step(12);
    EXPECT_TRUE(f.controller->Tutorial()) << "the hint " << c.hintAfter << " s after the drop";
    EXPECT_TRUE(f.run.reports.empty());
  }
}

TEST(PlaceToRightPositionTest, TakingAnItemRemovesTheHintAndItsPendingTimer) {
  PlaceFixture f(2);
  f.Step(7 * kFps);
  ASSERT_TRUE(f.HandShown());
  const auto item = f.Items()[1];
  const Vec start = item->Position();
  f.Drag(item, start + Vec(0.0f, 1.0f, 0.0f));  // beside every place: back in 1/3 s, the hint after 6 s
  EXPECT_FALSE(f.controller->Tutorial()) << "the hint went with the take";
  f.Step(3 * kFps);
  // Taking an item again before the 6 s are over cancels that timer.
  item->OnHandlePointerDown(item->Position());
  f.Step(5 * kFps);
  EXPECT_FALSE(f.controller->Tutorial()) << "no hint while the item is held";
  item->OnHandlePointerUp(Vec(), true);
  f.Step(6 * kFps - 6);
  EXPECT_FALSE(f.controller->Tutorial());
  f.Step(12);
  EXPECT_TRUE(f.controller->Tutorial());
}

TEST(PlaceToRightPositionTest, FromTheSecondMistakeOnTheHintShowsTheItemsOwnPlace) {
  // Before: any free place may be shown (some seeds show a wrong one);
  // after two mistakes every hint shows the chosen item's place.
  bool someWrongBefore = false;
  for (std::int32_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(seed);
    PlaceFixture f(seed);
    for (int hint = 0; hint < 4; ++hint) {
      f.Step(6 * kFps + 6);
      ASSERT_TRUE(f.controller->HintItem());
      if (f.controller->HintPlace()->Target() != f.controller->HintItem()->Target()) someWrongBefore = true;
      // A miss restarts the hint: another draw of item and place.
      const auto item = f.Items()[2];
      f.Drag(item, item->Position() + Vec(0.0f, 0.3f, 0.0f));
    }
    for (int mistake = 0; mistake < 2; ++mistake) {
      const auto item = f.Items()[static_cast<std::size_t>(mistake)];
      f.Drag(item, f.WrongPlaceFor(item)->AnchorTransform()->Position());
      EXPECT_EQ(f.controller->Mistakes(), mistake + 1);
      if (mistake == 0) {
        // One mistake still lets the hint show any free place.
        f.Step(6 * kFps + 6);
        ASSERT_TRUE(f.controller->HintItem());
      }
    }
    for (int hint = 0; hint < 3; ++hint) {
      f.Step(6 * kFps + 6);
      ASSERT_TRUE(f.controller->HintItem());
      EXPECT_EQ(f.controller->HintPlace()->Target(), f.controller->HintItem()->Target());
      EXPECT_FALSE(f.controller->HintItem()->IsCompleted());
      // A miss restarts the hint: another draw of item and place.
      const auto item = f.Items()[2];
      if (item->Listening()) f.Drag(item, item->Position() + Vec(0.0f, 0.3f, 0.0f));
    }
  }
  EXPECT_TRUE(someWrongBefore) << "with fewer than two mistakes the hint shows the gesture, not the answer";
}

TEST(PlaceToRightPositionTest, TheLastItemOnItsPlaceFinishesOnceAndTheActivityCompletesSixSecondsLater) {
  PlaceFixture f(4);
  const auto& items = f.Items();
  // A wrong drop first: one mistake, allowed (MaxMistakes 1).
  f.Drag(items[0], f.WrongPlaceFor(items[0])->AnchorTransform()->Position());
  f.Step(6 * kFps);
  for (const auto& item : items) {
    f.Drag(item, f.PlaceOf(item->Target())->AnchorTransform()->Position());
    if (item != items.back()) f.Step(kFps);
  }
  EXPECT_TRUE(f.controller->IsAllPlacesCompleted()) << "every place taken at its drop";
  EXPECT_EQ(f.run.readyToComplete, 0) << "the finish waits for the last item's arrival";
  f.Step(2);
  EXPECT_TRUE(f.controller->IsFinished());
  EXPECT_EQ(f.run.readyToComplete, 1);
  EXPECT_FALSE(f.controller->Tutorial());
  const Lines heroes = f.HeroAnimations();
  ASSERT_EQ(heroes.size(), 2u);
  EXPECT_EQ(heroes[0], "SetTrigger WrongAnswer_1");
  EXPECT_TRUE(heroes[1] == "SetTrigger RightAnswer_1" || heroes[1] == "SetTrigger RightAnswer_2") << heroes[1];
  // "Final" 0.2 s apart in creation order: the first at once, the last
  // 0.4 s after it.
  auto finals = [&] {
    std::vector<int> count;
    for (const auto& item : items) {
      const auto lines = f.Animations(item->Hierarchy()->Animators[0]);
      count.push_back(static_cast<int>(std::count(lines.begin(), lines.end(), "SetTrigger Final")));
    }
    return count;
  };
  EXPECT_EQ(finals(), (std::vector<int>{1, 0, 0}));
  f.Step(12);  // 0.2 s
  EXPECT_EQ(finals(), (std::vector<int>{1, 1, 0}));
  f.Step(12);
  EXPECT_EQ(finals(), (std::vector<int>{1, 1, 1}));
  f.Step(6 * kFps - 24 - 6);
  EXPECT_TRUE(f.run.reports.empty()) << "the completion comes 6 s after the finish";
  f.Step(12);
  EXPECT_EQ(f.run.reports, (Lines{"successful 1"}));
  f.Step(10 * kFps);
  EXPECT_EQ(f.run.reports.size(), 1u);
  EXPECT_EQ(f.run.readyToComplete, 1);
}

TEST(PlaceToRightPositionTest, TwoQuickRightDropsFinishOnlyWhenTheLaterGlideEnds) {
  PlaceFixture f(5);
  const auto& items = f.Items();
  f.Drag(items[0], f.PlaceOf(items[0]->Target())->AnchorTransform()->Position());
  f.Step(2);
  // The second item far from its anchor (3 units: 1 s), the third right on
  // it: the third arrives first, every place already taken.
  const Vec far = f.PlaceOf(items[1]->Target())->AnchorTransform()->Position() + Vec(0.0f, -0.999f, 0.0f) * 3.0f;
  f.Drag(items[1], far);
  EXPECT_FALSE(items[1]->Listening());
  EXPECT_EQ(f.controller->Mistakes(), 0) << "a drop beside every place is no mistake";
  f.Step(2 * kFps);
  f.Drag(items[1], f.PlaceOf(items[1]->Target())->AnchorTransform()->Position() + Vec(0.0f, -0.9f, 0.0f));
  f.Drag(items[2], f.PlaceOf(items[2]->Target())->AnchorTransform()->Position());
  f.Step(2);
  EXPECT_TRUE(items[2]->IsCompleted());
  EXPECT_FALSE(items[1]->IsCompleted());
  EXPECT_EQ(f.run.readyToComplete, 0);
  f.Step(kFps / 3);
  EXPECT_TRUE(items[1]->IsCompleted());
  EXPECT_EQ(f.run.readyToComplete, 1) << "one finish";
  f.Step(7 * kFps);
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
}

TEST(PlaceToRightPositionTest, WhereZonesOverlapTheFirstFreePlaceInSetUpOrderDecides) {
  PlaceFixture f(6);
  const auto& places = f.Places();
  // Place 1 moved onto place 0: both zones hold the point.
  places[1]->RootTransform()->SetPosition(places[0]->RootTransform()->Position());
  const Vec point = places[0]->AnchorTransform()->Position();
  auto itemOf = [&](std::int32_t target) {
    for (const auto& item : f.Items())
      if (item->Target() == target) return item;
    return ItemPtr();
  };
  f.Drag(itemOf(places[1]->Target()), point);
  EXPECT_EQ(f.controller->Mistakes(), 1) << "place 0 decides: wrong";
  f.Drag(itemOf(places[0]->Target()), point);
  EXPECT_TRUE(places[0]->IsCompleted());
  f.Step(6 * kFps);
  f.Drag(itemOf(places[1]->Target()), point);
  EXPECT_TRUE(places[1]->IsCompleted()) << "place 0 taken: place 1 decides";
  EXPECT_EQ(f.controller->Mistakes(), 1);
}

TEST(PlaceToRightPositionTest, AReplayedPressOnAnItemStillReturningOnThisDeviceTakesItFromItsStartPosition) {
  // A watching device runs an item's return on its own, later clock; the
  // pupil presses only an item at rest, so the replayed press ends the
  // return here at once and the drag moves the item from its start.
  PlaceFixture f(2);
  const auto item = f.Items()[0];
  item->SetIsDragDisabled(true);
  const Vec start = item->Position();
  f.Drag(item, f.WrongPlaceFor(item)->AnchorTransform()->Position());
  f.Step(static_cast<int>(std::lround(4.5f * kFps)));  // 0.8 s into its 1.5 s return
  ASSERT_TRUE(item->Moving());
  ASSERT_NE(item->Position(), start);
  item->OnHandlePointerDown(start);
  EXPECT_TRUE(item->Dragging());
  EXPECT_FALSE(item->Moving());
  EXPECT_EQ(item->Position(), start);
  item->OnHandleDrag(start + Vec(1.0f, 1.0f, 0.0f));
  f.Step(2 * kFps);
  EXPECT_EQ(item->Position(), start + Vec(1.0f, 1.0f, 0.0f)) << "the old return no longer moves it";
  EXPECT_EQ(f.controller->Sounds().back(), "VM_PlaceToRightPosition_Take");
}

TEST(PlaceToRightPositionTest, APointerUpWithoutADragRaisesOnlyPointerUpAndTheItemRaisesNoBeginOrEndDrag) {
  PlaceFixture f(1);
  const auto item = f.Items()[0];
  int ups = 0, drops = 0;
  item->PointerUp().Subscribe([&](Vec, bool) { ++ups; });
  item->Dropped.Subscribe([&](VelmoraPlaceToRightPositionItemController&, Vec) { ++drops; });
  item->OnHandleDrag(item->Position() + Vec(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(item->Position(), item->Parent()->Position()) << "no drag without a press";
  item->OnHandlePointerUp(Vec(), false);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(drops, 0);
  EXPECT_TRUE(item->Listening());
  EXPECT_TRUE(f.controller->Sounds().empty());
  EXPECT_EQ(Testing::IgnoredReplayWarnings(f.d.device, {[&] { item->OnHandleBeginDrag(Vec(1.0f, 0.0f, 0.0f)); },
                                                        [&] { item->OnHandleEndDrag(Vec(1.0f, 0.0f, 0.0f)); }}),
            1)
      << "replays of entries the item never raises do nothing; the first is logged";
  EXPECT_EQ(item->Position(), item->Parent()->Position());
  EXPECT_EQ(drops, 0);
}

TEST(PlaceToRightPositionTest, DisposingTheStateCancelsAPendingCompletion) {
  PlaceFixture f(2);
  for (const auto& item : f.Items()) f.Drag(item, f.PlaceOf(item->Target())->AnchorTransform()->Position());
  f.Step(2);
  ASSERT_EQ(f.run.readyToComplete, 1);
  f.state->Dispose();
  f.Step(8 * kFps);
  EXPECT_TRUE(f.run.reports.empty());
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition
