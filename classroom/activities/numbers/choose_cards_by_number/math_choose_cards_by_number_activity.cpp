/*
 * Runs a card game in which the child fills the places with cards that show the number on the gate
 * and throws the others away. Awake ties the drag logic to the places and the delete button, and
 * ResetStateInternal deals the first two cards. After that each drop, tap or deletion ends in
 * UpdateCard, which brings the waiting card into the hand and draws a new one with GenerateCard.
 * _correctCards and _incorrectCards record the kinds placed; the first decides completion and
 * shapes later draws, the second chooses the kind shown in the second walkthrough. The tutorial
 * watches _isDropPointFound, which a drop sets and a reset clears.
 */
#include "classroom/activities/numbers/choose_cards_by_number/math_choose_cards_by_number_activity.h"

#include <algorithm>

#include "classroom/activities/task_data.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;


Eng::Vector2 XY(const Eng::Handle<Eng::Transform>& transform) {
  if (!transform) return {};
  const Eng::Vector3 p = transform->Position();
  return {p.x, p.y};
}
Eng::Handle<Eng::Transform> TransformOf(const Eng::Handle<Card>& card) {
  return card ? Eng::Handle<Eng::Transform>(card->Owner()->TransformPtr()) : nullptr;
}
bool Hidden(const Eng::Handle<Card>& card) { return card && !card->Owner()->ActiveSelf(); }
}  // namespace

void MathChooseCardsByNumberActivity::Awake() {
  MathNumberGatesActivity::Awake();
  // Both home positions are read once here, before anything moves the card in the hand; UpdateCard
  // later starts its slide at one and ends it at the other.
  _defaultDraggableCardPosition = XY(TransformOf(_draggableCard));
  _nextCardPosition = XY(TransformOf(_nextCard));
  _dragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  std::vector<Eng::Handle<DragAndDropLogic::Draggable>> draggables;
  if (_draggableCard)
    if (auto draggable = _draggableCard->Owner()->GetComponentInChildren<DragAndDropLogic::Draggable>(true))
      draggables.push_back(draggable);
  std::vector<Eng::Vector2> points;
  for (const auto& place : _cards) points.push_back(XY(TransformOf(place)));
  // The delete button's point comes after those of the places, and DropPointFound takes index
  // kCardsCount for it. The places must therefore number exactly kCardsCount, and a new point must
  // not be put in between.
  points.push_back(XY(_deleteButton));
  // The callbacks hold a handle and test it before each call, because the drag logic may call back
  // when this activity is gone.
  Eng::Handle<MathChooseCardsByNumberActivity> self(this);
  _dragAndDropLogic->Initialization(
      std::move(draggables), std::move(points),
      [self](int index) {
        if (self) self->BeginDrag(index);
      },
      nullptr,
      [self](int index, int point) {
        if (self) self->DropPointFound(index, point);
      },
      nullptr, false);
}

void MathChooseCardsByNumberActivity::GetProperties() {
  MathNumberGatesActivity::GetProperties();
  // Three numbers are the least that always leave a wrong one to draw, since GenerateCard rules
  // out both the answer and the number in the hand. With maximum 3, answer 2 and a 1 in the hand,
  // only 3 remains. The checks below use the corrected maximum.
  if (_maxNumber <= 2) {
    Eng::Debug::LogError(System::Format(": неверный параметр _maxNumber {0} < 3", _maxNumber), this);
    _maxNumber = 3;
  }
  // A right card must be a card: every kind shows 1 .. 10.
  if (_currentNumber < 1 || _currentNumber > _maxNumber)
    ReportTaskData(this, "number", std::to_string(_currentNumber) + " is outside 1.." + std::to_string(_maxNumber));
  if (_maxNumber > 10)
    ReportTaskData(this, "maxNumber", std::to_string(_maxNumber) + " is more than a card shows (10)");
}

