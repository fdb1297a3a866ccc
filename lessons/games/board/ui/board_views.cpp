/*
 * Runs the board game's views by moving state between bindable properties, lesson settings and
 * events. In the lobby a click marks a hero at once and raises OnHeroSelected; the answer that
 * comes back through OnSelectHeroAnswerReceived then keeps the choice, takes it back, or shows
 * another player's. ShowSettings and ActualizeSettings are the two directions of one mapping
 * between the controls and the settings record. The dice pop-up copies a task into properties,
 * runs its clocks in Update and reports the result through Solved. The theme picker relies on its
 * rows having the same indexes as its themes and modes, and each theme choice leads on to a mode
 * choice.
 */
#include "lessons/games/board/ui/board_views.h"

#include <string>
#include <utility>

#include "core/collections/properties_dictionary_utils.h"
#include "engine/assets/asset_catalog_stage.h"
#include "platform/engine/device/engine_time.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/transform.h"
#include "platform/room/room_client.h"
#include "platform/runtime/format.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"
#include "platform/tween/tweens.h"

namespace Dedoreruz::Lessons::WanderingBoard {

// ------------------------------------------------------------ hero item

PlayerHeroItemInLessonCreation::PlayerHeroItemInLessonCreation(const Eng::Handle<HeroDescriptor>& descriptor) {
  if (descriptor) {
    SelectedHero->SetValue(descriptor->Name());
    SelectedHeroSprite->SetValue(descriptor->SelectionScreenIcon);
  }
  // Runs for a null descriptor too, so an item without a hero still starts unselected.
  SetHeroSelected(nullptr, false);
}

// ------------------------------------------------------------ creation view

Net::PlayerPtr DuzuvezezBoardCreationViewInformer::LocalPlayer() { return Net::RoomClient::Current().LocalPlayer(); }

Net::PlayerPtr DuzuvezezBoardCreationViewInformer::RoomPlayer(std::int32_t actorNumber) {
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  // Null both outside a room and for an unknown actor number, so callers test the result.
  return room ? room->GetPlayer(actorNumber) : nullptr;
}

void DuzuvezezBoardCreationViewInformer::OnEnable() {
  LessonCreationViewInformer::OnEnable();
  // The view can be enabled more than once; this flag and the subscription test below keep the
  // heroes and the handler from being added twice.
  if (!_heroesListed) {
    _heroesListed = true;
    auto collector = HeroCollector;
    if (!collector) {
      if (auto descriptor = LessonDescriptor())
        collector = Quarn::Assets::AssetCatalogStageUtil::GetAsset<HeroDescriptorCollector>(
            *descriptor, Quarn::Assets::AssetKey("Heroes"));
    }
    if (collector)
      for (const auto& hero : collector->Assets()) Heroes->Add(std::make_shared<PlayerHeroItemInLessonCreation>(hero));
  }
  if (!_teacherAsHeroChanged) {
    Eng::Handle<DuzuvezezBoardCreationViewInformer> self(this);
    _teacherAsHeroChanged = TeacherAsHero->OnValueChanged.Subscribe([self](UIBinding::Base::Property&) {
      // Changing the switch gives up the hero this device holds, since the switch decides whether
      // a teacher may hold one at all.
      if (self && self->_selectedHero) self->DeselectHero();
    });
  }
}

void DuzuvezezBoardCreationViewInformer::OnHeroClicked(const std::shared_ptr<PlayerHeroItemInLessonCreation>& item) {
  if (!item) return;
  // No choice can change once the player is ready, while settings are being edited, or for a
  // teacher who does not play as a hero.
  if (IsReady->Value() || (IsTeacher->Value() && !TeacherAsHero->Value()) || IsSettingsMode->Value()) return;
  // Selected but not mine means another player holds this hero, so it cannot be taken by a click.
  if (item->IsSelected->Value() && !item->IsMyPlayer->Value()) return;
  // A second click on the held hero gives it back.
  if (item == _selectedHero) {
    DeselectHero();
    return;
  }
  const auto local = LocalPlayer();
  // The old hero is released directly and not through DeselectHero, so a move from one hero to
  // another raises a single event with the new name, without a "none" event in between.
  if (_selectedHero) _selectedHero->SetHeroSelected(local, false);
  _selectedHero = item;
  item->SetHeroSelected(local, true);
  // Raised after the item is already marked: the choice is shown before it is confirmed, and a
  // refusal undoes it in OnSelectHeroAnswerReceived.
  OnHeroSelected.Raise(item->SelectedHero->Value(), true);
}

void DuzuvezezBoardCreationViewInformer::DeselectHero() {
  if (!_selectedHero) return;
  // Read before the release below, which may change the flag; the event must go out only if the
  // hero was this player's.
  const bool wasMine = _selectedHero->IsMyPlayer->Value();
  _selectedHero->SetHeroSelected(LocalPlayer(), false);
  _selectedHero = nullptr;
  if (wasMine) OnHeroSelected.Raise(std::nullopt, false);
}

void DuzuvezezBoardCreationViewInformer::OnSelectHeroAnswerReceived(std::int32_t playerId,
                                                                    const std::optional<std::string>& heroName,
                                                                    bool isConfirmed) {
  const auto player = RoomPlayer(playerId);
  if (!player) return;  // an answer about a player the room does not list
  if (player->IsLocal()) {
    // An answer counts only for the hero still held. After clicks on A and then B, a late refusal
    // of A finds B here and leaves it alone.
    if (_selectedHero && _selectedHero->SelectedHero->Value() == heroName) {
      if (!isConfirmed) {
        _selectedHero->IsMyPlayer->SetValue(false);
        _selectedHero = nullptr;
      } else if (player->IsMasterClient()) {
        // The master's own hero shows as ready as soon as it is confirmed, without a separate
        // ready step.
        _selectedHero->IsReady->SetValue(true);
      }
    }
  } else if (isConfirmed) {
    // Release whatever the other player held before marking the new hero, so a player never shows
    // on two items. With no hero name this release is the whole effect.
    for (int i = 0; i < Heroes->Count(); ++i) {
      auto item = Heroes->At(i);
      if (item && item->RoomPlayer() == player) item->SetHeroSelected(player, false);
    }
    if (heroName) {
      for (int i = 0; i < Heroes->Count(); ++i) {
        auto item = Heroes->At(i);
        if (!item || item->SelectedHero->Value() != heroName) continue;
        // A hero this device holds passes to the other player: this
        // device's choice is gone with it.
        if (item == _selectedHero) _selectedHero = nullptr;
        item->SetHeroSelected(player, true);
      }
    }
  }
  // A pupil may become ready only with a named and confirmed hero; a teacher's flag is not touched
  // here.
  if (!IsTeacher->Value() && player->IsLocal()) CanSetIsReady->SetValue(heroName.has_value() && isConfirmed);
}

void DuzuvezezBoardCreationViewInformer::OnPlayerReadyReceived(const Net::PlayerPtr& player, bool isReady) {
  LessonCreationViewInformer::OnPlayerReadyReceived(player, isReady);
  for (int i = 0; i < Heroes->Count(); ++i) {
    auto item = Heroes->At(i);
    // A player holds one hero at most, so the search ends at the first match. A null player
    // matches no item.
    if (item && player && item->RoomPlayer() == player) {
      item->IsReady->SetValue(isReady);
      return;
    }
  }
}

void DuzuvezezBoardCreationViewInformer::ShowSettings(const std::shared_ptr<LessonSettings>& settings) {
  LessonCreationViewInformer::ShowSettings(settings);
  auto board = std::dynamic_pointer_cast<DuzuvezezBoardLessonSettings>(settings);
  if (!board) return;
  // Set before the heroes are placed: a change of this value can run the handler from OnEnable,
  // which releases the held hero.
  TeacherAsHero->SetValue(board->IsTeacherHaveHero);
  if (board->HeroActorIds && board->Heroes) {
    const auto& ids = *board->HeroActorIds;
    const auto& names = *board->Heroes;
    // The two lists are paired by index and the shorter one sets the limit: three ids with two
    // names place two heroes. Players no longer in the room are skipped.
    for (std::size_t i = 0; i < ids.size() && i < names.size(); ++i) {
      const auto player = RoomPlayer(ids[i]);
      if (!player) continue;
      for (int k = 0; k < Heroes->Count(); ++k) {
        auto item = Heroes->At(k);
        if (item && item->SelectedHero->Value() == names[i]) {
          item->SetHeroSelected(player, true);
          break;
        }
      }
    }
  }
  // Math also stands when there is no activity, no "type" property or a text that does not parse.
  GameType type = GameType::Math;
  if (const auto& activity = CurrentActivity()) {
    auto properties = activity->Properties.get();
    if (auto text = Quarn::PropertiesDictionaryUtils::GetProperty(properties, "type", std::optional<std::string>{}))
      type = ParseGameType(*text).value_or(GameType::Math);
  }
  // The game type overrides the stored switches: special blocks exist only for Math, and
  // FindPicture always drags. The Disable flags below are set in exactly the cases where the value
  // is forced.
  UseSpecialBlocks->SetValue(type == GameType::Math && board->UseSpecialBlocks);
  DraggableHero->SetValue(board->DraggableHero || type == GameType::FindPicture);
  DisableDraggableHero->SetValue(type == GameType::FindPicture);
  DisableSpecialBlocks->SetValue(type != GameType::Math);
}

void DuzuvezezBoardCreationViewInformer::ActualizeSettings(const std::shared_ptr<LessonSettings>& settings) {
  LessonCreationViewInformer::ActualizeSettings(settings);
  auto board = std::dynamic_pointer_cast<DuzuvezezBoardLessonSettings>(settings);
  if (!board) return;
  board->IsTeacherHaveHero = TeacherAsHero->Value();
  std::vector<std::int32_t> ids;
  std::vector<std::optional<std::string>> names;
  for (int i = 0; i < Heroes->Count(); ++i) {
    auto item = Heroes->At(i);
    // Only held heroes are stored. Id and name are pushed together, which keeps the index pairing
    // that ShowSettings reads.
    if (!item || !item->RoomPlayer()) continue;
    ids.push_back(item->RoomPlayer()->ActorNumber());
    names.push_back(item->SelectedHero->Value());
  }
  board->HeroActorIds = std::move(ids);
  board->Heroes = std::move(names);
  // The displayed values are stored, so a value forced by the game type in ShowSettings goes into
  // the settings as well.
  board->UseSpecialBlocks = UseSpecialBlocks->Value();
  board->DraggableHero = DraggableHero->Value();
}

// ------------------------------------------------------------ task views

void TaskViewInformer::Confirm() { Solved.Raise(Check()); }

void DiceTaskViewInformer::SetTaskData(const DiceTaskData& task) {
  IsAdditionTask->SetValue(task.IsAddition);
  LeftValue->SetValue(task.LeftValue);
  RightValue->SetValue(task.RightValue);
  IsDiceLeft->SetValue(task.IsLeftDice);
  IsDiceRight->SetValue(task.IsRightDice);
}

bool DiceTaskViewInformer::Check() {
  // A single die carries -1 as its right value, which must count as nothing: 4 and -1 give 4, not
  // 3. The 64-bit sum cannot overflow for two 32-bit terms.
  const std::int64_t sum = static_cast<std::int64_t>(LeftValue->Value()) + std::max(0, RightValue->Value());
  // Compared as text, so "07" is wrong where 7 is expected, and so is a missing or empty answer.
  return AnswerValue->Value() == std::to_string(sum);
}

void DiceTaskViewInformer::OnEnable() {
  TaskViewInformer::OnEnable();
  // Both clocks start afresh each time the pop-up is enabled.
  _inactivity = Quarn::FloatElapsed(InactivityTime);
  _remaining = Quarn::FloatRemaining(AnswerTime);
  auto content = GetTransform()->Find("Content");
  if (!content) return;
  // The template's scale and angles are read before they are overwritten, because they are where
  // the animation must end.
  const Eng::Vector3 scale = content->LocalScale();
  const Eng::Vector3 euler = content->LocalEulerAngles();
  content->SetLocalScale(Eng::Vector3(0, 0, 0));
  content->SetLocalEulerAngles(Eng::Vector3(euler.x, euler.y, euler.z + 45.0f));
  Eng::Handle<Eng::Transform> target = content;
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Scale(content.Get(), scale, 1.0f)->SetEase(Tweening::Ease::OutElastic));
  // Joined to the scaling, so both run together. The angle is an offset on the original one: with
  // 10 degrees in the template it turns from 55 back to 10. The handle is tested on each step
  // because the content may be gone before the tween ends.
  sequence->Join(Tweening::Virtual(45.0f, 0.0f, 1.0f, [target, euler](float angle) {
                   if (target) target->SetLocalEulerAngles(Eng::Vector3(euler.x, euler.y, euler.z + angle));
                 })->SetEase(Tweening::Ease::OutElastic));
}

