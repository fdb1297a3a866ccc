#pragma once
// The number stickers activity's description and the components of its
// template.
//
// A sheet holds stickers that all show TargetNumber, and a board holds
// numbered places. The child drags each sticker onto a place showing the
// same number. Two big paws help: the paw on the sticker's side rises while
// the sticker is dragged, and a dropped sticker is pressed on by a paw (a
// right place) or scratched off (a wrong place: the sticker goes back to the
// sheet and a mistake is counted). Once every sticker is stuck on the
// activity completes 3 s later.
#include <cstdint>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker {

class VelmoraFindNumberOnStickerActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraFindNumberOnStickerActivity,
               "Halcyra.Velmora.Math.Activities.FindNumberOnSticker.VelmoraFindNumberOnStickerActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraFindNumberOnStickerActivity;
    t.Field("TargetNumber", &C::TargetNumber).Field("MaxNumber", &C::MaxNumber);
  }

 public:
  // The number on every sticker and on the right places.
  std::int32_t TargetNumber = 0;
  // The other places show numbers from 0 to MaxNumber other than the target.
  std::int32_t MaxNumber = 0;
};

// One of the two paws (editor-set).
class VelmoraFindNumberOnStickerPawHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraFindNumberOnStickerPawHierarchy,
               "Halcyra.Velmora.Math.Activities.FindNumberOnSticker.VelmoraFindNumberOnStickerPawHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraFindNumberOnStickerPawHierarchy;
    t.Field("Transform", &C::Transform).Field("Animator", &C::Animator);
  }

 public:
  Eng::Handle<Eng::Transform> Transform;
  // The bool "Raised" and the triggers "StickOn" and "Scratch".
  Eng::Handle<Eng::Animator> Animator;
};

// One sticker on the sheet (editor-set), found among the children of the
// object template in hierarchy order.
class VelmoraStickerHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraStickerHierarchy,
               "Halcyra.Velmora.Math.Activities.FindNumberOnSticker.VelmoraStickerHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraStickerHierarchy;
    t.Field("DraggableBehaviour", &C::DraggableBehaviour)
        .Field("BackSprites", &C::BackSprites)
        .Field("UnstuckBackSprites", &C::UnstuckBackSprites)
        .Field("BackSprite", &C::BackSprite)
        .Field("Scratches", &C::Scratches)
        .Field("Label", &C::Label)
        .Field("SortingGroup", &C::SortingGroup);
  }

 public:
  // Takes the pointer (with a 2D collider on its object).
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> DraggableBehaviour;
  // The stuck and the loose look of the back, two each, chosen by the
  // sticker's back index.
  std::vector<Eng::Handle<Eng::Sprite>> BackSprites;
  std::vector<Eng::Handle<Eng::Sprite>> UnstuckBackSprites;
  Eng::Handle<Eng::SpriteRenderer> BackSprite;
  // The scratch marks of the left and of the right paw.
  std::vector<Eng::Handle<Eng::SpriteRenderer>> Scratches;
  // Shows the number as one sprite.
  Eng::Handle<Eng::SceneRichTextLabel> Label;
  Eng::Handle<Eng::SortingGroup> SortingGroup;
};

// One place on the board (editor-set), found among the children.
class VelmoraStickerPlaceHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraStickerPlaceHierarchy,
               "Halcyra.Velmora.Math.Activities.FindNumberOnSticker.VelmoraStickerPlaceHierarchy", Eng::Behaviour)
  static void Describe(auto& t) { t.Field("Label", &VelmoraStickerPlaceHierarchy::Label); }

 public:
  // Shows the place's number, one sprite per digit.
  Eng::Handle<Eng::SceneRichTextLabel> Label;
};

// The object template's root (editor-set).
class VelmoraFindNumberOnStickerHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraFindNumberOnStickerHierarchy,
               "Halcyra.Velmora.Math.Activities.FindNumberOnSticker.VelmoraFindNumberOnStickerHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraFindNumberOnStickerHierarchy;
    t.Field("TutorialHand", &C::TutorialHand)
        .Field("Paws", &C::Paws)
        .Field("AudioSource", &C::AudioSource)
        .Field("StickerTakeAudioClip", &C::StickerTakeAudioClip)
        .Field("StickerPutAudioClip", &C::StickerPutAudioClip);
  }

 public:
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // Index 0 the left paw, index 1 the right paw.
  std::vector<Eng::Handle<VelmoraFindNumberOnStickerPawHierarchy>> Paws;
  // Plays the take and put sounds as one-shots.
  Eng::Handle<Eng::AudioSource> AudioSource;
  Eng::Handle<Eng::AudioClip> StickerTakeAudioClip;
  Eng::Handle<Eng::AudioClip> StickerPutAudioClip;
};

}  // namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker
