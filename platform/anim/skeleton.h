#pragma once
// Skeletal animation as data. A skeleton has slots (each with a name and the
// name of the attachment it shows, none when hidden) and bones (counted
// only); resetting to the setup pose gives every slot back its setup
// attachment. Skeleton data lists the named animations; an animation state
// plays one animation per track. Nothing is drawn: the renderer keeps its
// submesh instructions (a material each) and its custom material overrides.
//
// The components are built from their serialised data on Awake (or on
// Initialize): `_slots` [{"name", "attachment"}], `_animations` [{"name",
// "duration"}], `_materials` [material references]; a skeleton animation
// also has `_animationName` (played on track 0 when set) and `_loop`.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/render/material.h"
#include "platform/runtime/described.h"

namespace Anim {

// Serialised descriptions.
struct SlotData {
  SYSTEM_STRUCT(SlotData, "Anim.SlotData")
  static void Describe(auto& t) {
    t.Field("name", &SlotData::name).Field("attachment", &SlotData::attachment);
  }

  std::string name;
  // The setup attachment; "" for none.
  std::string attachment;
};
struct AnimationData {
  SYSTEM_STRUCT(AnimationData, "Anim.AnimationData")
  static void Describe(auto& t) {
    t.Field("name", &AnimationData::name).Field("duration", &AnimationData::duration);
  }

  std::string name;
  float duration = 0.0f;
};

class Slot {
 public:
  Slot(std::string name, std::optional<std::string> setupAttachment)
      : _name(std::move(name)), _setup(std::move(setupAttachment)), _attachment(_setup) {}
  const std::string& Name() const { return _name; }
  // The attachment shown now; none when the slot is hidden.
  const std::optional<std::string>& Attachment() const { return _attachment; }
  void SetAttachment(std::optional<std::string> attachment) { _attachment = std::move(attachment); }
  const std::optional<std::string>& SetupAttachment() const { return _setup; }
  void SetToSetupPose() { _attachment = _setup; }

 private:
  std::string _name;
  std::optional<std::string> _setup;
  std::optional<std::string> _attachment;
};

class Animation {
 public:
  Animation(std::string name, float duration) : _name(std::move(name)), _duration(duration) {}
  const std::string& Name() const { return _name; }
  float Duration() const { return _duration; }

 private:
  std::string _name;
  float _duration;
};

class SkeletonData {
 public:
  explicit SkeletonData(std::vector<std::shared_ptr<Animation>> animations)
      : _animations(std::move(animations)) {}
  const std::vector<std::shared_ptr<Animation>>& Animations() const { return _animations; }
  // The animation of that name, or none (no error, no log).
  std::shared_ptr<Animation> FindAnimation(const std::string& name) const;

 private:
  std::vector<std::shared_ptr<Animation>> _animations;
};

class Skeleton {
 public:
  Skeleton(std::shared_ptr<SkeletonData> data, std::vector<std::shared_ptr<Slot>> slots, int boneCount)
      : _data(std::move(data)), _slots(std::move(slots)), _boneCount(boneCount) {}
  const std::shared_ptr<SkeletonData>& Data() const { return _data; }
  const std::vector<std::shared_ptr<Slot>>& Slots() const { return _slots; }
  std::shared_ptr<Slot> FindSlot(const std::string& name) const;
  int BoneCount() const { return _boneCount; }

  void SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
  }
  void SetBonesToSetupPose() { ++_boneResets; }
  void SetSlotsToSetupPose();
  // How often the bones / slots were reset (for tests).
  int BoneResets() const { return _boneResets; }
  int SlotResets() const { return _slotResets; }

 private:
  std::shared_ptr<SkeletonData> _data;
  std::vector<std::shared_ptr<Slot>> _slots;
  int _boneCount = 0;
  int _boneResets = 0;
  int _slotResets = 0;
};

class TrackEntry {
 public:
  TrackEntry(int trackIndex, std::shared_ptr<Animation> animation, bool loop)
      : _trackIndex(trackIndex), _animation(std::move(animation)), _loop(loop) {}
  int TrackIndex() const { return _trackIndex; }
  const std::shared_ptr<Animation>& GetAnimation() const { return _animation; }
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  float TrackTime() const { return _trackTime; }
  void SetTrackTime(float time) { _trackTime = time; }
  // Past the animation's duration and not looping.
  bool IsComplete() const { return !_loop && _trackTime >= _animation->Duration(); }

 private:
  int _trackIndex;
  std::shared_ptr<Animation> _animation;
  bool _loop;
  float _trackTime = 0.0f;
};

class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<SkeletonData> data) : _data(std::move(data)) {}
  // Replaces what the track plays. An animation the data lacks is an
  // argument error "Animation not found: <name>".
  std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, const std::string& animationName, bool loop);
  std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
  void ClearTrack(int trackIndex);
  void ClearTracks() { _tracks.clear(); }
  // Advances every track's time.
  void Update(float deltaTime);
  // Every SetAnimation: "<track> <name> <loop>".
  const std::vector<std::string>& PlayLog() const { return _log; }

 private:
  std::shared_ptr<SkeletonData> _data;
  std::vector<std::shared_ptr<TrackEntry>> _tracks;
  std::vector<std::string> _log;
};

struct SubmeshInstruction {
  Eng::Handle<Eng::Material> material;
};

