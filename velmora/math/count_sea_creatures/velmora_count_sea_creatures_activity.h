#pragma once
// The count-sea-creatures activity's description and the components of its
// templates.
//
// Nets lie at the shore, each holding some creatures of one kind; the child
// drags the net that holds Target creatures into the water. A net dropped
// in the water opens and its creatures jump to their places in the water:
// the right net's creatures celebrate and the activity completes; a wrong
// net's creatures swim away, a mistake is counted and the other nets can be
// tried. A net dropped anywhere else slides back.
#include <cstdint>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures {

class VelmoraCountSeaCreaturesActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraCountSeaCreaturesActivity,
               "Halcyra.Velmora.Math.Activities.CountSeaCreatures.VelmoraCountSeaCreaturesActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) { t.Field("Target", &VelmoraCountSeaCreaturesActivity::Target); }

 public:
  // How many creatures the right net holds.
  std::int32_t Target = 0;
};

// One creature template: its animator has the float "Speed" (how fast it
// swims) and the trigger "Action" (it celebrates).
class VelmoraCountSeaCreaturesAnimalHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraCountSeaCreaturesAnimalHierarchy,
               "Halcyra.Velmora.Math.Activities.CountSeaCreatures.VelmoraCountSeaCreaturesAnimalHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) { t.Field("Animator", &VelmoraCountSeaCreaturesAnimalHierarchy::Animator); }

 public:
  Eng::Handle<Eng::Animator> Animator;
};

// One net: a place per creature it holds, its sprite, and the draggable
// behaviour (its collider on the same object) that takes the pointer.
class VelmoraCountSeaCreaturesPackHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraCountSeaCreaturesPackHierarchy,
               "Halcyra.Velmora.Math.Activities.CountSeaCreatures.VelmoraCountSeaCreaturesPackHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraCountSeaCreaturesPackHierarchy;
    t.Field("SortingGroup", &C::SortingGroup)
        .Field("AnimalPositions", &C::AnimalPositions)
        .Field("PackSpriteRenderer", &C::PackSpriteRenderer)
        .Field("SimpleDraggableBehaviour", &C::SimpleDraggableBehaviour);
  }

 public:
  // How many creatures the net holds: one per place.
  std::int32_t Target() const { return static_cast<std::int32_t>(AnimalPositions.size()); }

  Eng::Handle<Eng::SortingGroup> SortingGroup;
  std::vector<Eng::Handle<Eng::Transform>> AnimalPositions;
  Eng::Handle<Eng::SpriteRenderer> PackSpriteRenderer;
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> SimpleDraggableBehaviour;
};

// The root of an object template. It holds at least one net of Target
// creatures, at least (shore places - 1) nets of other counts, at least as
// many creature templates as shore places and at least as many water places
// as the largest net in play holds.
class VelmoraCountSeaCreaturesHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraCountSeaCreaturesHierarchy,
               "Halcyra.Velmora.Math.Activities.CountSeaCreatures.VelmoraCountSeaCreaturesHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraCountSeaCreaturesHierarchy;
    t.Field("TutorialHand", &C::TutorialHand)
        .Field("Animals", &C::Animals)
        .Field("Packs", &C::Packs)
        .Field("PackPositions", &C::PackPositions)
        .Field("AnimalPositions", &C::AnimalPositions)
        .Field("DropZone", &C::DropZone)
        .Field("WaterAnimator", &C::WaterAnimator)
        .Field("AudioSource", &C::AudioSource)
        .Field("TakePackAudioClip", &C::TakePackAudioClip)
        .Field("PutAudioClip", &C::PutAudioClip)
        .Field("WrongAudioClip", &C::WrongAudioClip)
        .Field("RightAudioClip", &C::RightAudioClip);
  }

 public:
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // One creature template per kind (hidden once the nets are filled).
  std::vector<Eng::Handle<VelmoraCountSeaCreaturesAnimalHierarchy>> Animals;
  // Every net of the template.
  std::vector<Eng::Handle<VelmoraCountSeaCreaturesPackHierarchy>> Packs;
  // The shore places of the nets in play (as many nets play).
  std::vector<Eng::Handle<Eng::Transform>> PackPositions;
  // The water places a released net's creatures jump to (creature k to k).
  std::vector<Eng::Handle<Eng::Transform>> AnimalPositions;
  // The water: a net whose position lies inside is dropped in it.
  Eng::Handle<Eng::Collider2D> DropZone;
  // Its trigger "WaterFx" plays at a wrong net.
  Eng::Handle<Eng::Animator> WaterAnimator;
  // Plays the clips below as one-shots.
  Eng::Handle<Eng::AudioSource> AudioSource;
  Eng::Handle<Eng::AudioClip> TakePackAudioClip;
  Eng::Handle<Eng::AudioClip> PutAudioClip;
  Eng::Handle<Eng::AudioClip> WrongAudioClip;
  Eng::Handle<Eng::AudioClip> RightAudioClip;
};

}  // namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures
