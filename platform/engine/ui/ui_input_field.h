#pragma once
// Text input fields of the UI layer: the plain input field (its label an
// engine Text) and the rich-text input field (its label a RichTextLabel).
// Both are InputFieldBase.
//
// Text: SetText with the text it holds does nothing; another text is
// filtered (a single-line field drops line breaks; a content type with a
// character rule keeps only the characters the rule takes, each checked at
// its place), cut to the character limit (UTF-16 units, 0 = none), stored,
// shown, and raised through OnValueChanged; SetTextWithoutNotify raises
// nothing. A read-only field still takes text from code.
//
// Focus and keys: selecting the field (a primary press selects it through
// the event system) activates it: focused, caret at the end, on-screen
// keyboard shown. Deselecting it, Return on a single-line field and Escape
// deactivate it, raising OnEndEdit with the text; Return raises OnSubmit
// first. While focused, the keys pressed in a frame (read when the event
// system updates the selection, before pointers) edit an editable field:
// letters (upper case while a Shift key is held), digits and Space insert
// at the caret when the content type's rule takes them and the limit
// leaves room; Backspace and Delete remove the code point before or after
// the caret; Left and Right move the caret. Every change raises
// OnValueChanged. Keys of one frame are taken in key-code order.
//
// Content types and their rules: Standard, Autocorrected and Password take
// every character (Password and Pin show '*' per code point); IntegerNumber
// and Pin take digits and a leading '-'; DecimalNumber also one '.';
// Alphanumeric letters and digits; Name letters, and a blank or an
// apostrophe after a letter, with each word's first letter upper-cased;
// EmailAddress letters, digits, one '@' and "!#$%&'*+-/=?^_`{|}~." with no
// two dots in a row.
#include <cstddef>
#include <string>

#include "platform/engine/device/engine_event.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class InputFieldBase : public Selectable,
                       public IPointerClickHandler,
                       public IUpdateSelectedHandler {
  SYSTEM_CLASS(InputFieldBase, "Engine.UI.InputFieldBase", Selectable)

 public:
  enum class ContentType {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
    Custom = 9,
  };
  enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
  class TextEvent : public EngineEvent<std::string> {};

  static void Describe(auto& t) {
    t.Abstract()
        .Field("_text", &InputFieldBase::_text)
        .Field("_characterLimit", &InputFieldBase::_characterLimit)
        .Field("_contentType", &InputFieldBase::_contentType)
        .Field("_lineType", &InputFieldBase::_lineType)
        .Field("_readOnly", &InputFieldBase::_readOnly)
        .Field("_placeholder", &InputFieldBase::_placeholder);
  }

  const std::string& Text() const { return _text; }
  void SetText(const std::string& value) { SetText(value, true); }
  void SetTextWithoutNotify(const std::string& value) { SetText(value, false); }
  int CharacterLimit() const { return _characterLimit; }
  // Also cuts the current text to the new limit.
  void SetCharacterLimit(int value);
  InputFieldBase::ContentType GetContentType() const { return _contentType; }
  void SetContentType(InputFieldBase::ContentType value) { _contentType = value; }
  InputFieldBase::LineType GetLineType() const { return _lineType; }
  void SetLineType(InputFieldBase::LineType value) { _lineType = value; }
  bool ReadOnly() const { return _readOnly; }
  void SetReadOnly(bool value) { _readOnly = value; }
  Handle<Graphic> Placeholder() const { return _placeholder; }
  void SetPlaceholder(Handle<Graphic> placeholder) {
    _placeholder = std::move(placeholder);
    UpdateLabel();
  }

  bool IsFocused() const { return _isFocused; }
  bool KeyboardVisible() const { return _keyboardVisible; }
  // In UTF-16 units from the start of the text.
  int CaretPosition() const { return _caretPosition; }
  void SetCaretPosition(int position);

  void ActivateInputField();
  void DeactivateInputField();

  TextEvent& OnValueChanged() { return _onValueChanged; }
  TextEvent& OnEndEdit() { return _onEndEdit; }
  TextEvent& OnSubmit() { return _onSubmit; }

  void OnPointerClick(const PointerEventDataPtr& eventData) override;
  void OnSelect(const BaseEventDataPtr& eventData) override;
  void OnDeselect(const BaseEventDataPtr& eventData) override;
  void OnUpdateSelected(const BaseEventDataPtr& eventData) override;

  // Whether the content type's rule takes `c` at UTF-16 position `pos` of
  // `text`; the character to insert (Name upper-cases a word's first letter).
  static bool Validate(InputFieldBase::ContentType type, const std::u16string& text,
                       std::size_t pos, char16_t& c);

 protected:
  InputFieldBase() = default;
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterDeserialize() override { _caretPosition = static_cast<int>(Length()); }
  // Writes the shown text to the label.
  virtual void ShowText(const std::string& shown) = 0;
  void UpdateLabel();

 private:
  void SetText(const std::string& value, bool sendCallback);
  std::size_t Length() const;
  void Insert(char16_t c);
  void DeleteBefore();
  void DeleteAfter();
  void Submit();
  void Changed();

  std::string _text;
  int _characterLimit = 0;
  InputFieldBase::ContentType _contentType = InputFieldBase::ContentType::Standard;
  InputFieldBase::LineType _lineType = InputFieldBase::LineType::SingleLine;
  bool _readOnly = false;
  Handle<Graphic> _placeholder;

  bool _isFocused = false;
  bool _keyboardVisible = false;
  int _caretPosition = 0;
  TextEvent _onValueChanged;
  TextEvent _onEndEdit;
  TextEvent _onSubmit;
};

class InputField : public InputFieldBase {
  SYSTEM_CLASS(InputField, "Engine.UI.InputField", InputFieldBase)

 public:
  static void Describe(auto& t) { t.Field("_textComponent", &InputField::_textComponent); }

  InputField() = default;
  Handle<Eng::Text> TextComponent() const { return _textComponent; }
  void SetTextComponent(Handle<Eng::Text> label) {
    _textComponent = std::move(label);
    UpdateLabel();
  }

 protected:
  void ShowText(const std::string& shown) override;

 private:
  Handle<Eng::Text> _textComponent;
};

class RichTextInputField : public InputFieldBase {
  SYSTEM_CLASS(RichTextInputField, "Engine.RichTextInputField", InputFieldBase)

 public:
  static void Describe(auto& t) { t.Field("_textComponent", &RichTextInputField::_textComponent); }

  RichTextInputField() = default;
  Handle<RichTextLabel> TextComponent() const { return _textComponent; }
  void SetTextComponent(Handle<RichTextLabel> label) {
    _textComponent = std::move(label);
    UpdateLabel();
  }

 protected:
  void ShowText(const std::string& shown) override;

 private:
  Handle<RichTextLabel> _textComponent;
};

}  // namespace Eng
