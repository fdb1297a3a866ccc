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
//   10 _victorySender              int winner index   All     master
//
// The master (the device that owns the lesson object, the teacher's) alone
// decides rounds, turns and victory; every device makes each change only
// in the pipe's handler.
//
// Peer input: every pipe obeys only the sender named above (the room's
// master client, or the owner of the receiving device's current hero); a
// hero index outside the heroes, a roll outside the rules' dice, and a
// start packet without settings or rules are dropped with a warning. A
// start packet names at most four heroes (the room's size).
//
// A roll walks the hero at once to the place the rules give it and ends
// the turn; the walk's tween, dragging and the tiles' effects are not
// played yet (pipes 5-8 are declared and checked so that the pipe ids hold).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/network/network_pipe.h"
#include "core/numeric/integer2.h"
#include "engine/sound/sound.h"
#include "lessons/games/board/model/board_model.h"
#include "lessons/games/board/model/tile_behaviour.h"
#include "lessons/games/board/records/board_settings.h"
#include "lessons/games/board/rules/board_logic.h"
#include "lessons/platform/lessons/lesson.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Lessons::WanderingBoard {

class DuzuvezezBoardLesson final : public LessonOf<DuzuvezezBoardLessonSettings> {
  SYSTEM_CLASS(DuzuvezezBoardLesson, "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson",
               LessonOf<DuzuvezezBoardLessonSettings>)

 public:
  static constexpr int kMaxHeroes = 4;

  DuzuvezezBoardLesson();
  ~DuzuvezezBoardLesson() override;

  // The board of the running game (every device's own copy).
  const std::shared_ptr<Model>& GameModel() const { return _model; }
  const std::shared_ptr<DuzuvezezBoardLessonLogic>& Logic() const { return _logic; }
  std::int32_t MyHeroIndex() const { return _myHeroIndex; }
  bool IsMyTurn() const { return _myHeroIndex >= 0 && _myHeroIndex == _model->CurrentHeroTurnIndex; }
  // Enables the totem's dice button.
  bool IsCanRollDice() const { return _isCanRollDice; }
  const Eng::Handle<Eng::Animator>& Totem() const { return _totem; }
  const Eng::Handle<Eng::SceneObject>& TutorialHand() const { return _tutorialHand; }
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
  // Every device calls it when a turn's routine ends; the master acts.
  void EndCurrentPlayerTurn();
  void EndHeroTurn(std::int32_t index);
  void EndRound();
  void OnVictory(std::int32_t index);
  bool CheckIfPlayerIsOnline(std::int32_t heroIndex) const;
  void PlaySadHero(const Model::HeroPtr& hero);
  void PlayCelebrateHero(const Model::HeroPtr& hero);
  void ShowTotemTutorialHand(float delay);
  void StopTutorialHand();
  // The owner's dice button: a roll from the rules, to all.
  void RollDice();
  // Every device, on a roll: the hero walks the rolled moves.
  void HeroMakeTurn(const Model::HeroPtr& hero, std::int32_t value);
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
        .Field("_tutorialHand", &L::_tutorialHand)
        .Field("_totemTutorialHandPoint", &L::_totemTutorialHandPoint)
        .Field("_lettersSettings", &L::_lettersSettings)
        .Field("_incorrectAnswerAudioClip", &L::_incorrectAnswerAudioClip)
        .Field("_heroTaskCelebrationAudioClip", &L::_heroTaskCelebrationAudioClip)
        .Field("_heroUnfrozenAudioClip", &L::_heroUnfrozenAudioClip);
  }

  QUARN_PIPES(LessonOf<DuzuvezezBoardLessonSettings>, _startStateSender, _startRoundSender, _endRoundSender,
              _startHeroTurnSender, _playerRollDiceSender, _dragHeroSender, _endDragHeroSender,
              _heroDiceTaskInputSender, _heroDiceTaskEndSolveSender, _endHeroTurnTurnSender, _victorySender)

 protected:
  void OnAwake() override;

 private:
  friend struct BoardLessonPipes;  // the tests send as a peer would
  void OnStartState(const std::shared_ptr<StartStatePacket>& packet);
  void CreateHeroes();
  void GenerateTiles();
  Eng::Handle<TileBehaviour> CreateTile(const TileDataPtr& data, std::int32_t index);
  void ResetRounds();
  void CreateHeroesVisually();
  bool IsHeroIndex(std::int32_t index) const;
  bool FromMaster(std::int32_t actor) const;
  bool FromCurrentOwner(std::int32_t actor) const;
  Eng::Animator* AnimatorOf(const Model::HeroPtr& hero) const;

  Eng::Handle<Eng::SceneObject> _tileBehaviourPrefab;
  Eng::Handle<Eng::SceneObject> _specialTile3Prefab;
  Eng::Handle<Eng::SceneObject> _specialTile4Prefab;
  Eng::Vector2 _tileSize{1.0f, 1.0f};
  Eng::Vector2 _gridZero{0.0f, 0.0f};
  Quarn::Integer2 _gridSize{8, 6};
  Eng::Handle<Eng::Animator> _totem;
  std::vector<Eng::Handle<Eng::Transform>> _startHeroPositions;
  std::vector<Eng::Handle<Eng::Transform>> _endHeroPositions;
  Eng::Handle<Eng::SceneObject> _tutorialHand;
  Eng::Handle<Eng::Transform> _totemTutorialHandPoint;
  std::vector<LetterImagesSettings> _lettersSettings;
  Quarn::Sound::Sound::SoundData _incorrectAnswerAudioClip;
  Quarn::Sound::Sound::SoundData _heroTaskCelebrationAudioClip;
  Quarn::Sound::Sound::SoundData _heroUnfrozenAudioClip;

  std::shared_ptr<Model> _model = std::make_shared<Model>();
  std::shared_ptr<DuzuvezezBoardLessonLogic> _logic;
  Eng::Handle<HeroDescriptorCollector> _heroDescriptorCollector;
  std::map<std::string, Eng::Handle<Eng::Sprite>> _letterImages;
  std::vector<Eng::Handle<Eng::Animator>> _heroAnimators;
  std::int32_t _myHeroIndex = -1;
  bool _isCanRollDice = false;
  Eng::RoutineHandle _tutorialHandRoutine;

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