void MathChooseCardsByNumberActivity::ResetStateInternal() {
  MathNumberGatesActivity::ResetStateInternal();
  // Online, the drag logic and every card with its parts are kept out of the synchroniser.
  // Offline, or with no callback set, this step is skipped.
  if (IsOnline && NetworkIgnoreSync) {
    auto ignore = [this](Eng::Object* object) {
      if (object) NetworkIgnoreSync(Eng::Handle<Eng::Object>(object));
    };
    ignore(_dragAndDropLogic.Get());
    std::vector<Eng::Handle<Card>> cards{_nextCard, _draggableCard};
    cards.insert(cards.end(), _cards.begin(), _cards.end());
    for (const auto& card : cards) {
      if (!card) continue;
      ignore(card.Get());
      ignore(card->TenFrame().Get());
      ignore(card->Dice().Get());
      ignore(card->Hands().Get());
    }
  }
  // False re-arms the reminder phrase that a drop or deletion in the last round had cancelled.
  StopTaskExplanationCoroutine(false);
  if (_dragAndDropLogic) _dragAndDropLogic->ResetState();
  _correctCards.clear();
  for (const auto& place : _cards)
    if (place) place->Owner()->SetActive(false);
  SetTitle(_currentNumber, false);
  // Ends a card still on its way to a place, so that it cannot land in the new round.
  StopMove(_movingCoroutine, _tween, false);
  // The waiting card has to be drawn first, because UpdateCard copies it into the hand and then
  // draws its successor. _incorrectCards is left alone here: OnSecondFail still needs it.
  if (_nextCard) GenerateCard(*_nextCard);
  UpdateCard();
  _isDropPointFound = false;
}

void MathChooseCardsByNumberActivity::SetTitleMaterial(bool highlighted) {
  if (!_number) return;
  if (auto renderer = _number->GetRenderer())
    renderer->SetSharedMaterial(highlighted ? _titleTextHighlightedMaterial : _titleTextDefaultMaterial);
}

// False changes only the text. A highlighted title keeps its material until
// SetTitleMaterial(false) is called.
void MathChooseCardsByNumberActivity::SetTitle(std::int32_t number, bool highlighted) {
  if (!_number) return;
  _number->SetText(std::to_string(number));
  if (highlighted) {
    SetTitleMaterial(true);
    TweenUtil::PingObject(_number->Owner(), 0.2f);
  }
}

// Decides first whether the card is right, then its kind, then its number. While the hand holds
// the answer's number the new card is a wrong one, so two right cards do not follow each other.
// Without a card in the hand, -1 and Kind::Count stand in and match no drawn value.
void MathChooseCardsByNumberActivity::GenerateCard(Card& card) {
  const std::int32_t shown = _draggableCard ? _draggableCard->CurrentNumber() : -1;
  const Kind shownKind = _draggableCard ? _draggableCard->CurrentType() : Kind::Count;
  bool right = false;
  if (shown != _currentNumber) {
    // The chance depends on how many right cards are placed; once there are more than the table
    // has entries, its last entry is used.
    const std::size_t placed = std::min(_correctCards.size(), _correctCardProbability.size() - 1);
    right = Eng::Random::Value() < _correctCardProbability[placed];
  }
  Kind kind = Kind::TenFrame;
  if (_forcedType) {
    kind = *_forcedType;
  } else {
    bool found = false;
    for (std::int32_t draw = 0; draw < kMaxDraws && !found; ++draw) {
      kind = static_cast<Kind>(Eng::Random::Range(0, 3));
      // A right card needs a kind not yet among the placed right ones, while a wrong card only has
      // to differ in kind from the card in the hand. After kMaxDraws the last draw stands and the
      // task data is reported.
      found = right ? std::find(_correctCards.begin(), _correctCards.end(), kind) == _correctCards.end()
                    : kind != shownKind;
    }
    if (!found) ReportTaskData(this, "number", "no new card kind after " + std::to_string(kMaxDraws) + " draws");
  }
  std::int32_t number = _currentNumber;
  if (!right) {
    bool found = false;
    for (std::int32_t draw = 0; draw < kMaxDraws && !found; ++draw) {
      number = Eng::Random::Range(1, _maxNumber + 1);
      found = number != _currentNumber && number != shown;
    }
    if (!found)
      ReportTaskData(this, "maxNumber",
                     "no wrong card number after " + std::to_string(kMaxDraws) + " draws (maxNumber " +
                         std::to_string(_maxNumber) + ", number " + std::to_string(_currentNumber) + ")");
  }
  card.SetInfo(kind, number);
}

