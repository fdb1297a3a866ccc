/*
 * Runs a puzzle in which numbered gears are dragged onto wall places, and the answer is right when
 * place 1 holds the sum of places 0 and 2. The drag logic calls back into BeginDrag,
 * DropPointFound and EndDrag, which keep _selectedGears, the gear index lying on each place or -1.
 * A placed gear is hidden while the place shows its number. The second walkthrough finds a
 * solution with FindBond, places it through DropPointFound as a drag would, then counts it out on
 * ten frames. Both endings play the train's animation before handing over to the base class.
 */
#include "classroom/activities/numbers/gears/math_number_bonds_make_number_bond_gears_activity.h"

#include "classroom/activities/task_data.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;
using Draggable = Halcyra::Lib::Util::BaseDraggableObject;


// Gives null for an index outside the list, so callers can pass an unchecked index and test one
// pointer.
template <class T>
T* At(const std::vector<Eng::Handle<T>>& list, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)].Get()
                                                                     : nullptr;
}

// Switches the sprite's whole object on or off, and skips a null sprite so that At's result can be
// passed straight in.
void ShowSprite(Eng::SpriteRenderer* sprite, bool shown) {
  if (sprite) sprite->Owner()->SetActive(shown);
}
}  // namespace

using ThisActivity = MathNumberBondsMakeNumberBondGearsActivity;

// --- creation and task -----------------------------------------------------------------------

void ThisActivity::Awake() {
  MathNumberGatesActivity::Awake();
  // One slot for each gear and one for each place. Later code indexes these lists by gear or place
  // number, so they must keep the sizes of the lists they mirror.
  _moveTweens.assign(_inventoryNumbers.size(), nullptr);
  _selectedGears.assign(_wallNumbers.size(), -1);
  // A missing gear still adds an empty entry, so the index the drag logic reports stays the gear's
  // index in _inventoryNumbers.
  std::vector<Eng::Handle<Draggable>> draggables;
  for (const auto& gear : _inventoryNumbers)
    draggables.push_back(gear ? gear->GetComponentInChildren<Draggable>(true) : nullptr);
  // A missing place is entered at the origin for the same reason: point numbers must equal place
  // numbers. The positions are read once, here.
  std::vector<Eng::Vector2> points;
  for (const auto& place : _wallNumbers) {
    const Eng::Vector3 p = place ? place->GetTransform()->Position() : Eng::Vector3{};
    points.emplace_back(p.x, p.y);
  }
  _dragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  // The callbacks hold this handle and test it before each call, in case the drag logic calls
  // after the activity has gone.
  Eng::Handle<ThisActivity> self(this);
  _dragAndDropLogic->Initialization(
      std::move(draggables), std::move(points),
      [self](int index) {
        if (self) self->BeginDrag(index);
      },
      nullptr,
      [self](int index, int point) {
        if (self) self->DropPointFound(index, point);
      },
      [self](int index) {
        if (self) self->EndDrag(index);
      },
      true);
}

// Property names count from 1 and the list from 0. A missing property falls back to its own
// position, so three gears without data get 1, 2 and 3, which make the bond 1 + 2 = 3.
void ThisActivity::GetProperties() {
  std::vector<std::int32_t> numbers;
  for (std::size_t i = 0; i < _inventoryNumbers.size(); ++i) {
    const auto n = static_cast<std::int32_t>(i) + 1;
    numbers.push_back(GetPropertyInt("number" + std::to_string(n), n));
    if (_inventoryNumbers[i]) _inventoryNumbers[i]->SetCurrentNumber(numbers.back());
  }
  // The whole set is at fault when no bond exists, so the report lists all the numbers, though it
  // is filed under "number1".
  if (!FindBond(numbers)) {
    std::string shown;
    for (auto n : numbers) shown += (shown.empty() ? "" : ", ") + std::to_string(n);
    ReportTaskData(this, "number1", "no three gears (" + shown + ") make a bond");
  }
}

// Returns gear indices, not numbers, in place order: first part, whole, second part. For 1, 2, 3
// the first hit is a = 0, b = 2, c = 1, as 1 + 2 = 3. Indices are what must differ, so 2, 2, 4 is
// a bond of two equal parts. The first match wins; nullopt means there is none.
std::optional<std::array<std::int32_t, 3>> ThisActivity::FindBond(const std::vector<std::int32_t>& numbers) {
  const auto n = static_cast<std::int32_t>(numbers.size());
  for (std::int32_t a = 0; a < n; ++a)
    for (std::int32_t b = 0; b < n; ++b) {
      if (b == a) continue;
      for (std::int32_t c = 0; c < n; ++c) {
        if (c == a || c == b) continue;
        if (numbers[static_cast<std::size_t>(a)] + numbers[static_cast<std::size_t>(c)] ==
            numbers[static_cast<std::size_t>(b)])
          return std::array<std::int32_t, 3>{a, b, c};
      }
    }
  return std::nullopt;
}

