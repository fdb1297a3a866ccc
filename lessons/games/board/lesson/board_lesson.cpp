// The board game's flow: the pipes and who may send on them, the start of a
// game, rounds and turns, victory, players leaving, clearing the board.
#include "lessons/games/board/lesson/board_lesson.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/log_util.h"
#include "core/network/network_sender_util.h"
#include "engine/assets/asset_catalog_stage.h"
#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "lessons/games/board/lobby/board_lobby.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/network/network_service.h"
#include "lessons/platform/states/lesson_game_state.h"
#include "lessons/platform/ui/views.h"
#include "platform/engine/device/device.h"
#include "platform/room/room_client.h"
#include "platform/runtime/utf16.h"

namespace Dedoreruz::Lessons::WanderingBoard {

using Quarn::Network::NetworkPipe;
using Quarn::Network::NetworkSenderUtil;
using Quarn::Network::SendTarget;

namespace {

// Seconds the player may wait before the hand points at the totem.
constexpr float kTutorialHandDelay = 3.0f;
// Heroes enter from 1.5 units to the left of their place, and this is the time given to that move.
constexpr float kEntranceTime = 2.0f;
constexpr float kEntranceOffset = 1.5f;

void Warn(const DuzuvezezBoardLesson* lesson, const std::string& text) {
  Quarn::LogUtil::LogWarning(static_cast<const Quarn::ILogMessager*>(lesson), text);
}

// Rejects NaN and infinity in any coordinate, so that a received position cannot put a hero's
// transform where no later arithmetic brings it back.
bool Finite(const PositionData& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// Builds one pipe per message. Handlers take the lesson as an argument and do not capture it. A
// pipe to All also brings the message back to its sender, so the sender's device goes through the
// same handler; a pipe to Others does not, so the sending device must do that work itself.
DuzuvezezBoardLesson::DuzuvezezBoardLesson() {
  using L = DuzuvezezBoardLesson;
  _startStateSender = NetworkPipe<>::Create<L, StartStatePacket>(
      [](L& lesson, const std::shared_ptr<StartStatePacket>& packet) { lesson.OnStartState(packet); },
      SendTarget::All);
  _startStateSender->SetIsLogging(true);
  _startRoundSender = NetworkPipe<>::CreateForValue<L, std::int32_t>(
      [](L& lesson, const std::int32_t& round) {
        lesson.MasterMovedOn();
        lesson.StartRound(round);
      },
      SendTarget::All);
  _endRoundSender = NetworkPipe<>::CreateForSignal<L>(
      [](L& lesson) {
        lesson.MasterMovedOn();
        lesson.EndRound();
      },
      SendTarget::All);
  // The index is checked first, because StartPlayerTurn stores it and then uses the current hero
  // without a null test.
  _startHeroTurnSender = NetworkPipe<>::CreateForValue<L, std::int32_t>(
      [](L& lesson, const std::int32_t& index) {
        if (!lesson.IsHeroIndex(index)) return Warn(&lesson, "A turn for no hero: " + std::to_string(index));
        lesson.MasterMovedOn();
        lesson.StartPlayerTurn(index);
      },
      SendTarget::All);
  _playerRollDiceSender = NetworkPipe<>::CreateForValue<L, std::int32_t>(
      [](L& lesson, const std::int32_t& value) { lesson.OnRollReceived(value); }, SendTarget::All);
  _dragHeroSender = NetworkPipe<>::Create<L, PositionData>(
      [](L& lesson, const std::shared_ptr<PositionData>& position) {
        auto hero = lesson._model->CurrentHero();
        // A device still playing an earlier turn out leaves the glide out;
        // the drop puts the hero in its place.
        if (!hero || !position || !lesson.IsTurnRunning() || lesson._turnInPlay != lesson._turnSerial) return;
        if (!Finite(*position)) return Warn(&lesson, "A dragged hero's position that is not finite is dropped.");
        lesson.DragHero(hero, position->ToVector3());
      },
      SendTarget::Others);
  _endDragHeroSender = NetworkPipe<>::CreateForValue<L, std::int32_t>(
      [](L& lesson, const std::int32_t& index) {
        // Example with 20 tiles: -1 is the start area, 0 to 19 are tiles and 20 is the finish
        // area. While the turn is in play here, 21 is refused unless it is the hero's target;
        // before that, only values below -1 are refused.
        auto hero = lesson._model->CurrentHero();
        if (!hero || !lesson._logic || !lesson.IsTurnRunning()) return;
        // A drop lands in the start area, on a tile, in the finish area, or
        // on the move's target beyond it.
        // (The move's target is known once the turn plays here; a drop for
        // a turn still waiting is checked against it then.)
        const std::int32_t n = lesson._model->TileCount();
        const bool inPlay = lesson._turnInPlay == lesson._turnSerial;
        if (index < -1 || (inPlay && index > n && index != hero->TargetPositionIndex))
          return Warn(&lesson, "A drop outside the board: " + std::to_string(index));
        // Drops of a turn are numbered in order of arrival: the first gets ticket 0, the next 1.
        // The counter is kept per turn serial, so drops of a later turn do not disturb those of
        // one still being played out.
        const std::int32_t ticket = lesson._drops[lesson._turnSerial].taken++;
        lesson.StartTurnRoutine(lesson.EndDragHero(hero, lesson.CurrentTurn(), index, ticket));
      },
      SendTarget::All);
  _heroDiceTaskInputSender = NetworkPipe<>::CreateForValue<L, std::optional<std::string>>(
      [](L& lesson, const std::optional<std::string>& text) { lesson.OtherPlayerTaskInputReceive(text); },
      SendTarget::Others);
  _heroDiceTaskEndSolveSender = NetworkPipe<>::CreateForValue<L, bool>(
      [](L& lesson, const bool& correct) { lesson.OnVerdict(lesson._heroDiceTaskEndSolveSender->SenderId(), correct); },
      SendTarget::Others);
  _endHeroTurnTurnSender = NetworkPipe<>::CreateForValue<L, std::int32_t>(
      [](L& lesson, const std::int32_t& index) {
        // A negative value marks an abandoned turn and still carries the hero: hero 0 travels as
        // -1 and hero 2 as -3, and -1 - (-3) gives 2 again. Plain negation would not do, since
        // hero 0 has no negative.
        lesson.MasterMovedOn();
        if (index < 0) lesson.EndHeroTurn(-1 - index, true);
        else lesson.EndHeroTurn(index);
      },
      SendTarget::All);
  _victorySender = NetworkPipe<>::CreateForValue<L, std::int32_t>(
      [](L& lesson, const std::int32_t& index) {
        if (!lesson.IsHeroIndex(index)) return Warn(&lesson, "A victory of no hero: " + std::to_string(index));
        lesson.MasterMovedOn();
        lesson.OnVictory(index);
      },
      SendTarget::All);
}

DuzuvezezBoardLesson::~DuzuvezezBoardLesson() = default;

// Looks the master up at each call, so the answer follows a change of master. Outside a room
// nobody counts as master.
bool DuzuvezezBoardLesson::FromMaster(std::int32_t actor) const {
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  return room && actor == room->MasterClientId();
}

// The answer changes with the turn: it compares the actor with the player of the hero whose turn
// it is at the moment of the call. Without such a hero or player it is false.
bool DuzuvezezBoardLesson::FromCurrentOwner(std::int32_t actor) const {
  auto hero = _model->CurrentHero();
  return hero && hero->Player && hero->Player->ActorNumber() == actor;
}

bool DuzuvezezBoardLesson::IsHeroIndex(std::int32_t index) const {
  return index >= 0 && index < static_cast<std::int32_t>(_model->Heroes.size());
}

Model::HeroPtr DuzuvezezBoardLesson::HeroAt(std::int32_t index) const {
  return IsHeroIndex(index) ? _model->Heroes[static_cast<std::size_t>(index)] : nullptr;
}

// Compares pointers, not skins or players, and returns -1 for a hero that is not in the list.
std::int32_t DuzuvezezBoardLesson::IndexOf(const Model::HeroPtr& hero) const {
  for (std::size_t i = 0; i < _model->Heroes.size(); ++i)
    if (_model->Heroes[i] == hero) return static_cast<std::int32_t>(i);
  return -1;
}

std::shared_ptr<States::ILessonGameState> DuzuvezezBoardLesson::CreateLessonGameState() {
  return std::make_shared<States::LessonGameState>();
}

std::shared_ptr<States::ILobbyGameState> DuzuvezezBoardLesson::CreateLessonLobbyGameState() {
  return std::make_shared<States::DuzuvezezBoardLobbyGameState>();
}

// Installs the sender checks, then prepares the lookups that StartLesson relies on: the hero
// collector and the map from picture name to sprite. Both must be ready before tiles and heroes
// are created.
void DuzuvezezBoardLesson::OnAwake() {
  LessonOf::OnAwake();
  // Who may send what: checked before any handler runs (the verdict's
  // sender is checked by its handler: the turn decides who judges).
  const auto master = [this](std::int32_t actor) { return FromMaster(actor); };
  const auto owner = [this](std::int32_t actor) { return FromCurrentOwner(actor); };
  for (const auto& pipe : std::vector<Quarn::Network::NetworkPipePtr>{
           _startStateSender, _startRoundSender, _endRoundSender, _startHeroTurnSender, _endHeroTurnTurnSender,
           _victorySender})
    pipe->SetAcceptedSender(master);
  for (const auto& pipe : std::vector<Quarn::Network::NetworkPipePtr>{
           _playerRollDiceSender, _dragHeroSender, _endDragHeroSender, _heroDiceTaskInputSender})
    pipe->SetAcceptedSender(owner);
  // Either may be the judge, depending on the tile, so the pipe lets both through and TakeVerdict
  // narrows it down to the one this turn waits for.
  _heroDiceTaskEndSolveSender->SetAcceptedSender(
      [this](std::int32_t actor) { return FromCurrentOwner(actor) || FromMaster(actor); });

  // The descriptor's catalogue is asked only when no collector has been assigned to the field.
  if (!_heroDescriptorCollector)
    if (auto descriptor = Descriptor())
      _heroDescriptorCollector = Quarn::Assets::AssetCatalogStageUtil::GetAsset<HeroDescriptorCollector>(
          *descriptor, Quarn::Assets::AssetKey("Heroes"));
  // Keyed by image name alone: if two letters hold images of one name, the later replaces the
  // earlier.
  _letterImages.clear();
  for (const auto& letter : _lettersSettings)
    for (const auto& image : letter.Images)
      if (image) _letterImages[image->Name()] = image;
}

void DuzuvezezBoardLesson::OnDestroyed() {
  _moveAudioInfo.Stop(0.0f);
  LessonOf::OnDestroyed();
}

// Missing settings or activity data are passed on as null properties, so the rules are still asked
// for.
std::shared_ptr<RulesData> DuzuvezezBoardLesson::ReadRules() const {
  const auto settings = Settings();
  return RulesData::FromProperties(settings && settings->ActivityData ? settings->ActivityData->Properties.get()
                                                                      : nullptr);
}

// Runs the master's side of the start. The start packet must go before the round: handling round 1
// passes the turn to a hero, and the heroes, the logic and the tiles exist only once OnStartState
// has run.
void DuzuvezezBoardLesson::MasterStart() {
  LessonOf::MasterStart();
  const auto settings = Settings();
  if (!settings) {
    Quarn::LogUtil::LogError(static_cast<Eng::Object*>(this), "The board game has no settings: it does not start.");
    return;
  }
  auto packet = std::make_shared<StartStatePacket>();
  // The seed travels in the packet, so the devices set up from one number and not from their own
  // clocks.
  packet->Seed = Eng::Device::Current().Clock().TickCount();
  packet->Settings = settings;
  packet->Rules = ReadRules();
  _startStateSender->Send(packet);
  NetworkSenderUtil::SendValue(_startRoundSender, 1);
}

// Clear comes before StartLesson because it destroys the old heroes and tiles through the model's
// lists, which StartLesson fills anew. The settings are stored first, since CreateHeroes reads the
// actor ids and skins from them.
void DuzuvezezBoardLesson::OnStartState(const std::shared_ptr<StartStatePacket>& packet) {
  if (!packet || !packet->Settings || !packet->Rules)
    return Warn(this, "A start packet without settings or rules is dropped.");
  SetSettings(packet->Settings);
  Clear();
  StartLesson(packet->Seed, packet->Rules);
}

// Heroes follow the order of the room's player list, while a skin is taken from the place of the
// player's id. With ids 7, 3, skins Owl, Fox and players listed as 3, 7, the first hero is player
// 3 as Fox and the second is player 7 as Owl. Players without an id get no hero.
void DuzuvezezBoardLesson::CreateHeroes() {
  const auto settings = Settings();
  const auto& ids = settings->HeroActorIds;
  const auto& skins = settings->Heroes;
  std::vector<Model::HeroPtr> heroes;
  for (const auto& player : Net::RoomClient::Current().PlayerList()) {
    if (!ids || static_cast<int>(heroes.size()) >= kMaxHeroes) break;
    for (std::size_t i = 0; i < ids->size(); ++i) {
      if ((*ids)[i] != player->ActorNumber()) continue;
      auto hero = std::make_shared<Model::Hero>();
      hero->Player = player;
      hero->CurrentPositionIndex = -1;
      if (skins && i < skins->size()) hero->Skin = (*skins)[i];
      heroes.push_back(hero);
      // Stops at the first match, so an id listed twice does not give its player two heroes.
      break;
    }
  }
  _model->Heroes = heroes;
  // Places are assigned after the list is in the model; -1 is the start area.
  for (const auto& hero : heroes) _model->SetHeroPosition(hero, -1);
}

// The order matters: Setup takes the heroes, the logic is made from the prepared model, the tiles
// come from the logic, and the heroes are shown last because their positions are measured from the
// tiles. With an empty path GetPositionForIndex would put them all at the origin.
void DuzuvezezBoardLesson::StartLesson(std::int32_t seed, const std::shared_ptr<RulesData>& rules) {
  CreateHeroes();
  auto heroes = _model->Heroes;
  _model->Setup(seed, _gridSize, heroes, rules);
  _logic = CreateLogic(Settings(), _model, _lettersSettings);
  GenerateTiles();
  ResetRounds();
  CreateHeroesVisually();
  // Stays -1 on a device whose player has no hero in the game.
  _myHeroIndex = -1;
  const auto& local = Net::RoomClient::Current().LocalPlayer();
  for (std::size_t i = 0; i < _model->Heroes.size(); ++i)
    if (local && _model->Heroes[i]->Player == local) _myHeroIndex = static_cast<std::int32_t>(i);
  StopTutorialHand();
}

// Clones the prefab that fits the tile's type, gives it its data and fills in the number or
// pictures. It still returns a working tile when no prefab is set, so the path has no gap.
Eng::Handle<TileBehaviour> DuzuvezezBoardLesson::CreateTile(const TileDataPtr& data, std::int32_t index) {
  auto prefab = _tileBehaviourPrefab;
  if (data->Type == TileType::MultiPictures) {
    const auto letters = _model->Rules->Letters.size();
    // Only three or four letters have a picture tile. Any other number, or an unset special
    // prefab, gives null here and falls back to the ordinary tile below.
    prefab = letters == 4 ? _specialTile4Prefab : letters == 3 ? _specialTile3Prefab : nullptr;
    if (!prefab) {
      Warn(this, "No multi-picture tile for " + std::to_string(letters) + " letters: an ordinary tile is laid.");
      prefab = _tileBehaviourPrefab;
    }
  }
  Eng::Handle<Eng::SceneObject> object =
      prefab ? Quarn::Engine::EngineUtil::Clone(*prefab, Owner()) : Eng::SceneObject::Create("Tile");
  // The clone was given its parent when it was made; the bare object has none yet.
  if (!prefab) object->TransformPtr()->SetParent(Owner()->TransformPtr());
  object->SetActive(true);
  auto tile = object->GetComponent<TileBehaviour>();
  if (!tile) tile = object->AddComponent<TileBehaviour>();
  tile->SetData(data);
  tile->SetType(data->Type);
  // Numbers shown to players start at one: the tile at index 0 shows 1.
  if (data->Type == TileType::Number) tile->SetNumber(index + 1);
  if (data->Type == TileType::SinglePicture || data->Type == TileType::MultiPictures) {
    std::vector<Eng::Handle<Eng::Sprite>> pictures;
    if (data->SpriteNames)
      for (const auto& name : *data->SpriteNames) {
        const auto found = _letterImages.find(name);
        // An unknown name still takes up an entry, as null, so the pictures after it keep their
        // positions.
        pictures.push_back(found == _letterImages.end() ? nullptr : found->second);
      }
    tile->SetCustomPictures(pictures);
  }
  return tile;
}

// Fills two views of one board: Path holds the tiles in walking order and Grid holds them by cell.
// A tile whose cell lies outside the grid is left out of Grid but stays in Path, so path indexes
// still match the generated list.
void DuzuvezezBoardLesson::GenerateTiles() {
  _model->Grid = std::make_shared<TileGrid>(_model->GridSize);
  _model->Path.clear();
  const auto tiles = _logic->GenerateTiles();
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const auto& data = tiles[i];
    auto tile = CreateTile(data, static_cast<std::int32_t>(i));
    const Eng::Vector2 at = GetTilePosition(data->Pos);
    tile->Owner()->TransformPtr()->SetPosition({at.x, at.y, 0.0f});
    _model->Path.push_back(tile);
    if (_model->Grid->IsInside(data->Pos)) _model->Grid->Set(data->Pos, tile);
  }
}

// The tasks and their turn serials are parallel lists and must be emptied together.
void DuzuvezezBoardLesson::ResetRounds() {
  _diceTasks.clear();
  _diceTaskTurns.clear();
  _model->CurrentHeroTurnIndex = 0;
  for (const auto& hero : _model->Heroes) _model->SetHeroPosition(hero, -1);
}

// Matches each hero's skin to a descriptor by name and clones its prefab. A hero without one stays
// in the model and keeps its turns but has no Visual or Animator, which is why other methods test
// these before use.
void DuzuvezezBoardLesson::CreateHeroesVisually() {
  for (std::size_t i = 0; i < _model->Heroes.size(); ++i) {
    const auto& hero = _model->Heroes[i];
    if (_heroDescriptorCollector)
      for (const auto& descriptor : _heroDescriptorCollector->Assets())
        if (descriptor && hero->Skin && descriptor->Name() == *hero->Skin) {
          hero->Descriptor = descriptor;
          break;
        }
    if (!hero->Descriptor || !hero->Descriptor->Prefab) {
      Warn(this, "The hero \"" + hero->Skin.value_or("") + "\" has no descriptor: it is not shown.");
      continue;
    }
    hero->Visual = Quarn::Engine::EngineUtil::Clone(*hero->Descriptor->Prefab, Owner());
    hero->Visual->SetActive(true);
    hero->Animator = hero->Visual->GetComponentInChildren<Eng::Animator>(true);
    auto draggable = hero->Visual->AddComponent<Halcyra::Lib::Util::DraggableObject>();
    // Dragging starts switched off, so a hero cannot be pulled about before its turn allows it.
    draggable->SetEnabled(false);
    hero->DraggableObject = draggable;
    hero->Collider = hero->Visual->GetComponentInChildren<Eng::Collider2D>(true);
    const Eng::Vector3 p = GetPositionForIndex(hero->CurrentPositionIndex, static_cast<std::int32_t>(i));
    // The hero is put to the left of its place and then walks to it, so p is both the end of the
    // move and the base of the offset.
    hero->Visual->TransformPtr()->SetPosition({p.x - kEntranceOffset, p.y, p.z});
    StartHeroMove(hero, p, kEntranceTime);
    hero->SetSelected(false);
  }
}

// Each device notes the round, but the master alone picks the hero. Starting from -1 makes the
// search begin at hero 0.
void DuzuvezezBoardLesson::StartRound(std::int32_t round) {
  _model->RoundIndex = round;
  if (IsMaster()) PassTurnToNextHero(-1);
}

bool DuzuvezezBoardLesson::CheckIfPlayerIsOnline(std::int32_t heroIndex) const {
  auto hero = HeroAt(heroIndex);
  // A player the room keeps listed as inactive (its time-to-live running)
  // has gone too: its turn would wait for a roll that never comes.
  return hero && hero->Player && !hero->Player->IsInactive() &&
         Dedoreruz::Network::NetworkUtil::IsInRoom(hero->Player);
}

// Looks for the next hero present after the given one. With four heroes, index 1 and hero 2 gone,
// hero 2 plays sad and the turn goes to hero 3. If nobody is left after the index, the round ends
// as long as someone is still online; otherwise the game goes to the error state. Both callers run
// it on the master alone.
void DuzuvezezBoardLesson::PassTurnToNextHero(std::int32_t index) {
  const auto count = static_cast<std::int32_t>(_model->Heroes.size());
  for (std::int32_t j = index + 1; j < count; ++j) {
    if (CheckIfPlayerIsOnline(j)) {
      NetworkSenderUtil::SendValue(_startHeroTurnSender, j);
      return;
    }
    PlaySadHero(_model->Heroes[static_cast<std::size_t>(j)]);
  }
  for (std::int32_t j = 0; j < count; ++j)
    if (CheckIfPlayerIsOnline(j)) {
      NetworkSenderUtil::SendSignal(_endRoundSender);
      return;
    }
  DedoreruzController::ToAllStudentsLeftErrorState();
}

// Opens a new turn on this device. The raised serial is the key under which verdicts, drops and
// results are filed, so late work of an earlier turn cannot be mistaken for this one's. The pipe
// has already checked the index.
void DuzuvezezBoardLesson::StartPlayerTurn(std::int32_t index) {
  ++_turnSerial;
  _model->CurrentHeroTurnIndex = index;
  _turnRolled = false;
  _turnEnded = false;
  // The earlier turn's handles are forgotten, not stopped: its routines may still be playing out
  // here, and AbandonTurn must not stop them on behalf of this turn.
  _turnRoutines.clear();
  auto hero = _model->CurrentHero();
  hero->SetSelected(true);
  IsCanRollDice->SetValue(IsMyTurn());
  if (_totem) {
    _totem->SetInteger("Current_player", 1);
    if (IsCanRollDice->Value()) {
      _totem->SetBool("Lights", true);
      _totem->SetBool("Button_hint", true);
    }
  }
  if (hero->Animator) {
    if (hero->Animator->GetBool("Frozen")) Quarn::Sound::SoundUtil::PlayInstance(_heroUnfrozenAudioClip);
    hero->Animator->SetBool("Frozen", false);
  }
  if (IsCanRollDice->Value()) ShowTotemTutorialHand(kTutorialHandDelay);
  // A player who left after the master gave it the turn: the turn passes.
  if (IsMaster() && !CheckIfPlayerIsOnline(index)) {
    // The sad animation plays on the master's device; the end of the turn then reaches everyone
    // through the pipe.
    PlaySadHero(hero);
    EndCurrentPlayerTurn(index);
  }
}

// The value is rolled once, on the device of the hero's player, and sent to all. The move itself
// starts in OnRollReceived, here as on the other devices, so nothing is moved from this method.
void DuzuvezezBoardLesson::TotemButtonClickHandler() {
  if (!IsCanRollDice->Value() || !_logic || !IsMyTurn()) return;
  Quarn::Sound::SoundUtil::PlayInstance(_diceButtonAudioClip);
  const std::int32_t value = _logic->RollDice();
  NetworkSenderUtil::SendValue(_playerRollDiceSender, value);
  IsCanRollDice->SetValue(false);
  StopTutorialHand();
}

void DuzuvezezBoardLesson::OnRollReceived(std::int32_t value) {
  auto hero = _model->CurrentHero();
  if (!hero || !_logic) return;
  const std::int32_t letters = static_cast<std::int32_t>(_model->Rules->Letters.size());
  // Letter dice count from 0: with three letters 0, 1 and 2 are valid, and max keeps 0 valid when
  // there are no letters. Number dice accept 1 to 4.
  const bool valid =
      _logic->IsDiceLetter() ? value >= 0 && value < std::max(1, letters) : value >= 1 && value <= 4;
  if (!valid) return Warn(this, "A roll outside the dice: " + std::to_string(value));
  if (_turnRolled || _turnEnded) return Warn(this, "A second roll in one turn is dropped.");
  // Set before the routine starts, so a repeated roll message finds the turn already taken.
  _turnRolled = true;
  StartTurnRoutine(HeroMakeTurn(hero, CurrentTurn(), value));
}

void DuzuvezezBoardLesson::DecideJudge(const Turn& turn, const Model::HeroPtr& hero, std::int32_t diceNumber) {
  // Who judges the turn's task, if the tile it lands on has one: the
  // owner answers a dice task, the master judges a word.
  auto& verdicts = _verdicts[turn.serial];
  // The landing place is capped at the tile count. With 20 tiles, a hero on 18 that moves 4 gets
  // min(20, 22) = 20, which is past the last tile, so TileAt gives null and the turn has no judge.
  const std::int32_t n = _model->TileCount();
  const std::int32_t landing =
      std::min(n, hero->CurrentPositionIndex + _logic->GetMovesByDiceNumber(hero->CurrentPositionIndex, diceNumber));
  if (auto* tile = TileAt(landing)) {
    const auto& room = Net::RoomClient::Current().CurrentRoom();
    if (tile->Data()->Type == TileType::Number && hero->Player)
      verdicts.judge = hero->Player->ActorNumber();
    else if (tile->Data()->Type == TileType::SinglePicture && _model->Rules->Type == GameType::SayWord && room)
      verdicts.judge = room->MasterClientId();
  }
  verdicts.decided = true;
  // Verdicts that came early are replayed in order of arrival once the judge is known. They are
  // moved out first, so the loop runs over a local list while TakeVerdict works on the stored
  // entry.
  const auto early = std::move(verdicts.early);
  for (const auto& [sender, correct] : early) TakeVerdict(turn.serial, sender, correct);
}

// A verdict can reach a device that has not yet worked out who judges the turn. It is then kept
// with its sender, and DecideJudge applies or refuses it later.
void DuzuvezezBoardLesson::OnVerdict(std::int32_t sender, bool correct) {
  auto& verdicts = _verdicts[_turnSerial];
  if (!verdicts.decided) {
    verdicts.early.emplace_back(sender, correct);
    return;
  }
  TakeVerdict(_turnSerial, sender, correct);
}

void DuzuvezezBoardLesson::TakeVerdict(std::int64_t serial, std::int32_t sender, bool correct) {
  auto& verdicts = _verdicts[serial];
  // Accepts one verdict per turn, from the judge alone. A turn whose tile has no task has no
  // judge, so every verdict for it is refused.
  if (!verdicts.judge || *verdicts.judge != sender || verdicts.taken)
    return Warn(this, "A verdict from actor " + std::to_string(sender) + " that this turn does not wait for");
  verdicts.taken = true;
  _isSolvedCorrect[serial] = correct;
}

// Remembers the handle so that AbandonTurn can stop the routine; an empty handle is not kept.
void DuzuvezezBoardLesson::StartTurnRoutine(Eng::Routine routine) {
  auto handle = StartRoutine(std::move(routine));
  if (handle) _turnRoutines.push_back(handle);
}

// Counts down the routines still playing out: while some remain the wait is told of progress, and
// the last one ends it.
void DuzuvezezBoardLesson::TurnRoutineEnded() {
  if (--_playingOut > 0) _playOutWait.Progress();
  else _playOutWait.End();
}

// Called when a message shows that the master has gone further. It matters only while this device
// is still catching up on finished turns.
void DuzuvezezBoardLesson::MasterMovedOn() {
  if (PlayingOut()) _playOutWait.PeerMovedOn("its copy of the turns the master has ended to play out");
}

// May be called on any device, but only the master's call sends anything, so the turn ends once
// and not once per device.
void DuzuvezezBoardLesson::EndCurrentPlayerTurn(std::int32_t heroIndex) {
  if (IsMaster()) NetworkSenderUtil::SendValue(_endHeroTurnTurnSender, heroIndex);
}

// Closes the turn on this device and, on the master, hands it on. The abandoned form also undoes
// the move.
void DuzuvezezBoardLesson::EndHeroTurn(std::int32_t index, bool abandoned) {
  if (IsInLobby()) return;
  if (auto hero = _model->CurrentHero()) hero->SetSelected(false);
  IsCanRollDice->SetValue(false);
  if (index != _model->CurrentHeroTurnIndex) return;  // a late copy
  // One end per turn: a second (the turn's own end crossing its player's
  // leaving) would pass the turn on twice.
  if (_turnEnded) return;
  _turnEnded = true;
  // Without a roll no move has begun, so there is nothing to take back.
  if (abandoned && _turnRolled)
    if (auto hero = _model->CurrentHero()) AbandonTurn(hero);
  if (IsMaster()) PassTurnToNextHero(_model->CurrentHeroTurnIndex);
}

// The master alone decides. A negative winner means that nobody has won yet and the next round
// starts.
void DuzuvezezBoardLesson::EndRound() {
  if (!IsMaster() || !_logic) return;
  const std::int32_t winner = _logic->CheckWinnerPlayer();
  if (winner < 0) NetworkSenderUtil::SendValue(_startRoundSender, _model->RoundIndex + 1);
  else NetworkSenderUtil::SendValue(_victorySender, winner);
}

// Uses the index without a check, because the pipe refuses one that names no hero.
void DuzuvezezBoardLesson::OnVictory(std::int32_t index) {
  _winner = index;
  for (auto& [serial, views] : _taskViews) ::Lessons::UI::InformerUtil::SafeClose(views.dice);
  const auto& hero = _model->Heroes[static_cast<std::size_t>(index)];
  if (hero->Animator) hero->Animator->SetTrigger("Win");
  auto view = ShowVictoryView(hero->Descriptor ? hero->Descriptor->VictoryScreenIcon : nullptr);
  if (!view) return;
  view->IsTasksEnable->SetValue(IsMaster());
  // The view may outlive the lesson. The handle is tested at the click, where a captured raw
  // pointer could dangle.
  Eng::Handle<DuzuvezezBoardLesson> self(this);
  view->TasksClicked.Subscribe([self] {
    if (self) self->OpenTasksView();
  });
}

void DuzuvezezBoardLesson::OnPlayerLeft(const Net::PlayerPtr& player) {
  if (IsInLobby() || !player) return;
  auto hero = _model->CurrentHero();
  // Players are compared by actor number, so a different object for the same player still matches.
  // A leaving player whose turn it is not changes nothing here.
  if (!hero || !hero->Player || hero->Player->ActorNumber() != player->ActorNumber()) return;
  if (_turnEnded) return;  // its turn has ended already; the next one is on its way
  PlaySadHero(hero);
  Quarn::LogUtil::Log(static_cast<const Quarn::ILogMessager*>(this),
                      "Current hero player has left! Passing turn to next hero");
  // The master's end undoes the turn on every device (a device that had
  // the master's usual end first keeps it, as the master did).
  if (IsMaster()) NetworkSenderUtil::SendValue(_endHeroTurnTurnSender, -1 - _model->CurrentHeroTurnIndex);
}

// Takes back a rolled turn whose player has left: its routines stop, what was filed under its
// serial is dropped, and the hero returns to where the move began.
void DuzuvezezBoardLesson::AbandonTurn(const Model::HeroPtr& hero) {
  // A device still playing an earlier turn out has not begun this one:
  // dropping its routines is all there is to undo.
  const bool inPlay = _turnInPlay == _turnSerial;
  // Routines stop before their data is erased, so none of them can go on to wait for a verdict or
  // a drop that has been removed.
  for (const auto& routine : _turnRoutines)
    if (routine) StopRoutine(routine);
  _turnRoutines.clear();
  _isSolvedCorrect.erase(_turnSerial);
  _dropResults.erase(_turnSerial);
  _drops.erase(_turnSerial);
  _verdicts.erase(_turnSerial);
  if (!inPlay) return;
  DisposeDragHandlers();
  if (hero->DraggableObject) hero->DraggableObject->SetEnabled(false);
  CloseTaskViews();
  // The tween must be killed before the hero is put back, or it would go on moving it toward the
  // abandoned target.
  Quarn::Engine::TweenUtil::TryKill(hero->Tween);
  hero->Tween.reset();
  if (hero->Animator) hero->Animator->SetBool("Walk", false);
  StopTutorialHand();
  _moveAudioInfo.Stop(0.0f);
  DiceLetter->SetValue(std::string());
  // The move counts for nothing: back where it began, on every device.
  const std::int32_t slot = _model->SetHeroPosition(hero, hero->StartPositionIndex);
  // The slot comes from the model, since another hero may have taken the old one at the starting
  // place in the meantime.
  if (hero->Visual) hero->Visual->TransformPtr()->SetPosition(GetPositionForIndex(hero->StartPositionIndex, slot));
  // Goes backwards so that an erase does not shift entries not yet seen. With turns 4, 5, 5 and
  // serial 5, places 2 and 1 are erased and the task of turn 4 stays.
  for (std::size_t k = _diceTasks.size(); k-- > 0;)
    if (_diceTaskTurns[k] == _turnSerial) {
      _diceTasks.erase(_diceTasks.begin() + static_cast<std::ptrdiff_t>(k));
      _diceTaskTurns.erase(_diceTaskTurns.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

// Keeps the tasks in turn order even when they are added out of order, and after others of the
// same turn. With turns 3, 5, 5, a task of turn 4 goes to place 1 and one of turn 5 to place 3.
void DuzuvezezBoardLesson::AddDiceTask(const Turn& turn, std::shared_ptr<DiceTaskData> task) {
  auto at = std::upper_bound(_diceTaskTurns.begin(), _diceTaskTurns.end(), turn.serial);
  // Taken before the insert, which may invalidate the iterator.
  const auto k = at - _diceTaskTurns.begin();
  _diceTaskTurns.insert(at, turn.serial);
  _diceTasks.insert(_diceTasks.begin() + k, std::move(task));
}

// No value means that no verdict has been taken for the current turn, which is different from
// false, a wrong answer.
std::optional<bool> DuzuvezezBoardLesson::IsSolvedCorrect() const {
  const auto found = _isSolvedCorrect.find(_turnSerial);
  return found == _isSolvedCorrect.end() ? std::nullopt : std::optional<bool>(found->second);
}

// None stands for a turn without a recorded drop, so callers need no separate test.
DropTileResult DuzuvezezBoardLesson::LastDropTileResult() const {
  const auto found = _dropResults.find(_turnSerial);
  return found == _dropResults.end() ? DropTileResult::None : found->second;
}

// The sound plays even without a hero or an animator; only the animation needs them.
void DuzuvezezBoardLesson::PlaySadHero(const Model::HeroPtr& hero) {
  Quarn::Sound::SoundUtil::PlayInstance(_incorrectAnswerAudioClip);
  if (hero && hero->Animator) hero->Animator->SetTrigger("WrongAnswer");
}

void DuzuvezezBoardLesson::PlayCelebrateHero(const Model::HeroPtr& hero) {
  Quarn::Sound::SoundUtil::PlayInstance(_heroTaskCelebrationAudioClip);
  if (hero && hero->Animator) hero->Animator->SetTrigger("RightAnswer");
}

// Stops an earlier hand first, so two waits never run at once. The lesson and the delay are passed
// as arguments, not captured: the lambda is a temporary and is gone when the coroutine resumes,
// whereas its parameters live in the coroutine's frame.
void DuzuvezezBoardLesson::ShowTotemTutorialHand(float delay) {
  StopTutorialHand();
  if (!_tutorialHand) return;
  _tutorialHandRoutine = StartRoutine([](DuzuvezezBoardLesson* self, float wait) -> Eng::Routine {
    co_await Eng::Seconds(wait);
    if (self->_totemTutorialHandPoint)
      self->_tutorialHand->TransformPtr()->SetPosition(self->_totemTutorialHandPoint->Position());
    self->_tutorialHand->SetActive(true);
  }(this, delay));
}

// Cancels a hand that is still waiting as well as one already shown, and can be called when there
// is neither.
void DuzuvezezBoardLesson::StopTutorialHand() {
  if (_tutorialHandRoutine) StopRoutine(_tutorialHandRoutine);
  _tutorialHandRoutine = {};
  if (_tutorialHand) _tutorialHand->SetActive(false);
}

// Declares hero 0 the winner. The pipe accepts a victory from the master alone, so this has no
// effect from another device.
void DuzuvezezBoardLesson::Editor_Win() { NetworkSenderUtil::SendValue(_victorySender, 0); }

// Returns the lesson to the state before a game; OnStartState calls it, so a new start packet can
// replace a running game. The turn serial is not reset, so the next game's turns go on counting
// from the last one.
void DuzuvezezBoardLesson::Clear() {
  LessonOf::Clear();
  _winner = -1;
  CloseTaskViews();
  _isSolvedCorrect.clear();
  _dropResults.clear();
  _drops.clear();
  _verdicts.clear();
  // The visuals and tiles are destroyed through the model's lists, so this must happen before
  // those lists are emptied.
  for (const auto& hero : _model->Heroes) {
    if (hero->Visual) Eng::Object::Destroy(hero->Visual.Get());
    Quarn::Engine::TweenUtil::TryKill(hero->Tween);
    hero->Tween.reset();
  }
  StopTutorialHand();
  _model->ClearPositions();
  for (const auto& tile : _model->Path)
    if (tile) Eng::Object::Destroy(tile->Owner());
  _model->Path.clear();
  _model->Heroes.clear();
  StopAllRoutines();
  _turnRoutines.clear();
  _playOutWait.End();
  _turnQueue.clear();
  _turnInPlay = 0;
  DisposeDragHandlers();
  _turnRolled = false;
  _turnEnded = false;
  _moveAudioInfo.Stop(0.0f);
  if (_totem) {
    Quarn::Engine::EngineUtil::ResetAllParameters(*_totem);
    _totem->SetTrigger("Reset");
  }
  DiceLetter->SetValue(std::string());
  IsCanRollDice->SetValue(false);
  // The logic is told to dispose before its pointer is released, and the empty pointer is what
  // makes the roll and drop handlers ignore messages until the next start.
  if (_logic) _logic->Dispose();
  _logic.reset();
}

// Gathers the state that devices should share, so that two copies of a game can be compared by
// name. Things that belong to one device, such as its own hero index or the turn it is playing
// out, are left out.
Dedoreruz::Classroom::StateDigest DuzuvezezBoardLesson::Digest() const {
  Dedoreruz::Classroom::StateDigest digest;
  digest.Add("seed", _model->Seed).Add("tiles", _model->TileCount());
  // One number per tile in path order, with a question mark for a tile that is missing or has no
  // data, so a gap shows up in the comparison.
  std::string kinds;
  for (const auto& tile : _model->Path)
    kinds += tile && tile->Data() ? std::to_string(static_cast<int>(tile->Data()->Type)) : std::string("?");
  digest.Add("tile kinds", kinds).Add("round", _model->RoundIndex).Add("turn", _model->CurrentHeroTurnIndex);
  for (std::size_t i = 0; i < _model->Heroes.size(); ++i) {
    const auto& hero = *_model->Heroes[i];
    Dedoreruz::Classroom::StateDigest h;
    h.Add("skin", hero.Skin.value_or("")).Add("place", hero.CurrentPositionIndex);
    h.Add("start", hero.StartPositionIndex).Add("target", hero.TargetPositionIndex);
    digest.AddAll("hero[" + std::to_string(i) + "]", h);
  }
  digest.Add("tasks", static_cast<std::int32_t>(_diceTasks.size()));
  for (std::size_t k = 0; k < _diceTasks.size(); ++k)
    digest.Add("task[" + std::to_string(k) + "]", _diceTasks[k]->ToString());
  return digest.Add("winner", _winner);
}

// Scales the cell by the tile size and shifts it by the grid's origin: with a width of 2 and an
// origin of -5, column 3 lies at 3 * 2 - 5 = 1.
Eng::Vector2 DuzuvezezBoardLesson::GetTilePosition(Quarn::Integer2 cell) const {
  return {_tileSize.x * static_cast<float>(cell.X) + _gridZero.x, _tileSize.y * static_cast<float>(cell.Y) + _gridZero.y};
}

// Turns a place on the board and a slot into a world position. With 20 tiles, -1 is the first
// tile's position plus a start marker's offset, 0 to 19 ask the tile itself, and 20 or more is the
// last tile's position plus an end marker's offset. A missing marker adds nothing.
Eng::Vector3 DuzuvezezBoardLesson::GetPositionForIndex(std::int32_t index, std::int32_t slot) const {
  const auto& path = _model->Path;
  if (path.empty()) return {};
  const auto s = static_cast<std::size_t>(slot < 0 ? 0 : slot);
  const auto offset = [&](const std::vector<Eng::Handle<Eng::Transform>>& markers) {
    return s < markers.size() && markers[s] ? markers[s]->LocalPosition() : Eng::Vector3{};
  };
  if (index < 0) return path.front()->Owner()->TransformPtr()->Position() + offset(_startHeroPositions);
  if (index < static_cast<std::int32_t>(path.size())) return path[static_cast<std::size_t>(index)]->GetPosition(slot);
  return path.back()->Owner()->TransformPtr()->Position() + offset(_endHeroPositions);
}

// Asks for a free slot on behalf of no particular hero.
Eng::Vector3 DuzuvezezBoardLesson::GetFreePosition(std::int32_t index) const {
  return GetPositionForIndex(index, _model->GetFreePositionIndex(index, nullptr));
}

// Names the hero the slot is for, so the model can take it into account when choosing.
Eng::Vector3 DuzuvezezBoardLesson::GetFreePosition(std::int32_t index, const Model::HeroPtr& hero) const {
  return GetPositionForIndex(index, _model->GetFreePositionIndex(index, hero));
}

// Gives null for the start area, the finish and a tile without data, so a caller that gets a tile
// may read its Data() without another test, as DecideJudge does.
TileBehaviour* DuzuvezezBoardLesson::TileAt(std::int32_t index) const {
  if (index < 0 || index >= _model->TileCount()) return nullptr;
  auto* tile = _model->Path[static_cast<std::size_t>(index)].Get();
  return tile && tile->Data() ? tile : nullptr;
}

}  // namespace Dedoreruz::Lessons::WanderingBoard
