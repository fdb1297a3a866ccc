/*
 * Lets a child fill plates with coloured apples from baskets, then shows the colours as a sum. No
 * apple object changes its place for good: a plate counts as filled when its own apple is visible,
 * and a move is a change of colour and visibility plus a short flight from the other position.
 * Drags and taps end in the same helpers, which share one set of move slots and the colour
 * counters. An accept recounts the plates; success sorts the colours, and a second failure starts
 * a two-round guided walkthrough that waits on those counters.
 */
#include "classroom/activities/order_mathrack_trays/make_ten_frame_with_colors/math_make_ten_frame_with_colors_activity.h"

#include <algorithm>
#include <cstdio>

#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;
using Draggable = Halcyra::Lib::Util::BaseDraggableObject;

// Two upper-case hexadecimal digits, so that the colour tag keeps its eight
// digits for every alpha.
std::string HexAlpha(std::int32_t alpha) {
  char buffer[8];
  // The clamp keeps the result at two digits: 51 gives "33" and 255 gives "FF", while an unclamped
  // 256 would print "100" and break the tag.
  std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(std::clamp(alpha, 0, 255)));
  return buffer;
}
}  // namespace

void MathMakeTenFrameWithColorsActivity::Awake() {
  MathNumberActivity::Awake();
  _applesCount = static_cast<std::int32_t>(_draggableApples.size());
  _platesCount = static_cast<std::int32_t>(_dropPointApples.size());
  // Baskets and plates share these two lists. A basket apple uses its own index as the slot and a
  // plate apple goes through Slot, so 3 baskets and 10 plates need 13 entries.
  _moveTweens.assign(static_cast<std::size_t>(_applesCount + _platesCount), nullptr);
  _moveCoroutines.assign(static_cast<std::size_t>(_applesCount + _platesCount), {});
  std::vector<Eng::Handle<Eng::Collider2D>> plates;
  std::vector<Eng::Handle<Draggable>> plateDraggables;
  for (const auto& apple : _dropPointApples) {
    // A missing apple still adds an empty handle. Leaving it out would shift the later entries,
    // and the indices the drag callbacks receive would no longer match _dropPointApples.
    plates.push_back(apple ? apple->Collider() : Eng::Handle<Eng::Collider2D>{});
    plateDraggables.push_back(apple ? apple->DraggableObject() : Eng::Handle<Draggable>{});
  }
  std::vector<Eng::Handle<Draggable>> basketDraggables;
  for (const auto& apple : _draggableApples)
    basketDraggables.push_back(apple ? apple->DraggableObject() : Eng::Handle<Draggable>{});
  // The callbacks hold a handle and test it before use, because a drag could outlive the activity.
  // With the activity gone, the two skip callbacks answer true, so no plate accepts the drop.
  Eng::Handle<MathMakeTenFrameWithColorsActivity> self(this);
  _dragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  // This logic carries basket apples to plates. The plate colliders are copied here because the
  // second logic, for moves from plate to plate, needs the same list and takes it over by move.
  _dragAndDropLogic->Initialization(
      std::move(basketDraggables), plates, true, [self](int k) { if (self) self->BeginDrag(k); },
      [self](int k, int p) { return !self || self->SkipDropPoint(k, p); },
      [self](int k, int p) { if (self) self->DropPointFound(k, p); }, [self](int k) { if (self) self->EndDrag(k); },
      true);
  _plateApplesDragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  _plateApplesDragAndDropLogic->Initialization(
      std::move(plateDraggables), std::move(plates), true, [self](int p) { if (self) self->PlateAppleBeginDrag(p); },
      [self](int p, int q) { return !self || self->PlateAppleSkipDropPoint(p, q); },
      [self](int p, int q) { if (self) self->PlateAppleDropPointFound(p, q); },
      [self](int k) { if (self) self->EndDrag(k); }, false);
}

void MathMakeTenFrameWithColorsActivity::PlaySound(const Eng::Handle<Sound>& sound) {
  if (sound) Quarn::Sound::SoundUtil::PlayInstance(sound.Get());
}

