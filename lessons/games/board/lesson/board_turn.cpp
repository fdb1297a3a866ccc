// One turn of the board game on every device: the roll's moves, the walk
// (automatic along the tiles, or dragged by the owner and judged at each
// drop), what the other devices see of a drag, the landing and the tiles'
// effects that need no answer, the heroes' entrance walk.
#include <algorithm>
#include <string>
#include <utility>

#include "core/log_util.h"
#include "core/network/network_sender_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "lessons/games/board/lesson/board_lesson.h"
#include "platform/engine/device/device.h"
#include "platform/room/room_client.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"
#include "platform/tween/tweens.h"

namespace Dedoreruz::Lessons::WanderingBoard {

using Quarn::Network::NetworkSenderUtil;

namespace {

constexpr float kMoveTilePause = 0.6f;
constexpr float kExtraTurnPause = 1.0f;
constexpr float kFrozenPause = 1.0f;
constexpr float kCelebratePause = 0.5f;
constexpr float kEntranceDelayMax = 0.7f;
// Seconds the owner gets before the hand shows how to drag. Beginning a drag stops the hand.
constexpr float kDragHandDelay = 3.0f;
constexpr int kPathResolution = 10;
// How near its slot a hero stands when it is there.
constexpr float kInPlace = 1e-3f;

// The letter of a roll as upper-case text.
// The letter as upper-case text, whatever its alphabet (the invariant
// mapping: "б" shows "Б").
std::string UpperLetter(char16_t letter) { return System::ToUpperInvariant(System::FromUtf16(std::u16string(1, letter))); }

}  // namespace

// ------------------------------------------------------------------ the roll

Eng::Routine DuzuvezezBoardLesson::HeroMakeTurn(Model::HeroPtr hero, Turn turn, std::int32_t diceNumber) {
  PlayingOutGuard playing(this);
  // The turn waits for the ones rolled before it to be played out here.
  QueuedTurn queued(this, turn.serial);
  while (_turnQueue.front() != turn.serial) co_await Eng::NextFrame{};
  // Set only once this turn has reached the front of the queue. EndDragHero holds a drop back
  // until this number reaches the serial of the drop's turn, so a drop that comes early cannot
  // move the hero during an older turn.
  _turnInPlay = turn.serial;
  DecideJudge(turn, hero, diceNumber);
  // The position is read only after the earlier turns are played out, because their landings may
  // still move this hero and the moves depend on where it stands.
  const std::int32_t moves = _logic->GetMovesByDiceNumber(hero->CurrentPositionIndex, diceNumber);
  if (_logic->IsDiceLetter()) {
    const auto& letters = _model->Rules->Letters;
    DiceLetter->SetValue(diceNumber >= 0 && static_cast<std::size_t>(diceNumber) < letters.size()
                             ? UpperLetter(letters[static_cast<std::size_t>(diceNumber)])
                             : std::string());
    if (_totem) _totem->SetInteger("Cube_score", 0);
  } else {
    // The cube shows the raw roll while the text shows the moves. The two may differ, since the
    // logic derives the moves from the position as well as from the roll.
    if (_totem) _totem->SetInteger("Cube_score", diceNumber);
    DiceNumber->SetValue(moves);
  }
  if (_totem) _totem->SetTrigger("Drop_cube");
  // Both ends stay fixed while the drops are judged: EndDragHero compares each drop with them and
  // sends a wrong one back to the start. The target is not cut to the board: from place 18 with 4
  // moves it is 22 even if there are only 20 tiles.
  hero->StartPositionIndex = hero->CurrentPositionIndex;
  hero->TargetPositionIndex = hero->CurrentPositionIndex + moves;
  co_await Eng::Seconds(kDiceDropTime);
  const std::int32_t target = hero->TargetPositionIndex;
  co_await WalkToTile(hero, turn, target, false, false);
  _verdicts.erase(turn.serial);
}

// ------------------------------------------------------------------ the walk

Eng::Routine DuzuvezezBoardLesson::WalkToTile(Model::HeroPtr hero, Turn turn, std::int32_t endTileIndex,
                                              bool doNotTriggerTask, bool forceAutoMove) {
  // Lists the places to pass, without the start and with the last one. With 20 tiles, going from 3
  // to 6 gives 4, 5, 6, and going from 18 to 22 gives 19, 20, where 20 is the place after the last
  // tile. Backward walks stop at -1, the place before the first tile. An end equal to the start
  // gives an empty list.
  const std::int32_t n = _model->TileCount();
  const std::int32_t start = hero->CurrentPositionIndex;
  std::vector<std::int32_t> places;
  std::int32_t last;
  if (start < endTileIndex) {
    last = std::min(n, endTileIndex);
    for (std::int32_t i = start + 1; i <= last; ++i) places.push_back(i);
  } else {
    last = std::max(-1, endTileIndex);
    for (std::int32_t i = start - 1; i >= last; --i) places.push_back(i);
  }
  const auto settings = Settings();
  // A forced walk wins over both the lesson's setting and the game type, so a tile that pushes the
  // hero works the same in games where heroes are dragged.
  const bool automatic =
      forceAutoMove || !((settings && settings->DraggableHero) || IsAlwaysDraggable(_model->Rules->Type));
  std::int32_t final = start;
  if (places.empty()) {
    // Nowhere to go (already at the end of the board): no walk.
  } else if (automatic) {
    co_await WaitForHeroAutoMove(hero, places);
    final = last;
  } else {
    co_await WaitForHeroDragMove(hero, turn, places);
    // A drop in the finish area carries the uncut target, so it is cut here: with 20 tiles and a
    // target of 22 the hero ends on 20. After a turnover the position is already back at the
    // start, and the smaller value keeps it there.
    final = std::min(last, hero->CurrentPositionIndex);
  }
  // For an automatic walk this is where the model learns the new place; until then it still holds
  // the start.
  _model->SetHeroPosition(hero, final);
  if (!doNotTriggerTask) {
    if (_totem) _totem->SetTrigger("Remove_cube");
    DiceLetter->SetValue(std::string());
  }
  co_await Eng::Seconds(kLandingPause);
  // A walk caused by a tile leaves this null, so the tile it ends on has no effect and the turn
  // ends below. This keeps a Forward tile next to a Backward one from pushing the hero to and fro
  // without end.
  TileBehaviour* tile = doNotTriggerTask ? nullptr : TileAt(hero->CurrentPositionIndex);
  const auto dropped = _dropResults.find(turn.serial);
  if (!tile || (dropped != _dropResults.end() && dropped->second == DropTileResult::ErrorTurnover)) {
    EndCurrentPlayerTurn(turn.index);
    _dropResults.erase(turn.serial);
    co_return;
  }
  // The place where the walk began goes along, because a wrong answer on the tile sends the hero
  // back to it.
  co_await HeroEnterToTile(hero, turn, start);
  _dropResults.erase(turn.serial);
}

// Walks the hero through the given places and returns when the tween is no longer active, whether
// it finished or was killed. The model's position is left to the caller.
Eng::Routine DuzuvezezBoardLesson::WaitForHeroAutoMove(Model::HeroPtr hero, std::vector<std::int32_t> positionIndexes) {
  Quarn::Engine::TweenUtil::TryKill(hero->Tween);
  if (hero->Animator) hero->Animator->SetBool("Walk", true);
  std::vector<Eng::Vector3> waypoints;
  for (std::int32_t place : positionIndexes) waypoints.push_back(GetFreePosition(place));
  if (!hero->Visual) {
    // With no visual there is no tween whose end would clear the flag, so it is cleared here. The
    // caller still moves the hero in the model.
    if (hero->Animator) hero->Animator->SetBool("Walk", false);
    co_return;
  }
  Eng::Handle<DuzuvezezBoardLesson> self(this);
  // The number of waypoints serves as the duration, so a walk over three places takes 3 seconds,
  // and the linear ease keeps the pace from changing at the ends.
  auto tween = Tweening::Path(hero->Visual->TransformPtr(), waypoints,
                              static_cast<float>(waypoints.size()), kPathResolution,
                              [self](int) {
                                if (self)
                                  self->_moveAudioInfo = Quarn::Sound::SoundUtil::PlayInstance(self->_heroMovingAudioClip);
                              })
                   ->SetEase(Tweening::Ease::Linear);
  const auto stopped = WalkStopped(hero, tween);
  // The same callback serves both endings, so a walk that is cut short also stops the footsteps
  // and the Walk animation.
  tween->OnComplete(stopped)->OnKill(stopped);
  hero->Tween = tween;
  while (tween->IsActive()) co_await Eng::NextFrame{};
}

// Each device waits here for the turn's drop result, but only the owner's device enables dragging
// and sends positions and drops. The hero's place in the model is changed by EndDragHero, not by
// the drag handlers.
Eng::Routine DuzuvezezBoardLesson::WaitForHeroDragMove(Model::HeroPtr hero, Turn turn,
                                                      std::vector<std::int32_t> positionIndexes) {
  const bool mine = hero->Player && hero->Player->IsLocal();
  auto draggable = hero->DraggableObject;
  if (mine && draggable) {
    draggable->SetEnabled(true);
    ShowHeroDragTutorialHand(hero, kDragHandDelay);
    Eng::Handle<DuzuvezezBoardLesson> self(this);
    std::weak_ptr<Model::Hero> weakHero = hero;
    // For a forward walk this is the tile the hero starts from: places 4, 5, 6 give 3. From before
    // the board it is -1, which the search below raises to 0.
    const std::int32_t from = positionIndexes.front() - 1;
    auto& handlers = _dragSubscriptions[turn.serial];
    handlers.push_back(draggable->BeginDrag.Subscribe([self, weakHero](Halcyra::Lib::Util::BaseDraggableObject*) {
      auto h = weakHero.lock();
      if (!self || !h) return;
      self->StopTutorialHand();
      // A snap or walk still running would pull the hero away from the finger.
      Quarn::Engine::TweenUtil::TryKill(h->Tween);
    }));
    handlers.push_back(draggable->Drag.Subscribe([self](Halcyra::Lib::Util::BaseDraggableObject* dragged) {
      if (!self || !dragged) return;
      self->_dragHeroSender->Send(std::make_shared<PositionData>(dragged->GetTransform()->Position()));
    }));
    handlers.push_back(draggable->EndDrag.Subscribe([self, weakHero, from](Halcyra::Lib::Util::BaseDraggableObject*) {
      auto h = weakHero.lock();
      if (!self || !h) return;
      // The drop place: the first tile from where the walk began that holds
      // the hero's collider point; else the finish area for a target beyond
      // the last tile; else where the hero stands.
      const Eng::Vector3 at = h->Collider ? h->Collider->GetTransform()->Position()
                                          : h->Visual ? h->Visual->TransformPtr()->Position() : Eng::Vector3{};
      const Eng::Vector2 point(at.x, at.y);
      const std::int32_t n = self->_model->TileCount();
      std::optional<std::int32_t> drop;
      for (std::int32_t i = std::max(0, from); i < n && !drop; ++i) {
        auto* tile = self->TileAt(i);
        auto collider = tile ? tile->Owner()->GetComponent<Eng::Collider2D>() : nullptr;
        if (collider && collider->OverlapPoint(point)) drop = i;
      }
      if (!drop) {
        // Beyond the last tile the drop must be exactly the target index, since EndDragHero turns
        // away any other index above the tile count. A drop on nothing reports the current place
        // and is judged like the rest.
        drop = h->TargetPositionIndex >= n && self->_finishHeroDragArea && self->_finishHeroDragArea->OverlapPoint(point)
                   ? h->TargetPositionIndex
                   : h->CurrentPositionIndex;
      }
      NetworkSenderUtil::SendValue(self->_endDragHeroSender, *drop);
    }));
  }
  while (!IsDropTileResultComplete(turn)) co_await Eng::NextFrame{};
  // The handlers go before the next turn can add its own; otherwise one drag would be reported for
  // both turns.
  DisposeDragHandlers(turn.serial);
  if (draggable) draggable->SetEnabled(false);
  // The move is over. A drag begun while the hero was sent back from a
  // wrong drop stopped that walk (and, on the other devices, the hero
  // glided after the finger) while the drop ended the turn: the hero goes
  // to where the move left it, on every device, so that it stands in its
  // slot and its owner finds it there for the next drag.
  if (hero->Visual) {
    const Eng::Vector3 place = GetFreePosition(hero->CurrentPositionIndex, hero);
    // The small tolerance avoids starting a tween for a hero that already stands in its slot,
    // apart from rounding.
    if (Eng::Vector3::Distance(hero->Visual->TransformPtr()->Position(), place) > kInPlace)
      MoveHero(hero, place, kSnapTime);
  }
}

// Does nothing for a serial without handlers, so it may be called again for a turn already cleaned
// up.
void DuzuvezezBoardLesson::DisposeDragHandlers(std::int64_t serial) {
  const auto found = _dragSubscriptions.find(serial);
  if (found == _dragSubscriptions.end()) return;
  for (const auto& subscription : found->second)
    if (subscription) subscription->Dispose();
  _dragSubscriptions.erase(found);
}

// Each call erases the first entry, so the loop takes begin() anew rather than keeping an iterator
// that the erase would invalidate.
void DuzuvezezBoardLesson::DisposeDragHandlers() {
  while (!_dragSubscriptions.empty()) DisposeDragHandlers(_dragSubscriptions.begin()->first);
}

// Glides another player's hero towards the last reported position. Each update covers at most the
// distance divided by the room's send rate: 2 units at a rate of 10 give steps of 0.2. A newer
// position kills this tween and starts again from where the hero is.
void DuzuvezezBoardLesson::DragHero(const Model::HeroPtr& hero, Eng::Vector3 position) {
  if (!hero->Visual) return;
  Eng::Handle<Eng::Transform> visual = hero->Visual->TransformPtr();
  const float distance = Eng::Vector3::Distance(visual->Position(), position);
  // At least 1, so that a rate of zero does not lead to a division by zero.
  const int rate = std::max(1, Net::RoomClient::Current().SerializationRate());
  const float step = distance / static_cast<float>(rate);
  Quarn::Engine::TweenUtil::TryKill(hero->Tween);
  hero->Tween = Tweening::Virtual(0.0f, 1.0f, 1.0f, [visual, position, step](float) {
    if (visual) visual->SetPosition(Eng::Vector3::MoveTowards(visual->Position(), position, step));
  });
}

// Judges one drop: snaps the hero to the place, shows the verdict and, for a wrong drop, walks it
// back. Each way out must raise judged by one, because the drop holding the next ticket waits for
// that count and would otherwise wait forever.
Eng::Routine DuzuvezezBoardLesson::EndDragHero(Model::HeroPtr hero, Turn turn, std::int32_t tileIndex,
                                               std::int32_t ticket) {
  PlayingOutGuard playing(this);
  // A drop for a turn that this device has not begun to play waits for it.
  while (_turnInPlay < turn.serial) co_await Eng::NextFrame{};
  // Drops that come close together (a device whose frames run behind may get
  // two in one frame) are judged one after another in the order they came,
  // each after the one before has snapped and sent the hero back; once one
  // has settled the move, those after it count for nothing.
  while (_drops[turn.serial].judged < ticket) co_await Eng::NextFrame{};
  const std::int32_t n = _model->TileCount();
  if (tileIndex > n && tileIndex != hero->TargetPositionIndex) {
    Quarn::LogUtil::LogWarning(static_cast<const Quarn::ILogMessager*>(this),
                               "A drop outside the board: " + std::to_string(tileIndex));
    ++_drops[turn.serial].judged;
    co_return;
  }
  if (_drops[turn.serial].settled) {
    ++_drops[turn.serial].judged;
    co_return;
  }
  const std::int32_t before = hero->CurrentPositionIndex;
  // The slot is looked up before the model puts the hero on the tile, and the snap then goes to
  // that slot.
  const Eng::Vector3 p = GetFreePosition(tileIndex, hero);
  _model->SetHeroPosition(hero, tileIndex);
  auto snap = MoveHero(hero, p, kSnapTime);
  while (snap && snap->IsActive()) co_await Eng::NextFrame{};
  if (before >= 0 && before < n)
    if (auto* tile = TileAt(before)) tile->StopGlowOutline();
  TileBehaviour* tile = TileAt(tileIndex);
  const DropTileResult result =
      _logic->GetDropTileResult(tileIndex, hero->StartPositionIndex, hero->TargetPositionIndex);
  switch (result) {
    case DropTileResult::Error:
    case DropTileResult::ErrorTurnover: {
      if (tile) tile->GlowWrongOutline();
      PlaySadHero(hero);
      const Eng::Vector3 back = GetFreePosition(hero->StartPositionIndex, hero);
      // The hero goes back to where the turn began, not to where this drag began, so progress from
      // an earlier Warning is lost. The model changes before the walk, so code that reads the
      // place meanwhile gets the final one.
      _model->SetHeroPosition(hero, hero->StartPositionIndex);
      auto walkBack = MoveHero(hero, back, kSendBackTime);
      while (walkBack && walkBack->IsActive()) co_await Eng::NextFrame{};
      break;
    }
    // The hero stays on the tile it was dropped on and the move is not settled, so the owner can
    // drag on from there.
    case DropTileResult::Warning:
      if (tile) tile->GlowLessOutline();
      break;
    case DropTileResult::Success:
      if (tile) tile->GlowCorrectOutline();
      break;
    case DropTileResult::None:
      break;
  }
  // Stored only after the snap and any walk back, so the result does not appear while the hero is
  // still moving.
  _dropResults[turn.serial] = result;
  // The reference is taken after the last wait. One held across a wait could dangle if the entry
  // were erased in the meantime.
  auto& drops = _drops[turn.serial];
  drops.settled = result == DropTileResult::Success || result == DropTileResult::ErrorTurnover;
  ++drops.judged;
  const bool mine = hero->Player && hero->Player->IsLocal();
  if (mine && result != DropTileResult::Success && result != DropTileResult::ErrorTurnover)
    ShowHeroDragTutorialHand(hero, kDragHandDelay);
}

Tweening::TweenCallback DuzuvezezBoardLesson::WalkStopped(const Model::HeroPtr& hero, const Tweening::TweenPtr& walk) {
  // The walk ended or was killed: the hero stands, the footsteps stop, and
  // the hero's tween is cleared unless another has taken its place.
  Eng::Handle<DuzuvezezBoardLesson> self(this);
  // Held weakly because the tween keeps this callback; a strong pointer would make the tween keep
  // itself alive.
  std::weak_ptr<Tweening::Tween> weak = walk;
  std::weak_ptr<Model::Hero> weakHero = hero;
  return [self, weak, weakHero] {
    auto h = weakHero.lock();
    if (!h) return;
    if (h->Animator) h->Animator->SetBool("Walk", false);
    if (self) self->_moveAudioInfo.Stop(0.0f);
    // When a new tween has already been stored, a late callback from the old one must not clear
    // it.
    if (h->Tween == weak.lock()) h->Tween.reset();
  };
}

// Replaces whatever tween the hero has with a straight move. Returns null when the hero has no
// visual, so callers test the result before waiting on it.
Tweening::TweenPtr DuzuvezezBoardLesson::MoveHero(const Model::HeroPtr& hero, Eng::Vector3 to, float duration) {
  Quarn::Engine::TweenUtil::TryKill(hero->Tween);
  hero->Tween.reset();
  if (!hero->Visual) return nullptr;
  auto tween = Tweening::Move(hero->Visual->TransformPtr(), to, duration);
  std::weak_ptr<Tweening::Tween> weak = tween;
  std::weak_ptr<Model::Hero> weakHero = hero;
  const auto cleared = [weak, weakHero] {
    auto h = weakHero.lock();
    if (h && h->Tween == weak.lock()) h->Tween.reset();
  };
  tween->OnComplete(cleared)->OnKill(cleared);
  hero->Tween = tween;
  return tween;
}

void DuzuvezezBoardLesson::ShowHeroDragTutorialHand(const Model::HeroPtr& hero, float delay) {
  // Stops the earlier loop first; two loops would move and hide the same hand against each other.
  if (_tutorialHandRoutine) StopRoutine(_tutorialHandRoutine);
  _tutorialHandRoutine = {};
  if (!_tutorialHand) return;
  const Eng::Vector3 start = hero->Collider ? hero->Collider->GetTransform()->Position()
                                            : hero->Visual ? hero->Visual->TransformPtr()->Position() : Eng::Vector3{};
  const Eng::Vector3 end(start.x + 2.0f, start.y, start.z);
  // The lambda captures nothing and takes its values as parameters, which are copied into the
  // coroutine's frame. Captures would live in the temporary lambda, which is gone before the
  // routine resumes.
  _tutorialHandRoutine = StartRoutine([](DuzuvezezBoardLesson* self, float wait, Eng::Vector3 from, Eng::Vector3 to) -> Eng::Routine {
    co_await Eng::Seconds(wait);
    for (;;) {
      auto hand = self->_tutorialHand;
      if (!hand) co_return;
      hand->TransformPtr()->SetPosition(from);
      hand->SetActive(true);
      co_await Eng::Seconds(0.5f);
      Tweening::Move(hand->TransformPtr(), to, 1.0f)->SetEase(Tweening::Ease::InCubic);
      // Matches the length of the move above, so the hand is hidden just as it arrives. With the
      // other two waits one round takes 4.5 seconds, repeated until the routine is stopped or the
      // hand is gone.
      co_await Eng::Seconds(1.0f);
      hand->SetActive(false);
      co_await Eng::Seconds(3.0f);
    }
  }(this, delay, start, end));
}

// ------------------------------------------------------------------ the landing

Eng::Routine DuzuvezezBoardLesson::HeroEnterToTile(Model::HeroPtr hero, Turn turn, std::int32_t startIndex) {
  TileBehaviour* tile = TileAt(hero->CurrentPositionIndex);
  if (!tile) co_return;
  // Each branch must see to the end of the turn itself, since nothing after the switch does. The
  // extra turn is the exception: it starts the same hero again instead.
  switch (tile->Data()->Type) {
    case TileType::Number:
      co_await WaitSolveDiceTaskTurn(hero, turn, startIndex);
      break;
    case TileType::Backward:
      co_await WaitMoveTileTurn(hero, turn, -1);
      break;
    case TileType::Forward:
      co_await WaitMoveTileTurn(hero, turn, 1);
      break;
    case TileType::AdditionalTurn:
      co_await WaitAdditionalTurn(hero, turn);
      break;
    case TileType::PassTurn:
      co_await WaitFrozenTurn(hero, turn);
      break;
    case TileType::SinglePicture:
      if (_model->Rules->Type == GameType::SayWord) co_await WaitTeacherConfirmAnswerTurn(hero, turn, startIndex);
      else co_await WaitHeroCelebrateTurn(hero, turn);
      break;
    case TileType::MultiPictures:
      co_await Eng::NextFrame{};
      EndCurrentPlayerTurn(turn.index);
      break;
  }
  // The answer is dropped once the tile is done with it; for tiles that ask nothing there is no
  // entry and this does nothing.
  _isSolvedCorrect.erase(turn.serial);
}

Eng::Routine DuzuvezezBoardLesson::WaitMoveTileTurn(Model::HeroPtr hero, Turn turn, std::int32_t direction) {
  if (direction > 0) PlayCelebrateHero(hero);
  co_await Eng::Seconds(kMoveTilePause);
  const std::int32_t end = hero->CurrentPositionIndex + direction;
  // The first flag keeps the next tile from acting, the second makes the walk automatic.
  // WalkToTile also ends the turn, so it is not ended here.
  co_await WalkToTile(hero, turn, end, true, true);
}

Eng::Routine DuzuvezezBoardLesson::WaitAdditionalTurn(Model::HeroPtr hero, Turn turn) {
  PlayCelebrateHero(hero);
  co_await Eng::Seconds(kExtraTurnPause);
  // Only the master sends the start; if each device did, the hero would be started once per
  // device.
  if (IsMaster()) NetworkSenderUtil::SendValue(_startHeroTurnSender, turn.index);
}

Eng::Routine DuzuvezezBoardLesson::WaitFrozenTurn(Model::HeroPtr hero, Turn turn) {
  // The flag is still on when the turn ends; the pause only gives the freeze time to be seen.
  if (hero->Animator) hero->Animator->SetBool("Frozen", true);
  Quarn::Sound::SoundUtil::PlayInstance(_heroFrozenAudioClip);
  co_await Eng::Seconds(kFrozenPause);
  EndCurrentPlayerTurn(turn.index);
}

Eng::Routine DuzuvezezBoardLesson::WaitHeroCelebrateTurn(Model::HeroPtr hero, Turn turn) {
  Quarn::Sound::SoundUtil::PlayInstance(_correctAnswerAudioClip);
  co_await Eng::Seconds(kCelebratePause);
  PlayCelebrateHero(hero);
  EndCurrentPlayerTurn(turn.index);
}

// ------------------------------------------------------------------ the entrance

void DuzuvezezBoardLesson::StartHeroMove(const Model::HeroPtr& hero, Eng::Vector3 target, float duration) {
  if (!hero->Visual) return;
  Eng::Handle<DuzuvezezBoardLesson> self(this);
  std::weak_ptr<Model::Hero> weakHero = hero;
  auto sequence = Tweening::NewSequence();
  auto move = Tweening::Move(hero->Visual->TransformPtr(), target, duration)->SetEase(Tweening::Ease::Linear);
  move->OnStart([weakHero] {
    if (auto h = weakHero.lock(); h && h->Animator) h->Animator->SetBool("Walk", true);
  });
  // The sequence is handed over, not the move inside it, because the sequence is what hero->Tween
  // holds and what the callback compares with.
  const auto stopped = WalkStopped(hero, sequence);
  move->OnComplete(stopped)->OnKill(stopped);
  auto steps = Tweening::NewSequence();
  // One footstep sound for each whole second: a duration of 3.5 gives three, at 0, 1 and 2 seconds
  // after the walk starts.
  for (int i = 0; i < static_cast<int>(duration); ++i) {
    steps->AppendCallback([self] {
      if (self) self->_moveAudioInfo = Quarn::Sound::SoundUtil::PlayInstance(self->_heroMovingAudioClip);
    });
    steps->AppendInterval(1.0f);
  }
  sequence->Insert(0.0f, move);
  sequence->Insert(0.0f, steps);
  // Only the look: each device draws its own delay.
  sequence->SetDelay(Eng::Device::Current().VisualRandom().Range(0.0f, kEntranceDelayMax));
  hero->Tween = sequence;
}

}  // namespace Dedoreruz::Lessons::WanderingBoard
