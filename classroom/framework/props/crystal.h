#pragma once
// A crystal the child counts by tapping: a sprite with a plain and a lit
// picture and a 2-D button (whose onButtonClick the view template wires to
// ButtonClickHandler). A click lights it, calls the handler the activity
// stored and leaves it not tappable until the activity makes it tappable
// again.
#include <functional>
#include <string>

#include "classroom/framework/widgets/button_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities {

class Crystal : public Eng::Behaviour {
  SYSTEM_CLASS(Crystal, "Halcyra.App.Classroom.Activities.Crystal", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_spriteRenderer", &Crystal::_spriteRenderer)
        .Field("_sprite", &Crystal::_sprite)
        .Field("_lightSprite", &Crystal::_lightSprite)
        .Field("_button", &Crystal::_button)
        .Method("ButtonClickHandler", &Crystal::ButtonClickHandler);
  }

  Crystal() { SetReceivesFrameCalls(false); }

  // Plain picture, not tappable (button off, handler cleared), the renderer
  // shown or hidden.
  void SetCrystalVisible(bool visible);
  // The button on or off, and the handler a click calls.
  void SetInteractable(bool on, std::function<void()> handler);
  // The lit or the plain picture.
  void SetLighting(bool on);
  // The button's click: lit, the handler, then not tappable.
  void ButtonClickHandler();

  bool IsLit() const;
  bool IsInteractable() const;
  const Eng::Handle<Eng::SpriteRenderer>& SpriteRenderer() const { return _spriteRenderer; }
  const Eng::Handle<UI2D::Button2D>& Button() const { return _button; }

 private:
  Eng::Handle<Eng::SpriteRenderer> _spriteRenderer;
  std::string _sprite;
  std::string _lightSprite;
  Eng::Handle<UI2D::Button2D> _button;
  std::function<void()> _handler;
};

}  // namespace Halcyra::App::Classroom::Activities
