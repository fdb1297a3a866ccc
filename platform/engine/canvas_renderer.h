#pragma once
// What a UI element hands to the canvas for drawing: its mesh, material and
// texture. Nothing is drawn on a headless device; the renderer keeps what it
// was given so that it can be read back. UI graphics fill the renderer on
// their object when they are rebuilt (adding one when the object has none).
#include "platform/engine/component.h"
#include "platform/engine/material.h"
#include "platform/engine/math/color.h"
#include "platform/engine/mesh.h"
#include "platform/engine/texture.h"

namespace Engine {

class CanvasRenderer final : public Component {
 public:
  CanvasRenderer() { SetReceivesFrameCalls(false); }

  // Drops the mesh, material and texture.
  void Clear() {
    _mesh.Reset();
    _material.Reset();
    _texture.Reset();
  }
  void SetMesh(Handle<Engine::Mesh> mesh) { _mesh = std::move(mesh); }
  const Handle<Engine::Mesh>& GetMesh() const { return _mesh; }
  void SetMaterial(Handle<Engine::Material> material, Handle<Engine::Texture> texture) {
    _material = std::move(material);
    _texture = std::move(texture);
  }
  const Handle<Engine::Material>& GetMaterial() const { return _material; }
  const Handle<Engine::Texture>& GetTexture() const { return _texture; }
  // The tint the canvas multiplies the mesh by (white unless set; graphics'
  // colour cross-fades animate it).
  Engine::Color GetColor() const { return _color; }
  void SetColor(Engine::Color color) { _color = color; }
  // The tint's alpha (1 unless set).
  float GetAlpha() const { return _color.a; }
  void SetAlpha(float alpha) { _color.a = alpha; }

 private:
  Handle<Engine::Mesh> _mesh;
  Handle<Engine::Material> _material;
  Handle<Engine::Texture> _texture;
  Engine::Color _color = Engine::Color::White();
};

}  // namespace Engine