// Writes the visible state as named values. Positions are left out, so an apple still in flight
// gives the same digest as one that has landed.
void MathMakeTenFrameWithColorsActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  const auto colour = [](const Apple& apple) {
    switch (apple.CurrentAppleColor()) {
      case AppleColor::Red: return "red";
      case AppleColor::Green: return "green";
      case AppleColor::Yellow: return "yellow";
    }
    return "?";
  };
  for (std::size_t p = 0; p < _dropPointApples.size(); ++p) {
    const auto& plate = _dropPointApples[p];
    if (!plate) continue;
    const std::string name = "plate[" + std::to_string(p) + "]";
    // An emptied plate keeps its old colour internally. Writing "-" keeps that leftover from
    // showing up as a difference.
    digest.Add(name, plate->Visible() ? colour(*plate) : "-");
    digest.Add(name + ".blocked", plate->Blocked());
  }
  for (std::size_t k = 0; k < _draggableApples.size(); ++k)
    if (const auto& apple = _draggableApples[k]) digest.Add("basket[" + std::to_string(k) + "].blocked", apple->Blocked());
  digest.Add("apples", _appleCounter);
  digest.Add("red", _redApplesCount);
  digest.Add("green", _greenApplesCount);
  digest.Add("yellow", _yellowApplesCount);
  // "(none)" marks a missing label and stays distinct from a label whose text is empty, which is
  // the normal case before success.
  digest.Add("equation", _text ? _text->Text() : std::string("(none)"));
  digest.Add("helpMode", _isInTutorialHelpMode);
  digest.Add("walkthrough.equation", _tutorialText ? _tutorialText->Text() : std::string("(none)"));
}

void MathMakeTenFrameWithColorsActivity::ResetCounts() {
  _redApplesCount = _greenApplesCount = _yellowApplesCount = _appleCounter = 0;
}

// Total and colour change together here, with a delta of 1 for an apple put down and -1 for one
// taken away.
void MathMakeTenFrameWithColorsActivity::Count(AppleColor color, int delta) {
  _appleCounter += delta;
  switch (color) {
    case AppleColor::Red: _redApplesCount += delta; break;
    case AppleColor::Green: _greenApplesCount += delta; break;
    case AppleColor::Yellow: _yellowApplesCount += delta; break;
  }
}

// Puts the board back to empty plates and resting baskets. It leaves _isInTutorialHelpMode alone,
// so a reset between the walkthrough's rounds does not end the walkthrough.
void MathMakeTenFrameWithColorsActivity::ResetStateInternal() {
  MathNumberActivity::ResetStateInternal();
  if (_dragAndDropLogic) _dragAndDropLogic->ResetState();
  if (IsOnline && NetworkIgnoreSync) {
    if (_dragAndDropLogic) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_dragAndDropLogic.Get()));
    if (_plateApplesDragAndDropLogic) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_plateApplesDragAndDropLogic.Get()));
  }
  for (std::int32_t p = 0; p < _platesCount; ++p) {
    const auto& apple = _dropPointApples[static_cast<std::size_t>(p)];
    if (!apple) continue;
    // Hiding the plate's apple is what empties the plate. Basket apples are not hidden, since they
    // are the endless supply the child takes from.
    apple->SetVisible(false);
    apple->SetLight(false);
    apple->SetBlock(false);
    StopAppleMove(Slot(p), *apple);
  }
  for (std::int32_t k = 0; k < _applesCount; ++k) {
    const auto& apple = _draggableApples[static_cast<std::size_t>(k)];
    if (!apple) continue;
    apple->SetLight(false);
    apple->SetBlock(false);
    StopAppleMove(static_cast<std::size_t>(k), *apple);
  }
  if (_text) _text->SetText("");
  for (const auto& monkey : _monkeys)
    if (monkey) monkey->SetTrigger("Idle");
  if (_tutorial) _tutorial->SetActive(false);
  _isBeginDrag = false;
  ResetCounts();
}

// Ends a flight early and puts the apple on its default position, so the next move starts from a
// known place and no old tween keeps pulling at it.
void MathMakeTenFrameWithColorsActivity::StopAppleMove(std::size_t slot, Apple& apple) {
  MathNumberActivity::StopMove(static_cast<std::int32_t>(slot), &_moveCoroutines, &_moveTweens, false);
  if (slot < _moveCoroutines.size()) _moveCoroutines[slot] = {};
  apple.Transform()->SetPosition(apple.DefaultPosition());
}

Eng::Routine MathMakeTenFrameWithColorsActivity::MoveAppleCoroutine(std::size_t slot, Eng::Handle<Apple> apple,
                                                                     AppleColor color, Eng::Vector3 start,
                                                                     Eng::Vector3 end, bool sound) {
  if (!apple) co_return;
  // The apple is lifted to the drag layer for the flight, so that it passes in front of the
  // others, and is put back after landing.
  if (apple->DraggableObject()) apple->DraggableObject()->BringToDragLayer();
  apple->SetColor(color);
  // The apple jumps to the start first and then flies to the end. This is how a plate's own apple
  // can seem to arrive from a basket or from another plate.
  apple->Transform()->SetPosition(start);
  // The tween is kept in the slot so that StopAppleMove can end it halfway.
  _moveTweens[slot] = Tweening::Move(apple->Transform().Get(), end, 0.2f);
  co_await Eng::Seconds(0.2f);
  co_await Eng::EndOfFrame{};
  // The handle is tested again because the apple may have been destroyed during the wait.
  if (apple) RestoreLayers(apple->DraggableObject().Get());
  if (sound) PlaySound(_applePutSound);
}

// Does not stop a move already in the slot; it overwrites the stored routine. A caller that may
// meet a running flight has to call StopAppleMove first.
void MathMakeTenFrameWithColorsActivity::StartMove(std::size_t slot, const Eng::Handle<Apple>& apple, AppleColor color,
                                                   Eng::Vector3 start, Eng::Vector3 end, bool sound) {
  if (slot >= _moveCoroutines.size()) return;
  _moveCoroutines[slot] = StartRoutine(MoveAppleCoroutine(slot, apple, color, start, end, sound));
}

// Sends a plate's apple home by letting the basket apple of the same colour jump to the plate and
// fly back. Pass visible as true when another colour takes the plate at once, and false when the
// plate is to be empty. If no basket has the colour, nothing changes. The counters are left to the
// caller.
void MathMakeTenFrameWithColorsActivity::MoveApple(std::int32_t plate, bool visible) {
  const auto& plateApple = _dropPointApples[static_cast<std::size_t>(plate)];
  if (!plateApple || !plateApple->Visible()) return;
  for (std::int32_t k = 0; k < _applesCount; ++k) {
    const auto& basket = _draggableApples[static_cast<std::size_t>(k)];
    if (!basket || basket->CurrentAppleColor() != plateApple->CurrentAppleColor()) continue;
    StopAppleMove(Slot(plate), *plateApple);
    StopAppleMove(static_cast<std::size_t>(k), *basket);
    plateApple->SetVisible(visible);
    StartMove(static_cast<std::size_t>(k), basket, basket->CurrentAppleColor(), plateApple->DefaultPosition(),
              basket->DefaultPosition(), true);
    return;
  }
}

// Swaps two plates by swapping colours: with red on a and yellow on b, a turns yellow and flies in
// from b, and b turns red. When apple2Moved is true, b just changes colour, because the child has
// already dragged the apple there. Otherwise both fly, and one of the two flights plays the sound.
void MathMakeTenFrameWithColorsActivity::ChangeApple(std::int32_t a, std::int32_t b, bool apple2Moved) {
  const auto& appleA = _dropPointApples[static_cast<std::size_t>(a)];
  const auto& appleB = _dropPointApples[static_cast<std::size_t>(b)];
  if (!appleA || !appleB) return;
  // Saved before the first move starts, because that move overwrites a's colour while b still
  // needs the old one.
  const AppleColor oldA = appleA->CurrentAppleColor();
  StopAppleMove(Slot(a), *appleA);
  StartMove(Slot(a), appleA, appleB->CurrentAppleColor(), appleB->DefaultPosition(), appleA->DefaultPosition(), false);
  if (apple2Moved) {
    appleB->SetColor(oldA);
  } else {
    StopAppleMove(Slot(b), *appleB);
    StartMove(Slot(b), appleB, oldA, appleA->DefaultPosition(), appleB->DefaultPosition(), true);
  }
}

// Books a newly filled plate. It counts the colour the plate has now, so callers set the colour
// first. During the walkthrough it also puts out the plate's light, refreshes the sum and shows
// the plate's point in the current group's colour.
void MathMakeTenFrameWithColorsActivity::Tutorial(std::int32_t plate) {
  const auto& apple = _dropPointApples[static_cast<std::size_t>(plate)];
  Count(apple->CurrentAppleColor(), 1);
  if (!_isInTutorialHelpMode) return;
  apple->SetLight(false);
  SetTutorialText(-1, 255.0f);
  if (static_cast<std::size_t>(plate) < _tutorialPoints.size() && _tutorialPoints[static_cast<std::size_t>(plate)]) {
    auto& point = *_tutorialPoints[static_cast<std::size_t>(plate)];
    point.Owner()->SetActive(true);
    point.SetColor(_tutorialPointColor);
  }
}

// --- basket apples ---

void MathMakeTenFrameWithColorsActivity::BeginDrag(int k) {
  _isBeginDrag = true;
  // The basket apple may still be flying home from a plate, so that flight is ended before the
  // drag takes over.
  if (auto& apple = _draggableApples[static_cast<std::size_t>(k)]) StopAppleMove(static_cast<std::size_t>(k), *apple);
  PlaySound(_appleTakeSound);
}

// True means the plate refuses the apple. An empty plate takes any colour, while a filled one
// refuses its own colour, since that swap would change nothing.
bool MathMakeTenFrameWithColorsActivity::SkipDropPoint(int k, int p) const {
  const auto& plate = _dropPointApples[static_cast<std::size_t>(p)];
  if (!plate || plate->Blocked()) return true;
  if (!plate->Visible()) return false;
  return plate->CurrentAppleColor() == _draggableApples[static_cast<std::size_t>(k)]->CurrentAppleColor();
}

void MathMakeTenFrameWithColorsActivity::DropPointFound(int k, int p) {
  const auto& basket = _draggableApples[static_cast<std::size_t>(k)];
  const auto& plate = _dropPointApples[static_cast<std::size_t>(p)];
  // The basket apple itself goes back to its place; the plate's own apple shows the result of the
  // drop.
  basket->Transform()->SetLocalPosition(Eng::Vector3{});
  if (plate->Visible()) {
    StopAppleMove(Slot(p), *plate);
    // This has to run before the plate takes its new colour, because MoveApple finds the basket by
    // the plate's present colour. When yellow lands on red, red flies home first and then the
    // plate turns yellow.
    MoveApple(p, true);
    plate->SetColor(basket->CurrentAppleColor());
  } else {
    plate->SetColor(basket->CurrentAppleColor());
    plate->SetVisible(true);
    Tutorial(p);
  }
  PlaySound(_applePutSound);
}

void MathMakeTenFrameWithColorsActivity::EndDrag(int) { PlaySound(_applePutSound); }

// --- plate apples ---

void MathMakeTenFrameWithColorsActivity::PlateAppleBeginDrag(int p) {
  _isBeginDrag = true;
  // Unlike BeginDrag, this stops the move without setting the apple back on its default position.
  MathNumberActivity::StopMove(static_cast<std::int32_t>(Slot(p)), &_moveCoroutines, &_moveTweens, false);
  PlaySound(_appleTakeSound);
}

bool MathMakeTenFrameWithColorsActivity::PlateAppleSkipDropPoint(int p, int q) const {
  if (p == q) return true;
  const auto& plate = _dropPointApples[static_cast<std::size_t>(q)];
  if (!plate || plate->Blocked()) return true;
  if (!plate->Visible()) return false;
  return plate->CurrentAppleColor() == _dropPointApples[static_cast<std::size_t>(p)]->CurrentAppleColor();
}

void MathMakeTenFrameWithColorsActivity::PlateAppleDropPointFound(int p, int q) {
  const auto& from = _dropPointApples[static_cast<std::size_t>(p)];
  const auto& to = _dropPointApples[static_cast<std::size_t>(q)];
  // The dragged apple returns to its own plate before anything else, since just colour and
  // visibility pass to the other plate. The total stays the same in both branches, so nothing is
  // counted here.
  from->Transform()->SetPosition(from->DefaultPosition());
  if (to->Visible()) {
    StopAppleMove(Slot(q), *to);
    ChangeApple(p, q, true);
  } else {
    to->SetColor(from->CurrentAppleColor());
    to->SetVisible(true);
    from->SetVisible(false);
  }
  PlaySound(_applePutSound);
}

// --- taps ---

void MathMakeTenFrameWithColorsActivity::BasketClickHandler(std::int32_t index) {
  if (_platesCount == 0 || index < 0 || index >= _applesCount || !_draggableApples[static_cast<std::size_t>(index)])
    return;
  // A tap fills the free plate with the lowest index. If all plates are filled or blocked, the tap
  // does nothing.
  for (std::int32_t p = 0; p < _platesCount; ++p) {
    const auto& plate = _dropPointApples[static_cast<std::size_t>(p)];
    if (!plate || plate->Visible() || plate->Blocked()) continue;
    const auto& basket = _draggableApples[static_cast<std::size_t>(index)];
    _isBeginDrag = true;
    plate->SetColor(basket->CurrentAppleColor());
    plate->SetVisible(true);
    // The apple counts from the tap on, before its flight has ended, so quick taps go to different
    // plates.
    Tutorial(p);
    StartMove(Slot(p), plate, basket->CurrentAppleColor(), basket->DefaultPosition(), plate->DefaultPosition(), true);
    return;
  }
}

void MathMakeTenFrameWithColorsActivity::PlateClickHandler(std::int32_t index) {
  if (index < 0 || index >= _platesCount) return;
  const auto& plate = _dropPointApples[static_cast<std::size_t>(index)];
  if (!plate || plate->Blocked() || !plate->Visible()) return;
  _isBeginDrag = true;
  // The count is taken off here because MoveApple does not touch the counters.
  Count(plate->CurrentAppleColor(), -1);
  MoveApple(index, false);
}

void MathMakeTenFrameWithColorsActivity::PlayMonkeyInteraction(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _monkeys.size() || !_monkeys[static_cast<std::size_t>(index)])
    return;
  auto& monkey = *_monkeys[static_cast<std::size_t>(index)];
  // A monkey that is already answering a tap or showing a result is not in this state, so its
  // animation is not interrupted.
  if (!Eng::Animator::IsInState(&monkey, "Waiting_loop", 0)) return;
  monkey.SetTrigger("Tap");
  if (_monkeySounds) PlaySound(_monkeySounds->InteractionSound());
}

// --- result ---

bool MathMakeTenFrameWithColorsActivity::IsCompleted() {
  // While the walkthrough runs, a full board is a step of the lesson and not an answer.
  if (_isInTutorialHelpMode) return false;
  // The counters are rebuilt from the plates, so the sum shown after success matches what lies
  // there, whatever swaps came before. Any mix of colours is accepted as long as no plate is
  // empty.
  ResetCounts();
  for (const auto& plate : _dropPointApples) {
    if (!plate || !plate->Visible()) return false;
    Count(plate->CurrentAppleColor(), 1);
  }
  return true;
}

// With three baskets the sum has three colour terms, otherwise just red and yellow: 3 red and 7
// yellow on ten plates read 3 + 7 = 10. The plate count can stand as the total because success
// means that every plate is filled.
std::string MathMakeTenFrameWithColorsActivity::Equation() const {
  if (_applesCount == 3)
    return System::Format(
        "<color=#DC0434>{0}</color> + <color=#BDFC3E>{1}</color> + <color=#FFD10D>{2}</color> = {3}",
        _redApplesCount, _greenApplesCount, _yellowApplesCount, _platesCount);
  return System::Format("<color=#DC0434>{0}</color> + <color=#FFD10D>{1}</color> = {2}", _redApplesCount,
                        _yellowApplesCount, _platesCount);
}

