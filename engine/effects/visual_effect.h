#pragma once
// One-shot visual effects. An effect is authored as a template object
// carrying an effect component; emitting the template takes a copy (from
// the template's component pool, or a fresh engine copy), places it
// relative to the template and the emit point, and runs the copy as a task
// on the main task host until it ends by itself, is asked to stop softly
// (AskStop), or is stopped. The host then returns the copy to its pool (a
// fresh copy is destroyed).
//
// Life of a copy: taken (inactive), placed and started (Active, active,
// playing), stepped by the host, optionally asked to stop softly (IsPlaying
// false, still Active), stopped (None, End raised), and at the host's next
// walk returned to its pool or destroyed. A copy keeps its Context when it
// returns to its pool (an emission with no context leaves the earlier one);
// its End handlers are dropped there, so a handler added for one emission
// never hears of a later one. A copy destroyed while Active is cancelled.
//
// The kinds are in effect_kinds.h and geometry_hit_effect.h.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/pooling/pool.h"
#include "engine/assets/precacher.h"
#include "engine/pooling/pooled_component.h"
#include "engine/pooling/static_pool.h"
#include "engine/tasks/task.h"
#include "engine/tasks/task_context.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/routine.h"

namespace Quarn::Engine::Effects {

// Receives the task an emission started (the copy, or a fountain).
using EffectTaskCallback = std::function<void(const Vimo::TaskRef&)>;

class IEffectEmitter {
  SYSTEM_INTERFACE(IEffectEmitter, "Quarn.Engine.Effects.IEffectEmitter")

 public:
  virtual ~IEffectEmitter() = default;
  // A missing rotation is the identity.
  virtual void Emit(Eng::Vector3 position, std::optional<Eng::Quaternion> rotation = {},
                    const Vimo::TaskContext& context = {},
                    const EffectTaskCallback& effectTaskCallback = nullptr) = 0;
};

class IVisualEffect {
  SYSTEM_INTERFACE(IVisualEffect, "Quarn.Engine.Effects.IVisualEffect")

