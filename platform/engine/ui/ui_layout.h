#pragma once
// The small UI layout system: layout elements, the horizontal and grid
// layout groups, the content size fitter and the layout rebuild queue.
//
// Rebuilds: LayoutRebuilder::MarkLayoutForRebuild(rect) queues the layout
// controllers (layout groups) on the rect's object; the canvas update runs
// the queue first, in the end-of-frame phase at kLayoutUpdateOrder (before
// the graphics' rebuild at Graphic::kCanvasUpdateOrder): for each queued
// group still active and enabled, in queue order, CalculateLayoutInput-
// Horizontal, SetLayoutHorizontal, CalculateLayoutInputVertical,
// SetLayoutVertical. ForceRebuildLayoutImmediate does the same at once for
// the groups on the rect's object and below it (input steps deepest first,
// set steps from the top down).
// A group marks itself on enable, on a change of its settings (a setter
// given the value already held marks nothing) and when its
// rect's size changes. CanvasUpdates::ForceUpdateCanvases runs the pending
// layout, the pending graphic rebuilds and the labels' refresh at once.
//
// What is modelled: the grid group places its active children in cells
// (start corner upper left, children upper left, constraint flexible or a
// fixed column or row count); the horizontal and vertical groups place them
// along their axis (below); the content size fitter keeps its fit modes
// but resizes nothing. Layout elements report what they were set to.
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/ui/rect_offset.h"
#include "platform/engine/ui/text_alignment.h"
#include "platform/engine/ui/ui_behaviour.h"
#include "platform/engine/ui/ui_layout_element.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

// Set-pass side of a layout component.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// The layout element component: sizes set in the template (-1 = not set).
class LayoutElement : public UIBehaviour, public ILayoutElement {
  SYSTEM_CLASS(LayoutElement, "Engine.UI.LayoutElement", UIBehaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_ignoreLayout", &LayoutElement::_ignoreLayout)
        .Field("_minWidth", &LayoutElement::_minWidth)
        .Field("_minHeight", &LayoutElement::_minHeight)
        .Field("_preferredWidth", &LayoutElement::_preferredWidth)
        .Field("_preferredHeight", &LayoutElement::_preferredHeight)
        .Field("_flexibleWidth", &LayoutElement::_flexibleWidth)
        .Field("_flexibleHeight", &LayoutElement::_flexibleHeight)
        .Field("_layoutPriority", &LayoutElement::_layoutPriority);
  }

  LayoutElement() { SetReceivesFrameCalls(false); }
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float MinWidth() const override { return _minWidth; }
  void SetMinWidth(float v) { _minWidth = v; }
  float PreferredWidth() const override { return _preferredWidth; }
  void SetPreferredWidth(float v) { _preferredWidth = v; }
  float FlexibleWidth() const override { return _flexibleWidth; }
  void SetFlexibleWidth(float v) { _flexibleWidth = v; }
  float MinHeight() const override { return _minHeight; }
  void SetMinHeight(float v) { _minHeight = v; }
  float PreferredHeight() const override { return _preferredHeight; }
  void SetPreferredHeight(float v) { _preferredHeight = v; }
  float FlexibleHeight() const override { return _flexibleHeight; }
  void SetFlexibleHeight(float v) { _flexibleHeight = v; }
  int LayoutPriority() const override { return _layoutPriority; }
  void SetLayoutPriority(int v) { _layoutPriority = v; }
  bool IgnoreLayout() const { return _ignoreLayout; }
  void SetIgnoreLayout(bool v) { _ignoreLayout = v; }

  bool _ignoreLayout = false;
  float _minWidth = -1.0f, _minHeight = -1.0f;
  float _preferredWidth = -1.0f, _preferredHeight = -1.0f;
  float _flexibleWidth = -1.0f, _flexibleHeight = -1.0f;
  int _layoutPriority = 1;
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutController {
  SYSTEM_CLASS(LayoutGroup, "Engine.UI.LayoutGroup", UIBehaviour)

 public:
  static void Describe(auto& t) {
    t.Abstract()
        .Field("_padding", &LayoutGroup::_padding)
        .Field("_childAlignment", &LayoutGroup::_childAlignment);
  }

  const RectOffset& Padding() const { return _padding; }
  void SetPadding(const RectOffset& padding) {
    _padding = padding;
    SetDirty();
  }
  TextAnchor ChildAlignment() const { return _childAlignment; }
  void SetChildAlignment(TextAnchor alignment) {
    if (_childAlignment == alignment) return;
    _childAlignment = alignment;
    SetDirty();
  }
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}
  float MinWidth() const override { return _preferred.x; }
  float PreferredWidth() const override { return _preferred.x; }
  float FlexibleWidth() const override { return -1.0f; }
  float MinHeight() const override { return _preferred.y; }
  float PreferredHeight() const override { return _preferred.y; }
  float FlexibleHeight() const override { return -1.0f; }
  int LayoutPriority() const override { return 0; }

  RectOffset _padding;
  TextAnchor _childAlignment = TextAnchor::UpperLeft;

