#pragma once
// The find-the-way activity's description and the components of its
// templates.
//
// The characters stand in a start zone and several objects stand around,
// each for a count. The child draws a path with a finger from the
// characters to the object whose count is TargetNumber (or from that object
// back to the characters). A right path snaps onto the object's road, the
// characters play the object's animation and the road fades; a wrong path
// is erased, counted as a mistake, and the hint hand shows the way again.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/bezier_curve.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"
#include "velmora/engines/draw_path/velmora_draw_path_controller.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::FindWayToObjects {

class VelmoraFindWayToObjectsActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraFindWayToObjectsActivity,
               "Halcyra.Velmora.Math.Activities.FindWayToObjects.VelmoraFindWayToObjectsActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) { t.Field("TargetNumber", &VelmoraFindWayToObjectsActivity::TargetNumber); }

 public:
  // The count the right object shows.
  std::int32_t TargetNumber = 0;
};

// One object of a template.
class VelmoraFindWayToObjectsItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraFindWayToObjectsItemHierarchy,
               "Halcyra.Velmora.Math.Activities.FindWayToObjects.VelmoraFindWayToObjectsItemHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraFindWayToObjectsItemHierarchy;
    t.Field("Count", &C::Count)
        .Field("AnimationTriggerName", &C::AnimationTriggerName)
        .Field("Collider2D", &C::Collider2D)
        .Field("PathCurve", &C::PathCurve)
        .Field("RoadSpriteRenderer", &C::RoadSpriteRenderer)
        .Field("Animator", &C::Animator);
  }

 public:
  // The number the object shows.
  std::int32_t Count = 0;
  // Set when a path reaches this object (on the characters and on Animator).
  std::string AnimationTriggerName;
  // The object's hit area.
  Eng::Handle<Eng::Collider2D> Collider2D;
  // The road from the start zone to the object (may be absent).
  Eng::Handle<Eng::BezierCurve> PathCurve;
  // The road's picture, faded out once the object is reached (may be absent).
  Eng::Handle<Eng::SpriteRenderer> RoadSpriteRenderer;
  // The object's own animator (may be absent).
  Eng::Handle<Eng::Animator> Animator;
};

// The root of a template.
class VelmoraFindWayToObjectsHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraFindWayToObjectsHierarchy,
               "Halcyra.Velmora.Math.Activities.FindWayToObjects.VelmoraFindWayToObjectsHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraFindWayToObjectsHierarchy;
    t.Field("TutorialHand", &C::TutorialHand)
        .Field("Items", &C::Items)
        .Field("StartCollider2D", &C::StartCollider2D)
        .Field("Characters", &C::Characters)
        .Field("DrawPath", &C::DrawPath)
        .Field("WrongSound", &C::WrongSound);
  }

 public:
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // The objects, in hit-test order.
  std::vector<Eng::Handle<VelmoraFindWayToObjectsItemHierarchy>> Items;
  // The start zone where the characters stand.
  Eng::Handle<Eng::Collider2D> StartCollider2D;
  // The characters' own animator; when absent the heroes react instead.
  Eng::Handle<Eng::Animator> Characters;
  // The path drawing set-up (drawing zone, dot, spacing, sound).
  Eng::Handle<Halcyra::Velmora::Core::Activities::DrawPath::VelmoraDrawPathHierarchy> DrawPath;
  // Played once for every wrong path, with its own clip.
  Eng::Handle<Eng::AudioSource> WrongSound;
};

}  // namespace Halcyra::Velmora::Math::Activities::FindWayToObjects