Gear* ThisActivity::GearAt(std::int32_t index) const { return At(_inventoryNumbers, index); }
Numbers::TextNumber* ThisActivity::PlaceAt(std::int32_t place) const { return At(_wallNumbers, place); }

// The place object's active state is the mark of a filled place, which DropPointFound sets and
// EmptyPlace clears.
bool ThisActivity::Filled(std::int32_t place) const {
  auto* p = PlaceAt(place);
  return p && p->Owner()->ActiveSelf();
}

// An emptied place keeps its last number, so check Filled before trusting this value. A missing
// place gives 0.
std::int32_t ThisActivity::NumberOn(std::int32_t place) const {
  auto* p = PlaceAt(place);
  return p ? p->CurrentNumber() : 0;
}

// Judges the sum itself and not the gears FindBond would choose, so 1, 3, 2 and 2, 3, 1 on places
// 0 to 2 are both right. The size check comes first because the sum reads fixed places.
bool ThisActivity::IsCompleted() {
  if (_wallNumbers.size() < static_cast<std::size_t>(kPlaces)) return false;
  for (std::int32_t p = 0; p < static_cast<std::int32_t>(_wallNumbers.size()); ++p)
    if (!Filled(p)) return false;
  return NumberOn(1) == NumberOn(0) + NumberOn(2);
}

// --- reset -----------------------------------------------------------------------------------

void ThisActivity::EmptyPlace(std::int32_t place) {
  // Undoes what DropPointFound did to the place: number, animator flag, gear index and line. The
  // gear itself is not shown again here; BeginDrag and ResetStateInternal see to that.
  if (auto* p = PlaceAt(place)) p->Owner()->SetActive(false);
  if (_gearsAnimator && static_cast<std::size_t>(place) < _gearsStrings.size())
    _gearsAnimator->SetBool(_gearsStrings[static_cast<std::size_t>(place)], false);
  if (static_cast<std::size_t>(place) < _selectedGears.size()) _selectedGears[static_cast<std::size_t>(place)] = -1;
  ShowSprite(At(_gearsLines, place), true);
}

void ThisActivity::ResetStateInternal() {
  MathNumberGatesActivity::ResetStateInternal();
  // The gears, the ten frames and the drag logic are kept out of the synchroniser. The wall places
  // are not in this list.
  if (IsOnline && NetworkIgnoreSync) {
    for (const auto& gear : _inventoryNumbers) NetworkIgnoreSync(Eng::Handle<Eng::Object>(gear.Get()));
    for (const auto& frame : _tenFrames) NetworkIgnoreSync(Eng::Handle<Eng::Object>(frame.Get()));
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_dragAndDropLogic.Get()));
  }
  if (_dragAndDropLogic) _dragAndDropLogic->ResetState();
  for (std::int32_t p = 0; p < static_cast<std::int32_t>(_wallNumbers.size()); ++p) EmptyPlace(p);
  if (_gearsAnimator) _gearsAnimator->SetTrigger("Idle");
  // Gears lying on places were hidden, and some may still be gliding. A tween left running would
  // go on moving its gear, and play the put sound, after the reset.
  for (std::size_t i = 0; i < _inventoryNumbers.size(); ++i) {
    if (_inventoryNumbers[i]) _inventoryNumbers[i]->SetVisible(true);
    StopMove(static_cast<std::int32_t>(i));
  }
  _isBeginDrag = false;
}

// --- drags -----------------------------------------------------------------------------------

void ThisActivity::StopMove(std::int32_t index) {
  if (index >= 0 && static_cast<std::size_t>(index) < _moveTweens.size())
    TweenUtil::KillAndClear(_moveTweens[static_cast<std::size_t>(index)]);
}

// A hidden gear is one that lies on a place, so taking it up shows it again and empties that
// place. Its glide is stopped first, or the tween and the drag would both move it.
void ThisActivity::BeginDrag(std::int32_t index) {
  auto* gear = GearAt(index);
  if (!gear) return;
  StopMove(index);
  if (!gear->Visible()) {
    gear->SetVisible(true);
    // A gear taken up leaves its old place here before it can be dropped on another, so the search
    // ends at the first match.
    for (std::size_t p = 0; p < _selectedGears.size(); ++p)
      if (_selectedGears[p] == index) {
        EmptyPlace(static_cast<std::int32_t>(p));
        break;
      }
  }
  Quarn::Sound::SoundUtil::PlayOnce(_gearTakeSound);
  _isBeginDrag = true;
}

