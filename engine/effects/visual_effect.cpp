/*
 * Carries the life cycle shared by all visual effects, and the two fields through which components
 * emit templates. _executeEffect places a copy and starts it on the main task host, which then
 * drives it through TaskStep. Stop is guarded by _state, so End is raised at most once per start,
 * whether the stop comes from the kind, from a component that is no longer alive or from
 * destruction. When the host drops the copy, OnHostRemoved disposes of it. The container handles
 * are shared by all effects of a device.
 */
#include "engine/effects/visual_effect.h"

#include "engine/tasks/task_helper.h"
#include "engine/tasks/task_host.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Engine::Effects {

namespace {
struct EffectContainers {
  Eng::Handle<Eng::Transform> containerTransform;
  Eng::Handle<Eng::Transform> effectsContainer;
};
// The handles live in a slot of the current device rather than in globals, so another device
// starts with none.
EffectContainers& Containers() { return Eng::Device::Current().Slot<EffectContainers>(); }
}  // namespace

Eng::Handle<Eng::Transform> VisualEffect::ContainerTransform() {
  return Containers().containerTransform;
}

void VisualEffect::SetContainerTransform(Eng::Handle<Eng::Transform> transform) {
  Containers().containerTransform = std::move(transform);
}

void VisualEffect::CreateContainerForEffects() {
  auto container = Eng::SceneObject::Create("Effects");
  Containers().containerTransform = container->GetTransform();
  Eng::Object::DontDestroyOnLoad(container.Get());
}

Eng::Handle<Eng::Transform> VisualEffect::EffectsContainer() {
  auto& containers = Containers();
  // The handle is empty both before the first call and after the object has been destroyed, so
  // either case makes a new container.
  if (!containers.effectsContainer) {
    auto container = Eng::SceneObject::Create();
    Eng::Object::DontDestroyOnLoad(container.Get());
    containers.effectsContainer = container->GetTransform();
  }
  return containers.effectsContainer;
}

void VisualEffect::ClearAllPooledEffects() {
  Quarn::Pooling::StaticPool::ClearComponentPool<VisualEffect>(
      [](VisualEffect&) { return true; });
}

Eng::Handle<VisualEffect> VisualEffect::Find(
    const std::function<bool(VisualEffect&)>& predicate) {
  for (const auto& entry : Vimo::TaskHost::Main().Tasks())
    if (auto* effect = entry.As<VisualEffect>(); effect && predicate(*effect))
      return Eng::Handle<VisualEffect>(effect);
  return nullptr;
}

IEffectEmitter& VisualEffect::Emitter() {
  // Only a successful creation is cached; a kind whose CreateEmitter throws will throw again on
  // the next call.
  if (!_emitter) _emitter = &CreateEmitter();
  return *_emitter;
}

IEffectEmitter& VisualEffect::CreateEmitter() {
  throw System::NotImplementedException("A visual effect has no emitter of its own.");
}

Eng::Routine VisualEffect::Precache() {
  if (_isPrecached) return Eng::Routine();
  // Set before the routine is even made, so a second caller gets an empty routine although the
  // first warm-up may still be waiting.
  _isPrecached = true;
  return _precache();
}

Eng::Routine VisualEffect::_precache() { return Eng::Routine(); }

Eng::Routine VisualEffect::WarmUp(Eng::Handle<VisualEffect> copy) {
  Quarn::Precacher::PrecacheThisFrame(copy->Owner());
  co_await Eng::NextFrame{};
  // The copy may have been destroyed during the wait, so the handle is tested again.
  if (copy) copy->Dispose();
}

// The flag falls before the kind's hook runs, and the state is left to that hook: a kind may stop
// at once or play out while still Active.
void VisualEffect::AskStop() {
  _isEffectPlaying = false;
  OnStopEffect();
}

void VisualEffect::TaskStep() {
  if (IsAlive())
    _taskUpdate();
  else
    Stop(false);
}

void VisualEffect::OnHostRemoved() { Dispose(); }

void VisualEffect::CopyTo(Vimo::ITask&) {
  throw System::NotImplementedException("Visual effects are not copied.");
}