Eng::Routine MathMakeTenFrameWithColorsActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator,
                                                                         Action onComplete) {
  if (_text) _text->SetText(Equation());
  // Colours sorted, red first, with visible swaps.
  std::int32_t low = 0;
  const std::int32_t high = _platesCount - 1;
  // Each pass runs from right to left and swaps neighbours when the right one has the lower colour
  // value. Values 2 0 2 0 become 0 2 0 2 after the first pass and 0 0 2 2 after the second, and a
  // third pass without swaps ends the loop.
  while (low < high) {
    bool swapped = false;
    std::int32_t next = low;
    for (std::int32_t j = high - 1; j >= low; --j) {
      const auto& carried = _dropPointApples[static_cast<std::size_t>(j + 1)];
      const auto& here = _dropPointApples[static_cast<std::size_t>(j)];
      if (static_cast<int>(carried->CurrentAppleColor()) < static_cast<int>(here->CurrentAppleColor())) {
        ChangeApple(j + 1, j, false);
        swapped = true;
        // The last swap of a pass is its leftmost one, and everything left of this index is
        // already in order, so the next pass can stop there.
        next = j + 1;
        // Matches the 0.2 second flight. The next comparison reads the colours and may move the
        // same plate again, so it waits for the landing.
        co_await Eng::Seconds(0.2f);
        co_await Eng::EndOfFrame{};
      }
    }
    if (!swapped) break;
    low = next;
  }
  for (const auto& monkey : _monkeys) {
    if (!monkey) continue;
    // The flag is set before the trigger, so the animator already knows which result to show when
    // it reacts.
    monkey->SetBool("Right", true);
    monkey->SetTrigger("Result");
  }
  co_await Eng::Seconds(0.63f);
  if (_monkeySounds) PlaySound(_monkeySounds->HappySound());
  co_await Eng::Seconds(0.2f);
  co_await MathNumberActivity::AfterCompletedCoroutine(animator, std::move(onComplete));
}

Eng::Routine MathMakeTenFrameWithColorsActivity::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator,
                                                                               Action onComplete) {
  for (const auto& monkey : _monkeys) {
    if (!monkey) continue;
    monkey->SetBool("Right", false);
    monkey->SetTrigger("Result");
  }
  co_await Eng::Seconds(0.63f);
  if (_monkeySounds) PlaySound(_monkeySounds->SadSound());
  // With the wait above, the sad reaction gets 2.73 seconds before the base routine takes over
  // with the callback.
  co_await Eng::Seconds(2.1f);
  co_await MathNumberActivity::AfterFailedCoroutineWithReset(animator, std::move(onComplete));
}

// --- work on mistakes ---

Eng::Routine MathMakeTenFrameWithColorsActivity::OnFirstFail() {
  co_await PlayLocalizedSoundRoutine(_firstFailExplanationPhrase, nullptr, false, false, 0.0f, false);
}

// Shows the running counts, unlike Equation, whose total is the number of plates. The alpha
// applies to the one term given: with three baskets 0 to 2 are the colours and 3 is the total,
// with two baskets the total is 2. A term of -1 matches nothing, so the whole sum stays opaque.
std::string MathMakeTenFrameWithColorsActivity::TutorialEquation(std::int32_t term, std::int32_t alpha) const {
  auto a = [&](std::int32_t t) { return t == term ? HexAlpha(alpha) : std::string("FF"); };
  if (_applesCount == 3)
    return System::Format(
        "<color=#DC0434{0}>{1}</color> + <color=#BDFC3E{2}>{3}</color> + <color=#FFD10D{4}>{5}</color> = "
        "<color=#FFFFFF{6}>{7}</color>",
        a(0), _redApplesCount, a(1), _greenApplesCount, a(2), _yellowApplesCount, a(3), _appleCounter);
  return System::Format(
      "<color=#DC0434{0}>{1}</color> + <color=#FFD10D{2}>{3}</color> = <color=#FFFFFF{4}>{5}</color>", a(0),
      _redApplesCount, a(1), _yellowApplesCount, a(2), _appleCounter);
}

