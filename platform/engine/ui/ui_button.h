#pragma once
// The push button and the shadow and outline effects of the UI layer.
//
// Button: a Selectable whose click (the event system's pointer click with
// the primary button, on an interactable, active and enabled button) raises
// OnClick. The shadow and the outline are mesh effects that, here, are only
// switches with a colour: nothing is drawn. (The toggle is in ui_toggle.h.)
#include "platform/engine/ui/event_system.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/ui/selectable.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class Button : public Selectable, public IPointerClickHandler {
  SYSTEM_CLASS(Button, "Engine.UI.Button", Selectable)


 public:
  Button() = default;

  // The click event the views subscribe to.
  System::Event<>& OnClick() { return _onClick; }
  void OnPointerClick(const PointerEventDataPtr& eventData) override;

 private:
  System::Event<> _onClick;
};

class Shadow : public UIBehaviour {
  SYSTEM_CLASS(Shadow, "Engine.UI.Shadow", UIBehaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_effectColor", &Shadow::_effectColor).Field("_effectDistance", &Shadow::_effectDistance);
  }

  Shadow() { SetReceivesFrameCalls(false); }
  Color EffectColor() const { return _effectColor; }
  void SetEffectColor(Color color) { _effectColor = color; }
  Vector2 EffectDistance() const { return _effectDistance; }
  void SetEffectDistance(Vector2 distance) { _effectDistance = distance; }

  Color _effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2 _effectDistance{1.0f, -1.0f};
};

// The shadow drawn on all four sides.
class Outline : public Shadow {
  SYSTEM_CLASS(Outline, "Engine.UI.Outline", Shadow)

 public:
  Outline() = default;
};

}  // namespace Eng
