// The connect-pairs activity on one device, offline: the dealing of the
// pictures into shuffled slots, the judging of each line by its first and
// last dots, the hint's two pictures before and after the second mistake,
// the end, and disposal during the finish.
//
// The content's ConnectPairs_3 lists 2 and 3 as targets (MaxMistakes 2,
// NextLevelTimeout 8). Its first template has two groups of three slots
// (2.4 x 2.4 each): Apples with slots at (-4, 2.5), (-4, 0), (-4, -2.5) and
// the pictures Apples1..Apples4 (one to four figures; the group offers 2, 3
// and 4), Pears with slots at (4, 2.5), (4, 0), (4, -2.5) and the pictures
// Pears3, Pears5, Pears2, Pears1 (it offers 2, 3 and 5). Its second has
// three groups of two slots: Stars at (-3, 3), (3, 3) with Stars2, Stars3;
// Shells at (-6, -0.5), (-6, -3.5) with Shells1, Shells3, Shells5; Leaves
// at (6, -0.5), (6, -3.5) with Leaves2, Leaves4 (the third group offers 2
// and 4). The drawing zone is 18 x 10 around the origin, dots 0.25 apart.
//
// The generator is scripted: integer draws (the template, phrases, the
// heroes' right answer) and float draws (slot keys, figure offsets, hint
// keys) each come from their own queue, 0 once a queue is empty.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/event_system.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/testing/math_activity_run.h"
#include "velmora/math/connect_pairs/velmora_connect_pairs_controller.h"

namespace Halcyra::Velmora::Math::Activities::ConnectPairs {
namespace {

using Lines = std::vector<std::string>;
using Vec = Eng::Vector3;

constexpr const char* kFolder = "Velmora/Math/Activities/ConnectPairs/";
constexpr int kFps = 60;

// Slot keys of the first template: Apples' slots top, middle, bottom, then
// Pears' slots alike. They deal Apples2 to the middle, Apples3 to the top,
// Apples4 to the bottom; Pears3 to the bottom, Pears5 to the top, Pears2 to
// the middle.
const std::vector<float> kApplesAndPears{0.5f, 0.1f, 0.9f, 0.3f, 0.8f, 0.2f};
// Where the pictures then stand, and two points on no slot.
const Vec kA2{-4, 0, 0}, kA3{-4, 2.5f, 0}, kA4{-4, -2.5f, 0};
const Vec kP3{4, -2.5f, 0}, kP5{4, 2.5f, 0}, kP2{4, 0, 0};
const Vec kGround{0, -4.5f, 0}, kGround2{0, 4.5f, 0};

struct ConnectPairsFixture {
  ConnectPairsFixture(std::int32_t templateIndex, std::vector<float> floats, std::vector<std::int32_t> ints = {},
                      std::function<void(VelmoraConnectPairsActivity&)> adjust = {})
      : d("device", 1),
        provider(d.LoadContext(0)),
        run(provider, kFolder, "ConnectPairs_3", "Velmora/Math/Levels/Counting_2"),
        description(run.description),
        reports(run.reports),
        readyToComplete(run.readyToComplete) {
    // The pointer reaches the drawing zone through an event system.
    Eng::SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
    if (adjust) adjust(*description);
    random = std::make_shared<Eng::ScriptedRandom>();
    random->PushInt(templateIndex);
    for (auto v : ints) random->PushInt(v);
    for (float v : floats) random->PushFloat(v);
    d.device.SetRandomSource(random);
    state = run.Start();
    controller = state->ConnectPairsController();
    controller->Hierarchy()->OnCompleted.AddListener([this] { ++completedEvents; });
    controller->Hierarchy()->OnWrongPath.AddListener([this] { ++wrongPathEvents; });
  }

  Eng::Vector2 ScreenOf(Vec world) {
    const Vec p = provider->Camera()->WorldToScreenPoint(world);
    return Eng::Vector2(p.x, p.y);
  }
  // A finger through the points, played out.
  void Draw(const std::vector<Vec>& world) {
    std::vector<Eng::Vector2> screen;
    for (const auto& p : world) screen.push_back(ScreenOf(p));
    Eng::SimulatedInput::Drag(screen, 4);
    Settle();
  }
  void Tap(Vec world) {
    const auto p = ScreenOf(world);
    Eng::SimulatedInput::Tap(p.x, p.y);
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 200 && Eng::SimulatedInput::Pending() > 0; ++i) d.device.StepFrames(1);
    d.device.StepFrames(1);
  }
  void Wait(float seconds) { d.device.StepFrames(static_cast<int>(seconds * kFps + 0.5f)); }

