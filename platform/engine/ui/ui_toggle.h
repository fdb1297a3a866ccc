#pragma once
// The toggle and the toggle group of the UI layer.
//
// Toggle: a Selectable with an on-state (on unless set). A primary click on an interactable
// toggle flips it. Setting the state (SetIsOn) to the value it has does
// nothing; otherwise the new state is stored and, when the toggle belongs to
// an active group and is active itself:
//   - switched on: the group switches every other toggle of the group off
//     first (each raises its own OnValueChanged(false));
//   - switched off while no toggle of the group is on and the group does
//     not allow switching off: the toggle stays on (and the group is told
//     again);
// then the toggle's graphic shows the state (its canvas renderer's alpha 1
// or 0) and OnValueChanged is raised with the state it ended with, also
// when that state is the one it had (the refused switch-off above).
// SetIsOnWithoutNotify stores and shows the state the same way but raises
// nothing (the group's others are switched off without notification too).
//
// A toggle is in its group while it is enabled: it joins on enable and
// leaves on disable (keeping the group as its setting). SetGroup moves it
// to another group; when it is on, the new group switches its others off.
//
// ToggleGroup: the toggles that joined it, in joining order. On start (and
// EnsureValidState) a group that does not allow switching off and has no
// toggle on switches its first toggle on; with several on, only the first
// stays on.
#include <vector>

#include "platform/engine/device/engine_event.h"
#include "platform/engine/ui/selectable.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  SYSTEM_CLASS(Toggle, "Engine.UI.Toggle", Selectable)

 public:
  enum class ToggleTransition { None = 0, Fade = 1 };
  class ToggleEvent : public EngineEvent<bool> {};

  static void Describe(auto& t) {
    t.Field("_toggleTransition", &Toggle::_toggleTransition)
        .Field("_graphic", &Toggle::_graphic)
        .Field("_group", &Toggle::_group)
        .Field("_isOn", &Toggle::_isOn);
  }

  Toggle() = default;

  bool IsOn() const { return _isOn; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  ToggleEvent& OnValueChanged() { return _onValueChanged; }

  Handle<ToggleGroup> Group() const { return _group; }
  void SetGroup(Handle<ToggleGroup> group);
  Handle<Graphic> GetGraphic() const { return _graphic; }
  void SetGraphic(Handle<Graphic> graphic) {
    _graphic = std::move(graphic);
    PlayEffect();
  }
  ToggleTransition GetToggleTransition() const { return _toggleTransition; }
  void SetToggleTransition(ToggleTransition value) { _toggleTransition = value; }

  void OnPointerClick(const PointerEventDataPtr& eventData) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool sendCallback);
  void SetToggleGroup(Handle<ToggleGroup> group, bool setMemberValue);
  void PlayEffect();

  ToggleTransition _toggleTransition = ToggleTransition::Fade;
  Handle<Graphic> _graphic;
  Handle<ToggleGroup> _group;
  bool _isOn = true;
  ToggleEvent _onValueChanged;
};

class ToggleGroup : public UIBehaviour {
  SYSTEM_CLASS(ToggleGroup, "Engine.UI.ToggleGroup", UIBehaviour)

 public:
  static void Describe(auto& t) { t.Field("_allowSwitchOff", &ToggleGroup::_allowSwitchOff); }

  ToggleGroup() = default;

  bool AllowSwitchOff() const { return _allowSwitchOff; }
  void SetAllowSwitchOff(bool value) { _allowSwitchOff = value; }

  // The toggles in the group, in joining order.
  std::vector<Handle<Toggle>> Toggles() const;
  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  // Switches every toggle of the group but `toggle` off.
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Handle<Toggle>> ActiveToggles() const;
  // Switches every toggle off (allowed or not), with notification.
  void SetAllTogglesOff(bool sendCallback = true);
  void EnsureValidState();

 protected:
  void Start() override { EnsureValidState(); }

 private:
  bool _allowSwitchOff = false;
  std::vector<Handle<Toggle>> _toggles;
};

}  // namespace Eng
