#pragma once
// The colour-by-number activity's description and the components of its
// templates.
//
// A picture whose areas carry numbers stands beside a palette of paint
// drops, each of one colour and one number. The child taps a drop to take
// its colour (its number is spoken), then taps the areas that carry the
// same number. A right area keeps the colour and loses its number; an area
// of another number flashes the colour, turns white again and counts a
// mistake. One tap fills a whole area. Once every area is painted the
// finished picture is shown and the activity completes 8 s later.
#include <cstdint>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/math/color.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::ColorByNumber {

class VelmoraColorByNumberActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraColorByNumberActivity,
               "Halcyra.Velmora.Math.Activities.ColorByNumber.VelmoraColorByNumberActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) { t.Field("Numbers", &VelmoraColorByNumberActivity::Numbers); }

 public:
  // The spoken numbers, indexed by the number itself (entry n says n).
  std::vector<AudioClipReferencePtr> Numbers;
};

// One numbered area of the picture.
class VelmoraColorByNumberItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraColorByNumberItemHierarchy,
               "Halcyra.Velmora.Math.Activities.ColorByNumber.VelmoraColorByNumberItemHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraColorByNumberItemHierarchy;
    t.Field("Number", &C::Number)
        .Field("SpriteRenderers", &C::SpriteRenderers)
        .Field("Collider2D", &C::Collider2D)
        .Field("Labels", &C::Labels);
  }

 public:
  std::int32_t Number = 0;
  // Tinted together; the first one's colour is the area's colour.
  std::vector<Eng::Handle<Eng::SpriteRenderer>> SpriteRenderers;
  // The area's hit shape.
  Eng::Handle<Eng::Collider2D> Collider2D;
  // Show the number; the hint hand points at the first one.
  std::vector<Eng::Handle<Eng::SceneRichTextLabel>> Labels;
};

// One paint drop of the palette.
class VelmoraColorByNumberPainterHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraColorByNumberPainterHierarchy,
               "Halcyra.Velmora.Math.Activities.ColorByNumber.VelmoraColorByNumberPainterHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraColorByNumberPainterHierarchy;
    t.Field("Number", &C::Number)
        .Field("Label", &C::Label)
        .Field("Color", &C::Color)
        .Field("SimpleDraggableBehaviour", &C::SimpleDraggableBehaviour)
        .Field("Animator", &C::Animator)
        .Field("DropSpriteRenderer", &C::DropSpriteRenderer)
        .Field("SelectAudioSource", &C::SelectAudioSource);
  }

 public:
  std::int32_t Number = 0;
  // Shows the number; the hint hand points at it.
  Eng::Handle<Eng::SceneRichTextLabel> Label;
  Eng::Color Color = Eng::Color::White();
  // The drop's tappable surface (its click only).
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> SimpleDraggableBehaviour;
  // Bool "Selected".
  Eng::Handle<Eng::Animator> Animator;
  // Tinted with Color.
  Eng::Handle<Eng::SpriteRenderer> DropSpriteRenderer;
  // Plays when the child takes the drop.
  Eng::Handle<Eng::AudioSource> SelectAudioSource;
};

// The root of a picture template.
class VelmoraColorByNumberHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraColorByNumberHierarchy,
               "Halcyra.Velmora.Math.Activities.ColorByNumber.VelmoraColorByNumberHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraColorByNumberHierarchy;
    t.Field("Items", &C::Items)
        .Field("Painters", &C::Painters)
        .Field("DrawZone", &C::DrawZone)
        .Field("ColoredObject", &C::ColoredObject)
        .Field("TutorialHand", &C::TutorialHand)
        .Field("AudioSource", &C::AudioSource)
        .Field("DrawCorrectAudioClip", &C::DrawCorrectAudioClip)
        .Field("DrawIncorrectAudioClip", &C::DrawIncorrectAudioClip);
  }

 public:
  // The numbered areas, in hit-test order.
  std::vector<Eng::Handle<VelmoraColorByNumberItemHierarchy>> Items;
  // The palette's drops.
  std::vector<Eng::Handle<VelmoraColorByNumberPainterHierarchy>> Painters;
  // The tappable surface over the picture (its click only).
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> DrawZone;
  // The finished picture, hidden until the end.
  Eng::Handle<Eng::SceneObject> ColoredObject;
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // Plays the two tap sounds as one-shots.
  Eng::Handle<Eng::AudioSource> AudioSource;
  Eng::Handle<Eng::AudioClip> DrawCorrectAudioClip;
  Eng::Handle<Eng::AudioClip> DrawIncorrectAudioClip;
};

}  // namespace Halcyra::Velmora::Math::Activities::ColorByNumber