void DiceTaskViewInformer::Update() {
  _remaining.CheckRemaining();
  // The fraction is dropped, so 59.9 shows as 59, and a clock that has run past its end shows 0.
  TimerValue->SetValue(static_cast<std::int32_t>(std::max(0.0f, _remaining.Value)));
  // Watching devices only show the countdown; they never confirm.
  if (!IsMyTask->Value()) return;
  if (Eng::Input::AnyKey() || Eng::Input::GetMouseButton(0)) {
    _inactivity.Reset();
    IsInactivity->SetValue(false);
  }
  const bool typed = AnswerValue->Value() && !AnswerValue->Value()->empty();
  // Idle time is checked only once something is typed, so the hint concerns an answer that waits
  // to be confirmed.
  if (typed && _inactivity.CheckElapsedNonResetting(Eng::Time::DeltaTime())) IsInactivity->SetValue(true);
  // Return needs a typed answer, but the end of the time confirms even an empty one, which Check
  // reports as wrong.
  if (_remaining.IsElapsed() || (typed && Eng::Input::GetKeyDown(Eng::KeyCode::Return))) Confirm();
}

void TeacherAnswerViewInformer::OnEnable() {
  ViewInformer::OnEnable();
  // Clears the verdict of an earlier showing.
  Result = false;
}

void TeacherAnswerViewInformer::OnAnswerButtonClick(bool result) {
  // Stored before closing, so code that reacts to the close can already read the verdict.
  Result = result;
  Close();
}

// ------------------------------------------------------------ lists

void DiceTasksListViewInformer::SetTasks(const std::vector<std::shared_ptr<DiceTaskData>>& tasks) {
  std::vector<std::shared_ptr<DiceTasksListViewItem>> rows;
  for (const auto& task : tasks) {
    // Null tasks get no row, so a row's index can be lower than its task's.
    if (!task) continue;
    auto row = std::make_shared<DiceTasksListViewItem>();
    row->IsAdditionTask->SetValue(task->IsAddition);
    row->LeftValue->SetValue(task->LeftValue);
    row->RightValue->SetValue(task->RightValue);
    row->IsDiceLeft->SetValue(task->IsLeftDice);
    row->IsDiceRight->SetValue(task->IsRightDice);
    rows.push_back(std::move(row));
  }
  // The rows are filled first and handed over in one call, so the bound list does not show
  // half-filled rows.
  Tasks->Set(rows);
}

void PictureTasksListViewInformer::SetTasks(const std::vector<PictureTaskData>& tasks) {
  std::vector<std::shared_ptr<PictureTasksListViewItem>> rows;
  for (const auto& task : tasks) {
    auto row = std::make_shared<PictureTasksListViewItem>();
    row->Sprite->SetValue(task.Sprite);
    row->Title->SetValue(task.Title);
    rows.push_back(std::move(row));
  }
  Tasks->Set(rows);
}

