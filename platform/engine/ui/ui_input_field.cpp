/*
 * Implements the text editing behind the input fields: focus, filtering of characters, caret
 * movement, deletion, submitting and the label that shows the result. The text is stored as UTF-8
 * but edited as UTF-16, so the caret and the character limit count UTF-16 units. Selecting or
 * clicking gives focus; while focused, OnUpdateSelected turns key presses into edits, which update
 * the label and then notify listeners. SetText filters a whole string by the same Validate rules
 * that typed characters pass. The two concrete fields differ only in how ShowText reaches their
 * label.
 */
#include "platform/engine/ui/ui_input_field.h"

#include <algorithm>

#include "platform/engine/device/device.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/runtime/utf16.h"

namespace Eng {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// From 0x00C0 up everything counts as a letter except the multiplication and division signs, so
// accented and non-Latin text passes.
bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c != 0x00D7 && c != 0x00F7);
}
// Only a to z are changed; an accented letter comes back as it was.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The character a key types (0 for none).
char16_t KeyCharacter(KeyCode key, bool shift) {
  const int code = static_cast<int>(key);
  if (code >= static_cast<int>(KeyCode::A) && code <= static_cast<int>(KeyCode::Z)) {
    const auto c = static_cast<char16_t>(u'a' + (code - static_cast<int>(KeyCode::A)));
    return shift ? Upper(c) : c;
  }
  if (code >= static_cast<int>(KeyCode::Alpha0) && code <= static_cast<int>(KeyCode::Alpha9))
    return static_cast<char16_t>(u'0' + (code - static_cast<int>(KeyCode::Alpha0)));
  if (key == KeyCode::Space) return u' ';
  return 0;
}

}  // namespace

// Decides whether c may go into text at pos, where text does not contain c yet. c is passed by
// reference because the Name rule may replace it with its capital, so callers must insert c as it
// is after the call.
bool InputFieldBase::Validate(ContentType type, const std::u16string& text, std::size_t pos,
                              char16_t& c) {
  switch (type) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
    case ContentType::Custom:
      return true;
    case ContentType::IntegerNumber:
    case ContentType::Pin:
      // Refuses a digit in front of an existing minus: with "-5" and the caret at 0, typing 3
      // would give "3-5".
      if (IsDigit(c)) return !(pos == 0 && !text.empty() && text[0] == u'-');
      return c == u'-' && pos == 0 && text.find(u'-') == std::u16string::npos;
    case ContentType::DecimalNumber:
      if (IsDigit(c)) return !(pos == 0 && !text.empty() && text[0] == u'-');
      if (c == u'-') return pos == 0 && text.find(u'-') == std::u16string::npos;
      return c == u'.' && text.find(u'.') == std::u16string::npos &&
             !(pos == 0 && !text.empty() && text[0] == u'-');
    case ContentType::Alphanumeric:
      return IsLetter(c) || IsDigit(c);
    case ContentType::Name: {
      const char16_t before = pos > 0 ? text[pos - 1] : 0;
      if (IsLetter(c)) {
        if (before == 0 || before == u' ') c = Upper(c);
        return true;
      }
      // A space or apostrophe must directly follow a letter, which rules out leading and doubled
      // ones.
      if (c == u' ' || c == u'\'') return IsLetter(before);
      return false;
    }
    case ContentType::EmailAddress: {
      if (IsLetter(c) || IsDigit(c)) return true;
      if (c == u'@') return text.find(u'@') == std::u16string::npos;
      static const std::u16string kAllowed = u"!#$%&'*+-/=?^_`{|}~";
      if (kAllowed.find(c) != std::u16string::npos) return true;
      if (c == u'.') {
        const char16_t before = pos > 0 ? text[pos - 1] : 0;
        // As c is not inserted yet, text[pos] is the character that would follow it. Checking both
        // neighbours keeps two dots from ending up side by side.
        const char16_t after = pos < text.size() ? text[pos] : 0;
        return before != u'.' && after != u'.';
      }
      return false;
    }
  }
  return false;
}

std::size_t InputFieldBase::Length() const { return System::Utf16Length(_text); }

