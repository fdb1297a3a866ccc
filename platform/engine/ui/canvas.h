#pragma once
// The canvas of a UI tree, as the conversions between screen points and
// rect transforms need it: how it is drawn (render mode) and through which
// camera, and where it sorts (a nested canvas takes its parent canvas's
// sorting unless it overrides it). Layout of the canvas's own rect from the
// screen size is not done here.
#include <string>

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
        .Field("_referencePixelsPerUnit", &Canvas::_referencePixelsPerUnit)
        .Field("_overrideSorting", &Canvas::_overrideSorting)
        .Field("_sortingLayerName", &Canvas::_sortingLayerName)
        .Field("_sortingOrder", &Canvas::_sortingOrder);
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

  // Sorting: a canvas sorts by its own layer and order when it is a root
  // canvas or overrides the sorting, else as the nearest canvas above it.
  bool OverrideSorting() const { return _overrideSorting; }
  void SetOverrideSorting(bool value) { _overrideSorting = value; }
  const std::string& SortingLayerName() const { return _sortingLayerName; }
  void SetSortingLayerName(std::string name) { _sortingLayerName = std::move(name); }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  // No canvas above it.
  bool IsRootCanvas() const;
  // The canvas whose layer and order this one sorts by.
  const Canvas& SortingCanvas() const;
  // The layer's place in the layer list (see renderer.h).
  int SortingLayerValue() const;

  // Serialised fields.
  Eng::RenderMode _renderMode = Eng::RenderMode::ScreenSpaceOverlay;
  Handle<Camera> _worldCamera;
  float _planeDistance = 100.0f;
  float _scaleFactor = 1.0f;
  float _referencePixelsPerUnit = 100.0f;
  bool _overrideSorting = false;
  std::string _sortingLayerName = "Default";
  int _sortingOrder = 0;
};

}  // namespace Eng