// A list whose backing storage is larger than its count (entries past the
// count are empty).
template <class T>
struct ExposedList {
  std::vector<T> Items;
  int Count = 0;
};

class SkeletonRenderer : public Eng::Behaviour {
  SYSTEM_CLASS(SkeletonRenderer, "Anim.SkeletonRenderer", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_slots", &SkeletonRenderer::_slots)
        .Field("_animations", &SkeletonRenderer::_animations)
        .Field("_materials", &SkeletonRenderer::_materials)
        .Field("_boneCount", &SkeletonRenderer::_boneCount);
  }

 public:
  SkeletonRenderer() = default;

  // Builds the skeleton (and the animation state of a skeleton animation)
  // from the serialised data; with overwrite, also when already built.
  virtual void Initialize(bool overwrite);
  bool IsValid() const { return _skeleton != nullptr; }
  const std::shared_ptr<Skeleton>& GetSkeleton() const { return _skeleton; }
  std::shared_ptr<SkeletonData> GetSkeletonData() const { return _skeleton ? _skeleton->Data() : nullptr; }

  // One instruction per material of the last render, in the list's storage.
  const ExposedList<SubmeshInstruction>& CurrentSubmeshInstructions() const { return _instructions; }
  // Original material to replacement, in the order they were first set.
  std::vector<std::pair<Eng::Handle<Eng::Material>, Eng::Handle<Eng::Material>>>&
  CustomMaterialOverride() {
    return _overrides;
  }
  // Sets (or replaces) the override of a material.
  void SetMaterialOverride(const Eng::Handle<Eng::Material>& original,
                           Eng::Handle<Eng::Material> replacement);
  Eng::Handle<Eng::Material> FindMaterialOverride(const Eng::Material* original) const;

  // Nothing is drawn.
  virtual void LateUpdateSkeleton() { ++_lateUpdates; }
  int LateUpdates() const { return _lateUpdates; }

  std::vector<SlotData> _slots;
  std::vector<AnimationData> _animations;
  std::vector<Eng::Handle<Eng::Material>> _materials;
  int _boneCount = 1;

 protected:
  void Awake() override;
  virtual void OnInitialized() {}

 private:
  std::shared_ptr<Skeleton> _skeleton;
  ExposedList<SubmeshInstruction> _instructions;
  std::vector<std::pair<Eng::Handle<Eng::Material>, Eng::Handle<Eng::Material>>> _overrides;
  int _lateUpdates = 0;
};

class SkeletonAnimation : public SkeletonRenderer {
  SYSTEM_CLASS(SkeletonAnimation, "Anim.SkeletonAnimation", SkeletonRenderer)
  static void Describe(auto& t) {
    t.Field("_animationName", &SkeletonAnimation::_animationName)
        .Field("_loop", &SkeletonAnimation::_loop)
        .Field("_timeScale", &SkeletonAnimation::_timeScale);
  }

 public:
  SkeletonAnimation() = default;

  const std::shared_ptr<Anim::AnimationState>& AnimationState() const { return _state; }
  // The name of the animation on track 0; "" when none.
  std::string AnimationName() const;
  // Plays the animation on track 0 (with the component's loop flag); ""
  // clears the track.
  void SetAnimationName(const std::string& name);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  float TimeScale() const { return _timeScale; }
  void SetTimeScale(float scale) { _timeScale = scale; }
  // Advances the animation state (the frame's update calls it).
  void UpdateAnimation(float deltaTime);

  std::string _animationName;
  bool _loop = false;
  float _timeScale = 1.0f;

 protected:
  void OnInitialized() override;
  void Update() override;
  void LateUpdate() override { LateUpdateSkeleton(); }

 private:
  std::shared_ptr<Anim::AnimationState> _state;
};

// One material override of a custom-materials component.
struct AtlasMaterialOverride {
  SYSTEM_STRUCT(AtlasMaterialOverride, "Anim.SkeletonRendererCustomMaterials+AtlasMaterialOverride")
  static void Describe(auto& t) {
    t.Field("overrideDisabled", &AtlasMaterialOverride::overrideDisabled)
        .Field("originalMaterial", &AtlasMaterialOverride::originalMaterial)
        .Field("replacementMaterial", &AtlasMaterialOverride::replacementMaterial);
  }

  bool overrideDisabled = false;
  Eng::Handle<Eng::Material> originalMaterial;
  Eng::Handle<Eng::Material> replacementMaterial;
};

// An ordered list of material overrides for a skeleton renderer, applied on
// Awake and on request: an enabled one sets the renderer's override of its
// original material, a disabled one takes that override out.
class SkeletonRendererCustomMaterials : public Eng::Behaviour {
  SYSTEM_CLASS(SkeletonRendererCustomMaterials, "Anim.SkeletonRendererCustomMaterials", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("skeletonRenderer", &SkeletonRendererCustomMaterials::skeletonRenderer)
        .Field("customMaterialOverrides", &SkeletonRendererCustomMaterials::customMaterialOverrides);
  }

 public:
  SkeletonRendererCustomMaterials() { SetReceivesFrameCalls(false); }
  void SetCustomMaterialOverrides();

  Eng::Handle<SkeletonRenderer> skeletonRenderer;
  std::vector<AtlasMaterialOverride> customMaterialOverrides;

 protected:
  void Awake() override { SetCustomMaterialOverrides(); }
};

// Registers the library's types (module "Platform.Anim").
void RegisterAnimTypes();

}  // namespace Anim
