#pragma once
// A group of UI elements that share an opacity and switches: the UI below a
// canvas group's object takes input only while every enabled group on the
// way up allows it (interactable), and is hit by pointers only while every
// such group blocks raycasts. A group with ignoreParentGroups ends the walk
// up: the groups above it have no say.
//
// Changing interactable, blocksRaycasts or ignoreParentGroups (and enabling
// or disabling the group, and changing the alpha) sends OnCanvasGroupChanged
// to the UI behaviours of the object and of everything below it. The alpha
// is data: nothing is drawn.
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class CanvasGroup : public Behaviour {
  SYSTEM_CLASS(CanvasGroup, "Engine.CanvasGroup", Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_alpha", &CanvasGroup::_alpha)
        .Field("_interactable", &CanvasGroup::_interactable)
        .Field("_blocksRaycasts", &CanvasGroup::_blocksRaycasts)
        .Field("_ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
  }

  CanvasGroup() { SetReceivesFrameCalls(false); }

  // 0 to 1 (clamped).
  float Alpha() const { return _alpha; }
  void SetAlpha(float value);
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value);
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool value);
  bool IgnoreParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool value);

  // Whether the groups at and above the object allow interaction, or let
  // pointers hit it (the object's own groups count).
  static bool GroupsAllowInteraction(const SceneObject& object);
  static bool GroupsBlockRaycasts(const SceneObject& object);

 protected:
  void OnEnable() override { Changed(); }
  void OnDisable() override { Changed(); }

 private:
  void Changed();

  float _alpha = 1.0f;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

}  // namespace Eng
