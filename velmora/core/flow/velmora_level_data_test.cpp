// The stored progress of the stand-alone flow: the star rule, the level
// records and their file, the level the map comes back to, and the ways
// into a level.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/serialization/binary_serializer.h"
#include "platform/engine/assets/file_system.h"
#include "velmora/core/testing/velmora_flow_test_support.h"

namespace Halcyra::Velmora {
namespace {

TEST(LevelProgressHelperTest, StarsFromTheShareOfSuccessfulActivities) {
  struct Case {
    int completed, total, stars;
  };
  // percent = completed x 100 / total, cut to an integer: below 50 one
  // star, above 79 three, else two.
  const std::vector<Case> cases{{1, 3, 1}, {2, 3, 2}, {3, 3, 3}, {4, 5, 3}, {7, 9, 2}, {1, 2, 2},
                                {0, 4, 1}, {49, 100, 1}, {50, 100, 2}, {79, 100, 2}, {80, 100, 3},
                                // more than the level holds now (a level made shorter): 100 % and more
                                {5, 4, 3},
                                // a level without activities: 0 %
                                {0, 0, 1}, {3, 0, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(LevelProgressHelper::GetStars(c.completed, c.total), c.stars) << c.completed << " of " << c.total;
}

struct Store {
  Store() {
    Testing::RegisterVelmoraTestTypes();
    file = Eng::Path::Combine(Eng::Application::PersistentDataPath(), "levels.bytes");
  }
  std::shared_ptr<VelmoraLevelDataController> Controller() const {
    auto controller = std::make_shared<VelmoraLevelDataController>();
    controller->Initialize(file, nullptr);
    return controller;
  }
  Eng::Device device{Testing::ContentPackOptions("store")};
  Eng::Device::Scope scope{device};
  std::string file;
};

TEST(VelmoraLevelDataControllerTest, ReadingALevelAddsItsRecordWithoutWritingAndTheSavedOnesComeBack) {
  Store s;
  auto controller = s.Controller();
  auto record = controller->Get("letters_7");
  EXPECT_EQ(record->LevelId, "letters_7");
  EXPECT_FALSE(record->Complited);
  EXPECT_EQ(record->LevelStartCount, 0u);
  EXPECT_EQ(controller->Get("letters_7"), record) << "the same record";
  EXPECT_EQ(controller->Cache->LevelsData().size(), 1u);
  EXPECT_FALSE(controller->HasStartedLevels());
  EXPECT_TRUE(controller->GetCompetedLevels().empty());
  EXPECT_FALSE(Eng::File::Exists(s.file)) << "nothing is written by a read";

  controller->GetLevelDataAndSave("letters_7", [](VelmoraLevelData& data) {
    data.Complited = true;
    data.ActivitiesCompleted = 4;
    data.LevelStartCount = 2;
  });
  controller->Get("letters_8");  // read only: in the cache, not in the file
  auto fresh = s.Controller();
  const auto completed = fresh->GetCompetedLevels();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0]->Index, "letters_7");
  EXPECT_EQ(completed[0]->Data->ActivitiesCompleted, 4);
  EXPECT_TRUE(fresh->HasStartedLevels());
  EXPECT_EQ(fresh->Cache->LevelsData().size(), 1u);

  auto replaced = std::make_shared<VelmoraLevelData>();
  replaced->LevelId = "letters_7";
  fresh->Set("letters_7", replaced);
  EXPECT_EQ(fresh->Get("letters_7"), replaced);
  EXPECT_TRUE(fresh->GetCompetedLevels().empty());
}

TEST(VelmoraLevelDataControllerTest, AStoredFileThatBreaksTheContainerIsAFormatError) {
  Store s;
  // An entry without its record.
  auto container = std::make_shared<VelmoraLevelDataContainer>();
  container->LevelsData().push_back(std::make_shared<VelmoraLevelIndexedData>());
  Quarn::Serialization::BinarySerializer().Save(s.file, container);
  EXPECT_THROW(s.Controller()->GetCompetedLevels(), System::FormatException);
  // Bytes that are no stored object.
  Eng::File::WriteAllText(s.file, "not a level file");
  EXPECT_THROW(s.Controller()->Get("x"), System::FormatException);
}

// --- in the flow ---

struct AtTheSections : Testing::FlowDevice {
  AtTheSections() {
    Start();
    RunUntil([&] {
      return State<Core::SelectSectionVelmoraState>() && State<Core::SelectSectionVelmoraState>()->Window();
    });
  }
};

TEST(VelmoraLevelSelectionTest, WithoutALevelTheMapComesBackToTheLastOnePlayed) {
  struct Case {
    std::vector<std::string> completed;
    std::string focus;
  };
  // The level before the first one not completed; the first when that is
  // the first; the last when all are.
  const std::vector<Case> cases{{{}, "fruits_1"},
                                {{"fruits_1"}, "fruits_1"},
                                {{"fruits_1", "fruits_2"}, "fruits_2"},
                                {{"fruits_1", "fruits_3"}, "fruits_1"},
                                {{"fruits_1", "fruits_2", "fruits_3", "fruits_4", "fruits_5"}, "fruits_5"}};
  for (const auto& c : cases) {
    AtTheSections d;
    for (const auto& id : c.completed) d.Data()->Get(id)->Complited = true;
    Core::SelectLevelVelmoraState state(d.Section("fruits"), nullptr);
    EXPECT_EQ(state.GetLastPlayedLevel()->Id, c.focus) << c.completed.size() << " completed";
  }
}

TEST(VelmoraGameControllerTest, ALevelStartedFromTheSectionsMakesItsSectionOnTheWayIn) {
  AtTheSections d;
  EXPECT_FALSE(d.Provider()->SectionContext());
  d.game->InvokeStartLevel(d.Section("fruits"), d.Section("fruits")->Levels[1]);
  ASSERT_TRUE(d.RunUntil([&] {
    auto level = d.State<Core::LevelVelmoraState>();
    return level && level->Context()->StateMachine().State();
  }));
  auto section = d.Provider()->SectionContext();
  ASSERT_TRUE(section);
  EXPECT_EQ(section->SectionDescription()->Id, "fruits");
  EXPECT_EQ(d.Data()->Get("fruits_2")->LevelStartCount, 1u);
  const auto lines = d.device.Log().Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Level selected fruits.fruits_2"), lines.end());

  // Back on the map: the section's packs are made again.
  d.State<Core::LevelVelmoraState>()->Context()->Signals()->InvokeBackButtonClicked();
  ASSERT_TRUE(d.RunUntil([&] {
    auto state = d.State<Core::SelectLevelVelmoraState>();
    return state && state->Map();
  }));
  EXPECT_NE(d.Provider()->SectionContext(), section);
  EXPECT_EQ(d.Provider()->SectionContext()->SectionDescription()->Id, "fruits");
  EXPECT_EQ(d.State<Core::SelectLevelVelmoraState>()->Map()->Hierarchy()->ContentPanel->Position().x, -3.0f)
      << "focused on the level left";
}

TEST(VelmoraGameControllerTest, EveryEntryCountsAStartAndWritesAtOnce) {
  AtTheSections d;
  const auto file = std::dynamic_pointer_cast<StandaloneVelmoraDataProvider>(
                        Quarn::Service::ServiceContainer::PermanentServices()->GetService<IVelmoraDataProvider>())
                        ->FilePath();
  for (unsigned entry = 1; entry <= 2; ++entry) {
    d.game->InvokeStartLevel(d.Section("fruits"), d.Section("fruits")->Levels[0]);
    auto fresh = std::make_shared<VelmoraLevelDataController>();
    fresh->Initialize(file, nullptr);
    EXPECT_EQ(fresh->Get("fruits_1")->LevelStartCount, entry) << "written at the entry";
    EXPECT_TRUE(fresh->Get("fruits_1")->LevelSeen);
    EXPECT_FALSE(fresh->Get("fruits_1")->Complited);
    d.device.StepFrames(10);
  }
}

// An activity that reports its end twice (its own end and then the pass
// button, or a kind that reports again): the second report skips nothing.
TEST(VelmoraGameControllerTest, OnlyTheRunningActivitysFirstReportCounts) {
  AtTheSections d;
  d.game->InvokeStartLevel(d.Section("fruits"), d.Section("fruits")->Levels[0]);
  auto running = [&] {
    auto level = d.State<Core::LevelVelmoraState>();
    return level ? std::dynamic_pointer_cast<Testing::TestActivityState>(level->Context()->StateMachine().State())
                 : nullptr;
  };
  ASSERT_TRUE(d.RunUntil([&] { return running() != nullptr; }));
  auto first = running();
  first->controller->InvokeCompleted();
  ASSERT_EQ(running()->Description()->Id, "fruits_1_b");
  first->controller->InvokeCompleted();  // again, from the activity already ended
  EXPECT_EQ(running()->Description()->Id, "fruits_1_b") << "the second activity still runs";
  EXPECT_EQ(d.State<Core::LevelVelmoraState>()->SuccessfulCompletedActivities(), 1);
  const auto warnings = d.device.Log().Messages(Eng::LogType::Warning);
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "Ignored the completion of fruits_1_a: it is not the running activity of fruits_1."),
            warnings.end());
  // The last one reporting twice opens one result.
  running()->controller->InvokeCompleted();
  auto last = running();
  last->controller->InvokeCompleted();
  auto result = d.State<Core::LevelVelmoraState>()->ResultView();
  ASSERT_TRUE(result);
  last->controller->InvokeCompleted();
  EXPECT_EQ(d.State<Core::LevelVelmoraState>()->ResultView(), result);
}

