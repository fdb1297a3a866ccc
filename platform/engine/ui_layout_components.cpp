/*
 * Places the active children of a layout group in a row or column and records how much room they
 * need. A rebuild collects the groups under a rect and has each one measure first and then place.
 * Both steps go through the same child filter and scale sizes the same way, so the measured total
 * matches the space the placed children take. The results are written straight into the children's
 * rects. The end of the code registers the component types and their fields under fixed names.
 */
#include "platform/engine/ui_layout_components.h"

#include <vector>

#include "platform/engine/scene_object.h"

namespace Engine {

namespace {
// Keeps sibling order, which becomes the placing order. Children without a RectTransform are left
// out, and so are those whose own active flag is off; they take neither room nor spacing.
std::vector<RectTransform*> ActiveRectChildren(const Component& group) {
  std::vector<RectTransform*> out;
  for (auto& child : group.GetTransform()->GetChildren()) {
    auto* rect = dynamic_cast<RectTransform*>(child.Get());
    if (rect && rect->Owner()->ActiveSelf()) out.push_back(rect);
  }
  return out;
}
float ScaledSize(const RectTransform& rect, int axis) {
  Vector3 scale = rect.LocalScale();
  return axis == 0 ? rect.Rect().Width() * scale.x : rect.Rect().Height() * scale.y;
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::CalculateAlongAxis(int axis) {
  auto children = ActiveRectChildren(*this);
  // Starts from the padding on both sides, which is also the result when there are no children.
  // With padding 10 and 10, spacing 5 and children of 50 and 30, the total is 20 + 50 + 5 + 30 =
  // 105.
  float total = axis == 0 ? static_cast<float>(m_Padding.left + m_Padding.right)
                          : static_cast<float>(m_Padding.top + m_Padding.bottom);
  for (std::size_t i = 0; i < children.size(); ++i) {
    total += ScaledSize(*children[i], axis);
    if (i > 0) total += m_Spacing;
  }
  if (axis == 0) _preferred.x = total;
  else _preferred.y = total;
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
  float place = axis == 0 ? static_cast<float>(m_Padding.left) : static_cast<float>(m_Padding.top);
  for (RectTransform* child : ActiveRectChildren(*this)) {
    // The size is read before the anchors move. Once both anchors share one edge, the size delta
    // alone is the size, so the old size is stored there to keep the child from stretching or
    // shrinking.
    float size = axis == 0 ? child->Rect().Width() : child->Rect().Height();
    Vector2 sizeDelta = child->SizeDelta();
    Vector2 anchorMin = child->AnchorMin(), anchorMax = child->AnchorMax();
    Vector2 position = child->AnchoredPosition();
    float scale = axis == 0 ? child->LocalScale().x : child->LocalScale().y;
    if (axis == 0) {
      anchorMin.x = anchorMax.x = 0;
      sizeDelta.x = size;
      // The anchored position is that of the pivot. With place 10, size 100, pivot 0.5 and scale 2
      // it is 110, and the left edge, 100 further left, lands on 10.
      position.x = place + size * child->Pivot().x * scale;
    } else {
      anchorMin.y = anchorMax.y = 1;
      sizeDelta.y = size;
      // Places run downwards while y grows upwards, hence the minus sign, and the pivot counts
      // from the bottom, hence 1 - pivot. With place 10, size 40, pivot 0.25 and scale 1 the
      // result is -40, which puts the top edge at -10.
      position.y = -(place + size * (1 - child->Pivot().y) * scale);
    }
    child->SetAnchorMin(anchorMin);
    child->SetAnchorMax(anchorMax);
    child->SetSizeDelta(sizeDelta);
    child->SetAnchoredPosition(position);
    place += size * scale + m_Spacing;
  }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& layoutRoot) {
  auto groups = layoutRoot.GetComponentsInChildren<LayoutGroup>();
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
    LayoutGroup* group = it->Get();
    // A skipped group keeps its last preferred size, and its children stay where they were.
    if (!group || !group->IsActiveAndEnabled()) continue;
    group->CalculateLayoutInputHorizontal();
    group->CalculateLayoutInputVertical();
    group->SetLayoutHorizontal();
    group->SetLayoutVertical();
  }
}

namespace detail {
// The strings are the names the registry knows, separate from the C++ members: left is registered
// as "m_Left". Renaming a member must leave its string alone, or data using the old name no longer
// matches. The two types marked abstract still have pure virtual functions and cannot be created.
void RegisterLayoutComponentTypes(System::ModuleBuilder& module) {
  module.Struct<RectOffset>("Engine.RectOffset", [](auto& t) {
    t.Field("m_Left", &RectOffset::left)
        .Field("m_Right", &RectOffset::right)
        .Field("m_Top", &RectOffset::top)
        .Field("m_Bottom", &RectOffset::bottom);
  });
  module.Class<LayoutElement, Behaviour>("Engine.UI.LayoutElement", [](auto& t) {
    t.Field("m_MinWidth", &LayoutElement::m_MinWidth)
        .Field("m_MinHeight", &LayoutElement::m_MinHeight)
        .Field("m_PreferredWidth", &LayoutElement::m_PreferredWidth)
        .Field("m_PreferredHeight", &LayoutElement::m_PreferredHeight)
        .Field("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth)
        .Field("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight)
        .Field("m_LayoutPriority", &LayoutElement::m_LayoutPriority);
  });
  module.Class<LayoutGroup, Behaviour>("Engine.UI.LayoutGroup", [](auto& t) {
    t.Abstract().Field("m_Padding", &LayoutGroup::m_Padding);
  });
  module.Class<HorizontalOrVerticalLayoutGroup, LayoutGroup>(
      "Engine.UI.HorizontalOrVerticalLayoutGroup",
      [](auto& t) { t.Abstract().Field("m_Spacing", &HorizontalOrVerticalLayoutGroup::m_Spacing); });
  module.Class<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>("Engine.UI.HorizontalLayoutGroup");
  module.Class<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("Engine.UI.VerticalLayoutGroup");
}
}  // namespace detail

}  // namespace Engine
