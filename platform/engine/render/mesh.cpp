/*
 * Stores a mesh as vertices, optional per-vertex channels and one triangle list per sub-mesh, and
 * edits them through checked setters. The checks keep two rules: a channel is empty or as long as
 * the vertex list, and every triangle index names an existing vertex. Vertices therefore go in
 * before the channels and triangles that depend on them. A refused call logs an error or throws
 * and leaves the mesh as it was. MeshFilter::GetMesh builds on this to give a filter its own copy
 * of a shared mesh.
 */
#include "platform/engine/render/mesh.h"

#include <algorithm>
#include <string>

#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

Handle<Mesh> Mesh::Create(std::string name) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetName(std::move(name));
  return Handle<Mesh>(static_cast<Mesh*>(World::Current().AdoptAsset(std::move(mesh))));
}

Handle<Mesh> Mesh::CreateCopy(const Mesh& source, std::string name) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetName(std::move(name));
  mesh->_vertices = source._vertices;
  mesh->_normals = source._normals;
  mesh->_tangents = source._tangents;
  for (int i = 0; i < kUvChannels; ++i) mesh->_uvs[i] = source._uvs[i];
  mesh->_colors = source._colors;
  mesh->_subMeshes = source._subMeshes;
  mesh->_bounds = source._bounds;
  return Handle<Mesh>(static_cast<Mesh*>(World::Current().AdoptAsset(std::move(mesh))));
}

// An empty array passes, which is how a caller removes a channel.
bool Mesh::CheckChannel(std::size_t size, const char* channel) const {
  if (size == 0 || size == _vertices.size()) return true;
  Debug::LogError(std::string("Mesh.") + channel +
                      " is out of bounds. The supplied array needs to be the same size as the "
                      "Mesh.vertices array.",
                  this);
  return false;
}

// Gives -1 when there are no triangles, so that CheckVertexCount then accepts even an empty vertex
// list.
int Mesh::MaxIndex() const {
  int max = -1;
  for (const auto& sub : _subMeshes)
    for (int v : sub) max = std::max(max, v);
  return max;
}

// Empty channels stay empty, since giving them a size would make an absent channel look present.
// Filled ones are cut or padded to the new vertex count.
void Mesh::ResizeChannels(std::size_t count) {
  if (!_normals.empty()) _normals.resize(count);
  if (!_tangents.empty()) _tangents.resize(count);
  for (auto& uv : _uvs)
    if (!uv.empty()) uv.resize(count);
  if (!_colors.empty()) _colors.resize(count);
}

bool Mesh::CheckVertexCount(std::size_t count) const {
  // The largest index must lie below the count: with a highest index of 3, four vertices pass and
  // three are refused.
  if (static_cast<long long>(count) > MaxIndex()) return true;
  Debug::LogError(
      "Mesh.vertices is too small. The supplied vertex array has less vertices than are "
      "referenced by the triangles array.",
      this);
  return false;
}

// The bounds are left alone here, so after only moving vertices a caller has to run
// RecalculateBounds.
void Mesh::SetVertices(std::span<const Vector3> vertices) {
  if (!CheckVertexCount(vertices.size())) return;
  _vertices.assign(vertices.begin(), vertices.end());  // reuses the storage
  ResizeChannels(_vertices.size());
}

void Mesh::SetVertices(std::vector<Vector3>&& vertices) {
  if (!CheckVertexCount(vertices.size())) return;
  _vertices = std::move(vertices);
  ResizeChannels(_vertices.size());
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
  if (!CheckChannel(normals.size(), "normals")) return;
  _normals.assign(normals.begin(), normals.end());
}

void Mesh::SetTangents(std::span<const Vector4> tangents) {
  if (!CheckChannel(tangents.size(), "tangents")) return;
  _tangents.assign(tangents.begin(), tangents.end());
}

const std::vector<Vector2>& Mesh::GetUVs(int channel) const {
  if (channel < 0 || channel >= kUvChannels) throw System::ArgumentOutOfRangeException("channel");
  return _uvs[channel];
}

void Mesh::SetUVs(int channel, std::span<const Vector2> uvs) {
  if (channel < 0 || channel >= kUvChannels) throw System::ArgumentOutOfRangeException("channel");
  // Channel 0 is called "uv" and channel 1 "uv2" in the error text, so the number is one above the
  // index.
  const std::string name = channel == 0 ? "uv" : "uv" + std::to_string(channel + 1);
  if (!CheckChannel(uvs.size(), name.c_str())) return;
  _uvs[channel].assign(uvs.begin(), uvs.end());
}

void Mesh::SetColors(std::span<const Color> colors) {
  if (!CheckChannel(colors.size(), "colors")) return;
  _colors.assign(colors.begin(), colors.end());
}

std::vector<Color32> Mesh::Colors32() const {
  return std::vector<Color32>(_colors.begin(), _colors.end());
}

