/*
 * Writes values into an Animator from parameter sets, callback assets and small components, and
 * adds helpers for skeletons and a texture scroller. A callback's Invoke calls Apply on its set,
 * which hashes its parameters on first use and then writes them by name. The components find the
 * Animator on their own object and write when enabled, when called, each frame, or from a timed
 * routine. A missing animator, set or renderer leads to no write.
 */
#include "engine/animation/animator_parameters.h"

#include <exception>

#include "core/collections/array_ext_random.h"
#include "core/util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/scene_object.h"

namespace Quarn::Engine::Animations {

namespace {
// Parameters of a set are optional, so a null pointer means that the set does not use that kind.
template <class P>
void HashIfPresent(const std::shared_ptr<P>& p) {
  if (p) p->UpdateHash();
}
template <class P>
void HashAll(const std::vector<std::shared_ptr<P>>& list) {
  for (const auto& p : list) HashIfPresent(p);
}
// The single-value sets treat an unnamed parameter like a missing one.
template <class P>
bool Named(const std::shared_ptr<P>& p) {
  return p && !p->Name().empty();
}
}  // namespace

// The flag lets the hashing run once per set. A name changed after the first Apply therefore keeps
// its old hash while the flag stays set.
void AnimatorParameterSet::Hash() {
  if (!Util::CheckFalse(_isHashed)) return;
  HashIfPresent(_trigger);
  HashIfPresent(_resetTrigger);
  HashIfPresent(_parameterBool);
  HashIfPresent(_parameterInt);
  HashIfPresent(_parameterFloat);
}

// The order is fixed: if the trigger and the reset name the same parameter, the reset comes last.
void AnimatorParameterSet::Apply(Eng::Animator& animator, bool) {
  Hash();
  if (Named(_trigger)) animator.SetTrigger(_trigger->Name());
  if (Named(_resetTrigger)) animator.ResetTrigger(_resetTrigger->Name());
  if (Named(_parameterBool)) animator.SetBool(_parameterBool->Name(), _parameterBool->Value());
  if (Named(_parameterInt)) animator.SetInteger(_parameterInt->Name(), _parameterInt->Value());
  if (Named(_parameterFloat)) animator.SetFloat(_parameterFloat->Name(), _parameterFloat->Value());
}

void AnimatorParameterTriggerSet::Hash() {
  if (!Util::CheckFalse(_isHashed)) return;
  HashIfPresent(_trigger);
  HashIfPresent(_resetTrigger);
}

void AnimatorParameterTriggerSet::Apply(Eng::Animator& animator, bool) {
  Hash();
  if (Named(_trigger)) animator.SetTrigger(_trigger->Name());
  if (Named(_resetTrigger)) animator.ResetTrigger(_resetTrigger->Name());
}

void AnimatorParameterTriggerIntSet::Hash() {
  if (!Util::CheckFalse(_isHashed)) return;
  HashIfPresent(_trigger);
  HashIfPresent(_resetTrigger);
  HashIfPresent(_parameterInt);
}

void AnimatorParameterTriggerIntSet::Apply(Eng::Animator& animator, bool) {
  Hash();
  if (Named(_trigger)) animator.SetTrigger(_trigger->Name());
  if (Named(_resetTrigger)) animator.ResetTrigger(_resetTrigger->Name());
  if (Named(_parameterInt)) animator.SetInteger(_parameterInt->Name(), _parameterInt->Value());
}

void AnimatorParametersSet::Hash() {
  if (!Util::CheckFalse(_isHashed)) return;
  HashAll(_triggers);
  HashAll(_resetTriggers);
  HashAll(_parameterBools);
  HashAll(_parameterInts);
  HashAll(_parameterFloats);
}

// Unlike the single-value sets, this one skips only null entries. An entry with an empty name is
// still passed to the animator.
void AnimatorParametersSet::Apply(Eng::Animator& animator, bool) {
  Hash();
  for (const auto& p : _triggers)
    if (p) animator.SetTrigger(p->Name());
  for (const auto& p : _resetTriggers)
    if (p) animator.ResetTrigger(p->Name());
  for (const auto& p : _parameterBools)
    if (p) animator.SetBool(p->Name(), p->Value());
  for (const auto& p : _parameterInts)
    if (p) animator.SetInteger(p->Name(), p->Value());
  for (const auto& p : _parameterFloats)
    if (p) animator.SetFloat(p->Name(), p->Value());
}

void AnimatorParameterSetCallback::Invoke(Eng::Animator& animator) {
  if (_parameterSet) _parameterSet->Apply(animator);
}

void AnimatorParameterRandomSetCallback::Invoke(Eng::Animator& animator) {
  // Returning before the draw keeps an empty list from using up a random number.
  if (_parameterSets.empty()) return;
  if (auto set = Quarn::Collections::ArrayExt::Random(_parameterSets)) set->Apply(animator);
}

}  // namespace Quarn::Engine::Animations

