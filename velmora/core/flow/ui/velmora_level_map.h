#pragma once
// The level map of a section in the stand-alone course flow: the
// section's levels stand as items in a row on a long horizontal panel that
// the child drags sideways; the items bob on a wave as they pass; each
// shows whether its level is open, started, closed or coming soon, and the
// stars of a completed level. Tapping an open item scrolls the map to it,
// the heroes jump onto it and fly away with it, and the level starts.
//
// Positions are world positions. The map template has its content panel
// at x 0, so item i stands at x = i × DistanceBetweenItems, and moving the
// panel to x = −i × DistanceBetweenItems brings item i to the focus point
// x 0.
//
// Every level up to and including the one after the last completed level
// (coming-soon levels never count) is playable, a completed level always;
// the others are closed.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "engine/behaviours/draggable_object.h"
#include "engine/float_change_buffer.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/context/velmora_context_provider.h"
#include "velmora/core/context/velmora_signals.h"

namespace Halcyra::Velmora::Core::Ui {

// The map template's parts.
class VelmoraSelectLevelViewHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraSelectLevelViewHierarchy, "Halcyra.Velmora.Core.Ui.VelmoraSelectLevelViewHierarchy",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using C = VelmoraSelectLevelViewHierarchy;
    t.Field("ScrollPanel", &C::ScrollPanel)
        .Field("ContentPanel", &C::ContentPanel)
        .Field("HeroesAnimator", &C::HeroesAnimator)
        .Field("ItemPrefab", &C::ItemPrefab)
        .Field("DistanceBetweenItems", &C::DistanceBetweenItems);
  }
  VelmoraSelectLevelViewHierarchy() { SetReceivesFrameCalls(false); }

  // Receives the drags over the map.
  Eng::Handle<Halcyra::Lib::Util::DraggableBehaviour> ScrollPanel;
  // What moves; the items are its children.
  Eng::Handle<Eng::Transform> ContentPanel;
  // Bools "Flip", "Move", "Have_scroll", "Jump".
  Eng::Handle<Eng::Animator> HeroesAnimator;
  Eng::Handle<Eng::SceneObject> ItemPrefab;
  float DistanceBetweenItems = 1.0f;
};

// The level item template's parts.
class VelmoraSelectLevelItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraSelectLevelItemHierarchy, "Halcyra.Velmora.Core.Ui.VelmoraSelectLevelItemHierarchy",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using C = VelmoraSelectLevelItemHierarchy;
    t.Field("Animator", &C::Animator)
        .Field("Title", &C::Title)
        .Field("Button", &C::Button)
        .Field("LockedIcon", &C::LockedIcon)
        .Field("ComingSoonIcon", &C::ComingSoonIcon)
        .Field("VideoIcon", &C::VideoIcon)
        .Field("Renderers", &C::Renderers);
  }
  VelmoraSelectLevelItemHierarchy() { SetReceivesFrameCalls(false); }

  // Bools "Have_scroll", "Glowed", "Show_stars"; ints "Balloon_color",
  // "Stars_count"; triggers "Drop_scroll_left", "Drop_scroll_right".
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<Eng::RichTextLabel> Title;
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> Button;
  Eng::Handle<Eng::SceneObject> LockedIcon;
  Eng::Handle<Eng::SceneObject> ComingSoonIcon;
  Eng::Handle<Eng::SceneObject> VideoIcon;
  // Darkened while pressed.
  std::vector<Eng::Handle<Eng::Renderer>> Renderers;
};

class VelmoraSelectLevelItemController : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraSelectLevelItemController, "Halcyra.Velmora.Core.Ui.VelmoraSelectLevelItemController",
               Quarn::Disposable::DisposableBase)

 public:
  enum class VisualState : std::int32_t { Opened = 0, NotCompleted = 1, Closed = 2, ComingSoon = 3 };

  static constexpr float PressedShade = 0.95f;
  static constexpr float FlightHeight = 10.0f;
  static constexpr float FlightDuration = 2.0f;
  static constexpr const char* JumpCompletedTag = "JumpCompleted";

  // Owns the instance; the button's pointer events raise Clicked, press and
  // release the item's colours and pass drags on to the scroll panel (a
  // drag that starts on an item scrolls the map).
  VelmoraSelectLevelItemController(Eng::Handle<Eng::SceneObject> instance, int index, LevelHandle level,
                                   Eng::Handle<Halcyra::Lib::Util::DraggableBehaviour> scrollPanel,
                                   float distanceBetweenItems);

  System::Event<VelmoraSelectLevelItemController*>& Clicked() { return _clicked; }
  const LevelHandle& LevelDescription() const { return _levelDescription; }
  VisualState State() const { return _state; }
  int Index() const { return _index; }
  Eng::Handle<Eng::Transform> Transform() const;
  const Eng::Handle<VelmoraSelectLevelItemHierarchy>& Hierarchy() const { return _hierarchy; }

  void SetVisualState(VisualState state);
  // "Show_stars" on, "Stars_count" the count.
  void SetStars(int count);
  // World y = 0.3 − 0.3 × cos(x × π ÷ distance), x and z kept.
  void UpdateYPosition();
  // Every colour of every material of the renderers as recorded, with red,
  // green and blue times the fade.
  void SetColor(float fade);
  // The button's six pointer events are cleared: the item no longer reacts.
  void SetLocked();
  // The heroes jump onto the item; when their jump completes the item flies
  // up with them (to world y 10 in 2 s), then flightCompleted(item).
  void FlyWithHeroes(Eng::Handle<Eng::Animator> heroesAnimator,
                     std::function<void(VelmoraSelectLevelItemController*)> flightCompleted);

 private:
  void ShowTitle(bool visible);
  bool HasVideoActivity() const;

  System::Event<VelmoraSelectLevelItemController*> _clicked;
  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraSelectLevelItemHierarchy> _hierarchy;
  int _index;
  float _distanceBetweenItems;
  std::vector<std::vector<Eng::Color>> _colors;
  LevelHandle _levelDescription;
  VisualState _state = VisualState::Opened;
  bool _flying = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Scrolls the content panel: drags with a fling at the end, and focusing
// on an item.
class VelmoraLevelContentPanelMover : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraLevelContentPanelMover, "Halcyra.Velmora.Core.Ui.VelmoraLevelContentPanelMover",
               Quarn::Disposable::DisposableBase)

 public:
  static constexpr int BufferSize = 30;
  static constexpr float FlingPeriod = 0.3f;
  static constexpr float FlingDuration = 0.5f;
  static constexpr float SettleDuration = 0.3f;
  static constexpr float MinFocusDuration = 0.1f;
  static constexpr float MaxFocusDuration = 1.5f;

  VelmoraLevelContentPanelMover(Eng::Handle<VelmoraSelectLevelViewHierarchy> hierarchy,
                                std::shared_ptr<VelmoraContextProvider> velmoraContext, int numberOfLevels);

  System::Event<>& ContentPanelPositionChanged() { return _contentPanelPositionChanged; }
  System::Event<VelmoraSelectLevelItemController*>& Focused() { return _focused; }

  // Moves the panel so that the item stands at x 0: at once for a speed of
  // 0 or less (no Focused), else at that speed in 0.1 to 1.5 s, then
  // Focused. A running move is stopped first.
  void FocusOnItem(VelmoraSelectLevelItemController* item, float speed);
  // The map can no longer be dragged.
  void SetLocked();

  float MinX() const { return _minX; }
  bool IsMoving() const { return static_cast<bool>(_moveSequence); }

 protected:
  void OnDispose() override;

 private:
  void HandlePotentialDrag(const Eng::PointerEventDataPtr& data);
  void HandleEndDrag(const Eng::PointerEventDataPtr& data);
  void MoveTo(Eng::Vector2 pointer);
  void StartMove(float targetX, float duration, bool outQuart, std::function<void()> onComplete);
  // Stops the running move (its end does not run).
  void DisposeMove();
  void OnStopMoving();
  void SetHeroes(const char* parameter, bool value);
  Eng::Transform* Panel() const;

  System::Event<> _contentPanelPositionChanged;
  System::Event<VelmoraSelectLevelItemController*> _focused;
  Eng::Handle<VelmoraSelectLevelViewHierarchy> _hierarchy;
  std::shared_ptr<VelmoraContextProvider> _velmoraContext;
  float _minX = 0;
  Tweening::TweenPtr _moveSequence;
  Eng::Vector3 _lastPointerPosition;
  Halcyra::Lib::Util::FloatChangeBuffer _xChangeBuffer{BufferSize};
  std::vector<System::SubscriptionPtr> _panelSubscriptions;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class VelmoraSelectLevelViewController : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraSelectLevelViewController, "Halcyra.Velmora.Core.Ui.VelmoraSelectLevelViewController",
               Quarn::Disposable::DisposableBase)

 public:
  static constexpr float ClickFocusSpeed = 2.0f;

  // Instantiates the map (owned) with one item per level of the section and
  // focuses on the level (none, or the first: the panel stays).
  VelmoraSelectLevelViewController(const Eng::Handle<Eng::SceneObject>& mapTemplate, SectionHandle section,
                                   LevelHandle level);

  const Eng::Handle<Eng::SceneObject>& Instance() const { return _instance; }
  const Eng::Handle<VelmoraSelectLevelViewHierarchy>& Hierarchy() const { return _hierarchy; }
  const std::vector<std::shared_ptr<VelmoraSelectLevelItemController>>& Items() const { return _items; }
  const std::shared_ptr<VelmoraLevelContentPanelMover>& Mover() const { return _contentPanelMover; }

 private:
  void CreateItems(const LevelHandle& focusLevel);
  void HandleItemClicked(VelmoraSelectLevelItemController* item);
  void HandleFocused(VelmoraSelectLevelItemController* item);

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraSelectLevelViewHierarchy> _hierarchy;
  std::shared_ptr<VelmoraContextProvider> _velmoraContext;
  SectionHandle _sectionDescription;
  std::shared_ptr<VelmoraLevelContentPanelMover> _contentPanelMover;
  std::vector<std::shared_ptr<VelmoraSelectLevelItemController>> _items;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::Core::Ui
