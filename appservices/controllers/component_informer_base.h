#pragma once
// Base classes of the informers that are engine components.
#include <functional>
#include <memory>

#include "appservices/controllers/informer.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::Gamelib::Informers {

// Base of all component informers. Its Updated and FixedUpdated events live
// on the per-frame and fixed-step reporter components of its scene object
// (added on first subscription); the informer keeps no list of its own.
class ComponentInformerBase : public Eng::Behaviour, public virtual IComponentInformer {
  SYSTEM_CLASS(ComponentInformerBase, "Halcyra.Gamelib.Informers.ComponentInformerBase", Eng::Behaviour,
               IComponentInformer)

 public:
  static void Describe(auto& t) { t.Abstract(); }

  System::SubscriptionPtr AddUpdated(std::function<void()> handler, System::HandlerKey key = {}) override;
  void RemoveUpdated(System::HandlerKey key) override;
  System::SubscriptionPtr AddFixedUpdated(std::function<void()> handler,
                                          System::HandlerKey key = {}) override;
  void RemoveFixedUpdated(System::HandlerKey key) override;
  Eng::Handle<Eng::Transform> Transform() const override;
  Eng::Handle<Eng::SceneObject> SceneObject() const override;
  Eng::Component* Component() override { return this; }
  // Activates / deactivates the scene object.
  virtual void Show();
  virtual void Hide();
  // OnClose, then Hide (both through their virtual slots), then destroys the
  // scene object (deferred).
  virtual void Close();
  virtual void OnClose() {}
  // Clones the template under the informer's transform (the template's own
  // transform values are not copied); the clone is not returned.
  virtual void SpawnChild(const Eng::SceneObject& templateObject);
  // Plays the clip once as a pooled instance at the informer's world position,
  // for the clip's length, not looping, volume 1.
  virtual void PlaySound(Eng::AudioClip* clip);

 protected:
  ComponentInformerBase() = default;
};

// An informer that knows its controller (T implements IController). The
// informer owns its controller: the pair lives as long as the informer's
// component (the engine owns that); the controller reaches its informer
// through a liveness-checked pointer, so there is no cycle.
template <class T>
class ComponentControllerInformerBase : public ComponentInformerBase,
                                        public virtual IControlledComponentInformer<T> {
 public:
  std::shared_ptr<T> Controller() const override { return _controller; }
  // Stores the controller, nothing else.
  void Initialize(const std::shared_ptr<T>& controller) override { _controller = controller; }

 protected:
  ComponentControllerInformerBase() = default;
  std::shared_ptr<T> _controller;
};

}  // namespace Halcyra::Gamelib::Informers
