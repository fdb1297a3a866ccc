#pragma once
// The pencil painting engine: coloured pencils the child drags onto white
// pictures; a pencil sent to a picture scribbles over the picture's box in a
// zig-zag, leaving mask stamps under its tip that uncover the colour, and
// at the end the picture is coloured and says so.
//
//   PencilController  a pencil: pointer down takes it (Selected, enlarged, on
//                     top), a drag moves it by the pointer's movement, the end
//                     of the drag drops it (Dropped), a release without a drag
//                     lets it go (Returned); BeginPaint scribbles, Return flies
//                     it back (Returned)
//   ItemController    a picture: white until painting starts, tinted with
//                     clones of its materials, painted (Painted) when the
//                     scribble ends; a tap on a white picture is Selected
//   ManagedSkeletonRendererCustomMaterials  the picture's material overrides
//                     read and written as one array
//
// The scribble (ScribblePath): over the box B with countX = ceil(size.x /
// MinSize.x) and countY = ceil(size.y / MinSize.y) steps, the left-and-top
// edge points (bottom-left corner up, then the top edge to the right)
// interleaved with the bottom-and-right edge points (the bottom edge to the
// right, then the right edge up): 2 x (countX + countY + 1) moves of 0.1 s.
// Stamps: one at the end of every move, and within a frame of every move but
// the first one per Distance travelled.
//
// Both are interactive items of a live lesson: the pencil a draggable
// controller (world positions, the synchroniser replays them), the picture a
// tappable one (its taps replayed, so a watcher paints the tapped picture
// too). Single precision.
//
// A pencil moves by the pointer's movement from wherever it stands, and a
// press reaches a playing device's pencil only once it is back. A watching
// device replays the press later, on a clock that may run behind: its
// pencil may still scribble or fly back. So a press first lands what the
// pencil's own clock still runs (the scribble with its picture painted, the
// flight back with its Returned), on every device, and the drag then moves
// it from the same place. A picture takes a tap only while the activity
// says so (TakesTaps); a tap it refuses is not raised, so a watching device
// never replays it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/anim/skeleton.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/component.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/activities/velmora_heroes.h"

namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil {

// A picture's material overrides as one array of replacements.
class ManagedSkeletonRendererCustomMaterials : public Anim::SkeletonRendererCustomMaterials {
  SYSTEM_CLASS(ManagedSkeletonRendererCustomMaterials,
               "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.ManagedSkeletonRendererCustomMaterials",
               Anim::SkeletonRendererCustomMaterials)

 public:
  // Every override's replacement, in list order.
  std::vector<Eng::Handle<Eng::Material>> Materials() const;
  // Override i gets value[i] (disabled when it is its source material); the
  // list is re-applied once per element. Values past the list are ignored.
  void SetMaterials(const std::vector<Eng::Handle<Eng::Material>>& value);
};

class PencilHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(PencilHierarchy, "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.PencilHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = PencilHierarchy;
    t.Field("Color", &C::Color)
        .Field("SimpleDraggableBehaviour", &C::SimpleDraggableBehaviour)
        .Field("SortingGroup", &C::SortingGroup)
        .Field("SpriteRenderer", &C::SpriteRenderer);
  }

 public:
  Eng::Color Color = Eng::Color(1, 1, 1, 1);
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> SimpleDraggableBehaviour;
  Eng::Handle<Eng::SortingGroup> SortingGroup;
  Eng::Handle<Eng::SpriteRenderer> SpriteRenderer;
};

class ItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(ItemHierarchy, "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.ItemHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = ItemHierarchy;
    t.Field("Area", &C::Area)
        .Field("White", &C::White)
        .Field("Animator", &C::Animator)
        .Field("CustomMaterials", &C::CustomMaterials)
        .Field("SimpleDraggableBehaviour", &C::SimpleDraggableBehaviour)
        .Field("Target", &C::Target)
        .Field("SpeakerButtonHierarchy", &C::SpeakerButtonHierarchy);
  }

 public:
  // The hit area; its world bounds are the box the pencil scribbles over.
  Eng::Handle<Eng::PolygonCollider2D> Area;
  // The white cover, switched off once painted.
  Eng::Handle<Eng::SceneObject> White;
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<ManagedSkeletonRendererCustomMaterials> CustomMaterials;
  // The tap source (pointer up).
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> SimpleDraggableBehaviour;
  // The word the picture stands for.
  std::string Target;
  Eng::Handle<Halcyra::Velmora::SpeakerButtonHierarchy> SpeakerButtonHierarchy;
};

class VelmoraPaintObjectWithPencilCommonHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraPaintObjectWithPencilCommonHierarchy,
               "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.VelmoraPaintObjectWithPencilCommonHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraPaintObjectWithPencilCommonHierarchy;
    t.Field("Mask", &C::Mask)
        .Field("MinSize", &C::MinSize)
        .Field("Distance", &C::Distance)
        .Field("TutorialHand", &C::TutorialHand)
        .Field("Rindle", &C::Rindle)
        .Field("Pencils", &C::Pencils)
        .Field("AudioSource", &C::AudioSource)
        .Field("TakePencilClip", &C::TakePencilClip)
        .Field("MovePencilClip", &C::MovePencilClip)
        .Field("MoveBackPencilClip", &C::MoveBackPencilClip)
        .Field("ObjectDisappearanceClip", &C::ObjectDisappearanceClip)
        .Field("DrawAudioSource", &C::DrawAudioSource);
  }

 public:
  // The stamp a pencil leaves.
  Eng::Handle<Eng::SceneObject> Mask;
  // The largest zig-zag step.
  Eng::Vector2 MinSize = Eng::Vector2(0.4f, 0.4f);
  // Stamp spacing within one frame's move.
  float Distance = 0.5f;
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // The hero with the sign.
  Eng::Handle<Halcyra::Velmora::VelmoraHeroWithSignHierarchy> Rindle;
  std::vector<Eng::Handle<PencilHierarchy>> Pencils;
  Eng::Handle<Eng::AudioSource> AudioSource;
  Eng::Handle<Eng::AudioClip> TakePencilClip;
  Eng::Handle<Eng::AudioClip> MovePencilClip;
  Eng::Handle<Eng::AudioClip> MoveBackPencilClip;
  Eng::Handle<Eng::AudioClip> ObjectDisappearanceClip;
  Eng::Handle<Eng::AudioSource> DrawAudioSource;
};

// The scribble's points over the box (see the file comment).
std::vector<Eng::Vector3> ScribblePath(const Eng::Bounds& box, Eng::Vector2 minSize);

class ItemController;

