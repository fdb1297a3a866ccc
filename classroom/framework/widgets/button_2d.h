#pragma once
// World-space widgets of the classroom activities, part 1: the pressable 2-D
// button and the pointer proxy. Both are engine components on view
// templates; the event system reaches them through the 2-D raycaster (the
// object needs a 2-D collider), and a disabled component hears nothing.
#include <cstdint>

#include "engine/sound/sound.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/event.h"

namespace Halcyra::App::Classroom::Activities::UI2D {

// Shows a press (tint, animator flag or a moved child), plays its sounds,
// and clicks: on every pointer up of a press that began on it, or, when
// draggable, on the engine's click of a release over it without a drag.
// CallClicked clicks without pointer input (the online lesson replays a
// playing device's clicks with it; it works on a disabled button too).
class Button2D : public Eng::Behaviour,
                 public Eng::IPointerDownHandler,
                 public Eng::IPointerUpHandler,
                 public Eng::IPointerClickHandler {
  SYSTEM_CLASS(Button2D, "Halcyra.App.Classroom.Activities.UI2D.Button2D", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_draggable", &Button2D::_draggable)
        .Field("_transition", &Button2D::_transition)
        .Field("onButtonClick", &Button2D::_onButtonClick)
        .Field("_childOffsetOnPress", &Button2D::_childOffsetOnPress)
        .Field("_child", &Button2D::_child)
        .Field("_pointerDownSound", &Button2D::_pointerDownSound)
        .Field("_pointerClickSound", &Button2D::_pointerClickSound)
        .Method("CallClicked", &Button2D::CallClicked);
  }

 public:
  enum class Transition : std::int32_t { None = 0, SpriteColorTint = 1, Animation = 2, Moving = 3 };

  // The editor-wired click listeners (invoked first on every click).
  Eng::EngineEvent<>& onButtonClick() { return _onButtonClick; }
  // Code listeners of the click, after onButtonClick.
  System::Event<Button2D*> OnButtonClicked;

  void CallClicked();

  void OnPointerDown(const Eng::PointerEventDataPtr& eventData) override;
  void OnPointerUp(const Eng::PointerEventDataPtr& eventData) override;
  void OnPointerClick(const Eng::PointerEventDataPtr& eventData) override;

  Transition GetTransition() const { return _transition; }
  const Eng::Handle<Eng::Transform>& Child() const { return _child; }

 protected:
  void Awake() override;

 private:
  void Click();
  static void PlayOneShot(const Eng::Handle<Quarn::Sound::Sound>& sound);

  bool _draggable = false;
  Transition _transition = Transition::None;
  Eng::EngineEvent<> _onButtonClick;
  Eng::Vector3 _childOffsetOnPress{-0.02f, -0.02f, -0.02f};
  Eng::Handle<Eng::Transform> _child;
  Eng::Handle<Quarn::Sound::Sound> _pointerDownSound;
  Eng::Handle<Quarn::Sound::Sound> _pointerClickSound;
  Eng::Handle<Eng::SpriteRenderer> _spriteRenderer;
  Eng::Handle<Eng::Animator> _animator;
};

}  // namespace Halcyra::App::Classroom::Activities::UI2D

namespace Halcyra::App::Classroom::Activities {

// Re-raises the engine's pointer and drag callbacks of its object as plain
// events, for code that does not sit on that object.
class PointerEventProxyComponent : public Eng::Behaviour,
                                   public Eng::IBeginDragHandler,
                                   public Eng::IDragHandler,
                                   public Eng::IEndDragHandler,
                                   public Eng::IPointerDownHandler,
                                   public Eng::IPointerUpHandler,
                                   public Eng::IInitializePotentialDragHandler {
  SYSTEM_CLASS(PointerEventProxyComponent, "Halcyra.App.Classroom.Activities.PointerEventProxyComponent",
               Eng::Behaviour)

 public:
  System::Event<Eng::PointerEventDataPtr> BeginDrag;
  System::Event<Eng::PointerEventDataPtr> Drag;
  System::Event<Eng::PointerEventDataPtr> EndDrag;
  System::Event<Eng::PointerEventDataPtr> PointerDown;
  System::Event<Eng::PointerEventDataPtr> PointerUp;
  System::Event<Eng::PointerEventDataPtr> InitializePotentialDrag;

  void OnBeginDrag(const Eng::PointerEventDataPtr& e) override { Forward(BeginDrag, e); }
  void OnDrag(const Eng::PointerEventDataPtr& e) override { Forward(Drag, e); }
  void OnEndDrag(const Eng::PointerEventDataPtr& e) override { Forward(EndDrag, e); }
  void OnPointerDown(const Eng::PointerEventDataPtr& e) override { Forward(PointerDown, e); }
  void OnPointerUp(const Eng::PointerEventDataPtr& e) override { Forward(PointerUp, e); }
  void OnInitializePotentialDrag(const Eng::PointerEventDataPtr& e) override {
    Forward(InitializePotentialDrag, e);
  }

 private:
  static void Forward(System::Event<Eng::PointerEventDataPtr>& event, const Eng::PointerEventDataPtr& e) {
    if (!event.Empty()) event.Raise(e);
  }
};

}  // namespace Halcyra::App::Classroom::Activities
