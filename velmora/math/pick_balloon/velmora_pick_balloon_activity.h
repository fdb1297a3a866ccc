#pragma once
// The pick-the-balloon activity's description and the components of its
// template.
//
// Copies of the mascot hang on bunches of balloons and circle the scene
// along a closed flight path, each holding its own number of balloons. The
// child taps the mascot holding TargetNumber balloons: a wrong one flies
// away (a mistake); the right one drops onto the trampoline and jumps, its
// balloons float away, the others fly off, and the activity completes when
// the jump is over.
#include <cstdint>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/render/bezier_curve.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_heroes.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::PickBalloon {

class VelmoraPickBalloonActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraPickBalloonActivity, "Halcyra.Velmora.Math.Activities.PickBalloon.VelmoraPickBalloonActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) { t.Field("TargetNumber", &VelmoraPickBalloonActivity::TargetNumber); }

 public:
  // How many balloons the right mascot holds.
  std::int32_t TargetNumber = 0;
};

// One balloon: its animator takes the integer "Color".
class VelmoraBalloonHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraBalloonHierarchy, "Halcyra.Velmora.Math.Activities.PickBalloon.VelmoraBalloonHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("Animator", &VelmoraBalloonHierarchy::Animator).Field("Thread", &VelmoraBalloonHierarchy::Thread);
  }

 public:
  Eng::Handle<Eng::Animator> Animator;
  // The balloon's string (art only).
  Eng::Handle<Eng::SpriteRenderer> Thread;
};

// One mascot with its balloons; its transform is what flies.
class VelmoraPimboOnBalloonHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPimboOnBalloonHierarchy,
               "Halcyra.Velmora.Math.Activities.PickBalloon.VelmoraPimboOnBalloonHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPimboOnBalloonHierarchy;
    t.Field("Balloons", &C::Balloons)
        .Field("Pimbo", &C::Pimbo)
        .Field("Button", &C::Button)
        .Field("SortingGroup", &C::SortingGroup);
  }

 public:
  // Their count is the mascot's number.
  std::vector<Eng::Handle<VelmoraBalloonHierarchy>> Balloons;
  // The mascot itself: its transform jumps, its animator takes "Balloon",
  // "Fall" and "Jump".
  Eng::Handle<VelmoraHeroHierarchy> Pimbo;
  // Takes the tap (its click handler only).
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> Button;
  // The drawing order of the mascot's parts (art only).
  Eng::Handle<Eng::SortingGroup> SortingGroup;
};

class VelmoraTrampolineHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraTrampolineHierarchy, "Halcyra.Velmora.Math.Activities.PickBalloon.VelmoraTrampolineHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) { t.Field("PointOnTrampoline", &VelmoraTrampolineHierarchy::PointOnTrampoline); }

 public:
  // Where the right mascot lands.
  Eng::Handle<Eng::Transform> PointOnTrampoline;
};

class VelmoraPickBalloonHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPickBalloonHierarchy, "Halcyra.Velmora.Math.Activities.PickBalloon.VelmoraPickBalloonHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPickBalloonHierarchy;
    t.Field("PimboOnBalloonItems", &C::PimboOnBalloonItems)
        .Field("FlightTrajectory", &C::FlightTrajectory)
        .Field("Trampoline", &C::Trampoline)
        .Field("TutorialHand", &C::TutorialHand);
  }

 public:
  // The mascots, in template order (shuffled at set-up).
  std::vector<Eng::Handle<VelmoraPimboOnBalloonHierarchy>> PimboOnBalloonItems;
  // The closed path the mascots circle.
  Eng::Handle<Eng::BezierCurve> FlightTrajectory;
  Eng::Handle<VelmoraTrampolineHierarchy> Trampoline;
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
};

}  // namespace Halcyra::Velmora::Math::Activities::PickBalloon
