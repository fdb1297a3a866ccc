/*
 * Plays the board game and the puzzles lesson on the current device, a frame at a time. Each Step
 * counts down a wait, looks up the running lobby or lesson through the lesson state, makes its
 * next move and sets a new wait so that the application can catch up. The lookups are made afresh
 * and give nothing for a state of another kind, so steps between states pass idly. The board
 * player decides task by task, while the puzzles player plans a whole round of drags once it sees
 * new pieces.
 */
#include "lessons/games/demo/board_player.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "core/states/state.h"
#include "lessons/platform/app/app_controller.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/camera.h"

namespace Lessons::Games::Demo {

using Dedoreruz::Lessons::WanderingBoard::GameType;
using Side = PuzzlesLesson::Side;

namespace {

// The cast picks out a lobby of the wanted kind. One whose status is neither beginning nor active
// counts as none, so the players do not press the view of a lobby that is over.
template <class Lobby>
std::shared_ptr<Lobby> RunningLobby() {
  auto state = GenericLessonState();
  auto lobby = state ? std::dynamic_pointer_cast<Lobby>(state->Internal().LobbyGameState()) : nullptr;
  if (!lobby || !Quarn::States::HasAnyFlag(lobby->Status(), Quarn::States::StateStatus::BeginningOrActive))
    return nullptr;
  return lobby;
}

// Null when there is no child named "Camera"; TapAt and DragAlong then do nothing.
Eng::Camera* CameraOf(Eng::SceneObject& scene) {
  auto camera = scene.TransformPtr()->Find("Camera");
  return camera ? camera->Owner()->GetComponent<Eng::Camera>().Get() : nullptr;
}

Eng::Vector2 Screen(Eng::Camera& camera, Eng::Vector3 world) {
  const Eng::Vector3 p = camera.WorldToScreenPoint(world);
  return {p.x, p.y};
}

// Both ends are included: with points at 6, k / 6 runs from 0 to 1, giving seven points and six
// segments. The waits after a drag rely on that six.
std::vector<Eng::Vector3> Line(Eng::Vector3 from, Eng::Vector3 to, int points = 6) {
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= points; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / static_cast<float>(points)));
  return path;
}

}  // namespace

std::shared_ptr<Dedoreruz::States::LessonGameState> GenericLessonState() {
  return std::dynamic_pointer_cast<Dedoreruz::States::LessonGameState>(::Lessons::AppController::SMachine().State());
}

std::shared_ptr<Dedoreruz::States::DuzuvezezBoardLobbyGameState> BoardLobby() {
  return RunningLobby<Dedoreruz::States::DuzuvezezBoardLobbyGameState>();
}

Eng::Handle<BoardCreationView> BoardCreationViewShown() {
  auto lobby = BoardLobby();
  return lobby ? lobby->ViewInformer() : nullptr;
}

std::shared_ptr<Dedoreruz::States::PuzzlesLobbyGameState> PuzzlesLobby() {
  return RunningLobby<Dedoreruz::States::PuzzlesLobbyGameState>();
}

Eng::Handle<Dedoreruz::UI::PuzzlesCreationViewInformer> PuzzlesCreationViewShown() {
  auto lobby = PuzzlesLobby();
  return lobby ? lobby->ViewInformer() : nullptr;
}

// Both kinds of lesson sit in the same state class, so the cast tells them apart: a lesson of the
// other kind gives an empty handle.
Eng::Handle<BoardLesson> BoardLessonObject() {
  auto state = GenericLessonState();
  return state ? Eng::Handle<BoardLesson>(dynamic_cast<BoardLesson*>(state->Lesson().Get())) : nullptr;
}

Eng::Handle<PuzzlesLesson> PuzzlesLessonObject() {
  auto state = GenericLessonState();
  return state ? Eng::Handle<PuzzlesLesson>(dynamic_cast<PuzzlesLesson*>(state->Lesson().Get())) : nullptr;
}

void TapAt(Eng::SceneObject& scene, Eng::Vector3 world) {
  auto* camera = CameraOf(scene);
  if (!camera) return;
  const Eng::Vector2 p = Screen(*camera, world);
  Eng::SimulatedInput::Tap(p.x, p.y);
}

// The points are turned into screen positions once, at the call; a camera that moves during the
// drag does not bend the path.
void DragAlong(Eng::SceneObject& scene, const std::vector<Eng::Vector3>& world, int framesPerSegment) {
  auto* camera = CameraOf(scene);
  if (!camera || world.empty()) return;
  std::vector<Eng::Vector2> path;
  for (const auto& point : world) path.push_back(Screen(*camera, point));
  Eng::SimulatedInput::Drag(path, framesPerSegment);
}

// ------------------------------------------------------------------ the board

ScriptedBoardPlayer::ScriptedBoardPlayer(Decision decide, Report report)
    : _decide(std::move(decide)), _report(std::move(report)) {}

// Without a decision each answer is right. After two wrong answers in a row the next call passes
// 2, and a right answer sets the run back to 0. The caller raises _answered itself, after this
// call.
bool ScriptedBoardPlayer::Decide() {
  const bool right = !_decide || _decide(_answered, _wrongInARow);
  _wrongInARow = right ? 0 : _wrongInARow + 1;
  return right;
}

void ScriptedBoardPlayer::Step() {
  // Return is let go before the wait is looked at; otherwise the key would stay down for all the
  // settle frames.
  if (_releaseReturn) {
    Eng::SimulatedInput::KeyUp(Eng::KeyCode::Return);
    _releaseReturn = false;
  }
  if (_wait > 0) {
    --_wait;
    return;
  }
  if (auto view = BoardCreationViewShown()) return StepLobby(*view);
  if (auto lesson = BoardLessonObject(); lesson && !lesson->IsInLobby()) StepGame(*lesson);
}

void ScriptedBoardPlayer::StepLobby(BoardCreationView& view) {
  if (view.IsSettingsMode->Value()) return;
  const bool teacher = view.IsTeacher->Value();
  if (teacher && !view.TeacherAsHero->Value()) return;
  bool holding = static_cast<bool>(view.SelectedHeroItem());
  for (int i = 0; i < view.Heroes->Count(); ++i)
    if (auto item = view.Heroes->At(i); item && item->IsMyPlayer->Value()) holding = true;
  // One hero is clicked per step, passing over those already selected. The wait gives the lobby
  // time to show the choice before holding is worked out again.
  if (!holding && !view.IsReady->Value()) {
    for (int i = 0; i < view.Heroes->Count(); ++i) {
      auto item = view.Heroes->At(i);
      if (!item || item->IsSelected->Value()) continue;
      view.OnHeroClicked(item);
      if (_report) _report("chooses the hero " + item->SelectedHero->Value().value_or("?"));
      _wait = thinkFrames;
      return;
    }
    return;
  }
  // Only a pupil presses ready, and only while the flag is off, so later steps do not press it
  // again.
  if (!teacher && view.CanSetIsReady->Value() && !view.IsReady->Value()) {
    view.OnPressReady();
    if (_report) _report("presses ready");
    _wait = thinkFrames;
  }
}

// Looks for work in a fixed order: a word to judge, a dice task, the dice button, then a walk. The
// first one found ends the step, so no drag begins while this device still has a task to answer.
void ScriptedBoardPlayer::StepGame(BoardLesson& lesson) {
  const auto& model = lesson.GameModel();
  if (!model || !model->Rules) return;
  // The teacher judges the word said aloud (after looking at it a moment).
  if (auto view = lesson.TeacherAnswerView()) {
    // A new view only starts the thinking time. Decide waits for the later step, because each call
    // changes the run of wrong answers.
    if (_seenView != view) {
      _seenView = view;
      _wait = thinkFrames;
      return;
    }
    const bool right = Decide();
    ++_answered;
    if (_report) _report(std::string("judges the word ") + (right ? "right" : "wrong"));
    view->OnAnswerButtonClick(right);
    _wait = thinkFrames;
    return;
  }
  // A dice task on this device: type the sum, then Return.
  if (auto view = lesson.DiceTaskView(); view && view->IsMyTask->Value()) {
    // Return goes down on a step after the last character was set, so the field already holds the
    // whole answer.
    if (_pressReturn) {
      Eng::SimulatedInput::KeyDown(Eng::KeyCode::Return);
      _pressReturn = false;
      _releaseReturn = true;
      _wait = settleFrames;
      return;
    }
    if (_seenView != view) {
      _seenView = view;
      const bool right = Decide();
      // A negative right value is left out of the sum: 4 and -1 give 4, while 3 and 5 give 8, or 9
      // when answering wrong.
      const std::int32_t sum = view->LeftValue->Value() + std::max(0, view->RightValue->Value());
      _typing = std::to_string(right ? sum : sum + 1);
      _typed = 0;
      _wait = thinkFrames;
      return;
    }
    // Each step sets a longer prefix, so 12 shows as 1 and then 12. Once all is typed, a view that
    // stays open gets nothing more.
    if (_typed < _typing.size()) {
      ++_typed;
      view->AnswerValue->SetValue(_typing.substr(0, _typed));
      _wait = typeFrames;
      if (_typed == _typing.size()) {
        ++_answered;
        if (_report) _report("types " + _typing);
        _pressReturn = true;
      }
    }
    return;
  }
  // The dice button.
  if (lesson.IsCanRollDice->Value()) {
    auto button = lesson.Owner()->TransformPtr()->Find("Totem/DiceButton");
    if (!button) return;
    ++_rolls;
    if (_report) _report("taps the dice");
    TapAt(*lesson.Owner(), button->Position());
    _wait = settleFrames;
    return;
  }
  // A drag walk of this device's hero.
  const auto index = lesson.MyHeroIndex();
  if (index < 0 || index >= static_cast<std::int32_t>(model->Heroes.size())) return;
  const auto& hero = model->Heroes[static_cast<std::size_t>(index)];
  if (!hero->DraggableObject || !hero->DraggableObject->Enabled() || !hero->Visual) return;
  const std::int32_t n = model->TileCount();
  const std::int32_t target = hero->TargetPositionIndex;
  const bool right = Decide();
  std::int32_t drop = target;
  // With 20 tiles, a start at 3 and a target of 7, the wrong drop is 6, or 8 when finding
  // pictures. A target of 4 leaves no tile between it and the start, so the drop is 5. When
  // finding pictures on the last tile, 19, there is none after it and the drop is 18.
  if (!right) {
    const bool find = model->Rules->Type == GameType::FindPicture;
    // Short of the target, or (finding pictures) any other tile.
    if (!find && target - 1 > hero->StartPositionIndex && target - 1 < n) drop = target - 1;
    else if (target + 1 < n) drop = target + 1;
    else if (target - 1 >= 0 && target - 1 != hero->StartPositionIndex) drop = target - 1;
  }
  Eng::Vector3 to;
  // Places from n on have no tile of their own and use the finish area: with 20 tiles, 19 is the
  // last tile and 20 the finish.
  if (drop < n) {
    to = model->Path[static_cast<std::size_t>(drop)]->Owner()->TransformPtr()->Position();
  } else if (auto finish = lesson.Owner()->TransformPtr()->Find("FinishArea")) {
    to = finish->Position();
  } else {
    return;
  }
  const Eng::Vector3 from = hero->Collider ? hero->Collider->GetTransform()->Position() : hero->Visual->TransformPtr()->Position();
  ++_answered;
  if (_report) _report("drags the hero to place " + std::to_string(drop) + (right ? "" : " (wrong)"));
  // The end takes the z of the start, so the path stays at one depth.
  DragAlong(*lesson.Owner(), Line(from, {to.x, to.y, from.z}), dragFramesPerSegment);
  // Six segments of 6 frames make 36, and settling adds 100: by default 136 frames pass before the
  // next look. The 6 must follow the default of Line.
  _wait = 6 * dragFramesPerSegment + settleFrames;
}

// ------------------------------------------------------------------ the puzzles

ScriptedPuzzlesPlayer::ScriptedPuzzlesPlayer(Decision decide, Report report)
    : _decide(std::move(decide)), _report(std::move(report)) {}

// Lists the left pieces slot by slot, then the right piece that matches each. Moves hold indexes
// into the lesson's lists, so a plan is good only for the pieces it was made from.
void ScriptedPuzzlesPlayer::Plan(PuzzlesLesson& lesson) {
  _moves.clear();
  _next = 0;
  const int count = static_cast<int>(std::min(lesson.LeftPieces.size(), lesson.RightPieces.size()));
  std::vector<int> partner(static_cast<std::size_t>(count), -1);
  // Keeps a right piece from being paired twice when two left pieces carry the same number.
  std::set<int> used;
  for (int s = 0; s < count; ++s) {
    const auto number = PuzzlesLesson::NumberOf(lesson.LeftPieces[static_cast<std::size_t>(s)]);
    for (int j = 0; j < count; ++j)
      if (!used.count(j) && PuzzlesLesson::NumberOf(lesson.RightPieces[static_cast<std::size_t>(j)]) == number) {
        partner[static_cast<std::size_t>(s)] = j;
        used.insert(j);
        break;
      }
  }
  const bool right = !_decide || _decide(_rounds, 0);
  for (int s = 0; s < count; ++s) _moves.push_back({Side::Left, s, s});
  // Crossing needs two paired left pieces with different numbers; with equal numbers the swapped
  // right pieces would still match.
  const bool cross = !right && count >= 2 && partner[0] >= 0 && partner[1] >= 0 &&
                     PuzzlesLesson::NumberOf(lesson.LeftPieces[0]) != PuzzlesLesson::NumberOf(lesson.LeftPieces[1]);
  for (int s = 0; s < count; ++s) {
    // 1 - s trades slots 0 and 1: with three pairs the right pieces go to slots 1, 0 and 2.
    const int slot = cross && s < 2 ? 1 - s : s;
    if (partner[static_cast<std::size_t>(s)] >= 0) _moves.push_back({Side::Right, partner[static_cast<std::size_t>(s)], slot});
  }
  // Crossed: the first right piece onto its own slot swaps the two back.
  if (cross) _moves.push_back({Side::Right, partner[0], 0});
}

void ScriptedPuzzlesPlayer::Step() {
  if (_wait > 0) {
    --_wait;
    return;
  }
  auto lesson = PuzzlesLessonObject();
  if (!lesson || lesson->IsInLobby() || !lesson->IsPlayer) return;
  // Short lists and pieces that are gone or about to be destroyed put off the step, since planning
  // and dragging read the pieces directly.
  if (lesson->LeftPieces.size() < 2 || lesson->RightPieces.size() < 2) return;
  for (const auto& piece : lesson->LeftPieces)
    if (!piece || piece->IsMarkedForDestroy()) return;
  for (const auto& piece : lesson->RightPieces)
    if (!piece || piece->IsMarkedForDestroy()) return;
  // The address of the first left piece stands for the round: another object there means new
  // pieces and a new plan. It is only compared, never read through.
  if (_round != lesson->LeftPieces.front().Get()) {
    _round = lesson->LeftPieces.front().Get();
    Plan(*lesson);
    ++_rounds;
    _wait = thinkFrames;
    return;
  }
  if (_next >= _moves.size()) return;
  // The move counts as made before its drag starts, so it is not tried again if the piece lands
  // elsewhere.
  const Move move = _moves[_next++];
  const auto& pieces = move.side == Side::Left ? lesson->LeftPieces : lesson->RightPieces;
  const Eng::Vector3 from = pieces[static_cast<std::size_t>(move.piece)]->TransformPtr()->Position();
  const Eng::Vector3 to = lesson->SlotPosition(move.side, move.slot);
  if (_report)
    _report(std::string("drags the ") + (move.side == Side::Left ? "left" : "right") + " piece " +
            std::to_string(PuzzlesLesson::NumberOf(pieces[static_cast<std::size_t>(move.piece)])) + " into slot " +
            std::to_string(move.slot));
  DragAlong(*lesson->Owner(), Line(from, to), dragFramesPerSegment);
  _wait = 6 * dragFramesPerSegment + settleFrames;
}

}  // namespace Lessons::Games::Demo
