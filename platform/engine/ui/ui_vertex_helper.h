#pragma once
// The mesh builder UI graphics fill when they are rebuilt: vertices
// (position, 8-bit colour, first texture coordinate as (u, v, 0, 0)) and
// triangles as index triples, kept in the order they were added. Clear()
// keeps the storage, so a builder reused for every rebuild stops
// allocating once it has held the largest mesh.
#include <cstdint>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"

namespace Eng {

class Mesh;

struct UIVertex {
  Vector3 position;
  Color32 color = Color32(255, 255, 255, 255);
  Vector4 uv0;
};

class VertexHelper {
 public:
  VertexHelper() = default;

  void Clear() {
    _vertices.clear();
    _indices.clear();
  }
  int CurrentVertCount() const { return static_cast<int>(_vertices.size()); }
  int CurrentIndexCount() const { return static_cast<int>(_indices.size()); }

  void AddVert(Vector3 position, Color32 color, Vector4 uv0) { _vertices.push_back({position, color, uv0}); }
  void AddVert(Vector3 position, Color32 color, Vector2 uv0) { AddVert(position, color, Vector4(uv0)); }
  void AddVert(const UIVertex& vertex) { _vertices.push_back(vertex); }
  void AddTriangle(int a, int b, int c) { _indices.insert(_indices.end(), {a, b, c}); }

  const std::vector<UIVertex>& Vertices() const { return _vertices; }
  // Three values per triangle.
  const std::vector<int>& Indices() const { return _indices; }

  // Replaces the mesh's contents: positions, the colours, UV set 0 (u, v)
  // and the triangles of sub-mesh 0; the bounds are recalculated.
  void FillMesh(Mesh& mesh) const;

 private:
  std::vector<UIVertex> _vertices;
  std::vector<int> _indices;
};

}  // namespace Eng