namespace Halcyra::Lib::SceneObjects {

void AnimatorIntegerSetter::OnEnable() {
  if (auto animator = GetComponent<Eng::Animator>()) animator->SetInteger(ParameterName, Value);
}

}  // namespace Halcyra::Lib::SceneObjects

namespace Halcyra::Lib::Animation {

void AnimatorIntegerRandomFromArraySetter::OnEnable() {
  auto animator = GetComponent<Eng::Animator>();
  // The draw happens with or without an animator, so the random sequence does not depend on
  // whether one is present.
  const std::int32_t value = Quarn::Collections::ArrayExt::Random(Values);
  if (animator) animator->SetInteger(ParameterName, value);
}

void AnimatorIntegerRandomFromRangeSetter::OnEnable() {
  auto animator = GetComponent<Eng::Animator>();
  // The integer range excludes its upper bound, so one is added to make MaxValue possible: 2 to 4
  // becomes Range(2, 5). At INT32_MAX the addition would overflow, so the bound stays as it is.
  const std::int32_t upper = MaxValue == INT32_MAX ? MaxValue : MaxValue + 1;
  const std::int32_t value = Eng::Random::Range(MinValue, upper);
  if (animator) animator->SetInteger(ParameterName, value);
}

Eng::Animator* AnimatorSetBool::Animator() {
  // Looked up on first use and then kept; while none is found, each call searches again.
  if (!_animator) _animator = GetComponent<Eng::Animator>();
  return _animator.Get();
}

void AnimatorSetBool::SetTrue() {
  if (auto* animator = Animator()) animator->SetBool(_parameterName, true);
}

void AnimatorSetBool::SetFalse() {
  if (auto* animator = Animator()) animator->SetBool(_parameterName, false);
}

Eng::Animator* AnimatorUpdateFloats::Animator() {
  if (!_animator) _animator = GetComponent<Eng::Animator>();
  return _animator.Get();
}

void AnimatorUpdateFloats::Update() {
  Eng::Animator* animator = Animator();
  if (!animator || _parameters.empty()) return;
  for (const auto& name : _parameters) animator->SetFloat(name, _value);
}

// The sum is taken once here, so a later change to the weights would not reach the range that
// PickNext draws from.
void AnimationParameterRandomizer::Start() {
  _animator = GetComponent<Eng::Animator>();
  if (_animator) _animator->SetInteger(_parameterName, _initialParameterValue);
  _currentValue = _initialParameterValue;
  _weightSum = 0.0f;
  for (float w : _weights) _weightSum += w;
  StartRoutine(Run());
}

// Draws a weighted index among all but the current one. With weights 1, 3, 2 and current index 1
// the range is 0 to 6 - 3 = 3. A draw of 2 is above the first weight, leaves 1, skips index 1 and
// falls within the 2 of index 2.
std::int32_t AnimationParameterRandomizer::PickNext() {
  const auto count = static_cast<std::int32_t>(_weights.size());
  if (count == 0) {
    Eng::Debug::LogError("AnimationParameterRandomizer: no weights", this);
    return _currentValue;
  }
  // A current value outside the list has no weight to subtract and excludes nothing, so all
  // indices take part.
  const bool inRange = _currentValue >= 0 && _currentValue < count;
  if (!inRange)
    Eng::Debug::LogError("AnimationParameterRandomizer: the current value " +
                                  std::to_string(_currentValue) + " has no weight",
                              this);
  float r = Eng::Random::Range(0.0f, _weightSum - (inRange ? _weights[_currentValue] : 0.0f));
  for (std::int32_t i = 0; i < count; ++i) {
    if (i == _currentValue) continue;
    if (r <= _weights[i]) return i;
    r -= _weights[i];
  }
  // Reached when the draw exceeds the candidates' weights, as rounding can cause, or when the only
  // entry is the current one.
  return count - 1;
}

Eng::Routine AnimationParameterRandomizer::Run() {
  while (Enabled()) {
    // Waiting first lets the initial value written by Start last for a whole period.
    co_await Eng::Seconds(Eng::Random::Range(_periodFrom, _periodTo));
    _currentValue = PickNext();
    if (_animator) _animator->SetInteger(_parameterName, _currentValue);
  }
}

}  // namespace Halcyra::Lib::Animation

namespace Halcyra::Lib {

// Gives one entry per element of Items, in order, with repeated and null materials kept, so
// indices match the submesh instructions.
std::vector<Eng::Handle<Eng::Material>> SkeletonUtil::GetSubmeshMaterials(
    const Anim::SkeletonRenderer& renderer) {
  const auto& instructions = renderer.CurrentSubmeshInstructions();
  std::vector<Eng::Handle<Eng::Material>> out;
  out.reserve(instructions.Items.size());
  for (const auto& instruction : instructions.Items) out.push_back(instruction.material);
  return out;
}

void SkeletonUtil::SetOverridenMaterial(Anim::SkeletonRenderer& renderer,
                                        const Eng::Handle<Eng::Material>& originalMaterial,
                                        Eng::Handle<Eng::Material> newMaterial) {
  renderer.SetMaterialOverride(originalMaterial, std::move(newMaterial));
}

void SkeletonUtil::SetSkeletonAnimationInChildren(Eng::SceneObject& go, const std::string& animationName) {
  // The argument true includes inactive children.
  for (const auto& skeleton : go.GetComponentsInChildren<Anim::SkeletonAnimation>(true)) {
    // Setting the animation again would restart it from the beginning.
    if (skeleton->AnimationName() == animationName) continue;
    auto data = skeleton->GetSkeletonData();
    // Missing skeleton data or a missing animation state ends in the same error as an unknown
    // name.
    if (data && data->FindAnimation(animationName) && skeleton->AnimationState()) {
      skeleton->AnimationState()->SetAnimation(0, animationName, skeleton->Loop());
    } else {
      Eng::Debug::LogError(animationName + " not found!");
    }
  }
}

}  // namespace Halcyra::Lib

void MaterialOffsetAnimator::Start() { renderer_ = GetComponent<Eng::Renderer>(); }

void MaterialOffsetAnimator::Update() {
  if (!renderer_) return;
  // This is the renderer's own material, so scrolling does not move the texture of other users of
  // the shared one.
  auto material = renderer_->GetMaterial();
  if (!material) return;
  const float dt = Eng::Time::DeltaTime();
  Eng::Vector2 offset = material->MainTextureOffset();
  offset.x += dt * mainTextureOffsetAnimationSpeed_.x;
  offset.y += dt * mainTextureOffsetAnimationSpeed_.y;
  // One wrap per frame keeps each component within -1 to 1 as long as a single step is no larger
  // than 1. For example 1.01 becomes 0.01, while exactly 1 stays.
  for (float* component : {&offset.x, &offset.y}) {
    if (*component > 1.0f)
      *component -= 1.0f;
    else if (*component < -1.0f)
      *component += 1.0f;
  }
  material->SetMainTextureOffset(offset);
}
