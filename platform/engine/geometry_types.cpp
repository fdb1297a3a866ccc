/*
 * Describes the mesh, rect transform and curve types to the type registry through the module
 * builder. Each type gets a registered name, the classes also name their base, and a callback
 * lists the fields that can be reached by name.
 */
#include "platform/engine/geometry_types.h"

#include "platform/engine/bezier_curve.h"
#include "platform/engine/mesh.h"
#include "platform/engine/rect_transform.h"
#include "platform/runtime/type_registry.h"

namespace Engine::detail {

void RegisterGeometryTypes(System::ModuleBuilder& module) {
  // No callback here: the mesh is known by name and base, with no fields listed.
  module.Class<Mesh, Object>("Engine.Mesh");
  module.Class<MeshFilter, Component>("Engine.MeshFilter",
                                      [](auto& t) { t.Field("_sharedMesh", &MeshFilter::_sharedMesh); });
  module.Class<RectTransform, Transform>("Engine.RectTransform", [](auto& t) {
    t.Field("_anchorMin", &RectTransform::_anchorMin)
        .Field("_anchorMax", &RectTransform::_anchorMax)
        .Field("_pivot", &RectTransform::_pivot)
        .Field("_sizeDelta", &RectTransform::_sizeDelta);
  });
  // Registered as a struct, so it names no base type.
  module.Struct<BezierPoint>("Engine.BezierPoint", [](auto& t) {
    t.Field("position", &BezierPoint::position)
        .Field("handleIn", &BezierPoint::handleIn)
        .Field("handleOut", &BezierPoint::handleOut);
  });
  module.Class<BezierCurve, Behaviour>("Engine.BezierCurve", [](auto& t) {
    t.Field("_points", &BezierCurve::_points).Field("_close", &BezierCurve::_close);
  });
}

}  // namespace Engine::detail
