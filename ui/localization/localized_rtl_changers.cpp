/*
 * Mirrors layout components by comparing the current language's direction with the one each
 * component last applied. Awake finds the target, the unflipped values are saved in Start or on
 * the first Run, and Run asks DirectionChange whether a switch is due before it writes anything.
 * Child order and z rotation are flipped from their present state, so they rely on Run acting once
 * per change; the other values are computed from the saved ones. LocalizedSiblingOrderSwitcher
 * works apart from this and follows the language object and its name.
 */
#include "ui/localization/localized_rtl_changers.h"

#include <algorithm>
#include <utility>

#include "platform/engine/scene/transform.h"
#include "ui/localization/localizator.h"

namespace Quarn::Engine::Localization {

namespace {

// The new direction when it differs from the one applied; none otherwise (or
// without a current language).
std::optional<bool> DirectionChange(bool applied) {
  // Held in a local so that the null test and both direction reads concern the same language
  // object.
  const auto language = Localizator::CurrentLanguage();
  if (!language || language->IsRightToLeft() == applied) return std::nullopt;
  return language->IsRightToLeft();
}

// Searches both sides of each pair, so one table serves both directions. A value should stand in
// one pair only, since the first match wins.
template <class E>
std::optional<E> PairOf(E value, std::initializer_list<std::pair<E, E>> pairs) {
  for (const auto& [a, b] : pairs) {
    if (value == a) return b;
    if (value == b) return a;
  }
  return std::nullopt;
}

}  // namespace

// ---- anchor to camera ----

void LocalizedRtlAnchorToCameraChanger::Awake() {
  if (!_anchor2Camera) _anchor2Camera = GetComponent<Halcyra::Lib::Cameras::Anchor2Camera>();
}

void LocalizedRtlAnchorToCameraChanger::Run() {
  if (!_anchor2Camera) return;
  // Saved before the direction test, so the copies hold the unflipped layout even if the first
  // language already reads right to left.
  if (!_initialized) {
    _savedOffset = _anchor2Camera->Offset();
    _savedHorizontalAlign = _anchor2Camera->Left();
    _initialized = true;
  }
  const auto change = DirectionChange(_isRightToLeft);
  if (!change) return;
  // Recorded even when the flip flag is off, so a flag switched on later takes effect only at the
  // next change of direction.
  _isRightToLeft = *change;
  if (_flipHorizontalAnchors) {
    _anchor2Camera->SetOffset({_isRightToLeft ? -_savedOffset.x : _savedOffset.x, _savedOffset.y, 0.0f});
    // The comparison toggles the edge: a saved true becomes false for right to left, a saved false
    // becomes true, and left to right gives the saved value back.
    _anchor2Camera->SetLeft(_savedHorizontalAlign != _isRightToLeft);
  }
}

// ---- horizontal layout group ----

std::optional<Eng::TextAnchor> LocalizedRtlHorizontalLayoutGroupChanger::TextAnchorPair(
    Eng::TextAnchor anchor) {
  using T = Eng::TextAnchor;
  return PairOf(anchor, {{T::UpperLeft, T::UpperRight}, {T::MiddleLeft, T::MiddleRight}, {T::LowerLeft, T::LowerRight}});
}

void LocalizedRtlHorizontalLayoutGroupChanger::Awake() {
  if (!_targetHorizontalLayoutGroup) _targetHorizontalLayoutGroup = GetComponent<Eng::HorizontalLayoutGroup>();
}

void LocalizedRtlHorizontalLayoutGroupChanger::Start() {
  if (!_targetHorizontalLayoutGroup) return;
  // These copies must be taken before the first flip, because Run computes both directions from
  // them.
  _savedPadding = _targetHorizontalLayoutGroup->Padding();
  _savedChildAlignment = _targetHorizontalLayoutGroup->ChildAlignment();
}

void LocalizedRtlHorizontalLayoutGroupChanger::Run() {
  if (!_targetHorizontalLayoutGroup) return;
  const auto change = DirectionChange(_isRightToLeft);
  if (!change) return;
  _isRightToLeft = *change;
  Eng::HorizontalLayoutGroup& group = *_targetHorizontalLayoutGroup;
  if (_flipHorizontalChildren) {
    // The indexes of children that ignore layout have to be read before the reversal below moves
    // them.
    const auto children = group.GetTransform()->GetChildren();
    std::vector<std::pair<Eng::Handle<Eng::Transform>, int>> ignored;
    for (const auto& child : children) {
      const auto element = child->GetComponent<Eng::LayoutElement>();
      if (element && element->IgnoreLayout()) ignored.emplace_back(child, child->GetSiblingIndex());
    }
    // Moving each child to the front in turn reverses the list: A B C becomes C B A. No original
    // order is saved, so the next change of direction reverses it back.
    for (const auto& child : children) child->SetAsFirstSibling();
    for (const auto& [child, index] : ignored) child->SetSiblingIndex(index);
  }
  if (_flipHorizontalPadding) {
    Eng::RectOffset padding = _savedPadding;
    // Swaps a copy, so _savedPadding stays as it was: left 10 and right 30 become 30 and 10, and
    // the way back writes 10 and 30 again.
    if (_isRightToLeft) std::swap(padding.left, padding.right);
    group.SetPadding(padding);
  }
  // An alignment without a partner in the table falls back to the saved one and so looks the same
  // in both directions.
  if (_flipHorizontalChildAligment)
    group.SetChildAlignment(_isRightToLeft ? TextAnchorPair(_savedChildAlignment).value_or(_savedChildAlignment)
                                           : _savedChildAlignment);
}

// ---- rect transform ----

void LocalizedRtlRectTransformChanger::Awake() {
  if (!_targetRectTransform) _targetRectTransform = GetComponent<Eng::RectTransform>();
}

void LocalizedRtlRectTransformChanger::Run() {
  if (!_targetRectTransform) return;
  Eng::RectTransform& rect = *_targetRectTransform;
  if (!_initialized) {
    _savedScale = rect.LocalScale();
    _savedPosition = rect.LocalPosition();
    _minAnchor = rect.AnchorMin();
    _maxAnchor = rect.AnchorMax();
    _savedPivot = rect.Pivot();
    _savedAnchoredPosition = rect.AnchoredPosition();
    _initialized = true;
  }
  const auto change = DirectionChange(_isRightToLeft);
  if (!change) return;
  _isRightToLeft = *change;
  const bool rtl = _isRightToLeft;
  // Writing from the saved values keeps repeated switches from drifting, but it also overwrites
  // what other code set on these properties since the first run.
  if (_flipHorizontalScale) rect.SetLocalScale({rtl ? -_savedScale.x : _savedScale.x, _savedScale.y, _savedScale.z});
  if (_flipHorizontalPivot) rect.SetPivot({rtl ? 1.0f - _savedPivot.x : _savedPivot.x, _savedPivot.y});
  if (_flipHorizontalAnchors) {
    // The edges trade places as they are mirrored, which keeps min at or below max: anchors 0 to
    // 0.25 become 0.75 to 1.
    rect.SetAnchorMin({rtl ? 1.0f - _maxAnchor.x : _minAnchor.x, _minAnchor.y});
    rect.SetAnchorMax({rtl ? 1.0f - _minAnchor.x : _maxAnchor.x, _maxAnchor.y});
  }
  if (_flipHorizontalPosition)
    rect.SetLocalPosition({rtl ? -_savedPosition.x : _savedPosition.x, _savedPosition.y, _savedPosition.z});
  if (_flipHorizontalAnchoredPosition)
    rect.SetAnchoredPosition(
        {rtl ? -_savedAnchoredPosition.x : _savedAnchoredPosition.x, _savedAnchoredPosition.y});
  if (_flipZRotation) {
    // Negates the present angle instead of a saved one: 30 becomes -30, and the next change makes
    // it 30 again. A second pass for the same direction would undo the flip.
    const Eng::Vector3 euler = rect.EulerAngles();
    rect.SetEulerAngles({euler.x, euler.y, -euler.z});
  }
}

// ---- rich text ----

std::optional<Eng::TextAlignmentOptions> LocalizedRtlRichTextChanger::TextAnchorPair(
    Eng::TextAlignmentOptions alignment) {
  using A = Eng::TextAlignmentOptions;
  return PairOf(alignment, {{A::Left, A::Right},
                            {A::TopLeft, A::TopRight},
                            {A::BottomLeft, A::BottomRight},
                            {A::BaselineLeft, A::BaselineRight},
                            {A::MidlineLeft, A::MidlineRight},
                            {A::CaplineLeft, A::CaplineRight}});
}

void LocalizedRtlRichTextChanger::Awake() {
  if (!_targetRichText) _targetRichText = GetComponent<Eng::RichTextLabel>();
}

void LocalizedRtlRichTextChanger::Start() {
  if (_targetRichText) _savedTextAlignment = _targetRichText->Alignment();
}

void LocalizedRtlRichTextChanger::Run() {
  if (!_targetRichText) return;
  const auto change = DirectionChange(_isRightToLeft);
  if (!change) return;
  _isRightToLeft = *change;
  if (_flipHorizontalTextAllignment)
    _targetRichText->SetAlignment(
        _isRightToLeft ? TextAnchorPair(_savedTextAlignment).value_or(_savedTextAlignment) : _savedTextAlignment);
  // Written only when the direction changes. LocalizedRichTextUI sets the same flag from its
  // text's characters, so on a shared label the last writer wins.
  if (_forceSetRtl) _targetRichText->SetIsRightToLeftText(_isRightToLeft);
}

// ---- sibling order ----

void LocalizedSiblingOrderSwitcher::UpdateOrder() {
  if (!_sibling1 || !_sibling2) return;
  auto language = Localizator::CurrentLanguage();
  // Both start out null, so nothing moves until there is a language. The missing-sibling return
  // above leaves _currentLanguage alone.
  if (language == _currentLanguage) return;
  _currentLanguage = language;
  // Names must match exactly. With no language, or an unlisted one, the first object goes to the
  // front.
  const bool listed =
      language && std::find(_languages.begin(), _languages.end(), language->Name()) != _languages.end();
  (listed ? _sibling2 : _sibling1)->GetTransform()->SetAsFirstSibling();
}

}  // namespace Quarn::Engine::Localization
