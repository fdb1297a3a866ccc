#pragma once
// The melt-ice activity's description and the components of its templates.
//
// Characters sit frozen in ice blocks, and a hero holds a sign with the
// activity's Target text. The child turns the beam of a sun by dragging
// sideways; the beam heats the first unmelted block it hits, and a block
// melts after about 2.5 s of steady heating (0.02 every 0.05 s; in single
// precision the 51st step reaches 1). A target block (its own Target equal
// to the sign's) frees its character and hides every other unmelted block;
// when no target block is left the activity finishes. Melting any other
// block is a mistake.
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_heroes.h"
#include "velmora/core/descriptions/velmora_descriptions.h"

namespace Halcyra::Velmora::English::Activities::MeltIce {

class VelmoraMeltIceActivity : public VelmoraActivityDescription {
  SYSTEM_CLASS(VelmoraMeltIceActivity, "Halcyra.Velmora.English.Activities.MeltIce.VelmoraMeltIceActivity",
               VelmoraActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraMeltIceActivity;
    t.Field("FinalConversation", &C::FinalConversation)
        .Field("EnvironmentPrefab", &C::EnvironmentPrefab)
        .Field("ObjectPrefabs", &C::ObjectPrefabs)
        .Field("Target", &C::Target);
  }

 public:
  // Played when the activity is solved.
  std::vector<AudioClipReferencePtr> FinalConversation;
  // The background; its heroes take part.
  SceneObjectReferencePtr EnvironmentPrefab = std::make_shared<SceneObjectReference>();
  // Alternative object templates; one is chosen at random.
  std::vector<SceneObjectReferencePtr> ObjectPrefabs;
  // The sign's text; blocks whose Target equals it (ordinal) are targets.
  std::string Target;

  // One scene object per template, keyed by the file name of its path
  // without extension: the environment, then each object template.
  CatalogAssets GetCatalogAssets() const override;
};

class VelmoraMeltIceIceHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraMeltIceIceHierarchy, "Halcyra.Velmora.English.Activities.MeltIce.VelmoraMeltIceIceHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraMeltIceIceHierarchy;
    t.Field("Ice", &C::Ice).Field("HeatPs", &C::HeatPs).Field("BoomPs", &C::BoomPs);
  }

 public:
  // The ice, with the float parameter "Heat".
  Eng::Handle<Eng::Animator> Ice;
  // Particles while heated; particles when a non-target block bursts.
  Eng::Handle<Eng::ParticleSystem> HeatPs;
  Eng::Handle<Eng::ParticleSystem> BoomPs;
};

class VelmoraMeltIceItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraMeltIceItemHierarchy, "Halcyra.Velmora.English.Activities.MeltIce.VelmoraMeltIceItemHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraMeltIceItemHierarchy;
    t.Field("Target", &C::Target)
        .Field("BodyTransform", &C::BodyTransform)
        .Field("Body", &C::Body)
        .Field("Ice", &C::Ice)
        .Field("Area", &C::Area)
        .Field("SpeakerButtonHierarchy", &C::SpeakerButtonHierarchy);
  }

 public:
  std::string Target;
  // The character.
  Eng::Handle<Eng::Transform> BodyTransform;
  Eng::Handle<Eng::Animator> Body;
  Eng::Handle<VelmoraMeltIceIceHierarchy> Ice;
  // What the beam hits.
  Eng::Handle<Eng::Collider2D> Area;
  Eng::Handle<Halcyra::Velmora::SpeakerButtonHierarchy> SpeakerButtonHierarchy;
};

class VelmoraMeltIceRayHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraMeltIceRayHierarchy, "Halcyra.Velmora.English.Activities.MeltIce.VelmoraMeltIceRayHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraMeltIceRayHierarchy;
    t.Field("SimpleDraggableBehaviour", &C::SimpleDraggableBehaviour)
        .Field("RayTransform", &C::RayTransform)
        .Field("SpriteRenderer", &C::SpriteRenderer)
        .Field("ParticleSystem", &C::ParticleSystem);
  }

 public:
  // The drag zone of the beam.
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> SimpleDraggableBehaviour;
  // Turns; the beam points along its local -y.
  Eng::Handle<Eng::Transform> RayTransform;
  Eng::Handle<Eng::SpriteRenderer> SpriteRenderer;
  Eng::Handle<Eng::ParticleSystem> ParticleSystem;
};

class VelmoraMeltIceSunHierarchy : public VelmoraHeroHierarchy {
  SYSTEM_CLASS(VelmoraMeltIceSunHierarchy, "Halcyra.Velmora.English.Activities.MeltIce.VelmoraMeltIceSunHierarchy",
               VelmoraHeroHierarchy)
  static void Describe(auto& t) {
    using C = VelmoraMeltIceSunHierarchy;
    t.Field("RayHierarchy", &C::RayHierarchy).Field("HeatingAudioSource", &C::HeatingAudioSource);
  }

 public:
  Eng::Handle<VelmoraMeltIceRayHierarchy> RayHierarchy;
  // The heating sound's source (only its volume changes).
  Eng::Handle<Eng::AudioSource> HeatingAudioSource;
};

class VelmoraMeltIceCommonHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraMeltIceCommonHierarchy,
               "Halcyra.Velmora.English.Activities.MeltIce.VelmoraMeltIceCommonHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraMeltIceCommonHierarchy;
    t.Field("Sun", &C::Sun).Field("HeroWithSign", &C::HeroWithSign).Field("TutorialHand", &C::TutorialHand);
  }

 public:
  Eng::Handle<VelmoraMeltIceSunHierarchy> Sun;
  Eng::Handle<VelmoraHeroWithSignHierarchy> HeroWithSign;
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
};

class VelmoraMeltIceHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraMeltIceHierarchy, "Halcyra.Velmora.English.Activities.MeltIce.VelmoraMeltIceHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("Common", &VelmoraMeltIceHierarchy::Common).Field("Items", &VelmoraMeltIceHierarchy::Items);
  }

 public:
  Eng::Handle<VelmoraMeltIceCommonHierarchy> Common;
  // The blocks, in list order.
  std::vector<Eng::Handle<VelmoraMeltIceItemHierarchy>> Items;
};

// The folder's classes, in the registry.
void RegisterMeltIceTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::English::Activities::MeltIce
