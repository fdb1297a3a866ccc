// The level map: which levels are open from the stored records, how the
// items look, the wave, taps and their scrolling times on a fixed step,
// drags with their fling and the bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/engine/device/engine_time.h"
#include "platform/engine/render/material.h"
#include "velmora/core/testing/velmora_flow_test_support.h"

namespace Halcyra::Velmora::Core::Ui {
namespace {

using Visual = VelmoraSelectLevelItemController::VisualState;
constexpr float kPixelsPerUnit = 108.0f;  // 1080 pixels over the camera's 10 units

// A flow at the map of a section, the stored records set before (level id
// -> successful activities of its best run; each listed level completed).
struct OnTheMap : Testing::FlowDevice {
  explicit OnTheMap(const std::string& section, const std::map<std::string, int>& completed = {}) {
    Start();
    RunUntil([&] { return State<SelectSectionVelmoraState>() && State<SelectSectionVelmoraState>()->Window(); });
    for (const auto& [id, activities] : completed) {
      auto record = Data()->Get(id);
      record->Complited = true;
      record->ActivitiesCompleted = activities;
    }
    game->InvokeStartSection(Section(section));
    RunUntil([&] { return State<SelectLevelVelmoraState>() && State<SelectLevelVelmoraState>()->Map(); });
    map = State<SelectLevelVelmoraState>()->Map();
    map->Mover()->Focused().Subscribe([this](VelmoraSelectLevelItemController* item) {
      focused.push_back(item->LevelDescription()->Id);
      focusedAt = Eng::Time::Elapsed();
    });
  }
  std::vector<Visual> States() const {
    std::vector<Visual> states;
    for (const auto& item : map->Items()) states.push_back(item->State());
    return states;
  }
  VelmoraSelectLevelItemController& Item(std::size_t i) const { return *map->Items()[i]; }
  float PanelX() const { return map->Hierarchy()->ContentPanel->Position().x; }
  Eng::Animator& Heroes() const { return *map->Hierarchy()->HeroesAnimator; }
  static bool Shown(const Eng::Handle<Eng::SceneObject>& object) { return object->ActiveSelf(); }
  // Taps the item where it stands now; the click is in the second frame.
  void TapItem(std::size_t i) {
    TapWorld(Item(i).Transform()->Position());
    device.StepFrames(2);
  }