 protected:
  LayoutGroup() { SetReceivesFrameCalls(false); }
  // What the input steps found (the groups along an axis set it).
  Vector2 _preferred{0.0f, 0.0f};
  void OnEnable() override { SetDirty(); }
  void OnRectTransformDimensionsChange() override { SetDirty(); }
  // Queues a rebuild of the group's rect when it is active and enabled.
  void SetDirty();
  // The active children with rect transforms that take part, in order.
  std::vector<RectTransform*> RectChildren() const;
};

// The horizontal and vertical groups place their children one after another
// along their axis only (the other axis is left alone): from the padding's
// left (or top) edge, each child's scaled size (rect size x local scale on
// the axis) followed by the spacing. Placing a child puts its anchors on
// that edge of the parent on the axis and its anchored position so that its
// scaled left (top) edge lies at the running place. The input steps record
// the children's total scaled size plus padding and spacing as the group's
// preferred (and minimum) size on the axis. Children are not resized.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  SYSTEM_CLASS(HorizontalOrVerticalLayoutGroup, "Engine.UI.HorizontalOrVerticalLayoutGroup",
               LayoutGroup)

 public:
  static void Describe(auto& t) {
    t.Abstract().Field("_spacing", &HorizontalOrVerticalLayoutGroup::_spacing);
  }

  float Spacing() const { return _spacing; }
  void SetSpacing(float v) {
    if (_spacing == v) return;
    _spacing = v;
    SetDirty();
  }

  float _spacing = 0.0f;

 protected:
  // axis 0: horizontal, 1: vertical.
  void CalculateAlongAxis(int axis);
  void SetChildrenAlongAxis(int axis);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  SYSTEM_CLASS(HorizontalLayoutGroup, "Engine.UI.HorizontalLayoutGroup",
               HorizontalOrVerticalLayoutGroup)


 public:
  HorizontalLayoutGroup() = default;
  void CalculateLayoutInputHorizontal() override { CalculateAlongAxis(0); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  SYSTEM_CLASS(VerticalLayoutGroup, "Engine.UI.VerticalLayoutGroup",
               HorizontalOrVerticalLayoutGroup)


 public:
  VerticalLayoutGroup() = default;
  void CalculateLayoutInputVertical() override { CalculateAlongAxis(1); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
};

class GridLayoutGroup : public LayoutGroup {
  SYSTEM_CLASS(GridLayoutGroup, "Engine.UI.GridLayoutGroup", LayoutGroup)

 public:
  static void Describe(auto& t) {
    t.Field("_cellSize", &GridLayoutGroup::_cellSize)
        .Field("_spacing", &GridLayoutGroup::_spacing)
        .Field("_constraint", &GridLayoutGroup::_constraint)
        .Field("_constraintCount", &GridLayoutGroup::_constraintCount);
  }

  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
  GridLayoutGroup() = default;

  Vector2 CellSize() const { return _cellSize; }
  void SetCellSize(Vector2 v) {
    if (_cellSize.Equals(v)) return;
    _cellSize = v;
    SetDirty();
  }
  Vector2 Spacing() const { return _spacing; }
  void SetSpacing(Vector2 v) {
    if (_spacing.Equals(v)) return;
    _spacing = v;
    SetDirty();
  }
  GridLayoutGroup::Constraint GetConstraint() const { return _constraint; }
  void SetConstraint(GridLayoutGroup::Constraint v) {
    if (_constraint == v) return;
    _constraint = v;
    SetDirty();
  }
  // At least 1.
  int ConstraintCount() const { return _constraintCount; }
  void SetConstraintCount(int v) {
    if (v < 1) v = 1;
    if (_constraintCount == v) return;
    _constraintCount = v;
    SetDirty();
  }
  // The number of columns the set pass uses for `childCount` children.
  int ColumnCount(int childCount) const;

  void SetLayoutHorizontal() override { SetCells(); }
  void SetLayoutVertical() override { SetCells(); }

  Vector2 _cellSize{100.0f, 100.0f};
  Vector2 _spacing{0.0f, 0.0f};
  GridLayoutGroup::Constraint _constraint = GridLayoutGroup::Constraint::Flexible;
  int _constraintCount = 2;

 private:
  void SetCells();
};

class ContentSizeFitter : public UIBehaviour {
  SYSTEM_CLASS(ContentSizeFitter, "Engine.UI.ContentSizeFitter", UIBehaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_horizontalFit", &ContentSizeFitter::_horizontalFit)
        .Field("_verticalFit", &ContentSizeFitter::_verticalFit);
  }

  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  ContentSizeFitter() { SetReceivesFrameCalls(false); }
  FitMode _horizontalFit = FitMode::Unconstrained;
  FitMode _verticalFit = FitMode::Unconstrained;
};

struct LayoutRebuilder {
  static constexpr int kLayoutUpdateOrder = -1;
  static void MarkLayoutForRebuild(RectTransform& rect);
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
};

struct CanvasUpdates {
  // The pending layout rebuilds, graphic rebuilds and label refreshes, now.
  static void ForceUpdateCanvases();
};

}  // namespace Eng
