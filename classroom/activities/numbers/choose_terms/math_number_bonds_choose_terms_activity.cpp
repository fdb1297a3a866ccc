/*
 * Lets the child put number stones on places until the numbers on them add up to a given sum.
 * Drags and taps share the same steps: BeginStep lifts a stone and frees its place, DropStep fills
 * a place, and EndStep settles a stone without one. A place is empty while it is active and taken
 * once it is inactive; completion, tutorial, help and state digest all read that flag. Awake sizes
 * the tween and routine lists that share the stones' and places' indexes, so it has to run before
 * any of these. After a second failure a walkthrough blocks and frees stones by their pairs, and
 * Rewind clears up behind it.
 */
#include "classroom/activities/numbers/choose_terms/math_number_bonds_choose_terms_activity.h"

#include <algorithm>

#include "classroom/activities/task_data.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;
using Draggable = Halcyra::Lib::Util::BaseDraggableObject;

}  // namespace

using ThisActivity = MathNumberBondsChooseTermsActivity;

// --- creation and task -----------------------------------------------------------------------

void ThisActivity::Awake() {
  MathNumberActivity::Awake();
  const std::size_t stones = _draggableStones.size();
  // Entry i of each list belongs to stone i, or to place i in the last one. StopTapMove, Glow and
  // StopStoneBlink check their index against these sizes and do nothing while the lists are empty.
  _blinkTweens.assign(stones, nullptr);
  _movingTweens.assign(stones, nullptr);
  _movingCoroutines.assign(stones, Eng::RoutineHandle{});
  _dropPointBlinkTweens.assign(_dropPointStones.size(), nullptr);

  // A missing stone still adds a null entry, and a missing place adds a point at the origin, so
  // the indexes handed back by the drag logic fit the stone and place lists.
  std::vector<Eng::Handle<Draggable>> draggables;
  for (const auto& stone : _draggableStones)
    draggables.push_back(stone ? stone->GetComponentInChildren<Draggable>(true) : nullptr);
  // The places' own positions are taken when they wake, which may be after
  // this component: read their transforms.
  std::vector<Eng::Vector2> points;
  for (const auto& place : _dropPointStones) {
    const Eng::Vector3 p = place ? place->GetTransform()->Position() : Eng::Vector3{};
    points.emplace_back(p.x, p.y);
  }
  _dragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  // The callbacks hold a handle and test it before use, so a drag that ends after the activity is
  // gone does nothing.
  Eng::Handle<ThisActivity> self(this);
  // Drags enter the same three steps that taps use. The callback with two ints and a result tells
  // whether a place is closed to a stone: it says yes for a taken place, a missing place, and when
  // the activity no longer exists.
  _dragAndDropLogic->Initialization(
      std::move(draggables), std::move(points),
      [self](int index) {
        if (self) self->BeginStep(index);
      },
      [self](int, int place) { return !self || !self->PlaceAt(place) || !self->PlaceAt(place)->IsActive(); },
      [self](int index, int place) {
        if (self) self->DropStep(index, place);
      },
      [self](int index) {
        if (self) self->EndStep(index);
      },
      true);
}

void ThisActivity::GetProperties() {
  std::vector<std::int32_t> numbers;
  for (std::size_t i = 0; i < _draggableStones.size(); ++i) {
    const auto n = static_cast<std::int32_t>(i) + 1;
    // Property names count from 1 and the default is the same number: the stone at index 2 asks
    // for "number3" with 3 as the default.
    numbers.push_back(GetPropertyInt("number" + std::to_string(n), n));
    if (_draggableStones[i]) _draggableStones[i]->SetCurrentNumber(numbers.back());
  }
  _sum = GetPropertyInt("sum", 0);
  // The walkthrough needs one pair of stones that makes the sum.
  bool paired = false;
  for (auto partner : PairTerms(numbers, _sum)) paired = paired || partner >= 0;
  // Only reports; the numbers and the sum stay as they were read and the activity goes on with
  // them.
  if (!paired) {
    std::string shown;
    for (auto n : numbers) shown += (shown.empty() ? "" : ", ") + std::to_string(n);
    ReportTaskData(this, "sum", "no two stones (" + shown + ") add up to " + std::to_string(_sum));
  }
}

