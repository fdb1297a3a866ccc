/*
 * Flips toggles on clicks and lets a group coordinate them. State changes go through Toggle::Set,
 * which stores the state, consults the group, redraws and then notifies; the group in turn
 * switches its other members through the same path. Membership follows enabling, so a disabled
 * toggle is neither counted nor switched by its group.
 */
#include "platform/engine/ui/ui_toggle.h"

#include <algorithm>

namespace Eng {

// --- Toggle ------------------------------------------------------------------

void Toggle::OnPointerClick(const PointerEventDataPtr& eventData) {
  // A missing event passes and counts as a click.
  if (eventData && eventData->Button() != InputButton::Left) return;
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  SetToggleGroup(_group, false);
  PlayEffect();
}

void Toggle::OnDisable() {
  // Passing false keeps _group, which is how OnEnable finds the group to rejoin.
  SetToggleGroup(nullptr, false);
  Selectable::OnDisable();
}

void Toggle::SetGroup(Handle<ToggleGroup> group) {
  SetToggleGroup(std::move(group), true);
  PlayEffect();
}

void Toggle::SetToggleGroup(Handle<ToggleGroup> group, bool setMemberValue) {
  // Leaves the group it is in (the setting may already name the new one).
  if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(*this);
  // Only after leaving, because the old group is found through _group.
  if (setMemberValue) _group = group;
  if (ToggleGroup* now = group.Get(); now && IsActiveAndEnabled()) {
    now->RegisterToggle(*this);
    if (_isOn && IsActiveAndEnabled()) now->NotifyToggleOn(*this);
  }
}

void Toggle::Set(bool value, bool sendCallback) {
  if (_isOn == value) return;
  // Stored before the group is asked, since both checks depend on it. With A on and B switched on,
  // B already counts as on when A is told to go off, so A is not refused; A reports first, then B.
  _isOn = value;
  if (ToggleGroup* group = _group.Get(); group && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
    if (_isOn || (!group->AnyTogglesOn() && !group->AllowSwitchOff())) {
      _isOn = true;
      group->NotifyToggleOn(*this, sendCallback);
    }
  }
  PlayEffect();
  if (sendCallback) _onValueChanged.Invoke(_isOn);
}

void Toggle::PlayEffect() {
  if (Graphic* graphic = _graphic.Get()) graphic->GetCanvasRenderer()->SetAlpha(_isOn ? 1.0f : 0.0f);
}

// --- ToggleGroup -------------------------------------------------------------------

std::vector<Handle<Toggle>> ToggleGroup::Toggles() const {
  std::vector<Handle<Toggle>> out;
  for (const auto& t : _toggles)
    if (t) out.push_back(t);
  return out;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  for (const auto& t : _toggles)
    if (t.Get() == &toggle) return;
  _toggles.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  _toggles.erase(std::remove_if(_toggles.begin(), _toggles.end(),
                                [&](const Handle<Toggle>& t) { return !t || t.Get() == &toggle; }),
                 _toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  // Loops over a copy, because listeners may enable or disable toggles and so change _toggles
  // during the loop.
  for (const auto& t : Toggles()) {
    if (t.Get() == &toggle || !t) continue;
    if (sendCallback)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (const auto& t : _toggles)
    if (t && t->IsOn()) return true;
  return false;
}

std::vector<Handle<Toggle>> ToggleGroup::ActiveToggles() const {
  std::vector<Handle<Toggle>> out;
  for (const auto& t : _toggles)
    if (t && t->IsOn()) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool allow = _allowSwitchOff;
  // Lifted for the loop, or the last toggle going off would find none on and put itself back on.
  _allowSwitchOff = true;
  for (const auto& t : Toggles()) {
    if (sendCallback)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
  _allowSwitchOff = allow;
}

void ToggleGroup::EnsureValidState() {
  auto toggles = Toggles();
  if (!_allowSwitchOff && !AnyTogglesOn() && !toggles.empty()) {
    toggles.front()->SetIsOn(true);
    NotifyToggleOn(*toggles.front());
  }
  auto on = ActiveToggles();
  if (on.size() > 1) {
    Toggle* first = on.front().Get();
    for (const auto& t : on) {
      if (t.Get() == first) continue;
      // The first is still on, so switching these off is not refused.
      t->SetIsOn(false);
    }
  }
}

}  // namespace Eng
