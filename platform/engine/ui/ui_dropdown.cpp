/*
 * Runs a dropdown: it keeps the chosen value within the options, mirrors it on a caption label,
 * and builds a temporary list of toggles to choose from. A click leads to Show, which creates the
 * list object by object; a change of an item's toggle leads to OnSelectItem, which sets the value
 * and then hides the list. The list handle and the expanded flag are set together at the end of
 * Show and cleared together in Hide. The list is built from the options as they are when it opens,
 * so later changes to them do not reach an open list.
 */
#include "platform/engine/ui/ui_dropdown.h"

#include <algorithm>

#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/engine/ui/ui_toggle.h"

namespace Eng {

// The caption keeps its old text until RefreshShownValue runs or a set changes the value.
void RichTextDropdown::SetOptions(const std::vector<std::string>& texts) {
  _options.clear();
  for (const auto& text : texts) _options.push_back(OptionData{text, {}});
}

void RichTextDropdown::Set(int value, bool sendCallback) {
  if (_options.empty()) return;
  // With three options, 7 becomes 2 and -1 becomes 0. The empty check above must come first, since
  // the upper bound would otherwise be -1, below the lower one.
  value = std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
  if (value == _value) return;
  _value = value;
  // The caption is updated before the event is raised, so listeners already find the new text on
  // it.
  RefreshShownValue();
  if (sendCallback) _onValueChanged.Invoke(_value);
}

void RichTextDropdown::RefreshShownValue() {
  ++_refreshCount;
  if (!_captionText) return;
  // The value can lie outside the options, because replacing or clearing them does not clamp it.
  const bool known = _value >= 0 && _value < static_cast<int>(_options.size());
  const std::string text = known ? _options[static_cast<std::size_t>(_value)].text : std::string();
  if (auto* uiLabel = dynamic_cast<UIRichTextLabel*>(_captionText.Get()))
    uiLabel->SetText(text);
  else
    _captionText->SetText(text);
}

void RichTextDropdown::OnPointerClick(const PointerEventDataPtr& eventData) {
  // A call without event data counts as a primary click.
  if (eventData && eventData->Button() != InputButton::Left) return;
  Show();
}

void RichTextDropdown::Show() {
  if (!IsActiveAndEnabled() || !IsInteractable() || _list) return;
  SceneObject* owner = Owner();
  Vector2 size(0.0f, 0.0f);
  // In the dropdown's local space: a rect at x -80, y -15 and 160 wide gives (0, -15). On a plain
  // transform both the size and this point stay zero.
  Vector2 bottomCentre(0.0f, 0.0f);
  if (auto* own = dynamic_cast<RectTransform*>(owner->TransformPtr())) {
    const Eng::Rect r = own->Rect();
    size = Vector2(r.Width(), r.Height());
    bottomCentre = Vector2(r.X() + r.Width() * 0.5f, r.Y());
  }
  const float itemHeight = size.y;
  const int count = static_cast<int>(_options.size());

  auto list = SceneObject::Create("Dropdown List");
  auto listRect = list->AddComponent<RectTransform>();
  list->TransformPtr()->SetParent(owner->TransformPtr(), false);
  // The pivot at the top centre makes the list hang down from the dropdown's bottom edge; four
  // options at a height of 30 make it 120 tall.
  listRect->SetPivot({0.5f, 1.0f});
  listRect->SetSizeDelta({size.x, itemHeight * static_cast<float>(count)});
  list->TransformPtr()->SetLocalPosition(Vector3(bottomCentre.x, bottomCentre.y, 0.0f));
  auto canvas = list->AddComponent<Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(kListSortingOrder);
  if (auto parentCanvas = GetComponentInParent<Canvas>()) {
    canvas->SetSortingLayerName(parentCanvas->SortingCanvas().SortingLayerName());
    canvas->SetRenderMode(parentCanvas->SortingCanvas().RenderMode());
    canvas->SetWorldCamera(parentCanvas->SortingCanvas().WorldCamera());
  }
  list->AddComponent<GraphicRaycaster>();
  list->AddComponent<CanvasGroup>();

  for (int i = 0; i < count; ++i) {
    const auto& option = _options[static_cast<std::size_t>(i)];
    auto item = SceneObject::Create("Item " + std::to_string(i) + ": " + option.text);
    auto itemRect = item->AddComponent<RectTransform>();
    item->TransformPtr()->SetParent(list->TransformPtr(), false);
    itemRect->SetSizeDelta({size.x, itemHeight});
    // Measured from the list's top edge to the middle of the row: at a height of 30, item 0 sits
    // at -15 and item 2 at -75.
    item->TransformPtr()->SetLocalPosition(
        Vector3(0.0f, -itemHeight * (static_cast<float>(i) + 0.5f), 0.0f));
    item->AddComponent<Image>();
    auto toggle = item->AddComponent<Toggle>();
    toggle->SetIsOnWithoutNotify(i == _value);
    Handle<RichTextDropdown> self(this);
    // The new state is ignored, so clicking the item that is already on, which turns it off, still
    // counts as choosing it and closes the list.
    toggle->OnValueChanged().AddListener([self, i](bool) {
      if (self) self->OnSelectItem(i);
    });
    auto label = SceneObject::Create("Item Label");
    label->AddComponent<RectTransform>()->SetSizeDelta({size.x, itemHeight});
    label->TransformPtr()->SetParent(item->TransformPtr(), false);
    label->AddComponent<UIRichTextLabel>()->SetText(option.text);
  }
  _list = list;
  _expanded = true;
  ++_showCount;
}

void RichTextDropdown::OnSelectItem(int index) {
  // The list object lives on until the end of the frame after Hide, so a toggle change that comes
  // in after closing is dropped here.
  if (!_expanded) return;
  SetValue(index);
  Hide();
}

void RichTextDropdown::Hide() {
  _expanded = false;
  if (SceneObject* list = _list.Get()) Object::Destroy(list);
  // Clearing the handle at once lets Show open a new list in the same frame, while the old object
  // still waits to be destroyed.
  _list = nullptr;
}

void RichTextDropdown::OnDisable() {
  Hide();
  Selectable::OnDisable();
}

}  // namespace Eng
