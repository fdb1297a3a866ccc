#pragma once
// The rich-text dropdown: its options (text and picture), the chosen value,
// the caption label that shows the chosen option, and the option list it
// opens.
//
// Value: on a dropdown without options SetValue does nothing; else the value
// is clamped to the options and, when that is another value, stored, shown
// on the caption (RefreshShownValue) and raised through OnValueChanged
// (SetValueWithoutNotify raises nothing).
//
// The list: a primary click on an interactable dropdown opens it (Show; an
// open list, an inactive or non-interactable dropdown: nothing). The list
// is a child object "Dropdown List" below the dropdown's rect, with a canvas
// of its own (overriding the sorting: the parent canvas's layer, order
// 30000), a graphic raycaster and one item per option ("Item <i>: <text>",
// the dropdown's height tall): a rect with an image, a toggle that is on
// for the chosen option, and a child label "Item Label" with the option's
// text. Clicking an item chooses its option (SetValue) and closes the list.
// Hide closes it (the list object is destroyed at the end of the frame);
// disabling the dropdown closes it too. ShowCount counts the openings.
#include <string>
#include <vector>

#include "platform/engine/device/engine_event.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/ui/selectable.h"
#include "platform/runtime/type_registry.h"

namespace System {
class ModuleBuilder;
}

namespace Eng {

class Toggle;

class RichTextDropdown : public Selectable, public IPointerClickHandler {
  SYSTEM_CLASS(RichTextDropdown, "Engine.RichTextDropdown", Selectable)

 public:
  static void Describe(auto& t) {
    t.Field("_options", &RichTextDropdown::_options)
        .Field("_value", &RichTextDropdown::_value)
        .Field("_alphaFadeSpeed", &RichTextDropdown::_alphaFadeSpeed)
        .Field("_captionText", &RichTextDropdown::_captionText);
  }

  struct OptionData {
    SYSTEM_STRUCT(OptionData, "Engine.RichTextDropdown+OptionData")

   public:
    static void Describe(auto& t) {
      t.Field("text", &OptionData::text).Field("image", &OptionData::image);
    }

    std::string text;
    Handle<Sprite> image;
  };
  class DropdownEvent : public EngineEvent<int> {};

  static constexpr int kListSortingOrder = 30000;

  RichTextDropdown() { SetReceivesFrameCalls(false); }

  std::vector<OptionData>& Options() { return _options; }
  const std::vector<OptionData>& Options() const { return _options; }
  // Replaces the options by one per text (the value is kept).
  void SetOptions(const std::vector<std::string>& texts);
  void ClearOptions() { _options.clear(); }
  int Value() const { return _value; }
  void SetValue(int value) { Set(value, true); }
  void SetValueWithoutNotify(int value) { Set(value, false); }
  DropdownEvent& OnValueChanged() { return _onValueChanged; }
  // Seconds the list takes to fade in and out.
  float AlphaFadeSpeed() const { return _alphaFadeSpeed; }
  void SetAlphaFadeSpeed(float seconds) { _alphaFadeSpeed = seconds; }
  Handle<RichTextLabel> CaptionText() const { return _captionText; }
  void SetCaptionText(Handle<RichTextLabel> label) { _captionText = std::move(label); }

  bool IsExpanded() const { return _expanded; }
  void Show();
  void Hide();
  int ShowCount() const { return _showCount; }
  // The open list's root, or none.
  Handle<SceneObject> List() const { return _list; }
  // The caption shows the chosen option's text ("" when the value names no
  // option).
  void RefreshShownValue();
  int RefreshCount() const { return _refreshCount; }

  void OnPointerClick(const PointerEventDataPtr& eventData) override;

  // Serialised fields.
  std::vector<OptionData> _options;
  int _value = 0;
  float _alphaFadeSpeed = 0.15f;
  Handle<RichTextLabel> _captionText;

 protected:
  void OnDisable() override;

 private:
  void Set(int value, bool sendCallback);
  void OnSelectItem(int index);

  bool _expanded = false;
  int _showCount = 0;
  int _refreshCount = 0;
  Handle<SceneObject> _list;
  DropdownEvent _onValueChanged;
};

namespace detail {
// Registers the dropdown, the layout group and layout element stand-ins and
// the text alignments (called by RegisterEngineTypes).
void RegisterUiTextLayoutTypes(System::ModuleBuilder& module);
}  // namespace detail

}  // namespace Eng
