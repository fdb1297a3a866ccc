#pragma once
// The canvas scaler of a UI root, as a stand-in: it holds the scaling
// settings a template gives it (the reference resolution and how width and
// height are weighed) so that code can hand the scaler out and read them.
// It does not rescale the canvas.
#include "platform/engine/scene/component.h"
#include "platform/engine/math/vector2.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class CanvasScaler : public Behaviour {
  SYSTEM_CLASS(CanvasScaler, "Engine.UI.CanvasScaler", Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("m_ReferenceResolution", &CanvasScaler::m_ReferenceResolution)
        .Field("m_MatchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight);
  }

  CanvasScaler() { SetReceivesFrameCalls(false); }

  Vector2 ReferenceResolution() const { return m_ReferenceResolution; }
  void SetReferenceResolution(Vector2 value) { m_ReferenceResolution = value; }
  float MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
  void SetMatchWidthOrHeight(float value) { m_MatchWidthOrHeight = value; }

  // Serialised fields.
  Vector2 m_ReferenceResolution{800.0f, 600.0f};
  float m_MatchWidthOrHeight = 0.0f;
};

namespace detail {
void RegisterCanvasScalerTypes(System::ModuleBuilder& module);
}

}  // namespace Eng
