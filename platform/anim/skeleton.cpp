/*
 * Builds a skeleton, its slots and its named animations from the renderer's serialised lists, then
 * keeps play times per track and material overrides on top of them. Initialize creates the
 * skeleton first and calls OnInitialized last, where a skeleton animation makes its state over the
 * same skeleton data. Each frame the scaled delta time passes through UpdateAnimation to the track
 * entries. The custom-materials component edits the renderer's own override list, so direct calls
 * and component entries share one vector.
 */
#include "platform/anim/skeleton.h"

#include <algorithm>
#include <bit>

#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"
#include "platform/runtime/value_text.h"

namespace Anim {

std::shared_ptr<Animation> SkeletonData::FindAnimation(const std::string& name) const {
  for (const auto& a : _animations)
    if (a->Name() == name) return a;
  return nullptr;
}

std::shared_ptr<Slot> Skeleton::FindSlot(const std::string& name) const {
  for (const auto& s : _slots)
    if (s->Name() == name) return s;
  return nullptr;
}

void Skeleton::SetSlotsToSetupPose() {
  ++_slotResets;
  for (const auto& s : _slots) s->SetToSetupPose();
}

// A failed check throws before the tracks or the log are touched. Index 2 on an empty state
// resizes the list to 3 and leaves tracks 0 and 1 null, so readers of the list must expect null
// entries. Each call makes a new entry at time 0, even for the animation already playing.
std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, const std::string& animationName,
                                                         bool loop) {
  auto animation = _data ? _data->FindAnimation(animationName) : nullptr;
  if (!animation) throw System::ArgumentException("Animation not found: " + animationName, "animationName");
  if (trackIndex < 0) throw System::ArgumentOutOfRangeException("trackIndex", "trackIndex must be >= 0.");
  if (static_cast<std::size_t>(trackIndex) >= _tracks.size()) _tracks.resize(trackIndex + 1);
  auto entry = std::make_shared<TrackEntry>(trackIndex, std::move(animation), loop);
  _tracks[trackIndex] = entry;
  _log.push_back(std::to_string(trackIndex) + " " + animationName + " " + System::ValueText(loop));
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int trackIndex) const {
  if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= _tracks.size()) return nullptr;
  return _tracks[trackIndex];
}

void AnimationState::ClearTrack(int trackIndex) {
  if (trackIndex >= 0 && static_cast<std::size_t>(trackIndex) < _tracks.size()) _tracks[trackIndex].reset();
}

void AnimationState::Update(float deltaTime) {
  // Time is only added up, not wrapped at the duration, so a looping entry's track time keeps
  // growing.
  for (auto& t : _tracks)
    if (t) t->SetTrackTime(t->TrackTime() + deltaTime);
}

// --- renderer ------------------------------------------------------------------------------

void SkeletonRenderer::Awake() { Initialize(false); }

void SkeletonRenderer::Initialize(bool overwrite) {
  // With overwrite, new objects replace the old ones; a caller still holding the earlier skeleton
  // keeps it alive but detached from this renderer. Material overrides are kept.
  if (_skeleton && !overwrite) return;
  std::vector<std::shared_ptr<Animation>> animations;
  for (const auto& a : _animations) animations.push_back(std::make_shared<Animation>(a.name, a.duration));
  auto data = std::make_shared<SkeletonData>(std::move(animations));
  std::vector<std::shared_ptr<Slot>> slots;
  for (const auto& s : _slots)
    slots.push_back(std::make_shared<Slot>(
        s.name, s.attachment.empty() ? std::nullopt : std::optional<std::string>(s.attachment)));
  _skeleton = std::make_shared<Skeleton>(std::move(data), std::move(slots), _boneCount);
  _instructions.Count = static_cast<int>(_materials.size());
  // Storage is a power of two of at least 4: 0 or 1 materials give 4 items, 5 give 8. Assigning
  // empty items first also drops materials left from an earlier build, so nothing stale remains
  // past Count.
  _instructions.Items.assign(std::max<std::size_t>(4, std::bit_ceil(_materials.size())), {});
  for (std::size_t i = 0; i < _materials.size(); ++i) _instructions.Items[i].material = _materials[i];
  OnInitialized();
}

void SkeletonRenderer::SetMaterialOverride(const Eng::Handle<Eng::Material>& original,
                                           Eng::Handle<Eng::Material> replacement) {
  for (auto& [from, to] : _overrides)
    if (from == original) {
      to = std::move(replacement);
      return;
    }
  _overrides.emplace_back(original, std::move(replacement));
}

Eng::Handle<Eng::Material> SkeletonRenderer::FindMaterialOverride(const Eng::Material* original) const {
  // A null result means either no override or an override whose replacement is itself null.
  for (const auto& [from, to] : _overrides)
    if (from == original) return to;
  return nullptr;
}

// --- animation -----------------------------------------------------------------------------

void SkeletonAnimation::OnInitialized() {
  _state = std::make_shared<Anim::AnimationState>(GetSkeletonData());
  // The lookup comes first because SetAnimation throws on an unknown name; here such a name just
  // leaves track 0 empty.
  if (!_animationName.empty() && GetSkeletonData()->FindAnimation(_animationName))
    _state->SetAnimation(0, _animationName, _loop);
}

std::string SkeletonAnimation::AnimationName() const {
  if (!_state) return {};
  auto entry = _state->GetCurrent(0);
  return entry ? entry->GetAnimation()->Name() : std::string();
}

void SkeletonAnimation::SetAnimationName(const std::string& name) {
  _animationName = name;
  // Without a state only the name is stored, and OnInitialized plays it later.
  if (!_state) return;
  if (name.empty()) {
    _state->ClearTrack(0);
    return;
  }
  _state->SetAnimation(0, name, _loop);
}

void SkeletonAnimation::UpdateAnimation(float deltaTime) {
  if (_state) _state->Update(deltaTime * _timeScale);
}

void SkeletonAnimation::Update() { UpdateAnimation(Eng::Time::DeltaTime()); }

// --- registration --------------------------------------------------------------------------

void SkeletonRendererCustomMaterials::SetCustomMaterialOverrides() {
  if (!skeletonRenderer) return;
  auto& overrides = skeletonRenderer->CustomMaterialOverride();
  // Entries apply in list order, so the last one for a material wins: enabling A and then
  // disabling A leaves no override for A.
  for (const auto& entry : customMaterialOverrides) {
    if (!entry.originalMaterial) continue;
    if (entry.overrideDisabled) {
      std::erase_if(overrides, [&](const auto& pair) { return pair.first == entry.originalMaterial; });
      continue;
    }
    skeletonRenderer->SetMaterialOverride(entry.originalMaterial, entry.replacementMaterial);
  }
}

SYSTEM_TYPE_REGISTRATION(RegisterAnimTypes, "Platform.Anim", module, Eng::RegisterEngineTypes) {
  module.Types<SlotData, AnimationData, SkeletonRenderer, SkeletonAnimation, AtlasMaterialOverride,
               SkeletonRendererCustomMaterials>();
}

}  // namespace Anim