// An empty place is switched on, with its line hidden and its animator flag set. On a filled place
// the gear lying there glides home and the new one takes over: dropping gear 2 where gear 0 lies
// returns 0 and records 2. Dropping the same gear again sends nothing back.
void ThisActivity::DropPointFound(std::int32_t index, std::int32_t pointIndex) {
  auto* gear = GearAt(index);
  auto* place = PlaceAt(pointIndex);
  if (!gear || !place || static_cast<std::size_t>(pointIndex) >= _selectedGears.size()) return;
  const std::int32_t lying = _selectedGears[static_cast<std::size_t>(pointIndex)];
  if (lying < 0) {
    ShowSprite(At(_gearsLines, pointIndex), false);
    place->Owner()->SetActive(true);
    if (_gearsAnimator && static_cast<std::size_t>(pointIndex) < _gearsStrings.size())
      _gearsAnimator->SetBool(_gearsStrings[static_cast<std::size_t>(pointIndex)], true);
  } else if (lying != index) {
    ReturnNumber(lying);
  }
  _selectedGears[static_cast<std::size_t>(pointIndex)] = index;
  place->SetCurrentNumber(gear->CurrentNumber());
  // The gear is hidden, not moved onto the place; BeginDrag relies on this to tell a placed gear
  // from a free one.
  gear->SetVisible(false);
  Quarn::Sound::SoundUtil::PlayOnce(_gearPutSound);
}

// No place needs changing here, because BeginDrag has already emptied the one the gear came from.
void ThisActivity::EndDrag(std::int32_t) { Quarn::Sound::SoundUtil::PlayOnce(_gearPutSound); }

void ThisActivity::ReturnNumber(std::int32_t index) {
  auto* gear = GearAt(index);
  if (!gear) return;
  StopMove(index);
  gear->SetVisible(true);
  // Home is the gear's local zero, the origin of its parent. The sound is copied into the callback
  // so that it does not reach back into the activity.
  auto tween = Tweening::LocalMove(gear->GetTransform().Get(), Eng::Vector3{}, 0.4f);
  auto sound = _gearPutSound;
  tween->OnComplete([sound] { Quarn::Sound::SoundUtil::PlayOnce(sound); });
  // Needs no range check of its own: GearAt found the gear, and Awake gave _moveTweens a slot for
  // each one.
  _moveTweens[static_cast<std::size_t>(index)] = tween;
}

// --- endings ---------------------------------------------------------------------------------

Eng::Routine ThisActivity::TrainEnding(bool right) {
  // Plays one run of the train and returns when it is over, or at once without an animator. The
  // flag is set before the trigger, so both are in place when the animator picks its next state.
  auto train = _gearsAnimator;
  if (!train) co_return;
  train->SetBool("Right", right);
  train->SetTrigger("Action");
  Quarn::Sound::SoundUtil::PlayOnce(right ? _gearsRightSound : _gearsWrongSound);
  const std::string state = right ? "RightAnswer" : "WrongAnswer";
  // The new state is not entered the moment the trigger is set, so wait for it by name first;
  // otherwise the next wait would read the progress of the state before. A destroyed animator ends
  // both waits.
  std::function<bool()> entered = [train, state] {
    return !train || train->GetCurrentAnimatorStateInfo(0).IsName(state);
  };
  co_await Level::View::WaitUntil(entered);
  // Normalised time reaches 1.0 when the state has played through once.
  std::function<bool()> playing = [train] { return train && train->GetCurrentAnimatorStateInfo(0).NormalizedTime() < 1.0f; };
  co_await Level::View::WaitWhile(playing);
}

// onComplete is passed on to the base coroutine, so it cannot run before the train has finished.
Eng::Routine ThisActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  co_await TrainEnding(true);
  co_await MathNumberGatesActivity::AfterCompletedCoroutine(animator, std::move(onComplete));
}

// The wrong gears stay on the wall while the train plays, since TrainEnding leaves the places
// alone.
Eng::Routine ThisActivity::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  co_await TrainEnding(false);
  co_await MathNumberGatesActivity::AfterFailedCoroutineWithReset(animator, std::move(onComplete));
}