// Replaces the whole text after dropping line breaks (single-line fields only), filtering and
// cutting to the limit. Nothing is updated or raised if the outcome equals the current text.
void InputFieldBase::SetText(const std::string& value, bool sendCallback) {
  if (value == _text) return;
  std::u16string input = System::ToUtf16(value);
  if (_lineType == LineType::SingleLine)
    input.erase(std::remove_if(input.begin(), input.end(),
                               [](char16_t c) { return c == u'\n' || c == u'\r'; }),
                input.end());
  std::u16string kept;
  // Each character is judged against what was kept so far, so a rejected one does not influence
  // the next. Surrogates skip the rules, since half a pair cannot be judged alone.
  for (char16_t c : input) {
    if (IsSurrogate(c) || Validate(_contentType, kept, kept.size(), c)) kept.push_back(c);
  }
  if (_characterLimit > 0 && kept.size() > static_cast<std::size_t>(_characterLimit)) {
    std::size_t cut = static_cast<std::size_t>(_characterLimit);
    // Steps back one unit if the cut would split a surrogate pair: with limit 3 and two letters
    // followed by a pair, kept[3] is the pair's second half, so only the two letters stay.
    if (cut > 0 && cut < kept.size() && kept[cut] >= 0xDC00 && kept[cut] <= 0xDFFF) --cut;
    kept.resize(cut);
  }
  std::string next = System::FromUtf16(kept);
  // Filtering may lead back to the current text even though the input differed, for example "12a"
  // in an integer field holding "12".
  if (next == _text) return;
  _text = std::move(next);
  _caretPosition = std::min(_caretPosition, static_cast<int>(Length()));
  // A focused field moves its caret to the end; otherwise the caret is only pulled back inside the
  // new text.
  if (_isFocused) _caretPosition = static_cast<int>(Length());
  UpdateLabel();
  if (sendCallback) _onValueChanged.Invoke(_text);
}

void InputFieldBase::SetCharacterLimit(int value) {
  _characterLimit = value < 0 ? 0 : value;
  if (_characterLimit > 0 && Length() > static_cast<std::size_t>(_characterLimit))
    SetText(System::Utf16Prefix(_text, static_cast<std::size_t>(_characterLimit)), true);
}

void InputFieldBase::SetCaretPosition(int position) {
  _caretPosition = std::clamp(position, 0, static_cast<int>(Length()));
}

void InputFieldBase::ActivateInputField() {
  if (!IsActiveAndEnabled()) return;
  _isFocused = true;
  _keyboardVisible = true;
  _caretPosition = static_cast<int>(Length());
}

void InputFieldBase::DeactivateInputField() {
  // Makes end-edit fire once per focus, however many of deselect, disable, submit and Escape
  // arrive. The flag is cleared before the callback, so a listener that deactivates the field
  // again does nothing.
  if (!_isFocused) return;
  _isFocused = false;
  _keyboardVisible = false;
  _onEndEdit.Invoke(_text);
}

void InputFieldBase::OnPointerClick(const PointerEventDataPtr& eventData) {
  // A call without event data is treated as a left click.
  if (eventData && eventData->Button() != InputButton::Left) return;
  if (IsInteractable() && !_isFocused) ActivateInputField();
}

void InputFieldBase::OnSelect(const BaseEventDataPtr&) {
  if (IsInteractable()) ActivateInputField();
}

void InputFieldBase::OnDeselect(const BaseEventDataPtr&) { DeactivateInputField(); }

void InputFieldBase::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputFieldBase::OnDisable() {
  // Ends the edit first, so end-edit listeners run before the base class handles the disabling.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputFieldBase::Changed() {
  UpdateLabel();
  _onValueChanged.Invoke(_text);
}

// Adds one character at the caret, or does nothing if the limit is reached or the rules refuse it;
// a refusal raises no callback.
void InputFieldBase::Insert(char16_t c) {
  std::u16string text = System::ToUtf16(_text);
  if (_characterLimit > 0 && text.size() >= static_cast<std::size_t>(_characterLimit)) return;
  const auto pos = static_cast<std::size_t>(std::clamp(_caretPosition, 0, static_cast<int>(text.size())));
  if (!Validate(_contentType, text, pos, c)) return;
  text.insert(text.begin() + static_cast<std::ptrdiff_t>(pos), c);
  _text = System::FromUtf16(text);
  _caretPosition = static_cast<int>(pos) + 1;
  Changed();
}

