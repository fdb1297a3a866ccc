#pragma once
// The place-magnets activity's description and the components of its
// templates.
//
// A board shows a grid of numbered cells laid out from CellPattern; the
// cells marked with a lowercase x show Target, every other cell another
// number. Coloured magnets wait in a tray; the child drags a magnet onto
// every cell that shows Target. A magnet dropped on a free target cell
// snaps onto it and paints the cell in its colour; anywhere else it falls
// to the floor and counts a mistake. Every used magnet is replaced in its
// tray slot until the board is covered; then the board flashes and the
// activity completes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::PlaceMagnets {

class VelmoraPlaceMagnetsActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraPlaceMagnetsActivity, "Halcyra.Velmora.Math.Activities.PlaceMagnets.VelmoraPlaceMagnetsActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraPlaceMagnetsActivity;
    t.Field("Target", &C::Target).Field("CellPattern", &C::CellPattern);
  }

 public:
  // The number to cover; every target cell shows it.
  std::int32_t Target = 0;
  // The board: one line per row of cells, top row first, one character per
  // cell; a lowercase x marks a target cell.
  std::string CellPattern;
};

// The cell template: the paint animation on its own object (int "Color",
// bool "Flash"), the number's label and the drop area.
class VelmoraPlaceMagnetsCellHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPlaceMagnetsCellHierarchy,
               "Halcyra.Velmora.Math.Activities.PlaceMagnets.VelmoraPlaceMagnetsCellHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPlaceMagnetsCellHierarchy;
    t.Field("Animator", &C::Animator).Field("Label", &C::Label).Field("Collider2D", &C::Collider2D);
  }

 public:
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<Eng::SceneRichTextLabel> Label;
  Eng::Handle<Eng::Collider2D> Collider2D;
};

// The magnet template: its animator (int "Color"; triggers "DeskPlace",
// "Fall", "Finish"), the draggable behaviour (its object carries the
// magnet's collider), the picture whose sorting order is the magnet's draw
// order, the colour index and the sounds.
class VelmoraPlaceMagnetsMagnetHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPlaceMagnetsMagnetHierarchy,
               "Halcyra.Velmora.Math.Activities.PlaceMagnets.VelmoraPlaceMagnetsMagnetHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPlaceMagnetsMagnetHierarchy;
    t.Field("Animator", &C::Animator)
        .Field("SimpleDraggableBehaviour", &C::SimpleDraggableBehaviour)
        .Field("MeshRenderer", &C::MeshRenderer)
        .Field("Index", &C::Index)
        .Field("AudioSource", &C::AudioSource)
        .Field("TakeAudioClip", &C::TakeAudioClip)
        .Field("OnDeskAudioClip", &C::OnDeskAudioClip)
        .Field("FaultAudioClip", &C::FaultAudioClip);
  }

 public:
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> SimpleDraggableBehaviour;
  Eng::Handle<Eng::MeshRenderer> MeshRenderer;
  // The colour index (copied onto the hint's ghost).
  std::int32_t Index = 0;
  // Plays the clips below as one-shots.
  Eng::Handle<Eng::AudioSource> AudioSource;
  // Picked up.
  Eng::Handle<Eng::AudioClip> TakeAudioClip;
  // Snapped onto a cell.
  Eng::Handle<Eng::AudioClip> OnDeskAudioClip;
  // Each bounce of a falling magnet.
  Eng::Handle<Eng::AudioClip> FaultAudioClip;
};

// The root of the activity template.
class VelmoraPlaceMagnetsHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPlaceMagnetsHierarchy, "Halcyra.Velmora.Math.Activities.PlaceMagnets.VelmoraPlaceMagnetsHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPlaceMagnetsHierarchy;
    t.Field("MagnetPrefab", &C::MagnetPrefab)
        .Field("CellPrefab", &C::CellPrefab)
        .Field("StartMagnetPositions", &C::StartMagnetPositions)
        .Field("TutorialHand", &C::TutorialHand)
        .Field("Desc", &C::Desc)
        .Field("FinalAudioSource", &C::FinalAudioSource);
  }

 public:
  // The magnet template (deactivated when the activity is made).
  Eng::Handle<Eng::SceneObject> MagnetPrefab;
  // The cell template (deactivated once the cells are made).
  Eng::Handle<Eng::SceneObject> CellPrefab;
  // The tray slots, one magnet each.
  std::vector<Eng::Handle<Eng::Transform>> StartMagnetPositions;
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // The board area the cells divide among themselves.
  Eng::Handle<Eng::BoxCollider2D> Desc;
  // Played (with its own clip) when the last target cell gets its magnet.
  Eng::Handle<Eng::AudioSource> FinalAudioSource;
};

}  // namespace Halcyra::Velmora::Math::Activities::PlaceMagnets