// The copy must come before the draw, because GenerateCard compares the new card with the one in
// the hand. The hand's card then jumps to the waiting card's position and slides home in 0.1 s,
// which looks as if the waiting card itself had moved up.
void MathChooseCardsByNumberActivity::UpdateCard() {
  if (!_draggableCard || !_nextCard) return;
  _draggableCard->Copy(*_nextCard);
  GenerateCard(*_nextCard);
  auto* transform = _draggableCard->Owner()->TransformPtr();
  transform->SetPosition(Eng::Vector3(_nextCardPosition.x, _nextCardPosition.y, 0.0f));
  // An older move is killed first; two tweens would pull the same transform to different ends.
  TweenUtil::TryKill(_tween);
  _tween = Moves().Join(
      Tweening::Move(transform, Eng::Vector3(_defaultDraggableCardPosition.x, _defaultDraggableCardPosition.y, 0.0f),
                     0.1f)
          ->SetEase(Tweening::Ease::InOutCubic));
}

void MathChooseCardsByNumberActivity::BeginDrag(int) {
  StopMove(_movingCoroutine, _tween, false);
  Quarn::Sound::SoundUtil::PlayOnce(_cardTakeSound);
}

void MathChooseCardsByNumberActivity::DropPointFound(int, int pointIndex) {
  if (pointIndex == kCardsCount) {
    DeleteCard();
    return;
  }
  if (pointIndex >= 0 && static_cast<std::size_t>(pointIndex) < _cards.size() && _cards[static_cast<std::size_t>(pointIndex)])
    DropPointFound(*_cards[static_cast<std::size_t>(pointIndex)]);
}

// A drop on an occupied place replaces its card. If the old card was right, its kind leaves
// _correctCards before the copy overwrites it; afterwards it could no longer be told. With two
// right cards placed, dropping a wrong one on either leaves one.
void MathChooseCardsByNumberActivity::DropPointFound(Card& card) {
  _isDropPointFound = true;
  if (!card.Owner()->ActiveSelf()) {
    card.Owner()->SetActive(true);
  } else if (IsRight(card)) {
    auto at = std::find(_correctCards.begin(), _correctCards.end(), card.CurrentType());
    if (at != _correctCards.end()) _correctCards.erase(at);
  }
  if (_draggableCard) card.Copy(*_draggableCard);
  if (IsRight(card)) {
    _correctCards.push_back(card.CurrentType());
  } else {
    // Entries stay even when the wrong card is later replaced, so the list is a history of
    // mistakes in order of dropping, not a picture of the places.
    _incorrectCards.push_back(card.CurrentType());
    if (IsWorkingOnMistakes()) TobbleNono();
  }
  // Only now may the hand be refilled: the place has its copy, and UpdateCard overwrites the card
  // in the hand.
  UpdateCard();
  Quarn::Sound::SoundUtil::PlayOnce(_cardPutSound);
  StopTaskExplanationCoroutine(true);
}

void MathChooseCardsByNumberActivity::DeleteCard() { DeleteCard(nullptr); }

// An empty callback means the usual ending, dealing the next card once the deletion is over. With
// no card in the hand, the callback is not run at all.
void MathChooseCardsByNumberActivity::DeleteCard(std::function<void()> onDeleteEnd) {
  if (!onDeleteEnd) {
    Eng::Handle<MathChooseCardsByNumberActivity> self(this);
    onDeleteEnd = [self] {
      if (self) self->UpdateCard();
    };
  }
  if (_draggableCard) _draggableCard->Delete(std::move(onDeleteEnd));
  Quarn::Sound::SoundUtil::PlayOnce(_cardDestroySound);
  StopTaskExplanationCoroutine(true);
}

void MathChooseCardsByNumberActivity::CardTapHandler() { _movingCoroutine = StartMoveRoutine(MoveCard()); }

Eng::Routine MathChooseCardsByNumberActivity::MoveCard() {
  // Takes the first place still hidden. When all places are filled a tap does nothing, and
  // replacing a card takes a drag.
  auto place = std::find_if(_cards.begin(), _cards.end(), Hidden);
  if (place == _cards.end() || !_draggableCard) co_return;
  Eng::Handle<Card> target = *place;
  // Has to come before the new tween is made, because BeginDrag stops whatever _tween holds.
  BeginDrag(0);
  _tween = Moves().Join(
      Tweening::Move(_draggableCard->Owner()->TransformPtr(), target->Owner()->TransformPtr()->Position(), 0.4f));
  // Waits as long as the tween lasts and then for the frame's end, so the drop is handled after
  // the flight. The target is tested again because it may have gone meanwhile.
  co_await Eng::Seconds(0.4f);
  co_await Eng::EndOfFrame{};
  if (target) DropPointFound(*target);
}

