#pragma once
// The rich-text label placed in the scene (not on a UI canvas): a
// RichTextLabel with a colour, drawn by the mesh renderer on its own object.
// Nothing is drawn; the colour and the renderer's materials are data that
// callers read back.
#include "platform/engine/math/color.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/described.h"

namespace Eng {

class SceneRichTextLabel : public RichTextLabel {
  SYSTEM_CLASS(SceneRichTextLabel, "Engine.SceneRichTextLabel", RichTextLabel)
  static void Describe(auto& t) { t.Field("_color", &SceneRichTextLabel::_color); }

 public:
  SceneRichTextLabel() = default;

  Eng::Color Color() const { return _color; }
  void SetColor(Eng::Color color) { _color = color; }
  // The renderer that draws the label: the first renderer on its object
  // (its mesh renderer), or none.
  Handle<Eng::Renderer> GetRenderer() const { return GetComponent<Eng::Renderer>(); }

  Eng::Color _color = Eng::Color::White();
};

}  // namespace Eng
