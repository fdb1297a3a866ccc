#pragma once
// The board game's lesson object. It exists on every device of the room;
// every device plays the whole game on its own copy of the board and the
// devices stay in step through eleven pipes (ids 0-10 in this order):
//
//   0  _startStateSender           StartStatePacket   All     master
//   1  _startRoundSender           int round          All     master
//   2  _endRoundSender             signal             All     master
//   3  _startHeroTurnSender        int hero index     All     master
//   4  _playerRollDiceSender       int rolled value   All     current hero's owner
//   5  _dragHeroSender             PositionData       Others  current hero's owner
//   6  _endDragHeroSender          int position index All     current hero's owner
//   7  _heroDiceTaskInputSender    string answer      Others  current hero's owner
//   8  _heroDiceTaskEndSolveSender bool correct       Others  owner, or the master
//   9  _endHeroTurnTurnSender      int hero index     All     master
//                                  (-1 - index: ended because its owner
//                                  left, the move counts for nothing)
//   10 _victorySender              int winner index   All     master
//
// The master (the device that owns the lesson object, the teacher's) alone
// decides rounds, turns and victory; every device makes each change only
// in the pipe's handler, and plays each turn from the roll on: the walk
// (automatic along the tiles, or dragged by the owner and judged at each
// drop), the landing and the tile's effect (a step back or forward, an
// extra turn, a frozen hero, a dice task the owner answers, a word the
// teacher judges).
//
// A turn's routines capture the turn when the roll arrives (its hero's
// index, the round, the turn's running number on this device, which every
// device counts alike from the turn messages): they end that turn (pipe 9
// with that index), seed that turn's task and wait for that turn's drops
// and verdict, whatever turn is current by then. Turns play strictly one
// after another on each device: a device whose frames run behind the
// others' may be sent the next turn's roll, drops and verdict while it
// still plays a turn out; it keeps them and plays that turn once the one
// before has ended, so it walks every turn from the place the last one
// left. Who judges a turn's task (the owner for a dice task, the master for
// a word) is decided when the turn begins to play, from the tile its hero
// lands on; a verdict that came before is judged then. Each turn's task
// view, answer handlers and drag handlers are its own. When the owner of
// the current hero leaves during its turn, every device stops the turn's
// routines and puts the hero back where its move began (an unfinished turn
// counts for nothing; a device behind that has not begun the turn drops
// it), so that every device keeps the same board. The master decides: a
// device learns of the leaving from the room and of the turn's end from
// the master, in either order, so each device undoes the turn only when
// the master's end says so (the master sends that end when the owner left
// before the turn ended there), and keeps it when the master's end came
// first.
//
// Peer input: every pipe obeys only the sender named above (the room's
// master client, or the owner of the receiving device's current hero; a
// verdict from the owner or the master); a hero index outside the heroes, a
// roll outside the rules' dice, a drop outside the board, a position that
// is not finite and a start packet without settings or rules are dropped
// with a warning; a typed answer is cut to the answer's character limit. A
// start packet names at most four heroes (the room's size).
//
// Nothing waits in silence: a device that still plays turns out when the
// master's next decision arrives (the master has moved on) and then gets
// no turn played out for 30 s of its own clock ends in the check-connection
// error (lessons/platform/app/peer_wait.h). Waiting for a roll, a drag or
// an answer, which people give, has no bound.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/network/network_pipe.h"
#include "core/numeric/integer2.h"
#include "engine/sound/sound.h"
#include "lessons/games/board/model/board_model.h"
#include "lessons/games/board/model/tile_behaviour.h"
#include "lessons/games/board/records/board_settings.h"
#include "lessons/games/board/rules/board_logic.h"
#include "lessons/games/board/ui/board_views.h"
#include "lessons/platform/app/peer_wait.h"
#include "lessons/platform/lessons/lesson.h"
#include "lessons/platform/sync/state_digest.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/property.h"

namespace Dedoreruz::Lessons::WanderingBoard {

class DuzuvezezBoardLesson final : public LessonOf<DuzuvezezBoardLessonSettings> {
  SYSTEM_CLASS(DuzuvezezBoardLesson, "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson",
               LessonOf<DuzuvezezBoardLessonSettings>)

