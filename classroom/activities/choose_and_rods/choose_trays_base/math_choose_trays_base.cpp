/*
 * Builds the trays afresh at each show and wires them to the choice set, whose callbacks then
 * drive the sounds and the help hand. Trays and tray places share one index, and a slot without a
 * tray stays null, so code that walks the trays has to check for it. The counting routine lights
 * apples and leaves them lit; the outline helpers are there to clear them afterwards.
 */
#include "classroom/activities/choose_and_rods/choose_trays_base/math_choose_trays_base.h"

#include "classroom/activities/choose_and_rods/choice_set_digest.h"
#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;

MathChooseTraysBase::MathChooseTraysBase() = default;


// Counts in long long so that a range as wide as int cannot overflow, then caps the result at
// 1000. [1, 5] gives 4 for the answer 3 and 5 for the answer 9; a reversed range gives 0.
int MathChooseTraysBase::UnusedInRange(int low, int high, int answer) {
  if (high < low) return 0;
  const long long count = static_cast<long long>(high) - low + 1 - (answer >= low && answer <= high ? 1 : 0);
  return count > 1000 ? 1000 : static_cast<int>(count);
}

std::string MathChooseTraysBase::RangeTooSmall(int low, int high, int otherTrays) {
  return "[" + std::to_string(low) + ", " + std::to_string(high) + "] has " +
         std::to_string(UnusedInRange(low, high, INT32_MIN)) + " numbers for " + std::to_string(otherTrays) +
         " other trays besides the answer";
}

void MathChooseTraysBase::Awake() {
  ClassroomActivityBase::Awake();
  if (_mathPath) _mathPath->Owner()->SetActive(false);
}

Gamelib::Numbers::Dice* MathChooseTraysBase::TrayDice(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _trays.size() || !_trays[static_cast<std::size_t>(index)])
    return nullptr;
  return _trays[static_cast<std::size_t>(index)]->GetComponent<Gamelib::Numbers::Dice>().Get();
}

// --- show and reset ----------------------------------------------------------------------------

void MathChooseTraysBase::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                                 const std::shared_ptr<Data::ClassroomActivityData>& data) {
  ClassroomActivityBase::OnShow(viewController, config, data);
  if (!_trays.empty()) {
    if (IsOnline && NetworkIgnoreSync)
      for (const auto& tray : _trays) NetworkIgnoreSync(Eng::Handle<Eng::Object>(tray.Get()));
    for (const auto& tray : _trays)
      if (tray) Eng::Object::Destroy(tray->Owner());
  }
  // Sized by the places even when some stay empty, which keeps tray i on place i.
  _trays.assign(_trayPlaces.size(), Eng::Handle<Tray>{});
  for (std::size_t i = 0; i < _trayPlaces.size(); ++i) {
    if (!_tray || !_trayPlaces[i]) continue;
    auto clone = Eng::Instantiate(*_tray->Owner(), GetTransform().Get());
    clone->SetActive(true);
    clone->TransformPtr()->SetPosition(_trayPlaces[i]->Position());
    _trays[i] = clone->GetComponent<Tray>();
  }
  // The callbacks live in the shared choice set, which can outlast this activity, so they hold a
  // handle and test it before each call.
  Eng::Handle<MathChooseTraysBase> self(this);
  _choiceSet->InitializeChoices(
      _trays,
      [self](int index, Tray* tray) {
        if (self) self->OnTrayDragStart(index, tray);
      },
      [self](int index, Tray* tray) {
        if (self) self->OnTrayPlaced(index, tray);
      },
      [self](int index, Tray* tray) {
        if (self) self->OnTrayReturned(index, tray);
      },
      nullptr, kCollisionDistance, true);
}

void MathChooseTraysBase::ResetStateInternal() {
  ClassroomActivityBase::ResetStateInternal();
  MathChooseVariantActivity::MirrorChoiceSet(*this, _choiceSet);
  if (IsOnline && NetworkIgnoreSync)
    for (const auto& tray : _trays)
      if (tray) NetworkIgnoreSync(Eng::Handle<Eng::Object>(tray->GetComponent<Gamelib::Numbers::Dice>().Get()));
}

// --- drags -------------------------------------------------------------------------------------

void MathChooseTraysBase::OnTrayDragStart(int, Tray*) {
  Quarn::Sound::SoundUtil::PlayOnce(_takeTrayClip);
  StopNextHelpHand();
}

void MathChooseTraysBase::OnTrayPlaced(int, Tray*) {
  Quarn::Sound::SoundUtil::PlayOnce(_placeTrayClip);
  OnTrayPlacedCorrectPosition();
  // During the walkthrough a placed tray must not bring up the next-button hand.
  if (IsWorkingOnMistakes()) return;
  const auto& placed = _choiceSet->PlacedDropPoints;
  // A place holds the index of its tray, or a negative number when empty: {3, 0} starts the hand's
  // wait, {3, -1} does not.
  if (std::all_of(placed.begin(), placed.end(), [](int c) { return c >= 0; }))
    StartWaitingNextHelpHand(kNextHandInactivity, kNextHandShown);
}

void MathChooseTraysBase::OnTrayReturned(int, Tray*) {
  Quarn::Sound::SoundUtil::PlayOnce(_placeTrayClip);
  StopNextHelpHand();
}

// --- the walkthrough's count -------------------------------------------------------------------

Eng::Routine MathChooseTraysBase::HighlightApplesOnTrays(std::function<bool(int)> trayPredicate, int correctAnswer) {
  // For the answer 3 this lights apples 0, 1 and 2 while saying 1, 2 and 3; for 0 it does nothing.
  for (int i = 0; i < correctAnswer; ++i) {
    if (_mathPath) {
      _mathPath->Highlight(i, false);
      _mathPath->Ping(i);
    }
    const int choices = static_cast<int>(_trays.size());
    for (int t = 0; t < choices; ++t) {
      if (trayPredicate && !trayPredicate(t)) continue;
      auto* dice = TrayDice(t);
      if (!dice) continue;
      const auto pips = dice->Items();
      // A dice can have more pips than its number shows, so both limits are checked. A tray of 2
      // joins in for the first two steps and then stays still while the count goes on.
      if (static_cast<int>(pips.size()) > i && dice->CurrentNumber() > i && pips[static_cast<std::size_t>(i)])
        TweenUtil::PingAndOutline(pips[static_cast<std::size_t>(i)].Get());
    }
    // Awaited, so the next apple does not light up before its predecessor's number has been spoken
    // and the pause is over.
    co_await PlayNumberSoundRoutine(i + 1, 0.0f);
    co_await Eng::Seconds(kCountPause);
  }
}

void MathChooseTraysBase::HideAppleOutline(int tray, int apple) {
  auto* dice = TrayDice(tray);
  // Apples are numbered from 0, so a tray of 2 has apples 0 and 1, and a request for apple 2 is
  // ignored.
  if (!dice || dice->CurrentNumber() <= apple) return;
  const auto pips = dice->Items();
  if (static_cast<int>(pips.size()) > apple && pips[static_cast<std::size_t>(apple)])
    TweenUtil::DeactivateOutline(pips[static_cast<std::size_t>(apple)].Get());
}

void MathChooseTraysBase::HideAppleOutlines(int apple) {
  for (int t = 0; t < static_cast<int>(_trays.size()); ++t) HideAppleOutline(t, apple);
}

void MathChooseTraysBase::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  AddChoiceSetDigest(digest, *_choiceSet);
}

}  // namespace Halcyra::App::Classroom::Activities
