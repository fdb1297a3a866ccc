/*
 * Gives the activities' scene props their behaviour: setters turn numbers and flags into sprites,
 * labels, collider sizes and animator parameters. Flags are stored before the visuals are
 * refreshed, because the refresh reads them back. Deleting a card and finding a live hidden object
 * run as routines that wait on animator states by name, so those names must match the animator
 * controllers. Starting either one again first stops the routine still running.
 */
#include "classroom/framework/props/activity_props.h"

#include "classroom/framework/level/view/routine_waits.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Level::View::WaitUntil;
using Level::View::WaitWhile;

namespace {
// The renderer of a number label (its sorting order), if the label has one.
Eng::Handle<Eng::Renderer> LabelRenderer(const Eng::Handle<Eng::SceneRichTextLabel>& label) {
  return label ? label->Owner()->GetComponent<Eng::Renderer>() : nullptr;
}
void ShowLabel(const Eng::Handle<Eng::SceneRichTextLabel>& label, bool shown) {
  if (!label) return;
  label->SetEnabled(shown);
  if (auto renderer = LabelRenderer(label)) renderer->SetEnabled(shown);
}
}  // namespace

// ------------------------------------------------------------------ stones

void Stone::Awake() {
  LightableTextNumber::Awake();
  if (_stone) _defaultSortingOrder = _stone->SortingOrder();
}

void Stone::SetIsActive(bool value) {
  if (value == _isActive) return;
  _isActive = value;
  SetValue();
}

// The given order is the body's: with 10 the label gets 11 and the outline 9, so the number is
// drawn over the stone and the outline behind it. When the body already has the order, label and
// outline are left as they are.
void Stone::SetSortingOrder(int order) {
  if (!_stone || order == _stone->SortingOrder()) return;
  _stone->SetSortingOrder(order);
  if (auto label = LabelRenderer(_text)) label->SetSortingOrder(order + 1);
  if (_outline) _outline->SetSortingOrder(order - 1);
}

void DropPointStone::Awake() {
  Stone::Awake();
  // Taken once on waking, so a later move of the stone does not change it.
  _position = GetTransform()->Position();
}

void DropPointStone::SetIsDropPoint(bool value) {
  if (value == _isDropPoint) return;
  _isDropPoint = value;
  SetValue();
}

// Inactive shows nothing, active shows the body with its number, and active as a drop point shows
// the marker alone.
void DropPointStone::SetValue() {
  const bool body = _isActive && !_isDropPoint;
  if (_stone) _stone->SetEnabled(body);
  ShowLabel(_text, body);
  if (_dropPoint) _dropPoint->SetEnabled(_isActive && _isDropPoint);
}

// ------------------------------------------------------------------ buoys

void Buoy::Awake() {
  TextNumber::Awake();
  if (_buoy) _defaultSortingOrder = _buoy->SortingOrder();
}

void Buoy::SetIsActive(bool value) {
  if (value == _isActive) return;
  if (_animator) _animator->SetBool("Active", value);
  _isActive = value;
  SetValue();
}

void Buoy::SetSortingOrder(int order) {
  if (!_buoy || order == _buoy->SortingOrder()) return;
  _buoy->SetSortingOrder(order);
  if (auto label = LabelRenderer(_text)) label->SetSortingOrder(order + 1);
}

void PathBuoy::Awake() {
  Buoy::Awake();
  const Eng::Vector3 p = GetTransform()->Position();
  _position = Eng::Vector2(p.x, p.y);
}

void PathBuoy::SetIsDropPoint(bool value) {
  if (value == _isDropPoint) return;
  _isDropPoint = value;
  SetValue();
}

void PathBuoy::SetValue() {
  const bool body = _isActive && !_isDropPoint;
  if (_buoy) _buoy->SetEnabled(body);
  ShowLabel(_text, body);
  if (_dropPoint) _dropPoint->SetEnabled(_isActive && _isDropPoint);
}

// Read from the transform at each call, unlike _position, which keeps the place at waking.
Eng::Vector3 PathBuoy::StandPosition() const {
  return _standPoint ? _standPoint->Position() : GetTransform()->Position();
}

// ------------------------------------------------------------------ rods

void Stick::Awake() {
  Number::Awake();
  _transform = GetTransform().Get();
  if (_defaultNumber > 0) SetCurrentNumber(_defaultNumber);
}

