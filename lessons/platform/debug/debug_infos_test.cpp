// The lesson application's services on the debug menu, on devices started
// from the content pack: the summary's bundles path and configuration name,
// the network text and its toggle, the lesson group's restarts (the join-any
// one only where debug buttons are enabled), and the classroom library's
// hook that builds its page once the classroom descriptors have loaded.
#include "lessons/platform/debug/debug_infos.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appservices/account/auth_info_provider.h"
#include "appservices/services/debug/debug_menu.h"
#include "core/services/service_container.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/lessons_test_support.h"
#include "lessons/platform/startup/app_test_support.h"
#include "platform/engine/assets/asset_catalog.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/room/room_harness.h"

namespace Dedoreruz {
namespace {

using Halcyra::Gamelib::DebugMenu::ContextDebugMenuGroup;
using Halcyra::Gamelib::DebugMenu::DebugButtonController;
using Halcyra::Gamelib::DebugMenu::DebugMenuController;

class DebugInfosTest : public ::testing::Test {
 protected:
  Eng::Device& Start(const std::string& name, const std::string& address,
                     const std::function<void()>& configure = nullptr) {
    auto& device = harness.AddDevice(name);
    Eng::Device::Scope scope(device);
    Testing::RegisterContentPackTypes();
    if (configure) configure();
    Testing::StartApplication(address);
    harness.StepFrame();
    return device;
  }
  static std::shared_ptr<DebugMenuController> Menu() {
    return Quarn::Service::ServiceContainer::PermanentServices()->GetService<DebugMenuController>();
  }
  template <class T>
  static std::shared_ptr<T> Service() {
    return Quarn::Service::ServiceContainer::PermanentServices()->GetService<T>();
  }
  // The button of the group whose label reads the title (a header or a
  // normal one).
  static std::shared_ptr<DebugButtonController> Button(const std::string& group, const std::string& title) {
    const auto* found = Menu()->FindGroup(group);
    if (!found) return nullptr;
    for (const auto& list : {found->Buttons, found->HeaderButtons})
      for (const auto& button : list)
        if (button->Title() == title) return button;
    return nullptr;
  }
  static void Click(const std::string& group, const std::string& title) {
    auto button = Button(group, title);
    ASSERT_TRUE(button) << title;
    button->SceneObject()->GetComponentInChildren<Eng::Button>(true)->OnClick().Raise();
  }
  // The names of the shown buttons of the current group's grid.
  static std::vector<std::string> GridButtons() {
    std::vector<std::string> names;
    auto panel = Menu()->Hierarchy()->GridPanel;
    for (int i = 0; i < panel->ChildCount(); ++i) {
      auto* child = panel->GetChild(i)->Owner();
      if (child->ActiveSelf()) names.push_back(child->Name());
    }
    return names;
  }
  // Steps the relay and the devices about once a millisecond until the
  // predicate holds (the catalogue arrives on another thread).
  bool RunUntil(const std::function<bool()>& until, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
      if (until()) return true;
      harness.StepFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return until();
  }
  static std::string MenuText() {
    auto menu = Menu();
    if (!menu->Hierarchy()->TextPanel->ActiveSelf()) return "<no text>";
    return menu->Hierarchy()->TextPanelText->Text();
  }

