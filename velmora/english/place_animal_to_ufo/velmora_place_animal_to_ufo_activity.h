#pragma once
// The place-animal-to-UFO activity's description and the components of its
// object templates.
//
// A hero holds a sign with the target word, animals stand around and UFOs
// hover with a free seat each. The child drags the animals that go with the
// target into the UFOs: a right animal is seated, plays its animation and
// says its word; a wrong one dropped into a UFO shrinks away and counts a
// mistake. Once every right animal is seated the UFOs fly away and the
// activity completes 6 s later.
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_heroes.h"
#include "velmora/core/descriptions/velmora_descriptions.h"

namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo {

class VelmoraPlaceAnimalToUfoActivity : public VelmoraActivityDescription {
  SYSTEM_CLASS(VelmoraPlaceAnimalToUfoActivity,
               "Halcyra.Velmora.English.Activities.PlaceAnimalToUfo.VelmoraPlaceAnimalToUfoActivity",
               VelmoraActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraPlaceAnimalToUfoActivity;
    t.Field("EnvironmentPrefab", &C::EnvironmentPrefab)
        .Field("ObjectPrefabs", &C::ObjectPrefabs)
        .Field("Target", &C::Target);
  }

 public:
  // The scene around the activity; its heroes take part.
  SceneObjectReferencePtr EnvironmentPrefab = std::make_shared<SceneObjectReference>();
  // Interchangeable object templates; one is drawn from the engine's
  // generator (seeded alike on every device of a lesson).
  std::vector<SceneObjectReferencePtr> ObjectPrefabs;
  // The word on the hero's sign; an animal whose Target is the same text is
  // right.
  std::string Target;

  // One scene object per template, keyed by the file name of its path
  // without extension: the environment, then the object templates.
  CatalogAssets GetCatalogAssets() const override;
};

// One UFO: its seat, drop zone and the circle marking a free seat.
class VelmoraPlaceAnimalToUfoUfoHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPlaceAnimalToUfoUfoHierarchy,
               "Halcyra.Velmora.English.Activities.PlaceAnimalToUfo.VelmoraPlaceAnimalToUfoUfoHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPlaceAnimalToUfoUfoHierarchy;
    t.Field("Animator", &C::Animator)
        .Field("ZoneCollider2D", &C::ZoneCollider2D)
        .Field("ItemAnchor", &C::ItemAnchor)
        .Field("Circle", &C::Circle);
  }

 public:
  // Triggers "Busy" (seated) and "Fly" (the end).
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<Eng::Collider2D> ZoneCollider2D;
  Eng::Handle<Eng::Transform> ItemAnchor;
  Eng::Handle<Eng::SpriteRenderer> Circle;
};

// One animal.
class VelmoraPlaceAnimalToUfoItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPlaceAnimalToUfoItemHierarchy,
               "Halcyra.Velmora.English.Activities.PlaceAnimalToUfo.VelmoraPlaceAnimalToUfoItemHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPlaceAnimalToUfoItemHierarchy;
    t.Field("SpeakerButtonHierarchy", &C::SpeakerButtonHierarchy)
        .Field("SimpleDraggableBehaviour", &C::SimpleDraggableBehaviour)
        .Field("Animator", &C::Animator)
        .Field("SortingGroup", &C::SortingGroup)
        .Field("Target", &C::Target)
        .Field("CompleteConversation", &C::CompleteConversation)
        .Field("BodyTransform", &C::BodyTransform)
        .Field("Sticker", &C::Sticker);
  }

 public:
  Eng::Handle<Halcyra::Velmora::SpeakerButtonHierarchy> SpeakerButtonHierarchy;
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> SimpleDraggableBehaviour;
  // Trigger "Action" when seated.
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<Eng::SortingGroup> SortingGroup;
  // The word the animal goes with.
  std::string Target;
  // Spoken when seated.
  std::vector<AudioClipReferencePtr> CompleteConversation;
  // The part that moves (a child of this object).
  Eng::Handle<Eng::Transform> BodyTransform;
  // Hidden when seated.
  Eng::Handle<Eng::SpriteRenderer> Sticker;
};

class VelmoraPlaceAnimalToUfoCommonHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPlaceAnimalToUfoCommonHierarchy,
               "Halcyra.Velmora.English.Activities.PlaceAnimalToUfo.VelmoraPlaceAnimalToUfoCommonHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPlaceAnimalToUfoCommonHierarchy;
    t.Field("HeroWithSign", &C::HeroWithSign)
        .Field("UfoHierarchies", &C::UfoHierarchies)
        .Field("TutorialHand", &C::TutorialHand)
        .Field("AudioSource", &C::AudioSource)
        .Field("TakeStickerAudioClip", &C::TakeStickerAudioClip)
        .Field("ObjectDisappearanceAudioClip", &C::ObjectDisappearanceAudioClip)
        .Field("UfoFlyAwayAudioClip", &C::UfoFlyAwayAudioClip);
  }

 public:
  Eng::Handle<VelmoraHeroWithSignHierarchy> HeroWithSign;
  std::vector<Eng::Handle<VelmoraPlaceAnimalToUfoUfoHierarchy>> UfoHierarchies;
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  Eng::Handle<Eng::AudioSource> AudioSource;
  // An animal is taken; a wrong animal vanishes; the UFOs leave.
  Eng::Handle<Eng::AudioClip> TakeStickerAudioClip;
  Eng::Handle<Eng::AudioClip> ObjectDisappearanceAudioClip;
  Eng::Handle<Eng::AudioClip> UfoFlyAwayAudioClip;
};

// The root of every object template.
class VelmoraPlaceAnimalToUfoHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPlaceAnimalToUfoHierarchy,
               "Halcyra.Velmora.English.Activities.PlaceAnimalToUfo.VelmoraPlaceAnimalToUfoHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPlaceAnimalToUfoHierarchy;
    t.Field("CommonHierarchy", &C::CommonHierarchy).Field("ItemHierarchies", &C::ItemHierarchies);
  }

 public:
  Eng::Handle<VelmoraPlaceAnimalToUfoCommonHierarchy> CommonHierarchy;
  std::vector<Eng::Handle<VelmoraPlaceAnimalToUfoItemHierarchy>> ItemHierarchies;
};

// The folder's classes, in the registry.
void RegisterPlaceAnimalToUfoTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo
