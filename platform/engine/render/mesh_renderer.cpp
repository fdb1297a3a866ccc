/*
 * Works out world-space boxes for meshes and lines afresh on each call, and edits a line's
 * position array. A mesh's box comes from the owner's MeshFilter and transform; a line's comes
 * from its own positions, through the transform only when world space is off. A line's count has
 * to be set before its positions are filled, since neither position writer grows the array.
 */
#include "platform/engine/render/mesh_renderer.h"

#include <algorithm>

#include "platform/engine/render/mesh.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

Eng::Bounds MeshRenderer::Bounds() const {
  const Transform* t = Owner() ? Owner()->TransformPtr() : nullptr;
  if (!t) return {};
  auto filter = Owner()->GetComponent<MeshFilter>();
  const Mesh* mesh = filter ? filter->SharedMesh().Get() : nullptr;
  if (!mesh) return Eng::Bounds(t->Position(), Vector3());
  const Eng::Bounds local = mesh->Bounds();
  const Matrix4x4 m = t->LocalToWorldMatrix();
  const Vector3 min = local.Min();
  const Vector3 max = local.Max();
  // Corner 0, all minima, seeds the box; the bits of i then choose max x, y and z, so i = 5 is
  // (max.x, min.y, max.z). All eight corners are needed because a rotation can make any of them
  // the extreme one.
  Eng::Bounds world(m.MultiplyPoint3x4(min), Vector3());
  for (int i = 1; i < 8; ++i)
    world.Encapsulate(m.MultiplyPoint3x4(
        Vector3((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z)));
  return world;
}

void LineRenderer::SetPositionCount(int count) {
  // Clamped before the cast, which would turn -1 into a huge size.
  _positions.resize(static_cast<std::size_t>(std::max(count, 0)));
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) throw System::ArgumentOutOfRangeException("index");
  return _positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= PositionCount()) throw System::ArgumentOutOfRangeException("index");
  _positions[static_cast<std::size_t>(index)] = position;
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
  const std::size_t n = std::min(positions.size(), _positions.size());
  std::copy(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(n), _positions.begin());
}

int LineRenderer::GetPositions(std::span<Vector3> positions) const {
  const std::size_t n = std::min(positions.size(), _positions.size());
  std::copy(_positions.begin(), _positions.begin() + static_cast<std::ptrdiff_t>(n), positions.begin());
  return static_cast<int>(n);
}

Eng::Bounds LineRenderer::Bounds() const {
  const Transform* t = Owner() ? Owner()->TransformPtr() : nullptr;
  if (_positions.empty()) return Eng::Bounds(t ? t->Position() : Vector3(), Vector3());
  // Without a transform, local positions are taken as world ones.
  auto world = [&](Vector3 p) { return _useWorldSpace || !t ? p : t->TransformPoint(p); };
  Eng::Bounds b(world(_positions.front()), Vector3());
  for (const Vector3& p : _positions) b.Encapsulate(world(p));
  return b;
}

}  // namespace Eng