// Gives each stone the index of its partner, or -1 for none. Stones 1 2 3 4 5 with sum 6 give 4 3
// -1 1 0: 1 goes with 5, 2 with 4, and 3 is left over. The first match wins, so of three stones of
// 3 the first two pair up and the third stays alone.
std::vector<std::int32_t> ThisActivity::PairTerms(const std::vector<std::int32_t>& numbers, std::int32_t sum) {
  std::vector<std::int32_t> partner(numbers.size(), -1);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (partner[i] >= 0) continue;
    for (std::size_t j = 0; j < numbers.size(); ++j) {
      // The test on j == i stops a single 3 from making 6 with itself, and the test on partner[j]
      // keeps a stone from joining two pairs.
      if (j == i || partner[j] >= 0 || numbers[i] + numbers[j] != sum) continue;
      partner[i] = static_cast<std::int32_t>(j);
      partner[j] = static_cast<std::int32_t>(i);
      break;
    }
  }
  return partner;
}

// One empty place is enough for false. Otherwise only the total counts, not which stones were
// chosen: 2 and 4 make 6, 2 and 5 do not. A stone still gliding after a tap does not count yet,
// because its place stays active until DropStep.
bool ThisActivity::IsCompleted() {
  std::int32_t total = 0;
  for (const auto& place : _dropPointStones) {
    if (!place) continue;
    if (place->IsActive()) return false;
    total += place->CurrentNumber();
  }
  return total == _sum;
}

// Returns null outside the list, so callers can pass -1 for "no partner" and need only the null
// check.
Stone* ThisActivity::StoneAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _draggableStones.size()) return nullptr;
  return _draggableStones[static_cast<std::size_t>(index)].Get();
}

DropPointStone* ThisActivity::PlaceAt(std::int32_t place) const {
  if (place < 0 || static_cast<std::size_t>(place) >= _dropPointStones.size()) return nullptr;
  return _dropPointStones[static_cast<std::size_t>(place)].Get();
}

// A missing place counts as not taken.
bool ThisActivity::IsTaken(std::int32_t place) const {
  auto* p = PlaceAt(place);
  return p && !p->IsActive();
}

// --- reset -----------------------------------------------------------------------------------

void ThisActivity::ResetStateInternal() {
  if (IsOnline && NetworkIgnoreSync) {
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_sumNumber.Get()));
    for (const auto& stone : _draggableStones) NetworkIgnoreSync(Eng::Handle<Eng::Object>(stone.Get()));
    for (const auto& place : _dropPointStones) NetworkIgnoreSync(Eng::Handle<Eng::Object>(place.Get()));
  }
  for (const auto& place : _dropPointStones) {
    if (!place) continue;
    place->SetIsActive(true);
    // -1 marks a place that no stone has claimed; TapMove looks for it together with the active
    // flag when it picks a free place.
    place->SetCurrentNumber(-1);
    place->CurrentStone = nullptr;
  }
  for (std::size_t i = 0; i < _draggableStones.size(); ++i) {
    if (_draggableStones[i]) _draggableStones[i]->ResetSortingOrder();
    // A tap move left running would wake later and call DropStep, filling a place that was emptied
    // just above.
    StopTapMove(static_cast<std::int32_t>(i));
  }
  if (_dragAndDropLogic) _dragAndDropLogic->ResetState();
  if (_tobble) _tobble->SetTrigger("Idle");
}