// ------------------------------------------------------------ theme picker

namespace {

std::string ModeName(const LessonMode& mode) {
  // Letters take precedence: a mode with the letters a and b is named "A-B", and its task and
  // range are not shown.
  if (!mode.Letters.empty()) {
    std::string name;
    for (std::size_t i = 0; i < mode.Letters.size(); ++i) {
      if (i) name += "-";
      name += System::FromUtf16(std::u16string_view(&mode.Letters[i], 1));
    }
    return System::ToUpperInvariant(name);
  }
  std::string task;
  switch (static_cast<std::int32_t>(mode.Task)) {
    case 1: task = "Number"; break;
    case 2: task = "Pattern"; break;
    case 4: task = "Addition"; break;
    default: {
      // Several bits: their names joined as the runtime's flag text does.
      const char* names[] = {"Number", "Pattern", "Addition"};
      // Task 5 has bits 1 and 4 and becomes "Number, Addition". A value with none of the three
      // bits, such as 0, is shown as its number.
      for (int bit = 0; bit < 3; ++bit)
        if (static_cast<std::int32_t>(mode.Task) & (1 << bit)) task += (task.empty() ? "" : ", ") + std::string(names[bit]);
      if (task.empty()) task = std::to_string(static_cast<std::int32_t>(mode.Task));
    }
  }
  // For example, the Number task from 1 to 10 reads "Number 1-10".
  return System::Format("{0} {1}-{2}", task, mode.Min, mode.Max);
}

std::shared_ptr<ThemeModeItem> NamedItem(std::string name) {
  auto item = std::make_shared<ThemeModeItem>();
  item->Name->SetValue(std::move(name));
  return item;
}

}  // namespace

