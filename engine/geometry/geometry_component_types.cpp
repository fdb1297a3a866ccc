/*
 * Describes seven behaviour components to the module builder it is given. Each entry pairs a name
 * string with a C++ class and passes a callback that lists fields as a string and a member
 * pointer. The function keeps no state of its own: the result is whatever the builder has
 * collected when it returns.
 */
#include "engine/geometry/geometry_component_types.h"

#include "engine/geometry/procedural_components.h"
#include "engine/geometry/rope_2d.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::detail {

// Strings and member pointers are written separately, and the compiler checks only the pointers.
// Renaming a member breaks the build here until the pointer is updated, but its string can go
// stale unnoticed.
void RegisterGeometryComponentTypes(System::ModuleBuilder& module) {
  using Eng::Behaviour;
  // The leading :: picks the class from the global namespace, and such classes are registered
  // under a bare name without a dotted prefix.
  module.Class<::GenerateLineFromSpline, Behaviour>("GenerateLineFromSpline", [](auto& t) {
    t.Field("_segments", &::GenerateLineFromSpline::_segments)
        .Field("_lineRenderer", &::GenerateLineFromSpline::_lineRenderer)
        .Field("_bezier", &::GenerateLineFromSpline::_bezier);
  });
  using Quarn::Components::Rope2D;
  // A class inside a namespace is registered under its full path with dots in place of ::,
  // although the using declaration shortens the C++ name.
  module.Class<Rope2D, Behaviour>("Quarn.Components.Rope2D", [](auto& t) {
    t.Field("_links", &Rope2D::_links)
        .Field("_linkTemplate", &Rope2D::_linkTemplate)
        .Field("_ropeEnd", &Rope2D::_ropeEnd)
        .Field("_ropeHinges", &Rope2D::_ropeHinges);
  });
  using Quarn::Components::Rope2DLineRenderer;
  module.Class<Rope2DLineRenderer, Behaviour>("Quarn.Components.Rope2DLineRenderer", [](auto& t) {
    t.Field("_endTransform", &Rope2DLineRenderer::_endTransform)
        .Field("_rope", &Rope2DLineRenderer::_rope)
        .Field("_lineRenderer", &Rope2DLineRenderer::_lineRenderer)
        .Field("_verts", &Rope2DLineRenderer::_verts);
  });
  module.Class<::Liquid, Behaviour>("Liquid", [](auto& t) {
    t.Field("_lineRenderer", &::Liquid::_lineRenderer)
        .Field("_targetTransform", &::Liquid::_targetTransform)
        .Field("_endFlowTransform", &::Liquid::_endFlowTransform)
        .Field("_lerpTime", &::Liquid::_lerpTime)
        .Field("_positionCount", &::Liquid::_positionCount);
  });
  // Field strings repeat the member spelling exactly, so names with and without a leading
  // underscore, in either case, stand side by side.
  module.Class<::RoundDistortedRectangle, Behaviour>("RoundDistortedRectangle", [](auto& t) {
    t.Field("rectangle", &::RoundDistortedRectangle::rectangle)
        .Field("uv", &::RoundDistortedRectangle::uv)
        .Field("_meshFilter", &::RoundDistortedRectangle::_meshFilter)
        .Field("RoundShift", &::RoundDistortedRectangle::RoundShift)
        .Field("HorizontalSlices", &::RoundDistortedRectangle::HorizontalSlices)
        .Field("VerticalSlices", &::RoundDistortedRectangle::VerticalSlices);
  });
  module.Class<::MeshVertexColorModifyer, Behaviour>("MeshVertexColorModifyer", [](auto& t) {
    t.Field("_vertexColor", &::MeshVertexColorModifyer::_vertexColor)
        .Field("_lastColor", &::MeshVertexColorModifyer::_lastColor)
        .Field("_meshFilter", &::MeshVertexColorModifyer::_meshFilter);
  });
  using Generator = Halcyra::Lib::Effects::PolygonCollider2DMeshGenerator;
  // The alias shortens only the C++ side; the string still spells out the full dotted path.
  module.Class<Generator, Behaviour>("Halcyra.Lib.Effects.PolygonCollider2DMeshGenerator", [](auto& t) {
    t.Field("Regenerate", &Generator::Regenerate)
        .Field("_updateMeshInRuntime", &Generator::_updateMeshInRuntime)
        .Field("_collider2D", &Generator::_collider2D)
        .Field("_meshFilter", &Generator::_meshFilter);
  });
}

}  // namespace Quarn::Engine::detail
