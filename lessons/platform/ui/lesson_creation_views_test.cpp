// The creation view's pickers and ready button, a room member's entry, and
// the in-lesson view's music button.
#include "lessons/platform/ui/lesson_creation_views.h"

#include <gtest/gtest.h>

#include "core/services/service_container.h"
#include "engine/storage/storage_service.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/lessons_platform_types.h"
#include "platform/engine/device/gui_utility.h"
#include "platform/engine/scene/scene.h"
#include "platform/room/room_harness.h"
#include "ui/localization/localizator.h"

namespace Dedoreruz::UI {
namespace {

using Text = std::optional<std::string>;

// Builds one catalogue row. The arguments become strings, so none may be null.
std::shared_ptr<LessonActivityData> Row(const char* id, const char* detail, const char* option) {
  auto row = std::make_shared<LessonActivityData>();
  row->Id = id;
  row->DetailId = detail;
  row->OptionId = option;
  return row;
}

// Reads the ids through the published list property, so the tests compare what a template would be
// bound to, order included.
std::vector<Text> Ids(const TopicListProperty& list) {
  std::vector<Text> ids;
  for (int i = 0; i < list->Count(); ++i) ids.push_back(list->At(i)->Id);
  return ids;
}

// Each test gets a fresh fixture. The device and its scope are declared before the view, so they
// exist before SetUp creates the scene object and outlive the view handle on teardown.
class CreationViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLessonsPlatformTypes();
    auto object = Eng::SceneObject::Create("CreationView");
    view = object->AddComponent<LessonCreationViewInformer>();
  }
  // D1 comes with two options and D2 with one, so a single card covers both an interactable and a
  // fixed option picker.
  std::shared_ptr<LessonCreationSettings> Card(std::optional<std::string> difficulty) {
    auto settings = std::make_shared<LessonCreationSettings>();
    settings->CurrentDifficultId = std::move(difficulty);
    settings->Activities = std::vector<std::shared_ptr<LessonActivityData>>{
        Row("A", "D1", "O1"), Row("B", "D1", "O2"), Row("C", "D2", "O1")};
    return settings;
  }
  Eng::Device device;
  Eng::Device::Scope scope{device};
  Eng::Handle<LessonCreationViewInformer> view;
};

TEST_F(CreationViewTest, PickersOfferTheDistinctDetailsAndTheOptionsOfTheCurrentOne) {
  // D1 is found at index 0 and its first option is O1, which leads to row A without any further
  // selection.
  view->SetupActivities(Card("D1"));
  EXPECT_EQ(Ids(view->Difficulties), (std::vector<Text>{"D1", "D2"}));
  EXPECT_TRUE(view->IsInteractableDifficulties->Value());
  EXPECT_EQ(Ids(view->Options), (std::vector<Text>{"O1", "O2"}));
  EXPECT_TRUE(view->IsInteractableOptions->Value());
  ASSERT_TRUE(view->CurrentActivity());
  EXPECT_EQ(view->CurrentActivity()->Id, Text("A"));
  EXPECT_EQ(view->LessonName->Value(), Text("A"));
  EXPECT_TRUE(view->Difficulties->At(0)->IsSelected->Value());

  // Index 1 of D1's options is O2, and the pair D1, O2 is row B.
  view->OnOptionSelected(1);
  EXPECT_EQ(view->CurrentActivity()->Id, Text("B"));
  EXPECT_FALSE(view->Options->At(0)->IsSelected->Value());
  EXPECT_TRUE(view->Options->At(1)->IsSelected->Value());

  // Index 1 is D2, whose only row is C. The option falls back to index 0, so O2, chosen a moment
  // ago, does not carry over.
  view->OnDifficultSelected(1);
  EXPECT_EQ(Ids(view->Options), (std::vector<Text>{"O1"}));
  EXPECT_FALSE(view->IsInteractableOptions->Value());
  EXPECT_EQ(view->CurrentActivity()->Id, Text("C"));
  EXPECT_FALSE(view->Difficulties->At(0)->IsSelected->Value());

  // What the view hands on when the lesson starts.
  auto settings = std::make_shared<LessonSettings>();
  view->ActualizeSettings(settings);
  // The pointers are compared: the settings must hold the very row the view holds, not an equal
  // copy.
  EXPECT_EQ(settings->ActivityData, view->CurrentActivity());
}

TEST_F(CreationViewTest, AnUnknownCurrentDetailSelectsTheFirstAndNoRowsSelectNothing) {
  // No difficulty has this id, so index 0 is used: D1, then O1, hence row A.
  view->SetupActivities(Card("Elsewhere"));
  EXPECT_EQ(view->CurrentActivity()->Id, Text("A"));
  // Null settings take the same path as an empty card. The view still holds rows from the call
  // before, so this also shows that they are cleared.
  view->ShowSettings(nullptr);
  EXPECT_EQ(view->Difficulties->Count(), 0);
  EXPECT_FALSE(view->IsInteractableDifficulties->Value());
  auto empty = std::make_shared<LessonCreationSettings>();
  view->SetupActivities(empty);
  EXPECT_EQ(view->CurrentActivity(), nullptr);
}