  std::shared_ptr<VelmoraSelectLevelViewController> map;
  std::vector<std::string> focused;
  float focusedAt = -1;
};

TEST(VelmoraLevelMapTest, TheLevelsOpenUpToTheOneAfterTheLastCompleted) {
  struct Case {
    std::map<std::string, int> completed;
    std::vector<Visual> states;
  };
  const std::vector<Case> cases{
      {{}, {Visual::NotCompleted, Visual::Closed, Visual::Closed, Visual::Closed, Visual::Closed}},
      {{{"fruits_1", 3}, {"fruits_2", 1}},
       {Visual::Opened, Visual::Opened, Visual::NotCompleted, Visual::Closed, Visual::Closed}},
      {{{"fruits_3", 2}}, {Visual::NotCompleted, Visual::NotCompleted, Visual::Opened, Visual::NotCompleted, Visual::Closed}},
  };
  for (const auto& c : cases) {
    OnTheMap d("fruits", c.completed);
    EXPECT_EQ(d.States(), c.states) << c.completed.size() << " completed";
  }
}

TEST(VelmoraLevelMapTest, ItemsShowTheirStateStarsAndBalloons) {
  // fruits_1: 1 of 3 (33 %, 1 star); fruits_2: 1 of 1 (100 %, 3 stars).
  OnTheMap d("fruits", {{"fruits_1", 1}, {"fruits_2", 1}});
  auto& opened0 = *d.Item(0).Hierarchy();
  auto& opened1 = *d.Item(1).Hierarchy();
  auto& started = *d.Item(2).Hierarchy();
  auto& closed = *d.Item(3).Hierarchy();
  EXPECT_EQ(opened0.Animator->GetInteger("Balloon_color"), 4) << "even index";
  EXPECT_EQ(opened1.Animator->GetInteger("Balloon_color"), 3) << "odd index";
  EXPECT_TRUE(opened0.Animator->GetBool("Show_stars"));
  EXPECT_EQ(opened0.Animator->GetInteger("Stars_count"), 1);
  EXPECT_EQ(opened1.Animator->GetInteger("Stars_count"), 3);
  EXPECT_EQ(started.Animator->GetInteger("Balloon_color"), 2);
  EXPECT_TRUE(started.Animator->GetBool("Glowed"));
  EXPECT_TRUE(started.Animator->GetBool("Have_scroll"));
  EXPECT_FALSE(started.Animator->GetBool("Show_stars"));
  EXPECT_EQ(started.Title->Text(), "3");
  EXPECT_TRUE(closed.Animator->GetBool("Have_scroll"));
  EXPECT_FALSE(closed.Animator->GetBool("Glowed"));
  EXPECT_TRUE(OnTheMap::Shown(closed.LockedIcon));
  EXPECT_FALSE(OnTheMap::Shown(closed.Title->GetSceneObject()));
  EXPECT_FALSE(OnTheMap::Shown(started.LockedIcon));
  EXPECT_FALSE(d.Item(0).Hierarchy()->GetSceneObject()->ActiveSelf() == false) << "items are shown";
  EXPECT_FALSE(d.map->Hierarchy()->ItemPrefab->ActiveSelf()) << "the template is hidden once the items exist";
}

TEST(VelmoraLevelMapTest, AComingSoonLevelNeverCountsAndAVideoLevelShowsItsIcon) {
  {
    // Only the coming-soon level completed: it is not an open limit.
    OnTheMap d("veggies", {{"veggies_soon", 1}});
    EXPECT_EQ(d.States(), (std::vector<Visual>{Visual::NotCompleted, Visual::ComingSoon, Visual::Closed}));
    auto& soon = *d.Item(1).Hierarchy();
    EXPECT_TRUE(OnTheMap::Shown(soon.ComingSoonIcon));
    EXPECT_FALSE(OnTheMap::Shown(soon.Title->GetSceneObject()));
  }
  OnTheMap d("veggies", {{"veggies_video", 0}});
  EXPECT_EQ(d.States(), (std::vector<Visual>{Visual::NotCompleted, Visual::ComingSoon, Visual::Opened}));
  auto& video = *d.Item(2).Hierarchy();
  EXPECT_TRUE(OnTheMap::Shown(video.VideoIcon));
  EXPECT_FALSE(OnTheMap::Shown(video.Title->GetSceneObject()));
  auto& first = *d.Item(0).Hierarchy();
  EXPECT_FALSE(OnTheMap::Shown(first.VideoIcon));
  EXPECT_EQ(first.Title->Text(), "1");
  EXPECT_EQ(video.Animator->GetInteger("Stars_count"), 1) << "a level without playable activities: 0 %";
}

TEST(VelmoraLevelMapTest, TheItemsStandOnAWaveThatTravelsWithThePanel) {
  OnTheMap d("fruits");
  // 3 between items: y = 0.3 - 0.3 cos(x pi / 3): 0 at the focus point,
  // 0.6 one item away, 0 two items away.
  const std::vector<float> xs{0, 3, 6, 9, 12};
  const std::vector<float> ys{0, 0.6f, 0, 0.6f, 0};
  for (std::size_t i = 0; i < xs.size(); ++i) {
    EXPECT_EQ(d.Item(i).Transform()->Position().x, xs[i]) << i;
    EXPECT_NEAR(d.Item(i).Transform()->Position().y, ys[i], 1e-6f) << i;
  }
  // Half an item to the left: every item halfway up (0.3).
  Eng::SimulatedInput::Drag({{960, 864}, {960 - 1.5f * kPixelsPerUnit, 864}}, 3);
  d.device.StepFrames(5);
  for (std::size_t i = 0; i < xs.size(); ++i)
    EXPECT_NEAR(d.Item(i).Transform()->Position().y, 0.3f, 1e-4f) << "item " << i << " during the drag";
}

TEST(VelmoraLevelMapTest, TappingAClosedItemDoesNothingAndAnOpenOneFocusesAfterATenthOfASecond) {
  OnTheMap d("fruits");
  d.TapItem(2);  // closed
  d.device.StepFrames(30);
  EXPECT_FALSE(d.map->Mover()->IsMoving());
  EXPECT_TRUE(d.focused.empty());
  EXPECT_EQ(d.PanelX(), 0.0f);

  d.TapItem(0);  // open, already at x 0
  const float clicked = Eng::Time::Elapsed();
  EXPECT_TRUE(d.map->Mover()->IsMoving());
  d.device.StepFrames(10);
  EXPECT_EQ(d.focused, (std::vector<std::string>{"fruits_1"}));
  EXPECT_NEAR(d.focusedAt - clicked, 0.1f, 1e-4f) << "the shortest scroll";
  // Focused: everything locked, the heroes jump; a later tap does nothing.
  EXPECT_TRUE(d.Heroes().GetBool("Jump"));
  EXPECT_TRUE(d.Heroes().GetBool("Have_scroll")) << "onto a level not yet completed";
  EXPECT_EQ(d.Heroes().GetTransform()->ParentPtr(), d.Item(0).Transform().Get());
  d.TapItem(1);
  EXPECT_FALSE(d.map->Mover()->IsMoving());
  // The jump (0.5 s), then the flight up towards y 10 for 2 s, then the
  // level (and the map goes).
  d.device.Advance(0.6f);
  const float rising = d.Item(0).Transform()->Position().y;
  EXPECT_GT(rising, 0.0f);
  d.device.Advance(1.0f);
  EXPECT_GT(d.Item(0).Transform()->Position().y, rising);
  EXPECT_LT(d.Item(0).Transform()->Position().y, 10.0f);
  EXPECT_FALSE(d.State<LevelVelmoraState>());
  d.device.Advance(1.0f);
  EXPECT_TRUE(d.State<LevelVelmoraState>());
}

TEST(VelmoraLevelMapTest, AnotherTapWhileScrollingStopsTheFirstMoveAndScrollsToTheSecond) {
  // The third level completed: the first four are open, the map stays at
  // the first (not completed yet).
  OnTheMap d("fruits", {{"fruits_3", 2}});
  EXPECT_EQ(d.PanelX(), 0.0f);
  d.TapItem(1);  // x 3: 3 / 2 = 1.5 s
  d.device.Advance(0.5f);
  EXPECT_TRUE(d.map->Mover()->IsMoving());
  EXPECT_LT(d.PanelX(), 0.0f);
  EXPECT_GT(d.PanelX(), -3.0f);
  EXPECT_FALSE(d.Heroes().GetBool("Flip")) << "heading for an item on the right";
  d.TapItem(2);
  d.device.Advance(1.6f);
  EXPECT_EQ(d.focused, (std::vector<std::string>{"fruits_3"})) << "the first move ends without Focused";
  EXPECT_NEAR(d.PanelX(), -6.0f, 1e-5f);
  EXPECT_NEAR(d.Item(2).Transform()->Position().x, 0.0f, 1e-5f);
}

TEST(VelmoraLevelMapTest, ADragFlingsOnByItsLastTenthsAndSettlesAtTheBounds) {
  OnTheMap d("fruits");
  EXPECT_EQ(d.map->Mover()->MinX(), -12.0f) << "3 x (1 - 5 levels)";
  // 3 units to the left within 0.1 s: the panel follows the finger, then
  // moves on by what was dragged in the last 0.3 s (the whole drag) in 0.5 s.
  Eng::SimulatedInput::Drag({{960, 864}, {960 - 3 * kPixelsPerUnit, 864}}, 6);
  d.device.StepFrames(7);
  EXPECT_NEAR(d.PanelX(), -3.0f, 1e-4f);
  EXPECT_TRUE(d.Heroes().GetBool("Move"));
  EXPECT_FALSE(d.Heroes().GetBool("Flip")) << "the last step went left";
  d.device.StepFrames(2);
  d.device.Advance(0.55f);
  EXPECT_NEAR(d.PanelX(), -6.0f, 1e-4f);
  EXPECT_FALSE(d.Heroes().GetBool("Move")) << "stopped";
  d.device.StepFrames(60);

  // 8 units to the right, from -6 past the right end: the panel settles at
  // 0 in 0.3 s instead.
  Eng::SimulatedInput::Drag({{500, 864}, {500 + 8 * kPixelsPerUnit, 864}}, 6);
  d.device.StepFrames(4);
  EXPECT_TRUE(d.Heroes().GetBool("Flip")) << "dragging right";
  d.device.StepFrames(4);
  EXPECT_GT(d.PanelX(), 0.0f);
  EXPECT_FALSE(d.Heroes().GetBool("Flip")) << "settling back to the left";
  d.device.Advance(0.2f);
  EXPECT_GT(d.PanelX(), 0.0f) << "still settling";
  d.device.Advance(0.15f);
  EXPECT_EQ(d.PanelX(), 0.0f);
}

// An item made by code: its colours while pressed, its height on the wave,
// its locking.
TEST(VelmoraLevelItemTest, PressingDarkensEveryMaterialAndLockingEndsAllReactions) {
  Testing::RegisterVelmoraTestTypes();
  Eng::Device device{Testing::ContentPackOptions("item")};
  Eng::Device::Scope scope{device};
  auto object = Eng::SceneObject::Create("Item");
  object->GetTransform()->SetPosition({1.5f, 0, 0});
  auto renderer = object->AddComponent<Eng::SpriteRenderer>();
  auto first = Eng::Material::Create("First");
  first->SetMainColor(Eng::Color(0.8f, 0.6f, 0.4f, 0.5f));
  auto second = Eng::Material::Create("Second");
  second->SetMainColor(Eng::Color(1.0f, 1.0f, 1.0f, 1.0f));
  renderer->SetSharedMaterials({first, second});
  auto hierarchy = object->AddComponent<VelmoraSelectLevelItemHierarchy>();
  hierarchy->Renderers = {renderer};
  hierarchy->Button = object->AddComponent<Halcyra::Lib::Util::SimpleDraggableBehaviour>();
  auto item = std::make_shared<VelmoraSelectLevelItemController>(object, 1, nullptr, nullptr, 3.0f);
  EXPECT_NEAR(object->GetTransform()->Position().y, 0.3f, 1e-6f) << "half way between two items";
  int clicks = 0;
  item->Clicked().Subscribe([&](VelmoraSelectLevelItemController*) { ++clicks; });

  auto pointer = std::make_shared<Eng::PointerEventData>(0);
  hierarchy->Button->PointerDown.Raise(pointer);
  auto materials = renderer->GetMaterials();
  EXPECT_EQ(materials[0]->MainColor(), Eng::Color(0.8f * 0.95f, 0.6f * 0.95f, 0.4f * 0.95f, 0.5f));
  EXPECT_EQ(materials[1]->MainColor(), Eng::Color(0.95f, 0.95f, 0.95f, 1.0f));
  hierarchy->Button->PointerUp.Raise(pointer);
  hierarchy->Button->PointerClick.Raise(pointer);
  EXPECT_EQ(renderer->GetMaterials()[0]->MainColor(), Eng::Color(0.8f, 0.6f, 0.4f, 0.5f));
  EXPECT_EQ(clicks, 1);

  item->SetLocked();
  hierarchy->Button->PointerDown.Raise(pointer);
  hierarchy->Button->PointerClick.Raise(pointer);
  EXPECT_EQ(renderer->GetMaterials()[0]->MainColor(), Eng::Color(0.8f, 0.6f, 0.4f, 0.5f));
  EXPECT_EQ(clicks, 1);
  item->Dispose();
}

}  // namespace
}  // namespace Halcyra::Velmora::Core::Ui
