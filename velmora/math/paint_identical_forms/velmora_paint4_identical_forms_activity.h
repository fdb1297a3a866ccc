#pragma once
// The paint-identical-forms activity's description and the components of
// its templates.
//
// The scene holds groups of moulds; each group's moulds share one mould
// template, and the group whose Target equals the description's
// TargetCount holds the targets. The child drops sand pourers on the
// moulds: a target mould stays full, any other drains again and counts a
// mistake. Once every target mould is full the pourers stop reacting, the
// target moulds open one after another and the activity completes.
#include <cstdint>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/math/color.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/paint_objects/velmora_paint_objects_activity.h"

namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms {

// The paint-objects description as it is: TargetCount names the target
// group's Target; MaxNotTargetSameItems is not used here.
class VelmoraPaint4IdenticalForms : public PaintObjects::VelmoraPaintObjectsActivity {
  SYSTEM_CLASS(VelmoraPaint4IdenticalForms,
               "Halcyra.Velmora.Math.Activities.Paint4IdenticalForms.VelmoraPaint4IdenticalForms",
               PaintObjects::VelmoraPaintObjectsActivity)
};

// One mould template: the mould that rises when it opens, where a pourer
// stands to pour into it, the zone a drop must hit, and the sand.
class VelmoraPaint4IdenticalFormsItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPaint4IdenticalFormsItemHierarchy,
               "Halcyra.Velmora.Math.Activities.Paint4IdenticalForms.VelmoraPaint4IdenticalFormsItemHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPaint4IdenticalFormsItemHierarchy;
    t.Field("Form", &C::Form)
        .Field("PainterPosition", &C::PainterPosition)
        .Field("FillZone", &C::FillZone)
        .Field("FillingSpriteRenderer", &C::FillingSpriteRenderer)
        .Field("FullFillSpriteRenderer", &C::FullFillSpriteRenderer)
        .Field("FormFill", &C::FormFill)
        .Field("MinY", &C::MinY)
        .Field("MaxY", &C::MaxY);
  }

 public:
  // The sand of one colour: entry i of FormFill serves the pourer whose
  // ColorIndex is i (its own ColorIndex only names it).
  struct FormFillData {
    SYSTEM_STRUCT(FormFillData,
                  "Halcyra.Velmora.Math.Activities.Paint4IdenticalForms.VelmoraPaint4IdenticalFormsItemHierarchy+"
                  "FormFillData")
    static void Describe(auto& t) {
      t.Field("ColorIndex", &FormFillData::ColorIndex)
          .Field("FillingSprite", &FormFillData::FillingSprite)
          .Field("FullFillSprite", &FormFillData::FullFillSprite);
    }

    std::int32_t ColorIndex = 0;
    Eng::Handle<Eng::Sprite> FillingSprite;
    Eng::Handle<Eng::Sprite> FullFillSprite;
  };

  // The mould; the hint points at it and it rises when it opens.
  Eng::Handle<Eng::Transform> Form;
  Eng::Handle<Eng::Transform> PainterPosition;
  Eng::Handle<Eng::Collider2D> FillZone;
  // The sand while it fills: its local height (y) runs from MinY to MaxY.
  Eng::Handle<Eng::SpriteRenderer> FillingSpriteRenderer;
  Eng::Handle<Eng::SpriteRenderer> FullFillSpriteRenderer;
  std::vector<FormFillData> FormFill;
  float MinY = 0.0f;
  float MaxY = 0.0f;
};

// One group: its number and the places of its moulds (they move with it).
class VelmoraPaint4IdenticalFormsGroupHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPaint4IdenticalFormsGroupHierarchy,
               "Halcyra.Velmora.Math.Activities.Paint4IdenticalForms.VelmoraPaint4IdenticalFormsGroupHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPaint4IdenticalFormsGroupHierarchy;
    t.Field("Target", &C::Target).Field("ItemPositions", &C::ItemPositions);
  }

 public:
  std::int32_t Target = 0;
  std::vector<Eng::Handle<Eng::Transform>> ItemPositions;
};

// One sand pourer: its colour (an index into the moulds' FormFill and the
// sand's tint), its parts and the sound it makes when taken.
class VelmoraFormPainterHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraFormPainterHierarchy,
               "Halcyra.Velmora.Math.Activities.Paint4IdenticalForms.VelmoraFormPainterHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraFormPainterHierarchy;
    t.Field("ColorIndex", &C::ColorIndex)
        .Field("Color", &C::Color)
        .Field("Ps", &C::Ps)
        .Field("DraggableBehaviour", &C::DraggableBehaviour)
        .Field("SortingGroup", &C::SortingGroup)
        .Field("Animator", &C::Animator)
        .Field("TakeSound", &C::TakeSound);
  }

 public:
  std::int32_t ColorIndex = 0;
  Eng::Color Color = Eng::Color::White();
  // The pouring sand (only its start colour is set here).
  Eng::Handle<Eng::ParticleSystem> Ps;
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> DraggableBehaviour;
  Eng::Handle<Eng::SortingGroup> SortingGroup;
  // "Color" (int), "Drag" (bool), "SandPourOut" (trigger).
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<Eng::AudioSource> TakeSound;
};

// The root of an object template. It holds at least as many mould
// templates as groups, and every mould's FormFill has an entry for every
// pourer's ColorIndex; the pourers are the active ones among its children.
class VelmoraPaint4IdenticalFormsHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPaint4IdenticalFormsHierarchy,
               "Halcyra.Velmora.Math.Activities.Paint4IdenticalForms.VelmoraPaint4IdenticalFormsHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPaint4IdenticalFormsHierarchy;
    t.Field("TutorialHand", &C::TutorialHand)
        .Field("Groups", &C::Groups)
        .Field("ItemPrefabs", &C::ItemPrefabs)
        .Field("MoldTake", &C::MoldTake);
  }

 public:
  Eng::Handle<Eng::SceneObject> TutorialHand;
  std::vector<Eng::Handle<VelmoraPaint4IdenticalFormsGroupHierarchy>> Groups;
  // Mould templates, each with a VelmoraPaint4IdenticalFormsItemHierarchy
  // on its root.
  std::vector<Eng::Handle<Eng::SceneObject>> ItemPrefabs;
  // Its clip plays as each target mould opens.
  Eng::Handle<Eng::AudioSource> MoldTake;
};

}  // namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms
