/*
 * Runs a matching task in which three number cards are dragged onto plates, and plate i is right
 * when it shows the same number as ten frame i. Awake records where cards and plates stand,
 * GetProperties settles the numbers, and ResetStateInternal puts the cards back and deals the
 * amounts to the frames. The drag callbacks then keep the plates' numbers up to date, with -1 for
 * an empty plate, and IsCompleted and UpdateResult read only those numbers. Cards are looked up by
 * number, so the three numbers must differ.
 */
#include "classroom/activities/assessment/amount_digit/math_preassesment_amount_digit_activity.h"

#include <algorithm>
#include <set>

#include "classroom/activities/assessment/assessment_details.h"
#include "classroom/activities/task_data.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
// Seconds; MoveCard uses it for both the tween and its own wait, so the two end together.
constexpr float kMoveDuration = 0.42f;
// A ten frame's cells: the largest amount a card can match.
constexpr std::int32_t kTenFrameCells = 10;
}  // namespace

// Null when the template lacks the card. The index is not checked, here or in the helpers below,
// so callers must pass 0 to _numbersCount - 1.
Eng::Handle<Eng::Transform> MathPreassesmentAmountDigitActivity::CardTransform(std::int32_t card) const {
  const auto& number = _textNumbers[static_cast<std::size_t>(card)];
  return number ? Eng::Handle<Eng::Transform>(number->Owner()->TransformPtr()) : nullptr;
}

// -1 stands for an empty plate and for a missing one. Neither can match a ten frame, whose dealt
// amount is at least 1.
std::int32_t MathPreassesmentAmountDigitActivity::PlateNumber(std::int32_t plate) const {
  const auto& p = _plates[static_cast<std::size_t>(plate)];
  return p ? p->CurrentNumber() : -1;
}

// The place recorded in Awake, before any drag. Only x and y are kept, so the card returns at
// depth 0.
Eng::Vector3 MathPreassesmentAmountDigitActivity::CardHome(std::int32_t i) const {
  const auto& p = _defaultNumberPositions[static_cast<std::size_t>(i)];
  return {p.x, p.y, 0.0f};
}

Eng::Vector3 MathPreassesmentAmountDigitActivity::PlatePosition(std::int32_t i) const {
  const auto& p = _platesPositions[static_cast<std::size_t>(i)];
  return {p.x, p.y, 0.0f};
}

// A card can be moved by two things: this class's own MoveCard, when another card displaces it, or
// the drag logic.
bool MathPreassesmentAmountDigitActivity::IsMoving(std::int32_t card) const {
  const auto& routine = _moveCoroutines[static_cast<std::size_t>(card)];
  return routine.IsRunning() || (_dragAndDropLogic && _dragAndDropLogic->IsRunning(card));
}

void MathPreassesmentAmountDigitActivity::Awake() {
  MathNumberGatesActivity::Awake();
  _transform = Eng::Handle<Eng::Transform>(Owner()->TransformPtr());
  _moveTweens.assign(_numbersCount, nullptr);
  _moveCoroutines.assign(_numbersCount, Eng::RoutineHandle{});
  // The template holds three of each (the parallel arrays are read by index).
  _textNumbers.resize(_numbersCount);
  // Missing template entries become null here, which keeps every index in range and is why later
  // code tests each entry before use.
  _plates.resize(_numbersCount);
  _tenFrames.resize(_numbersCount);
  _draggableObjects.clear();
  std::vector<Eng::Vector2> dropPoints;
  for (std::int32_t i = 0; i < _numbersCount; ++i) {
    const auto& card = _textNumbers[static_cast<std::size_t>(i)];
    // A missing card still adds a null entry, so that a position in this list stays the card's
    // index in the callbacks.
    _draggableObjects.push_back(card ? card->Owner()->GetComponentInChildren<DragAndDropLogic::Draggable>(true)
                                     : nullptr);
    const auto& plate = _plates[static_cast<std::size_t>(i)];
    const Eng::Vector3 at = plate ? plate->Owner()->TransformPtr()->Position() : Eng::Vector3{};
    _platesPositions[static_cast<std::size_t>(i)] = {at.x, at.y};
    dropPoints.push_back({at.x, at.y});
    const auto home = CardTransform(i);
    const Eng::Vector3 h = home ? home->Position() : Eng::Vector3{};
    _defaultNumberPositions[static_cast<std::size_t>(i)] = {h.x, h.y};
  }
  _dragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  // The callbacks capture this handle and test it at each call, instead of relying on a bare
  // `this`.
  Eng::Handle<MathPreassesmentAmountDigitActivity> self(this);
  _dragAndDropLogic->Initialization(
      _draggableObjects, std::move(dropPoints),
      [self](int i) {
        if (self) self->BeginDrag(i);
      },
      nullptr,
      [self](int i, int p) {
        if (self) self->DropPointFound(i, p);
      },
      [self](int i) {
        if (self) self->EndDrag(i);
      },
      false);
}

