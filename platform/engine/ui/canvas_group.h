#pragma once
// A group of UI objects faded, made interactable and made to block pointer
// input together. Headless: the values are state that the UI code and the
// tests read; setting the alpha, the interactable flag or the raycast flag
// tells the UI behaviours of the object and its descendants
// (OnCanvasGroupChanged).
#include "platform/engine/scene/component.h"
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
  void SetAlpha(float alpha);
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable);
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks);
  bool IgnoreParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

  float _alpha = 1.0f;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;

 private:
  void Changed();
};

}  // namespace Eng
