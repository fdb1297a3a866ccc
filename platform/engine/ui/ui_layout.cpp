/*
 * Places the children of layout groups and decides when that happens. A group queues its rect
 * through SetDirty; the device's queue is drained at the end of the frame or by
 * ForceUpdateCanvases, and each rect goes through ForceRebuildLayoutImmediate, which measures and
 * places the groups on and below it. Both halves take their children from RectChildren, so they
 * agree on who takes part.
 */
#include "platform/engine/ui/ui_layout.h"

#include <cmath>

#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/engine/ui/ui_rich_text.h"

namespace Eng {

namespace {

struct LayoutQueue {
  std::vector<Handle<RectTransform>> queue;
  bool hooked = false;

  static LayoutQueue& Of(Device& device) {
    auto& state = device.Slot<LayoutQueue>();
    if (!state.hooked) {
      state.hooked = true;
      // The hook keeps a reference to the slot, so the slot must stay at the same address while
      // the hook can run; the flag keeps a second call from adding it again.
      device.AddPhaseHook(FramePhase::EndOfFrame, [&state](Device&) { state.Run(); },
                          LayoutRebuilder::kLayoutUpdateOrder);
    }
    return state;
  }
  void Run() {
    // The list is taken out first, so a rect marked during the rebuilds goes into the emptied
    // queue for the next run and cannot disturb this loop.
    auto rects = std::move(queue);
    queue.clear();
    for (auto& handle : rects)
      if (RectTransform* rect = handle.Get()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  }
};

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
  auto& queue = LayoutQueue::Of(rect.OwnerDevice()).queue;
  // A rect waits at most once, however many settings change in a frame; a handle whose rect is
  // gone gives null and matches nothing.
  for (auto& queued : queue)
    if (queued.Get() == &rect) return;
  queue.push_back(Handle<RectTransform>(&rect));
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  SceneObject* object = rect.Owner();
  // A request for an inactive object is dropped, not kept; its groups mark themselves again in
  // OnEnable.
  if (!object || !object->ActiveInHierarchy()) return;
  // The groups on the rect's object and below it, in pre-order: the input
  // steps run deepest first (a group measures children already measured),
  // the set steps from the top down.
  std::vector<Handle<LayoutGroup>> groups;
  for (auto& g : object->GetComponentsInChildren<LayoutGroup>())
    if (g && g->IsActiveAndEnabled()) groups.push_back(g);
  auto run = [&](bool deepestFirst, auto&& step) {
    auto call = [&](Handle<LayoutGroup>& g) {
      // Handles are tested again before each call because an earlier step may have destroyed the
      // group.
      if (!g) return;
      Debug::Guard([&] { step(*g); }, g.Get());
    };
    if (deepestFirst)
      for (auto it = groups.rbegin(); it != groups.rend(); ++it) call(*it);
    else
      for (auto& g : groups) call(g);
  };
  run(true, [](LayoutGroup& g) { g.CalculateLayoutInputHorizontal(); });
  run(false, [](LayoutGroup& g) { g.SetLayoutHorizontal(); });
  run(true, [](LayoutGroup& g) { g.CalculateLayoutInputVertical(); });
  run(false, [](LayoutGroup& g) { g.SetLayoutVertical(); });
}

void CanvasUpdates::ForceUpdateCanvases() {
  Device& device = Device::Current();
  // Layout goes first because it moves and sizes rects that the graphic rebuilds may then depend
  // on.
  LayoutQueue::Of(device).Run();
  detail::RunGraphicRebuilds(device);
  detail::RefreshLabels(device);
}

// --- groups ---------------------------------------------------------------------

void LayoutGroup::SetDirty() {
  if (!IsAlive() || !IsActiveAndEnabled()) return;
  if (auto rect = GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
  std::vector<RectTransform*> out;
  const Transform* t = Owner() ? Owner()->TransformPtr() : nullptr;
  if (!t) return out;
  for (int i = 0; i < t->ChildCount(); ++i) {
    Transform* child = t->GetChild(i).Get();
    auto* rect = dynamic_cast<RectTransform*>(child);
    if (!rect || !child->Owner()->ActiveInHierarchy()) continue;
    // IgnoreLayout counts only while the element itself is active and enabled; disabling it brings
    // the child back into the layout.
    if (auto element = child->Owner()->GetComponent<LayoutElement>(); element && element->IgnoreLayout() &&
                                                                      element->IsActiveAndEnabled())
      continue;
    out.push_back(rect);
  }
  return out;
}

int GridLayoutGroup::ColumnCount(int childCount) const {
  if (_constraint == Constraint::FixedColumnCount) return _constraintCount;
  if (_constraint == Constraint::FixedRowCount)
    return childCount <= 0 ? 1 : (childCount + _constraintCount - 1) / _constraintCount;
  const auto rect = GetComponent<RectTransform>();
  const float width = rect ? rect->Rect().Width() : 0.0f;
  // n cells have only n - 1 gaps, so one spacing is added to the width. With width 310, padding
  // 20, cells 90 and spacing 10 this is 300.001 / 100, so 3 columns; the 0.001 keeps rounding from
  // losing a column that fits exactly. A rect too narrow for one cell still gets one.
  const float n = std::floor((width - static_cast<float>(_padding.Horizontal()) + _spacing.x + 0.001f) /
                             (_cellSize.x + _spacing.x));
  return n < 1.0f ? 1 : static_cast<int>(n);
}

void GridLayoutGroup::SetCells() {
  auto children = RectChildren();
  const int columns = ColumnCount(static_cast<int>(children.size()));
  for (std::size_t i = 0; i < children.size(); ++i) {
    RectTransform* child = children[i];
    // Cells fill row by row under every constraint: with 3 columns, child 4 lands in column 1, row
    // 1.
    const int column = static_cast<int>(i) % columns;
    const int row = static_cast<int>(i) / columns;
    child->SetAnchorMin(Vector2(0.0f, 1.0f));
    child->SetAnchorMax(Vector2(0.0f, 1.0f));
    child->SetSizeDelta(_cellSize);
    const Vector2 pivot = child->Pivot();
    const float x = static_cast<float>(_padding.left) + static_cast<float>(column) * (_cellSize.x + _spacing.x);
    const float y = static_cast<float>(_padding.top) + static_cast<float>(row) * (_cellSize.y + _spacing.y);
    // The anchored position locates the pivot, and y is negative going down from the top edge. A
    // 100 x 50 cell in column 1, row 1 with a centred pivot, no padding and no spacing gets (150,
    // -75).
    child->SetAnchoredPosition(Vector2(x + _cellSize.x * pivot.x, -y - _cellSize.y * (1.0f - pivot.y)));
  }
}

// --- horizontal and vertical groups --------------------------------------------

namespace {
float ScaledSize(const RectTransform& rect, int axis) {
  Vector3 scale = rect.LocalScale();
  return axis == 0 ? rect.Rect().Width() * scale.x : rect.Rect().Height() * scale.y;
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::CalculateAlongAxis(int axis) {
  auto children = RectChildren();
  float total = axis == 0 ? static_cast<float>(_padding.Horizontal()) : static_cast<float>(_padding.Vertical());
  for (std::size_t i = 0; i < children.size(); ++i) {
    total += ScaledSize(*children[i], axis);
    // Spacing lies between children only: padding 20, spacing 5 and scaled sizes 100 and 100 total
    // 225.
    if (i > 0) total += _spacing;
  }
  if (axis == 0)
    _preferred.x = total;
  else
    _preferred.y = total;
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
  float place = axis == 0 ? static_cast<float>(_padding.left) : static_cast<float>(_padding.top);
  for (RectTransform* child : RectChildren()) {
    // The size is read before the anchors move, since a stretched child's size depends on them.
    // Once both anchors meet on one edge, the size delta alone is the size, so writing it back
    // keeps the child as large as it was.
    float size = axis == 0 ? child->Rect().Width() : child->Rect().Height();
    Vector2 sizeDelta = child->SizeDelta();
    Vector2 anchorMin = child->AnchorMin(), anchorMax = child->AnchorMax();
    Vector2 position = child->AnchoredPosition();
    float scale = axis == 0 ? child->LocalScale().x : child->LocalScale().y;
    if (axis == 0) {
      anchorMin.x = anchorMax.x = 0;
      sizeDelta.x = size;
      // With place 10, size 100, pivot 0.5 and scale 2 the pivot goes to 110, and with spacing 5
      // the next child starts at 215.
      position.x = place + size * child->Pivot().x * scale;
    } else {
      anchorMin.y = anchorMax.y = 1;
      sizeDelta.y = size;
      position.y = -(place + size * (1 - child->Pivot().y) * scale);
    }
    child->SetAnchorMin(anchorMin);
    child->SetAnchorMax(anchorMax);
    child->SetSizeDelta(sizeDelta);
    child->SetAnchoredPosition(position);
    place += size * scale + _spacing;
  }
}

}  // namespace Eng