// --- work on mistakes ------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
}

void ThisActivity::GlowSprite(Eng::SpriteRenderer* sprite) {
  if (sprite) TweenUtil::GlowOutlineAndStay(sprite, 2.0f, nullptr, 0.4f);
}

Eng::Routine ThisActivity::OnFirstFail() { co_await Say(_firstFailExplanationPhrase1); }

// Glides the gear to the place and then takes the same path as a child's drop. The wait repeats
// the tween's 0.6 s, so change both together; the extra frame lets the tween finish before
// DropPointFound hides the gear.
Eng::Routine ThisActivity::PlaceGear(std::int32_t gear, std::int32_t place) {
  auto* g = GearAt(gear);
  auto* p = PlaceAt(place);
  if (!g || !p) co_return;
  StopMove(gear);
  auto tween = Tweening::Move(g->GetTransform().Get(), p->GetTransform()->Position(), 0.6f);
  auto sound = _gearPutSound;
  tween->OnComplete([sound] { Quarn::Sound::SoundUtil::PlayOnce(sound); });
  _moveTweens[static_cast<std::size_t>(gear)] = tween;
  co_await Eng::Seconds(0.6f);
  co_await Eng::NextFrame{};
  DropPointFound(gear, place);
}

Eng::Routine ThisActivity::OnSecondFail() {
  co_await Say(_classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2);
  co_await Say(_classroom_Math_Block2_Cuisenaire_Rods_MakeTrain_Mis2_15);
  // A missing gear counts as 0 to keep the indices in step with _inventoryNumbers, because
  // PlaceGear takes the indices FindBond returns.
  std::vector<std::int32_t> numbers;
  for (const auto& gear : _inventoryNumbers) numbers.push_back(gear ? gear->CurrentNumber() : 0);
  const auto bond = FindBond(numbers);
  // Without a bond or enough places there is nothing to demonstrate, so the walkthrough ends here,
  // before a gear has moved.
  if (!bond || _wallNumbers.size() < static_cast<std::size_t>(kPlaces)) {
    std::string text = "MathNumberBondsMakeNumberBondGearsActivity: wrong parameters";
    for (auto n : numbers) text += " " + std::to_string(n);
    Eng::Debug::LogError(text);
    co_return;
  }
  // The parts go up first and the whole last. For gears 1, 2, 3 the bond is {0, 2, 1}: gear 0 to
  // place 0, gear 1 to place 2, gear 2 to place 1.
  co_await PlaceGear((*bond)[0], 0);
  co_await PlaceGear((*bond)[2], 2);
  co_await PlaceGear((*bond)[1], 1);

  for (const auto& sprite : _tenFrameSprites)
    if (sprite) {
      sprite->Owner()->SetActive(true);
      Tweening::Fade(sprite.Get(), 1.0f, 0.4f);
    }
  co_await Eng::Seconds(0.4f);
  co_await Say(_classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_1);

  // A missing frame gives an empty list, so the loops over its cells simply do not run.
  auto cells = [this](std::int32_t frame) {
    auto* f = At(_tenFrames, frame);
    return f ? f->Items() : std::vector<Eng::Handle<Eng::SpriteRenderer>>{};
  };
  // Ten frames share the places' numbering: frames 0 and 2 show the parts, frame 1 the whole.
  for (std::int32_t place : {0, 2}) {
    co_await Say(_classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_2);
    GlowSprite(At(_gearsOutlines, place));
    const std::int32_t number = NumberOn(place);
    if (auto* frame = At(_tenFrames, place)) frame->SetCurrentNumber(number);
    const auto shown = cells(place);
    for (std::int32_t k = 0; k < number && static_cast<std::size_t>(k) < shown.size(); ++k)
      GlowSprite(shown[static_cast<std::size_t>(k)].Get());
    co_await PlayNumberSoundRoutine(number, 0.0f);
  }
  co_await Say(_classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_3);

  // The whole on ten frame 1: the first part's colour, then the second's.
  const std::int32_t first = NumberOn(0), whole = NumberOn(1);
  const auto wholeCells = cells(1);
  auto firstColour = [&cells](std::int32_t frame) {
    const auto c = cells(frame);
    return !c.empty() && c[0] ? c[0]->Color() : Eng::Color::White();
  };
  auto* wholeFrame = At(_tenFrames, 1);
  if (wholeFrame) wholeFrame->SetCurrentNumber(first);
  // Takes each part's colour from the first cell of its own frame, or white if there is none.
  const Eng::Color colour0 = firstColour(0), colour2 = firstColour(2);
  for (std::int32_t k = 0; k < first && static_cast<std::size_t>(k) < wholeCells.size(); ++k) {
    wholeCells[static_cast<std::size_t>(k)]->SetColor(colour0);
    GlowSprite(wholeCells[static_cast<std::size_t>(k)].Get());
  }
  if (wholeFrame) wholeFrame->SetCurrentNumber(whole);
  // For 2 + 3 = 5, cells 0 and 1 have the first colour and this loop gives cells 2 to 4 the
  // second. The start is held at 0 or more, as it is used as an index.
  for (std::int32_t k = std::max(first, 0); k < whole && static_cast<std::size_t>(k) < wholeCells.size(); ++k) {
    wholeCells[static_cast<std::size_t>(k)]->SetColor(colour2);
    GlowSprite(wholeCells[static_cast<std::size_t>(k)].Get());
  }
  co_await Eng::Seconds(2.0f);
  co_await Eng::NextFrame{};

  // Count on from the first part.
  for (std::int32_t k = 0; k < first && static_cast<std::size_t>(k) < wholeCells.size(); ++k)
    GlowSprite(wholeCells[static_cast<std::size_t>(k)].Get());
  co_await PlayNumberSoundRoutine(first, 0.0f);
  // For 2 + 3 the voice has said 2 and goes on with 3, 4, 5. The cell check is inside the loop, so
  // the count is spoken to the end even if the frame has fewer cells.
  for (std::int32_t k = std::max(first, 0); k < whole; ++k) {
    if (static_cast<std::size_t>(k) < wholeCells.size()) GlowSprite(wholeCells[static_cast<std::size_t>(k)].Get());
    co_await PlayNumberSoundRoutine(k + 1, 0.0f);
  }
  co_await Eng::Seconds(1.5f);

  GlowSprite(At(_gearsOutlines, 1));
  // The cells turn red one after another, each wait matching its 0.2 s change, so a whole of 5
  // takes a second.
  for (std::int32_t k = 0; k < whole && static_cast<std::size_t>(k) < wholeCells.size(); ++k) {
    Tweening::ColorTo(wholeCells[static_cast<std::size_t>(k)].Get(), Eng::Color(_red), 0.2f);
    co_await Eng::Seconds(0.2f);
  }
  co_await PlayNumberSoundRoutine(whole, 0.0f);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

// Hides the outlines and ten frames that OnSecondFail brought up, after a pause that leaves the
// result in view. Gears and places are left to ResetStateInternal.
Eng::Routine ThisActivity::DuringRewindRoutine() {
  co_await Eng::Seconds(2.0f);
  for (const auto& outline : _gearsOutlines) ShowSprite(outline.Get(), false);
  for (const auto& frame : _tenFrames)
    if (frame) frame->SetCurrentNumber(0);
  for (const auto& sprite : _tenFrameSprites) ShowSprite(sprite.Get(), false);
  co_await MathNumberGatesActivity::DuringRewindRoutine();
}

// --- tutorial --------------------------------------------------------------------------------

Eng::Routine ThisActivity::TutorialCoroutine() {
  // The hand sets out from the third gear for each place, from a position read once, so it does
  // not follow the gear if it moves.
  auto* from = GearAt(2);
  const Eng::Vector3 start = from ? from->GetTransform()->Position() : Eng::Vector3{};
  // Shows the parts' places before the whole's and skips those already filled. Whichever gear
  // fills the place ends that hand; whether the sum is right plays no part.
  for (std::int32_t place : {0, 2, 1}) {
    if (Filled(place) || !PlaceAt(place)) continue;
    const Eng::Vector3 end = PlaceAt(place)->GetTransform()->Position();
    co_await TutorialMovingHandCoroutine([this, place] { return Filled(place); }, start, end, 5.0f, 5.0f, 3.0f,
                                         0.7f);
  }
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isBeginDrag); });
}

// An empty place is written as "-", so a number left over from an earlier gear does not show. The
// gear index is added because two gears may carry the same number.
void ThisActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::int32_t p = 0; p < static_cast<std::int32_t>(_wallNumbers.size()); ++p) {
    const std::string n = std::to_string(p);
    digest.Add("place[" + n + "]", Filled(p) ? std::to_string(NumberOn(p)) : std::string("-"));
    const auto at = static_cast<std::size_t>(p);
    digest.Add("gear[" + n + "]", at < _selectedGears.size() ? _selectedGears[at] : -1);
  }
}

}  // namespace Halcyra::App::Classroom::Activities
