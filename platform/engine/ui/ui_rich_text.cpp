/*
 * Tracks which rich-text labels have changed and computes their monospaced size and character
 * cells. Setters go through SetAllDirty, which flags the label and queues it on its device; the
 * end-of-frame hook or RefreshLabels then clears the flags. The size and cell methods read the
 * current text and font size directly, so they don't wait for a refresh.
 */
#include "platform/engine/ui/ui_rich_text.h"

#include <algorithm>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/utf16.h"

namespace Eng {

struct UIRichTextLabelRefresh {
  std::vector<Handle<UIRichTextLabel>> queue;
  bool hooked = false;

  static UIRichTextLabelRefresh& Of(Device& device) {
    auto& state = device.Slot<UIRichTextLabelRefresh>();
    if (!state.hooked) {
      state.hooked = true;
      device.AddPhaseHook(FramePhase::EndOfFrame, [&state](Device&) { state.Run(); },
                          Graphic::kCanvasUpdateOrder);
    }
    return state;
  }
  void Run() {
    auto labels = std::move(queue);
    queue.clear();
    for (auto& handle : labels) {
      UIRichTextLabel* label = handle.Get();
      if (!label) continue;
      // Must be reset with the queue entry, or Queue would turn the label away from then on.
      label->_queued = false;
      label->_havePropertiesChanged = false;
    }
  }
};

namespace detail {
void RefreshLabels(Device& device) { UIRichTextLabelRefresh::Of(device).Run(); }
}  // namespace detail

void UIRichTextLabel::Queue() {
  // Keeps the label in the queue once, however many changes come before the refresh.
  if (_queued) return;
  _queued = true;
  UIRichTextLabelRefresh::Of(OwnerDevice()).queue.push_back(Handle<UIRichTextLabel>(this));
}

void UIRichTextLabel::SetText(std::string text) {
  RichTextLabel::SetText(std::move(text));
  SetAllDirty();
}

void UIRichTextLabel::SetFontSize(float size) {
  _fontSize = size;
  SetAllDirty();
}

void UIRichTextLabel::SetAllDirty() {
  _havePropertiesChanged = true;
  Queue();
}

std::vector<UIRichTextLabel::CharacterInfo> UIRichTextLabel::CharacterLayout() const {
  std::vector<CharacterInfo> layout;
  const float width = _fontSize * 0.5f;
  const float height = _fontSize * 1.2f;
  const std::string& text = Text();
  int column = 0, line = 0;
  bool inTag = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = System::DecodeUtf8(text, i);
    if (inTag) {
      // Everything up to '>' is skipped, line breaks included, so an unclosed '<' hides the rest
      // of the text.
      inTag = c != U'>';
      continue;
    }
    if (c == U'<') {
      inTag = true;
      continue;
    }
    if (c == U'\n') {
      column = 0;
      ++line;
      continue;
    }
    // At font size 36 cells are 18 x 43.2: in "a<b>c\nd" the c starts at x 18 and the d at x 0, y
    // -43.2.
    const float left = static_cast<float>(column) * width;
    const float top = -static_cast<float>(line) * height;
    layout.push_back({c, {left, top, 0}, {left + width, top, 0}, {left, top - height, 0}, {left + width, top - height, 0}});
    ++column;
  }
  return layout;
}

float UIRichTextLabel::PreferredWidth() const {
  std::size_t longest = 0, current = 0;
  std::size_t i = 0;
  const std::string& text = Text();
  while (i < text.size()) {
    const char32_t c = System::DecodeUtf8(text, i);
    if (c == U'\n') {
      longest = std::max(longest, current);
      current = 0;
    } else {
      ++current;
    }
  }
  // The last line has no '\n' to close it, so it is compared here.
  longest = std::max(longest, current);
  return static_cast<float>(longest) * _fontSize * 0.5f;
}

float UIRichTextLabel::PreferredHeight() const {
  if (Text().empty()) return 0.0f;
  // Counting bytes works because '\n' never occurs inside a multi-byte UTF-8 sequence. A trailing
  // '\n' adds a line: "a\n" at size 36 is 86.4 high.
  const auto lines = 1 + std::count(Text().begin(), Text().end(), '\n');
  return static_cast<float>(lines) * _fontSize * 1.2f;
}

}  // namespace Eng
