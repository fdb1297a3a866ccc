#pragma once
// Components on scroll views.
//
// ScrollRectScript (with ScrollButton): while an arrow button is held the
// view scrolls by `_scrollAmount` of its normalised position per frame (not
// scaled by time), until the first frame in which the primary pointer
// button is released.
//
// ScrollViewElementScaler: each frame every item of the content is scaled
// by the curve value at its centre's place in the viewport (0 left/bottom,
// 1 right/top, clamped), then the layout group below re-lays at once.
//
// ScrollViewElementSnapperHorizontal: a horizontal carousel. When a drag
// ends the view glides (critically damped, `_smoothTime`) so that the item
// nearest `_normalizedSnapPosition` of the viewport's width comes to rest
// with its centre there; CenterToItem, SelectNext and SelectPrevious glide
// to a given, the next or the previous item. OnItemCentered reports each
// item that comes to rest. Items are the content's children laid out left
// to right.
#include <functional>
#include <tuple>

#include "core/numeric/side.h"
#include "platform/engine/animation/animation_curve.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/ui_layout.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::UI {

class ScrollRectScript : public Eng::Behaviour {
  SYSTEM_CLASS(ScrollRectScript, "Quarn.Engine.UI.ScrollRectScript", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_scrollAmount", &ScrollRectScript::_scrollAmount)
        .Method("ButtonUpIsPressed", &ScrollRectScript::ButtonUpIsPressed)
        .Method("ButtonDownIsPressed", &ScrollRectScript::ButtonDownIsPressed)
        .Method("ButtonLeftIsPressed", &ScrollRectScript::ButtonLeftIsPressed)
        .Method("ButtonRightIsPressed", &ScrollRectScript::ButtonRightIsPressed);
  }

  float ScrollAmount() const { return _scrollAmount; }
  void SetScrollAmount(float value) { _scrollAmount = value; }

  void ButtonUpIsPressed();
  void ButtonDownIsPressed();
  void ButtonLeftIsPressed();
  void ButtonRightIsPressed();

  bool mouseDown = false;
  bool buttonDown = false;
  bool buttonUp = false;
  bool buttonLeft = false;
  bool buttonRight = false;

 protected:
  void Start() override;
  void Update() override;

 private:
  float _scrollAmount = 0.01f;
  Eng::Handle<Eng::ScrollRect> _scrollRect;
};

class ScrollButton : public Eng::Behaviour, public Eng::IPointerDownHandler {
  SYSTEM_CLASS(ScrollButton, "Quarn.Engine.UI.ScrollButton", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("scrollRectScript", &ScrollButton::scrollRectScript).Field("isDownButton", &ScrollButton::isDownButton);
  }

  ScrollButton() { SetReceivesFrameCalls(false); }
  Eng::Handle<ScrollRectScript> scrollRectScript;
  Quarn::Side isDownButton = Quarn::Side::None;

  void OnPointerDown(const Eng::PointerEventDataPtr& eventData) override;
};

class ScrollViewElementScaler : public Eng::Behaviour {
  SYSTEM_CLASS(ScrollViewElementScaler, "Quarn.Engine.UI.ScrollViewElementScaler", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_isHorizontal", &ScrollViewElementScaler::_isHorizontal)
        .Field("_horizontalScaleCurve", &ScrollViewElementScaler::_horizontalScaleCurve)
        .Field("_isVertical", &ScrollViewElementScaler::_isVertical)
        .Field("_verticalScaleCurve", &ScrollViewElementScaler::_verticalScaleCurve);
  }

