// The stand-alone course flow played as a child plays it: taps on the
// windows' buttons and the map's items through the event system, the test
// activity kind answered right and wrong, the stars, the map again focused
// on the level; the stored progress over a restart of the device; a pack
// whose bundle cannot be had.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/assets/file_system.h"
#include "velmora/core/bundles/asset_bundles_pack.h"
#include "velmora/core/testing/velmora_flow_test_support.h"

namespace Halcyra::Velmora {
namespace {

using Core::LevelVelmoraState;
using Core::SelectLevelVelmoraState;
using Core::SelectSectionVelmoraState;
using Core::Ui::VelmoraSelectLevelItemController;
using Testing::FlowDevice;
using Testing::TestActivityState;
using Visual = VelmoraSelectLevelItemController::VisualState;
using Halcyra::App::Components::UI::AdvancedButton;

// The child: taps what it sees and answers the activities as it is told
// (one list of answers per activity: a wrong answer counts a mistake, a
// right one solves the task).
class Child {
 public:
  explicit Child(FlowDevice& device) : d(device) {}

  // The section window's item of the section, tapped; the map once it is
  // there.
  std::shared_ptr<SelectLevelVelmoraState> PickSection(const std::string& id) {
    EXPECT_TRUE(d.RunUntil([&] {
      auto state = d.State<SelectSectionVelmoraState>();
      return state && state->Window();
    })) << "the section window";
    d.device.StepFrames(1);  // the window's layout
    for (const auto& item : d.State<SelectSectionVelmoraState>()->Window()->Items())
      if (item->Description()->Id == id) FlowDevice::Tap(item->Instance()->GetComponent<AdvancedButton>().Get());
    EXPECT_TRUE(d.RunUntil([&] {
      auto state = d.State<SelectLevelVelmoraState>();
      return state && state->Map();
    })) << "the map of " << id;
    return d.State<SelectLevelVelmoraState>();
  }

  // The map's item of the level, tapped; the level once its first activity
  // plays.
  std::shared_ptr<LevelVelmoraState> PickLevel(int index) {
    auto map = d.State<SelectLevelVelmoraState>()->Map();
    const auto& item = map->Items()[static_cast<std::size_t>(index)];
    d.TapWorld(item->Transform()->Position());
    EXPECT_TRUE(d.RunUntil([&] { return Running() != nullptr; })) << "level " << index;
    return d.State<LevelVelmoraState>();
  }

  // Plays the running level's activities: for each, its answers, then the
  // pass button the solved task shows.
  void Play(const std::vector<std::vector<bool>>& answers) {
    for (const auto& activity : answers) {
      auto state = Running();
      ASSERT_TRUE(state) << "no activity plays";
      for (bool right : activity) state->controller->Answer(right);
      // The task is solved: the kind says so and the pass button shows.
      state->controller->InvokeReadyToComplete();
      auto window = d.State<LevelVelmoraState>()->LevelWindow();
      auto pass = window->Informer()->PassButton;
      ASSERT_TRUE(pass->GetSceneObject()->ActiveInHierarchy()) << "the pass button shows once the task is solved";
      const auto started = state;
      d.device.StepFrames(1);
      FlowDevice::Tap(pass.Get());
      ASSERT_TRUE(d.RunUntil([&] { return Running() != started; }, 10)) << "the pass button ends the activity";
    }
  }

  // The running activity's state (none between activities and outside a
  // level).
  std::shared_ptr<TestActivityState> Running() const {
    auto level = d.State<LevelVelmoraState>();
    if (!level) return nullptr;
    return std::dynamic_pointer_cast<TestActivityState>(level->Context()->StateMachine().State());
  }