void MathMakeTenFrameWithColorsActivity::SetTutorialText(std::int32_t term, float alpha) {
  if (_tutorialText) _tutorialText->SetText(TutorialEquation(term, static_cast<std::int32_t>(alpha)));
}

Eng::Routine MathMakeTenFrameWithColorsActivity::BlinkGroup(std::vector<std::int32_t> plates, std::int32_t term) {
  for (int blink = 0; blink < 3; ++blink) {
    // Dims to 0.2 and returns to full, so the group ends opaque. The fades are started without
    // waiting: 0.3 seconds cover the fade and 0.3 the hold, which makes 3.6 seconds for the three
    // blinks. The text changes its alpha in one step, to 51 and back to 255.
    for (float target : {0.2f, 1.0f}) {
      for (std::int32_t p : plates) {
        if (static_cast<std::size_t>(p) < _tutorialPoints.size() && _tutorialPoints[static_cast<std::size_t>(p)])
          Tweening::Fade(_tutorialPoints[static_cast<std::size_t>(p)].Get(), target, 0.3f);
        if (const auto& apple = _dropPointApples[static_cast<std::size_t>(p)]; apple && apple->SpriteRenderer())
          Tweening::Fade(apple->SpriteRenderer().Get(), target, 0.3f);
      }
      SetTutorialText(term, target * 255.0f);
      co_await Eng::Seconds(0.3f);
      co_await Eng::Seconds(0.3f);
    }
  }
  SetTutorialText(-1, 255.0f);
}

