/*
 * Runs the lobby on the teacher's and the pupil's device and turns the teacher's choice into
 * lesson settings. Either side waits for the classroom content, then shows its view. From there
 * the room's events and the play-alone switch edit the one slot held by the view, and the start
 * rule is worked out again after the edit. PupilSlot decides what an event does to the slot, so
 * the state keeps no second record of who sits in it. The state's own member is the subscription
 * to the play-alone switch, which has to be renewed when the room is made and dropped when the
 * state ends.
 */
#include "lessons/games/classroom/lobby/classroom_lobby.h"

#include "core/states/state_util.h"
#include "lessons/games/common/pupil_slot.h"
#include "lessons/games/classroom/content/classroom_service.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/network/network_service.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/room/room_client.h"

namespace Dedoreruz::UI {

using Halcyra::App::Classroom::Data::ClassroomActivityData;
using Halcyra::App::Classroom::Data::ClassroomLevelData;

// Puts a new item in place of the old one instead of clearing it, so no selection or ready flag
// carries over. A pointer taken from Slot() earlier still refers to the old item.
void ClassroomCreationViewInformer::ResetSlot() { PupilSource->SetValue(std::make_shared<PlayerItemInLessonCreation>()); }

void ClassroomCreationViewInformer::OnPlayerReadyReceived(const Net::PlayerPtr& player, bool isReady) {
  PupilSlot::ReadyReceived(Slot(), player, isReady);
}

void ClassroomCreationViewInformer::ShowSettings(const std::shared_ptr<LessonSettings>& settings) {
  LessonCreationViewInformer::ShowSettings(settings);
  // Before the first reset Slot() is null, so the slot has to be made before a player is put into
  // it.
  ResetSlot();
  Slot()->SetHeroSelected(PupilSlot::FirstPupilOrLocal(), true);
}

void ClassroomCreationViewInformer::ActualizeSettings(const std::shared_ptr<LessonSettings>& settings) {
  // Null settings are skipped quietly, while settings of another kind throw below.
  if (!settings) return;
  auto classroom = std::dynamic_pointer_cast<ClassroomLessonSettings>(settings);
  if (!classroom) throw System::InvalidCastException();
  classroom->ActivityData = CurrentActivity();
  // With no row chosen, ActivityData becomes null and LevelData keeps what it held before.
  if (const auto& row = CurrentActivity()) {
    auto activity = std::make_shared<ClassroomActivityData>();
    activity->Config = row->Id;
    if (row->Properties) {
      activity->Properties = Halcyra::App::Classroom::Data::NewPropertyDictionary();
      // The properties are copied into a new dictionary, so keys added to or removed from the
      // level's do not touch the catalogue row.
      for (const auto& [key, value] : *row->Properties) activity->Properties->Set(key, std::any(value));
    }
    auto level = std::make_shared<ClassroomLevelData>();
    level->Activities = std::vector<std::shared_ptr<ClassroomActivityData>>{activity};
    classroom->LevelData = level;
  }
  classroom->StartActivityIndex = 0;
}

}  // namespace Dedoreruz::UI

namespace Dedoreruz::States {

namespace {

// May be null; both callers check it and turn a missing service into the check-connection error.
std::shared_ptr<Halcyra::App::Classroom::ClassroomService> Content() {
  return Halcyra::App::Classroom::ClassroomService::Instance();
}

}  // namespace

ClassroomLobbyGameState::~ClassroomLobbyGameState() {
  // Covers a state destroyed without OnEnding, which resets the pointer after disposing it.
  if (_playAsSelfChanged) _playAsSelfChanged->Dispose();
}

void ClassroomLobbyGameState::OnEnding(bool forced) {
  if (_playAsSelfChanged) _playAsSelfChanged->Dispose();
  _playAsSelfChanged.reset();
  ClassroomLobbyBase::OnEnding(forced);
}

void ClassroomLobbyGameState::OnStateBeginTeacher() {
  ClassroomLobbyBase::OnStateBeginTeacher();
  auto content = Content();
  if (content && content->IsLoaded()) {
    ShowStartSettingsView();
    return;
  }
  if (auto ui = ::Lessons::AppController::UI()) ui->ShowLoading(std::string("ZJQ_Loading"));
  // The lock is released again on the three ways out below: no service, loaded, and failed.
  Quarn::States::StateUtil::LockNext(*this);
  if (!content) {
    Quarn::States::StateUtil::UnlockNext(*this);
    ::Lessons::AppController::ToCheckConnectionErrorState(std::string("The classroom service is missing."));
    return;
  }
  // Loading can outlast this state, so the callbacks hold it weakly; a strong pointer would keep
  // an ended state alive until the load came back.
  std::weak_ptr<ClassroomLobbyGameState> weak =
      std::dynamic_pointer_cast<ClassroomLobbyGameState>(weak_from_this().lock());
  content->Load(
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        Quarn::States::StateUtil::UnlockNext(*self);
        self->ShowStartSettingsView();
      },
      [weak](const std::string& error) {
        if (auto self = weak.lock()) Quarn::States::StateUtil::UnlockNext(*self);
        ::Lessons::AppController::ToCheckConnectionErrorState(error);
      });
}

