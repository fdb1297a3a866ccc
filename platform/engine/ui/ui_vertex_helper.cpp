/*
 * Splits the builder's vertices, kept as one struct each, into separate position, colour and UV
 * arrays and hands them to a mesh with the indices.
 */
#include "platform/engine/ui/ui_vertex_helper.h"

#include "platform/engine/render/mesh.h"

namespace Eng {

void VertexHelper::FillMesh(Mesh& mesh) const {
  std::vector<Vector3> positions;
  std::vector<Color32> colors;
  std::vector<Vector2> uvs;
  positions.reserve(_vertices.size());
  colors.reserve(_vertices.size());
  uvs.reserve(_vertices.size());
  for (const UIVertex& v : _vertices) {
    positions.push_back(v.position);
    colors.push_back(v.color);
    // Keeps u and v; the last two components are dropped.
    uvs.push_back(Vector2(v.uv0));
  }
  mesh.Clear();
  mesh.SetVertices(std::move(positions));
  mesh.SetColors32(colors);
  mesh.SetUv(uvs);
  mesh.SetTriangles(_indices);
}

}  // namespace Eng
