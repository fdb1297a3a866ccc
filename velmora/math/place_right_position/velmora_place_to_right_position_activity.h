#pragma once
// The place-to-the-right-position activity's description and the components
// of its template.
//
// Items, each standing for a number, wait at start positions; as many
// places show a number each. The child drags every item onto the place of
// its number: a right drop glides the item onto the place, a wrong one is a
// mistake and sends the item back after its "Wrong" animation, a drop
// beside every free place only sends it back. When every place is filled
// the heroes cheer, the items play their final animation one after another
// and the activity completes 6 s later.
#include <cstdint>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition {

class VelmoraPlaceToRightPositionActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionActivity,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPosition.VelmoraPlaceToRightPositionActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) { t.Field("Sets", &VelmoraPlaceToRightPositionActivity::Sets); }

 public:
  // The numbers of the items and places of one run, in the order they are
  // dealt to the shuffled start positions and places.
  struct Set {
    SYSTEM_STRUCT(Set, "Halcyra.Velmora.Math.Activities.PlaceToRightPosition.VelmoraPlaceToRightPositionActivity+Set")
    static void Describe(auto& t) { t.Field("Targets", &Set::Targets); }

    std::vector<std::int32_t> Targets;
  };

  // One set is drawn per run.
  std::vector<Set> Sets;
};

// One item: its number, the draggable behaviour that takes the pointer (its
// object carries the item's collider), its animated parts and draw order.
class VelmoraPlaceToRightPositionItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionItemHierarchy,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPosition.VelmoraPlaceToRightPositionItemHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPlaceToRightPositionItemHierarchy;
    t.Field("Target", &C::Target)
        .Field("DraggableBehaviour", &C::DraggableBehaviour)
        .Field("Animators", &C::Animators)
        .Field("SortingGroup", &C::SortingGroup)
        .Field("ErrorAnimationDuration", &C::ErrorAnimationDuration);
  }

 public:
  std::int32_t Target = 0;
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> DraggableBehaviour;
  // Every one gets the same parameters.
  std::vector<Eng::Handle<Eng::Animator>> Animators;
  Eng::Handle<Eng::SortingGroup> SortingGroup;
  // Seconds the item stays after a wrong drop before it returns.
  float ErrorAnimationDuration = 3.7f;
};

// One place: its drop zone, its number's label, its idle animation (may be
// absent), where a placed item settles, and what it does when filled.
class VelmoraPlaceToRightPositionPlaceHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionPlaceHierarchy,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPosition.VelmoraPlaceToRightPositionPlaceHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPlaceToRightPositionPlaceHierarchy;
    t.Field("Zone", &C::Zone)
        .Field("Text", &C::Text)
        .Field("Animator", &C::Animator)
        .Field("AnchorTransform", &C::AnchorTransform)
        .Field("OnComplete", &C::OnComplete);
  }

 public:
  Eng::Handle<Eng::Collider2D> Zone;
  Eng::Handle<Eng::RichTextLabel> Text;
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<Eng::Transform> AnchorTransform;
  Eng::EngineEvent<> OnComplete;
};

// The root of the activity template. The set-up expects distinct numbers
// in a set, an item for every number of every set and no set longer than
// Positions or Places.
class VelmoraPlaceToRightPositionHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionHierarchy,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPosition.VelmoraPlaceToRightPositionHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPlaceToRightPositionHierarchy;
    t.Field("Positions", &C::Positions)
        .Field("Items", &C::Items)
        .Field("Places", &C::Places)
        .Field("TutorialHand", &C::TutorialHand)
        .Field("AudioSource", &C::AudioSource)
        .Field("TakeAudioClip", &C::TakeAudioClip)
        .Field("CorrectPlaceAudioClip", &C::CorrectPlaceAudioClip)
        .Field("IncorrectPlaceAudioClip", &C::IncorrectPlaceAudioClip);
  }

 public:
  // The items' start positions.
  std::vector<Eng::Handle<Eng::Transform>> Positions;
  // For each number the first item with that Target plays.
  std::vector<Eng::Handle<VelmoraPlaceToRightPositionItemHierarchy>> Items;
  std::vector<Eng::Handle<VelmoraPlaceToRightPositionPlaceHierarchy>> Places;
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // Plays the clips below as one-shots.
  Eng::Handle<Eng::AudioSource> AudioSource;
  Eng::Handle<Eng::AudioClip> TakeAudioClip;
  Eng::Handle<Eng::AudioClip> CorrectPlaceAudioClip;
  // May be absent.
  Eng::Handle<Eng::AudioClip> IncorrectPlaceAudioClip;
};

}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition
