#include "platform/engine/render/material.h"

#include "platform/engine/scene/world.h"

namespace Eng {

Handle<Material> Material::Create(std::string name, std::string shader) {
  auto material = std::make_shared<Material>();
  material->SetName(std::move(name));
  material->_shader = std::move(shader);
  return Handle<Material>(static_cast<Material*>(World::Current().AdoptAsset(std::move(material))));
}

Handle<Material> Material::Clone() const {
  EnterDevice enter(OwnerDevice());
  auto copy = std::make_shared<Material>();
  copy->SetName(Name());
  copy->_shader = _shader;
  copy->_renderQueue = _renderQueue;
  copy->_colors = _colors;
  copy->_floats = _floats;
  copy->_mainTexture = _mainTexture;
  copy->_mainTextureOffset = _mainTextureOffset;
  return Handle<Material>(
      static_cast<Material*>(World::Of(OwnerDevice()).AdoptAsset(std::move(copy))));
}

bool Material::HasProperty(const std::string& name) const {
  return _colors.count(name) > 0 || _floats.count(name) > 0;
}

Color Material::GetColor(const std::string& name) const {
  auto it = _colors.find(name);
  return it == _colors.end() ? Color(0, 0, 0, 0) : it->second;
}

float Material::GetFloat(const std::string& name) const {
  auto it = _floats.find(name);
  return it == _floats.end() ? 0.0f : it->second;
}

}  // namespace Eng