  Net::RoomHarness harness{[] {
    Net::RoomHarness::Options options;
    options.contentPath = Testing::LessonContentPath();
    return options;
  }()};
};

TEST_F(DebugInfosTest, TheSummaryNamesTheCatalogueAndTheConfigurationAndTheNetworkTextToggles) {
  // Shown by the address, so the menu refreshes its text once a second.
  auto& device = Start("teacher", "lessons://app/?debugPanel=true&playerType=EMPTY");
  Eng::Device::Scope scope(device);
  auto summary = Service<DebugSummaryInfo>();
  EXPECT_EQ(summary->ConfigName(), "Release");
  EXPECT_EQ(summary->BundlePath(), Eng::AssetCatalog::CatalogPath());
  EXPECT_NE(summary->BundlePath().find("Dedoreruz.catalog.json"), std::string::npos) << summary->BundlePath();

  // The summary's five lines: no version or revision on a test device, no
  // lines of the application's own.
  Click("MainGroup", "Info");
  const std::string deviceId = Service<Halcyra::Gamelib::Account::AuthInfoProvider>()->DeviceId();
  EXPECT_EQ(MenuText(), std::string("<color=#00FFFF>Version: </color>") + "\nUserId: 0 DeviceId: " +
                            deviceId + "\nBundlesPath: " + summary->BundlePath() +
                            "\nLanguage: English[en] Local:\n\n");
  Click("MainGroup", "Info");
  EXPECT_EQ(MenuText(), "<no text>") << "a second press hides the summary";

  // "Network": offline there is no room line.
  Click("MainGroup", "Network");
  EXPECT_TRUE(Service<RoomDebugInfo>()->Shown());
  EXPECT_EQ(MenuText(), "Ping: 0\r\n Region: ");

  // Connected and in a room: the text follows at the menu's next refresh.
  auto& client = harness.Client(0);
  client.Connect();
  ASSERT_TRUE(harness.RunUntil([&] { return client.IsConnected(); }, 30));
  client.CreateRoom("Lesson_1", Net::RoomOptions{});
  ASSERT_TRUE(harness.RunUntil([&] { return client.IsInRoom(); }, 30));
  harness.StepFrames(61);
  EXPECT_FALSE(client.CloudRegion().empty());
  EXPECT_EQ(MenuText(), "Ping: 17\r\n Region: " + client.CloudRegion() + "\r\n Room: Lesson_1");

  // "Info" after "Network" replaces the text; the next "Network" press
  // clears whichever text shows.
  Click("MainGroup", "Info");
  EXPECT_EQ(MenuText().rfind(std::string("<color=#00FFFF>Version: </color>"), 0), 0u) << MenuText();
  Click("MainGroup", "Network");
  EXPECT_FALSE(Service<RoomDebugInfo>()->Shown());
  EXPECT_EQ(MenuText(), "<no text>");
  EXPECT_FALSE(Menu()->GetTextFunction());
  Click("MainGroup", "Network");
  EXPECT_EQ(MenuText().rfind("Ping: 17\r\n Region: ", 0), 0u) << "a third press shows it again";

  // The summary takes its button with it; the others keep theirs.
  summary->Dispose();
  EXPECT_FALSE(Button("MainGroup", "Info"));
  EXPECT_TRUE(Button("MainGroup", "Network"));
}

TEST_F(DebugInfosTest, TheLessonGroupRestartsAsTeacherOrAsPupilJoiningAnyRoom) {
  // A release configuration: only the teacher's restart.
  auto& release = Start("release", "lessons://app/?debugPanel=true&playerType=EMPTY");
  {
    Eng::Device::Scope scope(release);
    Click("MainGroup", DedoreruzDebugInfo::LessonsName);
    EXPECT_EQ(Menu()->CurrentGroup(), "Vardeni");
    EXPECT_EQ(GridButtons(), (std::vector<std::string>{"Restart as Teacher"}));
    Click("Vardeni", "Restart as Teacher");
    EXPECT_EQ(Testing::SpecificConfig().PlayerType(), PlayerType::Teacher) << "was Empty";
    EXPECT_FALSE(Testing::SpecificConfig().JoinAnyRoom());
  }

  // With debug buttons: both; the pupil's sets the join-any switch for the
  // rest of the run.
  auto& developer = Start("developer", "lessons://app/?playerType=EMPTY",
                          [] { Testing::SetConfigField("EnableDebugButtons", true); });
  Eng::Device::Scope scope(developer);
  ASSERT_TRUE(Menu()->Visible());
  Click("MainGroup", "Vardeni");
  EXPECT_EQ(GridButtons(), (std::vector<std::string>{"Restart as Teacher", "Restart as Pupil\njoin any room"}));
  Click("Vardeni", "Restart as Pupil\njoin any room");
  EXPECT_EQ(Testing::SpecificConfig().PlayerType(), PlayerType::Pupil);
  EXPECT_TRUE(Testing::SpecificConfig().JoinAnyRoom());
  Click("Vardeni", "Restart as Teacher");
  EXPECT_EQ(Testing::SpecificConfig().PlayerType(), PlayerType::Teacher);
  EXPECT_TRUE(Testing::SpecificConfig().JoinAnyRoom()) << "stays set for later connects";

  // The group's button goes back to the main group.
  Click("MainGroup", "Vardeni");
  EXPECT_EQ(Menu()->CurrentGroup(), "MainGroup");
  EXPECT_TRUE(GridButtons().empty());
}

// The classroom library builds its developer page from the hook, which runs
// on the device that set it once the classroom descriptors' collector has
// loaded: by then the debug menu is there to take a page.
TEST_F(DebugInfosTest, TheClassroomHookBuildsItsPageOnceTheDescriptorsLoad) {
  Testing::CatalogueServer server;
  std::vector<std::string> calls;
  std::shared_ptr<ContextDebugMenuGroup> page;
  int pressed = 0;
  auto& teacher = Start("teacher", "", [&] {
    Testing::SetConfigField("_classroomConfigOnlineUrl", server.Url());
    Lessons::DedoreruzService::SetClassroomActivitiesLoadedHandler([&](const Eng::Handle<Eng::DataAsset>& collector) {
      auto service = Lessons::DedoreruzService::Instance();
      calls.push_back(collector ? collector->Name() : "<none>");
      calls.push_back(service && !service->IsLoaded() ? "before Loaded" : "after Loaded");
      page = std::make_shared<ContextDebugMenuGroup>("Classroom");
      page->AddButton("Block 1", [&] { ++pressed; });
      page->SetActive();
    });
  });
  auto& other = Start("other", "", [&] { Testing::SetConfigField("_classroomConfigOnlineUrl", server.Url()); });

  const auto loaded = [](Eng::Device& device) {
    Eng::Device::Scope scope(device);
    auto service = Lessons::DedoreruzService::Instance();
    return service && service->IsLoaded();
  };
  ASSERT_TRUE(RunUntil([&] { return loaded(teacher) && loaded(other); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"ActivitiesCollector", "before Loaded"}));

  {
    Eng::Device::Scope scope(teacher);
    EXPECT_EQ(Menu()->CurrentGroup(), "Classroom");
    EXPECT_TRUE(Button("MainGroup", "Classroom")) << "the page's button in the main group";
    EXPECT_EQ(GridButtons(), (std::vector<std::string>{"Block 1"}));
    Click("Classroom", "Block 1");
    EXPECT_EQ(pressed, 1);
    page->Dispose();
    EXPECT_FALSE(Menu()->FindGroup("Classroom"));
    EXPECT_EQ(Menu()->CurrentGroup(), "MainGroup");
  }
  Eng::Device::Scope scope(other);
  EXPECT_FALSE(Menu()->FindGroup("Classroom")) << "the hook is per device";
}

}  // namespace
}  // namespace Dedoreruz