void ThisActivity::ResetState(ResultType result) {
  MathNumberActivity::ResetState(result);
  for (const auto& place : _dropPointStones) {
    if (!place) continue;
    place->SetIsDropPoint(true);
    place->SetIsActive(true);
  }
  // Written from _sum, so the number shown is the one IsCompleted compares with.
  if (_sumNumber) _sumNumber->SetCurrentNumber(_sum);
}

// --- drags and taps --------------------------------------------------------------------------

void ThisActivity::StopTapMove(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _movingCoroutines.size()) return;
  const auto i = static_cast<std::size_t>(index);
  // The routine goes before its tween, so its closing step cannot run for a move that was broken
  // off. The stone stays where it is, and any claim on a place is left for BeginStep to clear.
  if (_movingCoroutines[i]) StopRoutine(_movingCoroutines[i]);
  _movingCoroutines[i] = Eng::RoutineHandle{};
  TweenUtil::KillAndClear(_movingTweens[i]);
}

// Returns whether the stone was lying on a place or had claimed one, which tells a tap which way
// to send it. A second tap in mid-flight finds the claim made by TapMove, so the stone turns round
// and goes home.
bool ThisActivity::BeginStep(std::int32_t index) {
  auto* stone = StoneAt(index);
  if (!stone) return false;
  // Has to come before the places are freed, or the old move could still fill one of them
  // afterwards.
  StopTapMove(index);
  stone->ResetSortingOrder();
  stone->SetIsActive(false);
  Quarn::Sound::SoundUtil::PlayOnce(_stoneTapSound);
  _isStoneMoved = true;
  bool fromPlace = false;
  for (const auto& place : _dropPointStones) {
    if (!place || place->CurrentStone.Get() != stone) continue;
    place->SetCurrentNumber(-1);
    place->CurrentStone = nullptr;
    place->SetIsActive(true);
    fromPlace = true;
  }
  return fromPlace;
}

// Number, stone and active flag of the place change together with no wait between them, so other
// code does not see a place half filled. With a missing stone or place nothing changes.
void ThisActivity::DropStep(std::int32_t index, std::int32_t placeIndex) {
  auto* stone = StoneAt(index);
  auto* place = PlaceAt(placeIndex);
  if (!stone || !place) return;
  stone->SetSortingOrder(place->SortingOrder());
  stone->SetIsActive(true);
  place->SetCurrentNumber(stone->CurrentNumber());
  place->CurrentStone = Eng::Handle<Stone>(stone);
  // From here on the place counts as taken for IsTaken, IsCompleted and the digest.
  place->SetIsActive(false);
  _isPointFound = true;
  Quarn::Sound::SoundUtil::PlayOnce(_stoneDropSound);
}

// Undoes the lifted state set by BeginStep. It touches no place, since BeginStep has already freed
// the one the stone came from.
void ThisActivity::EndStep(std::int32_t index) {
  auto* stone = StoneAt(index);
  if (!stone) return;
  stone->ResetSortingOrder();
  stone->SetIsActive(true);
}

void ThisActivity::StoneTapHandler(std::int32_t index) {
  if (!StoneAt(index)) return;
  const bool fromPlace = BeginStep(index);
  const auto i = static_cast<std::size_t>(index);
  // When all places are taken, TapMove reaches no wait and is over before StartRoutine returns, so
  // its handle must not be kept as a running move.
  auto handle = StartRoutine(TapMove(index, fromPlace));
  // A move that ended at once has cleared its entries already.
  _movingCoroutines[i] = handle.IsRunning() ? handle : Eng::RoutineHandle{};
}

// Sends a stone home if it came from a place, otherwise to the first free place. The index must be
// valid, which StoneTapHandler has checked.
Eng::Routine ThisActivity::TapMove(std::int32_t index, bool fromPlace) {
  const auto i = static_cast<std::size_t>(index);
  auto stone = _draggableStones[i];
  if (fromPlace) {
    // The target is the zero point of the stone's parent, its home, so no start position has to be
    // remembered.
    _movingTweens[i] = Tweening::LocalMove(stone->GetTransform().Get(), Eng::Vector3{}, kTapMoveDuration);
    co_await Eng::Seconds(kTapMoveDuration);
    co_await Eng::EndOfFrame{};
    EndStep(index);
  } else {
    std::int32_t free = -1;
    // An active place may already be claimed by another stone on its way; its number is then no
    // longer -1 and the search passes over it. Two quick taps therefore go to two different
    // places.
    for (std::size_t p = 0; p < _dropPointStones.size() && free < 0; ++p) {
      const auto& place = _dropPointStones[p];
      if (place && place->IsActive() && place->CurrentNumber() == -1) free = static_cast<std::int32_t>(p);
    }
    if (free < 0) {
      // Without a free place the stone does not move, but BeginStep has switched it off, so it
      // must be switched on again.
      EndStep(index);
    } else {
      auto place = _dropPointStones[static_cast<std::size_t>(free)];
      // Claims the place before the wait, while it is still active. Later taps then skip it, and
      // BeginStep can find and release the claim if this stone is picked up in flight.
      place->SetCurrentNumber(stone->CurrentNumber());
      place->CurrentStone = stone;
      _movingTweens[i] = Tweening::Move(stone->GetTransform().Get(), place->Position(), kTapMoveDuration);
      co_await Eng::Seconds(kTapMoveDuration);
      co_await Eng::EndOfFrame{};
      // Runs only after the time of the glide and the end of that frame, so the place becomes
      // taken when the stone has arrived and not when it sets off.
      DropStep(index, free);
    }
  }
  // Clears the finished entries, so a later StopTapMove does not act on a move that is over.
  _movingCoroutines[i] = Eng::RoutineHandle{};
  _movingTweens[i] = nullptr;
}

// --- endings ---------------------------------------------------------------------------------

Eng::Routine ThisActivity::JumpEnding(bool right, Action onComplete) {
  // Starts the jump, waits until the mascot has reached its resting state ("Idle_end" when right,
  // "Sad_idle_loop" when wrong), and only then calls onComplete. Without a mascot the call comes
  // at once.
  auto mascot = _tobble;
  if (mascot) {
    mascot->SetTrigger("Jump");
    mascot->SetBool("RightAnswer", right);
    const std::string state = right ? "Idle_end" : "Sad_idle_loop";
    // Also true when the mascot has gone during the jump; otherwise the wait would not end and
    // onComplete would not be called.
    std::function<bool()> arrived = [mascot, state] {
      return !mascot || mascot->GetCurrentAnimatorStateInfo(0).IsName(state);
    };
    co_await Level::View::WaitUntil(arrived);
  }
  if (onComplete) onComplete();
}

// Works out the answer from the places at the moment of the call, before the jump begins, so later
// changes to the places do not alter the ending. The failed ending does the same.
Eng::Routine ThisActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator>, Action onComplete) {
  return JumpEnding(IsCompleted(), std::move(onComplete));
}

Eng::Routine ThisActivity::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator>, Action onComplete) {
  return JumpEnding(IsCompleted(), std::move(onComplete));
}

void ThisActivity::JumpHandler() { Quarn::Sound::SoundUtil::PlayOnce(_jumpSound); }
void ThisActivity::StepsHandler() { Quarn::Sound::SoundUtil::PlayOnce(_stepsSound); }
void ThisActivity::JumpWrongHandler() { Quarn::Sound::SoundUtil::PlayOnce(_jumpWrongSound); }
void ThisActivity::HappyHandler() { PlayTobbleFunSound(); }
void ThisActivity::SadHandler() { PlayTobbleSadSound(); }

// --- work on mistakes ------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
}

// Stores the tween under the index of its stone or place, because StopStoneBlink recognises a glow
// by that entry.
void ThisActivity::Glow(const Eng::Handle<Eng::SpriteRenderer>& outline, Tweens& tweens, std::size_t index) {
  if (!outline || index >= tweens.size()) return;
  tweens[index] = TweenUtil::GlowOutlineAndStay(outline.Get(), 2.0f, nullptr, 0.4f);
}

