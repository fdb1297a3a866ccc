#pragma once
// What a scripted player of the board game and of the puzzles lesson reads
// and presses on its own device, through the application's own views and
// states (the same entry points a finger on the screen reaches): the
// lesson state of either kind, its lobby and creation view, its lesson
// object; and the players themselves.
//
//   ScriptedBoardPlayer    in the board lobby: takes the first free hero
//                          (a pupil; the teacher when the lobby lets the
//                          teacher play) and presses ready; in the game:
//                          taps the totem's dice button when it may, drags
//                          its hero onto the tile the roll names (a wrong
//                          drop first when it answers wrong), types the
//                          answer of its dice tasks and presses Return;
//                          the teacher's device judges the spoken words
//   ScriptedPuzzlesPlayer  on the device that plays: drags each left piece
//                          into its slot and the right piece of the same
//                          number beside it (answering wrong: two right
//                          pieces crossed first, then swapped back)
//
// Right or wrong follows the decision (the tasks answered before, the
// wrong answers already given to this task), as for the classroom child.
// Taps and drags go through the device's pointer at world points seen
// through the lesson's camera; typing sets the answer field as a keyboard
// would and presses Return.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lessons/games/board/lesson/board_lesson.h"
#include "lessons/games/board/lobby/board_lobby.h"
#include "lessons/games/demo/scripted_child.h"
#include "lessons/games/puzzles/puzzles_lesson.h"
#include "lessons/games/puzzles/puzzles_lobby.h"
#include "lessons/platform/states/lesson_game_state.h"

namespace Lessons::Games::Demo {

using BoardLesson = Dedoreruz::Lessons::WanderingBoard::DuzuvezezBoardLesson;
using BoardCreationView = Dedoreruz::Lessons::WanderingBoard::DuzuvezezBoardCreationViewInformer;
using PuzzlesLesson = Dedoreruz::Lessons::WanderingBoard::PuzzlesLesson;

// The current device's board or puzzles lesson state (none otherwise).
std::shared_ptr<Dedoreruz::States::LessonGameState> GenericLessonState();
// Its running lobby and the lobby's creation view (none when no lobby runs).
std::shared_ptr<Dedoreruz::States::DuzuvezezBoardLobbyGameState> BoardLobby();
Eng::Handle<BoardCreationView> BoardCreationViewShown();
std::shared_ptr<Dedoreruz::States::PuzzlesLobbyGameState> PuzzlesLobby();
Eng::Handle<Dedoreruz::UI::PuzzlesCreationViewInformer> PuzzlesCreationViewShown();
// The lesson object of the current lesson state (none otherwise).
Eng::Handle<BoardLesson> BoardLessonObject();
Eng::Handle<PuzzlesLesson> PuzzlesLessonObject();
// A tap and a drag of the device's pointer at world points seen through
// the camera of the scene object (its child "Camera").
void TapAt(Eng::SceneObject& scene, Eng::Vector3 world);
void DragAlong(Eng::SceneObject& scene, const std::vector<Eng::Vector3>& world, int framesPerSegment);

class ScriptedBoardPlayer {
 public:
  using Decision = ScriptedChild::Decision;
  using Report = ScriptedChild::Report;

  explicit ScriptedBoardPlayer(Decision decide, Report report = nullptr);

  // Frames before each press or drag (looking at the board), between two
  // typed characters, and after a drop before looking again.
  std::int32_t thinkFrames = 30;
  std::int32_t typeFrames = 4;
  std::int32_t settleFrames = 100;
  std::int32_t dragFramesPerSegment = 6;

  // One frame of the player on the current device.
  void Step();
  std::int32_t Rolls() const { return _rolls; }
  // Tasks answered (dice tasks, drags, judged words).
  std::int32_t Answered() const { return _answered; }

 private:
  void StepLobby(BoardCreationView& view);
  void StepGame(BoardLesson& lesson);
  // Right or wrong for the next task: the decision gets the tasks answered
  // so far and the wrong answers given in a row (a board task is shown
  // once: a wrong child turns right after a few wrong ones, so the game
  // still ends).
  bool Decide();

  Decision _decide;
  Report _report;
  std::int32_t _wait = 0;
  std::int32_t _rolls = 0;
  std::int32_t _answered = 0;
  std::int32_t _wrongInARow = 0;
  // The last task view seen (a gone view reads as none).
  Eng::Handle<Eng::Object> _seenView;
  // The answer being typed, and how much of it is in the field.
  std::string _typing;
  std::size_t _typed = 0;
  bool _pressReturn = false;
  bool _releaseReturn = false;
};

class ScriptedPuzzlesPlayer {
 public:
  using Decision = ScriptedChild::Decision;
  using Report = ScriptedChild::Report;

  explicit ScriptedPuzzlesPlayer(Decision decide, Report report = nullptr);

  std::int32_t thinkFrames = 20;
  std::int32_t dragFramesPerSegment = 6;
  // Frames a drag and the piece's move into place take.
  std::int32_t settleFrames = 60;

  // One frame of the player on the current device (it plays only where
  // the lesson plays).
  void Step();
  std::int32_t Rounds() const { return _rounds; }

 private:
  struct Move {
    PuzzlesLesson::Side side;
    int piece;
    int slot;
  };
  void Plan(PuzzlesLesson& lesson);

  Decision _decide;
  Report _report;
  std::int32_t _wait = 0;
  std::int32_t _rounds = 0;
  const void* _round = nullptr;
  std::vector<Move> _moves;
  std::size_t _next = 0;
};

}  // namespace Lessons::Games::Demo
