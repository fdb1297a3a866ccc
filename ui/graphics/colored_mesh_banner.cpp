/*
 * Waits a tenth of a second after each enable, then builds a two-coloured banner mesh from the
 * current rect and hands it to a canvas renderer. Later changes to size or colours show only after
 * another enable.
 */
#include "ui/graphics/colored_mesh_banner.h"

#include <vector>

#include "platform/engine/ui/canvas_renderer.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Components::UI {

void ColoredMeshBanner::OnEnable() {
  Behaviour::OnEnable();
  Eng::Handle<ColoredMeshBanner> self(this);
  // The component may be destroyed during the delay, so the call holds a handle and tests it. It
  // does not test whether the component is still enabled, and each enable schedules its own call.
  Tweening::DelayedCall(0.1f, [self] {
    if (self) self->CreateMesh();
  }, true);
}

void ColoredMeshBanner::CreateMesh() {
  const auto rectTransform = GetTransform().As<Eng::RectTransform>();
  const Eng::Rect rect = rectTransform ? rectTransform->Rect() : Eng::Rect();
  const auto vertices = BannerGeometry::Vertices(rect.Width(), rect.Height(), TriangleHeightCoef, TriangleLineWidth);
  std::vector<Eng::Color> colors(vertices.size());
  for (std::size_t i = 0; i < colors.size(); ++i)
    colors[i] = static_cast<int>(i) < BannerGeometry::kBodyVertices ? BannerColor : LineColor;

  auto mesh = Eng::Mesh::Create();
  mesh->SetVertices(vertices);
  mesh->SetColors(colors);
  mesh->SetTriangles(BannerGeometry::kTriangles);
  mesh->RecalculateBounds();

  // A renderer from an earlier build is reused and cleared before it gets the new mesh.
  auto renderer = GetComponent<Eng::CanvasRenderer>();
  if (!renderer) renderer = GetSceneObject()->AddComponent<Eng::CanvasRenderer>();
  renderer->Clear();
  renderer->SetMaterial(material, nullptr);
  renderer->SetMesh(mesh);
}

}  // namespace Halcyra::App::Components::UI
