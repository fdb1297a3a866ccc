/*
 * Creates shaders and materials as assets of a device's world and reads material properties.
 * Shader::Find keeps one shader per name in a table held by the current device. Material methods
 * that look up a shader or make a copy first enter the material's own device, so the result does
 * not depend on which device is current at the call.
 */
#include "platform/engine/render/material.h"

#include "platform/engine/device/device.h"
#include "platform/engine/scene/world.h"

namespace Eng {

namespace {
struct ShaderTable {
  std::map<std::string, Handle<Shader>> shaders;
};
}  // namespace

Handle<Shader> Shader::Find(const std::string& name) {
  if (name.empty()) return nullptr;
  auto& table = Device::Current().Slot<ShaderTable>();
  // Indexing adds an empty handle for a new name, and the reference lets the next line fill that
  // same entry.
  auto& found = table.shaders[name];
  if (!found) found = Create(name);
  return found;
}

Handle<Shader> Shader::Create(const std::string& name) {
  auto shader = std::make_shared<Shader>();
  shader->SetName(name);
  return Handle<Shader>(static_cast<Shader*>(World::Current().AdoptAsset(std::move(shader))));
}

Handle<Shader> Material::Shader() const {
  if (_shaderObject) return _shaderObject;
  EnterDevice enter(OwnerDevice());
  return Eng::Shader::Find(_shader);
}

// Passing none clears the name too, after which Shader() finds nothing.
void Material::SetShader(Handle<Eng::Shader> shader) {
  _shaderObject = std::move(shader);
  _shader = _shaderObject ? _shaderObject->Name() : std::string();
}

Handle<Material> Material::Create(std::string name, std::string shader) {
  auto material = std::make_shared<Material>();
  material->SetName(std::move(name));
  material->_shader = std::move(shader);
  return Handle<Material>(static_cast<Material*>(World::Current().AdoptAsset(std::move(material))));
}

// Properties are copied by value, but the shader object and main texture stay shared through their
// handles.
Handle<Material> Material::Clone() const {
  EnterDevice enter(OwnerDevice());
  auto copy = std::make_shared<Material>();
  copy->SetName(Name());
  copy->_shader = _shader;
  copy->_shaderObject = _shaderObject;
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

// Uses find because indexing would add the name and make HasProperty report it.
Color Material::GetColor(const std::string& name) const {
  auto it = _colors.find(name);
  return it == _colors.end() ? Color(0, 0, 0, 0) : it->second;
}

float Material::GetFloat(const std::string& name) const {
  auto it = _floats.find(name);
  return it == _floats.end() ? 0.0f : it->second;
}

}  // namespace Eng
