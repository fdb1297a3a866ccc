/*
 * Keeps the sorting layer list of the current device and answers what renderers cover, which
 * cameras see them and which materials they hold. Layer names resolve to list positions that serve
 * as both value and id. A renderer has a single material list, and a flag tells whether its
 * entries are shared or its own; the setters and the first own-material access keep the two in
 * step.
 */
#include "platform/engine/render/renderer.h"

#include "platform/engine/assets/resources.h"
#include "platform/engine/render/texture.h"

#include "platform/engine/scene/camera.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Eng {

namespace {
struct SortingLayerTable {
  std::vector<std::string> names{"Default"};
};
SortingLayerTable& Table() { return Device::Current().Slot<SortingLayerTable>(); }
}  // namespace

const std::vector<std::string>& SortingLayer::Layers() { return Table().names; }

void SortingLayer::SetLayers(std::vector<std::string> names) {
  // The list is never left empty, which First relies on when it takes the front element.
  if (names.empty()) names.push_back("Default");
  Table().names = std::move(names);
}

// The first match wins. With the layers Back, Default, Front, "Front" gives 2 and an unknown name
// gives 1. The recursion goes one level deep at most, since "Default" itself falls through to 0.
int SortingLayer::GetLayerValueFromName(const std::string& name) {
  const auto& names = Table().names;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  if (name != "Default") return GetLayerValueFromName("Default");
  return 0;
}

const std::string& SortingLayer::First() { return Table().names.front(); }

std::string SortingLayer::IDToName(int id) {
  const auto& names = Table().names;
  if (id < 0 || static_cast<std::size_t>(id) >= names.size()) return {};
  return names[static_cast<std::size_t>(id)];
}

Eng::Bounds Renderer::Bounds() const {
  const Transform* t = Owner() ? Owner()->TransformPtr() : nullptr;
  return Eng::Bounds(t ? t->Position() : Vector3(), Vector3());
}

Handle<Material> Renderer::SharedMaterial() const {
  return _sharedMaterials.empty() ? Handle<Material>() : _sharedMaterials.front();
}

// Clearing the flag makes the next GetMaterial clone again, so the material given here is not
// edited through this renderer's own copy.
void Renderer::SetSharedMaterial(Handle<Material> material) {
  _sharedMaterials.assign(1, std::move(material));
  _ownsMaterials = false;
}

void Renderer::SetSharedMaterials(std::vector<Handle<Material>> materials) {
  _sharedMaterials = std::move(materials);
  _ownsMaterials = false;
}

bool Renderer::IsVisible() const {
  if (!IsActiveAndEnabled()) return false;
  const int layer = Owner()->Layer();
  const Eng::Bounds bounds = Bounds();
  for (const Camera* camera : Camera::AllCameras())
    if (camera->Sees(bounds, layer)) return true;
  return false;
}

Handle<Material> Renderer::GetMaterial() {
  if (!_ownsMaterials) {
    // Copies replace the shared entries in place, so SharedMaterial returns the copies from now
    // on. Null entries stay null and keep their index.
    for (auto& m : _sharedMaterials)
      if (m) m = m->Clone();
    _ownsMaterials = true;
  }
  return SharedMaterial();
}

std::vector<Handle<Material>> Renderer::GetMaterials() {
  // Called for its cloning; the returned vector is a copy, so changing it leaves the renderer's
  // list alone.
  GetMaterial();
  return _sharedMaterials;
}

void Renderer::SetMaterials(std::vector<Handle<Material>> materials) {
  _sharedMaterials = std::move(materials);
  _ownsMaterials = true;
}

void Renderer::SetMaterial(Handle<Material> material) {
  _sharedMaterials.assign(1, std::move(material));
  _ownsMaterials = true;
}

Handle<Eng::Sprite> SpriteRenderer::SpriteObject() const {
  if (_spriteObject) return _spriteObject;
  if (_sprite.empty()) return nullptr;
  return Resources::Load<Eng::Sprite>(_sprite);
}

void SpriteRenderer::SetSpriteObject(Handle<Eng::Sprite> sprite) {
  // The name is read before the handle is moved from; a null sprite clears both.
  _sprite = sprite ? sprite->Name() : std::string();
  _spriteObject = std::move(sprite);
}

Eng::Bounds SpriteRenderer::Bounds() const {
  const Transform* t = Owner() ? Owner()->TransformPtr() : nullptr;
  if (!t) return {};
  const Matrix4x4 m = t->LocalToWorldMatrix();
  const float hx = _size.x * 0.5f;
  const float hy = _size.y * 0.5f;
  // The box starts at a real corner, so the world origin is not drawn into it. Taking all four
  // corners covers rotation: a 1 x 1 sprite turned 45 degrees about z gets a box about 1.414 wide
  // and high.
  Eng::Bounds b(m.MultiplyPoint3x4(Vector3(-hx, -hy, 0.0f)), Vector3());
  b.Encapsulate(m.MultiplyPoint3x4(Vector3(-hx, hy, 0.0f)));
  b.Encapsulate(m.MultiplyPoint3x4(Vector3(hx, hy, 0.0f)));
  b.Encapsulate(m.MultiplyPoint3x4(Vector3(hx, -hy, 0.0f)));
  return b;
}

}  // namespace Eng