TEST_F(CreationViewTest, ReadySendsTrueEachTimeAndTheButtonsCallTheirActions) {
  std::vector<bool> sent;
  int starts = 0, resets = 0;
  view->OnReadyPressed = [&](bool ready) { sent.push_back(ready); };
  view->StartLessonPressed = [&] { ++starts; };
  view->ResetLobbyPressed = [&] { ++resets; };
  // Set to true first, so that the false expected below can only come from the press.
  view->CanSetIsReady->SetValue(true);
  view->OnPressReady();
  EXPECT_FALSE(view->CanSetIsReady->Value());
  EXPECT_TRUE(view->IsReady->Value());
  // The second press happens while CanSetIsReady is already false, and the callback is still
  // called.
  view->OnPressReady();
  EXPECT_EQ(sent, (std::vector<bool>{true, true}));
  view->StartLesson();
  view->OnResetLobbyClicked();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(resets, 1);

  view->WebLessonLink->SetValue(std::string("https://web/link"));
  view->WebLinkCopyToBuffer();
  EXPECT_EQ(Eng::GUIUtility::SystemCopyBuffer(), "https://web/link");
}

// Three clients share a room and the entries are built from the second one's point of view: one
// for the master, one for itself and one for another pupil.
TEST(PlayerItemTest, AMemberIsNamedAndTheMasterCountsAsReady) {
  using Quarn::Engine::Localization::Localizator;
  Net::RoomHarness h;
  for (const char* name : {"teacher", "pupil", "other"}) h.AddDevice(name);
  for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(h.Client(i).Connect());
  ASSERT_TRUE(h.RunUntil([&] { return h.Client(2).IsConnected(); }, 20));
  Net::RoomOptions options;
  ASSERT_TRUE(h.Client(0).CreateRoom("R", options));
  ASSERT_TRUE(h.RunUntil([&] { return h.Client(0).IsInRoom(); }, 20));
  // The clients join one after the other, each waiting to be in the room, so that actor numbers
  // follow the order: client 0 is actor 1, client 1 is actor 2 and client 2 is actor 3.
  for (std::size_t i : {1u, 2u}) {
    ASSERT_TRUE(h.Client(i).JoinRoom("R"));
    ASSERT_TRUE(h.RunUntil([&] { return h.Client(i).IsInRoom(); }, 20));
  }
  // Client 1 must know all three members before its room is asked for player 3.
  ASSERT_TRUE(h.RunUntil([&] { return h.Client(1).CurrentRoom()->PlayerCount() == 3; }, 20));
  Eng::Device::Scope scope(h.Device(1));
  RegisterLessonsPlatformTypes();
  const auto& room = *h.Client(1).CurrentRoom();
  PlayerItemInLessonCreation master(room.GetPlayer(1));
  PlayerItemInLessonCreation me(room.GetPlayer(2));
  PlayerItemInLessonCreation other(room.GetPlayer(3));
  EXPECT_TRUE(master.IsReady->Value());
  EXPECT_EQ(master.Name->Value(), Text("Player #1"));
  EXPECT_FALSE(master.IsMyPlayer->Value());
  EXPECT_TRUE(me.IsMyPlayer->Value());
  EXPECT_EQ(me.Name->Value(), Text(Localizator::GetString("ZJQ_GameSettings_You")));
  EXPECT_FALSE(me.IsReady->Value());
  EXPECT_EQ(other.Name->Value(), Text("Player #3"));
  EXPECT_TRUE(other.IsSelected->Value());

  // The player passed is a real one, so it is the false flag alone that empties the entry.
  master.SetHeroSelected(room.GetPlayer(1), false);
  EXPECT_EQ(master.RoomPlayer(), nullptr);
  EXPECT_FALSE(master.IsReady->Value());
  EXPECT_FALSE(master.IsSelected->Value());
  EXPECT_EQ(master.Name->Value(), Text(Localizator::GetString("ZJQ_GameSettings_AvatarNotChosen")));
  PlayerItemInLessonCreation none;
  EXPECT_EQ(none.RoomPlayer(), nullptr);
  EXPECT_FALSE(none.IsSelected->Value());
}

TEST(StandardLessonViewTest, TheMusicButtonFlipsTheStoredSettingBothWays) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  RegisterLessonsPlatformTypes();
  auto layer = Quarn::Service::ServiceContainer::PermanentServices();
  layer->Add(std::make_shared<Quarn::Storage::StorageService>());
  auto account = layer->Add(std::make_shared<::Lessons::Account>());
  layer->Initialize();
  // Must be set before the view is created, because the view reads the stored value when it is
  // enabled.
  account->IsMusicEnabled().SetValue(false);

  auto view = Eng::SceneObject::Create("LessonView")->AddComponent<StandardLessonViewInformer>();
  EXPECT_FALSE(view->IsMusicOn->Value());  // read when enabled
  view->OnSoundPressed();
  EXPECT_TRUE(view->IsMusicOn->Value());
  EXPECT_TRUE(account->IsMusicEnabled().Value());
  // The second press shows that the button toggles rather than only switching the music on.
  view->OnSoundPressed();
  EXPECT_FALSE(view->IsMusicOn->Value());
  EXPECT_FALSE(account->IsMusicEnabled().Value());

  int settings = 0;
  view->ShowLessonSettings.Subscribe([&] { ++settings; });
  view->OnSettingsPressed();
  EXPECT_EQ(settings, 1);
}

}  // namespace
}  // namespace Dedoreruz::UI
