#pragma once
// The connect-pairs activity's description and the components of its
// templates.
//
// The scene shows two or more groups of pictures, each picture some number
// of figures. The child draws a line with a finger from a picture of one
// group to a picture of another group that shows the same number. A right
// line (the number listed in Targets) makes both pictures' figures act; any
// other line is a mistake. Pictures whose number is not listed are
// distractors and can never be connected. Once every listed picture is
// connected the heroes cheer and the activity completes NextLevelTimeout s
// later.
#include <cstdint>
#include <vector>

#include "platform/engine/animation/animator.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "velmora/engines/draw_path/velmora_draw_path_controller.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::ConnectPairs {

// The numbers the pictures of one group may show.
struct VelmoraConnectPairsGroupSettings {
  SYSTEM_STRUCT(VelmoraConnectPairsGroupSettings,
                "Halcyra.Velmora.Math.Activities.ConnectPairs.VelmoraConnectPairsGroupSettings")
  static void Describe(auto& t) { t.Field("Items", &VelmoraConnectPairsGroupSettings::Items); }

  std::vector<std::int32_t> Items;
};

class VelmoraConnectPairsActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraConnectPairsActivity, "Halcyra.Velmora.Math.Activities.ConnectPairs.VelmoraConnectPairsActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraConnectPairsActivity;
    t.Field("NextLevelTimeout", &C::NextLevelTimeout)
        .Field("GroupSettings", &C::GroupSettings)
        .Field("Targets", &C::Targets);
  }

 public:
  // Seconds between the finish and the completion.
  float NextLevelTimeout = 8.0f;
  // Per group of the template (same index), the numbers its pictures may
  // show.
  std::vector<VelmoraConnectPairsGroupSettings> GroupSettings;
  // The numbers whose pictures must be connected.
  std::vector<std::int32_t> Targets;

  bool IsTarget(std::int32_t number) const;
};

// One picture: a figure animator per figure; its number is their count.
class VelmoraConnectionPairsItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraConnectionPairsItemHierarchy,
               "Halcyra.Velmora.Math.Activities.ConnectPairs.VelmoraConnectionPairsItemHierarchy", Eng::Behaviour)
  static void Describe(auto& t) { t.Field("Animators", &VelmoraConnectionPairsItemHierarchy::Animators); }

 public:
  // One per figure ("Action" makes it act).
  std::vector<Eng::Handle<Eng::Animator>> Animators;

  // The picture's number: how many figures it shows.
  std::int32_t Target() const { return static_cast<std::int32_t>(Animators.size()); }
};

// One slot of a group.
class VelmoraConnectionPairsPlaceHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraConnectionPairsPlaceHierarchy,
               "Halcyra.Velmora.Math.Activities.ConnectPairs.VelmoraConnectionPairsPlaceHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraConnectionPairsPlaceHierarchy;
    t.Field("Animator", &C::Animator).Field("Root", &C::Root).Field("Collider2D", &C::Collider2D);
  }

 public:
  // The slot's highlight (bool "Selected").
  Eng::Handle<Eng::Animator> Animator;
  // Where the picture is attached.
  Eng::Handle<Eng::Transform> Root;
  // The slot's hit area.
  Eng::Handle<Eng::Collider2D> Collider2D;
};

// One group: every picture it offers (in dealing order) and its slots.
class VelmoraConnectionPairsGroupHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraConnectionPairsGroupHierarchy,
               "Halcyra.Velmora.Math.Activities.ConnectPairs.VelmoraConnectionPairsGroupHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraConnectionPairsGroupHierarchy;
    t.Field("Items", &C::Items).Field("Places", &C::Places);
  }

 public:
  std::vector<Eng::Handle<VelmoraConnectionPairsItemHierarchy>> Items;
  std::vector<Eng::Handle<VelmoraConnectionPairsPlaceHierarchy>> Places;
};

// The root of an activity template.
class VelmoraConnectionPairsHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraConnectionPairsHierarchy,
               "Halcyra.Velmora.Math.Activities.ConnectPairs.VelmoraConnectionPairsHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraConnectionPairsHierarchy;
    t.Field("TutorialHand", &C::TutorialHand)
        .Field("DrawPath", &C::DrawPath)
        .Field("Groups", &C::Groups)
        .Field("OnCompleted", &C::OnCompleted)
        .Field("OnWrongPath", &C::OnWrongPath);
  }

 public:
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // The line drawer (drawing zone, dot, spacing, sound).
  Eng::Handle<Halcyra::Velmora::Core::Activities::DrawPath::VelmoraDrawPathHierarchy> DrawPath;
  // The groups; the hint starts from group 0.
  std::vector<Eng::Handle<VelmoraConnectionPairsGroupHierarchy>> Groups;
  // When the last listed picture is connected.
  Eng::EngineEvent<> OnCompleted;
  // After every wrong line.
  Eng::EngineEvent<> OnWrongPath;
};

}  // namespace Halcyra::Velmora::Math::Activities::ConnectPairs