void Stick::SetNumber(int value) {
  Number::SetNumber(value);
  // The width follows the number, 3 giving three times kColliderSize, while the collider keeps its
  // current height.
  if (_collider) _collider->SetSize(Eng::Vector2(kColliderSize * static_cast<float>(value), _collider->Size().y));
}

void Wagon::Awake() {
  Number::Awake();
  _transform = GetTransform().Get();
  if (_defaultNumber > 0) SetCurrentNumber(_defaultNumber);
}

void Wagon::SetNumber(int value) {
  Number::SetNumber(value);
  if (_collider) _collider->SetSize(Eng::Vector2(kColliderSize * static_cast<float>(value), _collider->Size().y));
  if (_back) _back->SetCurrentNumber(value);
  if (_outline) _outline->SetCurrentNumber(value);
}

// ------------------------------------------------------------------ window

void Window::SetNumber(int value) {
  if (_leftSash) _leftSash->SetCurrentNumber(value);
  NumberBase::SetNumber(value);
}

void Window::DropPointFound(Eng::Handle<Numbers::DraggableTextNumberWithOutline> sash) {
  _selectedSash = std::move(sash);
  if (_dropPoint) _dropPoint->SetEnabled(false);
}

void Window::Reset() {
  _selectedSash = nullptr;
  if (_dropPoint) _dropPoint->SetEnabled(true);
}

// Needs a chosen sash: with 3 on the left and 4 chosen only a sum of 7 is complete, and a left
// sash that equals the sum by itself does not count.
bool Window::IsCompleted(int sum) const {
  return _selectedSash && _leftSash && _leftSash->CurrentNumber() + _selectedSash->CurrentNumber() == sum;
}

void Window::Idle() {
  if (_parrot) _parrot->SetTrigger("Idle");
}

void Window::Action(int sum) {
  if (!_parrot) return;
  // The flag is set before the trigger, so the transition the trigger starts already sees this
  // answer.
  _parrot->SetBool("Right", IsCompleted(sum));
  _parrot->SetTrigger("Action");
}

void Window::ParrotTapHandler() {
  // A tap counts only in the Idle state, so taps during another animation neither set the trigger
  // nor play the sound.
  if (!_parrot || !_parrot->GetCurrentAnimatorStateInfo(0).IsName("Idle")) return;
  _parrot->SetTrigger("Tap");
  if (TapSound) Quarn::Sound::SoundUtil::PlayInstance(TapSound.Get(), std::nullopt, 0.0f, std::nullopt, 1.0f);
}

Eng::Vector3 Window::RightSashPosition() const { return _rightSash ? _rightSash->Position() : Eng::Vector3(); }

// ------------------------------------------------------------------ card

void Card::Delete(std::function<void()> callback) {
  if (_deleteRoutine.IsRunning()) StopRoutine(_deleteRoutine);
  _deleteRoutine = {};
  // An interrupted delete still owes its caller a callback, which is called before the new one
  // takes its place. The field is emptied before the call, so a Delete made from inside it does
  // not call the same one again.
  if (_callback) {
    auto pending = std::move(_callback);
    _callback = nullptr;
    pending();
  }
  _callback = std::move(callback);
  _deleteRoutine = StartRoutine(DeleteRoutine());
}

