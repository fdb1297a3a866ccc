/*
 * Moves, turns, decorates and switches scene objects from engine callbacks, and runs events later
 * on request. The components that move or turn by a speed multiply it by the frame's delta time,
 * so the pace does not depend on the frame rate. RandomTriggerSwitcher moves names between two
 * lists: Start fills the disabled one and enables some of it, and UseTrigger later swaps one in
 * for one out. The delayed events hand a lambda to a timer or tween, and what that lambda captures
 * decides what can still run after a component is destroyed.
 */
#include "engine/behaviours/small_behaviours.h"

#include <algorithm>

#include "engine/engine_time_helper.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Lib::ComponentEventReporters {

void UpdateRepoter::Update() {
  if (UpdateEvent.Count() > 0) UpdateEvent.Raise();
}

void FixedUpdateReporter::FixedUpdate() {
  if (FixedUpdateEvent.Count() > 0) FixedUpdateEvent.Raise();
}

}  // namespace Halcyra::Lib::ComponentEventReporters

void Rotator::Update() { Owner()->TransformPtr()->Rotate(eulers * speed * Eng::Time::DeltaTime()); }

void Rotor3d::Update() { Owner()->TransformPtr()->Rotate(Speed * Eng::Time::DeltaTime()); }

void FixedRotation::LateUpdate() {
  Owner()->TransformPtr()->SetRotation(Eng::Quaternion::Euler(_eulers));
}

void RandomSprite::OnEnable() {
  const auto index = Eng::Random::Range(0, static_cast<std::int32_t>(_sprites.size()));
  // Also catches the empty list: whatever index comes back, it cannot be below a size of 0.
  if (index < 0 || static_cast<std::size_t>(index) >= _sprites.size())
    throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
  _renderer->SetSprite(_sprites[static_cast<std::size_t>(index)]);
}

void RenderQueueSetter::Start() {
  GetComponentInChildren<Eng::Renderer>(true)->SharedMaterial()->SetRenderQueue(kRenderQueue);
}

void RichText_TextHyperLinkIndexHandler::Awake() { _text = GetComponent<Eng::RichTextLabel>(); }

void RichText_TextHyperLinkIndexHandler::OnPointerClick(const Eng::PointerEventDataPtr& eventData) {
  const Eng::RichTextLabel& label = *_text;
  const int index = Eng::RichTextUtilities::FindIntersectingLink(
      label, Eng::Input::MousePosition(), eventData ? eventData->EnterEventCamera() : nullptr);
  if (index == -1) return;
  const auto at = static_cast<std::size_t>(index);
  // Overrides match links by position and may be fewer than the links: with one override, link 0
  // reports it and link 1 falls back to its own id.
  const std::string link = !OverrideLinks.empty() && at < OverrideLinks.size() ? OverrideLinks[at]
                                                                               : label.LinkIds().at(at);
  OnHyperLinkClick.Invoke(link);
}

namespace Halcyra::Lib::Util {

void ConstantMovement::Update() {
  auto* transform = Owner()->TransformPtr();
  transform->SetPosition(transform->Position() + Speed * Eng::Time::DeltaTime());
}

void SortingLayerSetter::Awake() {
  auto renderer = GetComponent<Eng::Renderer>();
  renderer->SetSortingLayerName(_sortingLayer);
  renderer->SetSortingOrder(_sortingOrder);
}

void ToggleActive::ToggleState() { Owner()->SetActive(!Owner()->ActiveSelf()); }

void DelayedEventExecution::Execute(float delay) {
  // The lambda holds a handle instead of a raw this, so it can test whether the component still
  // exists when the wait ends.
  Eng::Handle<DelayedEventExecution> self(this);
  EngineTimeHelper::Instance()->Wait(
      delay,
      [self] {
        if (self) self->Action.Invoke();
      },
      false, true);
}

void RandomTriggerSwitcher::Start() {
  if (_enabledTriggersCount <= 0) return;
  const auto count = static_cast<std::int32_t>(_triggers.size());
  // Nine wanted of four triggers becomes 3. With no triggers it becomes -1, and the loop below
  // does not run.
  if (_enabledTriggersCount >= count) _enabledTriggersCount = count - 1;
  _disabledTriggers.insert(_disabledTriggers.end(), _triggers.begin(), _triggers.end());
  for (std::int32_t i = 0; i < _enabledTriggersCount; ++i) EnableRandomTrigger(false);
}

void RandomTriggerSwitcher::UseTrigger(const std::string& trigger) {
  if (std::find(_enabledTriggers.begin(), _enabledTriggers.end(), trigger) == _enabledTriggers.end())
    return;
  const std::string used = trigger;  // the argument may be an element of a list that changes
  // Enabling comes first, while the used trigger is still outside the disabled list, so the draw
  // cannot pick the same one again.
  EnableRandomTrigger(true);
  Switch(used, _enabledTriggers, _disabledTriggers);
}

void RandomTriggerSwitcher::EnableRandomTrigger(bool withSound) {
  const auto index = Eng::Random::Range(0, static_cast<std::int32_t>(_disabledTriggers.size()));
  // One trigger always stays disabled, so the list is never empty here.
  const std::string trigger = _disabledTriggers.at(static_cast<std::size_t>(index));
  Switch(trigger, _disabledTriggers, _enabledTriggers);
  if (withSound && _audioSource && _enableClip) _audioSource->PlayOneShot(_enableClip);
}

void RandomTriggerSwitcher::Switch(const std::string& trigger, std::vector<std::string>& from,
                                   std::vector<std::string>& to) {
  to.push_back(trigger);
  // Removes one occurrence, so a name listed twice keeps its other entry.
  if (auto it = std::find(from.begin(), from.end(), trigger); it != from.end()) from.erase(it);
  _animator->SetTrigger(trigger);
}

}  // namespace Halcyra::Lib::Util

namespace Halcyra::Lib::Animation {

void DelayedEngineEvent::Invoke() {
  // Needs the entry to be owned by a shared_ptr already; on any other object shared_from_this
  // throws.
  auto self = shared_from_this();
  Tweening::DelayedCall(Delay, [self] { self->EngineEvent.Invoke(); }, true);
}

void DelayedEngineEvent::Invoke(std::function<void()> onComplete) {
  auto self = shared_from_this();
  Tweening::DelayedCall(
      Delay,
      [self, onComplete = std::move(onComplete)] {
        self->EngineEvent.Invoke();
        if (onComplete) onComplete();
      },
      true);
}

void DelayedEngineEventBehaviour::InvokeDelayedEvents() {
  // Looping over a copy keeps the iterators valid if the member list changes meanwhile.
  const auto entries = _delayedEngineEvents;
  for (const auto& entry : entries)
    if (entry) entry->Invoke();
}

}  // namespace Halcyra::Lib::Animation