bool MathChooseCardsByNumberActivity::IsCompleted() {
  // Counts entries, not distinct kinds, so right cards of one kind, as _forcedType produces, each
  // count towards the total.
  return static_cast<std::int32_t>(_correctCards.size()) == kCardsCount;
}

void MathChooseCardsByNumberActivity::OnTaskExplanationCompleted() {
  // The first time, the second phrase follows at once. Later it is only a reminder: it waits for
  // the delay and is left out if the child has already dropped or deleted a card.
  if (!_explanationPhrase2PlayedInSession) {
    _explanationPhrase2PlayedInSession = true;
    PlayLocalizedSound(_taskExplanationPhrase2, nullptr, false, false, false);
    return;
  }
  if (_taskExplanationCanceled) return;
  if (_taskExplanationCoroutine.IsRunning()) StopRoutine(_taskExplanationCoroutine);
  _taskExplanationCoroutine = StartRoutine(TaskExplanationCoroutine());
}

Eng::Routine MathChooseCardsByNumberActivity::TaskExplanationCoroutine() {
  co_await Eng::Seconds(_taskExplanationPhrase2Delay);
  PlayLocalizedSound(_taskExplanationPhrase2, nullptr, false, false, false);
  // The finished routine clears its own handle, so a later stop finds nothing to stop.
  _taskExplanationCoroutine = {};
}

void MathChooseCardsByNumberActivity::StopTaskExplanationCoroutine(bool canceled) {
  if (_taskExplanationCoroutine.IsRunning()) StopRoutine(_taskExplanationCoroutine);
  _taskExplanationCoroutine = {};
  _taskExplanationCanceled = canceled;
}

Eng::Routine MathChooseCardsByNumberActivity::OnFirstFail() {
  // Empties the history so that OnSecondFail sees only the mistakes made after this point.
  _incorrectCards.clear();
  co_await PlayLocalizedSoundRoutine(_placeOnlyCorrectCardsAudioName, nullptr, false, false, 0.0f, false);
  SetTitle(_currentNumber, true);
  co_await PlayNumberSoundRoutine(_currentNumber, 0.0f);
}

Eng::Routine MathChooseCardsByNumberActivity::OnSecondFail() {
  // Uses the kind of the earliest recorded mistake, or a random one when the child failed without
  // placing a wrong card. It is then forced on all draws until the child has put things right.
  const Kind kind = !_incorrectCards.empty() ? _incorrectCards.front() : static_cast<Kind>(Eng::Random::Range(0, 3));
  _forcedType = kind;
  co_await PlayLocalizedSoundRoutine(_letsWhatCardsAudioName, nullptr, false, false, 0.0f, false);
  for (std::int32_t i = 0; i < _maxNumber; ++i) {
    // The waiting card is set to the next number, and the deletion's end brings it into the hand
    // through UpdateCard. With maximum 5 the child sees 1 to 5 in one kind while title and voice
    // count along. The card drawn in between is overwritten on the next pass.
    if (_nextCard) _nextCard->SetInfo(kind, i + 1);
    DeleteCard();
    co_await Eng::Seconds(0.2f);
    SetTitle(i + 1, true);
    co_await PlayNumberSoundRoutine(i + 1, 0.0f);
    SetTitleMaterial(false);
    co_await Eng::Seconds(0.3f);
  }
  co_await Eng::Seconds(0.3f);
  DeleteCard();
  SetTitle(_currentNumber, true);
  co_await PlayLocalizedSoundRoutine(_nowFindCardSameOnGateAudioName, nullptr, false, false, 0.0f, false);
  co_await Eng::Seconds(0.1f);
  co_await PlayLocalizedSoundRoutine(_throwIncorrectCardsAudioName, nullptr, false, false, 0.0f, false);
  // The forced kind stays on during this wait, so the child practises with the kind just shown. It
  // is released before the rewind, whose new round draws mixed kinds again.
  co_await WaitingForPlayerCorrectActionRoutine();
  _incorrectCards.clear();
  _forcedType.reset();
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

Eng::Routine MathChooseCardsByNumberActivity::DuringRewindRoutine() {
  SetTitleMaterial(false);
  co_await MathNumberGatesActivity::DuringRewindRoutine();
}

Eng::Routine MathChooseCardsByNumberActivity::TutorialCoroutine() {
  co_await Eng::Until([this] {
    return IsCurrentPhrase(TaskExplanationPhrase()) || IsCurrentPhrase(_placeOnlyCorrectCardsAudioName);
  });
  // Skipped if the child has already dropped a card. Otherwise the places and the title blink
  // until a drop, for 5 s at most, and only then does the hand show the move from the card to the
  // second place.
  if (!_isDropPointFound) {
    _blinkCoroutine = StartRoutine(BlinkCoroutine());
    co_await Wait(5.0f, [this] { return _isDropPointFound; });
    StopBlink();
  }
  const Eng::Vector3 from = _draggableCard ? _draggableCard->Owner()->TransformPtr()->Position() : Eng::Vector3{};
  const Eng::Vector3 to =
      _cards.size() > 1 && _cards[1] ? _cards[1]->Owner()->TransformPtr()->Position() : Eng::Vector3{};
  co_await TutorialMovingHandCoroutine([this] { return _isDropPointFound; }, from, to, 5.0f, 5.0f, 3.0f, 0.7f);
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isDropPointFound); });
}

