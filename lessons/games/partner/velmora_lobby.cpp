/*
 * Offers the teacher the course's sections, levels and activities, keeps the single participant
 * slot current and drives the lobby on both the teacher's and the pupil's side. Choices cascade:
 * picking a section rebuilds the levels and picks level 0, which rebuilds the activities and marks
 * activity 0. The three indexes stay in the view until ActualizeSettings copies them into the
 * settings. The lobby state loads the course before it asks for either view, because FillSections
 * does nothing until the data is loaded. Room events and the play-as-self toggle then update the
 * slot, which must exist before a player is put in it.
 */
#include "lessons/games/partner/velmora_lobby.h"

#include "core/states/state_util.h"
#include "lessons/games/common/pupil_slot.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/network/network_service.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/room/room_client.h"
#include "platform/runtime/exceptions.h"

namespace Dedoreruz::UI {

namespace {

using Halcyra::Velmora::VelmoraService;

// With a count of 3 the indexes 0 to 2 pass; with a count of 0 every index throws, and the callers
// use that for a missing service, section or level.
void CheckIndex(int index, std::size_t count) {
  if (index < 0 || static_cast<std::size_t>(index) >= count)
    throw System::ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than "
                                                       "the size of the collection.");
}

}  // namespace

void VelmoraCreationViewInformer::Awake() {
  LessonCreationViewInformer::Awake();
  FillSections();
}

// Builds one item per name in the same order, so an item's position in the list is also the index
// of its entry in the course data.
std::vector<VelmoraCreationViewInformer::ItemPtr> VelmoraCreationViewInformer::Items(
    const std::vector<std::string>& names) {
  std::vector<ItemPtr> items;
  items.reserve(names.size());
  for (const auto& name : names) {
    auto item = std::make_shared<UIBinding::Sources::SelectableItem>();
    item->Name->SetValue(name);
    items.push_back(std::move(item));
  }
  return items;
}

// Writes the flag of every item, not just the chosen one, so the earlier choice is cleared in the
// same pass: index 1 in a list of three gives false, true, false. On an empty list it does
// nothing.
void VelmoraCreationViewInformer::Select(const ItemList& list, int index) {
  for (int i = 0; i < list->Count(); ++i)
    if (auto item = list->At(i)) item->IsSelected->SetValue(i == index);
}

// Returns before touching the lists when the course is not loaded. An entry without a section
// still gets an empty name, because leaving it out would shift the indexes of all later sections.
void VelmoraCreationViewInformer::FillSections() {
  auto service = VelmoraService::Instance();
  if (!service || !service->IsLoaded()) return;
  std::vector<std::string> names;
  // The asset name (the section's own Name field is its display name).
  for (const auto& entry : service->Levels())
    names.push_back(entry.Section ? static_cast<const Eng::Object&>(*entry.Section).Name() : std::string());
  Sections->SetValue(Items(names));
  if (!names.empty()) OnSectionSelected(0);
}

void VelmoraCreationViewInformer::OnSectionSelected(int index) {
  auto service = VelmoraService::Instance();
  const std::size_t count = service ? service->Levels().size() : 0;
  // A missing service counts as 0 entries, so this throws before the service is dereferenced
  // below. It also comes before the first assignment, so a rejected index leaves the current
  // choice as it was.
  CheckIndex(index, count);
  _sectionIndex = index;
  // Points into the container that Levels() returns and is no copy, so it holds only while that
  // container keeps its elements in place.
  _section = &service->Levels()[static_cast<std::size_t>(index)];
  Select(Sections, index);
  std::vector<std::string> names;
  for (const auto& level : _section->Levels) names.push_back(level ? level->Name() : std::string());
  Levels->SetValue(Items(names));
  // A section without playable levels leaves the level and activity at 0.
  _levelIndex = 0;
  // The old level and its activities are dropped here because OnLevelSelected, which would replace
  // them, does not run for a section with no levels.
  _startActivityIndex = 0;
  _velmoraLevelDescription = nullptr;
  Activities->SetValue(std::vector<ItemPtr>{});
  if (!names.empty()) OnLevelSelected(0);
}

void VelmoraCreationViewInformer::OnLevelSelected(int index) {
  CheckIndex(index, _section ? _section->Levels.size() : 0);
  _levelIndex = index;
  // May be a null handle. The level then counts as having no activities: the list below becomes
  // empty and OnActivitySelected rejects every index.
  _velmoraLevelDescription = _section->Levels[static_cast<std::size_t>(index)];
  Select(Levels, index);
  std::vector<std::string> names;
  if (_velmoraLevelDescription)
    for (const auto& activity : _velmoraLevelDescription->Activities)
      names.push_back(activity ? activity->Name() : std::string());
  Activities->SetValue(Items(names));
  // Activity 0 is stored even when the list is empty; Select then has nothing to mark.
  _startActivityIndex = 0;
  Select(Activities, 0);
}

void VelmoraCreationViewInformer::OnActivitySelected(int index) {
  CheckIndex(index, _velmoraLevelDescription ? _velmoraLevelDescription->Activities.size() : 0);
  _startActivityIndex = index;
  Select(Activities, index);
}

// Puts a new object in the property instead of clearing the old one, so the hero and ready flag of
// the previous participant do not carry over.
void VelmoraCreationViewInformer::ResetSlot() { PupilSource->SetValue(std::make_shared<PlayerItemInLessonCreation>()); }

void VelmoraCreationViewInformer::OnPlayerReadyReceived(const Net::PlayerPtr& player, bool isReady) {
  LessonCreationViewInformer::OnPlayerReadyReceived(player, isReady);
  PupilSlot::ReadyReceived(Slot(), player, isReady);
}

void VelmoraCreationViewInformer::ActualizeSettings(const std::shared_ptr<LessonSettings>& settings) {
  LessonCreationViewInformer::ActualizeSettings(settings);
  // Null settings end here quietly after the base has had them; only settings of another type
  // raise the cast exception.
  if (!settings) return;
  auto partner = std::dynamic_pointer_cast<VelmoraCreationSettings>(settings);
  if (!partner) throw System::InvalidCastException();
  partner->SectionIndex = _sectionIndex;
  partner->LevelDataIndex = _levelIndex;
  partner->ActivityIndex = _startActivityIndex;
}

void VelmoraCreationViewInformer::SetupActivities(const std::shared_ptr<LessonCreationSettings>& creationSettings) {
  LessonCreationViewInformer::SetupActivities(creationSettings);
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  PlayAsSelf->SetValue(room && room->PlayerCount() == 1);
  // The slot is replaced before the hero is set, since Slot() returns whatever the property holds
  // and is dereferenced on the next line.
  ResetSlot();
  Slot()->SetHeroSelected(PupilSlot::FirstPupilOrLocal(), true);
}

}  // namespace Dedoreruz::UI

