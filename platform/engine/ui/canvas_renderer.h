#pragma once
// What a UI element hands to the canvas for drawing: its mesh, material and
// texture. Nothing is drawn on a headless device; the renderer keeps what it
// was given so that it can be read back. UI graphics fill the renderer on
// their object when they are rebuilt (adding one when the object has none).
#include "platform/engine/scene/component.h"
#include "platform/engine/render/material.h"
#include "platform/engine/math/color.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/texture.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class CanvasRenderer final : public Component {
  SYSTEM_CLASS(CanvasRenderer, "Engine.CanvasRenderer", Component)


 public:
  CanvasRenderer() { SetReceivesFrameCalls(false); }

  // Drops the mesh, material and texture.
  void Clear() {
    _mesh.Reset();
    _material.Reset();
    _texture.Reset();
  }
  void SetMesh(Handle<Eng::Mesh> mesh) { _mesh = std::move(mesh); }
  const Handle<Eng::Mesh>& GetMesh() const { return _mesh; }
  void SetMaterial(Handle<Eng::Material> material, Handle<Eng::Texture> texture) {
    _material = std::move(material);
    _texture = std::move(texture);
  }
  const Handle<Eng::Material>& GetMaterial() const { return _material; }
  const Handle<Eng::Texture>& GetTexture() const { return _texture; }
  // The tint the canvas multiplies the mesh by (white unless set; graphics'
  // colour cross-fades animate it).
  Eng::Color GetColor() const { return _color; }
  void SetColor(Eng::Color color) { _color = color; }
  // The tint's alpha (1 unless set).
  float GetAlpha() const { return _color.a; }
  void SetAlpha(float alpha) { _color.a = alpha; }

 private:
  Handle<Eng::Mesh> _mesh;
  Handle<Eng::Material> _material;
  Handle<Eng::Texture> _texture;
  Eng::Color _color = Eng::Color::White();
};

}  // namespace Eng