Eng::Routine MathMakeTenFrameWithColorsActivity::OnSecondFail() {
  const std::int32_t A = _applesCount;
  auto phrase = [](const std::vector<std::string>& list, std::int32_t i) {
    // An index outside the list gives an empty name, so a short phrase list does not lead to a
    // read past its end.
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : std::string();
  };
  _isInTutorialHelpMode = true;
  co_await PlayLocalizedSoundRoutine(phrase(_secondFailExplanationPhrase1, 0), nullptr, false, false, 0.0f, false);
  // The round number is also how many apples each colour but the last gets. With three baskets and
  // ten plates the rounds build 1 + 1 + 8 and 2 + 2 + 6; with two baskets 1 + 9 and 2 + 8.
  for (std::int32_t r = 1; r <= 2; ++r) {
    const auto& phrases = r == 1 ? _secondFailExplanationPhrase1 : _secondFailExplanationPhrase2;
    // The first list opens with two introductory phrases, so its group phrases begin at index 2.
    // The second list begins with them directly.
    const std::int32_t offset = r == 1 ? 2 : 0;
    ResetCounts();
    if (_tutorial) _tutorial->SetActive(true);
    for (const auto& point : _tutorialPoints)
      if (point) point->Owner()->SetActive(false);
    SetTutorialText(-1, 255.0f);
    if (r == 1) co_await PlayLocalizedSoundRoutine(phrase(phrases, 1), nullptr, false, false, 0.0f, false);
    for (const auto& plate : _dropPointApples)
      if (plate) plate->SetBlock(true);
    for (const auto& apple : _draggableApples)
      if (apple) apple->SetBlock(true);
    std::int32_t lit = 0;
    std::vector<std::vector<std::int32_t>> groups;
    for (std::int32_t g = 0; g < A; ++g) {
      const bool last = g == A - 1;
      const auto& basket = _draggableApples[static_cast<std::size_t>(g)];
      if (!last) {
        PlayLocalizedSound(phrase(phrases, g + offset), nullptr, false, true, false);
        if (r == 2 && g == 0) co_await Eng::Seconds(5.0f);
      }
      if (basket) basket->SetLight(true);
      if (last) PlayLocalizedSound(phrase(phrases, g + offset), nullptr, false, true, false);
      std::vector<std::int32_t> group;
      const std::int32_t count = last ? _platesCount - lit : r;
      // lit runs on across the groups, so each group takes the plates after the previous one. The
      // second condition keeps the index inside the plates when there are few of them.
      for (std::int32_t i = 0; i < count && lit < _platesCount; ++i, ++lit) {
        if (const auto& plate = _dropPointApples[static_cast<std::size_t>(lit)]) plate->SetLight(true);
        group.push_back(lit);
      }
      groups.push_back(group);
      // Set before the wait, because Tutorial paints the points with this colour while the child
      // is filling the group.
      if (static_cast<std::size_t>(g) < _tutorialPointColors.size())
        _tutorialPointColor = _tutorialPointColors[static_cast<std::size_t>(g)];
      // The target is the running total, not the size of the group: 1, 2 and 10 in the first round
      // with three baskets and ten plates. The lambda takes its own copy, as lit goes on growing.
      const std::int32_t wanted = lit;
      co_await WaitingForPlayerActionRoutine([this, wanted] { return _appleCounter != wanted; }, 0.0f);
      if (basket) basket->SetLight(false);
    }
    PlayLocalizedSound(phrase(phrases, A + offset), nullptr, false, true, false);
    co_await Eng::Seconds(2.0f);
    // Groups were stored in the order of the baskets, so a group's index serves as its term in the
    // sum.
    for (std::int32_t g = 0; g < static_cast<std::int32_t>(groups.size()); ++g) co_await BlinkGroup(groups[static_cast<std::size_t>(g)], g);
    // The total: five blinks.
    const std::int32_t total = A == 3 ? 3 : 2;
    for (int blink = 0; blink < 5; ++blink) {
      SetTutorialText(total, 55.0f);
      co_await Eng::Seconds(0.3f);
      co_await Eng::Seconds(0.3f);
      SetTutorialText(total, 255.0f);
      co_await Eng::Seconds(0.3f);
      co_await Eng::Seconds(0.3f);
    }
    // The closing phrase may outlast the blinking, so the plates are not cleared until the sound
    // has ended.
    co_await Eng::Until([] { return !CurrentAudioInfoIsPlaying(); });
    for (std::int32_t p = 0; p < _platesCount; ++p) {
      MoveApple(p, false);
      // Plates of one colour share a single basket apple for the flight home. The pause lets it
      // land before the next plate calls it again.
      co_await Eng::Seconds(0.2f);
    }
    co_await Eng::EndOfFrame{};
    ClassroomActivityBase::ResetState();
  }
  // Cleared before the child tries alone, since IsCompleted refuses every answer while it is set.
  _isInTutorialHelpMode = false;
  co_await TryWithoutMeAndRewind(Eng::Routine{},
                                 _secondFailExplanationPhrase2.empty()
                                     ? std::optional<std::string>()
                                     : std::optional<std::string>(_secondFailExplanationPhrase2.back()));
}

Eng::Routine MathMakeTenFrameWithColorsActivity::TutorialCoroutine() {
  if (_applesCount < 1 || _platesCount < 1) co_return;
  // The hand starts from the last basket but one: index 1 of three, index 0 of two. The max keeps
  // a single basket at index 0.
  const std::int32_t startIndex = std::max(_applesCount - 2, 0);
  const Eng::Vector3 start = _draggableApples[static_cast<std::size_t>(startIndex)]->DefaultPosition();
  const Eng::Vector3 end = (_dropPointApples.front()->DefaultPosition() + _dropPointApples.back()->DefaultPosition()) * 0.5f;
  // The hand is shown again until the counter reaches the number of plates. Taps and drags both
  // set _isBeginDrag, so either can interrupt it, and the hint for the next button follows once
  // the board is full.
  while (_appleCounter < _platesCount) {
    co_await TutorialMovingHandCoroutine(
        [this] { return Quarn::Util::Check(_isBeginDrag) || _appleCounter >= _platesCount; }, start, end, 5.0f, 5.0f,
        3.0f, 0.7f);
  }
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isBeginDrag); });
}

}  // namespace Halcyra::App::Classroom::Activities