Eng::Routine Card::DeleteRoutine() {
  if (_collider) _collider->SetEnabled(false);
  auto animator = _animator;
  if (animator) animator->SetTrigger("Delete");
  std::function<bool()> idle = [animator] { return animator && animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"); };
  // The trigger has to move the animator out of Idle first; testing for Burn at once would still
  // see Idle and end the second wait too early. Without an animator both waits end at once.
  co_await WaitWhile(idle);
  const bool dice = CurrentType() == Type::Dice && Dice();
  if (dice) Dice()->Owner()->SetActive(false);
  std::function<bool()> burn = [animator] { return animator && animator->GetCurrentAnimatorStateInfo(0).IsName("Burn"); };
  co_await WaitWhile(burn);
  if (dice && Dice()) Dice()->Owner()->SetActive(true);
  if (_collider) _collider->SetEnabled(true);
  auto callback = std::move(_callback);
  _callback = nullptr;
  if (callback) callback();
}

// ------------------------------------------------------------------ crystal

void Crystal::Awake() {
  if (_button) _click = _button->OnButtonClicked.Subscribe([this](UI2D::Button2D*) { ButtonClickHandler(); });
}

void Crystal::SetInteractable(bool interactable, std::function<void()> handler) {
  if (_button) _button->SetEnabled(interactable);
  _crystalClickHandler = std::move(handler);
}

// The handler runs from a copy, since one that calls SetInteractable would replace the stored
// function while it runs. Afterwards the crystal is disabled and the handler dropped, so one
// arming gives one click.
void Crystal::ButtonClickHandler() {
  SetLighting(true);
  auto handler = _crystalClickHandler;
  if (handler) handler();
  SetInteractable(false, nullptr);
}

// Showing or hiding also leaves the crystal unlit, disabled and without a handler, so
// SetInteractable has to come after this call.
void Crystal::SetCrystalVisible(bool visible) {
  SetLighting(false);
  SetInteractable(false, nullptr);
  if (_sprite) _sprite->SetEnabled(visible);
}

void Crystal::SetLighting(bool lighting) {
  if (_sprite) _sprite->SetSprite(lighting ? _crystalLight : _crystal);
}

// ------------------------------------------------------------------ hidden objects

void HiddenObject::SetIsFound(bool value) {
  if (value == _isFound) return;
  _isFound = value;
  Found(value);
}

void HiddenObject::Found(bool value) {
  if (_found) _found->SetActive(value);
}

// OnFound is raised on every click, even when the object is already found, while SetIsFound
// changes the same state without raising it.
void HiddenObject::ButtonClickHandler() {
  if (!_isFound) {
    _isFound = true;
    Found(true);
  }
  OnFound.Raise(this);
}

// The lookup is done once and its result kept even when null, so a collider added later is not
// noticed.
Eng::Handle<Eng::Collider2D> HiddenObject::Collider() {
  if (!_colliderLooked) {
    _colliderLooked = true;
    _collider = GetComponent<Eng::Collider2D>();
  }
  return _collider;
}

bool HiddenObject::Interactable() {
  auto collider = Collider();
  return collider && collider->Enabled();
}

void HiddenObject::SetInteractable(bool interactable) {
  if (auto collider = Collider()) collider->SetEnabled(interactable);
}

void LiveHiddenObject::Awake() {
  HiddenObject::Awake();
  _transform = GetTransform().Get();
  _startPosition = _transform->LocalPosition();
  if (_found) _text = _found->GetComponentInChildren<Eng::RichTextLabel>(true);
}

std::string LiveHiddenObject::Text() const { return _text ? _text->Text() : std::string(); }

void LiveHiddenObject::KillTweens() {
  if (_moveTween && _moveTween->IsActive()) _moveTween->Kill();
  if (_scaleTween && _scaleTween->IsActive()) _scaleTween->Kill();
  _moveTween = nullptr;
  _scaleTween = nullptr;
}

// Tweens are killed as well as the routine, because they outlive it and would go on moving the
// object after the reset to its start position and full scale.
void LiveHiddenObject::Found(bool value) {
  KillTweens();
  if (_foundRoutine.IsRunning()) StopRoutine(_foundRoutine);
  _foundRoutine = {};
  if (value) {
    _foundRoutine = StartRoutine(FoundRoutine());
    return;
  }
  _transform->SetLocalPosition(_startPosition);
  _transform->SetLocalScale(Eng::Vector3::One());
  if (_found) _found->SetActive(false);
  if (_animator) _animator->SetTrigger("Reset");
}

Eng::Routine LiveHiddenObject::FoundRoutine() {
  auto animator = _animator;
  if (animator) animator->SetTrigger("Tap");
  std::function<bool()> zoomed = [animator] {
    return !animator || animator->GetCurrentAnimatorStateInfo(0).IsName("DigitsZoom");
  };
  // The controller must lead from Tap to DigitsZoom, or the routine stays here and _found is not
  // shown.
  co_await WaitUntil(zoomed);
  std::function<bool()> playing = [animator] {
    return animator && animator->GetCurrentAnimatorStateInfo(0).IsName("DigitsZoom") &&
           animator->GetCurrentAnimatorStateInfo(0).NormalizedTime() < 1.0f;
  };
  // Ends when the zoom has played through, or when the animator leaves the state early.
  co_await WaitWhile(playing);
  if (_found) _found->SetActive(true);
  _moveTween = Tweening::Move(_transform, _endPosition, 1.5f);
  _moveTween->SetEase(Tweening::Ease::InOutCubic);
  // The shrink to half size takes 1 s and the move 1.5 s; the routine ends here without waiting
  // for either.
  _scaleTween = Tweening::Scale(_transform, 0.5f, 1.0f);
}

}  // namespace Halcyra::App::Classroom::Activities