void Mesh::SetColors32(std::span<const Color32> colors) {
  if (!CheckChannel(colors.size(), "colors32")) return;
  _colors.assign(colors.begin(), colors.end());
}

// The count is raised to 1 before the cast, so zero or a negative value leaves one sub-mesh.
// Shrinking drops the triangle lists at the end.
void Mesh::SetSubMeshCount(int count) { _subMeshes.resize(static_cast<std::size_t>(std::max(count, 1))); }

std::vector<int> Mesh::Triangles() const {
  std::vector<int> all;
  for (const auto& sub : _subMeshes) all.insert(all.end(), sub.begin(), sub.end());
  return all;
}

// Replaces all sub-meshes by a single one holding this list.
void Mesh::SetTriangles(std::span<const int> triangles) {
  // Checked before the sub-meshes change, so a refused list changes nothing.
  const auto count = static_cast<long long>(_vertices.size());
  bool valid = triangles.size() % 3 == 0 &&
               std::all_of(triangles.begin(), triangles.end(),
                           [count](int v) { return v >= 0 && v < count; });
  if (!valid) {
    // Sub-mesh 0 exists because the count never falls below 1, and the same checks fail there, so
    // nothing is stored.
    SetTriangles(triangles, 0);  // logs the reason
    return;
  }
  _subMeshes.resize(1);
  SetTriangles(triangles, 0);
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= SubMeshCount()) throw System::IndexOutOfRangeException("Failed getting triangles. Submesh index is out of bounds.");
  return _subMeshes[static_cast<std::size_t>(subMesh)];
}

// Writes to an existing sub-mesh only; SetSubMeshCount must make room first. All checks run before
// the assignment, so one bad index rejects the whole list.
void Mesh::SetTriangles(std::span<const int> triangles, int subMesh, bool calculateBounds) {
  if (subMesh < 0 || subMesh >= SubMeshCount()) {
    Debug::LogError("Failed setting triangles. Submesh index is out of bounds.", this);
    return;
  }
  if (triangles.size() % 3 != 0) {
    Debug::LogError(
        "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
        this);
    return;
  }
  const auto count = static_cast<long long>(_vertices.size());
  for (int v : triangles) {
    if (v < 0 || v >= count) {
      Debug::LogError("Failed setting triangles. Some indices are referencing out of bounds vertices. "
                      "IndexCount: " + std::to_string(triangles.size()) +
                          ", VertexCount: " + std::to_string(count),
                      this);
      return;
    }
  }
  _subMeshes[static_cast<std::size_t>(subMesh)].assign(triangles.begin(), triangles.end());
  if (calculateBounds) RecalculateBounds();
}

// Covers every vertex, including those that no triangle uses. Starting from the first vertex
// rather than from zero keeps the origin out of the box unless the mesh reaches it.
void Mesh::RecalculateBounds() {
  if (_vertices.empty()) {
    _bounds = Eng::Bounds();
    return;
  }
  Vector3 min = _vertices[0];
  Vector3 max = _vertices[0];
  for (const Vector3& v : _vertices) {
    min = Vector3::Min(min, v);
    max = Vector3::Max(max, v);
  }
  _bounds.SetMinMax(min, max);
}

// Gives each vertex the normalised sum of the normals of the triangles that use it. Vertices are
// matched by index, so two at the same position but with different indices keep separate normals
// and a hard edge. The lookups are unchecked and rely on the setters having refused bad indices.
void Mesh::RecalculateNormals() {
  std::vector<Vector3> sums(_vertices.size());
  for (const auto& sub : _subMeshes) {
    for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
      const auto a = static_cast<std::size_t>(sub[i]);
      const auto b = static_cast<std::size_t>(sub[i + 1]);
      const auto c = static_cast<std::size_t>(sub[i + 2]);
      // Normalising before adding gives each triangle equal weight whatever its area. Corner order
      // sets the direction: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and swapping the last two
      // gives (0,0,-1).
      Vector3 face = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]).Normalized();
      sums[a] += face;
      sums[b] += face;
      sums[c] += face;
    }
  }
  for (Vector3& n : sums) n = n.Normalized();
  _normals = std::move(sums);
}

void Mesh::Clear(bool /*keepVertexLayout*/) {
  _vertices.clear();
  _normals.clear();
  _tangents.clear();
  for (auto& uv : _uvs) uv.clear();
  _colors.clear();
  // One empty sub-mesh remains, so that SetTriangles(triangles, 0) works on a cleared mesh.
  _subMeshes.assign(1, {});
  _bounds = Eng::Bounds();
}