 public:
  static constexpr int kMaxHeroes = 4;
  // Seconds: the totem drops the dice; the pause before a landing; the
  // drop's snap; the walk back of a wrong answer or drop.
  static constexpr float kDiceDropTime = 1.66f;
  static constexpr float kLandingPause = 0.5f;
  static constexpr float kSnapTime = 0.2f;
  static constexpr float kSendBackTime = 1.0f;

  DuzuvezezBoardLesson();
  ~DuzuvezezBoardLesson() override;

  // Binding properties: the totem's dice button is usable on this device;
  // the moves of the last roll; the rolled letter in upper case ("" none).
  ::Lessons::UI::BoolProperty IsCanRollDice = ::Lessons::UI::NewBool();
  IntProperty DiceNumber = NewInt();
  ::Lessons::UI::TextProperty DiceLetter = ::Lessons::UI::NewText();

  // The board of the running game (every device's own copy).
  const std::shared_ptr<Model>& GameModel() const { return _model; }
  const std::shared_ptr<DuzuvezezBoardLessonLogic>& Logic() const { return _logic; }
  std::int32_t MyHeroIndex() const { return _myHeroIndex; }
  bool IsMyTurn() const { return _myHeroIndex >= 0 && _myHeroIndex == _model->CurrentHeroTurnIndex; }
  const Eng::Handle<Eng::Animator>& Totem() const { return _totem; }
  const Eng::Handle<Eng::SceneObject>& TutorialHand() const { return _tutorialHand; }
  // Every dice task shown in this game, in order.
  const std::vector<std::shared_ptr<DiceTaskData>>& DiceTasks() const { return _diceTasks; }
  // The newest open dice task view, and the teacher's answer view (none
  // when closed).
  Eng::Handle<DiceTaskViewInformer> DiceTaskView() const;
  Eng::Handle<TeacherAnswerViewInformer> TeacherAnswerView() const;
  // The current turn's task result (empty until known) and last drop's result.
  std::optional<bool> IsSolvedCorrect() const;
  DropTileResult LastDropTileResult() const;
  // Routines of turns still playing out on this device (a device whose
  // frames run behind may still walk a turn the master has ended).
  bool PlayingOut() const { return _playingOut > 0; }
  // A turn's roll has arrived and its end has not.
  bool IsTurnRunning() const { return _turnRolled && !_turnEnded; }
  // The winner's hero index once the victory came; -1 before.
  std::int32_t Winner() const { return _winner; }
  // What a person sees of the game and what decides it: the seed and the
  // tiles, the round and the turn, each hero's skin and places, the dice
  // tasks shown, the winner. Every device of one game has the same once
  // the messages sent so far have been played out.
  Dedoreruz::Classroom::StateDigest Digest() const;
  // The heroes to choose from (the lesson descriptor's asset "Heroes").
  void SetHeroDescriptors(Eng::Handle<HeroDescriptorCollector> collector) {
    _heroDescriptorCollector = std::move(collector);
  }

  std::shared_ptr<States::ILessonGameState> CreateLessonGameState() override;
  std::shared_ptr<States::ILobbyGameState> CreateLessonLobbyGameState() override;
  // The base's, then the start packet (new seed) and round 1 to all.
  void MasterStart() override;
  void Clear() override;
  void OnPlayerLeft(const Net::PlayerPtr& player) override;

  // The rules the activity's properties set.
  std::shared_ptr<RulesData> ReadRules() const;
  void StartLesson(std::int32_t seed, const std::shared_ptr<RulesData>& rules);
  void StartRound(std::int32_t round);
  // Master: the next online hero after index gets the turn; when none is
  // left the round ends (or every student has gone).
  void PassTurnToNextHero(std::int32_t index);
  void StartPlayerTurn(std::int32_t index);
  // Every device calls it when a turn's routine ends; the master sends the
  // turn's hero index on pipe 9.
  void EndCurrentPlayerTurn(std::int32_t heroIndex);
  // The master's end of the turn; abandoned: its owner left during it.
  void EndHeroTurn(std::int32_t index, bool abandoned = false);
  void EndRound();
  void OnVictory(std::int32_t index);
  bool CheckIfPlayerIsOnline(std::int32_t heroIndex) const;
  void PlaySadHero(const Model::HeroPtr& hero);
  void PlayCelebrateHero(const Model::HeroPtr& hero);
  void ShowTotemTutorialHand(float delay);
  void StopTutorialHand();
  // The totem's dice button (bound in the template; usable while
  // IsCanRollDice): a roll from the rules, to all.
  void TotemButtonClickHandler();
  // The victory view's tasks button (the teacher's): the dice tasks of a
  // math game, or every picture of the board.
  void OpenTasksView();
  // An editor hook: victory of hero 0.
  void Editor_Win();

