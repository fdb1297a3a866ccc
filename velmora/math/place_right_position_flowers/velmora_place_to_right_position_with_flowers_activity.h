#pragma once
// The flower variant of the place-to-the-right-position activity: its
// description and the component each flower adds to its place.
//
// Everything the child does, and how a drop is judged, is the base kind's
// (velmora/math/place_right_position/); its template carries the base
// kind's hierarchy, items and places. Each place is a flower that hides a
// picture of its number: an item arriving on it fills a leaf; at the finish
// every flower opens and shows its picture, and then, smallest number
// first, each number is spoken while its picture jumps.
#include <vector>

#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/component.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/place_right_position/velmora_place_to_right_position_activity.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPositionWithFlower {

// The base kind's description (environment, template, sets) and the spoken
// numbers; its catalogue assets are the base kind's (the clips are voice
// phrases of the course, not listed).
class VelmoraPlaceToRightPositionWithFlowersActivity
    : public PlaceToRightPosition::VelmoraPlaceToRightPositionActivity {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionWithFlowersActivity,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPositionWithFlower."
               "VelmoraPlaceToRightPositionWithFlowersActivity",
               PlaceToRightPosition::VelmoraPlaceToRightPositionActivity)
  static void Describe(auto& t) { t.Field("Numbers", &VelmoraPlaceToRightPositionWithFlowersActivity::Numbers); }

 public:
  // Entry n says n.
  std::vector<AudioClipReferencePtr> Numbers;
};

// On the same object as each place's hierarchy: the flower's animator
// (bool "Fill_leaf", trigger "OpenFlower"), the renderer of its number
// picture, the pictures (entry n shows n) and the sound of a jump.
class VelmoraPlaceToRightPositionWithFlowerFlowerHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionWithFlowerFlowerHierarchy,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPositionWithFlower."
               "VelmoraPlaceToRightPositionWithFlowerFlowerHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPlaceToRightPositionWithFlowerFlowerHierarchy;
    t.Field("Animator", &C::Animator)
        .Field("SpriteRenderer", &C::SpriteRenderer)
        .Field("Sprites", &C::Sprites)
        .Field("JumpAudioSource", &C::JumpAudioSource);
  }

 public:
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<Eng::SpriteRenderer> SpriteRenderer;
  std::vector<Eng::Handle<Eng::Sprite>> Sprites;
  // Played with its own clip.
  Eng::Handle<Eng::AudioSource> JumpAudioSource;
};

}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPositionWithFlower
