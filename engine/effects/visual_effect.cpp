#include "engine/effects/visual_effect.h"

#include "engine/tasks/task_helper.h"
#include "engine/tasks/task_host.h"
#include "platform/engine/device.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Engine::Effects {

namespace {
struct EffectContainers {
  ::Engine::Handle<::Engine::Transform> containerTransform;
  ::Engine::Handle<::Engine::Transform> effectsContainer;
};
EffectContainers& Containers() { return ::Engine::Device::Current().Slot<EffectContainers>(); }
}  // namespace

::Engine::Handle<::Engine::Transform> VisualEffect::ContainerTransform() {
  return Containers().containerTransform;
}

void VisualEffect::SetContainerTransform(::Engine::Handle<::Engine::Transform> transform) {
  Containers().containerTransform = std::move(transform);
}

void VisualEffect::CreateContainerForEffects() {
  auto container = ::Engine::SceneObject::Create("Effects");
  Containers().containerTransform = container->GetTransform();
  ::Engine::Object::DontDestroyOnLoad(container.Get());
}

::Engine::Handle<::Engine::Transform> VisualEffect::EffectsContainer() {
  auto& containers = Containers();
  if (!containers.effectsContainer) {
    auto container = ::Engine::SceneObject::Create();
    ::Engine::Object::DontDestroyOnLoad(container.Get());
    containers.effectsContainer = container->GetTransform();
  }
  return containers.effectsContainer;
}

void VisualEffect::ClearAllPooledEffects() {
  Quarn::Pooling::StaticPool::ClearComponentPool<VisualEffect>(
      [](VisualEffect&) { return true; });
}

::Engine::Handle<VisualEffect> VisualEffect::Find(
    const std::function<bool(VisualEffect&)>& predicate) {
  for (const auto& entry : Vimo::TaskHost::Main().Tasks())
    if (auto* effect = entry.As<VisualEffect>(); effect && predicate(*effect))
      return ::Engine::Handle<VisualEffect>(effect);
  return nullptr;
}

IEffectEmitter& VisualEffect::Emitter() {
  if (!_emitter) _emitter = &CreateEmitter();
  return *_emitter;
}

IEffectEmitter& VisualEffect::CreateEmitter() {
  throw System::NotImplementedException("A visual effect has no emitter of its own.");
}

::Engine::Routine VisualEffect::Precache() {
  if (_isPrecached) return ::Engine::Routine();
  _isPrecached = true;
  return _precache();
}

::Engine::Routine VisualEffect::_precache() { return ::Engine::Routine(); }

::Engine::Routine VisualEffect::WarmUp(::Engine::Handle<VisualEffect> copy) {
  Quarn::Precacher::PrecacheThisFrame(copy->Owner());
  co_await ::Engine::NextFrame{};
  if (copy) copy->Dispose();
}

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
  _end.Clear();
  PooledComponent::Dispose();
}

void VisualEffect::OnDestroy() {
  _isBeingDestroyed = true;
  if (_state == Vimo::TaskState::Active) Stop(true);
}

void VisualEffect::ParentUnderContainer(VisualEffect& copy) {
  copy.Owner()->TransformPtr()->SetParent(ContainerTransform().Get(), true);
  copy._template = ::Engine::Handle<VisualEffect>(this);
}

void VisualEffect::_executeEffect(const ::Engine::Handle<VisualEffect>& effect,
                                  ::Engine::Vector3 position, ::Engine::Quaternion rotation,
                                  const Vimo::TaskContext& context,
                                  const EffectTaskCallback& effectTaskCallback) {
  if (!effect) return;
  ::Engine::Transform* own = Owner()->TransformPtr();
  ::Engine::Transform* transform = effect->Owner()->TransformPtr();
  transform->SetRotation(rotation * own->Rotation());
  transform->SetPosition(own->Position() + position);
  Vimo::TaskHelper::Execute(effect, nullptr, context);
  if (effectTaskCallback) effectTaskCallback(Vimo::TaskRef(effect));
}

void EffectField::Emit(::Engine::Vector3 position, std::optional<::Engine::Quaternion> rotation,
                       const Vimo::TaskContext& context,
                       const EffectTaskCallback& effectTaskCallback) const {
  if (!_effect) return;
  _effect->Emit(position, rotation.value_or(::Engine::Quaternion::Identity()), context,
                effectTaskCallback);
}

void EffectField::ClearPools() const {
  if (!_effect) return;
  using Key = ::Engine::Handle<VisualEffect>;
  Quarn::Pooling::StaticPool::ClearComponentPool<VisualEffect, Key>(
      [](VisualEffect& templateEffect, const Key& key) { return &templateEffect == key.Get(); },
      _effect);
}

void EffectsField::Emit(::Engine::Vector3 position, std::optional<::Engine::Quaternion> rotation,
                        const Vimo::TaskContext& context,
                        const EffectTaskCallback& effectTaskCallback) const {
  for (const auto& effect : _effects)
    if (effect) effect->Emit(position, rotation, context, effectTaskCallback);
}

void EffectsField::ClearPools() const {
  for (const auto& effect : _effects) {
    if (!effect) continue;
    EffectField field;
    field._effect = effect;
    field.ClearPools();
  }
}

}  // namespace Quarn::Engine::Effects
