#pragma once
// The dice cup activity's description and the components of its template.
//
// Dice rattle in a cup; the child shakes the cup from side to side (or waits
// and it shakes by itself), the cup lifts, the dice roll out to their places
// and the child taps every die that shows TargetNumber. TargetCount dice
// show it; the others show other numbers up to MaxNumber.
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/services/scalers/scalers.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/math/color.h"
#include "platform/engine/physics/rigidbody_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes {

class VelmoraFindNumbersCubesActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraFindNumbersCubesActivity,
               "Halcyra.Velmora.Math.Activities.FindNumbersCubes.VelmoraFindNumbersCubesActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraFindNumbersCubesActivity;
    t.Field("FindNumberConversation", &C::FindNumberConversation)
        .Field("TargetNumber", &C::TargetNumber)
        .Field("MaxNumber", &C::MaxNumber)
        .Field("TargetCount", &C::TargetCount);
  }

 public:
  // Asks the child to find the number, once the dice are out.
  AudioClipReferencePtr FindNumberConversation = std::make_shared<AudioClipReference>();
  // The number to find (1 or more).
  std::int32_t TargetNumber = 1;
  // The highest number a die shows.
  std::int32_t MaxNumber = 6;
  // How many dice show TargetNumber.
  std::int32_t TargetCount = 1;
};

class VelmoraFindNumbersCubesItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraFindNumbersCubesItemHierarchy,
               "Halcyra.Velmora.Math.Activities.FindNumbersCubes.VelmoraFindNumbersCubesItemHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraFindNumbersCubesItemHierarchy;
    t.Field("SpriteRenderer", &C::SpriteRenderer)
        .Field("Button", &C::Button)
        .Field("ButtonSceneObject", &C::ButtonSceneObject)
        .Field("Central", &C::Central)
        .Field("GlowSpriteRenderer", &C::GlowSpriteRenderer)
        .Field("CorrectGlowColor", &C::CorrectGlowColor)
        .Field("NotCorrectGlowColor", &C::NotCorrectGlowColor);
  }

 public:
  // Shows the die's face.
  Eng::Handle<Eng::SpriteRenderer> SpriteRenderer;
  // The tap area (its click handler only).
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> Button;
  // The tap area's object, shown while the die can be tapped.
  Eng::Handle<Eng::SceneObject> ButtonSceneObject;
  // The die's body; its transform is where the die is.
  Eng::Handle<Eng::Rigidbody2D> Central;
  // The glow after a tap.
  Eng::Handle<Eng::SpriteRenderer> GlowSpriteRenderer;
  Eng::Color CorrectGlowColor = Eng::Color::White();
  Eng::Color NotCorrectGlowColor = Eng::Color::White();
};

class VelmoraFindNumbersCubesHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraFindNumbersCubesHierarchy,
               "Halcyra.Velmora.Math.Activities.FindNumbersCubes.VelmoraFindNumbersCubesHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraFindNumbersCubesHierarchy;
    t.Field("Sprites", &C::Sprites)
        .Field("Items", &C::Items)
        .Field("TutorialHand", &C::TutorialHand)
        .Field("DragTutorialHand", &C::DragTutorialHand)
        .Field("ShakeZone", &C::ShakeZone)
        .Field("GlassAnimator", &C::GlassAnimator)
        .Field("GlassFollowers", &C::GlassFollowers)
        .Field("Slots", &C::Slots)
        .Field("CubeSound", &C::CubeSound)
        .Field("CubeShortSounds", &C::CubeShortSounds)
        .Field("CubeSpringSound", &C::CubeSpringSound)
        .Field("CubesDrop", &C::CubesDrop)
        .Field("CubeClickSound", &C::CubeClickSound);
  }

 public:
  // Die faces: entry n - 1 shows n.
  std::vector<Eng::Handle<Eng::Sprite>> Sprites;
  // The dice.
  std::vector<Eng::Handle<VelmoraFindNumbersCubesItemHierarchy>> Items;
  // The tap hint's hand and the shake hint's hand.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  Eng::Handle<Eng::SceneObject> DragTutorialHand;
  // The touch area over the cup.
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> ShakeZone;
  // The cup: float "Position" (0 left, 1 right), triggers "Shake" and "Out";
  // its states tagged "PlayCube" rattle the dice.
  Eng::Handle<Eng::Animator> GlassAnimator;
  // The bodies of the cup's walls, moved with the cup.
  std::vector<Eng::Handle<Halcyra::Velmora::RigidBody2DFollower>> GlassFollowers;
  // Where the dice come to rest; at least as many as Items.
  std::vector<Eng::Handle<Eng::Transform>> Slots;
  // Plays every one-shot of the activity.
  Eng::Handle<Eng::AudioSource> CubeSound;
  // Short rattles.
  std::vector<Eng::Handle<Eng::AudioClip>> CubeShortSounds;
  // When the dice can be tapped; when the shake ends; on every tap.
  Eng::Handle<Eng::AudioClip> CubeSpringSound;
  Eng::Handle<Eng::AudioClip> CubesDrop;
  Eng::Handle<Eng::AudioClip> CubeClickSound;
};

}  // namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes
