#pragma once
// A rich-text dropdown as data: its options (text and picture), the chosen
// value, the caption label that shows the chosen option, whether its list is
// open, and the list's fade time. Nothing is drawn: Show and Hide only open
// and close the list (counted, so callers can see a reopen), and
// RefreshShownValue writes the chosen option's text to the caption.
#include <string>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/render/texture.h"
#include "platform/runtime/type_registry.h"

namespace System {
class ModuleBuilder;
}

namespace Eng {

class RichTextDropdown : public Behaviour {
  SYSTEM_CLASS(RichTextDropdown, "Engine.RichTextDropdown", Behaviour)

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
    t.Field("text", &RichTextDropdown::OptionData::text).Field("image", &RichTextDropdown::OptionData::image);
  }

    std::string text;
    Handle<Sprite> image;
  };

  RichTextDropdown() { SetReceivesFrameCalls(false); }

  std::vector<OptionData>& Options() { return _options; }
  const std::vector<OptionData>& Options() const { return _options; }
  int Value() const { return _value; }
  void SetValue(int value) {
    _value = value;
    RefreshShownValue();
  }
  // Seconds the list takes to fade in and out.
  float AlphaFadeSpeed() const { return _alphaFadeSpeed; }
  void SetAlphaFadeSpeed(float seconds) { _alphaFadeSpeed = seconds; }

  bool IsExpanded() const { return _expanded; }
  void Show() {
    _expanded = true;
    ++_showCount;
  }
  void Hide() { _expanded = false; }
  int ShowCount() const { return _showCount; }
  // The caption shows the chosen option's text ("" when the value names no
  // option).
  void RefreshShownValue() {
    ++_refreshCount;
    if (!_captionText) return;
    const bool known = _value >= 0 && _value < static_cast<int>(_options.size());
    _captionText->SetText(known ? _options[static_cast<std::size_t>(_value)].text : std::string());
  }
  int RefreshCount() const { return _refreshCount; }

  std::vector<OptionData> _options;
  int _value = 0;
  float _alphaFadeSpeed = 0.15f;
  Handle<RichTextLabel> _captionText;

 private:
  bool _expanded = false;
  int _showCount = 0;
  int _refreshCount = 0;
};

namespace detail {
// Registers the dropdown, the layout group and layout element stand-ins and
// the text alignments (called by RegisterEngineTypes).
void RegisterUiTextLayoutTypes(System::ModuleBuilder& module);
}  // namespace detail

}  // namespace Eng
