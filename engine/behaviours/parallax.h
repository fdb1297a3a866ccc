#pragma once
// Parallax layers that follow a camera's movement at a fraction of its
// speed, and an area through which an object wraps vertically.
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/rect_transform.h"

namespace Halcyra::Lib::Util {

// Follows the main camera: each late update the layer's world position
// moves by the camera's movement since the last one, times ParallaxFactorX
// in x and ParallaxFactorY in y, and fully in z. A factor of 1 keeps the
// layer fixed on screen, 0 leaves it in the world. Nothing happens while
// there is no main camera.
class ParallaxLayer : public Eng::Behaviour {
  SYSTEM_CLASS(ParallaxLayer, "Halcyra.Lib.Util.ParallaxLayer", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("ParallaxFactorX", &ParallaxLayer::ParallaxFactorX)
        .Field("ParallaxFactorY", &ParallaxLayer::ParallaxFactorY);
  }

 public:
  float ParallaxFactorX = 0.0f;
  float ParallaxFactorY = 0.0f;

 protected:
  // Remembers the main camera's position.
  void OnEnable() override;
  void LateUpdate() override;

 private:
  Eng::Vector3 _prevCameraPosition;
};

// Each frame: an object above the area's highest corner re-enters at the
// lowest by its overshoot, one below the lowest at the highest; on the area
// (its edges included) nothing changes. Only the world y changes. Nothing
// happens while Area is none.
class EndlessVerticalMoveArea : public Eng::Behaviour {
  SYSTEM_CLASS(EndlessVerticalMoveArea, "Halcyra.Lib.Util.EndlessVerticalMoveArea", Eng::Behaviour)
  static void Describe(auto& t) { t.Field("Area", &EndlessVerticalMoveArea::Area); }

 public:
  Eng::Handle<Eng::RectTransform> Area;

 protected:
  void Update() override;
};

}  // namespace Halcyra::Lib::Util

namespace Halcyra::Calypto::Components {

// The parallax layer over the camera given to Init (which also remembers
// its position); nothing happens while no camera is set.
class ParallaxLayerComponent : public Eng::Behaviour {
  SYSTEM_CLASS(ParallaxLayerComponent, "Halcyra.Calypto.Components.ParallaxLayerComponent",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("ParallaxFactorX", &ParallaxLayerComponent::ParallaxFactorX)
        .Field("ParallaxFactorY", &ParallaxLayerComponent::ParallaxFactorY)
        .Field("_targetCamera", &ParallaxLayerComponent::_targetCamera);
  }

 public:
  float ParallaxFactorX = 0.0f;
  float ParallaxFactorY = 0.0f;

  void Init(Eng::Camera* targetCamera);

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  Eng::Vector3 _prevCameraPosition;
  Eng::Handle<Eng::Camera> _targetCamera;
};

}  // namespace Halcyra::Calypto::Components