  VelmoraConnectPairsController::ItemPtr Named(const std::string& name) const {
    for (const auto& item : controller->Items())
      if (item->ItemHierarchy()->GetSceneObject()->Name() == name) return item;
    return nullptr;
  }
  static std::string NameOf(const VelmoraConnectPairsController::ItemPtr& item) {
    return item ? item->ItemHierarchy()->GetSceneObject()->Name() : std::string("none");
  }
  Lines Where(const std::function<bool(const VelmoraConnectPairsItemController&)>& which) const {
    Lines names;
    for (const auto& item : controller->Items())
      if (which(*item)) names.push_back(NameOf(item));
    return names;
  }
  Lines Selected() const { return Where([](const auto& item) { return item.IsSelected(); }); }
  Lines Completed() const { return Where([](const auto& item) { return item.IsCompleted(); }); }
  std::string Hint() const { return NameOf(controller->HintFrom()) + " -> " + NameOf(controller->HintTo()); }
  bool HandShown() const {
    const auto& tutorial = controller->CurrentTutorial();
    return tutorial && tutorial->Hand() && tutorial->Hand()->ActiveSelf();
  }
  Vec HandAt() const { return controller->CurrentTutorial()->Hand()->GetTransform()->Position(); }
  std::string LastHeroTrigger() const {
    const auto lines = run.HeroAnimations();
    return lines.empty() ? std::string() : lines.back();
  }
  static Lines BoolsSet(const Eng::Handle<Eng::Animator>& animator) {
    Lines lines;
    for (const auto& entry : animator->History())
      if (entry.rfind("SetBool", 0) == 0) lines.push_back(entry);
    return lines;
  }

