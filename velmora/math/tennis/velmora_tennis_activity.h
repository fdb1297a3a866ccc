#pragma once
// The tennis activity's description and the components of its template.
//
// Ball machines stand side by side, each with a pack of balls of its own
// kind; the racket on the court shows TargetNumber. The child taps the
// machine that holds that many balls: the others roll away, the machine
// swallows its balls, drives to the middle and fires them one by one, each
// counted aloud. The right machine's balls are all returned by the racket
// and the activity completes; on any other machine the racket misses every
// ball, the machine sinks away, the others roll back and the child picks
// again (no mistake is counted).
#include <cstdint>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::Tennis {

class VelmoraTennisActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraTennisActivity, "Halcyra.Velmora.Math.Activities.Tennis.VelmoraTennisActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraTennisActivity;
    t.Field("TargetNumber", &C::TargetNumber).Field("Speed", &C::Speed);
  }

 public:
  // The number of balls the right machine holds.
  std::int32_t TargetNumber = 0;
  // The tempo of the firing: its durations are divided by it, and the
  // machines' and the racket's animator float "Speed" is set to it.
  float Speed = 1.0f;
};

// One pack of balls (editor-set).
class VelmoraTennisBallPackHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraTennisBallPackHierarchy, "Halcyra.Velmora.Math.Activities.Tennis.VelmoraTennisBallPackHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraTennisBallPackHierarchy;
    t.Field("BallTypeIndex", &C::BallTypeIndex).Field("Balls", &C::Balls);
  }

 public:
  // The kind of ball.
  std::int32_t BallTypeIndex = 0;
  // One per ball, each with a sprite renderer.
  std::vector<Eng::Handle<Eng::Transform>> Balls;
  // The number of balls.
  std::int32_t Target() const { return static_cast<std::int32_t>(Balls.size()); }
};

// One ball machine (editor-set).
class VelmoraTennisLoaderHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraTennisLoaderHierarchy, "Halcyra.Velmora.Math.Activities.Tennis.VelmoraTennisLoaderHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraTennisLoaderHierarchy;
    t.Field("Animator", &C::Animator)
        .Field("PackCenter", &C::PackCenter)
        .Field("LoadButton", &C::LoadButton)
        .Field("BallPosition", &C::BallPosition)
        .Field("AudioSource", &C::AudioSource)
        .Field("CorrectAudioClip", &C::CorrectAudioClip)
        .Field("WrongAudioClip", &C::WrongAudioClip)
        .Field("LoadBallAudioClip", &C::LoadBallAudioClip)
        .Field("ShotAudioClip", &C::ShotAudioClip);
  }

 public:
  // Triggers "ShowGun", "Loading", "ShootLeft", "ShootCenter",
  // "ShootRight"; float "Speed".
  Eng::Handle<Eng::Animator> Animator;
  // Where the pack sits and the hint points.
  Eng::Handle<Eng::Transform> PackCenter;
  // Its pointer-up is the tap on the machine.
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> LoadButton;
  // Where the balls jump in.
  Eng::Handle<Eng::Transform> BallPosition;
  Eng::Handle<Eng::AudioSource> AudioSource;
  // Played when the machine is tapped, by whether it is the right one.
  Eng::Handle<Eng::AudioClip> CorrectAudioClip;
  Eng::Handle<Eng::AudioClip> WrongAudioClip;
  Eng::Handle<Eng::AudioClip> LoadBallAudioClip;
  Eng::Handle<Eng::AudioClip> ShotAudioClip;
};

// The object template's root (editor-set).
class VelmoraTennisHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraTennisHierarchy, "Halcyra.Velmora.Math.Activities.Tennis.VelmoraTennisHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraTennisHierarchy;
    t.Field("Packs", &C::Packs)
        .Field("Loaders", &C::Loaders)
        .Field("TutorialHand", &C::TutorialHand)
        .Field("RocketAnimator", &C::RocketAnimator)
        .Field("BallTargets", &C::BallTargets);
  }

 public:
  // Every pack to choose from.
  std::vector<Eng::Handle<VelmoraTennisBallPackHierarchy>> Packs;
  // The ball machines.
  std::vector<Eng::Handle<VelmoraTennisLoaderHierarchy>> Loaders;
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // The racket: int "Number" (the target), float "Speed", bool "Correct",
  // triggers "ShootLeft" and "ShootRight"; its transform moves to meet the
  // balls.
  Eng::Handle<Eng::Animator> RocketAnimator;
  // The points on the court where balls land and the racket goes.
  std::vector<Eng::Handle<Eng::Transform>> BallTargets;
};

}  // namespace Halcyra::Velmora::Math::Activities::Tennis
