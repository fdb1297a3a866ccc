#pragma once
// The canvas of a UI tree, as the conversions between screen points and
// rect transforms need it: how it is drawn (render mode) and through which
// camera. Layout of the canvas's own rect from the screen size is not done
// here.
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/component.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
  SYSTEM_CLASS(Canvas, "Engine.Canvas", Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_renderMode", &Canvas::_renderMode)
        .Field("_worldCamera", &Canvas::_worldCamera)
        .Field("_planeDistance", &Canvas::_planeDistance)
        .Field("_scaleFactor", &Canvas::_scaleFactor)
        .Field("_referencePixelsPerUnit", &Canvas::_referencePixelsPerUnit);
  }

  Canvas() { SetReceivesFrameCalls(false); }

  Eng::RenderMode RenderMode() const { return _renderMode; }
  void SetRenderMode(Eng::RenderMode mode) { _renderMode = mode; }
  // The camera of a screen-space-camera or world canvas (none for overlay).
  Handle<Camera> WorldCamera() const { return _worldCamera; }
  void SetWorldCamera(Handle<Camera> camera) { _worldCamera = std::move(camera); }
  float PlaneDistance() const { return _planeDistance; }
  void SetPlaneDistance(float value) { _planeDistance = value; }
  float ScaleFactor() const { return _scaleFactor; }
  void SetScaleFactor(float value) { _scaleFactor = value; }
  // How many of a sprite's pixels make one unit of the canvas (UI images
  // divide their sprites' pixels per unit by it).
  float ReferencePixelsPerUnit() const { return _referencePixelsPerUnit; }
  void SetReferencePixelsPerUnit(float value) { _referencePixelsPerUnit = value; }

  // Serialised fields.
  Eng::RenderMode _renderMode = Eng::RenderMode::ScreenSpaceOverlay;
  Handle<Camera> _worldCamera;
  float _planeDistance = 100.0f;
  float _scaleFactor = 1.0f;
  float _referencePixelsPerUnit = 100.0f;
};

}  // namespace Eng