void MathPreassesmentAmountDigitActivity::GetProperties() {
  MathNumberGatesActivity::GetProperties();
  // Keeps the fallback numbers below within a ten frame: 3 gives 1, 2, 3 and 10 gives 8, 9, 10.
  _maxNumber = std::clamp(_maxNumber, 3, 10);
  const std::vector<std::int32_t> numbers = GetPropertyIntArray("numbers");
  // A list of another length, an empty one included, goes to the fallback without a report from
  // here.
  bool valid = numbers.size() == static_cast<std::size_t>(_numbersCount);
  if (valid) {
    // Each number a ten frame can show, none twice (two equal numbers would
    // give two equal result keys).
    const std::set<std::int32_t> distinct(numbers.begin(), numbers.end());
    const bool inRange = std::all_of(numbers.begin(), numbers.end(),
                                     [](std::int32_t n) { return n >= 1 && n <= kTenFrameCells; });
    if (distinct.size() != numbers.size() || !inRange) {
      ReportTaskData(this, "numbers", "three different numbers from 1 to 10 are needed");
      valid = false;
    }
  }
  if (valid)
    std::copy(numbers.begin(), numbers.end(), _numbers.begin());
  else
    _numbers = {_maxNumber - 2, _maxNumber - 1, _maxNumber};
}

void MathPreassesmentAmountDigitActivity::ResetStateInternal() {
  _isPointFound = false;
  MathNumberGatesActivity::ResetStateInternal();
  if (IsOnline && NetworkIgnoreSync) {
    auto ignore = [this](Eng::Object* object) {
      if (object) NetworkIgnoreSync(Eng::Handle<Eng::Object>(object));
    };
    ignore(_dragAndDropLogic.Get());
    for (const auto& card : _textNumbers) ignore(card.Get());
    for (const auto& plate : _plates) ignore(plate.Get());
    for (const auto& frame : _tenFrames) ignore(frame.Get());
  }
  Assessment::ClearDetails(Result().get());
  if (_dragAndDropLogic) _dragAndDropLogic->ResetState();
  for (std::int32_t i = 0; i < _numbersCount; ++i) {
    // Must come before the card is placed, or a move still running would carry it away from its
    // home again.
    StopCardMove(i);
    if (const auto& card = _textNumbers[static_cast<std::size_t>(i)]) {
      card->SetCurrentNumber(_numbers[static_cast<std::size_t>(i)]);
      auto transform = CardTransform(i);
      // A card dropped earlier is still a child of its plate, so it is taken back before its
      // position is set.
      transform->SetParent(_transform, true);
      transform->SetPosition(CardHome(i));
    }
    if (const auto& plate = _plates[static_cast<std::size_t>(i)]) plate->SetCurrentNumber(-1);
    _plateIndexes[static_cast<std::size_t>(i)] = -1;
  }
  // Deals without repeats by removing each drawn amount. With 3, 5, 8 and draws 1, 1, 0 the frames
  // get 5, 8, 3. A missing frame still uses up its draw.
  std::vector<std::int32_t> amounts(_numbers.begin(), _numbers.end());
  for (std::int32_t i = 0; i < _numbersCount; ++i) {
    const std::int32_t r = Eng::Random::Range(0, static_cast<std::int32_t>(amounts.size()));
    if (const auto& frame = _tenFrames[static_cast<std::size_t>(i)])
      frame->SetCurrentNumber(amounts[static_cast<std::size_t>(r)]);
    amounts.erase(amounts.begin() + r);
  }
}

// Ends both halves of a move, the waiting routine and the tween; stopping one alone would leave
// the other going.
void MathPreassesmentAmountDigitActivity::StopCardMove(std::int32_t card) {
  StopMove(_moveCoroutines[static_cast<std::size_t>(card)], _moveTweens[static_cast<std::size_t>(card)], false);
}

// Lifts a card. If a plate shows its number, that plate is emptied at once and remembered in
// _plateIndexes, so that DropPointFound can send a displaced card there. The entry is -1 when the
// card came from no plate.
void MathPreassesmentAmountDigitActivity::BeginDrag(int index) {
  if (index < 0 || index >= _numbersCount) return;
  StopCardMove(index);
  if (auto transform = CardTransform(index)) transform->SetParent(_transform, true);
  const auto& card = _textNumbers[static_cast<std::size_t>(index)];
  const std::int32_t number = card ? card->CurrentNumber() : -1;
  for (std::int32_t p = 0; p < _numbersCount; ++p)
    if (PlateNumber(p) == number) {
      _plates[static_cast<std::size_t>(p)]->SetCurrentNumber(-1);
      _plateIndexes[static_cast<std::size_t>(index)] = p;
      break;
    }
  Quarn::Sound::SoundUtil::PlayOnce(_plateTakeSound);
}

// Puts a card on a plate and moves out the one already there. If card 0 (number 3) was lifted from
// plate 0 and dropped on plate 2, which shows 8, plate 0 takes 8 and that card slides to it, while
// plate 2 takes 3. Had card 0 come from its home, the card with 8 would slide to its own home.
void MathPreassesmentAmountDigitActivity::DropPointFound(int index, int plateIndex) {
  if (index < 0 || index >= _numbersCount || plateIndex < 0 || plateIndex >= _numbersCount) return;
  _isPointFound = true;
  const auto& plate = _plates[static_cast<std::size_t>(plateIndex)];
  // Read before the plate takes the new number. A card dropped back on its own plate finds -1
  // here, as BeginDrag emptied it, so nothing is displaced.
  const std::int32_t occupant = PlateNumber(plateIndex);
  if (occupant >= 1) {
    for (std::int32_t j = 0; j < _numbersCount; ++j) {
      const auto& other = _textNumbers[static_cast<std::size_t>(j)];
      if (!other || other->CurrentNumber() != occupant) continue;
      const std::int32_t from = _plateIndexes[static_cast<std::size_t>(index)];
      Eng::Vector3 target = CardHome(j);
      if (from >= 0) {
        // The number changes before the slide starts, so IsCompleted already sees the final layout
        // while the card is moving.
        _plates[static_cast<std::size_t>(from)]->SetCurrentNumber(other->CurrentNumber());
        _plateIndexes[static_cast<std::size_t>(index)] = -1;
        target = PlatePosition(from);
      }
      StopCardMove(j);
      _moveCoroutines[static_cast<std::size_t>(j)] = StartRoutine(MoveCard(j, target));
      break;
    }
  }
  const auto& card = _textNumbers[static_cast<std::size_t>(index)];
  if (auto transform = CardTransform(index); transform && plate)
    transform->SetParent(Eng::Handle<Eng::Transform>(plate->Owner()->TransformPtr()), true);
  if (plate && card) plate->SetCurrentNumber(card->CurrentNumber());
  _plateIndexes[static_cast<std::size_t>(index)] = -1;
  Quarn::Sound::SoundUtil::PlayOnce(_platePutSound);
}