  FlowDevice& d;
};

std::vector<Visual> States(const SelectLevelVelmoraState& state) {
  std::vector<Visual> states;
  for (const auto& item : state.Map()->Items()) states.push_back(item->State());
  return states;
}

// The stars' fills (single-precision shares of the row).
void ExpectFills(const Core::Ui::VelmoraLevelResultViewController& view, const std::vector<float>& expected) {
  const auto& stars = view.Informer()->Stars();
  ASSERT_EQ(stars.size(), expected.size());
  for (std::size_t i = 0; i < stars.size(); ++i) EXPECT_FLOAT_EQ(stars[i]->FillAmount(), expected[i]) << "star " << i;
}

// A folder of its own for the devices of one test (a restart reads what
// the device before it wrote).
struct PersistentFolder {
  PersistentFolder() {
    static int n = 0;
    path = std::filesystem::temp_directory_path() /
           ("velmora-flow-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~PersistentFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

FlowDevice::Options On(const PersistentFolder& folder, std::vector<std::string> leftOut = {}) {
  FlowDevice::Options options;
  options.persistentDataPath = folder.path;
  options.leftOutOfManifest = std::move(leftOut);
  return options;
}

std::shared_ptr<SelectLevelVelmoraState> BackOnTheMap(FlowDevice& d) {
  EXPECT_TRUE(d.RunUntil([&] {
    auto state = d.State<SelectLevelVelmoraState>();
    return state && state->Map();
  })) << "back on the map";
  return d.State<SelectLevelVelmoraState>();
}

int StarsOf(const VelmoraSelectLevelItemController& item) {
  return item.Hierarchy()->Animator->GetInteger("Stars_count");
}

void ExpectNoErrors(FlowDevice& d) {
  for (const auto& line : d.device.Log().Messages(Eng::LogType::Error)) ADD_FAILURE() << line;
  for (const auto& line : d.device.Log().Messages(Eng::LogType::Exception)) ADD_FAILURE() << line;
}

TEST(VelmoraFlowTest, AChildPlaysTwoLevelsOfTheMapAndComesBackToTheirStars) {
  FlowDevice d;
  Child child(d);
  d.Start();
  auto map = child.PickSection("fruits");
  // Nothing played yet: only the first level is open.
  EXPECT_EQ(States(*map), (std::vector<Visual>{Visual::NotCompleted, Visual::Closed, Visual::Closed, Visual::Closed,
                                                Visual::Closed}));
  EXPECT_EQ(map->Map()->Hierarchy()->ContentPanel->Position().x, 0.0f) << "the first level: the map stays";

  auto level = child.PickLevel(0);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->LevelDescription()->Id, "fruits_1");
  auto record = d.Data()->Get("fruits_1");
  EXPECT_EQ(record->LevelStartCount, 1u);
  EXPECT_TRUE(record->LevelSeen);
  EXPECT_FALSE(record->Complited);
  d.device.Advance(0.5f);
  EXPECT_EQ(d.game->BackgroundSound()->AudioSource()->Volume(), 0.0f) << "the course music faded out";
  EXPECT_EQ(d.game->LevelBackgroundSound()->AudioSource()->Volume(), 0.5f);
  EXPECT_TRUE(d.game->LevelBackgroundSound()->AudioSource()->IsPlaying());

  // Right; wrong twice (2 mistakes, more than the 1 allowed); wrong once and
  // right (1 mistake: still successful). 2 of 3 successful: 66 %, 2 stars.
  child.Play({{true}, {false, false, true}, {false, true}});
  ASSERT_TRUE(d.RunUntil([&] { return level->ResultView() != nullptr; }, 5));
  auto view = level->ResultView();
  EXPECT_EQ(level->SuccessfulCompletedActivities(), 2);
  d.device.Advance(1.2f);
  // 2 stars are 2/3 of the row: the first two stars fill whole, the third
  // stays empty.
  ExpectFills(*view, {1, 1, 0});
  FlowDevice::Tap(view->Informer()->GetComponentInChildren<AdvancedButton>().Get());

  map = BackOnTheMap(d);
  EXPECT_TRUE(record->Complited);
  EXPECT_EQ(record->ActivitiesCompleted, 2);
  EXPECT_EQ(d.Host()->SaveRequests(), 1);
  EXPECT_EQ(States(*map), (std::vector<Visual>{Visual::Opened, Visual::NotCompleted, Visual::Closed, Visual::Closed,
                                                Visual::Closed}));
  EXPECT_EQ(StarsOf(*map->Map()->Items()[0]), 2);
  EXPECT_FALSE(d.game->LevelBackgroundSound()) << "the level music stops at once";
  d.device.Advance(0.5f);
  EXPECT_EQ(d.game->BackgroundSound()->AudioSource()->Volume(), 1.0f) << "the course music back";

  // The second level stands at x 3 (3 between items): the map scrolls to
  // it, and the child plays its one activity right: 100 %, 3 stars.
  level = child.PickLevel(1);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->LevelDescription()->Id, "fruits_2");
  child.Play({{true}});
  ASSERT_TRUE(d.RunUntil([&] { return level->ResultView() != nullptr; }, 5));
  view = level->ResultView();
  d.device.Advance(1.7f);  // the third star fills from 1.0 s to 1.5 s
  ExpectFills(*view, {1, 1, 1});
  // Left alone, the result moves on by itself after its 3 s.
  map = BackOnTheMap(d);
  EXPECT_EQ(States(*map), (std::vector<Visual>{Visual::Opened, Visual::Opened, Visual::NotCompleted, Visual::Closed,
                                                Visual::Closed}));
  EXPECT_EQ(StarsOf(*map->Map()->Items()[1]), 3);
  // Focused on the level played: the panel moved left by one spacing, so
  // the item stands at the focus point, at the bottom of the wave.
  EXPECT_EQ(map->Map()->Hierarchy()->ContentPanel->Position().x, -3.0f);
  EXPECT_EQ(map->Map()->Items()[1]->Transform()->Position().x, 0.0f);
  EXPECT_EQ(map->Map()->Items()[1]->Transform()->Position().y, 0.0f);
  EXPECT_EQ(d.Data()->Get("fruits_2")->ActivitiesCompleted, 1);
  ExpectNoErrors(d);
}

TEST(VelmoraFlowTest, ARestartedDeviceShowsTheStoredProgressWithoutDownloadingAgain) {
  PersistentFolder folder;
  {
    FlowDevice d(On(folder));
    Child child(d);
    d.Start();
    child.PickSection("fruits");
    child.PickLevel(0);
    child.Play({{true}, {true}, {false, false}});  // 2 of 3
    ASSERT_TRUE(d.RunUntil([&] { return BackOnTheMap(d) && d.Data()->Get("fruits_1")->Complited; }));
    child.PickLevel(1);
    child.Play({{true}});
    BackOnTheMap(d);
    // Played again worse: the best run stays stored.
    child.PickLevel(0);
    child.Play({{false, false}, {false, false}, {false, false}});  // 0 of 3: 1 star
    BackOnTheMap(d);
    EXPECT_EQ(d.Data()->Get("fruits_1")->ActivitiesCompleted, 2);
    EXPECT_EQ(d.Data()->Get("fruits_1")->LevelStartCount, 2u);
    ExpectNoErrors(d);
  }
  FlowDevice d(On(folder, {}));
  Child child(d);
  d.Start();
  auto map = child.PickSection("fruits");
  EXPECT_EQ(States(*map), (std::vector<Visual>{Visual::Opened, Visual::Opened, Visual::NotCompleted, Visual::Closed,
                                                Visual::Closed}));
  EXPECT_EQ(StarsOf(*map->Map()->Items()[0]), 2) << "2 of 3: 66 %";
  EXPECT_EQ(StarsOf(*map->Map()->Items()[1]), 3) << "1 of 1: 100 %";
  // The last played level is the one before the first not completed.
  EXPECT_EQ(map->Map()->Hierarchy()->ContentPanel->Position().x, -3.0f);
  auto stored = d.Data()->Get("fruits_1");
  EXPECT_TRUE(stored->Complited);
  EXPECT_EQ(stored->LevelStartCount, 2u);
  EXPECT_TRUE(stored->LevelSeen);
  for (const auto& request : d.web->Requests())
    ADD_FAILURE() << "downloaded again: " << request.url;
  ExpectNoErrors(d);
}

bool WaitWindowShown(FlowDevice& d) {
  auto window = d.Provider()->WaitWindowPresenter()->WaitWindowController();
  return window && window->Informer()->GetSceneObject()->ActiveSelf();
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A section whose bundle the manifest does not list: the pack's download
// ends in the bundle manager's error, the wait window stays, and the
// progress stored before is untouched; a restarted device shows it.
TEST(VelmoraFlowTest, ABundleMissingFromTheManifestEndsInItsErrorAndKeepsTheProgress) {
  PersistentFolder folder;
  std::string stored;
  {
    FlowDevice d(On(folder, {"tests-flow-nuts"}));
    Child child(d);
    d.Start();
    child.PickSection("fruits");
    child.PickLevel(0);
    child.Play({{true}, {true}, {true}});
    BackOnTheMap(d);
    const auto file = std::dynamic_pointer_cast<StandaloneVelmoraDataProvider>(
                          Quarn::Service::ServiceContainer::PermanentServices()->GetService<IVelmoraDataProvider>())
                          ->FilePath();
    stored = FileText(file);
    ASSERT_FALSE(stored.empty());

    // Home, then the nuts (an icon without animation: at once).
    FlowDevice::Tap(d.State<SelectLevelVelmoraState>()->Window()->Informer()->HomeButton.Get());
    ASSERT_TRUE(d.RunUntil([&] {
      auto state = d.State<SelectSectionVelmoraState>();
      return state && state->Window();
    }));
    d.device.Log().Clear();
    d.device.StepFrames(1);
    for (const auto& item : d.State<SelectSectionVelmoraState>()->Window()->Items())
      if (item->Description()->Id == "nuts") FlowDevice::Tap(item->Instance()->GetComponent<AdvancedButton>().Get());
    d.device.StepFrames(30);
    auto state = d.State<SelectLevelVelmoraState>();
    ASSERT_TRUE(state) << "the level selection began";
    EXPECT_FALSE(state->Map());
    EXPECT_TRUE(WaitWindowShown(d)) << "the flow waits for the pack that cannot come";
    EXPECT_EQ(d.device.Log().Messages(Eng::LogType::Exception),
              (std::vector<std::string>{"System.ArgumentException: Bundle 'tests-flow-nuts' not found in manifest"}));
    auto pack = std::dynamic_pointer_cast<Core::AssetBundlesPack>(d.Provider()->SectionContext()->SectionResources());
    ASSERT_TRUE(pack);
    EXPECT_FALSE(pack->HasBundles()) << "nothing half-made stays with the pack";
    EXPECT_EQ(FileText(file), stored) << "the stored progress is untouched";
  }
  FlowDevice d(On(folder, {"tests-flow-nuts"}));
  Child child(d);
  d.Start();
  auto map = child.PickSection("fruits");
  EXPECT_EQ(States(*map), (std::vector<Visual>{Visual::Opened, Visual::NotCompleted, Visual::Closed, Visual::Closed,
                                                Visual::Closed}));
  EXPECT_EQ(StarsOf(*map->Map()->Items()[0]), 3);
}

// A section bundle whose download fails: the file handler reports the
// network error and tries again 1 s later; meanwhile the wait window shows
// and nothing of the section appears; once the bundle comes, the map does.
TEST(VelmoraFlowTest, AFailingDownloadKeepsTheWaitWindowUntilItsRetrySucceeds) {
  FlowDevice::Options options;
  options.bundleAnswers["tests-flow-nuts"] = {
      Web::FakeAnswer::Failure(Web::TransferEnd::ConnectionError, "Could not resolve host"),
      Web::FakeAnswer::Text(Testing::FlowCourse::Bundles().at("tests-flow-nuts"))};
  FlowDevice d(options);
  Child child(d);
  const std::string url = std::string(Testing::FlowBundlesUrl) + "tests-flow-nuts";
  d.Start();
  ASSERT_TRUE(d.RunUntil([&] {
    auto state = d.State<SelectSectionVelmoraState>();
    return state && state->Window();
  }));
  d.device.StepFrames(1);
  for (const auto& item : d.State<SelectSectionVelmoraState>()->Window()->Items())
    if (item->Description()->Id == "nuts") FlowDevice::Tap(item->Instance()->GetComponent<AdvancedButton>().Get());
  d.device.StepFrames(20);
  auto state = d.State<SelectLevelVelmoraState>();
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->Map());
  EXPECT_TRUE(WaitWindowShown(d));
  const auto lines = d.device.Log().Messages();
  const std::string failed = "[FileHandler][" + url + "] Downloading completed with error=";
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& line) {
                            return line.starts_with(failed) && line.find("Could not resolve host") != std::string::npos;
                          }),
            1);
  d.device.Advance(1.5f);
  ASSERT_TRUE(d.RunUntil([&] { return state->Map() != nullptr; }, 60)) << "the retry brings the bundle";
  EXPECT_FALSE(WaitWindowShown(d));
  EXPECT_EQ(States(*state), (std::vector<Visual>{Visual::NotCompleted}));
}

