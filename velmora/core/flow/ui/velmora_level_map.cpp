/*
 * Shows a section's levels as a row of items on a panel that can be dragged, flung or moved to a
 * chosen item. The view controller creates the items and the mover, and the mover announces every
 * panel movement so that the items can adjust their height. A click on an open level moves its
 * item to x = 0; the mover then raises Focused, the map locks all input, and the item flies off
 * with the heroes. When the flight ends, the level is sent out as selected.
 */
#include "velmora/core/flow/ui/velmora_level_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/services/service_container.h"
#include "engine/animation/animator_state_behaviours.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/render/material.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/tween/tweens.h"
#include "velmora/core/flow/velmora_level_data.h"

namespace Halcyra::Velmora::Core::Ui {

namespace {
using Item = VelmoraSelectLevelItemController;
using Visual = VelmoraSelectLevelItemController::VisualState;

// These helpers skip an empty handle, so a hierarchy may leave out an icon or an animator.
void SetActive(const Eng::Handle<Eng::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void SetBool(const Eng::Handle<Eng::Animator>& animator, const char* name, bool value) {
  if (animator) animator->SetBool(name, value);
}
void SetInteger(const Eng::Handle<Eng::Animator>& animator, const char* name, int value) {
  if (animator) animator->SetInteger(name, value);
}
}  // namespace

// ------------------------------------------------------------ item

VelmoraSelectLevelItemController::VelmoraSelectLevelItemController(
    Eng::Handle<Eng::SceneObject> instance, int index, LevelHandle level,
    Eng::Handle<Halcyra::Lib::Util::DraggableBehaviour> scrollPanel, float distanceBetweenItems)
    : _instance(std::move(instance)), _index(index), _distanceBetweenItems(distanceBetweenItems) {
  if (!_instance) throw System::ArgumentNullException("instance");
  // The button and tween callbacks check _alive before they touch the item, as they may fire after
  // it is disposed.
  AddDisposable([this] { _alive.reset(); });
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraSelectLevelItemHierarchy>();
  if (!_hierarchy) throw System::NullReferenceException("The level item has no VelmoraSelectLevelItemHierarchy.");
  if (auto& button = _hierarchy->Button) {
    std::weak_ptr<bool> alive = _alive;
    using Data = Eng::PointerEventDataPtr;
    button->PointerClick.Subscribe([this, alive](Data) {
      if (!alive.expired()) _clicked.Raise(this);
    });
    // The pointer events land on the item's button, so they are passed on to the scroll panel;
    // without this a drag that starts on an item would not move the map. The initial press matters
    // too, because the mover takes its starting point from it.
    button->PointerDown.Subscribe([scrollPanel](Data e) {
      if (scrollPanel) scrollPanel->OnInitializePotentialDrag(e);
    });
    button->BeginDrag.Subscribe([scrollPanel](Data e) {
      if (scrollPanel) scrollPanel->OnBeginDrag(e);
    });
    button->Drag.Subscribe([scrollPanel](Data e) {
      if (scrollPanel) scrollPanel->OnDrag(e);
    });
    button->EndDrag.Subscribe([scrollPanel](Data e) {
      if (scrollPanel) scrollPanel->OnEndDrag(e);
    });
    // A second PointerDown handler beside the forwarding one: the item darkens while pressed and
    // gets its own colours back on release.
    button->PointerDown.Subscribe([this, alive](Data) {
      if (!alive.expired()) SetColor(PressedShade);
    });
    button->PointerUp.Subscribe([this, alive](Data) {
      if (!alive.expired()) SetColor(1.0f);
    });
  }
  _levelDescription = std::move(level);
  UpdateYPosition();
  // The original colours are kept so that SetColor scales from them each time and repeated presses
  // do not darken the item further. A missing renderer still gets an empty list, which keeps both
  // lists on the same index.
  for (const auto& renderer : _hierarchy->Renderers) {
    std::vector<Eng::Color> colors;
    if (renderer)
      for (const auto& material : renderer->GetMaterials()) colors.push_back(material ? material->MainColor() : Eng::Color());
    _colors.push_back(std::move(colors));
  }
}

Eng::Handle<Eng::Transform> VelmoraSelectLevelItemController::Transform() const {
  return _instance ? _instance->GetTransform() : nullptr;
}

// Places the item on a wave along x, y = 0.3 - 0.3 * cos(pi * x / distance). At x = 0 the height
// is 0, at one distance 0.6, at two distances 0 again, so neighbours alternate between low and
// high. It has to run again whenever the panel moves, since that changes x.
void VelmoraSelectLevelItemController::UpdateYPosition() {
  if (!_instance) return;
  Eng::Transform* transform = _instance->TransformPtr();
  Eng::Vector3 position = transform->Position();
  const double angle =
      static_cast<double>(position.x) * std::numbers::pi / static_cast<double>(_distanceBetweenItems);
  const float cosine = static_cast<float>(std::cos(angle));
  position.y = 0.3f - 0.3f * cosine;
  transform->SetPosition(position);
}

void VelmoraSelectLevelItemController::SetColor(float fade) {
  // Both loops stop at the shorter list, so a renderer or material added after construction is
  // left alone. Alpha keeps its stored value, as only r, g and b are scaled.
  for (std::size_t r = 0; r < _hierarchy->Renderers.size() && r < _colors.size(); ++r) {
    const auto& renderer = _hierarchy->Renderers[r];
    if (!renderer) continue;
    auto materials = renderer->GetMaterials();
    for (std::size_t m = 0; m < materials.size() && m < _colors[r].size(); ++m) {
      if (!materials[m]) continue;
      Eng::Color color = _colors[r][m];
      color.r *= fade;
      color.g *= fade;
      color.b *= fade;
      materials[m]->SetMainColor(color);
    }
  }
}

bool VelmoraSelectLevelItemController::HasVideoActivity() const {
  if (!_levelDescription) return false;
  return std::any_of(_levelDescription->Activities.begin(), _levelDescription->Activities.end(),
                     [](const Eng::Handle<VelmoraActivityDescription>& activity) {
                       return static_cast<bool>(activity.As<VelmoraVideoActivity>());
                     });
}

// A level with at least one video activity shows the video icon in place of its title; other
// levels get their label text, or an empty one without a description. When not visible, both are
// switched off.
void VelmoraSelectLevelItemController::ShowTitle(bool visible) {
  Eng::Handle<Eng::SceneObject> title = _hierarchy->Title ? _hierarchy->Title->GetSceneObject() : nullptr;
  if (visible && !HasVideoActivity()) {
    if (_hierarchy->Title) _hierarchy->Title->SetText(_levelDescription ? _levelDescription->LabelText : "");
    SetActive(_hierarchy->VideoIcon, false);
  } else if (visible) {
    SetActive(_hierarchy->VideoIcon, true);
    SetActive(title, false);
  } else {
    SetActive(_hierarchy->VideoIcon, false);
    SetActive(title, false);
  }
}

// Each case sets only what it needs on top of the prefab's own look and undoes nothing from an
// earlier state, so it expects a freshly created item, as in CreateItems.
void VelmoraSelectLevelItemController::SetVisualState(VisualState state) {
  _state = state;
  const auto& animator = _hierarchy->Animator;
  switch (state) {
    case Visual::NotCompleted:
      SetBool(animator, "Have_scroll", true);
      SetBool(animator, "Glowed", true);
      SetInteger(animator, "Balloon_color", 2);
      ShowTitle(true);
      break;
    case Visual::Closed:
      SetBool(animator, "Have_scroll", true);
      ShowTitle(false);
      SetActive(_hierarchy->LockedIcon, true);
      break;
    case Visual::ComingSoon:
      ShowTitle(false);
      SetActive(_hierarchy->ComingSoonIcon, true);
      break;
    case Visual::Opened:
      // Completed levels alternate between two balloon colours: index 0 gets 4, index 1 gets 3,
      // index 2 gets 4 again.
      SetInteger(animator, "Balloon_color", _index % 2 == 0 ? 4 : 3);
      ShowTitle(true);
      break;
  }
}

void VelmoraSelectLevelItemController::SetStars(int count) {
  SetBool(_hierarchy->Animator, "Show_stars", true);
  SetInteger(_hierarchy->Animator, "Stars_count", count);
}

// Clears every handler on the button, the item's own as well as those forwarding to the scroll
// panel, so the item can then be neither clicked nor used to drag the map.
void VelmoraSelectLevelItemController::SetLocked() {
  if (auto& button = _hierarchy->Button) {
    button->PointerClick.Clear();
    button->PointerDown.Clear();
    button->BeginDrag.Clear();
    button->Drag.Clear();
    button->EndDrag.Clear();
    button->PointerUp.Clear();
  }
}

// Attaches the heroes to the item, starts their jump and, once the animator reports it completed,
// moves the item up; flightCompleted runs at the end of that movement. Without a heroes animator
// nothing starts and flightCompleted is not called.
void VelmoraSelectLevelItemController::FlyWithHeroes(
    Eng::Handle<Eng::Animator> heroesAnimator, std::function<void(VelmoraSelectLevelItemController*)> flightCompleted) {
  if (!heroesAnimator || !_instance) return;
  // Flip still holds the direction of the last panel movement, and it decides to which side the
  // scroll drops.
  const bool flip = heroesAnimator->GetBool("Flip");
  // Once they are children of the item, the heroes are carried along when it rises.
  heroesAnimator->GetTransform()->SetParent(_instance->TransformPtr(), true);
  const bool notCompleted = _state == Visual::NotCompleted;
  heroesAnimator->SetBool("Have_scroll", notCompleted);
  if (notCompleted && _hierarchy->Animator)
    _hierarchy->Animator->SetTrigger(flip ? "Drop_scroll_left" : "Drop_scroll_right");
  heroesAnimator->SetBool("Jump", true);
  std::weak_ptr<bool> alive = _alive;
  for (const auto& reactor : heroesAnimator->GetBehaviours<Halcyra::Lib::Animation::AnimatorStateReactorBehaviour>()) {
    // Only the reactors tagged for the end of the jump may start the flight; those for other
    // states are passed over.
    if (reactor->Tag() != JumpCompletedTag) continue;
    AddDisposable(reactor->InRange.Subscribe([this, alive, flightCompleted](const Eng::AnimatorStateInfo&) {
      // The item flies once, whichever reactor reports first.
      if (alive.expired() || _flying) return;
      _flying = true;
      auto tween = Tweening::MoveY(_instance->TransformPtr(), FlightHeight, FlightDuration);
      tween->OnComplete([this, alive, flightCompleted] {
        if (!alive.expired() && flightCompleted) flightCompleted(this);
      });
      AddDisposable(tween);
    }));
  }
}

// ------------------------------------------------------------ mover

VelmoraLevelContentPanelMover::VelmoraLevelContentPanelMover(Eng::Handle<VelmoraSelectLevelViewHierarchy> hierarchy,
                                                             std::shared_ptr<VelmoraContextProvider> velmoraContext,
                                                             int numberOfLevels)
    : _hierarchy(std::move(hierarchy)), _velmoraContext(std::move(velmoraContext)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  // The panel's leftmost position, with the last item at x = 0. With 5 levels at distance 3 it is
  // 3 * (1 - 5) = -12, so the panel rests between -12 and 0; a single level leaves only 0.
  _minX = _hierarchy->DistanceBetweenItems * static_cast<float>(1 - numberOfLevels);
  if (auto& panel = _hierarchy->ScrollPanel) {
    std::weak_ptr<bool> alive = _alive;
    // Wraps a member function as a handler that ignores events after disposal and events without
    // data.
    auto guard = [this, alive](auto action) {
      return [this, alive, action](const Eng::PointerEventDataPtr& e) {
        if (!alive.expired() && e) (this->*action)(e);
      };
    };
    _panelSubscriptions.push_back(
        panel->InitializePotentialDragHandler.Subscribe(guard(&VelmoraLevelContentPanelMover::HandlePotentialDrag)));
    // The first drag event already moves the panel, so the distance covered since the press is not
    // lost.
    _panelSubscriptions.push_back(panel->BeginDrag.Subscribe([this, alive](const Eng::PointerEventDataPtr& e) {
      if (!alive.expired() && e) MoveTo(e->Position());
    }));
    _panelSubscriptions.push_back(panel->Drag.Subscribe([this, alive](const Eng::PointerEventDataPtr& e) {
      if (!alive.expired() && e) MoveTo(e->Position());
    }));
    _panelSubscriptions.push_back(
        panel->EndDrag.Subscribe(guard(&VelmoraLevelContentPanelMover::HandleEndDrag)));
  }
}

// Input is cut off first so that no handler can start a new move while the current one is being
// stopped.
void VelmoraLevelContentPanelMover::OnDispose() {
  SetLocked();
  DisposeMove();
  _alive.reset();
}

Eng::Transform* VelmoraLevelContentPanelMover::Panel() const {
  return _hierarchy && _hierarchy->ContentPanel ? _hierarchy->ContentPanel.Get() : nullptr;
}

void VelmoraLevelContentPanelMover::SetHeroes(const char* parameter, bool value) {
  if (_hierarchy) SetBool(_hierarchy->HeroesAnimator, parameter, value);
}

// A press stops a running move, so the panel halts under the pointer, and sets the point from
// which the next MoveTo measures its step.
void VelmoraLevelContentPanelMover::HandlePotentialDrag(const Eng::PointerEventDataPtr& data) {
  DisposeMove();
  const Eng::Vector2 pointer = data->Position();
  _lastPointerPosition = Eng::Vector3(pointer.x, pointer.y, 0.0f);
}

// Moves the panel by the pointer's step in world units: if the pointer goes from world x 1.0 to
// 1.5, the panel goes 0.5 to the right. The position is not limited here, so a drag can pull the
// panel past its ends until HandleEndDrag brings it back. Each step goes into the buffer from
// which the fling is worked out.
void VelmoraLevelContentPanelMover::MoveTo(Eng::Vector2 pointer) {
  Eng::Transform* panel = Panel();
  const auto& camera = _velmoraContext ? _velmoraContext->Camera() : nullptr;
  if (!panel || !camera) return;
  // Both points go through the camera as it is now, so a camera that moved between events adds
  // nothing to the step.
  const Eng::Vector3 now = camera->ScreenToWorldPoint(Eng::Vector3(pointer.x, pointer.y, 0.0f));
  const Eng::Vector3 last = camera->ScreenToWorldPoint(_lastPointerPosition);
  const float step = now.x - last.x;
  Eng::Vector3 position = panel->Position();
  position.x += step;
  panel->SetPosition(position);
  _lastPointerPosition = Eng::Vector3(pointer.x, pointer.y, 0.0f);
  _xChangeBuffer.Add(step);
  SetHeroes("Move", true);
  SetHeroes("Flip", step >= 0);
  _contentPanelPositionChanged.Raise();
}

void VelmoraLevelContentPanelMover::HandleEndDrag(const Eng::PointerEventDataPtr& data) {
  // The release position is applied first, so the last step counts both for the panel's place and
  // for the fling.
  MoveTo(data->Position());
  Eng::Transform* panel = Panel();
  if (!panel) return;
  const float fling = _xChangeBuffer.GetAverage(FlingPeriod) / FlingPeriod * FlingPeriod;
  const float current = panel->Position().x;
  const float target = current + fling;
  std::weak_ptr<bool> alive = _alive;
  auto stop = [this, alive] {
    if (!alive.expired()) OnStopMoving();
  };
  // A target inside the range is reached with an easing glide. Otherwise the panel settles at the
  // nearer end: with _minX = -12, a panel at -11 and a fling of -3 aim at -14, so it moves to -12.
  // Flip follows the distance really travelled, which after an overdrag can be opposite to the
  // fling.
  if (_minX <= target && target <= 0) {
    SetHeroes("Flip", fling >= 0);
    StartMove(target, FlingDuration, true, stop);
  } else {
    const float clamped = std::clamp(target, _minX, 0.0f);
    SetHeroes("Flip", clamped - current >= 0);
    StartMove(clamped, SettleDuration, false, stop);
  }
}

void VelmoraLevelContentPanelMover::StartMove(float targetX, float duration, bool outQuart,
                                              std::function<void()> onComplete) {
  // At most one tween may move the panel, so a previous one is stopped before the new one is made.
  DisposeMove();
  Eng::Transform* panel = Panel();
  if (!panel) return;
  auto tween = Tweening::MoveX(panel, targetX, duration);
  if (outQuart) tween->SetEase(Tweening::Ease::OutQuart);
  std::weak_ptr<bool> alive = _alive;
  // Raised on each tween update, so the items follow their wave during the move and not just at
  // its end.
  tween->OnUpdate([this, alive] {
    if (!alive.expired()) _contentPanelPositionChanged.Raise();
  });
  tween->OnComplete(std::move(onComplete));
  _moveSequence = tween;
}

void VelmoraLevelContentPanelMover::DisposeMove() {
  if (!_moveSequence) return;
  // The field is emptied before Kill, so anything called back from there finds no running move.
  // OnStopMoving is then called directly to end the heroes' moving animation.
  auto move = std::move(_moveSequence);
  _moveSequence = nullptr;
  move->Kill(false);
  OnStopMoving();
}

void VelmoraLevelContentPanelMover::OnStopMoving() {
  _moveSequence = nullptr;
  SetHeroes("Move", false);
}

// Shifts the panel so that the item comes to x = 0: with the panel at -3 and the item at 6, the
// target is -9. A speed of zero or less jumps there at once and does not raise Focused; a positive
// speed animates the move and raises it on arrival. The item is kept as a raw pointer and must
// outlive the move.
void VelmoraLevelContentPanelMover::FocusOnItem(VelmoraSelectLevelItemController* item, float speed) {
  if (!item) return;
  // Stopping the old move here, before "Move" is set below, matters: StartMove then finds nothing
  // to stop and does not switch the animation off again.
  DisposeMove();
  Eng::Transform* panel = Panel();
  auto transform = item->Transform();
  if (!panel || !transform) return;
  const float a = transform->Position().x;
  Eng::Vector3 position = panel->Position();
  const float target = position.x - a;
  if (speed <= 0) {
    position.x = target;
    panel->SetPosition(position);
    _contentPanelPositionChanged.Raise();
    return;
  }
  // An item to the right (a > 0) means the panel moves left, so Flip is false, the same rule as
  // for a drag.
  SetHeroes("Flip", a <= 0);
  SetHeroes("Move", true);
  // The time grows with the distance within fixed limits: 6 units at speed 12 give 0.5 before
  // clamping.
  const float duration = std::clamp(std::fabs(a) / speed, MinFocusDuration, MaxFocusDuration);
  std::weak_ptr<bool> alive = _alive;
  StartMove(target, duration, false, [this, alive, item] {
    if (alive.expired()) return;
    _focused.Raise(item);
    // Checked again because a Focused handler may have disposed the mover.
    if (!alive.expired()) OnStopMoving();
  });
}

// Ends dragging by dropping the panel subscriptions; a move already running is not stopped.
void VelmoraLevelContentPanelMover::SetLocked() {
  for (auto& subscription : _panelSubscriptions) subscription->Dispose();
  _panelSubscriptions.clear();
}

// ------------------------------------------------------------ map

VelmoraSelectLevelViewController::VelmoraSelectLevelViewController(const Eng::Handle<Eng::SceneObject>& mapTemplate,
                                                                   SectionHandle section, LevelHandle level)
    : _sectionDescription(std::move(section)) {
  if (!mapTemplate) throw System::ArgumentNullException("mapTemplate");
  if (!_sectionDescription) throw System::ArgumentNullException("section");
  AddDisposable([this] { _alive.reset(); });
  _velmoraContext =
      Quarn::Service::ServiceContainer::GetService<VelmoraContextProvider>(VelmoraConstants::VelmoraLayer);
  _instance = Eng::Instantiate(*mapTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraSelectLevelViewHierarchy>();
  if (!_hierarchy) throw System::NullReferenceException("The level map has no VelmoraSelectLevelViewHierarchy.");
  const int levels = static_cast<int>(_sectionDescription->Levels.size());
  // The mover must exist before CreateItems, which may use it to bring the starting level into
  // place.
  _contentPanelMover =
      AddDisposable(std::make_shared<VelmoraLevelContentPanelMover>(_hierarchy, _velmoraContext, levels));
  std::weak_ptr<bool> alive = _alive;
  AddDisposable(_contentPanelMover->Focused().Subscribe([this, alive](VelmoraSelectLevelItemController* item) {
    if (!alive.expired()) HandleFocused(item);
  }));
  // Subscribed before CreateItems for the same reason: that first jump shifts the items, and their
  // heights have to be worked out anew.
  AddDisposable(_contentPanelMover->ContentPanelPositionChanged().Subscribe([this, alive] {
    if (alive.expired()) return;
    for (const auto& item : _items) item->UpdateYPosition();
  }));
  CreateItems(level);
  // Hidden only after the items have been instantiated from it.
  SetActive(_hierarchy->ItemPrefab, false);
}

void VelmoraSelectLevelViewController::CreateItems(const LevelHandle& focusLevel) {
  auto data = std::dynamic_pointer_cast<VelmoraLevelDataController>(_velmoraContext->Data());
  if (!data) throw System::InvalidOperationException("The partner course context has no level progress data.");
  const auto& levels = _sectionDescription->Levels;
  const int count = static_cast<int>(levels.size());
  // One past the last completed level that is not coming soon, or 0 if there is none. With levels
  // 0 and 1 of five completed it is 2: item 2 can be played, 3 and 4 are closed. With no progress
  // only the first level is open.
  int openLimit = 0;
  for (int i = count - 1; i >= 0; --i) {
    const auto& level = levels[static_cast<std::size_t>(i)];
    if (level && !level->IsComingSoon && data->Get(level->Id)->Complited) {
      openLimit = i + 1;
      break;
    }
  }
  const float distance = _hierarchy->DistanceBetweenItems;
  Eng::Transform* content = _hierarchy->ContentPanel ? _hierarchy->ContentPanel.Get() : nullptr;
  std::weak_ptr<bool> alive = _alive;
  _items.reserve(levels.size());
  for (int i = 0; i < count; ++i) {
    const auto& level = levels[static_cast<std::size_t>(i)];
    // A missing level leaves a gap, as the later ones keep their own index and x. Positions in
    // _items can therefore differ from positions in Levels, which is why the focus is searched for
    // in _items below.
    if (!level || !_hierarchy->ItemPrefab) continue;
    auto instance = Eng::Instantiate(*_hierarchy->ItemPrefab, Eng::Vector3(distance * static_cast<float>(i), 0, 0),
                                     Eng::Quaternion::Identity(), content);
    auto item = std::make_shared<Item>(instance, i, level, _hierarchy->ScrollPanel, distance);
    const auto record = data->Get(level->Id);
    // The order of the cases counts: a coming-soon level is shown as such whatever its record
    // says, then come levels beyond the limit, and only completed ones get stars.
    if (level->IsComingSoon) {
      item->SetVisualState(Visual::ComingSoon);
    } else if (i > openLimit && !record->Complited) {
      item->SetVisualState(Visual::Closed);
    } else if (record->Complited) {
      item->SetVisualState(Visual::Opened);
      item->SetStars(LevelProgressHelper::GetStars(record->ActivitiesCompleted,
                                                   static_cast<int>(level->Activities.size())));
    } else {
      item->SetVisualState(Visual::NotCompleted);
    }
    AddDisposable(item->Clicked().Subscribe([this, alive](Item* clicked) {
      if (!alive.expired()) HandleItemClicked(clicked);
    }));
    AddDisposable(item);
    _items.push_back(std::move(item));
  }
  // A focus level that is null or not found leaves index 0, and the panel stays where it is.
  std::size_t focusIndex = 0;
  for (std::size_t i = 0; i < _items.size(); ++i)
    if (focusLevel && _items[i]->LevelDescription() == focusLevel) {
      focusIndex = i;
      break;
    }
  // Speed 0 places the panel without raising Focused, so opening the map on a level does not
  // select it.
  if (focusIndex > 0) _contentPanelMover->FocusOnItem(_items[focusIndex].get(), 0);
}

void VelmoraSelectLevelViewController::HandleItemClicked(Item* item) {
  if (!item) return;
  // Clicks on closed and coming-soon levels are ignored.
  if (item->State() == Visual::Opened || item->State() == Visual::NotCompleted)
    _contentPanelMover->FocusOnItem(item, ClickFocusSpeed);
}

// Input is locked before the flight begins, so no other level can be chosen and the map cannot be
// dragged while the item flies.
void VelmoraSelectLevelViewController::HandleFocused(Item* item) {
  for (const auto& each : _items) each->SetLocked();
  _contentPanelMover->SetLocked();
  auto signals = _velmoraContext->Signals();
  auto section = _sectionDescription;
  // The callback runs later, at the end of the flight, so it carries its own copies of the signals
  // and the section and does not reach back into the map.
  item->FlyWithHeroes(_hierarchy->HeroesAnimator, [signals, section](Item* flown) {
    auto level = flown->LevelDescription();
    signals->SendLevelSelected(section, level);
  });
}

}  // namespace Halcyra::Velmora::Core::Ui
