/*
 * Tells the runtime's type registry about the geometry, physics and UI types, so that they can be
 * found by their text names. One function makes all the calls on the module builder it is given.
 * Some types get their base and fields spelled out here, while others are passed as a bare list to
 * Types. It keeps no state of its own.
 */
#include "platform/engine/render/geometry_types.h"

#include "platform/engine/render/bezier_curve.h"
#include "platform/engine/render/material.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/physics/joints_2d.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/engine/ui/ui_layout_element.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/runtime/type_registry.h"

namespace Eng::detail {

// In each Class call the second template argument is the base type, the string is the registered
// name, and the optional lambda lists the fields. A field needs both its text name and its member
// pointer, so renaming a member means changing both.
void RegisterGeometryTypes(System::ModuleBuilder& module) {
  // Registered with a name and base only; the vertex channels and triangle lists are not described
  // as fields here.
  module.Class<Mesh, Object>("Engine.Mesh");
  // Only _sharedMesh is listed. The _ownsMesh flag, by which GetMesh knows that it already made an
  // instance, is not.
  module.Class<MeshFilter, Component>("Engine.MeshFilter",
                                      [](auto& t) { t.Field("_sharedMesh", &MeshFilter::_sharedMesh); });
  module.Class<RectTransform, Transform>("Engine.RectTransform", [](auto& t) {
    t.Field("_anchorMin", &RectTransform::_anchorMin)
        .Field("_anchorMax", &RectTransform::_anchorMax)
        .Field("_pivot", &RectTransform::_pivot)
        .Field("_sizeDelta", &RectTransform::_sizeDelta);
  });
  // The base Renderer is not registered in this function, which is why the header places this call
  // after the renderers.
  module.Class<MeshRenderer, Renderer>("Engine.MeshRenderer");
  module.Class<LineRenderer, Renderer>("Engine.LineRenderer", [](auto& t) {
    t.Field("_positions", &LineRenderer::_positions)
        .Field("_useWorldSpace", &LineRenderer::_useWorldSpace)
        .Field("_loop", &LineRenderer::_loop)
        .Field("_startWidth", &LineRenderer::_startWidth)
        .Field("_endWidth", &LineRenderer::_endWidth)
        .Field("_widthMultiplier", &LineRenderer::_widthMultiplier)
        .Field("_startColor", &LineRenderer::_startColor)
        .Field("_endColor", &LineRenderer::_endColor);
  });
  // Each enumerator is paired with its text by hand, so a new one in material.h needs an entry
  // here as well.
  module.Enum<CompareFunction>("Engine.Rendering.CompareFunction",
                               {{"Disabled", CompareFunction::Disabled},
                                {"Never", CompareFunction::Never},
                                {"Less", CompareFunction::Less},
                                {"Equal", CompareFunction::Equal},
                                {"LessEqual", CompareFunction::LessEqual},
                                {"Greater", CompareFunction::Greater},
                                {"NotEqual", CompareFunction::NotEqual},
                                {"GreaterEqual", CompareFunction::GreaterEqual},
                                {"Always", CompareFunction::Always}});
  module.Enum<RenderMode>("Engine.RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                                {"WorldSpace", RenderMode::WorldSpace}});
  module.Types<Canvas, ScrollRect>();
  module.Class<BoxCollider, Behaviour>("Engine.BoxCollider", [](auto& t) {
    t.Field("_center", &BoxCollider::_center)
        .Field("_size", &BoxCollider::_size)
        .Field("_isTrigger", &BoxCollider::_isTrigger);
  });
  module.Class<Rigidbody2D, Component>("Engine.Rigidbody2D");
  module.Class<Rigidbody, Component>("Engine.Rigidbody", [](auto& t) {
    t.Field("_isKinematic", &Rigidbody::_isKinematic)
        .Field("_velocity", &Rigidbody::_velocity)
        .Field("_angularVelocity", &Rigidbody::_angularVelocity);
  });
  module.Types<CanvasRenderer, ILayoutElement, ICanvasRaycastFilter, Graphic, MaskableGraphic,
               Image, Text>();
  module.Class<HingeJoint2D, Behaviour>("Engine.HingeJoint2D", [](auto& t) {
    t.Field("_connectedBody", &HingeJoint2D::_connectedBody)
        .Field("_anchor", &HingeJoint2D::_anchor)
        .Field("_connectedAnchor", &HingeJoint2D::_connectedAnchor)
        .Field("_autoConfigureConnectedAnchor", &HingeJoint2D::_autoConfigureConnectedAnchor);
  });
  // The same three fields are listed in BezierPoint::Describe in the header; keep both lists in
  // step.
  module.Struct<BezierPoint>("Engine.BezierPoint", [](auto& t) {
    t.Field("position", &BezierPoint::position)
        .Field("handleIn", &BezierPoint::handleIn)
        .Field("handleOut", &BezierPoint::handleOut);
  });
  // The length table, its matrix and the dirty flag are left out because they are derived: _dirty
  // starts true, so the first length query builds them from these two fields.
  module.Class<BezierCurve, Behaviour>("Engine.BezierCurve", [](auto& t) {
    t.Field("_points", &BezierCurve::_points).Field("_close", &BezierCurve::_close);
  });
}

}  // namespace Eng::detail
