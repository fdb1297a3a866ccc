#pragma once
// Small components that designers put on scene objects: reporters that
// re-raise the per-frame and per-physics-step callbacks as events, constant
// rotation and movement, a fixed world rotation, random sprite and random
// trigger pickers, render-queue and sorting setters, an active-state
// toggle, delayed engine events, and a handler for links in rich-text
// labels.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_util.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/runtime/event.h"

namespace Halcyra::Lib::ComponentEventReporters {

// Base of the reporters: T is the reporter kind itself.
template <class T>
class Reporter : public Eng::Behaviour {
 public:
  // The T on the object, added when it has none.
  static Eng::Handle<T> Get(Eng::SceneObject& go) {
    return Quarn::Engine::EngineUtil::GetOrAddComponent<T>(go);
  }

 protected:
  Reporter() = default;
};

// Raises UpdateEvent from every frame's update.
class UpdateRepoter : public Reporter<UpdateRepoter> {
  SYSTEM_CLASS(UpdateRepoter, "Halcyra.Lib.ComponentEventReporters.UpdateRepoter", Eng::Behaviour)

 public:
  System::Event<> UpdateEvent;

 protected:
  void Update() override;
};

// Raises FixedUpdateEvent from every physics step.
class FixedUpdateReporter : public Reporter<FixedUpdateReporter> {
  SYSTEM_CLASS(FixedUpdateReporter, "Halcyra.Lib.ComponentEventReporters.FixedUpdateReporter",
               Eng::Behaviour)

 public:
  System::Event<> FixedUpdateEvent;

 protected:
  void FixedUpdate() override;
};

}  // namespace Halcyra::Lib::ComponentEventReporters

// Turns by eulers × speed degrees per second about its own axes.
class Rotator : public Eng::Behaviour {
  SYSTEM_CLASS(Rotator, "Rotator", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("speed", &Rotator::speed)
        .Field("eulers", &Rotator::eulers);
  }

 public:
  float speed = 0.0f;
  Eng::Vector3 eulers{0, 1, 0};

 protected:
  void Update() override;
};

// Turns by Speed degrees per second about each of its own axes.
class Rotor3d : public Eng::Behaviour {
  SYSTEM_CLASS(Rotor3d, "Rotor3d", Eng::Behaviour)
  static void Describe(auto& t) { t.Field("Speed", &Rotor3d::Speed); }

 public:
  Eng::Vector3 Speed;

 protected:
  void Update() override;
};

// Keeps a world rotation (set after every frame's updates), whatever the
// parents do.
class FixedRotation : public Eng::Behaviour {
  SYSTEM_CLASS(FixedRotation, "FixedRotation", Eng::Behaviour)
  static void Describe(auto& t) { t.Field("_eulers", &FixedRotation::_eulers); }

 protected:
  void LateUpdate() override;

 private:
  Eng::Vector3 _eulers;
};

// Gives the renderer a random sprite of the list each time it is enabled.
// Sprites are named by text in this engine.
class RandomSprite : public Eng::Behaviour {
  SYSTEM_CLASS(RandomSprite, "RandomSprite", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_sprites", &RandomSprite::_sprites)
        .Field("_renderer", &RandomSprite::_renderer);
  }

 protected:
  // An empty list is an index error, as a missing renderer is a null
  // reference (both logged by the engine).
  void OnEnable() override;

 private:
  std::vector<std::string> _sprites;
  Eng::Handle<Eng::SpriteRenderer> _renderer;
};

// Puts the shared material of the first renderer below it (inactive
// objects included) into the transparent queue 3000, for every user of
// that material.
class RenderQueueSetter : public Eng::Behaviour {
  SYSTEM_CLASS(RenderQueueSetter, "RenderQueueSetter", Eng::Behaviour)

 public:
  static constexpr int kRenderQueue = 3000;

 protected:
  void Start() override;
};

// Handles the links of a rich-text label on its object: a click on a link
// reports its override text, or the link's own id.
class RichText_TextHyperLinkIndexHandler : public Eng::Behaviour,
                                           public Eng::IPointerClickHandler,
                                           public Eng::IPointerDownHandler {
  SYSTEM_CLASS(RichText_TextHyperLinkIndexHandler, "RichText_TextHyperLinkIndexHandler",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("OverrideLinks", &RichText_TextHyperLinkIndexHandler::OverrideLinks)
        .Field("_text", &RichText_TextHyperLinkIndexHandler::_text);
  }

 public:
  std::vector<std::string> OverrideLinks;
  Eng::EngineEvent<std::string> OnHyperLinkClick;

  // Looks the link up under the input's current mouse position (not the
  // event's), through the camera of the pointer's enter event.
  void OnPointerClick(const Eng::PointerEventDataPtr& eventData) override;
  void OnPointerDown(const Eng::PointerEventDataPtr&) override {}

 protected:
  void Awake() override;

 private:
  Eng::Handle<Eng::RichTextLabel> _text;
};

namespace Halcyra::Lib::Util {

// Moves by Speed world units per second.
class ConstantMovement : public Eng::Behaviour {
  SYSTEM_CLASS(ConstantMovement, "Halcyra.Lib.Util.ConstantMovement", Eng::Behaviour)
  static void Describe(auto& t) { t.Field("Speed", &ConstantMovement::Speed); }