Eng::Routine MathChooseCardsByNumberActivity::BlinkCoroutine() {
  // Slots 0 to 2 of _blinkTweens belong to the places and slot 3 to the title, so the loop stops
  // at three places even if there are more.
  for (std::size_t i = 0; i < _cardPlaces.size() && i < 3; ++i)
    if (_cardPlaces[i]) _blinkTweens[i] = TweenUtil::GlowOutlineAndStay(_cardPlaces[i].Get(), 2.0f, nullptr, 0.3f);
  co_await Eng::Seconds(2.5f);
  if (_number) _blinkTweens[3] = TweenUtil::BlinkText(_number.Get(), 2.0f, nullptr, 0.4f);
  co_await Eng::Seconds(2.0f);
  co_await Eng::EndOfFrame{};
  _blinkCoroutine = {};
}

void MathChooseCardsByNumberActivity::StopBlink() {
  if (!_blinkCoroutine) return;
  if (_blinkCoroutine.IsRunning()) StopRoutine(_blinkCoroutine);
  _blinkCoroutine = {};
  for (std::size_t i = 0; i < _cardPlaces.size() && i < 3; ++i) {
    // The tween is killed before the sprite is restored; a live one would go on changing the
    // sprite.
    TweenUtil::TryKill(_blinkTweens[i]);
    _blinkTweens[i] = nullptr;
    if (_cardPlaces[i]) TweenUtil::StopSpriteBlink(_cardPlaces[i].Get(), true);
  }
  if (_number) TweenUtil::StopTextBlink(_number.Get(), _blinkTweens[3], true);
}

// The blinking runs as a routine of its own and would outlive the tutorial, so it is stopped here,
// but only when the base class did stop something.
bool MathChooseCardsByNumberActivity::StopTutorialCoroutine() {
  const bool stopped = MathNumberGatesActivity::StopTutorialCoroutine();
  if (stopped) StopBlink();
  return stopped;
}

// Adds to the base digest what this game changes. A card reads "kind:number", so kind 1 showing 4
// is "1:4", and a missing card, an empty list or no forced kind reads "-". The lists keep their
// order, so the same cards placed in another order give another digest.
void MathChooseCardsByNumberActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathNumberGatesActivity::AddStateDigest(digest);
  const auto card = [](const Eng::Handle<Card>& c) {
    return c ? std::to_string(static_cast<int>(c->CurrentType())) + ":" + std::to_string(c->CurrentNumber())
             : std::string("-");
  };
  const auto kinds = [](const std::vector<Kind>& list) {
    std::string text;
    for (const Kind k : list) text += (text.empty() ? "" : " ") + std::to_string(static_cast<int>(k));
    return text.empty() ? std::string("-") : text;
  };
  digest.Add("title", _number ? _number->Text() : std::string("-"));
  digest.Add("card", card(_draggableCard));
  digest.Add("next", card(_nextCard));
  digest.Add("right", kinds(_correctCards));
  digest.Add("wrong", kinds(_incorrectCards));
  digest.Add("forced", _forcedType ? std::to_string(static_cast<int>(*_forcedType)) : std::string("-"));
}

}  // namespace Halcyra::App::Classroom::Activities