// A level entered from another (a host's InvokeStartLevel): the level
// music of the first stops, one plays.
TEST(VelmoraGameControllerTest, ALevelEnteredFromAnotherPlaysOneLevelMusic) {
  AtTheSections d;
  d.game->InvokeStartLevel(d.Section("fruits"), d.Section("fruits")->Levels[0]);
  auto first = d.game->LevelBackgroundSound();
  ASSERT_TRUE(first);
  d.game->InvokeStartLevel(d.Section("fruits"), d.Section("fruits")->Levels[1]);
  auto second = d.game->LevelBackgroundSound();
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->IsDisposed()) << "stopped at once";
  EXPECT_FALSE(second->IsDisposed());
  EXPECT_EQ(second->AudioSource()->Volume(), 0.5f);
}

// The UI root's background music gives way to the course's and comes back
// when the host ends the flow; music that did not play stays off.
TEST(VelmoraGameControllerTest, TheHostsBackgroundMusicPausesForTheCourse) {
  for (const bool playing : {true, false}) {
    Testing::FlowDevice d;
    auto source = d.ui->Informer()->BackgroundSound();
    ASSERT_TRUE(source);
    source->_clip = Eng::AudioClip::Create("Background", 30.0f);
    if (playing) source->Play();
    ASSERT_EQ(source->IsPlaying(), playing);
    d.Start();
    d.RunUntil([&] { return d.Provider()->IsContextReady(); });
    ASSERT_TRUE(d.game->BackgroundSound());
    EXPECT_TRUE(d.game->BackgroundSound()->AudioSource()->IsPlaying()) << "the course music";
    d.device.Advance(3.5f);
    EXPECT_FALSE(source->IsPlaying()) << "faded out and stopped";
    d.game->Dispose();
    d.device.Advance(0.5f);
    EXPECT_EQ(source->IsPlaying(), playing);
  }
}

}  // namespace
}  // namespace Halcyra::Velmora
