#pragma once
// The berries-in-the-mixer activity's description and the components of its
// templates.
//
// A mixer shows the target number on its label; two bowls hold berries, one
// of them exactly Target. The child tips a bowl over the mixer (a sideways
// drag or a tap): its berries fall into the mixer, the mixer blends them
// into juice of their colour, and the answer is right when the bowl held
// Target berries. After a wrong bowl both bowls fly out and come back with
// new berries.
#include <cstdint>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/math/color.h"
#include "platform/engine/physics/rigidbody_2d.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer {

class VelmoraCountBerriesInMixerActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraCountBerriesInMixerActivity,
               "Halcyra.Velmora.Math.Activities.CountBerriesInMixer.VelmoraCountBerriesInMixerActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) { t.Field("Target", &VelmoraCountBerriesInMixerActivity::Target); }

 public:
  // How many berries the right bowl holds.
  std::int32_t Target = 0;
};

// One berry layout: each item's local position is a berry's offset from the
// bowl's position; the count of items is the layout's berry count.
class VelmoraCountBerriesInMixerSetHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraCountBerriesInMixerSetHierarchy,
               "Halcyra.Velmora.Math.Activities.CountBerriesInMixer.VelmoraCountBerriesInMixerSetHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) { t.Field("Items", &VelmoraCountBerriesInMixerSetHierarchy::Items); }

 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(Items.size()); }
  std::vector<Eng::Handle<Eng::Transform>> Items;
};

// One berry template: its body, the juice colour variant of its kind and the
// colour of the juice drops.
class VelmoraCountBerriesInMixerBerryHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraCountBerriesInMixerBerryHierarchy,
               "Halcyra.Velmora.Math.Activities.CountBerriesInMixer.VelmoraCountBerriesInMixerBerryHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraCountBerriesInMixerBerryHierarchy;
    t.Field("Rigidbody2D", &C::Rigidbody2D).Field("LiquidColorIndex", &C::LiquidColorIndex).Field("Color", &C::Color);
  }

 public:
  Eng::Handle<Eng::Rigidbody2D> Rigidbody2D;
  std::int32_t LiquidColorIndex = 0;
  Eng::Color Color = Eng::Color::White();
};

// One bowl: the draggable behaviour that takes the pointer, the animator
// with the float "Tilt" (0 upright to 1 fully tipped) and the sound played
// when it is released.
class VelmoraCountBerriesInMixerBowlHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraCountBerriesInMixerBowlHierarchy,
               "Halcyra.Velmora.Math.Activities.CountBerriesInMixer.VelmoraCountBerriesInMixerBowlHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraCountBerriesInMixerBowlHierarchy;
    t.Field("Button", &C::Button).Field("Animator", &C::Animator).Field("TakeAudioSource", &C::TakeAudioSource);
  }

 public:
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> Button;
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<Eng::AudioSource> TakeAudioSource;
};

// The mixer: its animator (bool "Hint", integer "Liquid_color", floats
// "Liquid_level" and "Liquid_opacity", triggers "BlendRight", "BlendWrong",
// "Mixed"), the label with the target, the juice drops, the one-shot source
// with its clips and the motor's source.
class VelmoraCountBerriesInMixerMixerHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraCountBerriesInMixerMixerHierarchy,
               "Halcyra.Velmora.Math.Activities.CountBerriesInMixer.VelmoraCountBerriesInMixerMixerHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraCountBerriesInMixerMixerHierarchy;
    t.Field("Animator", &C::Animator)
        .Field("HintLabel", &C::HintLabel)
        .Field("DropsParticleSystem", &C::DropsParticleSystem)
        .Field("AudioSource", &C::AudioSource)
        .Field("BerriesFallAudioClip", &C::BerriesFallAudioClip)
        .Field("RightAudioClip", &C::RightAudioClip)
        .Field("WrongAudioClip", &C::WrongAudioClip)
        .Field("WorksAudioSource", &C::WorksAudioSource);
  }

 public:
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<Eng::SceneRichTextLabel> HintLabel;
  Eng::Handle<Eng::ParticleSystem> DropsParticleSystem;
  Eng::Handle<Eng::AudioSource> AudioSource;
  Eng::Handle<Eng::AudioClip> BerriesFallAudioClip;
  Eng::Handle<Eng::AudioClip> RightAudioClip;
  Eng::Handle<Eng::AudioClip> WrongAudioClip;
  Eng::Handle<Eng::AudioSource> WorksAudioSource;
};

// The root of an object template. It holds at least two bowls, at least two
// berry templates, at least one set of Target items and at least one set of
// another count.
class VelmoraCountBerriesInMixerHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraCountBerriesInMixerHierarchy,
               "Halcyra.Velmora.Math.Activities.CountBerriesInMixer.VelmoraCountBerriesInMixerHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraCountBerriesInMixerHierarchy;
    t.Field("Mixer", &C::Mixer)
        .Field("Bowls", &C::Bowls)
        .Field("Sets", &C::Sets)
        .Field("Berries", &C::Berries)
        .Field("TutorialHand", &C::TutorialHand);
  }

 public:
  Eng::Handle<VelmoraCountBerriesInMixerMixerHierarchy> Mixer;
  // With more than two, only the first two in shuffled order get berries.
  std::vector<Eng::Handle<VelmoraCountBerriesInMixerBowlHierarchy>> Bowls;
  std::vector<Eng::Handle<VelmoraCountBerriesInMixerSetHierarchy>> Sets;
  // One berry template per kind.
  std::vector<Eng::Handle<Eng::SceneObject>> Berries;
  Eng::Handle<Eng::SceneObject> TutorialHand;
};

}  // namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer
