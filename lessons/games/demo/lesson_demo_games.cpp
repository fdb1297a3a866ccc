// The lesson demo's participants of the board game and of the puzzles
// lesson (the classroom ones are in lesson_demo.cpp):
//
//   teacher  (its selection and change of game are the classroom
//            teacher's) publishes the lesson link, starts once every
//            pupil holds a hero and is ready, plays its part (the
//            board's word judgements; the puzzles when it plays alone),
//            records the victory, presses play again once and plays the
//            second game, then changes the game to the next choice
//   pupil    opens the link; its player takes a hero and presses ready in
//            every lobby (the puzzles pupil presses ready), plays, and
//            records every victory; done once it has the plan's results
//            and waits for the teacher again
//
// A result line says what every device of the game must agree on: the
// board's winner, rounds, places and dice tasks; the puzzles' rounds and
// the last round's pieces.
#include <algorithm>
#include <string>

#include "lessons/games/demo/lesson_demo.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/states/connect_flow_states.h"

namespace Lessons::Games::Demo {

namespace {

// The creation view of the kind's running lobby: its link, start, ready.
Eng::Handle<Dedoreruz::UI::LessonCreationViewInformer> GameLobbyView(LessonKind kind) {
  if (kind == LessonKind::Board) return BoardCreationViewShown();
  return PuzzlesCreationViewShown();
}

std::string BoardResult(const BoardLesson& lesson) {
  const auto& model = *lesson.GameModel();
  const auto winner = lesson.Winner();
  std::string line = "winner ";
  line += winner >= 0 && static_cast<std::size_t>(winner) < model.Heroes.size()
              ? model.Heroes[static_cast<std::size_t>(winner)]->Skin.value_or("?")
              : std::string("none");
  line += " in round " + std::to_string(model.RoundIndex) + " of " + std::to_string(model.TileCount()) +
          " tiles; places";
  for (const auto& hero : model.Heroes)
    line += " " + hero->Skin.value_or("?") + "=" + std::to_string(hero->CurrentPositionIndex);
  line += "; " + std::to_string(lesson.DiceTasks().size()) + " dice tasks";
  for (const auto& task : lesson.DiceTasks())
    line += " " + std::to_string(task->LeftValue) + (task->RightValue >= 0 ? "+" + std::to_string(task->RightValue) : "");
  return line;
}

std::string PuzzlesResult(const PuzzlesLesson& lesson) {
  std::string line = "victory; last round's pieces";
  const auto digest = lesson.Digest();
  for (const auto& field : digest.Fields())
    if (field.name.ends_with(".face")) line += " " + field.value;
  return line;
}

}  // namespace

bool DemoParticipant::InGameLobby() const {
  return static_cast<bool>(GameLobbyView(_plan.Kind));
}

namespace {

// The game has ended on this device too: a device whose frames run behind
// may still be walking the last turn when the victory arrives.
bool PlayedOut(LessonKind kind) {
  if (kind != LessonKind::Board) return true;
  auto lesson = BoardLessonObject();
  return !lesson || !lesson->PlayingOut();
}

}  // namespace

void DemoParticipant::StepPlayer() {
  // A game's frames count from its start on this device.
  if (!_levelScreenFrame && !InGameLobby() && !OpenVictoryView()) {
    const bool playing = _plan.Kind == LessonKind::Board ? static_cast<bool>(BoardLessonObject())
                                                         : static_cast<bool>(PuzzlesLessonObject());
    if (playing) _levelScreenFrame = _frame;
  }
  if (_plan.Kind == LessonKind::Board) {
    _boardPlayer.Step();
  } else {
    _puzzlesPlayer.Step();
    // The puzzles pupil presses ready in every lobby.
    if (_role == Role::Pupil)
      if (auto view = PuzzlesCreationViewShown(); view && !view->IsReady->Value() && view->CanSetIsReady->Value()) {
        Note("presses ready");
        view->OnPressReady();
      }
  }
}

void DemoParticipant::RecordGameResults() {
  const auto& choice = _level < _plan.Choices.size() ? _plan.Choices[_level] : CatalogueChoice{"?", "?", ""};
  std::string line = choice.Card + " " + choice.Detail + " game " + std::to_string(_game + 1) + ": ";
  if (_plan.Kind == LessonKind::Board) {
    auto lesson = BoardLessonObject();
    line += lesson ? BoardResult(*lesson) : std::string("no board");
  } else {
    auto lesson = PuzzlesLessonObject();
    line += lesson ? PuzzlesResult(*lesson) : std::string("no puzzles");
  }
  // One level of the summary: the game, its result as every device must
  // see it (no answers are judged by a level runner here).
  LevelRecord level;
  level.Card = choice.Card;
  level.Detail = choice.Detail + " game " + std::to_string(_game + 1);
  level.Results.push_back({ResultType::Completed, line.substr(line.find(": ") + 2)});
  level.Frames = _levelScreenFrame ? _frame - *_levelScreenFrame : 0;
  _levelScreenFrame.reset();
  _results.push_back(level.ResultsLine());
  _levels.push_back(std::move(level));
  Note("results " + line);
}

void DemoParticipant::StepGameLobby() {
  _waiting = "the pupils in the lobby";
  StepPlayer();
  auto view = GameLobbyView(_plan.Kind);
  if (!view) return;
  if (!_link && view->WebLessonLink->Value()) {
    _link = view->WebLessonLink->Value();
    Note("lesson link " + *_link);
  }
  if (_plan.TeacherAlone && _plan.Kind == LessonKind::Puzzles)
    if (auto puzzles = PuzzlesCreationViewShown(); puzzles && !puzzles->PlayAsSelf->Value()) {
      puzzles->OnPlayAsSelfToggled(true);
      Note("plays alone");
    }
  if (!view->CanStartGame->Value()) return;
  // The whole class: every pupil of the lesson has come in and holds a
  // hero (a start before the last one joins would close the room on it).
  if (auto board = BoardCreationViewShown(); board && !_plan.TeacherAlone) {
    std::int32_t held = 0;
    for (int i = 0; i < board->Heroes->Count(); ++i)
      if (auto item = board->Heroes->At(i); item && item->RoomPlayer() && !item->RoomPlayer()->IsMasterClient()) ++held;
    if (held < PupilsOf(_plan.Kind)) return;
  }
  Note("starts game " + std::to_string(_game + 1));
  view->StartLesson();
  _phase = Phase::Lesson;
}

void DemoParticipant::StepGameLesson() {
  _waiting = "the victory";
  StepPlayer();
  // The last game's victory view stays open until the next game starts.
  auto victory = OpenVictoryView();
  if (!victory || InGameLobby() || victory.Get() == _victoryActedOn.Get()) return;
  if (victory.Get() != _resultsRecordedFor.Get()) {
    if (!PlayedOut(_plan.Kind)) return;
    _resultsRecordedFor = victory;
    RecordGameResults();
  }
  if (!_plan.TeacherAlone && _pupilResults && *_pupilResults < _results.size()) {
    _waiting = "the pupils' victory views";
    return;
  }
  _victoryActedOn = victory;
  if (_game + 1 < kGamesPerChoice) {
    ++_game;
    Note("plays again");
    victory->PlayAgainOnClick();
    _phase = Phase::Lobby;
    return;
  }
  ++_level;
  Note("changes the game");
  victory->ChangeGameOnCLick();
  _phase = Phase::ChangeGame;
}

void DemoParticipant::StepGamePupil() {
  FillPlan();
  if (_phase == Phase::Done) return;
  _waiting = InGameLobby() ? "the teacher's start" : "the victory";
  StepPlayer();
  auto victory = OpenVictoryView();
  if (victory && !InGameLobby() && victory.Get() != _resultsRecordedFor.Get() && PlayedOut(_plan.Kind)) {
    _resultsRecordedFor = victory;
    RecordGameResults();
    if (++_game >= kGamesPerChoice) {
      _game = 0;
      ++_level;
    }
  }
  if (_plan.Choices.empty() || _results.size() < PlannedLevels()) return;
  _waiting = "the teacher to change the game";
  if (!std::dynamic_pointer_cast<Dedoreruz::States::WaitingForTeacherGameState>(::Lessons::AppController::SMachine().State()))
    return;
  Note("done");
  _phase = Phase::Done;
  _finished = true;
}

}  // namespace Lessons::Games::Demo