void ClassroomLobbyGameState::ShowStartSettingsView() {
  // Carries just the creation settings; activity, level and start index are filled in by
  // ActualizeSettings.
  auto settings = std::make_shared<ClassroomLessonSettings>();
  settings->CreationSettings = CreationSettings();
  CreateLessonStartSettingsViewForTeacher(LessonData(), settings);
}

void ClassroomLobbyGameState::OnTeacherCreatedRoom() {
  auto view = ViewInformer();
  if (!view) return;
  view->ResetSlot();
  auto settings = Settings();
  view->SetupActivities(settings ? settings->CreationSettings : nullptr);
  // Drops the subscription of an earlier room, otherwise one switch change would run the handler
  // twice.
  if (_playAsSelfChanged) _playAsSelfChanged->Dispose();
  std::weak_ptr<ClassroomLobbyGameState> weak =
      std::dynamic_pointer_cast<ClassroomLobbyGameState>(weak_from_this().lock());
  _playAsSelfChanged = view->PlayAsSelf->OnValueChanged.Subscribe([weak](UIBinding::Base::Property&) {
    if (auto self = weak.lock()) self->OnPlayAsSelfChanged();
  });
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  // A pupil may already be in the room at this point; it is handled as if it entered now, which
  // also updates the start rule.
  if (auto pupil = room ? Network::RoomUtils::GetActiveNonMasterPlayer(*room) : nullptr) {
    OnPlayerEnterRoom(pupil);
    return;
  }
  view->Slot()->SetHeroSelected(nullptr, false);
  UpdateIsCanStartGame();
}

void ClassroomLobbyGameState::OnPlayAsSelfChanged() {
  auto view = ViewInformer();
  if (!view) return;
  UI::PupilSlot::PlayAsSelfChanged(view->Slot(), view->PlayAsSelf->Value());
  UpdateIsCanStartGame();
}

void ClassroomLobbyGameState::OnPlayerEnterRoom(const Net::PlayerPtr& player) {
  auto view = ViewInformer();
  if (!view) return;
  // This may run OnPlayAsSelfChanged, which edits the slot, so the pupil is put into the slot
  // afterwards; the other way round the handler could overwrite the pupil.
  view->PlayAsSelf->SetValue(false);
  if (!view->Slot()) view->ResetSlot();
  view->Slot()->SetHeroSelected(player, true);
  UpdateIsCanStartGame();
}

void ClassroomLobbyGameState::OnPlayerLeftRoom(const Net::PlayerPtr& player) {
  auto view = ViewInformer();
  if (!view) return;
  // Without a slot there is nobody to take out, so unlike on entering none is made.
  if (!view->Slot()) return;
  UI::PupilSlot::PlayerLeft(view->Slot(), player);
  UpdateIsCanStartGame();
}

void ClassroomLobbyGameState::OnPlayerReady(const Net::PlayerPtr& player, bool isReady) {
  // The base goes first so that the start rule sees the new ready flag.
  ClassroomLobbyBase::OnPlayerReady(player, isReady);
  UpdateIsCanStartGame();
}

bool ClassroomLobbyGameState::CanStartGame() {
  auto view = ViewInformer();
  if (!view) return false;
  return UI::PupilSlot::CanStart(view->Slot(), view->PlayAsSelf->Value());
}

void ClassroomLobbyGameState::OnRoomJoinedAsPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) {
  auto content = Content();
  if (content && content->IsLoaded()) {
    ShowPupilView(uiAsset);
    return;
  }
  auto ui = ::Lessons::AppController::UI();
  auto loading = ui ? ui->ShowLoading(std::string("ZJQ_Loading")) : nullptr;
  Quarn::States::StateUtil::LockNext(*this);
  std::weak_ptr<ClassroomLobbyGameState> weak =
      std::dynamic_pointer_cast<ClassroomLobbyGameState>(weak_from_this().lock());
  // Shared by the missing service and the failed load, so both close the loading view and release
  // the lock before the error state is asked for.
  auto fail = [weak, loading](const std::string& error) {
    ::Lessons::UI::InformerUtil::SafeClose(loading);
    if (auto self = weak.lock()) Quarn::States::StateUtil::UnlockNext(*self);
    ::Lessons::AppController::ToCheckConnectionErrorState(error);
  };
  if (!content) {
    fail("The classroom service is missing.");
    return;
  }
  content->Load(
      [weak, loading, uiAsset] {
        ::Lessons::UI::InformerUtil::SafeClose(loading);
        // The loading view is closed before this check, so it goes away even when the state has
        // ended meanwhile.
        auto self = weak.lock();
        if (!self) return;
        Quarn::States::StateUtil::UnlockNext(*self);
        self->ShowPupilView(uiAsset);
      },
      fail);
}

void ClassroomLobbyGameState::ShowPupilView(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) {
  // The base's joining step is put off until here, so the pupil's view is not made before the
  // content is loaded.
  ClassroomLobbyBase::OnRoomJoinedAsPupil(uiAsset);
  auto view = ViewInformer();
  if (!view) return;
  view->ResetSlot();
  view->Slot()->SetHeroSelected(Net::RoomClient::Current().LocalPlayer(), true);
  view->CanSetIsReady->SetValue(true);
}

}  // namespace Dedoreruz::States
