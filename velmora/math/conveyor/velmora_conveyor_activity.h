#pragma once
// The conveyor activity's description and the components of its template.
//
// The child makes jam from Target fruits: fruits hang on a tree above a
// belt that leads to a machine showing Target. Each tapped fruit is coloured
// by a bee and drops onto the belt; the start button runs the belt, which
// lets the chosen fruits into the machine one at a time, each counted aloud
// (green lamp up to Target, red beyond). Exactly Target fruits make jam (a
// jar slides out, the activity completes); any other count makes garbage, a
// mistake, and a fresh attempt.
#include <cstdint>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/math/color.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/physics/effectors_2d.h"
#include "platform/engine/physics/rigidbody_2d.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::Conveyor {

class VelmoraConveyorActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraConveyorActivity, "Halcyra.Velmora.Math.Activities.Conveyor.VelmoraConveyorActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) { t.Field("Target", &VelmoraConveyorActivity::Target); }

 public:
  // How many fruits the machine wants.
  std::int32_t Target = 0;
};

// One fruit in the scene: the template of its set's fruits.
class VelmoraConveyorItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraConveyorItemHierarchy, "Halcyra.Velmora.Math.Activities.Conveyor.VelmoraConveyorItemHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraConveyorItemHierarchy;
    t.Field("SimpleDraggableBehaviour", &C::SimpleDraggableBehaviour)
        .Field("SpriteRenderer", &C::SpriteRenderer)
        .Field("Rigidbody2D", &C::Rigidbody2D);
  }

 public:
  // Takes the taps (its pointer down and up).
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> SimpleDraggableBehaviour;
  // Coloured by the bee.
  Eng::Handle<Eng::SpriteRenderer> SpriteRenderer;
  // The fruit's body; its transform is the fruit's centre.
  Eng::Handle<Eng::Rigidbody2D> Rigidbody2D;
};

// A fruit set: its fruit and the jar of its jam.
struct VelmoraConveyorItemSet {
  SYSTEM_STRUCT(VelmoraConveyorItemSet, "Halcyra.Velmora.Math.Activities.Conveyor.VelmoraConveyorItemSet")
  static void Describe(auto& t) {
    t.Field("Hierarchy", &VelmoraConveyorItemSet::Hierarchy).Field("Pot", &VelmoraConveyorItemSet::Pot);
  }

  Eng::Handle<VelmoraConveyorItemHierarchy> Hierarchy;
  Eng::Handle<Eng::SceneObject> Pot;
};

class VelmoraConveyorBeeHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraConveyorBeeHierarchy, "Halcyra.Velmora.Math.Activities.Conveyor.VelmoraConveyorBeeHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraConveyorBeeHierarchy;
    t.Field("Animator", &C::Animator)
        .Field("Color", &C::Color)
        .Field("FlyAudioSource", &C::FlyAudioSource)
        .Field("SprayAudioSource", &C::SprayAudioSource);
  }

 public:
  // "Paint" (bool) and "Index" (int).
  Eng::Handle<Eng::Animator> Animator;
  // The colour the bee sprays.
  Eng::Color Color = Eng::Color::White();
  Eng::Handle<Eng::AudioSource> FlyAudioSource;
  Eng::Handle<Eng::AudioSource> SprayAudioSource;
};

class VelmoraConveyorHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraConveyorHierarchy, "Halcyra.Velmora.Math.Activities.Conveyor.VelmoraConveyorHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraConveyorHierarchy;
    t.Field("Animator", &C::Animator)
        .Field("StartButton", &C::StartButton)
        .Field("DoorTransform", &C::DoorTransform)
        .Field("SurfaceEffector2D", &C::SurfaceEffector2D)
        .Field("Bees", &C::Bees)
        .Field("MiddleOfTree", &C::MiddleOfTree)
        .Field("Fruits", &C::Fruits)
        .Field("Positions", &C::Positions)
        .Field("TutorialHand", &C::TutorialHand)
        .Field("VomitedFx", &C::VomitedFx)
        .Field("EnterZone", &C::EnterZone)
        .Field("ConveyorWorksAudioSource", &C::ConveyorWorksAudioSource)
        .Field("AudioSource", &C::AudioSource)
        .Field("FruitFallAudioClip", &C::FruitFallAudioClip)
        .Field("MakeJamAudioClip", &C::MakeJamAudioClip)
        .Field("GarbageAudioClip", &C::GarbageAudioClip)
        .Field("PressOnButtonAudioClip", &C::PressOnButtonAudioClip);
  }

 public:
  // The machine, belt and gate: "Number", "GateOpen", "Button", "Speed",
  // "Work", "LampGreen", "LampRed".
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<Halcyra::Lib::Util::SimpleClickableBehaviour> StartButton;
  // Moved up when the machine starts.
  Eng::Handle<Eng::Transform> DoorTransform;
  // The belt's surface that carries the fruits.
  Eng::Handle<Eng::SurfaceEffector2D> SurfaceEffector2D;
  // Two: the first serves the fruits left of MiddleOfTree, the second the
  // others.
  std::vector<Eng::Handle<VelmoraConveyorBeeHierarchy>> Bees;
  Eng::Handle<Eng::Transform> MiddleOfTree;
  std::vector<VelmoraConveyorItemSet> Fruits;
  // Where the fruits of an attempt hang, one each (at least Target).
  std::vector<Eng::Handle<Eng::Transform>> Positions;
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // The garbage thrown out after a wrong count.
  Eng::Handle<Eng::ParticleSystem> VomitedFx;
  // Before the gate: where a fruit may be let in.
  Eng::Handle<Eng::Collider2D> EnterZone;
  Eng::Handle<Eng::AudioSource> ConveyorWorksAudioSource;
  // Plays the one-shot clips.
  Eng::Handle<Eng::AudioSource> AudioSource;
  Eng::Handle<Eng::AudioClip> FruitFallAudioClip;
  Eng::Handle<Eng::AudioClip> MakeJamAudioClip;
  Eng::Handle<Eng::AudioClip> GarbageAudioClip;
  Eng::Handle<Eng::AudioClip> PressOnButtonAudioClip;
};

}  // namespace Halcyra::Velmora::Math::Activities::Conveyor
