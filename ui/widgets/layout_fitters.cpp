/*
 * Small components that fit sizes, offsets or anchors to other rects and layout elements. Most
 * cache what they need in Awake or Start and recompute in Update, which does nothing while a
 * required handle is empty. The fitters that use RequireRect or ParentRect throw in Awake if that
 * rect is missing, whereas a target looked up by name may be absent. The grid layout is the
 * exception to the per-frame pattern: it works out its columns inside the layout calculation
 * itself.
 */
#include "ui/widgets/layout_fitters.h"

#include <algorithm>
#include <cmath>

#include "core/numeric/vector2_util.h"
#include "core/util.h"
#include "engine/engine_util.h"
#include "engine/util/extensions.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::App::Components::UI {

using namespace ::Eng;
namespace Ext = Halcyra::Lib::Extensions::Extensions;

namespace {

// Gives null for an empty handle as well as for a component that is no layout element, so callers
// can skip both with one test.
ILayoutElement* AsElement(const Handle<Component>& c) { return c ? dynamic_cast<ILayoutElement*>(c.Get()) : nullptr; }

// Walks the object and then its children, depth first. With activeOnly an inactive object cuts off
// its whole subtree. LayoutElement components are left out here; the animator's Update reads them
// as a width limit instead.
void CollectElements(SceneObject* object, bool activeOnly, LayoutElementProviders& out) {
  if (activeOnly && !object->ActiveInHierarchy()) return;
  for (auto& c : object->Components())
    if (c && c->IsAlive() && dynamic_cast<ILayoutElement*>(c.get()) && !dynamic_cast<LayoutElement*>(c.get()))
      out.emplace_back(c.get());
  Transform* t = object->TransformPtr();
  for (int i = 0; i < t->ChildCount(); ++i) CollectElements(t->GetChild(i)->Owner(), activeOnly, out);
}

Handle<RectTransform> RequireRect(const SceneObject* object) {
  auto rect = object ? object->GetComponent<RectTransform>() : Handle<RectTransform>();
  if (!rect) throw System::InvalidCastException("Specified cast is not valid.");
  return rect;
}

Handle<RectTransform> ParentRect(const SceneObject* object) {
  Transform* parent = object->TransformPtr()->ParentPtr();
  // An object at the root has no parent, so null is passed on and RequireRect throws.
  return RequireRect(parent ? parent->Owner() : nullptr);
}

float Width(const RectTransform& rect) { return rect.Rect().Width(); }
float Height(const RectTransform& rect) { return rect.Rect().Height(); }

void SetSizeDeltaX(RectTransform& rect, float x) { rect.SetSizeDelta(Vector2(x, rect.SizeDelta().y)); }

// Returns an empty handle both when no parent has the name and when the one found has no
// RectTransform.
Handle<RectTransform> FindTarget(Component& self, const std::string& name) {
  auto found = Quarn::Engine::EngineUtil::FindParent(self, [&name](SceneObject& o) { return o.Name() == name; });
  return found ? found->GetComponent<RectTransform>() : Handle<RectTransform>();
}

}  // namespace

// --- LayoutElementPreferedSizeAnimator --------------------------------------------

void LayoutElementPreferedSizeAnimator::Start() {
  _layoutElement = GetComponent<LayoutElement>();
  _otherElements.clear();
  CollectElements(Owner(), true, _otherElements);
  std::stable_sort(_otherElements.begin(), _otherElements.end(), [](const auto& a, const auto& b) {
    return AsElement(a)->LayoutPriority() < AsElement(b)->LayoutPriority();
  });
}

// Takes the widest provider and scales it by the ratio. A LayoutElement beside a provider caps
// that provider's width, unless its preferred width is negative, which means not set. Widths of
// 120 and 300, the latter capped at 200, with a ratio of 0.5 give 100.
void LayoutElementPreferedSizeAnimator::Update() {
  if (!_layoutElement || _otherElements.empty()) return;
  if (_ratio < 0.0f) _ratio = 0.0f;
  float widest = 0.0f;
  for (auto& provider : _otherElements) {
    ILayoutElement* element = AsElement(provider);
    if (!element) continue;
    float width = element->PreferredWidth();
    if (auto own = provider->GetComponent<LayoutElement>(); own && own->PreferredWidth() >= 0.0f)
      width = std::min(width, own->PreferredWidth());
    widest = std::max(widest, width);
  }
  _layoutElement->SetPreferredWidth(widest * _ratio);
}

// --- LayoutElementPreferedSizeFitter -------------------------------------------------

void LayoutElementPreferedSizeFitter::HHH() {
  Debug::Log("Refresh");
  // Start scans the children only once, so children added later count only after a rescan like
  // this one.
  Start();
}

void LayoutElementPreferedSizeFitter::Start() {
  _layoutElement = GetComponent<LayoutElement>();
  _horizontalLayoutGroup = GetComponent<HorizontalLayoutGroup>();
  _otherElements.clear();
  Transform* t = Owner()->TransformPtr();
  for (int i = 0; i < t->ChildCount(); ++i) {
    SceneObject* child = t->GetChild(i)->Owner();
    Component* best = nullptr;
    for (auto& c : child->Components()) {
      auto* element = c && c->IsAlive() ? dynamic_cast<ILayoutElement*>(c.get()) : nullptr;
      // Strictly greater, so among equal priorities the first component of the child is kept.
      if (element && (!best || element->LayoutPriority() > dynamic_cast<ILayoutElement*>(best)->LayoutPriority()))
        best = c.get();
    }
    // Decided at scan time: a child with no preferred width now stays out even if it grows later,
    // until the next scan.
    if (best && dynamic_cast<ILayoutElement*>(best)->PreferredWidth() > 0.0f) _otherElements.emplace_back(best);
  }
}

void LayoutElementPreferedSizeFitter::Update() {
  if (!_layoutElement || _otherElements.empty()) return;
  float size = 0.0f;
  for (auto& provider : _otherElements)
    if (ILayoutElement* element = AsElement(provider)) size += element->PreferredWidth();
  if (_horizontalLayoutGroup) {
    const RectOffset& padding = _horizontalLayoutGroup->Padding();
    size += static_cast<float>(padding.left);
    size += static_cast<float>(padding.right);
    // One gap fewer than there are elements; the empty check above keeps this unsigned subtraction
    // from wrapping. Widths 100, 50 and 30 with padding 10 + 10 and spacing 5 give 180 + 20 + 10 =
    // 210.
    size += _horizontalLayoutGroup->Spacing() * static_cast<float>(_otherElements.size() - 1);
  }
  _layoutElement->SetPreferredWidth(size);
  if (auto rect = GetComponent<RectTransform>()) Ext::SetWidth(*rect, size);
}

// --- LayoutElementPreferedImageSizeFitter --------------------------------------------

void LayoutElementPreferedImageSizeFitter::Refresh() {
  Debug::Log("Refresh");
  Start();
}

void LayoutElementPreferedImageSizeFitter::Start() {
  _layoutElement = GetComponent<LayoutElement>();
  _image = GetComponent<Quarn::Engine::UI::SliceableImage>();
}

void LayoutElementPreferedImageSizeFitter::Update() {
  if (!_layoutElement || !_image) return;
  // The width is only offered to the layout through the layout element, while the height is
  // written to the rect directly.
  _layoutElement->SetPreferredWidth(_image->PreferredWidth() * _scale);
  if (auto rect = GetComponent<RectTransform>()) Ext::SetHeight(*rect, _image->PreferredHeight() * _scale);
}

// --- panel fitters ---------------------------------------------------------------

void LeftPanelFillAreaFitter::Awake() {
  _rectTransform = RequireRect(Owner());
  _parentTransform = ParentRect(Owner());
}

// Keeps the panel as wide as it is high while that leaves more than MinWidth of the parent;
// otherwise it takes what remains beside MinWidth. With MinWidth 300 and height 600, a parent of
// 1000 gives 600 and a parent of 800 gives 500. The size delta equals the width only while the
// left and right anchors coincide.
void LeftPanelFillAreaFitter::Update() {
  if (!_rectTransform || !_parentTransform) return;
  const float height = Height(*_rectTransform);
  const float parentWidth = Width(*_parentTransform);
  SetSizeDeltaX(*_rectTransform, height + MinWidth < parentWidth ? height : parentWidth - MinWidth);
}

void RightPanelMinSizedFitter::Awake() {
  _rectTransform = RequireRect(Owner());
  _parentTransform = ParentRect(Owner());
}

void RightPanelMinSizedFitter::Update() {
  if (!_rectTransform || !_parentTransform) return;
  // The width left beside a square as high as the parent. With MinWidth 300, a parent of 1000 x
  // 600 gives 400; at 800 x 600 only 200 is spare, so the panel takes 300.
  const float spare = Width(*_parentTransform) - Height(*_parentTransform);
  SetSizeDeltaX(*_rectTransform, MinWidth < spare ? spare : MinWidth);
}

// --- ContentSizeFitterSwitcher ----------------------------------------------------

void ContentSizeFitterSwitcher::Awake() {
  _rectTransform = RequireRect(Owner());
  _contentSizeFitter = GetComponent<ContentSizeFitter>();
  _targetTransform = FindTarget(*this, TargetTransformName);
  ResetOffsets();
}

// Sets the left and right offsets and keeps the vertical ones. It uses the rect unchecked, so
// callers must have made sure of it.
void ContentSizeFitterSwitcher::ResetOffsets() {
  _rectTransform->SetOffsetMin(Vector2(LeftOffset, _rectTransform->OffsetMin().y));
  _rectTransform->SetOffsetMax(Vector2(0.0f, _rectTransform->OffsetMax().y));
}

void ContentSizeFitterSwitcher::Update() {
  if (!_targetTransform || !_rectTransform) return;
  // The limit is inclusive: a target exactly StartWidth wide already counts as wide.
  if (Width(*_targetTransform) >= StartWidth) {
    if (Quarn::Util::CheckFalse(_isTurnedOn) && _contentSizeFitter) _contentSizeFitter->SetEnabled(true);
  } else if (Quarn::Util::Check(_isTurnedOn)) {
    // The fitter goes off before the offsets are written, because while enabled it drives the
    // rect's size itself.
    if (_contentSizeFitter) _contentSizeFitter->SetEnabled(false);
    ResetOffsets();
  }
}

// --- ContentWidthFollower -----------------------------------------------------------

void ContentWidthFollower::Awake() {
  _rectTransform = RequireRect(Owner());
  _targetTransform = FindTarget(*this, TargetTransformName);
}

void ContentWidthFollower::Update() {
  if (!_targetTransform || !_rectTransform) return;
  // Follows the target's size delta, not its rect width, up to MaxWidth: with a limit of 500, a
  // target of 620 gives 500 and one of 380 gives 380.
  SetSizeDeltaX(*_rectTransform, std::min(MaxWidth, _targetTransform->SizeDelta().x));
}

// Unlike RequireRect, this leaves an empty handle when there is no RectTransform and does not
// throw.
void MaxWidthFitter::Awake() { _rectTransform = GetComponent<RectTransform>(); }

// --- FlexibleColumnGridLayout -------------------------------------------------------

void FlexibleColumnGridLayout::Awake() {
  GridLayoutGroup::Awake();
  // Remembers the configured size, since UpdateColumnCount may overwrite the cell width and still
  // has to measure leftover space against the original.
  cellsizeInitial = CellSize();
}

void FlexibleColumnGridLayout::UpdateColumnCount() {
  auto rect = GetComponent<RectTransform>();
  if (!rect) return;
  const float avail = Width(*rect) - static_cast<float>(Padding().Horizontal());
  const Vector2 spacing = Spacing();
  // The last column has no spacing after it, so one spacing is added to the available width before
  // dividing by cell plus spacing.
  const float n = std::floor((avail + spacing.x) / (spacing.x + CellSize().x));
  SetConstraint(Constraint::FixedColumnCount);
  SetConstraintCount(EngineMath::FloorToInt(n));
  const int count = ConstraintCount();
  // More than half a configured cell left over buys one more, narrower column. With cells of 100
  // and no spacing, 450 stays at 4 columns because 50 is not more than 50, while 470 leaves 70 and
  // gets 5 columns of 94.
  if (avail - cellsizeInitial.x * static_cast<float>(count) > cellsizeInitial.x * 0.5f) {
    SetConstraintCount(count + 1);
    SetCellSize(Quarn::Vector2Util::SetX(CellSize(), avail / static_cast<float>(count + 1)));
  }
}

void FlexibleColumnGridLayout::CalculateLayoutInputHorizontal() {
  // Has to come before the base call, which computes its input from the column count and cell size
  // set here.
  UpdateColumnCount();
  GridLayoutGroup::CalculateLayoutInputHorizontal();
}

void FlexibleColumnGridLayout::CalculateLayoutInputVertical() {
  // Worked out again because the rect's width can change between the horizontal and the vertical
  // pass.
  UpdateColumnCount();
  GridLayoutGroup::CalculateLayoutInputVertical();
}

// --- AlignmentSwitcher -------------------------------------------------------------

void AlignmentSwitcher::Awake() {
  _rectTransform = RequireRect(Owner());
  _parentTransform = ParentRect(Owner());
}

void AlignmentSwitcher::Update() {
  if (!_rectTransform || !_parentTransform) return;
  // Equal widths count as not wider and select the first set of values. Values are applied only
  // when the mode changes, so frames in between leave the rect alone.
  const bool wider = Width(*_parentTransform) > Width(*_rectTransform);
  if (wider && !_mode2) {
    _mode2 = true;
    Apply(Pivot2, Anchor2, AnchorOffset2, AnchoredPosition2);
  } else if (!wider && _mode2) {
    _mode2 = false;
    Apply(Pivot1, Anchor1, AnchorOffset1, AnchoredPosition1);
  }
}

void AlignmentSwitcher::Apply(Vector2 pivot, AnchorPresets anchor, Vector2 offset, Vector2 position) {
  _rectTransform->SetPivot(pivot);
  Quarn::Engine::RectTransformUtil::SetAnchor(*_rectTransform, anchor, offset.x, offset.y);
  // Comes last because an anchored position is measured from the anchors to the pivot, and both
  // have just been set.
  _rectTransform->SetAnchoredPosition(position);
}

}  // namespace Halcyra::App::Components::UI
