#pragma once
// The sandbox activity's description and the components of its templates.
//
// Things lie buried under heaps of sand at several spots; Target of them
// are buckets, the others dummies. The child drags the scoop onto a spot
// and lets go, or taps a spot; the scoop goes there and digs. A bucket dug
// up jumps into the row at the bottom, its running count shown above it and
// spoken; a dummy fades away and is a mistake. Once every bucket is found
// the activity completes.
#include <cstdint>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/math/color.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/descriptions/velmora_descriptions.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox {

class VelmoraFindBucketInSandboxActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraFindBucketInSandboxActivity,
               "Halcyra.Velmora.Math.Activities.FindBucketInSandbox.VelmoraFindBucketInSandboxActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraFindBucketInSandboxActivity;
    t.Field("Numbers", &C::Numbers).Field("Target", &C::Target);
  }

 public:
  // Spoken numbers: entry n - 1 says n.
  std::vector<AudioClipReferencePtr> Numbers;
  // How many buckets are buried (and must be found).
  std::int32_t Target = 0;
};

// One spot: a bucket or a dummy under its sand heaps.
class VelmoraFindBucketInSandboxItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraFindBucketInSandboxItemHierarchy,
               "Halcyra.Velmora.Math.Activities.FindBucketInSandbox.VelmoraFindBucketInSandboxItemHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraFindBucketInSandboxItemHierarchy;
    t.Field("Collider", &C::Collider)
        .Field("ClickableBehaviour", &C::ClickableBehaviour)
        .Field("Item", &C::Item)
        .Field("Sands", &C::Sands)
        .Field("HintHand", &C::HintHand)
        .Field("SpriteRenderers", &C::SpriteRenderers)
        .Field("Color", &C::Color)
        .Field("LinkedAnimal", &C::LinkedAnimal);
  }

 public:
  // The spot's area for the scoop.
  Eng::Handle<Eng::Collider2D> Collider;
  // The spot's tap area.
  Eng::Handle<Halcyra::Lib::Util::SimpleClickableBehaviour> ClickableBehaviour;
  // The buried object itself.
  Eng::Handle<Eng::Transform> Item;
  // The sand heaps over it.
  std::vector<Eng::Handle<Eng::Transform>> Sands;
  // Where the hint hand ends.
  Eng::Handle<Eng::Transform> HintHand;
  // The object's sprites, moved to the sorting layer "Objects" when dug up.
  std::vector<Eng::Handle<Eng::SpriteRenderer>> SpriteRenderers;
  // The colour of the count label.
  Eng::Color Color = Eng::Color::White();
  // An animal that flies out of the bucket when it is dug up (optional).
  Eng::Handle<Eng::Animator> LinkedAnimal;
};

// The scoop: its animator's bool "Action" is true while it digs.
class VelmoraFindBucketInSandboxScoopHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraFindBucketInSandboxScoopHierarchy,
               "Halcyra.Velmora.Math.Activities.FindBucketInSandbox.VelmoraFindBucketInSandboxScoopHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraFindBucketInSandboxScoopHierarchy;
    t.Field("Animator", &C::Animator)
        .Field("Ps", &C::Ps)
        .Field("SimpleDraggableBehaviour", &C::SimpleDraggableBehaviour)
        .Field("HintHandPosition", &C::HintHandPosition)
        .Field("TakeAudioSource", &C::TakeAudioSource);
  }

 public:
  Eng::Handle<Eng::Animator> Animator;
  // The flying sand.
  Eng::Handle<Eng::ParticleSystem> Ps;
  // The scoop's drag area.
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> SimpleDraggableBehaviour;
  // Where the hint starts.
  Eng::Handle<Eng::Transform> HintHandPosition;
  // Played when the scoop is grabbed.
  Eng::Handle<Eng::AudioSource> TakeAudioSource;
};

// The root of an object template. It holds at least Target buckets, at
// least one dummy when there are more places than Target, and as many
// animal positions as buckets with animals.
class VelmoraFindBucketInSandboxHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraFindBucketInSandboxHierarchy,
               "Halcyra.Velmora.Math.Activities.FindBucketInSandbox.VelmoraFindBucketInSandboxHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraFindBucketInSandboxHierarchy;
    t.Field("TutorialHand", &C::TutorialHand)
        .Field("PlacesInSandbox", &C::PlacesInSandbox)
        .Field("Scoop", &C::Scoop)
        .Field("Buckets", &C::Buckets)
        .Field("Dummies", &C::Dummies)
        .Field("NumberPrefab", &C::NumberPrefab)
        .Field("AnimalPositions", &C::AnimalPositions)
        .Field("AudioSource", &C::AudioSource)
        .Field("BucketPlacedAudioClip", &C::BucketPlacedAudioClip);
  }

 public:
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // The digging spots; their count is the number of spots.
  std::vector<Eng::Handle<Eng::Transform>> PlacesInSandbox;
  Eng::Handle<VelmoraFindBucketInSandboxScoopHierarchy> Scoop;
  // The buckets of the template (at least Target).
  std::vector<Eng::Handle<VelmoraFindBucketInSandboxItemHierarchy>> Buckets;
  // The dummies, used as templates of the spots without a bucket.
  std::vector<Eng::Handle<VelmoraFindBucketInSandboxItemHierarchy>> Dummies;
  // The template of the count labels (a rich-text label); hidden at set-up.
  Eng::Handle<Eng::SceneObject> NumberPrefab;
  // Where the animals of dug-up buckets settle, in order of appearance.
  std::vector<Eng::Handle<Eng::Transform>> AnimalPositions;
  // Plays BucketPlacedAudioClip when a bucket lands in the row.
  Eng::Handle<Eng::AudioSource> AudioSource;
  Eng::Handle<Eng::AudioClip> BucketPlacedAudioClip;
};

}  // namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox
