#pragma once
// Renderers of meshes and lines, as data (nothing is drawn).
#include <span>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/renderer.h"
#include "platform/runtime/described.h"

namespace Eng {

// Shows the mesh of the object's MeshFilter. Its bounds are the shared
// mesh's box through the object's transform (none: a zero box at the
// object's position).
class MeshRenderer : public Renderer {
  SYSTEM_CLASS(MeshRenderer, "Engine.MeshRenderer", Renderer)

 public:
  MeshRenderer() = default;
  Eng::Bounds Bounds() const override;
};

// A polyline through its positions (world space unless UseWorldSpace is
// off, then in the object's local space), with widths and colours from
// start to end. A new line has two positions at the origin.
class LineRenderer : public Renderer {
  SYSTEM_CLASS(LineRenderer, "Engine.LineRenderer", Renderer)
  static void Describe(auto& t) {
    t.Field("_positions", &LineRenderer::_positions)
        .Field("_useWorldSpace", &LineRenderer::_useWorldSpace)
        .Field("_loop", &LineRenderer::_loop)
        .Field("_startWidth", &LineRenderer::_startWidth)
        .Field("_endWidth", &LineRenderer::_endWidth)
        .Field("_widthMultiplier", &LineRenderer::_widthMultiplier)
        .Field("_startColor", &LineRenderer::_startColor)
        .Field("_endColor", &LineRenderer::_endColor);
  }

 public:
  LineRenderer() = default;

  int PositionCount() const { return static_cast<int>(_positions.size()); }
  // Fewer drops the last positions; more adds positions at the origin.
  void SetPositionCount(int count);
  // An index outside the positions is an argument-out-of-range error.
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, Vector3 position);
  // Writes the first min(PositionCount, size) positions; the count stays.
  void SetPositions(std::span<const Vector3> positions);
  // Copies up to min(PositionCount, size) positions into the array; the number copied.
  int GetPositions(std::span<Vector3> positions) const;
  const std::vector<Vector3>& Positions() const { return _positions; }

  bool UseWorldSpace() const { return _useWorldSpace; }
  void SetUseWorldSpace(bool value) { _useWorldSpace = value; }
  bool Loop() const { return _loop; }
  void SetLoop(bool value) { _loop = value; }
  float StartWidth() const { return _startWidth; }
  void SetStartWidth(float value) { _startWidth = value; }
  float EndWidth() const { return _endWidth; }
  void SetEndWidth(float value) { _endWidth = value; }
  float WidthMultiplier() const { return _widthMultiplier; }
  void SetWidthMultiplier(float value) { _widthMultiplier = value; }
  Color StartColor() const { return _startColor; }
  void SetStartColor(Color value) { _startColor = value; }
  Color EndColor() const { return _endColor; }
  void SetEndColor(Color value) { _endColor = value; }

  // The box of the positions in world space.
  Eng::Bounds Bounds() const override;

  // Serialised fields.
  std::vector<Vector3> _positions = std::vector<Vector3>(2);
  bool _useWorldSpace = true;
  bool _loop = false;
  float _startWidth = 1.0f;
  float _endWidth = 1.0f;
  float _widthMultiplier = 1.0f;
  Color _startColor = Color::White();
  Color _endColor = Color::White();
};

}  // namespace Eng