 public:
  Eng::Vector3 Speed;

 protected:
  void Update() override;
};

// Gives the renderer on its object a sorting layer and order on creation.
class SortingLayerSetter : public Eng::Behaviour {
  SYSTEM_CLASS(SortingLayerSetter, "Halcyra.Lib.Util.SortingLayerSetter", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_sortingLayer", &SortingLayerSetter::_sortingLayer)
        .Field("_sortingOrder", &SortingLayerSetter::_sortingOrder);
  }

 protected:
  void Awake() override;

 private:
  std::string _sortingLayer;
  std::int32_t _sortingOrder = 0;
};

class ToggleActive : public Eng::Behaviour {
  SYSTEM_CLASS(ToggleActive, "Halcyra.Lib.Util.ToggleActive", Eng::Behaviour)
  static void Describe(auto& t) { t.Method("ToggleState", &ToggleActive::ToggleState); }

 public:
  // Activates its scene object when inactive, deactivates it when active.
  void ToggleState();
};

// Invokes Action once, a delay of scaled time after Execute.
class DelayedEventExecution : public Eng::Behaviour {
  SYSTEM_CLASS(DelayedEventExecution, "Halcyra.Lib.Util.DelayedEventExecution", Eng::Behaviour)
  static void Describe(auto& t) { t.Method("Execute", &DelayedEventExecution::Execute); }

 public:
  Eng::EngineEvent<> Action;

  // Through the timer singleton's wait: a negative delay is refused there
  // ("Time should be greater than 0!"), 0 fires at its next update. A
  // component destroyed meanwhile invokes nothing.
  void Execute(float delay);
};

// Keeps a fixed number of the animator triggers enabled and swaps them as
// they are used; the animator's trigger is set on enabling and on
// disabling.
class RandomTriggerSwitcher : public Eng::Behaviour {
  SYSTEM_CLASS(RandomTriggerSwitcher, "Halcyra.Lib.Util.RandomTriggerSwitcher", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_enabledTriggersCount", &RandomTriggerSwitcher::_enabledTriggersCount)
        .Field("_triggers", &RandomTriggerSwitcher::_triggers)
        .Field("_animator", &RandomTriggerSwitcher::_animator)
        .Field("_audioSource", &RandomTriggerSwitcher::_audioSource)
        .Field("_enableClip", &RandomTriggerSwitcher::_enableClip)
        .Method("UseTrigger", &RandomTriggerSwitcher::UseTrigger);
  }

 public:
  // When the trigger is enabled: a random disabled one is enabled (with
  // the enable clip), then this one is disabled. Otherwise nothing.
  void UseTrigger(const std::string& trigger);

  const std::vector<std::string>& EnabledTriggers() const { return _enabledTriggers; }
  const std::vector<std::string>& DisabledTriggers() const { return _disabledTriggers; }

 protected:
  // A count of 0 or less does nothing; a count reaching the number of
  // triggers is lowered below it, so one trigger always stays disabled.
  void Start() override;

 private:
  void EnableRandomTrigger(bool withSound);
  void Switch(const std::string& trigger, std::vector<std::string>& from, std::vector<std::string>& to);

  std::vector<std::string> _enabledTriggers;
  std::vector<std::string> _disabledTriggers;
  std::int32_t _enabledTriggersCount = 0;
  std::vector<std::string> _triggers;
  Eng::Handle<Eng::Animator> _animator;
  Eng::Handle<Eng::AudioSource> _audioSource;
  Eng::Handle<Eng::AudioClip> _enableClip;
};

}  // namespace Halcyra::Lib::Util

namespace Halcyra::Lib::Animation {

// An engine event invoked after a delay of real time (a delayed call of the
// tween library that ignores the time scale). Held by shared pointer: a
// pending call keeps its entry alive.
class DelayedEngineEvent : public std::enable_shared_from_this<DelayedEngineEvent> {
  SYSTEM_CLASS(DelayedEngineEvent, "Halcyra.Lib.Animation.DelayedEngineEvent", System::Object)
  static void Describe(auto& t) { t.Field("Delay", &DelayedEngineEvent::Delay); }

 public:
  float Delay = 0.0f;
  Eng::EngineEvent<> EngineEvent;

  void Invoke();
  // Invokes EngineEvent, then the callback.
  void Invoke(std::function<void()> onComplete);
};

class DelayedEngineEventBehaviour : public Eng::Behaviour {
  SYSTEM_CLASS(DelayedEngineEventBehaviour, "Halcyra.Lib.Animation.DelayedEngineEventBehaviour",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_delayedEngineEvents", &DelayedEngineEventBehaviour::_delayedEngineEvents)
        .Method("InvokeDelayedEvents", &DelayedEngineEventBehaviour::InvokeDelayedEvents);
  }

 public:
  // Starts every entry, in order; the delays run side by side from now.
  void InvokeDelayedEvents();

 private:
  std::vector<std::shared_ptr<DelayedEngineEvent>> _delayedEngineEvents;
};

}  // namespace Halcyra::Lib::Animation
