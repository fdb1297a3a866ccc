// The level result view (stars, their fills and sounds on a fixed step,
// the mascot, the text, the moving on) and the level window (its buttons
// and the pass button's visibility).
#include <gtest/gtest.h>

#include "appservices/controllers/controller_factory.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/instantiate.h"
#include "velmora/core/flow/ui/velmora_level_windows.h"
#include "velmora/core/testing/velmora_flow_test_support.h"

namespace Halcyra::Velmora::Core::Ui {
namespace {

using Halcyra::Gamelib::Controllers::ControllerFactory;

// The star shares of the row, worked out by hand from the rule: star i of
// n covers (i/n, (i+1)/n]; full above it, empty at or below its start,
// else the part of its width covered.
TEST(VelmoraLevelResultViewTest, EachStarTakesItsShareOfTheRow) {
  // The expected vector holds one share per star in index order, so its length is also the number
  // of callbacks the case must produce.
  struct Case {
    float percent;
    int stars;
    std::vector<float> expected;
  };
  // In the first case each star is 1/3 wide: 0.5 lies above 1/3, so star 0 is full; star 1 gets
  // (0.5 - 1/3) / (1/3) = 0.5; star 2 starts at 2/3 and stays empty. The cases at exactly 1/3 and
  // 2/3 pin the boundary, where the star that starts there is still 0. A negative share empties
  // the row, and 1.5 fills it without any star going above 1.
  const std::vector<Case> cases{
      {0.5f, 3, {1.0f, 0.5f, 0.0f}},        {1.0f / 3.0f, 3, {1.0f, 0.0f, 0.0f}},
      {2.0f / 3.0f, 3, {1.0f, 1.0f, 0.0f}}, {1.0f, 3, {1.0f, 1.0f, 1.0f}},
      {0.1f, 3, {0.3f, 0.0f, 0.0f}},        {0.0f, 3, {0.0f, 0.0f, 0.0f}},
      {-1.0f, 3, {0.0f, 0.0f, 0.0f}},       {0.75f, 2, {1.0f, 0.5f}},
      {1.5f, 2, {1.0f, 1.0f}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int, float>> got;
    VelmoraLevelResultViewInformer::GetIndividualStarsPercent(c.percent, c.stars,
                                                              [&](int i, float p) { got.emplace_back(i, p); });
    // This has to stop the test on a mismatch, because the loop below indexes the expected values
    // by the number of results received.
    ASSERT_EQ(got.size(), c.expected.size()) << c.percent;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, static_cast<int>(i));
      EXPECT_FLOAT_EQ(got[i].second, c.expected[i]) << c.percent << " star " << i;
    }
  }
}

// A result view made from the course's template, its controller from the
// factory, counting its next actions.
struct ResultView {
  // The device and its scope are member initializers, so both are in place before this body loads
  // the template and creates the controller.
  ResultView() {
    Testing::RegisterVelmoraTestTypes();
    auto instance = Eng::Instantiate(*Eng::Resources::Load<Eng::SceneObject>("Velmora/Flow/LevelResultView"));
    informer = instance->GetComponent<VelmoraLevelResultViewInformer>().Get();
    controller = ControllerFactory::Create<VelmoraLevelResultViewController>(informer);
    controller->Initialize();
    // The action closes the view as well as counting, so a later press or the timer meets a closed
    // view. It captures this, so a ResultView must stay where it was built.
    controller->NextAction = [this] {
      ++nexts;
      controller->Close();
    };
    // The log is reached through static calls and not through the device, so entries from before
    // this point would otherwise turn up in Sounds.
    Eng::AudioLog::Clear();
  }
  // The one-shots of the view's source: "<clip> at <seconds after Init>".
  std::vector<std::string> Sounds(float start) const {
    std::vector<std::string> lines;
    for (const auto& entry : Eng::AudioLog::Entries())
      if (entry.kind == "oneshot") {
        // Rounding to tenths absorbs the frame step: a sound logged 0.517 s after the start gives
        // 5 tenths and reads "0.5".
        const int tenths = static_cast<int>(std::lround((entry.time - start) * 10.0f));
        lines.push_back(entry.clip + " at " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
      }
    return lines;
  }
  float Fill(int i) const { return informer->Stars()[static_cast<std::size_t>(i)]->FillAmount(); }
  bool Shown(const char* child) const {
    return informer->GetTransform()->Find(child)->GetSceneObject()->ActiveSelf();
  }
  std::string Key() const {
    return informer->GetTransform()->Find("Text")->GetSceneObject()
        ->GetComponent<Quarn::Engine::Localization::LocalizedRichTextUI>()->Key();
  }
  // The whole play log is returned, so comparing it with a one-entry list also proves that no
  // second animation was started.
  std::vector<std::string> Mascot() const {
    return informer->GetTransform()->Find("Lomi")->GetSceneObject()->GetComponent<Anim::SkeletonAnimation>()
        ->AnimationState()->PlayLog();
  }

  // The order of these members matters: the scope needs the device, and since members are
  // destroyed in reverse, the controller reference is released first, then the scope ends, then
  // the device goes.
  Eng::Device device{Testing::ContentPackOptions("result")};
  Eng::Device::Scope scope{device};
  VelmoraLevelResultViewInformer* informer = nullptr;
  std::shared_ptr<VelmoraLevelResultViewController> controller;
  int nexts = 0;
};

// The steps add up to 0.25, 0.6, 2.9 and 3.1 s after Init, which puts checks on both sides of the
// star's 0.5 s fill and of the 3 s show duration.
TEST(VelmoraLevelResultViewTest, OneStarFillsTheFirstStarAndMovesOnAfterThreeSeconds) {
  ResultView v;
  const float start = Eng::Time::RealtimeSinceStartup();
  v.controller->Init(1);
  EXPECT_TRUE(v.Shown("Lose"));
  EXPECT_FALSE(v.Shown("Win"));
  EXPECT_EQ(v.Mascot(), (std::vector<std::string>{"0 Stars_one True"}));
  EXPECT_EQ(v.Key(), "Velmora_Result_1");
  v.device.Advance(0.25f);
  EXPECT_GT(v.Fill(0), 0.0f);
  EXPECT_LT(v.Fill(0), 1.0f) << "half way through its 0.5 s";
  v.device.Advance(0.35f);
  // 1 star is a third of the row: the first star whole, the others empty.
  EXPECT_FLOAT_EQ(v.Fill(0), 1.0f);
  // The share of the row is 1/3, exactly where the second star starts, so it must be exactly 0 and
  // not merely small.
  EXPECT_EQ(v.Fill(1), 0.0f);
  EXPECT_EQ(v.Fill(2), 0.0f);
  // The list is compared as a whole, so it also shows that the two empty stars make no sound.
  EXPECT_EQ(v.Sounds(start), (std::vector<std::string>{"VM_Result_Open at 0.0", "VM_Star_1 at 0.0"}));
  v.device.Advance(2.3f);
  EXPECT_EQ(v.nexts, 0) << "2.9 s after opening";
  v.device.Advance(0.2f);
  EXPECT_EQ(v.nexts, 1) << "3 s after opening the view moves on by itself";
}

TEST(VelmoraLevelResultViewTest, ThreeStarsFillOneAfterAnotherEachWithItsSound) {
  ResultView v;
  const float start = Eng::Time::RealtimeSinceStartup();
  v.controller->Init(3);
  EXPECT_TRUE(v.Shown("Win"));
  EXPECT_FALSE(v.Shown("Lose"));
  EXPECT_EQ(v.Mascot(), (std::vector<std::string>{"0 Stars_two_and_more True"}));
  EXPECT_EQ(v.Key(), "Velmora_Result_3");
  // At 0.75 s the first star has been full for 0.25 s, the second is in the middle of its fill and
  // the third has 0.25 s left to wait.
  v.device.Advance(0.75f);
  EXPECT_FLOAT_EQ(v.Fill(0), 1.0f);
  EXPECT_GT(v.Fill(1), 0.0f);
  EXPECT_LT(v.Fill(1), 1.0f) << "the second star fills from 0.5 s to 1.0 s";
  EXPECT_EQ(v.Fill(2), 0.0f) << "the third waits for 1.0 s";
  // This brings the time to 1.6 s, just past the end of the third fill at 1.0 + 0.5 = 1.5 s.
  v.device.Advance(0.85f);
  EXPECT_FLOAT_EQ(v.Fill(1), 1.0f);
  EXPECT_FLOAT_EQ(v.Fill(2), 1.0f);
  EXPECT_EQ(v.Sounds(start), (std::vector<std::string>{"VM_Result_Open at 0.0", "VM_Star_1 at 0.0",
                                                        "VM_Star_2 at 0.5", "VM_Star_3 at 1.0"}));
}

TEST(VelmoraLevelResultViewTest, TheNextButtonMovesOnOnceAndTheLaterTimerFindsTheViewGone) {
  ResultView v;
  v.controller->Init(2);
  EXPECT_TRUE(v.Shown("Win")) << "2 stars are a good result";
  EXPECT_EQ(v.Mascot(), (std::vector<std::string>{"0 Stars_two_and_more True"}));
  EXPECT_EQ(v.Key(), "Velmora_Result_2");
  v.device.Advance(1.0f);
  // The handler is called directly, without going through the button widget, so the single count
  // below comes from the view's own check and not from the button ignoring a quick second press.
  v.informer->OnNextButtonPressedHandler();
  v.informer->OnNextButtonPressedHandler();  // a second press in the same frame
  EXPECT_EQ(v.nexts, 1);
  // The time is now 4 s after Init, past the 3 s timer, so an unchanged count shows that the timer
  // does nothing once the view is closed.
  v.device.Advance(3.0f);
  EXPECT_EQ(v.nexts, 1);
  EXPECT_TRUE(v.controller->IsClosed());
}

// --- the level window, in a level of the flow ---

struct InLevel : Testing::FlowDevice {
  InLevel() {
    Start();
    RunUntil([&] { return State<SelectSectionVelmoraState>() && State<SelectSectionVelmoraState>()->Window(); });
    game->InvokeStartLevel(Section("fruits"), Section("fruits")->Levels[0]);
    RunUntil([&] { return Activity() != nullptr; });
  }
  // Looks the activity up afresh on each call, because the level's state machine replaces its
  // state as activities complete. The result is null outside a level and when the current state is
  // not a test activity.
  std::shared_ptr<Testing::TestActivityState> Activity() const {
    auto level = State<LevelVelmoraState>();
    return level ? std::dynamic_pointer_cast<Testing::TestActivityState>(level->Context()->StateMachine().State())
                 : nullptr;
  }
  // Valid only while the level state is current and its window exists; nothing is checked on the
  // way.
  VelmoraLevelWindowInformer& Window() const { return *State<LevelVelmoraState>()->LevelWindow()->Informer(); }
  static bool Shown(const Eng::Component* button) { return button->GetSceneObject()->ActiveSelf(); }
};

TEST(VelmoraLevelWindowTest, ThePassButtonShowsOnlyOnceTheRunningActivityIsSolved) {
  InLevel d;
  ASSERT_TRUE(d.Activity());
  EXPECT_TRUE(InLevel::Shown(d.Window().BackButton.Get()));
  EXPECT_FALSE(InLevel::Shown(d.Window().PassButton.Get())) << "hidden when the activity starts";
  // Reports the activity as solved without playing it; this report is what reveals the pass
  // button.
  d.Activity()->controller->InvokeReadyToComplete();
  EXPECT_TRUE(InLevel::Shown(d.Window().PassButton.Get()));
  d.device.StepFrames(1);
  Testing::FlowDevice::Tap(d.Window().PassButton.Get());
  d.device.StepFrames(3);
  // Activity() now returns the second activity, so a changed id proves that the tap reached the
  // level and moved it on.
  EXPECT_EQ(d.Activity()->Description()->Id, "fruits_1_b") << "the pass button completed the first activity";
  EXPECT_FALSE(InLevel::Shown(d.Window().PassButton.Get())) << "hidden again for the next one";
  // Paused content: the window is active exactly while the pause flag is set.
  auto signals = d.State<LevelVelmoraState>()->Context()->Signals();
  // The flag works as a visibility switch: false hides the whole window, not just its buttons, and
  // true brings it back.
  signals->InvokeContentPaused(false);
  EXPECT_FALSE(d.Window().GetSceneObject()->ActiveSelf());
  signals->InvokeContentPaused(true);
  EXPECT_TRUE(d.Window().GetSceneObject()->ActiveSelf());
}

TEST(VelmoraLevelWindowTest, TheBackButtonLeavesTheLevelNotCompletedAndTheMapFocusesOnIt) {
  InLevel d;
  ASSERT_TRUE(d.Activity());
  int exits = 0;
  d.game->LevelExited().Subscribe([&] { ++exits; });
  d.device.StepFrames(1);
  Testing::FlowDevice::Tap(d.Window().BackButton.Get());
  // Waits for the map as well as the state, since the state can be current before its map exists.
  ASSERT_TRUE(d.RunUntil([&] { return d.State<SelectLevelVelmoraState>() && d.State<SelectLevelVelmoraState>()->Map(); }));
  EXPECT_EQ(exits, 1);
  const auto record = d.Data()->Get("fruits_1");
  // Leaving still counts as one start and marks the level as seen, but it must not mark it as
  // completed.
  EXPECT_FALSE(record->Complited);
  EXPECT_EQ(record->LevelStartCount, 1u);
  EXPECT_TRUE(record->LevelSeen);
  EXPECT_EQ(d.Host()->SaveRequests(), 0) << "nothing to save to the server for a level left";
  const auto lines = d.device.Log().Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Level exited fruits.fruits_1"), lines.end());
}

TEST(VelmoraLevelWindowTest, WithoutTheHudNeitherButtonShowsAndTheLevelStillRuns) {
  Testing::FlowDevice d;
  // Set before the flow starts, because the windows read the flag when they are shown.
  VelmoraUiDebugFlags::SetDisableHud(true);
  d.Start();
  d.RunUntil([&] { return d.State<SelectSectionVelmoraState>() && d.State<SelectSectionVelmoraState>()->Window(); });
  EXPECT_FALSE(d.State<SelectSectionVelmoraState>()->Window()->Informer()->HomeButton->GetSceneObject()->ActiveSelf());
  d.game->InvokeStartLevel(d.Section("fruits"), d.Section("fruits")->Levels[1]);
  // All three are needed below: the level state, its window for the buttons and a running activity
  // to drive.
  ASSERT_TRUE(d.RunUntil([&] {
    auto level = d.State<LevelVelmoraState>();
    return level && level->LevelWindow() && level->Context()->StateMachine().State();
  }));
  auto& window = *d.State<LevelVelmoraState>()->LevelWindow()->Informer();
  EXPECT_FALSE(window.BackButton->GetSceneObject()->ActiveSelf());
  EXPECT_FALSE(window.PassButton->GetSceneObject()->ActiveSelf());
  auto activity = std::dynamic_pointer_cast<Testing::TestActivityState>(
      d.State<LevelVelmoraState>()->Context()->StateMachine().State());
  // In a normal level this report would show the pass button; here it must stay hidden.
  activity->controller->InvokeReadyToComplete();
  EXPECT_FALSE(window.PassButton->GetSceneObject()->ActiveSelf());
  // With no visible button to tap, the pass is given straight to the activity's controller. One
  // pass is enough to bring this level to its result view.
  activity->controller->HandlePassButtonClicked();
  EXPECT_TRUE(d.RunUntil([&] { return d.State<LevelVelmoraState>()->ResultView() != nullptr; }, 5))
      << "the level runs to its result";
}

}  // namespace
}  // namespace Halcyra::Velmora::Core::Ui