namespace Dedoreruz::States {

namespace {

std::shared_ptr<Halcyra::Velmora::VelmoraService> Course() { return Halcyra::Velmora::VelmoraService::Instance(); }

}  // namespace

// Covers a state destroyed without OnEnding. After OnEnding the pointer is null, so the
// subscription is not disposed of twice.
VelmoraLobbyGameState::~VelmoraLobbyGameState() {
  if (_playAsSelfChanged) _playAsSelfChanged->Dispose();
}

void VelmoraLobbyGameState::OnEnding(bool forced) {
  if (_playAsSelfChanged) _playAsSelfChanged->Dispose();
  _playAsSelfChanged.reset();
  VelmoraLobbyBase::OnEnding(forced);
}

// Runs then() at once, inside this call, when the course is already loaded; otherwise then() runs
// from the load callback. Callers must therefore be ready for both. On failure then() is not run
// at all.
void VelmoraLobbyGameState::LoadCourse(std::function<void()> then) {
  auto course = Course();
  if (course && course->IsLoaded()) {
    then();
    return;
  }
  if (auto ui = ::Lessons::AppController::UI()) ui->ShowLoading(std::string("ZJQ_Loading"));
  Quarn::States::StateUtil::LockNext(*this);
  if (!course) {
    Quarn::States::StateUtil::UnlockNext(*this);
    ::Lessons::AppController::ToCheckConnectionErrorState(std::string("The partner course service is missing."));
    return;
  }
  // The callbacks hold the state weakly, so a load still in progress does not keep a finished
  // lobby alive.
  std::weak_ptr<VelmoraLobbyGameState> weak = std::dynamic_pointer_cast<VelmoraLobbyGameState>(weak_from_this().lock());
  course->Load(
      [weak, then = std::move(then)] {
        auto self = weak.lock();
        if (!self) return;
        // Unlocked before then() runs, so the continuation does not start with the next state
        // still locked. The failure callback also unlocks before it asks for the error state.
        Quarn::States::StateUtil::UnlockNext(*self);
        then();
      },
      [weak](const std::string& error) {
        if (auto self = weak.lock()) Quarn::States::StateUtil::UnlockNext(*self);
        ::Lessons::AppController::ToCheckConnectionErrorState(error);
      });
}

void VelmoraLobbyGameState::OnStateBeginTeacher() {
  VelmoraLobbyBase::OnStateBeginTeacher();
  std::weak_ptr<VelmoraLobbyGameState> weak = std::dynamic_pointer_cast<VelmoraLobbyGameState>(weak_from_this().lock());
  LoadCourse([weak] {
    if (auto self = weak.lock()) self->ShowStartSettingsView();
  });
}

void VelmoraLobbyGameState::ShowStartSettingsView() {
  auto settings = std::make_shared<VelmoraCreationSettings>();
  settings->CreationSettings = CreationSettings();
  CreateLessonStartSettingsViewForTeacher(LessonData(), settings);
}

// Starts from an empty, unselected slot and replaces any subscription left from an earlier room,
// so one toggle change is not handled twice.
void VelmoraLobbyGameState::OnTeacherCreatedRoom() {
  auto view = ViewInformer();
  if (!view) return;
  view->ResetSlot();
  view->Slot()->SetHeroSelected(nullptr, false);
  if (_playAsSelfChanged) _playAsSelfChanged->Dispose();
  std::weak_ptr<VelmoraLobbyGameState> weak = std::dynamic_pointer_cast<VelmoraLobbyGameState>(weak_from_this().lock());
  _playAsSelfChanged = view->PlayAsSelf->OnValueChanged.Subscribe([weak](UIBinding::Base::Property&) {
    if (auto self = weak.lock()) self->OnPlayAsSelfChanged();
  });
  // A room kept from the last game may already hold the pupil.
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  // A pupil already present takes the same path as one who enters later. That path refreshes the
  // start flag itself, hence the early return.
  if (auto pupil = room ? Network::RoomUtils::GetActiveNonMasterPlayer(*room) : nullptr) {
    OnPlayerEnterRoom(pupil);
    return;
  }
  UpdateIsCanStartGame();
}

void VelmoraLobbyGameState::OnPlayAsSelfChanged() {
  auto view = ViewInformer();
  if (!view) return;
  UI::PupilSlot::PlayAsSelfChanged(view->Slot(), view->PlayAsSelf->Value());
  UpdateIsCanStartGame();
}

void VelmoraLobbyGameState::OnPlayerEnterRoom(const Net::PlayerPtr& player) {
  VelmoraLobbyBase::OnPlayerEnterRoom(player);
  auto view = ViewInformer();
  if (!view) return;
  // Switched off before the pupil is placed: the change can run OnPlayAsSelfChanged, which also
  // alters the slot, and the pupil set afterwards must be what remains.
  view->PlayAsSelf->SetValue(false);
  if (!view->Slot()) view->ResetSlot();
  view->Slot()->SetHeroSelected(player, true);
  UpdateIsCanStartGame();
}

void VelmoraLobbyGameState::OnPlayerLeftRoom(const Net::PlayerPtr& player) {
  auto view = ViewInformer();
  if (view && view->Slot()) UI::PupilSlot::PlayerLeft(view->Slot(), player);
  VelmoraLobbyBase::OnPlayerLeftRoom(player);
  UpdateIsCanStartGame();
}

void VelmoraLobbyGameState::OnPlayerReady(const Net::PlayerPtr& player, bool isReady) {
  VelmoraLobbyBase::OnPlayerReady(player, isReady);
  UpdateIsCanStartGame();
}

// The base's handling is postponed to ShowPupilView so that it runs with the course loaded. The
// asset handle is captured by value because the load can outlast the caller's reference.
void VelmoraLobbyGameState::OnRoomJoinedAsPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) {
  std::weak_ptr<VelmoraLobbyGameState> weak = std::dynamic_pointer_cast<VelmoraLobbyGameState>(weak_from_this().lock());
  LoadCourse([weak, uiAsset] {
    if (auto self = weak.lock()) self->ShowPupilView(uiAsset);
  });
}

// Calls the base version that OnRoomJoinedAsPupil held back; the view is looked up only after
// that, and without one the slot and ready toggle are left alone.
void VelmoraLobbyGameState::ShowPupilView(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) {
  VelmoraLobbyBase::OnRoomJoinedAsPupil(uiAsset);
  auto view = ViewInformer();
  if (!view) return;
  view->ResetSlot();
  view->Slot()->SetHeroSelected(Net::RoomClient::Current().LocalPlayer(), true);
  view->CanSetIsReady->SetValue(true);
}

}  // namespace Dedoreruz::States