  Testing::VelmoraDevice d;
  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
  Testing::MathActivityRun<VelmoraConnectPairsActivity, VelmoraConnectPairsActivityState> run;
  Eng::Handle<VelmoraConnectPairsActivity>& description;
  Lines& reports;
  int& readyToComplete;
  std::shared_ptr<Eng::ScriptedRandom> random;
  std::shared_ptr<VelmoraConnectPairsActivityState> state;
  std::shared_ptr<VelmoraConnectPairsController> controller;
  int completedEvents = 0;
  int wrongPathEvents = 0;
};

void ExpectNear(Vec actual, Vec expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

TEST(ConnectPairsTest, EachGroupDealsItsFirstOfferedPicturesIntoShuffledSlotsAndHidesTheRest) {
  struct Case {
    std::string name;
    std::int32_t templateIndex;
    std::vector<float> slotKeys;
    // Dealt pictures in order: name, group, slot position.
    std::vector<std::tuple<std::string, std::int32_t, Vec>> dealt;
    Lines hidden;
    // The first hint (all its keys 0: the first fitting picture in dealing
    // order at each end).
    std::string hint;
  };
  const std::vector<Case> cases{
      {"apples and pears",
       0,
       kApplesAndPears,
       {{"Apples2", 0, kA2}, {"Apples3", 0, kA3}, {"Apples4", 0, kA4},
        {"Pears3", 1, kP3}, {"Pears5", 1, kP5}, {"Pears2", 1, kP2}},
       {"Apples1", "Pears1"},
       "Apples2 -> Pears3"},
      {"equal keys keep the slots' order",
       0,
       {},
       {{"Apples2", 0, {-4, 2.5f, 0}}, {"Apples3", 0, {-4, 0, 0}}, {"Apples4", 0, {-4, -2.5f, 0}},
        {"Pears3", 1, {4, 2.5f, 0}}, {"Pears5", 1, {4, 0, 0}}, {"Pears2", 1, {4, -2.5f, 0}}},
       {"Apples1", "Pears1"},
       "Apples2 -> Pears3"},
      {"three groups",
       1,
       {0.7f, 0.2f, 0.4f, 0.6f, 0.9f, 0.1f},
       {{"Stars2", 0, {3, 3, 0}}, {"Stars3", 0, {-3, 3, 0}}, {"Shells3", 1, {-6, -0.5f, 0}},
        {"Shells5", 1, {-6, -3.5f, 0}}, {"Leaves2", 2, {6, -3.5f, 0}}, {"Leaves4", 2, {6, -0.5f, 0}}},
       {"Shells1"},
       "Stars2 -> Shells3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectPairsFixture f(c.templateIndex, c.slotKeys);
    EXPECT_EQ(f.state->ChosenTemplate(), c.templateIndex);
    const auto& items = f.controller->Items();
    ASSERT_EQ(items.size(), c.dealt.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto& [name, group, at] = c.dealt[i];
      EXPECT_EQ(ConnectPairsFixture::NameOf(items[i]), name);
      EXPECT_EQ(items[i]->Group(), group) << name;
      ExpectNear(items[i]->Position(), at, name);
      const auto picture = items[i]->ItemHierarchy()->GetTransform();
      EXPECT_EQ(picture->Parent().Get(), items[i]->PlaceHierarchy()->Root.Get()) << name << " sits in its slot";
      ExpectNear(picture->LocalPosition(), Vec(), name);
      EXPECT_TRUE(items[i]->ItemHierarchy()->GetSceneObject()->ActiveSelf()) << name;
      EXPECT_FALSE(items[i]->IsSelected() || items[i]->IsCompleted()) << name;
    }
    for (const auto& group : f.controller->Hierarchy()->Groups)
      for (const auto& picture : group->Items) {
        const auto& name = picture->GetSceneObject()->Name();
        const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), name) != c.hidden.end();
        EXPECT_EQ(picture->GetSceneObject()->ActiveSelf(), !hidden) << name;
      }
    EXPECT_FALSE(f.controller->IsAllCompleted());
    EXPECT_FALSE(f.controller->DrawPath()->IsLocked());
    EXPECT_EQ(f.Hint(), c.hint);
    f.Wait(6.0f - 0.1f);
    EXPECT_FALSE(f.HandShown()) << "the first hint waits 6 s";
    f.Wait(0.2f);
    ASSERT_TRUE(f.HandShown());
    ExpectNear(f.HandAt(), f.controller->HintFrom()->Position(), "the hand starts on the first picture");
    // 0.5 s on the first picture, 1 s to the second, 0.5 s there.
    f.Wait(0.5f + 1.0f + 0.2f);
    ASSERT_TRUE(f.HandShown());
    ExpectNear(f.HandAt(), f.controller->HintTo()->Position(), "the hand ends on the second picture");
  }
  ConnectPairsFixture f(0, kApplesAndPears);
  Lines keys;
  for (const auto& asset : f.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"ConnectPairsEnvironment", "ConnectPairs_3_Objects_1", "ConnectPairs_3_Objects_2"}));
}

TEST(ConnectPairsTest, ContentThatFallsShortLeavesSlotsEmptyOrTheHintOutInsteadOfFailing) {
  {
    // Pears offers only 5 and the third group has no settings at all: one
    // Pears picture dealt (to the first slot of the shuffle, the bottom),
    // every other one hidden.
    ConnectPairsFixture f(0, kApplesAndPears, {},
                          [](VelmoraConnectPairsActivity& d) { d.GroupSettings = {{{2, 3, 4}}, {{5}}}; });
    EXPECT_EQ(f.Where([](const auto&) { return true; }), (Lines{"Apples2", "Apples3", "Apples4", "Pears5"}));
    ExpectNear(f.Named("Pears5")->Position(), kP3, "the bottom slot");
    for (const auto& picture : f.controller->Hierarchy()->Groups[1]->Items)
      EXPECT_EQ(picture->GetSceneObject()->ActiveSelf(), picture->GetSceneObject()->Name() == "Pears5");
  }
  {
    // 4 and 5 listed: from the second mistake on the hint's start shows 4
    // (Apples4), and no other group has a 4 to end on: no hand.
    ConnectPairsFixture f(0, kApplesAndPears, {}, [](VelmoraConnectPairsActivity& d) { d.Targets = {4, 5}; });
    f.Draw({kA2, kP3});
    EXPECT_TRUE(f.controller->CurrentTutorial());
    f.Draw({kA2, kP3});
    EXPECT_EQ(f.controller->Mistakes(), 2);
    EXPECT_FALSE(f.controller->CurrentTutorial());
    EXPECT_EQ(f.Hint(), "none -> none");
    f.Wait(4.0f);
    EXPECT_FALSE(f.HandShown());
  }
}