class PencilController final : public Quarn::Disposable::DisposableBase, public DraggableControllerEvents {
  SYSTEM_CLASS(PencilController, "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.PencilController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  using PencilEvent = System::Event<PencilController&>;
  static constexpr float MoveDuration = 0.1f;
  static constexpr float ScaleDuration = 0.3f;
  static constexpr float FadeDuration = 0.3f;
  static constexpr float SelectedScale = 1.1f;
  static constexpr float ReturnSpeed = 5.0f;
  static constexpr float MaxFreeReturn = 0.5f;
  static constexpr float ReturnAfterPainting = 1.5f;
  static constexpr int HeldOrder = 50;
  static constexpr int PaintingOrder = 25;
  static constexpr int CopyOrder = 20;

  // Takes the transform, the start position and scale and the sorting
  // order, then listens to the pencil's draggable behaviour.
  PencilController(Eng::Handle<PencilHierarchy> hierarchy, Eng::Handle<Eng::Camera> camera,
                   Eng::Handle<VelmoraPaintObjectWithPencilCommonHierarchy> common);

  PencilEvent Selected;
  PencilEvent Dropped;
  PencilEvent PaintCompleted;
  System::Event<> Returned;

  const Eng::Handle<PencilHierarchy>& Hierarchy() const { return _hierarchy; }
  Eng::Vector2 Position() const;
  Eng::Vector3 StartPosition() const { return _startPosition; }
  bool IsFree() const { return !_moveStarted && !_painting; }
  bool IsSelected() const { return _isSelected; }
  bool IsPainting() const { return _painting; }
  bool IsMoveStarted() const { return _moveStarted; }
  // Listening to the pointer (not while faded, painting or returning).
  bool IsSubscribed() const { return _subscribed; }
  Eng::Vector3 CurrentTargetScale() const;
  // The stamps this pencil made that still exist.
  const std::vector<Eng::Handle<Eng::SceneObject>>& Stamps() const { return _stamps; }

  void SetSelected(bool selected);
  void Fade(float delay);
  void Show();
  void BeginPaint(const std::shared_ptr<ItemController>& item);
  void Return(float minDuration);
  // The scribble and the flight back that still run end at once, with all
  // they bring (see the file comment).
  void FinishMoves();
  // A scribble or a flight back runs.
  bool IsMoving() const { return _moves && _moves->IsActive(); }
  // A copy without its draggable behaviour, drawn 20 above the pencil.
  Eng::Handle<Eng::SceneObject> GetCopy() const;
  // The copy's alpha = alpha x 0.5, its colour kept.
  static void DoFade(const Eng::Handle<Eng::SceneObject>& copy, float alpha);
  void Subscribe();
  void UnSubscribe();

  // --- IDraggableController: world positions ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

 private:
  Eng::Vector3 WorldPoint(const Eng::PointerEventDataPtr& e) const;
  void SetSortingOrder(int order);
  void PlayOnce(const Eng::Handle<Eng::AudioClip>& clip);
  void PaintPoint(Eng::Vector3 point, ItemController& item);

  Eng::Handle<PencilHierarchy> _hierarchy;
  Eng::Handle<Eng::Camera> _camera;
  Eng::Handle<VelmoraPaintObjectWithPencilCommonHierarchy> _common;
  Eng::Handle<Eng::Transform> _transform;
  Eng::Vector3 _startPosition;
  Eng::Vector3 _startScale;
  Quarn::Disposable::DisposableToken<> _moveToken;
  // The running scribble or flight back (what FinishMoves lands).
  Tweening::TweenPtr _moves;
  Quarn::Disposable::DisposableToken<> _fadeToken;
  int _sortingOrderBase = 0;
  bool _moveStarted = false;
  bool _painting = false;
  bool _isSelected = false;
  bool _subscribed = false;
  Eng::Vector3 _lastPointer;
  Eng::Vector3 _lastPosition;
  std::vector<Eng::Handle<Eng::SceneObject>> _stamps;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class ItemController final : public Quarn::Disposable::DisposableBase, public IPointerClickController {
  SYSTEM_CLASS(ItemController, "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.ItemController",
               Quarn::Disposable::DisposableBase, IPointerClickController)

 public:
  using ItemEvent = System::Event<ItemController&>;
  static constexpr const char* ActionTrigger = "Action";
  static constexpr float SpeakerDelay = 4.0f;
  static constexpr float SpeakerFade = 0.7f;
  static constexpr float ShrinkDuration = 0.8f;
  static std::int32_t Action();

  ItemController(Eng::Handle<ItemHierarchy> hierarchy, bool isTarget,
                 std::shared_ptr<VelmoraConversationPlayer> conversationPlayer);

  ItemEvent Selected;
  ItemEvent Painted;

  const Eng::Handle<ItemHierarchy>& Hierarchy() const { return _hierarchy; }
  bool IsWhite() const { return _isWhite; }
  bool IsPainted() const { return _isPainted; }
  bool IsTarget() const { return _isTarget; }
  Eng::Transform* Transform() const { return _hierarchy->GetTransform().Get(); }
  const std::vector<Eng::Handle<Eng::SceneObject>>& Masks() const { return _masks; }
  const std::shared_ptr<SpeakerButtonController>& SpeakerButton() const { return _speakerButton; }
  Eng::Vector3 TutorialHandPosition() const { return GetBounds().Center(); }
  std::shared_ptr<Quarn::Engine::AudioClipReference> ItemAudioClipReference() const;

  // Asked before a tap of the child's is taken (and raised); none: always.
  void SetTakesTaps(std::function<bool()> takesTaps) { _takesTaps = std::move(takesTaps); }

  bool IsOver(const PencilController& pencil) const;
  Eng::Bounds GetBounds() const;
  void BeginPaint(Eng::Color color);
  void AssignMask(const Eng::Handle<Eng::SceneObject>& stamp);
  void SetPainted();

  // --- IPointerClickController: a tap (world position) ---
  bool IsClickDisabled() const override { return _clickDisabled; }
  void SetIsClickDisabled(bool value) override { _clickDisabled = value; }
  PositionEvent& Click() override { return _click; }
  void OnHandlePointerClick(Eng::Vector3 position) override;

 private:
  void ListenToTaps();

  Eng::Handle<ItemHierarchy> _hierarchy;
  std::vector<Eng::Handle<Eng::SceneObject>> _masks;
  std::shared_ptr<VelmoraConversationPlayer> _conversationPlayer;
  std::shared_ptr<SpeakerButtonController> _speakerButton;
  bool _isWhite = true;
  bool _isPainted = false;
  bool _isTarget;
  bool _clickDisabled = false;
  PositionEvent _click;
  std::function<bool()> _takesTaps;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

void RegisterPencilPaintingTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil
