#pragma once
// Windows: the base pair of every closable window. A window controller moves
// from open to closed exactly once; closing it closes its informer (which
// destroys the window's scene object) and tells the Closed subscribers,
// which are then dropped.
//
// A window's informer owns its controller (the window's scene object keeps
// the pair alive); the controller points at its informer through a
// liveness-checked pointer. Whoever opened the window may keep the
// controller too.
//
// Registration: a concrete window controller C registers with base
// ControllerBase<I> and interface IWindowController, its informer with base
// ComponentInformerBase (the generic bases name each other), informer first.
#include <memory>
#include <string>

#include "appservices/controllers/component_informer_base.h"
#include "appservices/controllers/controller.h"
#include "core/log_util.h"
#include "engine/sound/sound.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Controllers {

class IWindowController : public virtual IController {
  SYSTEM_INTERFACE(IWindowController, "Halcyra.Gamelib.Controllers.IWindowController", IController)

 public:
  using ClosedEvent = System::Event<IWindowController*>;
  virtual ClosedEvent& Closed() = 0;
  virtual bool IsClosed() const = 0;
  // Records that the close was asked for, then closes.
  virtual void CommandClose() = 0;
  virtual void Close() = 0;
};

}  // namespace Halcyra::Gamelib::Controllers

namespace Halcyra::Gamelib::Informers {

// A window's informer: Close() is the component informer's close.
template <class T>
class IWindowInformer : public virtual IControlledComponentInformer<T> {
 public:
  virtual void Close() = 0;
};

}  // namespace Halcyra::Gamelib::Informers

namespace Halcyra::Gamelib::Controllers {

template <class I, class C>
class WindowController : public ControllerBase<I>, public virtual IWindowController {
 public:
  using ControllerBase<I>::Informer;
  ClosedEvent& Closed() override { return _closed; }
  bool IsClosed() const override { return _isClosed; }
  // Whether the close came through CommandClose (the name's C is U+0421).
  bool IsCloseСommanded() const { return _isCloseCommanded; }

  // Runs the controller's own initialisation (its OnInitialized first), then
  // hands the controller to the informer.
  void Initialize() final {
    ControllerBase<I>::Initialize();
    auto self = std::dynamic_pointer_cast<C>(this->shared_from_this());
    if (!self) throw System::InvalidCastException();
    I* informer = ControllerBase<I>::Informer();
    if (!informer) throw System::NullReferenceException();
    informer->Initialize(self);
  }

  void CommandClose() override {
    _isCloseCommanded = true;
    Close();
  }

  // Once: marks the window closed, closes the informer (its OnClose, Hide
  // and the destruction of its scene object), raises Closed with this
  // controller and drops every subscriber, then Destroy().
  void Close() override {
    if (_isClosed) return;
    _isClosed = true;
    // The informer owns this controller: keep it alive to the end of the call.
    auto keep = this->weak_from_this().lock();
    if (I* informer = ControllerBase<I>::Informer()) informer->Close();
    _closed.Raise(this);
    _closed.Clear();
    this->Destroy();
  }

 protected:
  explicit WindowController(I* informer) : ControllerBase<I>(informer) {}

 private:
  ClosedEvent _closed;
  bool _isCloseCommanded = false;
  bool _isClosed = false;
};

}  // namespace Halcyra::Gamelib::Controllers

namespace Halcyra::Gamelib::Informers {

template <class T>
class WindowInformer : public ComponentControllerInformerBase<T>, public virtual IWindowInformer<T> {
 public:
  // "[Window:" + the informer's class name + "] " in blue markup: one text
  // per controller type and device, written by every such informer when it
  // is created.
  static const std::string& LogPrefix() { return Prefix().text; }

  void Close() override { ComponentInformerBase::Close(); }

  // The window's close button.
  virtual void OnCloseButtonClicked() {
    if (auto controller = this->Controller()) controller->CommandClose();
  }

  // Plays a sound once at the default position, from its start, at volume 1.
  void PlayInstanceSound(Quarn::Sound::Sound* sound);

 protected:
  WindowInformer() = default;
  void Awake() override {
    Prefix().text =
        Quarn::LogUtil::Colored("[Window:" + System::TypeNameOf(*this) + "] ", Quarn::Colors::blue);
  }

 private:
  struct PrefixSlot {
    std::string text;
  };
  static PrefixSlot& Prefix() { return Eng::Device::Current().template Slot<PrefixSlot>(); }
};

// Defined with the sound player, kept out of this header's users.
void PlayWindowSound(Quarn::Sound::Sound* sound);

template <class T>
void WindowInformer<T>::PlayInstanceSound(Quarn::Sound::Sound* sound) {
  PlayWindowSound(sound);
}

}  // namespace Halcyra::Gamelib::Informers