TEST(ConnectPairsTest, OnlyTheFirstAndLastDotsOfALineDecide) {
  struct Case {
    std::string name;
    std::vector<Vec> line;
    bool right;
    // After the line: the selected and the completed pictures.
    Lines selected;
    Lines completed;
    std::vector<std::int32_t> targets{2, 3};
    std::vector<Vec> before{};  // a right line drawn first
  };
  const std::vector<Case> cases{
      {"three to three", {kA3, kP3}, true, {"Apples3", "Pears3"}, {"Apples3", "Pears3"}},
      {"two to two from the second group", {kP2, kA2}, true, {"Apples2", "Pears2"}, {"Apples2", "Pears2"}},
      {"over a wrong picture to a right one", {kA2, kP3, kP2}, true, {"Apples2", "Pears2"}, {"Apples2", "Pears2"}},
      {"three to three, 3 not listed", {kA3, kP3}, false, {}, {}, {2}},
      {"two to three", {kA2, kP3}, false, {}, {}},
      {"four to five, both distractors", {kA4, kP5}, false, {}, {}},
      {"within one group", {kA2, kA3}, false, {}, {}},
      {"over the other group back into its own", {kA2, kP2, kA3}, false, {}, {}},
      {"from empty ground", {kGround, kP2}, false, {}, {}},
      {"over a right picture to empty ground", {kA2, kP2, kGround2}, false, {}, {}},
      {"from a connected picture", {kA2, kP3}, false, {"Apples2", "Pears2"}, {"Apples2", "Pears2"}, {2, 3}, {kA2, kP2}},
      {"to a connected picture", {kA4, kP2}, false, {"Apples2", "Pears2"}, {"Apples2", "Pears2"}, {2, 3}, {kA2, kP2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectPairsFixture f(0, kApplesAndPears, {}, [&](VelmoraConnectPairsActivity& d) { d.Targets = c.targets; });
    if (!c.before.empty()) f.Draw(c.before);
    const int judgedBefore = f.controller->JudgedLines();
    f.Draw(c.line);
    EXPECT_EQ(f.controller->JudgedLines(), judgedBefore + 1);
    EXPECT_EQ(f.controller->Mistakes(), c.right ? 0 : 1);
    EXPECT_EQ(f.Selected(), c.selected);
    EXPECT_EQ(f.Completed(), c.completed);
    const auto line = f.controller->DrawPath()->CurrentPath();
    ASSERT_TRUE(line);
    EXPECT_GT(line->Points.size(), 2u) << "the line was drawn in full";
    EXPECT_TRUE(line->IsDisposed()) << "its dots are gone whatever the judgement";
    EXPECT_EQ(f.LastHeroTrigger(), c.right ? "SetTrigger RightAnswer_Short" : "SetTrigger WrongAnswer_1");
    EXPECT_EQ(f.controller->LastPhrase(), c.right ? "" : "VM_Wrong_1_English");
    EXPECT_EQ(f.wrongPathEvents, c.right ? 0 : 1);
    EXPECT_EQ(f.readyToComplete, 0);
    // The hint comes back 6 s after a right line, 3 s after a wrong one.
    const float delay = c.right ? 6.0f : 3.0f;
    f.Wait(delay - 0.1f);
    EXPECT_FALSE(f.HandShown());
    f.Wait(0.2f);
    EXPECT_TRUE(f.HandShown());
  }
}

TEST(ConnectPairsTest, TheEndOfALineIsThePictureOfAnotherGroupUnderTheNewestDot) {
  ConnectPairsFixture f(0, kApplesAndPears);
  // Each step: where the finger moves, then the selected pictures.
  struct Step {
    Vec to;
    Lines selected;
  };
  const auto press = f.ScreenOf(kA2);
  Eng::SimulatedInput::PointerDown(press.x, press.y);
  f.d.device.StepFrames(2);
  EXPECT_EQ(f.Selected(), (Lines{"Apples2"}));
  for (const Step& s : {Step{kA3, {"Apples2"}}, Step{kP2, {"Apples2", "Pears2"}}, Step{kGround, {"Apples2"}},
                        Step{kP5, {"Apples2", "Pears5"}}, Step{kP2, {"Apples2", "Pears2"}}, Step{kA4, {"Apples2"}},
                        Step{kP2, {"Apples2", "Pears2"}}}) {
    const auto at = f.ScreenOf(s.to);
    Eng::SimulatedInput::PointerMove(at.x, at.y);
    f.d.device.StepFrames(2);
    EXPECT_EQ(f.Selected(), s.selected) << s.to.x << ", " << s.to.y;
    const auto& pair = f.controller->DrawPath()->CurrentPath()->AssignedItem;
    ASSERT_TRUE(pair);
    EXPECT_EQ(ConnectPairsFixture::NameOf(pair->From), "Apples2");
  }
  Eng::SimulatedInput::PointerUp();
  f.Settle();
  EXPECT_EQ(f.controller->JudgedLines(), 1);
  EXPECT_EQ(f.Completed(), (Lines{"Apples2", "Pears2"})) << "the line ended on Pears2";
}

TEST(ConnectPairsTest, TheHintShowsTheGestureUntilTheSecondMistakeAndThenARightPair) {
  // Items in dealing order: Apples2, Apples3, Apples4, Pears3, Pears5,
  // Pears2. Each hint draws a key per picture for its first end, then a key
  // per picture for its second; a right line first draws a key per figure
  // of each of its two pictures.
  std::vector<float> floats = kApplesAndPears;
  const auto push = [&floats](std::vector<float> keys) { floats.insert(floats.end(), keys.begin(), keys.end()); };
  // At set-up: Apples4 (0.1) -> Pears5 (0.1).
  push({0.9f, 0.9f, 0.1f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.1f, 0.9f});
  // After the first mistake, still any numbers: Apples2 (0.2; Pears3's 0.0
  // is of the second group) -> Pears5 (0.3; Apples3's 0.0 is of the first).
  push({0.2f, 0.5f, 0.6f, 0.0f, 0.9f, 0.9f, 0.9f, 0.0f, 0.9f, 0.7f, 0.3f, 0.5f});
  // After the second: a listed number in the first group, Apples4 (0.1,
  // showing 4) passed over for Apples3 (0.3); then the same number in
  // another group, Pears5 (0.2) and Pears2 (0.4) passed over for Pears3.
  push({0.5f, 0.3f, 0.1f, 0.0f, 0.9f, 0.9f, 0.0f, 0.9f, 0.9f, 0.6f, 0.2f, 0.4f});
  // The right line Apples2 -> Pears2: four figures' offsets; then with
  // Apples3 the only free listed picture of the first group: Apples3 ->
  // Pears3 (0.5; Pears5's 0.1 shows 5).
  push({0.25f, 0.5f, 0.75f, 1.0f});
  push({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.9f, 0.9f, 0.9f, 0.5f, 0.1f, 0.9f});
  ConnectPairsFixture f(0, floats);
  EXPECT_EQ(f.Hint(), "Apples4 -> Pears5");
  f.Draw({kA2, kP3});
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_EQ(f.Hint(), "Apples2 -> Pears5");
  f.Draw({kA4, kP5});
  EXPECT_EQ(f.controller->Mistakes(), 2);
  EXPECT_EQ(f.Hint(), "Apples3 -> Pears3");
  f.Draw({kA2, kP2});
  EXPECT_EQ(f.Completed(), (Lines{"Apples2", "Pears2"}));
  EXPECT_EQ(f.Hint(), "Apples3 -> Pears3");
  f.Draw({kA3, kP3});
  EXPECT_EQ(f.random->DrawCount(), 1u + floats.size() + 2u + 6u + 2u)
      << "the template, every scripted key, the two wrong lines' phrases, the last line's six figures, its "
         "phrase and the heroes' answer";
  f.Wait(8.1f);
  EXPECT_EQ(f.reports, (Lines{"successful 2"})) << "MaxMistakes 2";
}

TEST(ConnectPairsTest, TheLastRightLineLocksTheDrawingAndCompletesEightSecondsLater) {
  // Integer draws after the template: the phrase (the second right answer),
  // then the heroes' answer (the second variant).
  ConnectPairsFixture f(0, kApplesAndPears, {1, 1});
  f.Draw({kA2, kP2});
  EXPECT_EQ(f.readyToComplete, 0);
  EXPECT_EQ(f.completedEvents, 0);
  EXPECT_FALSE(f.controller->DrawPath()->IsLocked());
  f.Draw({kP3, kA3});
  EXPECT_TRUE(f.controller->IsAllCompleted()) << "the distractors Apples4 and Pears5 do not hold it back";
  EXPECT_EQ(f.Completed(), (Lines{"Apples2", "Apples3", "Pears3", "Pears2"}));
  EXPECT_EQ(f.Selected(), (Lines{"Apples2", "Apples3", "Pears3", "Pears2"}));
  EXPECT_EQ(f.completedEvents, 1);
  EXPECT_EQ(f.readyToComplete, 2) << "once as the last picture completes, once at the finish";
  EXPECT_TRUE(f.controller->DrawPath()->IsLocked());
  EXPECT_EQ(f.controller->LastPhrase(), "VM_Right_2_English");
  EXPECT_EQ(f.LastHeroTrigger(), "SetTrigger RightAnswer_2");
  EXPECT_FALSE(f.controller->CurrentTutorial()) << "no hint after the last line";
  // Every figure of a connected picture acts; the others stay still; a
  // connected slot is still selected.
  for (const auto& item : f.controller->Items()) {
    const Lines expected = item->IsCompleted() ? Lines{"SetBool Action True"} : Lines{};
    for (const auto& figure : item->ItemHierarchy()->Animators)
      EXPECT_EQ(ConnectPairsFixture::BoolsSet(figure), expected) << ConnectPairsFixture::NameOf(item);
    EXPECT_EQ(ConnectPairsFixture::BoolsSet(item->PlaceHierarchy()->Animator),
              item->IsCompleted() ? Lines{"SetBool Selected True"} : Lines{})
        << ConnectPairsFixture::NameOf(item);
  }
  // A line once locked is not drawn.
  f.Draw({kA4, kP5});
  EXPECT_EQ(f.controller->JudgedLines(), 2);
  EXPECT_EQ(f.controller->Mistakes(), 0);
  f.Wait(8.0f - 0.2f);
  EXPECT_TRUE(f.reports.empty());
  f.Wait(0.3f);
  EXPECT_EQ(f.reports, (Lines{"successful 0"}));
  EXPECT_EQ(f.readyToComplete, 2);
}

TEST(ConnectPairsTest, ATapSelectsAPictureAndTakesTheHintAwayWithoutAJudgement) {
  ConnectPairsFixture f(0, kApplesAndPears);
  f.Tap(kA2);
  EXPECT_EQ(f.Selected(), (Lines{"Apples2"}));
  EXPECT_FALSE(f.controller->CurrentTutorial());
  EXPECT_EQ(f.controller->JudgedLines(), 0);
  EXPECT_EQ(f.controller->Mistakes(), 0);
  f.Wait(10.0f);
  EXPECT_FALSE(f.controller->CurrentTutorial()) << "no judgement, no new hint";
  // A later line is judged; the tapped picture is none of its ends and
  // stays selected.
  f.Draw({kGround, kP3});
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_EQ(f.Selected(), (Lines{"Apples2"}));
  f.Wait(3.1f);
  EXPECT_TRUE(f.HandShown());
}

TEST(ConnectPairsTest, ResultsFollowTheMistakesAndDisposalCancelsAPendingCompletion) {
  struct Case {
    int wrongLines;
    bool disposeDuringFinish;
    Lines reports;
  };
  for (const Case& c : {Case{2, false, {"successful 2"}}, Case{3, false, {"failed 3"}}, Case{0, true, {}}}) {
    SCOPED_TRACE(c.wrongLines);
    ConnectPairsFixture f(0, kApplesAndPears);
    for (int k = 0; k < c.wrongLines; ++k) f.Draw({kA4, kP5});
    f.Draw({kA2, kP2});
    f.Draw({kA3, kP3});
    if (c.disposeDuringFinish) f.state->Dispose();
    f.Wait(10.0f);
    EXPECT_EQ(f.reports, c.reports);
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::ConnectPairs
