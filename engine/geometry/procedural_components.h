#pragma once
// Components that draw or build geometry from values set on their scene
// objects: a line along a Bezier curve, a poured liquid stream, an arched
// rectangle mesh, a one-colour vertex tint, and a mesh that follows a
// polygon collider.
#include "platform/engine/render/bezier_curve.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/scene/transform.h"

// Samples the curve on its object into the line renderer on its object.
class GenerateLineFromSpline : public Eng::Behaviour {
  SYSTEM_CLASS(GenerateLineFromSpline, "GenerateLineFromSpline", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_segments", &GenerateLineFromSpline::_segments)
        .Field("_lineRenderer", &GenerateLineFromSpline::_lineRenderer)
        .Field("_bezier", &GenerateLineFromSpline::_bezier);
  }

 public:
  // The curve recomputed (marked dirty, length read), then the points at
  // t = (1 / segments) i for i = 0 .. segments - 1 (the end is not sampled).
  void Generate();

 private:
  // Serialised fields.
  int _segments = 0;
  Eng::Handle<Eng::LineRenderer> _lineRenderer;
  Eng::Handle<Eng::BezierCurve> _bezier;
};

// A stream from the pouring point (this object) down to the target's
// height; its lower end trails the pouring point horizontally.
class Liquid : public Eng::Behaviour {
  SYSTEM_CLASS(Liquid, "Liquid", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_lineRenderer", &Liquid::_lineRenderer)
        .Field("_targetTransform", &Liquid::_targetTransform)
        .Field("_endFlowTransform", &Liquid::_endFlowTransform)
        .Field("_lerpTime", &Liquid::_lerpTime)
        .Field("_positionCount", &Liquid::_positionCount);
  }

 public:
  Eng::Handle<Eng::Transform> TargetTransform() const { return _targetTransform; }
  void SetTargetTransform(Eng::Handle<Eng::Transform> target);
  // The lower end at (pouring x, target y, 0); the end-flow object, when
  // there is one, at the target.
  void UpdateEndTransformPosition();

  Eng::Handle<Eng::Transform> _cachedTransform;
  Eng::Vector3 _currentPosition;
  bool _isEndFlowTransformNotNull = false;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  // Serialised fields.
  Eng::Handle<Eng::LineRenderer> _lineRenderer;
  Eng::Handle<Eng::Transform> _targetTransform;
  Eng::Handle<Eng::Transform> _endFlowTransform;
  float _lerpTime = 0.0f;
  int _positionCount = 2;
};

// A sliced rectangle mesh lifted into an arch: no lift at the left and
// right edges, RoundShift at the centre, a sine profile between.
class RoundDistortedRectangle : public Eng::Behaviour {
  SYSTEM_CLASS(RoundDistortedRectangle, "RoundDistortedRectangle", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("rectangle", &RoundDistortedRectangle::rectangle)
        .Field("uv", &RoundDistortedRectangle::uv)
        .Field("_meshFilter", &RoundDistortedRectangle::_meshFilter)
        .Field("RoundShift", &RoundDistortedRectangle::RoundShift)
        .Field("HorizontalSlices", &RoundDistortedRectangle::HorizontalSlices)
        .Field("VerticalSlices", &RoundDistortedRectangle::VerticalSlices);
  }

 public:
  void Generate();

  // Serialised fields.
  Eng::Rect rectangle;
  Eng::Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
  float RoundShift = 0.0f;
  int HorizontalSlices = 5;
  int VerticalSlices = 5;

 protected:
  void Awake() override { Generate(); }

 private:
  Eng::Handle<Eng::MeshFilter> _meshFilter;
};

// Colours every vertex of the shared mesh of its object's filter (so every
// object sharing the mesh changes) whenever the colour changed.
class MeshVertexColorModifyer : public Eng::Behaviour {
  SYSTEM_CLASS(MeshVertexColorModifyer, "MeshVertexColorModifyer", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_vertexColor", &MeshVertexColorModifyer::_vertexColor)
        .Field("_lastColor", &MeshVertexColorModifyer::_lastColor)
        .Field("_meshFilter", &MeshVertexColorModifyer::_meshFilter);
  }

 public:
  void Animate();

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  // Serialised fields.
  Eng::Color _vertexColor = Eng::Color::White();
  Eng::Color _lastColor = Eng::Color::White();
  Eng::Handle<Eng::MeshFilter> _meshFilter;
};

namespace Halcyra::Lib::Effects {

// Keeps its object's mesh filter showing the polygon collider's outline.
class PolygonCollider2DMeshGenerator : public Eng::Behaviour {
  SYSTEM_CLASS(PolygonCollider2DMeshGenerator, "Halcyra.Lib.Effects.PolygonCollider2DMeshGenerator",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("Regenerate", &PolygonCollider2DMeshGenerator::Regenerate)
        .Field("_updateMeshInRuntime", &PolygonCollider2DMeshGenerator::_updateMeshInRuntime)
        .Field("_collider2D", &PolygonCollider2DMeshGenerator::_collider2D)
        .Field("_meshFilter", &PolygonCollider2DMeshGenerator::_meshFilter);
  }

 public:
  Eng::Handle<Eng::PolygonCollider2D> Collider2D() const { return _collider2D; }
  Eng::Handle<Eng::MeshFilter> MeshFilter() const { return _meshFilter; }
  void RegenerateInvoke() { RegenerateMeshes(false); }
  // A new mesh from the collider's outline (offset applied, through the
  // collider's transform) with UVs becomes the filter's own mesh; the
  // replaced mesh is not reused.
  void RegenerateMeshes(bool fromUpdate);

  // Serialised fields.
  bool Regenerate = false;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool _updateMeshInRuntime = false;
  Eng::Handle<Eng::PolygonCollider2D> _collider2D;
  Eng::Handle<Eng::MeshFilter> _meshFilter;
};

}  // namespace Halcyra::Lib::Effects
