#pragma once
// Layout components of the UI system, as stand-ins.
//
// LayoutElement holds the sizes a template asks for (-1: no preference);
// nothing here sizes its rect from them.
//
// The horizontal and vertical layout groups place their direct, active
// children one after another along their axis only (the other axis is left
// alone): from the padding's left (or top) edge, each child's scaled size
// (rect size x local scale on the axis) followed by the spacing. Placing a
// child puts its anchors on that edge of the parent on the axis and its
// anchored position so that its scaled left (top) edge lies at the running
// place. The input steps record the children's total scaled size plus
// padding and spacing as the group's preferred size on the axis.
//
// LayoutRebuilder::ForceRebuildLayoutImmediate runs every layout group at or
// below a rect, the deepest first, through its four steps.
#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ui_layout_element.h"
#include "platform/runtime/type_registry.h"

namespace Engine {

class LayoutElement : public Behaviour, public ILayoutElement {
 public:
  LayoutElement() { SetReceivesFrameCalls(false); }

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float MinWidth() const override { return m_MinWidth; }
  void SetMinWidth(float v) { m_MinWidth = v; }
  float PreferredWidth() const override { return m_PreferredWidth; }
  void SetPreferredWidth(float v) { m_PreferredWidth = v; }
  float FlexibleWidth() const override { return m_FlexibleWidth; }
  void SetFlexibleWidth(float v) { m_FlexibleWidth = v; }
  float MinHeight() const override { return m_MinHeight; }
  void SetMinHeight(float v) { m_MinHeight = v; }
  float PreferredHeight() const override { return m_PreferredHeight; }
  void SetPreferredHeight(float v) { m_PreferredHeight = v; }
  float FlexibleHeight() const override { return m_FlexibleHeight; }
  void SetFlexibleHeight(float v) { m_FlexibleHeight = v; }
  int LayoutPriority() const override { return m_LayoutPriority; }

  // Serialised fields.
  float m_MinWidth = -1, m_MinHeight = -1;
  float m_PreferredWidth = -1, m_PreferredHeight = -1;
  float m_FlexibleWidth = -1, m_FlexibleHeight = -1;
  int m_LayoutPriority = 1;
};

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Behaviour, public ILayoutElement {
 public:
  LayoutGroup() { SetReceivesFrameCalls(false); }

  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;

  float MinWidth() const override { return _preferred.x; }
  float PreferredWidth() const override { return _preferred.x; }
  float FlexibleWidth() const override { return -1; }
  float MinHeight() const override { return _preferred.y; }
  float PreferredHeight() const override { return _preferred.y; }
  float FlexibleHeight() const override { return -1; }
  int LayoutPriority() const override { return 0; }

  // Serialised fields.
  RectOffset m_Padding;

 protected:
  Vector2 _preferred;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float Spacing() const { return m_Spacing; }
  void SetSpacing(float v) { m_Spacing = v; }

  // Serialised fields.
  float m_Spacing = 0;

 protected:
  // axis 0: horizontal, 1: vertical.
  void CalculateAlongAxis(int axis);
  void SetChildrenAlongAxis(int axis);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override { CalculateAlongAxis(0); }
  void CalculateLayoutInputVertical() override {}
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
  void SetLayoutVertical() override {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override { CalculateAlongAxis(1); }
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
};

struct LayoutRebuilder {
  static void ForceRebuildLayoutImmediate(RectTransform& layoutRoot);
};

namespace detail {
void RegisterLayoutComponentTypes(System::ModuleBuilder& module);
}

}  // namespace Engine
