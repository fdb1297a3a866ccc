#pragma once
// A rope of hinged links from the object to an end point, and the line
// drawn through it.
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/physics/joints_2d.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/scene/transform.h"

namespace Quarn::Components {

class Rope2D : public Eng::Behaviour {
  SYSTEM_CLASS(Rope2D, "Quarn.Components.Rope2D", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_links", &Rope2D::_links)
        .Field("_linkTemplate", &Rope2D::_linkTemplate)
        .Field("_ropeEnd", &Rope2D::_ropeEnd)
        .Field("_ropeHinges", &Rope2D::_ropeHinges);
  }

 public:
  const std::vector<Eng::Handle<Eng::HingeJoint2D>>& RopeHinges() const { return _ropeHinges; }
  Eng::Vector2 RopeEnd() const { return _ropeEnd; }
  void SetRopeEnd(Eng::Vector2 value) { _ropeEnd = value; }

  // Destroys the current links and makes `_links` clones of the link
  // template under this object, named "<template> link:<i>", spread evenly
  // from the start to the rope's end (the last at the end), each hinged to
  // the previous link's body (the first to this object's body) with the
  // connected anchor (0, ropeEnd.y / links). Nothing without a template.
  void Generate();
  // Hinges the last link to `body`.
  void AttachToEnd(const Eng::Handle<Eng::Rigidbody2D>& body);

 private:
  // Puts the links back on their places; a destroyed link regenerates the rope.
  void UpdateRope();
  // The rope transform's vector (rotation and scale) of the fraction f of the end.
  Eng::Vector3 LinkPosition(float f) const;

  // Serialised fields.
  int _links = 0;
  Eng::Handle<Eng::HingeJoint2D> _linkTemplate;
  Eng::Vector2 _ropeEnd;
  std::vector<Eng::Handle<Eng::HingeJoint2D>> _ropeHinges;
};

// Draws the rope's line: its start, every link, then the end transform.
class Rope2DLineRenderer : public Eng::Behaviour {
  SYSTEM_CLASS(Rope2DLineRenderer, "Quarn.Components.Rope2DLineRenderer", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_endTransform", &Rope2DLineRenderer::_endTransform)
        .Field("_rope", &Rope2DLineRenderer::_rope)
        .Field("_lineRenderer", &Rope2DLineRenderer::_lineRenderer)
        .Field("_verts", &Rope2DLineRenderer::_verts);
  }

 protected:
  void Awake() override;
  void Update() override { UpdateRope(); }

 private:
  void UpdateRope();

  // Serialised fields.
  Eng::Handle<Eng::Transform> _endTransform;
  Eng::Handle<Rope2D> _rope;
  Eng::Handle<Eng::LineRenderer> _lineRenderer;
  std::vector<Eng::Vector3> _verts;
};

}  // namespace Quarn::Components
