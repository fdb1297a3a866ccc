/*
 * Turns button presses, drags and direct calls into a scroll view's normalised position, and
 * scales the view's items by where they stand. The public calls mostly just set flags and a target
 * handle; the movement happens in the Update methods, which read that state once per frame. The
 * snapper measures positions as fractions of the viewport's width from world rectangles, converts
 * a target item to a normalised position, and damps towards it until Arrive ends the glide. Its
 * searches walk the content's children in sibling order and depend on that order running left to
 * right.
 */
#include "ui/scroll/scroll_components.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/util/transform_util.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/input/input.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/scene_object.h"

namespace Quarn::Engine::UI {

using Eng::Handle;
using Eng::RectTransform;

namespace {
// Gives null for an empty handle or a transform that is not a RectTransform; the loops over
// children skip those.
RectTransform* AsRect(const Handle<Eng::Transform>& transform) {
  return dynamic_cast<RectTransform*>(transform.Get());
}
Eng::Rect WorldRect(const RectTransform& rect) { return RectTransformUtil::GetWorldRect(rect); }
}  // namespace

// --- ScrollRectScript --------------------------------------------------------

void ScrollRectScript::ButtonUpIsPressed() { buttonUp = mouseDown = true; }
void ScrollRectScript::ButtonDownIsPressed() { buttonDown = mouseDown = true; }
void ScrollRectScript::ButtonLeftIsPressed() { buttonLeft = mouseDown = true; }
void ScrollRectScript::ButtonRightIsPressed() { buttonRight = mouseDown = true; }

void ScrollRectScript::Start() { _scrollRect = GetComponent<Eng::ScrollRect>(); }

void ScrollRectScript::Update() {
  if (!mouseDown) return;
  // Down wins over up, up over right, and left is what remains, even if no direction flag is set.
  // With right and down both set the view scrolls down, and the release clears only the down flag,
  // so right stays set for the next press.
  bool* flag = buttonDown ? &buttonDown : buttonUp ? &buttonUp : buttonRight ? &buttonRight : &buttonLeft;
  // The release is handled before the check for a scroll view, so the flags are cleared even when
  // there is none.
  if (Eng::Input::GetMouseButtonUp(0)) {
    mouseDown = false;
    *flag = false;
    return;
  }
  if (!_scrollRect) return;
  if (flag == &buttonDown)
    _scrollRect->SetVerticalNormalizedPosition(_scrollRect->VerticalNormalizedPosition() - _scrollAmount);
  else if (flag == &buttonUp)
    _scrollRect->SetVerticalNormalizedPosition(_scrollRect->VerticalNormalizedPosition() + _scrollAmount);
  else if (flag == &buttonRight)
    _scrollRect->SetHorizontalNormalizedPosition(_scrollRect->HorizontalNormalizedPosition() + _scrollAmount);
  else
    _scrollRect->SetHorizontalNormalizedPosition(_scrollRect->HorizontalNormalizedPosition() - _scrollAmount);
}

void ScrollButton::OnPointerDown(const Eng::PointerEventDataPtr&) {
  if (!scrollRectScript) return;
  switch (isDownButton) {
    case Quarn::Side::Top: scrollRectScript->ButtonUpIsPressed(); break;
    case Quarn::Side::Right: scrollRectScript->ButtonRightIsPressed(); break;
    case Quarn::Side::Bottom: scrollRectScript->ButtonDownIsPressed(); break;
    case Quarn::Side::Left: scrollRectScript->ButtonLeftIsPressed(); break;
    case Quarn::Side::None: break;
  }
}

// --- ScrollViewElementScaler -------------------------------------------------

void ScrollViewElementScaler::Awake() {
  // The layout group may sit on a descendant such as the content, while the scroll view must be on
  // this very object.
  _layoutGroup = GetComponentInChildren<Eng::HorizontalOrVerticalLayoutGroup>();
  _scrollRect = GetComponent<Eng::ScrollRect>();
}

void ScrollViewElementScaler::Update() {
  if (!_scrollRect) return;
  RectTransform* viewport = _scrollRect->ViewportRect();
  auto content = _scrollRect->Content();
  if (!viewport || !content) return;
  const Eng::Rect view = WorldRect(*viewport);
  // Items are measured where the previous layout left them; the new scales affect positions only
  // through the re-lay below.
  for (auto& child : content->GetChildren()) {
    RectTransform* item = AsRect(child);
    if (!item) continue;
    Eng::Vector2 c = WorldRect(*item).Center();
    float f = 1;
    // An item beyond the edge takes the curve's end value: place 1.2 is evaluated at 1. With both
    // axes on the factors multiply, for example 0.7 * 0.8 = 0.56.
    if (_isHorizontal)
      f = _horizontalScaleCurve.Evaluate(std::clamp((c.x - view.XMin()) / view.Width(), 0.0f, 1.0f));
    if (_isVertical)
      f *= _verticalScaleCurve.Evaluate(std::clamp((c.y - view.YMin()) / view.Height(), 0.0f, 1.0f));
    item->SetLocalScale({f, f, f});
  }
  // Without a layout group below there is nothing to re-lay.
  if (!_layoutGroup) return;
  // The inputs are calculated before the layout is set, so that the items are placed from this
  // frame's scales and not the last ones.
  if (_isHorizontal) _layoutGroup->CalculateLayoutInputHorizontal();
  if (_isVertical) _layoutGroup->CalculateLayoutInputVertical();
  if (_isHorizontal) _layoutGroup->SetLayoutHorizontal();
  if (_isVertical) _layoutGroup->SetLayoutVertical();
}

// --- ScrollViewElementSnapperHorizontal --------------------------------------

void ScrollViewElementSnapperHorizontal::Awake() { _scrollRect = GetComponent<Eng::ScrollRect>(); }

void ScrollViewElementSnapperHorizontal::OnBeginDrag(const Eng::PointerEventDataPtr&) {
  // The state changes before the event is raised, so a listener already sees IsDragging true and
  // IsSnapping false. The snap target is left in place; only StopSnapping or an arrival clears it.
  _isSnapping = false;
  _isDragging = true;
  BeginDrag.Raise();
}

void ScrollViewElementSnapperHorizontal::OnEndDrag(const Eng::PointerEventDataPtr&) { StartSnapping(); }

void ScrollViewElementSnapperHorizontal::StartSnapping() {
  _snapTarget = GetCurrentSnappingTarget();
  _isSnapping = true;
  _isDragging = false;
}

// Clearing the drag flag matters because Update does not glide while it is set.
void ScrollViewElementSnapperHorizontal::CenterToItem(RectHandle item) {
  _snapTarget = std::move(item);
  _isSnapping = true;
  _isDragging = false;
}

void ScrollViewElementSnapperHorizontal::StopSnapping() {
  _snapTarget = {};
  _isSnapping = false;
}

// Requires a scroll view with a viewport; the callers check for both first.
float ScrollViewElementSnapperHorizontal::PlaceOf(const RectTransform& item) const {
  const Eng::Rect view = WorldRect(*_scrollRect->ViewportRect());
  return (WorldRect(item).Center().x - view.XMin()) / view.Width();
}

ScrollViewElementSnapperHorizontal::RectHandle ScrollViewElementSnapperHorizontal::GetCurrentSnappingTarget() const {
  if (!_scrollRect || !_scrollRect->Content() || !_scrollRect->ViewportRect()) return {};
  RectHandle best;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (auto& child : _scrollRect->Content()->GetChildren()) {
    RectTransform* item = AsRect(child);
    if (!item) continue;
    float d = std::abs(_normalizedSnapPosition - PlaceOf(*item));
    // Places grow from child to child, so distances fall and then rise, and the first one that is
    // no smaller ends the search. The strict comparison gives a tie to the earlier item.
    if (!(d < bestDistance)) break;
    bestDistance = d;
    best = RectHandle(item);
  }
  return best;
}

float ScrollViewElementSnapperHorizontal::GetTargetSnapH(const RectHandle& target, float) const {
  if (!target || !_scrollRect || !_scrollRect->Content() || !_scrollRect->ViewportRect()) return 0;
  RectTransform& content = *_scrollRect->Content();
  const RectTransform& viewport = *_scrollRect->ViewportRect();
  float w = WorldRect(content).Width() - WorldRect(viewport).Width();
  // The width difference is the divisor. If it is zero the layout may not have been built yet, so
  // it is rebuilt once and measured again.
  if (w == 0) {
    Eng::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    w = WorldRect(content).Width() - WorldRect(viewport).Width();
    if (w == 0) return 0;
  }
  // For content 240 wide in a view of 100, an item centred 120 from the content's left and a snap
  // position of 0.5: 120 / 140 - 0.5 * 100 / 140 = 0.5.
  return (WorldRect(*target).Center().x - WorldRect(content).XMin()) / w -
         _normalizedSnapPosition * WorldRect(viewport).Width() / w;
}

void ScrollViewElementSnapperHorizontal::Update() {
  if (!_isSnapping || _isDragging || !_scrollRect) return;
  // Recomputed each frame, so the glide follows an item that moves with the layout. Without a
  // target the last _targetH stays in force.
  if (_snapTarget) _targetH = GetTargetSnapH(_snapTarget, 0);
  float position = _scrollRect->HorizontalNormalizedPosition();
  position = Eng::EngineMath::SmoothDamp(position, _targetH, _snapVelocity, _smoothTime,
                                              std::numeric_limits<float>::infinity(),
                                              Eng::Time::DeltaTime());
  _scrollRect->SetHorizontalNormalizedPosition(position);
  // Both speed and distance must be small; otherwise a view passing the target at speed would
  // count as arrived.
  if (std::abs(_snapVelocity) < 0.01f && std::abs(position - _targetH) < 0.01f) Arrive();
}

void ScrollViewElementSnapperHorizontal::Arrive() {
  // Removes the last remainder of under 0.01 that the damping leaves.
  _scrollRect->SetHorizontalNormalizedPosition(_targetH);
  _isSnapping = false;
  RectHandle target = _snapTarget;
  // Listeners run before _centeredItem is updated, so CenteredItem still gives the previous item
  // to them.
  if (target) _onItemCentered.Invoke(target);
  _centeredItem = target;
  _snapTarget = {};
}

void ScrollViewElementSnapperHorizontal::SnapNow() {
  if (!_isSnapping || _isDragging || !_scrollRect) return;
  if (_snapTarget) _targetH = GetTargetSnapH(_snapTarget, 0);
  // Zeroed so that the next glide starts from rest.
  _snapVelocity = 0.0f;
  Arrive();
}

void ScrollViewElementSnapperHorizontal::Select(int delta) {
  RectHandle nearest = GetCurrentSnappingTarget();
  if (_centeredItem && nearest) {
    RectHandle base;
    // The item chosen by the last step is tried first, so a further step can start from it before
    // it has come to rest. If the nearest item is neither that one nor the centred one, the view
    // goes to the nearest without stepping.
    if (_nextToCenter && _nextToCenter == nearest) base = _nextToCenter;
    else if (_centeredItem == nearest) base = _centeredItem;
    if (base) {
      auto content = _scrollRect->Content();
      int i = base->GetSiblingIndex();
      // A step past either end stays on the same item: with 5 children, 4 + 1 gives 4 again.
      int index = (i + delta >= 0 && i + delta < content->ChildCount()) ? i + delta : i;
      RectHandle item(AsRect(content->GetChild(index)));
      _nextToCenter = item;
      _snapTarget = item;
    } else {
      _snapTarget = nearest;
    }
  } else {
    _snapTarget = nearest;
  }
  _isSnapping = true;
  _isDragging = false;
}

std::tuple<ScrollViewElementSnapperHorizontal::RectHandle, ScrollViewElementSnapperHorizontal::RectHandle, float>
ScrollViewElementSnapperHorizontal::GetSnapNeighbours() const {
  RectHandle left;
  float best = std::numeric_limits<float>::infinity();
  float lastPlace = 0;
  if (!_scrollRect || !_scrollRect->Content() || !_scrollRect->ViewportRect()) return {left, {}, 0.0f};
  for (auto& child : _scrollRect->Content()->GetChildren()) {
    RectTransform* item = AsRect(child);
    if (!item) continue;
    float p = PlaceOf(*item);
    lastPlace = p;
    float diff = _normalizedSnapPosition - p;
    // An item exactly on the snap point counts as the left neighbour.
    if (diff >= 0) {
      if (diff < best) {
        best = diff;
        left = RectHandle(item);
      }
      continue;
    }
    // With the left item 0.3 away and the right one 0.2, the fraction is 0.3 / 0.5 = 0.6. Where a
    // neighbour is lacking, the third value is a place in the viewport instead: the first item's
    // if none is on the left, the last item's if none is on the right.
    if (left) return {left, RectHandle(item), best / (best + std::abs(diff))};
    return {RectHandle(), RectHandle(item), p};
  }
  return {left, RectHandle(), lastPlace};
}

float ScrollViewElementSnapperHorizontal::GetHorizontalNormalizedSnapPosition(
    const ScrollViewElementSnapperHorizontal& otherSnapper, const TargetFunction& getTargetH) const {
  auto [a, b, t] = otherSnapper.GetSnapNeighbours();
  if (a && b) {
    float from = getTargetH(a, 0), to = getTargetH(b, 0);
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
  }
  // With one neighbour the callback gets its place as the second argument. If the other view has
  // no items, the callback is called with an empty handle and 0, so it must accept that.
  if (a) return getTargetH(a, t);
  return getTargetH(b, t);
}

namespace detail {
void RegisterScrollTypes(System::ModuleBuilder& module) {
  module.Types<ScrollRectScript, ScrollButton, ScrollViewElementScaler,
               ScrollViewElementSnapperHorizontal>();
}
}  // namespace detail

}  // namespace Quarn::Engine::UI
