#pragma once
// Meshes as data: vertices with their optional channels (normals, UV sets,
// colours), triangle lists per sub-mesh and a bounding box. Nothing is
// drawn on a headless device; what the application computes into meshes,
// and reads back, is kept exactly.
//
// Rules the setters keep (the engine's own):
// - a channel (normals, a UV set, colours) is empty or has one entry per
//   vertex; an array of another length is refused with an error logged
//   ("Mesh.<channel> is out of bounds. ...") and the mesh is unchanged;
// - vertices that are fewer than the triangles reference are refused with
//   an error; a new vertex count resizes the non-empty channels (new
//   entries zero);
// - triangle values come in threes and reference existing vertices, else
//   they are refused with an error; setting triangles recalculates the
//   bounds.
// Bounds cover every vertex (referenced or not). Setting an array into a
// mesh that is reused copies into its existing storage (no allocation once
// the mesh has held that many entries).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/described.h"

namespace Eng {

class Mesh;

// One source of CombineMeshes: a mesh, which of its sub-meshes, and the
// matrix its vertices go through. Defaults: no mesh, sub-mesh 0, the zero
// matrix (as the engine's record; callers set the matrix they want).
struct CombineInstance {
  Handle<Mesh> mesh;
  int subMeshIndex = 0;
  Matrix4x4 transform;
};

class Mesh final : public Object {
  SYSTEM_CLASS(Mesh, "Engine.Mesh", Object)

 public:
  static constexpr int kUvChannels = 8;

  // A new empty mesh owned by the current device's world.
  static Handle<Mesh> Create(std::string name = {});
  // A new mesh holding a copy of every array and the bounds of `source`.
  static Handle<Mesh> CreateCopy(const Mesh& source, std::string name);

  Mesh() = default;

  int VertexCount() const { return static_cast<int>(_vertices.size()); }

  const std::vector<Vector3>& Vertices() const { return _vertices; }
  void SetVertices(std::span<const Vector3> vertices);
  void SetVertices(std::vector<Vector3>&& vertices);

  const std::vector<Vector3>& Normals() const { return _normals; }
  void SetNormals(std::span<const Vector3> normals);

  const std::vector<Vector4>& Tangents() const { return _tangents; }
  void SetTangents(std::span<const Vector4> tangents);

  // UV set 0.
  const std::vector<Vector2>& Uv() const { return _uvs[0]; }
  void SetUv(std::span<const Vector2> uv) { SetUVs(0, uv); }
  // UV set `channel` (0..7); another channel is an argument-out-of-range error.
  const std::vector<Vector2>& GetUVs(int channel) const;
  void SetUVs(int channel, std::span<const Vector2> uvs);

  const std::vector<Color>& Colors() const { return _colors; }
  void SetColors(std::span<const Color> colors);
  // The colours as bytes (converted on read).
  std::vector<Color32> Colors32() const;
  void SetColors32(std::span<const Color32> colors);

  int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
  // Fewer sub-meshes drop the last ones; more add empty ones (at least 1).
  void SetSubMeshCount(int count);
  // Every sub-mesh's triangle values, one after another.
  std::vector<int> Triangles() const;
  // Sub-mesh 0 only, and the sub-mesh count becomes 1.
  void SetTriangles(std::span<const int> triangles);
  const std::vector<int>& GetTriangles(int subMesh) const;
  void SetTriangles(std::span<const int> triangles, int subMesh, bool calculateBounds = true);
  // Sub-mesh 0's values as given, without the sub-mesh count changing.
  std::vector<int> GetIndices(int subMesh) const { return GetTriangles(subMesh); }

  Eng::Bounds Bounds() const { return _bounds; }
  void SetBounds(const Eng::Bounds& bounds) { _bounds = bounds; }

  // The box of every vertex (a zero box at the origin without vertices).
  void RecalculateBounds();
  // Each vertex normal is the normalised sum of the unit normals of the
  // triangles that use it (Cross(b - a, c - a) per triangle, so a triangle
  // running clockwise as seen from -z in the x-y plane faces (0, 0, -1)).
  // A vertex no triangle uses gets the zero normal.
  void RecalculateNormals();
  // Empties the vertices, every channel and every sub-mesh (one empty
  // sub-mesh is left) and resets the bounds.
  void Clear(bool keepVertexLayout = true);

  // Replaces this mesh by the sources, each taken from its chosen sub-mesh:
  // vertices through the source's matrix (points), normals through its
  // inverse transpose (renormalised), UVs and colours copied (a source
  // without colours adds white ones when another source has colours; a
  // channel is kept only when some source has it). mergeSubMeshes gives
  // one sub-mesh, else one per source in order. A source without a mesh is
  // skipped with an error logged. A source may be this mesh itself.
  void CombineMeshes(std::span<const CombineInstance> combine, bool mergeSubMeshes = true,
                     bool useMatrices = true);

 private:
  bool CheckChannel(std::size_t size, const char* channel) const;
  bool CheckVertexCount(std::size_t count) const;
  void ResizeChannels(std::size_t count);
  int MaxIndex() const;

  std::vector<Vector3> _vertices;
  std::vector<Vector3> _normals;
  std::vector<Vector4> _tangents;
  std::vector<Vector2> _uvs[kUvChannels];
  std::vector<Color> _colors;
  std::vector<std::vector<int>> _subMeshes = std::vector<std::vector<int>>(1);
  Eng::Bounds _bounds;
};

// Holds the mesh an object shows. The shared mesh is the asset as given
// (shared with every filter that has it); Mesh() gives this filter its own
// copy on first access ("<name> Instance", or a new empty mesh when it has
// none) and afterwards that copy.
class MeshFilter final : public Component {
  SYSTEM_CLASS(MeshFilter, "Engine.MeshFilter", Component)
  static void Describe(auto& t) { t.Field("_sharedMesh", &MeshFilter::_sharedMesh); }

 public:
  MeshFilter() { SetReceivesFrameCalls(false); }

  Handle<Mesh> SharedMesh() const { return _sharedMesh; }
  void SetSharedMesh(Handle<Mesh> mesh) {
    _sharedMesh = std::move(mesh);
    _ownsMesh = false;
  }
  Handle<Mesh> GetMesh();
  // The filter's own mesh (also the shared one from now on).
  void SetMesh(Handle<Mesh> mesh) {
    _sharedMesh = std::move(mesh);
    _ownsMesh = static_cast<bool>(_sharedMesh);
  }

  // Serialised field.
  Handle<Mesh> _sharedMesh;

 private:
  bool _ownsMesh = false;
};

}  // namespace Eng