  // The layout group found on awake (none without one).
  const Eng::Handle<Eng::HorizontalOrVerticalLayoutGroup>& LayoutGroup() const {
    return _layoutGroup;
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool _isHorizontal = false;
  Eng::AnimationCurve _horizontalScaleCurve;
  bool _isVertical = false;
  Eng::AnimationCurve _verticalScaleCurve;
  Eng::Handle<Eng::HorizontalOrVerticalLayoutGroup> _layoutGroup;
  Eng::Handle<Eng::ScrollRect> _scrollRect;
};

// An event wired in templates, with a rect transform.
class EngineRectEvent : public Eng::EngineEvent<Eng::Handle<Eng::RectTransform>> {};

class ScrollViewElementSnapperHorizontal : public Eng::Behaviour,
                                           public Eng::IBeginDragHandler,
                                           public Eng::IEndDragHandler {
  SYSTEM_CLASS(ScrollViewElementSnapperHorizontal, "Quarn.Engine.UI.ScrollViewElementSnapperHorizontal",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_smoothTime", &ScrollViewElementSnapperHorizontal::_smoothTime)
        .Field("_normalizedSnapPosition", &ScrollViewElementSnapperHorizontal::_normalizedSnapPosition)
        .Method("CenterToItem", &ScrollViewElementSnapperHorizontal::CenterToItem)
        .Method("SelectNext", &ScrollViewElementSnapperHorizontal::SelectNext)
        .Method("SelectPrevious", &ScrollViewElementSnapperHorizontal::SelectPrevious)
        .Method("StartSnapping", &ScrollViewElementSnapperHorizontal::StartSnapping)
        .Method("StopSnapping", &ScrollViewElementSnapperHorizontal::StopSnapping);
  }

  using RectHandle = Eng::Handle<Eng::RectTransform>;
  using TargetFunction = std::function<float(const RectHandle&, float)>;

  System::Event<> BeginDrag;

  bool IsDragging() const { return _isDragging; }
  EngineRectEvent& OnItemCentered() { return _onItemCentered; }
  RectHandle SnapTarget() const { return _snapTarget; }
  RectHandle CenteredItem() const { return _centeredItem; }
  bool IsSnapping() const { return _isSnapping; }
  float SnapVelocity() const { return _snapVelocity; }
  float TargetH() const { return _targetH; }

  void OnBeginDrag(const Eng::PointerEventDataPtr& eventData) override;
  void OnEndDrag(const Eng::PointerEventDataPtr& eventData) override;

  void CenterToItem(RectHandle item);
  void SelectNext() { Select(1); }
  void SelectPrevious() { Select(-1); }
  void StartSnapping();
  void StopSnapping();
  // A running snap ends now: the view at its target and the item centred,
  // told as at the end of the glide. Nothing while it does not snap.
  void SnapNow();
  // The item nearest the snap point, or none without items.
  RectHandle GetCurrentSnappingTarget() const;
  // The normalised horizontal position at which the target's centre rests
  // at the snap point; not clamped; 0 when the content is no wider than
  // the viewport. `shift` is not used.
  float GetTargetSnapH(const RectHandle& target, float shift = 0) const;
  // A position for this view following where the other snapper's view
  // stands between two of its items.
  float GetHorizontalNormalizedSnapPosition(const ScrollViewElementSnapperHorizontal& otherSnapper,
                                            const TargetFunction& getTargetH) const;
  // (left neighbour, right neighbour, fraction or place) of the snap point.
  std::tuple<RectHandle, RectHandle, float> GetSnapNeighbours() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // The item's centre's place in the viewport: 0 left edge, 1 right edge.
  float PlaceOf(const Eng::RectTransform& item) const;
  void Select(int delta);
  // The view stands at the target: snapping ends, the target is centred.
  void Arrive();

  Eng::Handle<Eng::ScrollRect> _scrollRect;
  RectHandle _snapTarget;
  bool _isSnapping = false;
  float _snapVelocity = 0;
  float _targetH = 0;
  bool _isDragging = false;
  RectHandle _centeredItem;
  RectHandle _nextToCenter;

  float _smoothTime = 0.5f;
  float _normalizedSnapPosition = 0.5f;
  EngineRectEvent _onItemCentered;
};

namespace detail {
void RegisterScrollTypes(System::ModuleBuilder& module);
}

}  // namespace Quarn::Engine::UI