  Eng::Vector2 GetTilePosition(Quarn::Integer2 cell) const;
  Eng::Vector3 GetPositionForIndex(std::int32_t index, std::int32_t slot) const;
  Eng::Vector3 GetFreePosition(std::int32_t index) const;
  Eng::Vector3 GetFreePosition(std::int32_t index, const Model::HeroPtr& hero) const;

  static void Describe(auto& t) {
    using L = DuzuvezezBoardLesson;
    t.Field("_tileBehaviourPrefab", &L::_tileBehaviourPrefab)
        .Field("_specialTile3Prefab", &L::_specialTile3Prefab)
        .Field("_specialTile4Prefab", &L::_specialTile4Prefab)
        .Field("_tileSize", &L::_tileSize)
        .Field("_gridZero", &L::_gridZero)
        .Field("_gridSize", &L::_gridSize)
        .Field("_totem", &L::_totem)
        .Field("_startHeroPositions", &L::_startHeroPositions)
        .Field("_endHeroPositions", &L::_endHeroPositions)
        .Field("_taskViewInformerPrefab", &L::_taskViewInformerPrefab)
        .Field("_teacherAnswerViewInformer", &L::_teacherAnswerViewInformer)
        .Field("_diceTasksListViewInformer", &L::_diceTasksListViewInformer)
        .Field("_pictureTasksListViewInformer", &L::_pictureTasksListViewInformer)
        .Field("_diceAnswerCharacterLimit", &L::_diceAnswerCharacterLimit)
        .Field("_tutorialHand", &L::_tutorialHand)
        .Field("_totemTutorialHandPoint", &L::_totemTutorialHandPoint)
        .Field("_finishHeroDragArea", &L::_finishHeroDragArea)
        .Field("_lettersSettings", &L::_lettersSettings)
        .Field("_diceButtonAudioClip", &L::_diceButtonAudioClip)
        .Field("_popUpShowAudioClip", &L::_popUpShowAudioClip)
        .Field("_correctAnswerAudioClip", &L::_correctAnswerAudioClip)
        .Field("_incorrectAnswerAudioClip", &L::_incorrectAnswerAudioClip)
        .Field("_heroMovingAudioClip", &L::_heroMovingAudioClip)
        .Field("_heroTaskCelebrationAudioClip", &L::_heroTaskCelebrationAudioClip)
        .Field("_heroFrozenAudioClip", &L::_heroFrozenAudioClip)
        .Field("_heroUnfrozenAudioClip", &L::_heroUnfrozenAudioClip)
        .Method("TotemButtonClickHandler", &L::TotemButtonClickHandler);
    UIBinding::Base::PropertyField(t, "IsCanRollDice", &L::IsCanRollDice);
    UIBinding::Base::PropertyField(t, "DiceNumber", &L::DiceNumber);
    UIBinding::Base::PropertyField(t, "DiceLetter", &L::DiceLetter);
  }

  QUARN_PIPES(LessonOf<DuzuvezezBoardLessonSettings>, _startStateSender, _startRoundSender, _endRoundSender,
              _startHeroTurnSender, _playerRollDiceSender, _dragHeroSender, _endDragHeroSender,
              _heroDiceTaskInputSender, _heroDiceTaskEndSolveSender, _endHeroTurnTurnSender, _victorySender)

 protected:
  void OnAwake() override;
  void OnDestroyed() override;

 private:
  friend struct BoardLessonPipes;  // the tests send as a peer would
  using Sound = Quarn::Sound::Sound::SoundData;
  // A turn as its routines captured it when the roll arrived.
  struct Turn {
    std::int32_t index = -1;
    std::int32_t round = 0;
    std::int64_t serial = 0;
  };
  // Holds a rolled turn's place in the queue while its routine lives.
  struct QueuedTurn {
    QueuedTurn(DuzuvezezBoardLesson* lesson, std::int64_t serial) : _lesson(lesson), _serial(serial) {
      lesson->_turnQueue.push_back(serial);
    }
    ~QueuedTurn() {
      if (!_lesson) return;
      auto& queue = _lesson->_turnQueue;
      for (auto at = queue.begin(); at != queue.end(); ++at)
        if (*at == _serial) {
          queue.erase(at);
          break;
        }
    }
    QueuedTurn(const QueuedTurn&) = delete;
    QueuedTurn& operator=(const QueuedTurn&) = delete;
    Eng::Handle<DuzuvezezBoardLesson> _lesson;
    std::int64_t _serial;
  };
  // Counts a turn's routine while it runs (also when it is stopped).
  struct PlayingOutGuard {
    explicit PlayingOutGuard(DuzuvezezBoardLesson* lesson) : _lesson(lesson) { ++lesson->_playingOut; }
    ~PlayingOutGuard() {
      if (_lesson) _lesson->TurnRoutineEnded();
    }
    PlayingOutGuard(const PlayingOutGuard&) = delete;
    PlayingOutGuard& operator=(const PlayingOutGuard&) = delete;
    Eng::Handle<DuzuvezezBoardLesson> _lesson;
  };

  // ---- the game's flow
  void OnStartState(const std::shared_ptr<StartStatePacket>& packet);
  void CreateHeroes();
  void GenerateTiles();
  Eng::Handle<TileBehaviour> CreateTile(const TileDataPtr& data, std::int32_t index);
  void ResetRounds();
  void CreateHeroesVisually();
  bool IsHeroIndex(std::int32_t index) const;
  bool FromMaster(std::int32_t actor) const;
  bool FromCurrentOwner(std::int32_t actor) const;
  Model::HeroPtr HeroAt(std::int32_t index) const;
  std::int32_t IndexOf(const Model::HeroPtr& hero) const;
  // Stops the running turn's routines and puts its hero back where its
  // move began.
  void AbandonTurn(const Model::HeroPtr& hero);
  void StartTurnRoutine(Eng::Routine routine);
  // A turn's routine has ended (or was stopped): one less to play out.
  void TurnRoutineEnded();
  // A master's decision (a round, a turn, a turn's end, the victory) has
  // arrived: when this device still plays turns out, the master has moved
  // on, and the peer wait's bound runs.
  void MasterMovedOn();

  // ---- a turn: the roll, the walk, the landing (every device)
  void OnRollReceived(std::int32_t value);
  Eng::Routine HeroMakeTurn(Model::HeroPtr hero, Turn turn, std::int32_t diceNumber);
  Eng::Routine WalkToTile(Model::HeroPtr hero, Turn turn, std::int32_t endTileIndex, bool doNotTriggerTask,
                          bool forceAutoMove);
  Eng::Routine WaitForHeroAutoMove(Model::HeroPtr hero, std::vector<std::int32_t> positionIndexes);
  Eng::Routine WaitForHeroDragMove(Model::HeroPtr hero, Turn turn, std::vector<std::int32_t> positionIndexes);
  Eng::Routine EndDragHero(Model::HeroPtr hero, Turn turn, std::int32_t tileIndex, std::int32_t ticket);
  Eng::Routine HeroEnterToTile(Model::HeroPtr hero, Turn turn, std::int32_t startIndex);
  Eng::Routine WaitMoveTileTurn(Model::HeroPtr hero, Turn turn, std::int32_t direction);
  Eng::Routine WaitAdditionalTurn(Model::HeroPtr hero, Turn turn);
  Eng::Routine WaitFrozenTurn(Model::HeroPtr hero, Turn turn);
  Eng::Routine WaitHeroCelebrateTurn(Model::HeroPtr hero, Turn turn);
  // The watchers' side of a drag: the hero glides toward the position.
  void DragHero(const Model::HeroPtr& hero, Eng::Vector3 position);
  void OnDragEnded(const Model::HeroPtr& hero);
  bool IsDropTileResultComplete(const Turn& turn) const {
    const auto found = _dropResults.find(turn.serial);
    return found != _dropResults.end() &&
           (found->second == DropTileResult::Success || found->second == DropTileResult::ErrorTurnover);
  }
  // The turn the current turn's routines capture.
  Turn CurrentTurn() const { return {_model->CurrentHeroTurnIndex, _model->RoundIndex, _turnSerial}; }
  // Dice tasks in the order of their turns.
  void AddDiceTask(const Turn& turn, std::shared_ptr<DiceTaskData> task);
  // The entrance walk of a hero at the start of a game.
  void StartHeroMove(const Model::HeroPtr& hero, Eng::Vector3 target, float duration);
  void ShowHeroDragTutorialHand(const Model::HeroPtr& hero, float delay);
  // What a walk does when it ends or is killed (the walk's own tween).
  Tweening::TweenCallback WalkStopped(const Model::HeroPtr& hero, const Tweening::TweenPtr& walk);
  // Kills the hero's tween and makes a move of its Visual the new one.
  Tweening::TweenPtr MoveHero(const Model::HeroPtr& hero, Eng::Vector3 to, float duration);
  TileBehaviour* TileAt(std::int32_t index) const;

