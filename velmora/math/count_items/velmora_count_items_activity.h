#pragma once
// The count-items activity's description and the components of its
// templates.
//
// The scene shows pictures, each with some number of objects; the child
// taps every picture that shows TargetNumber objects. A tapped picture plays
// its own animation; a wrong one is a mistake and brings the hint hand at
// once. Once the last right picture is tapped the rest are blocked, the
// finale plays and the activity completes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::CountItems {

class VelmoraCountItemsActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraCountItemsActivity, "Halcyra.Velmora.Math.Activities.CountItems.VelmoraCountItemsActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraCountItemsActivity;
    t.Field("TargetNumber", &C::TargetNumber)
        .Field("ContinuousMistakesBeforeShowCorrectAnswer", &C::ContinuousMistakesBeforeShowCorrectAnswer)
        .Field("NextLevelTimeout", &C::NextLevelTimeout);
  }

 public:
  // How many objects a right picture shows.
  std::int32_t TargetNumber = 0;
  // After this many wrong taps in a row the hint points at a right picture.
  std::int32_t ContinuousMistakesBeforeShowCorrectAnswer = 100;
  // Seconds between the finale and the completion.
  float NextLevelTimeout = 0.0f;
};

class VelmoraCountItemsItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraCountItemsItemHierarchy,
               "Halcyra.Velmora.Math.Activities.CountItems.VelmoraCountItemsItemHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraCountItemsItemHierarchy;
    t.Field("Count", &C::Count)
        .Field("Button", &C::Button)
        .Field("AnimationTriggerName", &C::AnimationTriggerName)
        .Field("RecoverActiveAfterAnimation", &C::RecoverActiveAfterAnimation)
        .Field("RecoverActiveTag", &C::RecoverActiveTag);
  }

 public:
  // How many objects the picture shows.
  std::int32_t Count = 0;
  // Takes the tap (its click handler only).
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> Button;
  // Set on the picture set's animator when this picture is tapped.
  std::string AnimationTriggerName;
  // The picture can be tapped again once its animation reaches the state
  // reactors tagged RecoverActiveTag.
  bool RecoverActiveAfterAnimation = false;
  std::string RecoverActiveTag;
};

class VelmoraCountItemsHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraCountItemsHierarchy, "Halcyra.Velmora.Math.Activities.CountItems.VelmoraCountItemsHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraCountItemsHierarchy;
    t.Field("Animator", &C::Animator)
        .Field("Items", &C::Items)
        .Field("TutorialHand", &C::TutorialHand)
        .Field("TapSound", &C::TapSound)
        .Field("TapCorrect", &C::TapCorrect)
        .Field("TapWrong", &C::TapWrong);
  }

 public:
  // The picture set's animator: the pictures' triggers, "RightAnswer",
  // "WrongAnswer", "Finale", "Objects_count" (may be absent).
  Eng::Handle<Eng::Animator> Animator;
  // The pictures, in set-up order.
  std::vector<Eng::Handle<VelmoraCountItemsItemHierarchy>> Items;
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // Plays the tap sounds as one-shots.
  Eng::Handle<Eng::AudioSource> TapSound;
  Eng::Handle<Eng::AudioClip> TapCorrect;
  Eng::Handle<Eng::AudioClip> TapWrong;
};

}  // namespace Halcyra::Velmora::Math::Activities::CountItems
