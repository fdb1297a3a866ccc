#pragma once
// The components of the paint-objects templates: the object template's own
// (positions, picture templates, secondary pictures, the hint hand), each
// picture's and each painter's. They only name the templates' parts and
// hold editor-set values; the controllers read them.
#include <cstdint>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/math/color.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Velmora::Math::Activities::PaintObjects {

// One painter of the object template: a draggable cloud that rains paint.
class VelmoraObjectPainterHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraObjectPainterHierarchy,
               "Halcyra.Velmora.Math.Activities.PaintObjects.VelmoraObjectPainterHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraObjectPainterHierarchy;
    t.Field("ColorIndex", &C::ColorIndex)
        .Field("Color", &C::Color)
        .Field("Ps", &C::Ps)
        .Field("DraggableBehaviour", &C::DraggableBehaviour)
        .Field("SortingGroup", &C::SortingGroup)
        .Field("RainAudioSource", &C::RainAudioSource)
        .Field("TapAudioSource", &C::TapAudioSource);
  }

 public:
  // The value a painted picture's animator parameter "Color" receives.
  std::int32_t ColorIndex = 0;
  // The colour of the paint (the rain's and a wrong picture's particles).
  Eng::Color Color = Eng::Color::White();
  // The falling paint.
  Eng::Handle<Eng::ParticleSystem> Ps;
  // The painter's pointer surface.
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> DraggableBehaviour;
  // The painter's sprites, drawn above the pictures while it is held.
  Eng::Handle<Eng::SortingGroup> SortingGroup;
  // The rain sound.
  Eng::Handle<Eng::AudioSource> RainAudioSource;
  // The press sound (its own clip).
  Eng::Handle<Eng::AudioSource> TapAudioSource;
};

// One picture: takes a painter's colour through its animator ("Color",
// and the triggers "Right", "Wrong" and "Finish").
class VelmoraPaintObjectsItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPaintObjectsItemHierarchy,
               "Halcyra.Velmora.Math.Activities.PaintObjects.VelmoraPaintObjectsItemHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPaintObjectsItemHierarchy;
    t.Field("Animator", &C::Animator).Field("Collider", &C::Collider).Field("PS", &C::PS);
  }

 public:
  Eng::Handle<Eng::Animator> Animator;
  // The area the paint hits.
  Eng::Handle<Eng::Collider2D> Collider;
  // Played in the painter's colour when a picture that is no target is
  // painted.
  Eng::Handle<Eng::ParticleSystem> PS;
};

// A picture that stands in the object template itself; it is a target when
// its Target equals the description's TargetCount.
class VelmoraPaintObjectsSecondaryItemHierarchy : public VelmoraPaintObjectsItemHierarchy {
  SYSTEM_CLASS(VelmoraPaintObjectsSecondaryItemHierarchy,
               "Halcyra.Velmora.Math.Activities.PaintObjects.VelmoraPaintObjectsSecondaryItemHierarchy",
               VelmoraPaintObjectsItemHierarchy)
  static void Describe(auto& t) { t.Field("Target", &VelmoraPaintObjectsSecondaryItemHierarchy::Target); }

 public:
  std::int32_t Target = 0;
};

// The object template's component.
class VelmoraPaintObjectsHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPaintObjectsHierarchy, "Halcyra.Velmora.Math.Activities.PaintObjects.VelmoraPaintObjectsHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPaintObjectsHierarchy;
    t.Field("RandomizePositions", &C::RandomizePositions)
        .Field("AutoPaintCorrectGroup", &C::AutoPaintCorrectGroup)
        .Field("TutorialHand", &C::TutorialHand)
        .Field("ItemPositions", &C::ItemPositions)
        .Field("ItemPrefabs", &C::ItemPrefabs)
        .Field("FinishAnimationStarted", &C::FinishAnimationStarted)
        .Field("IsSecondaryItemsMandatory", &C::IsSecondaryItemsMandatory)
        .Field("SecondaryItemHierarchies", &C::SecondaryItemHierarchies);
  }

 public:
  // The positions are shuffled before the pictures are placed.
  bool RandomizePositions = false;
  // After a right drop on a mandatory picture the painter goes on by itself
  // to the other mandatory pictures.
  bool AutoPaintCorrectGroup = false;
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // Where the pictures are made.
  std::vector<Eng::Handle<Eng::Transform>> ItemPositions;
  // Picture templates (each with a VelmoraPaintObjectsItemHierarchy); after
  // the shuffle the first is the targets' template.
  std::vector<Eng::Handle<Eng::SceneObject>> ItemPrefabs;
  // Raised when the finish animation starts.
  Eng::EngineEvent<> FinishAnimationStarted;
  // Whether the secondary pictures must be painted before the finish.
  bool IsSecondaryItemsMandatory = false;
  // The pictures that stand in the template itself.
  std::vector<Eng::Handle<VelmoraPaintObjectsSecondaryItemHierarchy>> SecondaryItemHierarchies;
};

}  // namespace Halcyra::Velmora::Math::Activities::PaintObjects