  // ---- tasks (every device)
  Eng::Routine WaitSolveDiceTaskTurn(Model::HeroPtr hero, Turn turn, std::int32_t startIndex);
  Eng::Routine WaitTeacherConfirmAnswerTurn(Model::HeroPtr hero, Turn turn, std::int32_t startIndex);
  // The end of a judged task: a right answer keeps the move, a wrong one
  // walks the hero back to where the move began.
  Eng::Routine EndTaskTurn(Model::HeroPtr hero, Turn turn, std::int32_t startIndex);
  void OtherPlayerTaskInputReceive(const std::optional<std::string>& text);
  // A verdict on the current turn's task from the actor; judged now when
  // the turn plays on this device, else kept until it does.
  void OnVerdict(std::int32_t sender, bool correct);
  // The judge of a turn's task from its hero's landing (when the turn
  // begins to play), then the verdicts kept for it.
  void DecideJudge(const Turn& turn, const Model::HeroPtr& hero, std::int32_t diceNumber);
  void TakeVerdict(std::int64_t serial, std::int32_t sender, bool correct);
  // Closes one turn's task views and drops its answer handlers; with no
  // turn, every turn's.
  void CloseTaskViews(std::int64_t serial);
  void CloseTaskViews();
  // Drops one turn's drag handlers; with no turn, every turn's.
  void DisposeDragHandlers(std::int64_t serial);
  void DisposeDragHandlers();

  // ---- template values
  Eng::Handle<Eng::SceneObject> _tileBehaviourPrefab;
  Eng::Handle<Eng::SceneObject> _specialTile3Prefab;
  Eng::Handle<Eng::SceneObject> _specialTile4Prefab;
  Eng::Vector2 _tileSize{1.0f, 1.0f};
  Eng::Vector2 _gridZero{0.0f, 0.0f};
  Quarn::Integer2 _gridSize{6, 4};
  Eng::Handle<Eng::Animator> _totem;
  std::vector<Eng::Handle<Eng::Transform>> _startHeroPositions;
  std::vector<Eng::Handle<Eng::Transform>> _endHeroPositions;
  Eng::Handle<::Lessons::UI::ViewInformer> _taskViewInformerPrefab;
  Eng::Handle<::Lessons::UI::ViewInformer> _teacherAnswerViewInformer;
  Eng::Handle<::Lessons::UI::ViewInformer> _diceTasksListViewInformer;
  Eng::Handle<::Lessons::UI::ViewInformer> _pictureTasksListViewInformer;
  std::int32_t _diceAnswerCharacterLimit = 3;
  Eng::Handle<Eng::SceneObject> _tutorialHand;
  Eng::Handle<Eng::Transform> _totemTutorialHandPoint;
  Eng::Handle<Eng::Collider2D> _finishHeroDragArea;
  std::vector<LetterImagesSettings> _lettersSettings;
  Sound _diceButtonAudioClip;
  Sound _popUpShowAudioClip;
  Sound _correctAnswerAudioClip;
  Sound _incorrectAnswerAudioClip;
  Sound _heroMovingAudioClip;
  Sound _heroTaskCelebrationAudioClip;
  Sound _heroFrozenAudioClip;
  Sound _heroUnfrozenAudioClip;

  // ---- the running game
  std::shared_ptr<Model> _model = std::make_shared<Model>();
  std::shared_ptr<DuzuvezezBoardLessonLogic> _logic;
  Eng::Handle<HeroDescriptorCollector> _heroDescriptorCollector;
  std::map<std::string, Eng::Handle<Eng::Sprite>> _letterImages;
  std::int32_t _myHeroIndex = -1;
  std::int32_t _winner = -1;
  std::vector<std::shared_ptr<DiceTaskData>> _diceTasks;
  std::vector<std::int64_t> _diceTaskTurns;
  // Per turn (by its running number): the task's result (right or wrong,
  // once known) and the last drop's result.
  std::map<std::int64_t, bool> _isSolvedCorrect;
  std::map<std::int64_t, DropTileResult> _dropResults;
  // Per turn: the drops in the order they came (each takes a ticket and is
  // judged once every earlier one has been), and whether one of them has
  // settled the move (a later one then counts for nothing).
  struct DropQueue {
    std::int32_t taken = 0;
    std::int32_t judged = 0;
    bool settled = false;
  };
  std::map<std::int64_t, DropQueue> _drops;
  std::int64_t _turnSerial = 0;
  std::int32_t _playingOut = 0;
  // This device plays out turns the master has moved on from: it must
  // get on with them (each routine that ends is progress) within the
  // peer-wait bound (lessons/platform/app/peer_wait.h).
  ::Lessons::PeerWait _playOutWait;
  // Per turn: its task views and the handlers of their answers.
  struct TaskViews {
    Eng::Handle<DiceTaskViewInformer> dice;
    Eng::Handle<TeacherAnswerViewInformer> answer;
    std::vector<System::SubscriptionPtr> subscriptions;
  };
  std::map<std::int64_t, TaskViews> _taskViews;
  Quarn::Sound::AudioInfo _moveAudioInfo;
  Eng::RoutineHandle _tutorialHandRoutine;
  // The turn: its roll arrived, its end arrived, its routines, the drag
  // handlers of its walk.
  bool _turnRolled = false;
  bool _turnEnded = false;
  // Per turn: whether its judge is known (the turn has begun to play
  // here), the actor whose verdict its task waits for (the owner for a
  // dice task, the master for a word, none when its tile asks none),
  // whether the verdict has been taken, and verdicts that came before the
  // judge was known.
  struct Verdicts {
    bool decided = false;
    std::optional<std::int32_t> judge;
    bool taken = false;
    std::vector<std::pair<std::int32_t, bool>> early;
  };
  std::map<std::int64_t, Verdicts> _verdicts;
  // The rolled turns this device has still to play, in order, and the
  // turn playing (or played last).
  std::deque<std::int64_t> _turnQueue;
  std::int64_t _turnInPlay = 0;
  std::vector<Eng::RoutineHandle> _turnRoutines;
  std::map<std::int64_t, std::vector<System::SubscriptionPtr>> _dragSubscriptions;

  std::shared_ptr<Quarn::Network::NetworkPipe<DuzuvezezBoardLesson, StartStatePacket>> _startStateSender;
  std::shared_ptr<Quarn::Network::ValuePipe<DuzuvezezBoardLesson, std::int32_t>> _startRoundSender;
  std::shared_ptr<Quarn::Network::SignalPipe<DuzuvezezBoardLesson>> _endRoundSender;
  std::shared_ptr<Quarn::Network::ValuePipe<DuzuvezezBoardLesson, std::int32_t>> _startHeroTurnSender;
  std::shared_ptr<Quarn::Network::ValuePipe<DuzuvezezBoardLesson, std::int32_t>> _playerRollDiceSender;
  std::shared_ptr<Quarn::Network::NetworkPipe<DuzuvezezBoardLesson, PositionData>> _dragHeroSender;
  std::shared_ptr<Quarn::Network::ValuePipe<DuzuvezezBoardLesson, std::int32_t>> _endDragHeroSender;
  std::shared_ptr<Quarn::Network::ValuePipe<DuzuvezezBoardLesson, std::optional<std::string>>>
      _heroDiceTaskInputSender;
  std::shared_ptr<Quarn::Network::ValuePipe<DuzuvezezBoardLesson, bool>> _heroDiceTaskEndSolveSender;
  std::shared_ptr<Quarn::Network::ValuePipe<DuzuvezezBoardLesson, std::int32_t>> _endHeroTurnTurnSender;
  std::shared_ptr<Quarn::Network::ValuePipe<DuzuvezezBoardLesson, std::int32_t>> _victorySender;
};

}  // namespace Dedoreruz::Lessons::WanderingBoard