// Does nothing unless a tween is stored, so it may be called for outlines that do not glow, as
// Rewind does. The tween is killed first, since it could otherwise change the colour again; full
// alpha then leaves the outline ready for its next use.
void ThisActivity::StopStoneBlink(const Eng::Handle<Eng::SpriteRenderer>& outline, std::size_t index,
                                  Tweens& tweens) {
  if (index >= tweens.size() || !tweens[index]) return;
  TweenUtil::KillAndClear(tweens[index]);
  if (!outline) return;
  Eng::Color c = outline->Color();
  c.a = 1.0f;
  outline->SetColor(c);
  outline->Owner()->SetActive(false);
}

Eng::Routine ThisActivity::OnFirstFail() { co_await Say(_firstFailExplanationPhrase1); }

// Shows the sum on the ten frame, has the child place one stone of a pair, counts the rest and
// then asks for the partner. Stones are blocked and freed between these parts so that the child
// can move only what the current part needs.
Eng::Routine ThisActivity::OnSecondFail() {
  std::vector<Eng::Handle<Eng::SpriteRenderer>> counters;
  if (_tenFrame) counters = _tenFrame->Items();
  // Gives null past the end of the ten frame, so a sum larger than the number of counters is still
  // spoken and counted, only without a glow.
  auto counter = [&counters](std::int32_t k) -> Eng::SpriteRenderer* {
    return k >= 0 && static_cast<std::size_t>(k) < counters.size() ? counters[static_cast<std::size_t>(k)].Get()
                                                                     : nullptr;
  };
  // 1-2: the ten frame shows the sum.
  if (_tenFrameSpriteRenderer) Tweening::Fade(_tenFrameSpriteRenderer.Get(), 1.0f, 0.4f);
  co_await Say(_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2);
  if (_sumNumber) _sumNumber->Highlight();
  if (_tenFrame) _tenFrame->SetCurrentNumber(_sum);
  for (std::int32_t k = 0; k < _sum; ++k)
    if (auto* c = counter(k)) TweenUtil::GlowOutlineAndStay(c, 2.0f, nullptr, 0.4f);
  co_await PlayNumberSoundRoutine(_sum, 0.0f);
  co_await Eng::Seconds(1.0f);

  // 3-4: the stones that pair up glow; the others stay blocked.
  if (_sumNumber) _sumNumber->Unhighlight();
  std::vector<std::int32_t> numbers;
  for (const auto& stone : _draggableStones) {
    // A missing stone adds 0 to keep the list in step with the stones; the partner indexes are
    // used directly on _draggableStones below.
    numbers.push_back(stone ? stone->CurrentNumber() : 0);
    if (stone) stone->SetIsBlocked(true);
  }
  const std::vector<std::int32_t> partner = PairTerms(numbers, _sum);
  for (std::size_t i = 0; i < _draggableStones.size(); ++i) {
    // All stones were blocked just before, and only those with a partner are freed again. With
    // stones 1 to 5 and sum 6 the 3 stays blocked, as no second stone would complete it.
    if (partner[i] < 0 || !_draggableStones[i]) continue;
    Glow(_draggableStones[i]->Outline(), _blinkTweens, i);
    _draggableStones[i]->SetIsBlocked(false);
  }
  if (auto* place0 = PlaceAt(0)) Glow(place0->Outline(), _dropPointBlinkTweens, 0);
  co_await Say(_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_1);

  // 5-6: the child puts a first stone.
  co_await WaitingForPlayerActionRoutine([this] { return !IsTaken(0) && !IsTaken(1); }, 0.0f);
  // One stone has been placed by now. The pairs are blocked again so that no second stone can come
  // in while the first term is being explained.
  for (std::size_t i = 0; i < _draggableStones.size(); ++i) {
    if (partner[i] < 0 || !_draggableStones[i]) continue;
    StopStoneBlink(_draggableStones[i]->Outline(), i, _blinkTweens);
    _draggableStones[i]->SetIsBlocked(true);
  }
  if (auto* place0 = PlaceAt(0)) StopStoneBlink(place0->Outline(), 0, _dropPointBlinkTweens);
  co_await Say(_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_2);

  // 7-8: the first term in yellow.
  const std::int32_t taken = IsTaken(0) ? 0 : 1;
  const std::int32_t firstTerm = PlaceAt(taken) ? PlaceAt(taken)->CurrentNumber() : 0;
  // Takes the stone from place 0 if there is one, else from place 1: only place 0 glowed, but the
  // child may have used either.
  Eng::Handle<Stone> firstStone = PlaceAt(0) && PlaceAt(0)->CurrentStone ? PlaceAt(0)->CurrentStone
                                  : PlaceAt(1)                           ? PlaceAt(1)->CurrentStone
                                                                         : Eng::Handle<Stone>{};
  if (firstStone) firstStone->Highlight();
  // Must be read before the counters turn yellow. The colour of the first counter stands for all
  // of them when Rewind puts the colours back.
  const Eng::Color remembered = counter(0) ? counter(0)->Color() : Eng::Color::White();
  std::vector<std::int32_t> coloured;
  // Colours one counter after another, 0.2 seconds apart, and notes only those that exist, so
  // Rewind has the exact list to restore.
  for (std::int32_t k = 0; k < firstTerm; ++k) {
    if (auto* c = counter(k)) {
      Tweening::ColorTo(c, Eng::Color(_yellow), 0.2f);
      coloured.push_back(k);
    }
    co_await Eng::Seconds(0.2f);
  }
  co_await PlayNumberSoundRoutine(firstTerm, 0.0f);
  co_await Eng::Seconds(0.5f);

  // 9-11: count the rest.
  if (firstStone) firstStone->Unhighlight();
  co_await Say(_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_3);
  // k runs over the counters that are not yellow while the spoken number starts again at 1. With
  // sum 6 and first term 2, k goes from 2 to 5 and the voice says 1 2 3 4, ending on the number of
  // the partner stone.
  for (std::int32_t k = firstTerm, said = 1; k < _sum; ++k, ++said) {
    if (auto* c = counter(k)) TweenUtil::GlowOutlineAndStay(c, 2.0f, nullptr, 0.4f);
    co_await PlayNumberSoundRoutine(said, 0.0f);
  }
  co_await Say(_classroom_Math_Block2_NumberBonds_Choose_OneTerm_WithSum_Mis2_4);

  // 12-13: the partner goes on the empty place.
  const std::int32_t empty = IsTaken(0) ? 1 : 0;
  if (auto* place = PlaceAt(empty)) Glow(place->Outline(), _dropPointBlinkTweens, static_cast<std::size_t>(empty));
  // Looks up the partner found before the first stone was placed. If none is found mate stays -1,
  // StoneAt gives null, and no stone is freed or made to glow.
  std::int32_t mate = -1;
  for (std::size_t i = 0; i < _draggableStones.size(); ++i)
    if (firstStone && _draggableStones[i] == firstStone) mate = partner[i];
  Stone* partnerStone = StoneAt(mate);
  if (partnerStone) partnerStone->SetIsBlocked(false);
  // The child first gets five seconds without a hint. If the sum is not complete by then, the
  // partner glows and its number is spoken, and the second wait has no time limit.
  const float until = Eng::Time::Elapsed() + 5.0f;
  co_await WaitingForPlayerActionRoutine([this, until] { return !IsCompleted() && Eng::Time::Elapsed() < until; },
                                         0.0f);
  if (!IsCompleted()) {
    if (partnerStone) Glow(partnerStone->Outline(), _blinkTweens, static_cast<std::size_t>(mate));
    co_await PlayNumberSoundRoutine(partnerStone ? partnerStone->CurrentNumber() : 0, 0.0f);
    co_await WaitingForPlayerActionRoutine([this] { return !IsCompleted(); }, 0.0f);
  }
  co_await TryWithoutMeAndRewind(Rewind(std::move(coloured), remembered), std::nullopt);
}

