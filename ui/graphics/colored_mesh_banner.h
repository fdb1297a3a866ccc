#pragma once
// The ribbon banner (geometry in colored_ui_banner.h) drawn as an engine
// mesh through the object's canvas renderer, with floating-point vertex
// colours. It builds 0.1 s (unscaled) after each enable, when the component
// still exists then; a later change of size is not followed.
#include "platform/engine/scene/component.h"
#include "platform/engine/render/material.h"
#include "platform/engine/math/color.h"
#include "platform/engine/render/mesh.h"
#include "platform/runtime/type_registry.h"
#include "ui/graphics/colored_ui_banner.h"

namespace Halcyra::App::Components::UI {

class ColoredMeshBanner : public Eng::Behaviour {
  SYSTEM_CLASS(ColoredMeshBanner, "Halcyra.App.Components.UI.ColoredMeshBanner", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("material", &ColoredMeshBanner::material)
        .Field("TriangleHeightCoef", &ColoredMeshBanner::TriangleHeightCoef)
        .Field("TriangleLineWidth", &ColoredMeshBanner::TriangleLineWidth)
        .Field("BannerColor", &ColoredMeshBanner::BannerColor)
        .Field("LineColor", &ColoredMeshBanner::LineColor);
  }

  ColoredMeshBanner() { SetReceivesFrameCalls(false); }

  // A new mesh of the banner (bounds recalculated); the object's canvas
  // renderer (added when missing) is cleared, given `material` with no
  // texture, and given the mesh.
  void CreateMesh();

  // Serialised fields.
  Eng::Handle<Eng::Material> material;
  float TriangleHeightCoef = 0.1f;
  float TriangleLineWidth = 1.0f;
  Eng::Color BannerColor = Eng::Color::Clear();
  Eng::Color LineColor = Eng::Color::Clear();

 protected:
  void OnEnable() override;
};

}  // namespace Halcyra::App::Components::UI