// Only the visible part of a displacement: the plates' numbers were settled by DropPointFound. The
// card is raised to the drag layer for the slide, and its layers are restored once the wait and
// that frame are over.
Eng::Routine MathPreassesmentAmountDigitActivity::MoveCard(std::int32_t card, Eng::Vector3 target) {
  const auto draggable = _draggableObjects[static_cast<std::size_t>(card)];
  if (draggable) draggable->BringToDragLayer();
  if (auto transform = CardTransform(card))
    _moveTweens[static_cast<std::size_t>(card)] = Tweening::Move(transform.Get(), target, kMoveDuration);
  co_await Eng::Seconds(kMoveDuration);
  co_await Eng::EndOfFrame{};
  RestoreLayers(draggable.Get());
  Quarn::Sound::SoundUtil::PlayOnce(_platePutSound);
}

void MathPreassesmentAmountDigitActivity::EndDrag(int index) {
  if (index < 0 || index >= _numbersCount) return;
  // BeginDrag has already emptied the plate, so only the remembered index is left to clear. A
  // stale one would make a later drop from home send the displaced card to that plate.
  _plateIndexes[static_cast<std::size_t>(index)] = -1;
  Quarn::Sound::SoundUtil::PlayOnce(_platePutSound);
}

// Compares by position, so the right numbers on the wrong plates do not count. A missing frame
// means the task is never complete.
bool MathPreassesmentAmountDigitActivity::IsCompleted() {
  for (std::int32_t i = 0; i < _numbersCount; ++i) {
    const auto& frame = _tenFrames[static_cast<std::size_t>(i)];
    if (!frame || PlateNumber(i) != frame->CurrentNumber()) return false;
  }
  return true;
}

// Records one true or false per amount, keyed by the frame's number. Frames 5, 8, 3 with plates 5,
// 3, 8 give true for 5 and false for 8 and 3. The details are filled before the base call, which
// takes over onComplete.
void MathPreassesmentAmountDigitActivity::UpdateResult(Action onComplete) {
  auto& details = Assessment::BeginDetails(*Result());
  for (std::int32_t i = 0; i < _numbersCount; ++i) {
    const auto& frame = _tenFrames[static_cast<std::size_t>(i)];
    if (!frame) continue;
    details.Set(Assessment::NumberKey(frame->CurrentNumber()), std::any(PlateNumber(i) == frame->CurrentNumber()));
  }
  MathNumberGatesActivity::UpdateResult(std::move(onComplete));
}

// The hand shows the gesture, not the answer: it goes from card 1 to plate 1 although the frames
// are dealt at random. The first drop on a plate sets _isPointFound, which stays set until the
// next reset.
Eng::Routine MathPreassesmentAmountDigitActivity::TutorialCoroutine() {
  co_await TutorialMovingHandCoroutine([this] { return Quarn::Util::Check(_isPointFound); }, CardHome(1),
                                       PlatePosition(1), 5.0f, 5.0f, 3.0f, 0.7f);
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isPointFound); });
}

// The cards' numbers, the dealt ten frames and what each plate shows.
void MathPreassesmentAmountDigitActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  // Missing parts are written as -1 instead of being left out, so the digest has the same entries
  // in the same order each time.
  for (std::int32_t i = 0; i < _numbersCount; ++i) {
    const std::string n = std::to_string(i);
    const auto& card = _textNumbers[static_cast<std::size_t>(i)];
    const auto& frame = _tenFrames[static_cast<std::size_t>(i)];
    digest.Add("card[" + n + "]", card ? card->CurrentNumber() : -1);
    digest.Add("tenFrame[" + n + "]", frame ? frame->CurrentNumber() : -1);
    digest.Add("plate[" + n + "]", PlateNumber(i));
  }
}

}  // namespace Halcyra::App::Classroom::Activities