// Takes its arguments by value because it keeps using them after its waits. It puts back what the
// walkthrough changed, and does so before DuringRewindRoutine takes over.
Eng::Routine ThisActivity::Rewind(std::vector<std::int32_t> coloured, Eng::Color colour) {
  co_await Eng::Seconds(1.0f);
  if (_tenFrameSpriteRenderer) Tweening::Fade(_tenFrameSpriteRenderer.Get(), 0.0f, 0.1f);
  if (_tenFrame) {
    _tenFrame->SetCurrentNumber(0);
    const auto& counters = _tenFrame->Items();
    for (auto k : coloured)
      if (static_cast<std::size_t>(k) < counters.size() && counters[static_cast<std::size_t>(k)])
        counters[static_cast<std::size_t>(k)]->SetColor(colour);
  }
  for (std::size_t p = 0; p < _dropPointStones.size(); ++p)
    if (_dropPointStones[p]) StopStoneBlink(_dropPointStones[p]->Outline(), p, _dropPointBlinkTweens);
  // Goes over all stones, not only the pairs, since the walkthrough also blocked those without a
  // partner; a stone left blocked would stay so in the next try.
  for (std::size_t i = 0; i < _draggableStones.size(); ++i) {
    if (!_draggableStones[i]) continue;
    StopStoneBlink(_draggableStones[i]->Outline(), i, _blinkTweens);
    _draggableStones[i]->SetIsBlocked(false);
  }
  co_await DuringRewindRoutine();
}