void Mesh::CombineMeshes(std::span<const CombineInstance> combine, bool mergeSubMeshes,
                         bool useMatrices) {
  // Everything is gathered in local lists and moved in at the end, so this mesh can itself be one
  // of the sources.
  std::vector<Vector3> vertices, normals;
  std::vector<Vector4> tangents;
  std::vector<Vector2> uvs[kUvChannels];
  std::vector<Color> colors;
  std::vector<std::vector<int>> subMeshes;

  // A channel found in one source is written for all, with defaults where a source lacks it;
  // otherwise it would be shorter than the vertex list.
  bool anyNormals = false, anyTangents = false, anyColors = false;
  bool anyUv[kUvChannels] = {};
  for (const CombineInstance& c : combine) {
    const Mesh* m = c.mesh.Get();
    if (!m) continue;
    anyNormals |= !m->_normals.empty();
    anyTangents |= !m->_tangents.empty();
    anyColors |= !m->_colors.empty();
    for (int k = 0; k < kUvChannels; ++k) anyUv[k] |= !m->_uvs[k].empty();
  }

  for (std::size_t index = 0; index < combine.size(); ++index) {
    const CombineInstance& c = combine[index];
    const Mesh* m = c.mesh.Get();
    if (!m) {
      Debug::LogError("Combine mesh instance " + std::to_string(index) + " is null.", this);
      continue;
    }
    if (c.subMeshIndex < 0 || c.subMeshIndex >= m->SubMeshCount()) {
      Debug::LogError("Submesh index " + std::to_string(c.subMeshIndex) +
                          " is invalid for mesh '" + m->Name() + "'.",
                      this);
      continue;
    }
    // Taken before this source's vertices are added: after a first mesh of 4 vertices the base is
    // 4, so index 2 of the second becomes 6. All vertices of a source are copied, even when the
    // chosen sub-mesh uses only some.
    const int base = static_cast<int>(vertices.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling, where
    // the plain matrix would tilt them.
    const Matrix4x4 normalMatrix = c.transform.Inverse().Transpose();
    for (const Vector3& v : m->_vertices)
      vertices.push_back(useMatrices ? c.transform.MultiplyPoint3x4(v) : v);
    if (anyNormals) {
      for (std::size_t i = 0; i < m->_vertices.size(); ++i) {
        Vector3 n = i < m->_normals.size() ? m->_normals[i] : Vector3();
        normals.push_back(useMatrices ? normalMatrix.MultiplyVector(n).Normalized() : n);
      }
    }
    if (anyTangents) {
      for (std::size_t i = 0; i < m->_vertices.size(); ++i) {
        Vector4 t = i < m->_tangents.size() ? m->_tangents[i] : Vector4();
        if (useMatrices) {
          Vector3 d = c.transform.MultiplyVector(Vector3(t.x, t.y, t.z)).Normalized();
          // Only the direction is transformed; w is carried over unchanged.
          t = Vector4(d.x, d.y, d.z, t.w);
        }
        tangents.push_back(t);
      }
    }
    for (int k = 0; k < kUvChannels; ++k) {
      if (!anyUv[k]) continue;
      for (std::size_t i = 0; i < m->_vertices.size(); ++i)
        uvs[k].push_back(i < m->_uvs[k].size() ? m->_uvs[k][i] : Vector2());
    }
    if (anyColors) {
      for (std::size_t i = 0; i < m->_vertices.size(); ++i)
        colors.push_back(i < m->_colors.size() ? m->_colors[i] : Color::White());
    }
    // Merging puts all triangles in one list; otherwise each accepted source gets its own. A
    // skipped source adds none, so with three sources and a null second one, the third becomes
    // sub-mesh 1.
    if (mergeSubMeshes) {
      if (subMeshes.empty()) subMeshes.emplace_back();
    } else {
      subMeshes.emplace_back();
    }
    for (int v : m->_subMeshes[static_cast<std::size_t>(c.subMeshIndex)]) subMeshes.back().push_back(v + base);
  }
  // Keeps at least one sub-mesh when no source was accepted.
  if (subMeshes.empty()) subMeshes.emplace_back();

  _vertices = std::move(vertices);
  _normals = std::move(normals);
  _tangents = std::move(tangents);
  for (int k = 0; k < kUvChannels; ++k) _uvs[k] = std::move(uvs[k]);
  _colors = std::move(colors);
  _subMeshes = std::move(subMeshes);
  RecalculateBounds();
}

// The first call replaces the shared mesh by a private copy, so edits do not reach other users of
// it; with no mesh set, it makes an empty one. Later calls return the same instance while it still
// exists.
Handle<Mesh> MeshFilter::GetMesh() {
  if (_ownsMesh && _sharedMesh) return _sharedMesh;
  if (Mesh* shared = _sharedMesh.Get())
    _sharedMesh = Mesh::CreateCopy(*shared, shared->Name() + " Instance");
  else
    _sharedMesh = Mesh::Create();
  _ownsMesh = true;
  return _sharedMesh;
}

}  // namespace Eng