void InputFieldBase::DeleteBefore() {
  std::u16string text = System::ToUtf16(_text);
  auto pos = static_cast<std::size_t>(std::clamp(_caretPosition, 0, static_cast<int>(text.size())));
  if (pos == 0) return;
  std::size_t count = 1;
  // Removes both halves when the caret stands behind a surrogate pair, so no lone half is left in
  // the text.
  if (pos >= 2 && text[pos - 1] >= 0xDC00 && text[pos - 1] <= 0xDFFF) count = 2;
  text.erase(pos - count, count);
  _text = System::FromUtf16(text);
  _caretPosition = static_cast<int>(pos - count);
  Changed();
}

// The caret keeps its index, as the text after it moves up to meet it.
void InputFieldBase::DeleteAfter() {
  std::u16string text = System::ToUtf16(_text);
  auto pos = static_cast<std::size_t>(std::clamp(_caretPosition, 0, static_cast<int>(text.size())));
  if (pos >= text.size()) return;
  std::size_t count = 1;
  if (pos + 1 < text.size() && text[pos] >= 0xD800 && text[pos] <= 0xDBFF) count = 2;
  text.erase(pos, count);
  _text = System::FromUtf16(text);
  Changed();
}

void InputFieldBase::Submit() {
  _onSubmit.Invoke(_text);
  DeactivateInputField();
}

void InputFieldBase::OnUpdateSelected(const BaseEventDataPtr&) {
  if (!_isFocused || !IsActiveAndEnabled()) return;
  const InputState& input = InputState::Of(OwnerDevice());
  const bool shift = input.KeyHeld(KeyCode::LeftShift) || input.KeyHeld(KeyCode::RightShift);
  // Scans key codes in ascending order, so keys pressed in the same frame are handled in that
  // order and not in the order of pressing.
  for (int code = 0; code <= static_cast<int>(KeyCode::LeftAlt); ++code) {
    const auto key = static_cast<KeyCode>(code);
    if (!input.KeyDown(key)) continue;
    if (key == KeyCode::Escape) {
      DeactivateInputField();
      return;
    }
    if (key == KeyCode::Return || key == KeyCode::KeypadEnter) {
      // Only MultiLineNewline turns Return into a line break; the other line types submit, even
      // when read-only.
      if (_lineType != LineType::MultiLineNewline) {
        Submit();
        return;
      }
      if (!_readOnly) Insert(u'\n');
      continue;
    }
    if (key == KeyCode::LeftArrow) {
      SetCaretPosition(_caretPosition - 1);
      continue;
    }
    if (key == KeyCode::RightArrow) {
      SetCaretPosition(_caretPosition + 1);
      continue;
    }
    // Placed after the arrow keys, so the caret can still be moved in a read-only field.
    if (_readOnly) continue;
    if (key == KeyCode::Backspace) {
      DeleteBefore();
    } else if (key == KeyCode::Delete) {
      DeleteAfter();
    } else if (char16_t c = KeyCharacter(key, shift)) {
      Insert(c);
    }
    // An edit runs listeners that may end the focus or destroy the field, so the remaining keys
    // are dropped in that case.
    if (!_isFocused || !IsAlive()) return;
  }
}

void InputFieldBase::UpdateLabel() {
  std::string shown = _text;
  if (_contentType == ContentType::Password || _contentType == ContentType::Pin) {
    std::size_t pos = 0;
    std::string stars;
    while (pos < _text.size()) {
      // Decoding moves pos past one whole character, so an accented letter of two bytes gives one
      // star, not two.
      System::DecodeUtf8(_text, pos);
      stars += '*';
    }
    shown = stars;
  }
  // The placeholder is enabled only while the real text is empty.
  if (Graphic* placeholder = _placeholder.Get()) placeholder->SetEnabled(_text.empty());
  ShowText(shown);
}

void InputField::ShowText(const std::string& shown) {
  if (Eng::Text* label = _textComponent.Get()) label->SetText(shown);
}

void RichTextInputField::ShowText(const std::string& shown) {
  RichTextLabel* label = _textComponent.Get();
  if (!label) return;
  if (auto* uiLabel = dynamic_cast<UIRichTextLabel*>(label))
    uiLabel->SetText(shown);
  else
    label->SetText(shown);
}

}  // namespace Eng