void ThemeModeInformer::Initialize(std::vector<std::shared_ptr<LessonTheme>> themes) {
  _themes = std::move(themes);
  std::vector<std::shared_ptr<ThemeModeItem>> items;
  // A null or unnamed theme still gets an empty row, so that a row's index is also the index into
  // _themes.
  for (const auto& theme : _themes) items.push_back(NamedItem(theme && theme->Name ? *theme->Name : std::string()));
  Themes->Set(items);
  // The first theme is chosen straight away, which can raise ModeSelected during this call; a
  // listener must subscribe earlier to hear it.
  OnThemeSelected(0);
}

void ThemeModeInformer::OnThemeSelected(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _themes.size() || !_themes[static_cast<std::size_t>(index)]) return;
  _theme = _themes[static_cast<std::size_t>(index)];
  std::vector<std::shared_ptr<ThemeModeItem>> items;
  const std::size_t modes = _theme->Modes ? _theme->Modes->size() : 0;
  for (std::size_t i = 0; i < modes; ++i) {
    const auto& mode = (*_theme->Modes)[i];
    // A null mode keeps its row for the same reason: OnModeSelected uses the row index on the
    // theme's own list.
    items.push_back(NamedItem(mode ? ModeName(*mode) : std::string()));
  }
  Modes->Set(items);
  // With one mode or none there is nothing to choose.
  CanSelectMode->SetValue(modes > 1);
  // Choosing a theme raises no event of its own; listeners learn of it through the choice of its
  // first mode.
  OnModeSelected(0);
}

void ThemeModeInformer::OnModeSelected(int index) {
  if (!_theme || !_theme->Modes || index < 0 || static_cast<std::size_t>(index) >= _theme->Modes->size()) return;
  _mode = (*_theme->Modes)[static_cast<std::size_t>(index)];
  ModeSelected.Raise(_theme, _mode);
}

void ThemeModeInformer::ShowSettings(const LessonSettings::ThemeSettings& themeSettings) {
  for (std::size_t i = 0; i < _themes.size(); ++i) {
    // Themes are matched by object and not by name, so the settings must refer to one of the
    // objects given to Initialize. Without a match the picker stays as it is.
    if (_themes[i] != themeSettings.Theme()) continue;
    if (auto item = Themes->At(static_cast<int>(i))) item->IsSelected->SetValue(true);
    // Must come before the mode is marked, because it replaces the rows of Modes with those of
    // this theme.
    OnThemeSelected(static_cast<int>(i));
    if (_theme && _theme->Modes) {
      for (std::size_t m = 0; m < _theme->Modes->size(); ++m)
        if ((*_theme->Modes)[m] == themeSettings.Mode())
          if (auto item = Modes->At(static_cast<int>(m))) item->IsSelected->SetValue(true);
    }
    return;
  }
}

void ThemeModeInformer::ActualizeSettings(LessonSettings::ThemeSettings& themeSettings) const {
  // Both are null if nothing has been chosen yet.
  themeSettings.SetTheme(_theme);
  themeSettings.SetMode(_mode);
}

}  // namespace Dedoreruz::Lessons::WanderingBoard
