// The board's tiles that wait for an answer, on every device: a dice task
// the hero's owner types (the others watch the typing), a word the teacher
// judges; and the teacher's review lists after the victory.
#include <string>
#include <utility>

#include "core/log_util.h"
#include "core/network/network_sender_util.h"
#include "core/text_util.h"
#include "engine/sound/sound_player.h"
#include "lessons/games/board/lesson/board_lesson.h"
#include "lessons/games/board/rules/task_data_generator.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/runtime/utf16.h"

namespace Dedoreruz::Lessons::WanderingBoard {

using Quarn::Network::NetworkSenderUtil;

namespace {

constexpr float kLightsTime = 1.0f;
constexpr float kRightAnswerPause = 0.5f;

// At most limit UTF-16 units of the text (whole code points).
std::optional<std::string> Limited(const std::optional<std::string>& text, std::int32_t limit) {
  if (!text || limit < 0) return text;
  const std::u16string units = System::ToUtf16(*text);
  if (units.size() <= static_cast<std::size_t>(limit)) return text;
  std::size_t cut = static_cast<std::size_t>(limit);
  if (cut > 0 && units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF) --cut;  // not half a pair
  return System::FromUtf16(units.substr(0, cut));
}

}  // namespace

Eng::Routine DuzuvezezBoardLesson::WaitSolveDiceTaskTurn(Model::HeroPtr hero, Turn turn,
                                                         std::int32_t startIndex) {
  if (_totem) _totem->SetBool("Lights", true);
  co_await Eng::Seconds(kLightsTime);

  auto ui = ::Lessons::AppController::UI();
  Eng::Handle<DiceTaskViewInformer> view =
      ui && _taskViewInformerPrefab ? ui->ShowWindow<DiceTaskViewInformer>(_taskViewInformerPrefab) : nullptr;
  auto& views = _taskViews[turn.serial];
  views.dice = view;
  Quarn::Sound::SoundUtil::PlayInstance(_popUpShowAudioClip);
  if (_totem) _totem->SetBool("Lights", false);
  if (view) {
    view->AvatarSprite->SetValue(hero->Descriptor ? hero->Descriptor->InGameIcon : nullptr);
    view->AnswerCharacterLimitValue->SetValue(_diceAnswerCharacterLimit);
    // The lesson's one modal view is what Clear closes. A device whose
    // frames run behind plays the round's last task out after the victory
    // has come: its task view (closed by its own turn, or by Clear with
    // the other task views) must not take the victory view's place, or
    // play again would leave the victory view open through the next game.
    if (_winner < 0) SetModalView(view);
  }

  // Every device makes the same task from the start seed, the round and
  // the turn's hero.
  const std::int32_t seed = TaskDataGenerator::TaskSeed(_model->Seed, turn.round, turn.index);
  const auto& rules = *_model->Rules;
  auto task = TaskDataGenerator(seed, rules.Task, rules.Min, rules.Max, rules.MayBeZeroTerm).Generate();
  AddDiceTask(turn, task);
  const bool mine = turn.index == _myHeroIndex;
  if (view) {
    view->SetTaskData(*task);
    view->IsMyTask->SetValue(mine);
  }
  if (mine && view) {
    Eng::Handle<DuzuvezezBoardLesson> self(this);
    views.subscriptions.push_back(view->AnswerValue->OnValueChanged.Subscribe([self, view](UIBinding::Base::Property&) {
      if (self && view) NetworkSenderUtil::SendValue(self->_heroDiceTaskInputSender, view->AnswerValue->Value());
    }));
    const std::int64_t serial = turn.serial;
    views.subscriptions.push_back(view->Solved.Subscribe([self, serial](bool correct) {
      if (self) self->_isSolvedCorrect[serial] = correct;
    }));
  }
  while (!_isSolvedCorrect.count(turn.serial)) co_await Eng::NextFrame{};
  if (mine) NetworkSenderUtil::SendValue(_heroDiceTaskEndSolveSender, _isSolvedCorrect[turn.serial]);
  CloseTaskViews(turn.serial);
  co_await EndTaskTurn(hero, turn, startIndex);
}

Eng::Routine DuzuvezezBoardLesson::WaitTeacherConfirmAnswerTurn(Model::HeroPtr hero, Turn turn,
                                                                std::int32_t startIndex) {
  if (IsMaster()) {
    auto ui = ::Lessons::AppController::UI();
    Eng::Handle<TeacherAnswerViewInformer> view =
        ui && _teacherAnswerViewInformer ? ui->ShowWindow<TeacherAnswerViewInformer>(_teacherAnswerViewInformer)
                                         : nullptr;
    auto& views = _taskViews[turn.serial];
    views.answer = view;
    if (view) {
      Eng::Handle<DuzuvezezBoardLesson> self(this);
      const std::int64_t serial = turn.serial;
      views.subscriptions.push_back(view->Closed.Subscribe([self, view, serial](::Lessons::UI::ViewInformer&) {
        if (!self) return;
        // A view closed any other way than by an answer button reports a
        // wrong answer (its Result starts false).
        const bool result = view && view->Result;
        NetworkSenderUtil::SendValue(self->_heroDiceTaskEndSolveSender, result);
        self->_isSolvedCorrect[serial] = result;
      }));
    }
  }
  while (!_isSolvedCorrect.count(turn.serial)) co_await Eng::NextFrame{};
  CloseTaskViews(turn.serial);
  co_await EndTaskTurn(hero, turn, startIndex);
}

Eng::Routine DuzuvezezBoardLesson::EndTaskTurn(Model::HeroPtr hero, Turn turn, std::int32_t startIndex) {
  TileBehaviour* tile = TileAt(hero->CurrentPositionIndex);
  if (_isSolvedCorrect[turn.serial]) {
    Quarn::Sound::SoundUtil::PlayInstance(_correctAnswerAudioClip);
    co_await Eng::Seconds(kRightAnswerPause);
    PlayCelebrateHero(hero);
    if (tile) tile->GlowCorrectOutline();
  } else {
    PlaySadHero(hero);
    const Eng::Vector3 back = GetFreePosition(startIndex);
    if (tile) tile->GlowWrongOutline();
    // The place changes at once (its slot is the one the walk goes to), so
    // that a device behind the others has it when the turn ends.
    _model->SetHeroPosition(hero, startIndex);
    auto walkBack = MoveHero(hero, back, kSendBackTime);
    while (walkBack && walkBack->IsActive()) co_await Eng::NextFrame{};
  }
  EndCurrentPlayerTurn(turn.index);
}

void DuzuvezezBoardLesson::OtherPlayerTaskInputReceive(const std::optional<std::string>& text) {
  // The owner's typing, cut to what the answer field takes, in the current
  // turn's dice task; nothing when it is not shown (yet).
  const auto found = _taskViews.find(_turnSerial);
  if (found != _taskViews.end() && found->second.dice)
    found->second.dice->AnswerValue->SetValue(Limited(text, _diceAnswerCharacterLimit));
}

Eng::Handle<DiceTaskViewInformer> DuzuvezezBoardLesson::DiceTaskView() const {
  for (auto at = _taskViews.rbegin(); at != _taskViews.rend(); ++at)
    if (at->second.dice) return at->second.dice;
  return nullptr;
}

Eng::Handle<TeacherAnswerViewInformer> DuzuvezezBoardLesson::TeacherAnswerView() const {
  for (auto at = _taskViews.rbegin(); at != _taskViews.rend(); ++at)
    if (at->second.answer) return at->second.answer;
  return nullptr;
}

void DuzuvezezBoardLesson::CloseTaskViews(std::int64_t serial) {
  const auto found = _taskViews.find(serial);
  if (found == _taskViews.end()) return;
  // Taken out first: closing a view runs its handlers.
  TaskViews views = std::move(found->second);
  _taskViews.erase(found);
  for (const auto& subscription : views.subscriptions)
    if (subscription) subscription->Dispose();
  ::Lessons::UI::InformerUtil::SafeClose(views.dice);
  ::Lessons::UI::InformerUtil::SafeClose(views.answer);
}

void DuzuvezezBoardLesson::CloseTaskViews() {
  while (!_taskViews.empty()) CloseTaskViews(_taskViews.begin()->first);
}

void DuzuvezezBoardLesson::OpenTasksView() {
  auto ui = ::Lessons::AppController::UI();
  if (!ui || !_model->Rules) return;
  if (_model->Rules->Type != GameType::Math) {
    std::vector<PictureTaskData> pictures;
    for (const auto& tile : _model->Path) {
      if (!tile || !tile->Data() || !tile->Data()->SpriteNames) continue;
      for (const auto& name : *tile->Data()->SpriteNames) {
        const auto found = _letterImages.find(name);
        if (found == _letterImages.end() || !found->second) continue;
        pictures.push_back({found->second, Quarn::TextUtil::ToCamelCase(found->second->Name(), true).value_or("")});
      }
    }
    if (!_pictureTasksListViewInformer) return;
    if (auto view = ui->ShowWindow<PictureTasksListViewInformer>(_pictureTasksListViewInformer)) view->SetTasks(pictures);
    return;
  }
  if (!_diceTasksListViewInformer) return;
  if (auto view = ui->ShowWindow<DiceTasksListViewInformer>(_diceTasksListViewInformer)) view->SetTasks(_diceTasks);
}

}  // namespace Dedoreruz::Lessons::WanderingBoard
