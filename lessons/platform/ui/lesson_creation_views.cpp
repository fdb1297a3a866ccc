/*
 * Builds the difficulty and option pickers of the creation view from catalogue rows, fills a room
 * member's entry and drives the music button of the in-lesson view. SetupActivities collects the
 * distinct picker items, then control runs in one chain: OnDifficultSelected narrows the options,
 * OnOptionSelected finds the matching row, and that row becomes the current activity.
 * ActualizeSettings later hands this row to the lesson settings. The pickers must be set up before
 * an index is selected, because indexes are resolved against the published lists.
 */
#include "lessons/platform/ui/lesson_creation_views.h"

#include <algorithm>

#include "appservices/account/device_id_helper.h"
#include "engine/sound/sound_player.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/states/lesson_state_interfaces.h"
#include "platform/runtime/format.h"
#include "ui/localization/localizator.h"

namespace Dedoreruz::UI {

namespace {

using Quarn::Engine::Localization::Localizator;

// Two absent ids compare equal, so rows without a difficulty or option id share one picker item.
bool SameText(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }

TopicItemPtr NewItem(const std::optional<std::string>& id) {
  auto item = std::make_shared<TopicSelectableItem>();
  item->Id = id;
  item->Name->SetValue(Localizator::GetString(id.value_or(std::string())));
  return item;
}

// The inequality test keeps a reselected item from being switched off and on again, which anything
// bound to IsSelected could notice.
void Select(TopicItemPtr& current, const TopicItemPtr& next) {
  if (current && current != next) current->IsSelected->SetValue(false);
  current = next;
  if (current) current->IsSelected->SetValue(true);
}

}  // namespace

// ------------------------------------------------------------ creation view

Eng::Handle<Lessons::LessonDescriptor> LessonCreationViewInformer::LessonDescriptor() const {
  auto state = ::Lessons::AppController::SMachine().State();
  // The cast also yields null when there is no state at all, so that case throws as well.
  auto lessonOrLobby = std::dynamic_pointer_cast<States::ILessonOrLobbyGameState>(state);
  if (!lessonOrLobby) throw System::InvalidCastException();
  return lessonOrLobby->Descriptor();
}

void LessonCreationViewInformer::OnPlayerReadyReceived(const Net::PlayerPtr&, bool) {}

void LessonCreationViewInformer::ShowSettings(const std::shared_ptr<LessonSettings>& settings) {
  SetupActivities(settings ? settings->CreationSettings : nullptr);
}

void LessonCreationViewInformer::ActualizeSettings(const std::shared_ptr<LessonSettings>& settings) {
  // The settings share the row object with the view, and receive null when no row is current.
  if (settings) settings->ActivityData = _currentActivity;
}

// Rows (D1,O1), (D1,O2), (D2,O1) give the difficulties D1, D2 and the options O1, O2, in order of
// first appearance.
void LessonCreationViewInformer::SetupActivities(const std::shared_ptr<LessonCreationSettings>& creationSettings) {
  _activitiesData.clear();
  // The list is copied but its rows are shared: later additions to the settings' list do not show
  // here, while edits to a row do.
  if (creationSettings && creationSettings->Activities) _activitiesData = *creationSettings->Activities;
  _difficulties.clear();
  _options.clear();
  // A view set up again chooses afresh: nothing of the last rows stays current.
  _currentActivity = nullptr;
  _currentDifficult = nullptr;
  _currentOption = nullptr;
  for (const auto& row : _activitiesData) {
    // Null rows yield no items but stay in _activitiesData, which is why the later lookups test
    // each row again.
    if (!row) continue;
    if (std::none_of(_difficulties.begin(), _difficulties.end(),
                     [&](const TopicItemPtr& item) { return SameText(item->Id, row->DetailId); }))
      _difficulties.push_back(NewItem(row->DetailId));
    if (std::none_of(_options.begin(), _options.end(),
                     [&](const TopicItemPtr& item) { return SameText(item->Id, row->OptionId); }))
      _options.push_back(NewItem(row->OptionId));
  }
  Difficulties->Set(_difficulties);
  IsInteractableDifficulties->SetValue(_difficulties.size() > 1);
  if (_difficulties.empty()) {
    Options->Set(std::vector<TopicItemPtr>());
    IsInteractableOptions->SetValue(false);
    return;
  }
  // The first difficulty is the fallback when the settings name none of those listed.
  int index = 0;
  for (std::size_t i = 0; i < _difficulties.size(); ++i)
    if (creationSettings && SameText(_difficulties[i]->Id, creationSettings->CurrentDifficultId)) {
      index = static_cast<int>(i);
      break;
    }
  // Must follow Difficulties->Set, since the index is checked and resolved against that property.
  OnDifficultSelected(index);
}

// Offers just those options that occur together with the chosen difficulty. With the rows above,
// D2 leaves O1 alone, so the option picker stops being interactable.
void LessonCreationViewInformer::OnDifficultSelected(int index) {
  if (index < 0 || index >= Difficulties->Count()) return;
  Select(_currentDifficult, Difficulties->At(index));
  std::vector<TopicItemPtr> options;
  for (const auto& option : _options) {
    const bool used = std::any_of(_activitiesData.begin(), _activitiesData.end(), [&](const auto& row) {
      return row && SameText(row->DetailId, _currentDifficult->Id) && SameText(row->OptionId, option->Id);
    });
    if (used) options.push_back(option);
  }
  Options->Set(options);
  IsInteractableOptions->SetValue(options.size() > 1);
  // Changing the difficulty goes back to the first option. The list cannot be empty here, because
  // each difficulty item came from a row that also has an option item.
  OnOptionSelected(0);
}

void LessonCreationViewInformer::OnOptionSelected(int index) {
  if (index < 0 || index >= Options->Count()) return;
  Select(_currentOption, Options->At(index));
  _currentActivity = nullptr;
  // The first matching row wins, so a later row with the same difficulty and option can never be
  // picked.
  for (const auto& row : _activitiesData)
    if (row && _currentDifficult && SameText(row->DetailId, _currentDifficult->Id) &&
        SameText(row->OptionId, _currentOption->Id)) {
      _currentActivity = row;
      break;
    }
  if (_currentActivity) LessonName->SetValue(_currentActivity->Id);
}

void LessonCreationViewInformer::OnPressReady() {
  // Both flags change before the callback, so a handler that reads them sees the pressed state.
  // CanSetIsReady is not tested here: another call sends true again.
  CanSetIsReady->SetValue(false);
  IsReady->SetValue(true);
  if (OnReadyPressed) OnReadyPressed(true);
}

void LessonCreationViewInformer::StartLesson() {
  if (StartLessonPressed) StartLessonPressed();
}

void LessonCreationViewInformer::OnResetLobbyClicked() {
  if (ResetLobbyPressed) ResetLobbyPressed();
}

void LessonCreationViewInformer::WebLinkCopyToBuffer() {
  Mirovast::Clipboard::SetTextByClick(WebLessonLink->Value().value_or(std::string()));
}

void LessonCreationViewInformer::MobileLinkCopyToBuffer() {
  Mirovast::Clipboard::SetTextByClick(MobileLessonLink->Value().value_or(std::string()));
}

// ------------------------------------------------------------ player item

PlayerItemInLessonCreation::PlayerItemInLessonCreation(const Net::PlayerPtr& player) {
  // A virtual call in a constructor runs this class's version, so an override in a derived class
  // takes no part here.
  SetHeroSelected(player, true);
}

void PlayerItemInLessonCreation::SetHeroSelected(const Net::PlayerPtr& player, bool isSelected) {
  // A null player counts as not selected, even when isSelected is true.
  if (!isSelected || !player) {
    _roomPlayer = nullptr;
    Name->SetValue(Localizator::GetString("ZJQ_GameSettings_AvatarNotChosen"));
    IsSelected->SetValue(false);
    IsMyPlayer->SetValue(false);
    IsReady->SetValue(false);
    return;
  }
  _roomPlayer = player;
  IsSelected->SetValue(true);
  IsMyPlayer->SetValue(player->IsLocal());
  Name->SetValue(player->IsLocal() ? Localizator::GetString("ZJQ_GameSettings_You")
                                   : System::Format("Player #{0}", player->ActorNumber()));
  // This is a snapshot: if the master client changes, the entry keeps its old flag until
  // SetHeroSelected runs again.
  IsReady->SetValue(player->IsMasterClient());
}

// ------------------------------------------------------------ in-lesson view

void StandardLessonViewInformer::OnEnable() {
  LessonViewInformer::OnEnable();
  if (auto account = ::Lessons::AppController::Account()) IsMusicOn->SetValue(account->IsMusicEnabled().Value());
}

void StandardLessonViewInformer::OnSoundPressed() {
  // The shown value is flipped, not the stored one, so the button works without an account too;
  // then nothing is stored but the sound player still switches.
  const bool on = !IsMusicOn->Value();
  IsMusicOn->SetValue(on);
  if (auto account = ::Lessons::AppController::Account()) account->IsMusicEnabled().SetValue(on);
  Quarn::Sound::SoundPlayer::Instance()->SetMusicEnabled(on);
}

void StandardLessonViewInformer::OnSettingsPressed() { ShowLessonSettings.Raise(); }

}  // namespace Dedoreruz::UI