Vimo::TaskRef VisualEffect::Clone() {
  throw System::NotImplementedException("Visual effects are not cloned.");
}

Vimo::TaskRef VisualEffect::New() {
  throw System::NotImplementedException("Visual effects are not cloned.");
}

void VisualEffect::OnStart() {
  _isEffectPlaying = true;
  _state = Vimo::TaskState::Active;
  Owner()->SetActive(true);
}

void VisualEffect::Stop(bool isCancelled) {
  if (_state != Vimo::TaskState::Active) return;
  // Changed before End is raised, so a handler that calls Stop again returns at the guard above.
  _state = Vimo::TaskState::None;
  _end.Raise(*this, _context, isCancelled);
}

void VisualEffect::OnCreated(Quarn::Pooling::IPool& pool) {
  DestroyOnReturn = false;
  PooledComponent::OnCreated(pool);
  Owner()->SetActive(false);
}

void VisualEffect::OnTaken() { Owner()->SetActive(false); }

void VisualEffect::Dispose() {
  // Cleared before the copy can be taken again, or the next emission would inherit these handlers.
  _end.Clear();
  PooledComponent::Dispose();
}

void VisualEffect::OnDestroy() {
  // Set before Stop, so whatever reacts to the cancellation can already tell that the object is
  // going away.
  _isBeingDestroyed = true;
  if (_state == Vimo::TaskState::Active) Stop(true);
}

void VisualEffect::ParentUnderContainer(VisualEffect& copy) {
  copy.Owner()->TransformPtr()->SetParent(ContainerTransform().Get(), true);
  copy._template = Eng::Handle<VisualEffect>(this);
}

void VisualEffect::_executeEffect(const Eng::Handle<VisualEffect>& effect,
                                  Eng::Vector3 position, Eng::Quaternion rotation,
                                  const Vimo::TaskContext& context,
                                  const EffectTaskCallback& effectTaskCallback) {
  if (!effect) return;
  Eng::Transform* own = Owner()->TransformPtr();
  Eng::Transform* transform = effect->Owner()->TransformPtr();
  // The offset is added in world axes and is not turned by the template. With the template at (1,
  // 2, 3) turned 90 degrees about z, an offset of (10, 0, 0) and another 90 degrees give (11, 2,
  // 3) and 180 degrees. Placing comes before Execute, so the copy is never started at its old
  // position.
  transform->SetRotation(rotation * own->Rotation());
  transform->SetPosition(own->Position() + position);
  Vimo::TaskHelper::Execute(effect, nullptr, context);
  if (effectTaskCallback) effectTaskCallback(Vimo::TaskRef(effect));
}

void EffectField::Emit(Eng::Vector3 position, std::optional<Eng::Quaternion> rotation,
                       const Vimo::TaskContext& context,
                       const EffectTaskCallback& effectTaskCallback) const {
  if (!_effect) return;
  _effect->Emit(position, rotation.value_or(Eng::Quaternion::Identity()), context,
                effectTaskCallback);
}

void EffectField::ClearPools() const {
  if (!_effect) return;
  using Key = Eng::Handle<VisualEffect>;
  // Pools are matched by template identity, so another template with the same name or content
  // keeps its idle copies.
  Quarn::Pooling::StaticPool::ClearComponentPool<VisualEffect, Key>(
      [](VisualEffect& templateEffect, const Key& key) { return &templateEffect == key.Get(); },
      _effect);
}

void EffectsField::Emit(Eng::Vector3 position, std::optional<Eng::Quaternion> rotation,
                        const Vimo::TaskContext& context,
                        const EffectTaskCallback& effectTaskCallback) const {
  for (const auto& effect : _effects)
    if (effect) effect->Emit(position, rotation, context, effectTaskCallback);
}

void EffectsField::ClearPools() const {
  for (const auto& effect : _effects) {
    if (!effect) continue;
    // A temporary field reuses the clearing by key for each template in turn.
    EffectField field;
    field.SetEffect(effect);
    field.ClearPools();
  }
}

}  // namespace Quarn::Engine::Effects
