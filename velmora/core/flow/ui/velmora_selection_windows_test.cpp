// The section selection window as the child taps it: a section moves on 2 s
// after its icon's tap animation and only once, a coming-soon section only
// animates, an icon without animator moves on at once; the home buttons.
#include <gtest/gtest.h>

#include "platform/engine/device/engine_time.h"
#include "velmora/core/testing/velmora_flow_test_support.h"

namespace Halcyra::Velmora::Core::Ui {
namespace {

using Halcyra::App::Components::UI::AdvancedButton;

// Drives the section and level selection windows through simulated taps and checks which state the
// flow ends up in. The fixture starts the flow, waits for the section window and subscribes to
// SectionSelected, so the tests can compare what was chosen, when and how often. The section tests
// start from it and tap items by id, then step frames until the delay, the state change or the
// exit has happened. The last test builds a plain device instead, because it must set a flag
// before the start.
struct AtTheSections : Testing::FlowDevice {
  AtTheSections() {
    Start();
    // The state can be current before its window exists, so both are awaited; the extra frame
    // afterwards lets the window settle before the first tap.
    RunUntil([&] { return State<SelectSectionVelmoraState>() && State<SelectSectionVelmoraState>()->Window(); });
    device.StepFrames(1);
    Provider()->Signals()->SectionSelected.Subscribe([this](const SectionHandle& section) {
      selected.push_back(section->Id + " at " + std::to_string(Eng::Time::UnscaledTime()));
    });
  }
  // Null for an unknown id, and TapItem and Triggers dereference the result unchecked, so pass
  // only ids the course has.
  std::shared_ptr<SelectSectionItemController> Item(const std::string& id) const {
    for (const auto& item : State<SelectSectionVelmoraState>()->Window()->Items())
      if (item->Description()->Id == id) return item;
    return nullptr;
  }
  void TapItem(const std::string& id) { Tap(Item(id)->Instance()->GetComponent<AdvancedButton>().Get()); }
  // Keeps only the trigger calls of the animator's history, in order, so other animator calls
  // don't disturb the exact comparisons. The item must have an icon animator: "nuts" has none.
  std::vector<std::string> Triggers(const std::string& id) const {
    std::vector<std::string> lines;
    for (const auto& line : Item(id)->IconAnimator()->History())
      if (line.starts_with("SetTrigger")) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> selected;
};

TEST(VelmoraSelectSectionWindowTest, OneItemPerSectionInTheCoursesOrderLabelledByItsKey) {
  AtTheSections d;
  std::vector<std::string> keys;
  // Compares the labels' localization keys, not the shown text, so the check doesn't depend on a
  // language.
  for (const auto& item : d.State<SelectSectionVelmoraState>()->Window()->Items())
    keys.push_back(item->Instance()->GetComponent<SelectSectionItemHierarchy>()->LocalizedLabel->Key());
  EXPECT_EQ(keys, (std::vector<std::string>{"Velmora_Section_fruits", "Velmora_Section_veggies",
                                            "Velmora_Section_berries", "Velmora_Section_nuts"}));
  EXPECT_FALSE(d.State<SelectSectionVelmoraState>()->Window()->Informer()->ItemPrefab->ActiveSelf())
      << "the item template stays hidden";
}

TEST(VelmoraSelectSectionWindowTest, ASectionMovesOnTwoSecondsAfterItsTapAndOnlyOnce) {
  AtTheSections d;
  d.TapItem("fruits");
  d.device.StepFrames(2);
  const float tapped = Eng::Time::UnscaledTime();
  EXPECT_EQ(d.Triggers("fruits"), (std::vector<std::string>{"SetTrigger Tap"}));
  d.TapItem("fruits");  // again, during the 2 s
  d.device.StepFrames(2);
  EXPECT_EQ(d.Triggers("fruits"), (std::vector<std::string>{"SetTrigger Tap"})) << "the item reacts once";
  // The limit must outlast the 2 s delay; the wait ends at the first selection, so the time read
  // next is the moment of the move.
  ASSERT_TRUE(d.RunUntil([&] { return !d.selected.empty(); }, 200));
  ASSERT_EQ(d.selected.size(), 1u);
  const float moved = Eng::Time::UnscaledTime();
  // The click comes with the release, in the second of the tap's two
  // frames, when `tapped` was read.
  EXPECT_NEAR(moved - tapped, 2.0f, 1e-4f);
  // Runs on well past the first selection: had the second tap started a delay of its own, its
  // selection would arrive here and make the count 2.
  d.device.StepFrames(200);
  EXPECT_EQ(d.selected.size(), 1u);
}

TEST(VelmoraSelectSectionWindowTest, AComingSoonSectionOnlyPlaysItsTapEveryTime) {
  AtTheSections d;
  // Three taps must give three triggers, unlike "fruits", where the second tap is ignored.
  for (int i = 0; i < 3; ++i) {
    d.TapItem("berries");
    d.device.StepFrames(3);
  }
  EXPECT_EQ(d.Triggers("berries"), (std::vector<std::string>{"SetTrigger Tap", "SetTrigger Tap", "SetTrigger Tap"}));
  // A selection could come late, as it does for "fruits", so an empty list proves something only
  // after a long wait.
  d.device.StepFrames(180);
  EXPECT_TRUE(d.selected.empty());
  EXPECT_TRUE(d.State<SelectSectionVelmoraState>()) << "still choosing";
}

TEST(VelmoraSelectSectionWindowTest, AnIconWithoutAnimatorMovesOnAtOnce) {
  AtTheSections d;
  EXPECT_FALSE(d.Item("nuts")->IconAnimator());
  d.TapItem("nuts");
  // These two frames cover the tap's press and release, so the selection and the change of state
  // must both happen without further waiting.
  d.device.StepFrames(2);
  EXPECT_EQ(d.selected.size(), 1u);
  EXPECT_TRUE(d.State<SelectLevelVelmoraState>());
}

TEST(VelmoraSelectSectionWindowTest, TheHomeButtonLeavesTheCourseAndTheHostEndsTheFlow) {
  AtTheSections d;
  int exits = 0, left = 0;
  // Held for the whole test: the callback compares it with the current state, and its disposal is
  // checked after the flow has ended.
  auto state = d.State<SelectSectionVelmoraState>();
  bool unchanged = false;
  d.game->GameExited().Subscribe([&] {
    ++exits;
    // Compared inside the callback, since the host ends the flow soon afterwards and a later look
    // would no longer show the state at the signal.
    unchanged = d.game->CurrentState() == state;
  });
  d.flow->Exited().Subscribe([&] { ++left; });
  auto host = d.Host();
  EXPECT_TRUE(host->BackgroundSoundDisabled());
  Testing::FlowDevice::Tap(state->Window()->Informer()->HomeButton.Get());
  ASSERT_TRUE(d.RunUntil([&] { return exits > 0; }, 5));
  EXPECT_TRUE(unchanged) << "GameExited changes no state of the flow";
  EXPECT_EQ(host->SaveRequests(), 1);
  EXPECT_EQ(host->LastSaveInterval(), 0);

  // The host ends the flow: the controller disposed, the course's layer
  // gone, the host's background sound back.
  ASSERT_TRUE(d.RunUntil([&] { return !d.flow->IsRunning(); }, 3));
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(d.game->IsDisposed());
  EXPECT_FALSE(host->BackgroundSoundDisabled());
  EXPECT_TRUE(host->IsDisposed()) << "with the provider of the course's layer";
  EXPECT_FALSE(Quarn::Service::ServiceContainer::GetLayerSafe(VelmoraConstants::VelmoraLayer)
                   ->ContainsService<VelmoraContextProvider>());
  EXPECT_TRUE(state->IsDisposed()) << "the section window with its state";
  // Further frames give a repeated exit signal or a late error time to show before the counts and
  // the log are read.
  d.device.StepFrames(30);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(d.device.Log().Messages(Eng::LogType::Exception).empty());
  EXPECT_TRUE(d.device.Log().Messages(Eng::LogType::Error).empty());
}

TEST(VelmoraSelectLevelWindowTest, TheHomeButtonGoesBackToTheSectionsAndClearsTheSection) {
  AtTheSections d;
  d.TapItem("nuts");
  ASSERT_TRUE(d.RunUntil([&] { return d.State<SelectLevelVelmoraState>() && d.State<SelectLevelVelmoraState>()->Map(); }));
  // Keeps the context alive after the provider lets go of it, so its disposal can still be checked
  // below.
  auto section = std::dynamic_pointer_cast<SectionVelmoraStateContext>(d.Provider()->SectionContext());
  ASSERT_TRUE(section);
  d.device.StepFrames(1);
  Testing::FlowDevice::Tap(d.State<SelectLevelVelmoraState>()->Window()->Informer()->HomeButton.Get());
  ASSERT_TRUE(d.RunUntil([&] { return d.State<SelectSectionVelmoraState>() && d.State<SelectSectionVelmoraState>()->Window(); }));
  EXPECT_FALSE(d.Provider()->SectionContext());
  EXPECT_TRUE(section->IsDisposed());
  const auto lines = d.device.Log().Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Section Exited nuts"), lines.end());
}

TEST(VelmoraSelectionWindowsTest, WithoutTheHudNeitherHomeButtonShowsAndTheChildStillChooses) {
  for (const bool hud : {true, false}) {
    SCOPED_TRACE(hud ? "with the hud" : "without the hud");
    // Not AtTheSections, whose constructor already starts the flow: the flag has to be set before
    // Start. Each pass gets a fresh device.
    Testing::FlowDevice d;
    VelmoraUiDebugFlags::SetDisableHud(!hud);
    d.Start();
    ASSERT_TRUE(d.RunUntil([&] { return d.State<SelectSectionVelmoraState>() && d.State<SelectSectionVelmoraState>()->Window(); }));
    d.device.StepFrames(1);
    auto sections = d.State<SelectSectionVelmoraState>()->Window();
    EXPECT_EQ(sections->Informer()->HomeButton->GetSceneObject()->ActiveSelf(), hud);
    for (const auto& item : sections->Items())
      if (item->Description()->Id == "nuts") Testing::FlowDevice::Tap(item->Instance()->GetComponent<AdvancedButton>().Get());
    // "nuts" has no icon animator, so the level selection follows without the 2 s delay.
    ASSERT_TRUE(d.RunUntil([&] { return d.State<SelectLevelVelmoraState>() && d.State<SelectLevelVelmoraState>()->Map(); }))
        << "a section is still chosen";
    const auto& levels = *d.State<SelectLevelVelmoraState>()->Window()->Informer();
    EXPECT_EQ(levels.HomeButton->GetSceneObject()->ActiveSelf(), hud);
    EXPECT_EQ(d.State<SelectLevelVelmoraState>()->Map()->Items().size(), 1u) << "the map is there";
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Core::Ui