 public:
  virtual ~IVisualEffect() = default;
  virtual bool IsPlaying() const = 0;
  // Soft stop: the effect then ends as its kind decides.
  virtual void AskStop() = 0;
};

class VisualEffect : public PooledComponent,
                     public Vimo::ComponentTaskStep,
                     public virtual IVisualEffect,
                     public virtual IEffectEmitter,
                     public virtual Quarn::IPrecachable {
  SYSTEM_CLASS(VisualEffect, "Quarn.Engine.Effects.VisualEffect", PooledComponent, Vimo::ITask,
               IVisualEffect, IEffectEmitter, Quarn::IPrecachable)
  static void Describe(auto& t) { t.Field("_isPooled", &VisualEffect::_isPooled); }

 public:
  // --- shared containers (per device) ---

  // Where emitted copies of the parenting kinds are placed; none until
  // CreateContainerForEffects (copies then go to the scene root).
  static Eng::Handle<Eng::Transform> ContainerTransform();
  static void SetContainerTransform(Eng::Handle<Eng::Transform> transform);
  // Makes a new scene object "Effects" that survives scene loads and points
  // ContainerTransform at it (each call makes a new container).
  static void CreateContainerForEffects();
  // A second container, made (unnamed, surviving scene loads) when it is
  // not alive; no kind uses it.
  static Eng::Handle<Eng::Transform> EffectsContainer();
  // Destroys the idle copies of every effect template; copies in use stay.
  static void ClearAllPooledEffects();
  // The first effect in the main host's list the predicate accepts, whatever
  // its state; none when there is none.
  static Eng::Handle<VisualEffect> Find(const std::function<bool(VisualEffect&)>& predicate);

  // On a copy of the parenting kinds: the template it was emitted from.
  Eng::Handle<VisualEffect> Template() const { return _template; }
  void SetTemplate(Eng::Handle<VisualEffect> templateEffect) {
    _template = std::move(templateEffect);
  }
  bool IsPooled() const { return _isPooled; }
  // The emitter of this effect (every kind is its own), made on first use.
  IEffectEmitter& Emitter();

  // --- warm-up ---
  // An empty routine once the warm-up has started; else the kind's warm-up.
  Eng::Routine Precache() override;

  // --- soft stop ---
  bool IsPlaying() const override { return _isEffectPlaying; }
  void AskStop() override;

  // --- the task side ---
  Vimo::TaskEndEvent& End() final { return _end; }
  const Vimo::TaskContext& Context() const final { return _context; }
  void SetContext(Vimo::TaskContext context) final { _context = std::move(context); }
  Vimo::TaskState State() const final { return _state; }
  // The task step (the host's Update): the kind's step (_taskUpdate) while
  // the component is alive; else the effect stops.
  void TaskStep() override;
  // Dispose(): back to the pool, or destroyed.
  void OnHostRemoved() final;
  // Not supported: a NotImplementedException.
  void CopyTo(Vimo::ITask& target);
  Vimo::TaskRef Clone();
  Vimo::TaskRef New();
  // Playing, Active, its scene object activated.
  void OnStart() override;
  // Nothing unless Active; else State None, then End.
  void Stop(bool isCancelled) override;
  // Not supported in the base: a NotImplementedException.
  virtual IEffectEmitter& CreateEmitter();

  // --- pooled component ---
  // Pooled copies are created inactive and go back to their pool.
  void OnCreated(Quarn::Pooling::IPool& pool) override;
  // A copy taken from the pool stays inactive until it starts.
  void OnTaken() override;
  // Drops the End handlers, then returns the copy to its pool (or destroys it).
  void Dispose() override;

 protected:
  VisualEffect() = default;

  virtual void _taskUpdate() {}
  // No routine in the base; the kinds supply the warm-up.
  virtual Eng::Routine _precache();
  virtual void OnStopEffect() {}
  // Cancels the effect when it is Active.
  void OnDestroy() override;
  // Inside OnDestroy.
  bool IsBeingDestroyed() const { return _isBeingDestroyed; }
  void SetState(Vimo::TaskState state) { _state = state; }

  // The template's component pool, created and cached on first use.
  template <class T>
  static std::shared_ptr<Quarn::Pooling::Pool<T>>& ComponentPool(
      T& templateEffect, std::shared_ptr<Quarn::Pooling::Pool<T>>& cache) {
    if (!cache) cache = Quarn::Pooling::StaticPool::GetComponentPool(templateEffect);
    return cache;
  }
  // A copy of the template: from its component pool when `pooled`, else a
  // fresh engine copy (no parent), deactivated at once.
  template <class T>
  static Eng::Handle<T> TakeCopy(T& templateEffect, bool pooled,
                                      std::shared_ptr<Quarn::Pooling::Pool<T>>& cache);
  // Parents the copy under ContainerTransform (world values kept) and makes
  // this template its Template.
  void ParentUnderContainer(VisualEffect& copy);
  // Places the copy (rotation x the template's world rotation; the
  // template's world position + position), starts it on the main host with
  // the context (none keeps the copy's), then hands it to the callback.
  void _executeEffect(const Eng::Handle<VisualEffect>& effect, Eng::Vector3 position,
                      Eng::Quaternion rotation, const Vimo::TaskContext& context,
                      const EffectTaskCallback& effectTaskCallback);
  // The warm-up of every kind: the copy (taken from the template's pool) in
  // front of the main camera for this frame, one frame's wait, then back to
  // the pool.
  static Eng::Routine WarmUp(Eng::Handle<VisualEffect> copy);

 private:
  Eng::Handle<VisualEffect> _template;
  Vimo::TaskEndEvent _end;
  Vimo::TaskContext _context;
  Vimo::TaskState _state = Vimo::TaskState::None;
  IEffectEmitter* _emitter = nullptr;
  bool _isPrecached = false;
  bool _isEffectPlaying = false;
  bool _isBeingDestroyed = false;
  // Editor-set: emit copies through the template's component pool.
  bool _isPooled = false;
};

template <class T>
Eng::Handle<T> VisualEffect::TakeCopy(T& templateEffect, bool pooled,
                                           std::shared_ptr<Quarn::Pooling::Pool<T>>& cache) {
  if (pooled) return ComponentPool(templateEffect, cache)->Get();
  Eng::Handle<T> copy = EngineUtil::Clone(templateEffect);
  copy->Owner()->SetActive(false);
  return copy;
}

// A serialisable field through which a component emits one template.
class EffectField {
  SYSTEM_CLASS(EffectField, "Quarn.Engine.Effects.EffectField", System::Object)
  static void Describe(auto& t) {
    t.Field("_effect", &EffectField::_effect)
        .Field("Hash", &EffectField::Hash);
  }

 public:
  Eng::Handle<VisualEffect> Effect() const { return _effect; }
  void SetEffect(Eng::Handle<VisualEffect> effect) { _effect = std::move(effect); }

  // Nothing without a template; else the template's Emit.
  void Emit(Eng::Vector3 position, std::optional<Eng::Quaternion> rotation = {},
            const Vimo::TaskContext& context = {},
            const EffectTaskCallback& effectTaskCallback = nullptr) const;
  // Destroys the idle copies of this one template.
  void ClearPools() const;

  // Not used at run time.
  int Hash = 0;

 private:
  Eng::Handle<VisualEffect> _effect;
};

// A serialisable field through which a component emits several templates.
class EffectsField {
  SYSTEM_CLASS(EffectsField, "Quarn.Engine.Effects.EffectsField", System::Object)
  static void Describe(auto& t) {
    t.Field("_effects", &EffectsField::_effects)
        .Field("Hash", &EffectsField::Hash);
  }

 public:
  // Every template of the list, in order, once (missing entries skipped).
  void Emit(Eng::Vector3 position, std::optional<Eng::Quaternion> rotation = {},
            const Vimo::TaskContext& context = {},
            const EffectTaskCallback& effectTaskCallback = nullptr) const;
  // ClearPools of every template of the list that is set.
  void ClearPools() const;

  // Not used at run time.
  int Hash = 0;

 private:
  std::vector<Eng::Handle<VisualEffect>> _effects;
};

}  // namespace Quarn::Engine::Effects
