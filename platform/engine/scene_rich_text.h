#pragma once
// The rich-text label placed in the scene (not on a UI canvas): a
// RichTextLabel with a colour, drawn by the mesh renderer on its own object.
// Nothing is drawn; the colour and the renderer's materials are data that
// callers read back.
#include "platform/engine/math/color.h"
#include "platform/engine/renderer.h"
#include "platform/engine/rich_text.h"
#include "platform/engine/scene_object.h"

namespace Engine {

class SceneRichTextLabel : public RichTextLabel {
 public:
  SceneRichTextLabel() = default;

  Engine::Color Color() const { return _color; }
  void SetColor(Engine::Color color) { _color = color; }
  // The renderer that draws the label: the first renderer on its object
  // (its mesh renderer), or none.
  Handle<Engine::Renderer> GetRenderer() const { return GetComponent<Engine::Renderer>(); }

  Engine::Color _color = Engine::Color::White();
};

}  // namespace Engine