// --- tutorial --------------------------------------------------------------------------------

Eng::Routine ThisActivity::TutorialCoroutine() {
  // Halfway between the second and the fifth stone (the nearest stones a
  // shorter row has).
  const auto last = static_cast<std::int32_t>(_draggableStones.size()) - 1;
  // Shorter rows fall back on their last stone: three stones give indexes 1 and 2, a single stone
  // gives 0 twice. With no stones both are null and the hand starts from the origin.
  auto* from = StoneAt(std::min(1, last));
  auto* to = StoneAt(std::min(4, last));
  const Eng::Vector3 start =
      from && to ? (from->Position() + to->Position()) * 0.5f : (from ? from->Position() : Eng::Vector3{});
  // Shows the hand for place 0 and then for place 1, each tied to that place being taken; a
  // missing place is skipped.
  for (std::int32_t place = 0; place < 2; ++place) {
    auto* p = PlaceAt(place);
    if (!p) continue;
    co_await TutorialMovingHandCoroutine([this, place] { return IsTaken(place); }, start, p->Position(), 5.0f, 5.0f,
                                         3.0f, 0.7f);
  }
  // Watches the flags set by BeginStep and DropStep, so lifting a stone counts as well as placing
  // one.
  co_await TutorialNextHandCoroutine(
      [this] { return Quarn::Util::Check(_isStoneMoved) || Quarn::Util::Check(_isPointFound); });
}

// An empty place is written as "-". A place only claimed by a gliding stone is still active and so
// reads "-" too; its number appears once DropStep has run. With sum 6 and a 2 on the first place
// the entries are 6, 2 and "-".
void ThisActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("sum", _sum);
  for (std::size_t p = 0; p < _dropPointStones.size(); ++p) {
    const auto& place = _dropPointStones[p];
    digest.Add("place[" + std::to_string(p) + "]",
               !place || place->IsActive() ? std::string("-") : std::to_string(place->CurrentNumber()));
  }
}

}  // namespace Halcyra::App::Classroom::Activities