// The application's own courses, built into it, run stand-alone: sections,
// their maps and their voices come from the built-in bundles. The first
// level of each starts its first activity from the bundles, and the
// window's back button still leads out (velmora_courses_flow_test.cpp plays
// every level to its end).
TEST(VelmoraFlowTest, TheApplicationsCoursesRunStandAloneFromTheirBuiltInBundles) {
  struct Case {
    std::string config, section;
    std::vector<Visual> states;
    // The state class of the level's first activity.
    std::string firstActivity;
  };
  const std::vector<Case> cases{
      {"Velmora/VelmoraMathConfig", "counting", {Visual::NotCompleted, Visual::Closed, Visual::Closed},
       "VelmoraCountItemsActivityState"},
      {"Velmora/VelmoraEnglishConfig", "letters", {Visual::NotCompleted, Visual::Closed}, "VelmoraMeltIceActivityState"}};
  for (const auto& c : cases) {
    FlowDevice::Options options;
    options.configPath = c.config;
    FlowDevice d(options);
    Child child(d);
    d.Start();
    auto map = child.PickSection(c.section);
    ASSERT_TRUE(map) << c.config;
    EXPECT_EQ(States(*map), c.states) << c.config;
    EXPECT_TRUE(d.web->Requests().empty()) << "all built in";
    Eng::Handle<Eng::AudioClip> clip;
    auto reference = d.Provider()->Description()->Common->RightAnswers.front();
    EXPECT_TRUE(d.Provider()->ConversationPlayer()->TryLoad(*reference, clip)) << "the course's voices";
    ExpectNoErrors(d);

    d.TapWorld(map->Map()->Items()[0]->Transform()->Position());
    ASSERT_TRUE(d.RunUntil([&] {
      auto level = d.State<LevelVelmoraState>();
      return level && level->LevelWindow();
    }));
    ASSERT_TRUE(d.RunUntil([&] {
      const auto& running = d.State<LevelVelmoraState>()->Context()->StateMachine().State();
      return running && System::TypeNameOf(*running) == c.firstActivity;
    }, 120)) << c.config;
    d.device.StepFrames(30);
    ExpectNoErrors(d);
    d.device.StepFrames(1);
    FlowDevice::Tap(d.State<LevelVelmoraState>()->LevelWindow()->Informer()->BackButton.Get());
    EXPECT_TRUE(BackOnTheMap(d)) << c.config;
  }
}

}  // namespace
}  // namespace Halcyra::Velmora
