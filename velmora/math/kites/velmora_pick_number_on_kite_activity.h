#pragma once
// The kites activity's description and the components of its template.
//
// Kites carrying numbers fly in the scene; the child taps every kite that
// shows TargetNumber. A right kite lights up; a wrong one shakes, turns red
// and flies off (a mistake). Once every target kite is found the others fly
// away, the right ones spread out in a star, gather in the middle and merge
// into one, the mascot climbs onto it and it flies off along two paths.
#include <cstdint>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/math/color.h"
#include "platform/engine/render/bezier_curve.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_heroes.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::Kites {

class VelmoraPickNumberOnKiteActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraPickNumberOnKiteActivity,
               "Halcyra.Velmora.Math.Activities.Kites.VelmoraPickNumberOnKiteActivity", VelmoraMathActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraPickNumberOnKiteActivity;
    t.Field("TargetNumber", &C::TargetNumber)
        .Field("CountTargetNumbers", &C::CountTargetNumbers)
        .Field("MaxNumber", &C::MaxNumber);
  }

 public:
  // The number the child looks for.
  std::int32_t TargetNumber = 0;
  // How many kites carry it: as many right taps finish the activity.
  std::int32_t CountTargetNumbers = 0;
  // The other kites carry numbers from 0 to MaxNumber other than the target.
  std::int32_t MaxNumber = 0;
};

// One kite (editor-set).
class VelmoraNumberOnKiteHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraNumberOnKiteHierarchy, "Halcyra.Velmora.Math.Activities.Kites.VelmoraNumberOnKiteHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraNumberOnKiteHierarchy;
    t.Field("Text", &C::Text)
        .Field("Animator", &C::Animator)
        .Field("Button", &C::Button)
        .Field("PimboAnchorTransform", &C::PimboAnchorTransform)
        .Field("RightAnswerTextColor", &C::RightAnswerTextColor)
        .Field("WrongAnswerTextColor", &C::WrongAnswerTextColor);
  }

 public:
  // Shows the number, one sprite per digit.
  Eng::Handle<Eng::SceneRichTextLabel> Text;
  // Integer parameters "Color" (1 to 6) and "Selection" (1 green, 2 red).
  Eng::Handle<Eng::Animator> Animator;
  // The touch area (its pointer-up only).
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> Button;
  // Where the mascot sits on the merged kite.
  Eng::Handle<Eng::Transform> PimboAnchorTransform;
  Eng::Color RightAnswerTextColor = Eng::Color(0.0f, 1.0f, 0.0f, 1.0f);
  Eng::Color WrongAnswerTextColor = Eng::Color(1.0f, 0.0f, 0.0f, 1.0f);
};

// The object template's root (editor-set).
class VelmoraPickNumberOnKiteHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPickNumberOnKiteHierarchy,
               "Halcyra.Velmora.Math.Activities.Kites.VelmoraPickNumberOnKiteHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPickNumberOnKiteHierarchy;
    t.Field("TutorialHand", &C::TutorialHand)
        .Field("CorrectKiteSound", &C::CorrectKiteSound)
        .Field("IncorrectKiteSound", &C::IncorrectKiteSound)
        .Field("FlyAwaySound", &C::FlyAwaySound)
        .Field("FlyTogetherSound", &C::FlyTogetherSound)
        .Field("PimboFly", &C::PimboFly)
        .Field("FinalPaths", &C::FinalPaths)
        .Field("Pimbo", &C::Pimbo);
  }

 public:
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  Eng::Handle<Eng::AudioClip> CorrectKiteSound;
  Eng::Handle<Eng::AudioClip> IncorrectKiteSound;
  Eng::Handle<Eng::AudioClip> FlyAwaySound;
  Eng::Handle<Eng::AudioClip> FlyTogetherSound;
  Eng::Handle<Eng::AudioClip> PimboFly;
  // The merged kite's two flights, in order.
  std::vector<Eng::Handle<Eng::BezierCurve>> FinalPaths;
  // The mascot that climbs onto the merged kite: its animator has the
  // trigger "OnKite", the bool "MouthOpened" and the hero triggers, and it
  // carries a skeletal renderer.
  Eng::Handle<VelmoraHeroHierarchy> Pimbo;
};

}  // namespace Halcyra::Velmora::Math::Activities::Kites
