/*
 * Turns text keys into label texts: look up, insert parameters, shape and reverse right-to-left
 * text, then write only what differs. Setters store their input and raise _forceUpdate; the
 * per-frame Update passes that flag to UpdateText and clears it, while an unforced call goes on
 * only for a new language object. Each component remembers the last language and text it drew to
 * skip needless writes. The detail functions hold the steps shared by the rich-text label and the
 * dropdown.
 */
#include "ui/localization/localized_text.h"

#include <algorithm>

#include "platform/engine/device/engine_log.h"
#include "ui/localization/rtl_text_support.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/format.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"
#include "ui/localization/localizator.h"

namespace Quarn::Engine::Localization {

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched string
// is not replaced again. The searched string must not be empty: it would be found at each position
// and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
  return text;
}

std::string FormatPositional(const std::string& text, const std::vector<std::string>& parameters) {
  std::vector<System::FormatArg> args;
  args.reserve(parameters.size());
  for (const auto& p : parameters) args.emplace_back(p);
  return System::FormatList(text, args.data(), args.size());
}

void MarkRightToLeft(Eng::RichTextLabel& label, bool rightToLeft) {
  label.SetIsRightToLeftText(rightToLeft);
  label.SetHavePropertiesChanged(true);
}

// The cast makes the unit format as a number, padded to four hex digits: 0x5d0 gives "05d0".
std::string Hex4(char16_t unit) { return System::Format("{0:x4}", static_cast<int>(unit)); }

std::string Unit(char16_t unit) { return System::FromUtf16(std::u16string(1, unit)); }

// "RTL Replace", then per UTF-16 unit of the text "[i]c#code", with
// "->c#code" of the shaped text's unit at the same index when it has one.
std::string ReplaceDiagnostic(const std::string& text, const std::string& shaped) {
  const std::u16string original = System::ToUtf16(text);
  const std::u16string result = System::ToUtf16(shaped);
  std::string line = "RTL Replace";
  // Runs over the original's units, so extra units of a longer shaped text are not listed.
  for (std::size_t i = 0; i < original.size(); ++i) {
    line += "\n[" + std::to_string(i) + "]" + Unit(original[i]) + "#" + Hex4(original[i]);
    if (i < result.size()) line += "->" + Unit(result[i]) + "#" + Hex4(result[i]);
  }
  return line;
}

std::string Shape(const std::string& text) { return RtlTextSupport::Fix(text, true, true, false); }

}  // namespace

namespace detail {

std::string PrepareRightToLeft(const std::string& text, bool& rightToLeft) {
  // Assigned before the early return, so the caller's flag is valid on both paths.
  rightToLeft = !text.empty() && RtlTextSupport::IsRightToLeftInput(text);
  if (!rightToLeft) return text;
  // Reversed by code point: a reversal by UTF-16 unit would tear surrogate
  // pairs apart.
  return System::ReverseByCodePoint(Shape(text));
}

std::string RemoveTags(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '>' && text[j] != '\n') ++j;
      // A '<' with no '>' before the line ends is kept as text, and scanning goes on right after
      // it: "1<2\n<b>x</b>" gives "1<2\nx".
      if (j < text.size() && text[j] == '>') {
        i = j + 1;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

std::string LookUpRichText(const std::string& key, bool removeTags) {
  if (!removeTags) return Localizator::GetFormattedString(key);
  // The line breaks must be replaced before the tags go, or the words around them would run
  // together: "a<br>b" gives "a b", not "ab".
  return RemoveTags(ReplaceAll(Localizator::GetString(key), "<br>", " "));
}

}  // namespace detail

// ---- LocalizedTextBase ----

void LocalizedTextBase::SetKey(const std::string& key) {
  _key = key;
  // Needed because the language has not changed; without it UpdateText would return before looking
  // at the new key.
  _forceUpdate = true;
}

void LocalizedTextBase::OnEditorButtonClicked() {
  UpdateText(_forceUpdate);
  _forceUpdate = false;
}

void LocalizedTextBase::SetParameters(const std::vector<std::string>& newParameters, bool immediateUpdate) {
  _parameters = newParameters;
  // Stays raised after an immediate draw, so the next per-frame update goes through the lookup
  // once more.
  _forceUpdate = true;
  if (immediateUpdate) UpdateText(true);
}

void LocalizedTextBase::SetParameter(const std::string& name, const std::string& value, bool immediateUpdate) {
  _namedParameters = {NameValuePair{name, value}};
  _forceUpdate = true;
  if (immediateUpdate) UpdateText(true);
}

void LocalizedTextBase::AddParameter(const std::string& name, const std::string& value, bool immediateUpdate) {
  const auto it = std::find_if(_namedParameters.begin(), _namedParameters.end(),
                               [&](const NameValuePair& p) { return p.Name == name; });
  if (it != _namedParameters.end())
    it->Value = value;
  else
    _namedParameters.push_back(NameValuePair{name, value});
  _forceUpdate = true;
  if (immediateUpdate) UpdateText(true);
}

void LocalizedTextBase::SetParameters(const std::vector<NameValuePair>& nameValue) {
  _namedParameters = nameValue;
  _forceUpdate = true;
}

void LocalizedTextBase::Hide() {
  if (auto object = GetSceneObject()) object->SetActive(false);
}

void LocalizedTextBase::Awake() {
  UpdateText(_forceUpdate);
  _forceUpdate = false;
}

void LocalizedTextBase::Update() {
  // The flag is cleared only once UpdateText returns, so if a bad placeholder throws, a forced
  // redraw is tried again at the next update.
  UpdateText(_forceUpdate);
  _forceUpdate = false;
}

std::string LocalizedTextBase::ApplyParameters(const std::string& text) const {
  // Positional values go in first, so braces inside a named value never reach the composite
  // formatter. Without positional parameters the formatter is skipped and braces in the text stay
  // as they are.
  const std::string formatted = _parameters.empty() ? text : FormatPositional(text, _parameters);
  return NameValuePair::InsertParameters(formatted, _namedParameters);
}

// ---- LocalizedText ----

void LocalizedText::UpdateText(bool forceUpdate) {
  if (!_targetText || _key.empty()) return;
  auto language = Localizator::CurrentLanguage();
  if (!forceUpdate && language == _currentLanguage) return;
  _currentLanguage = std::move(language);
  const std::string text = ApplyParameters(Localizator::GetFormattedString(_key));
  // Compares with what this component last drew, so a label changed by other code is not reset
  // while the text stays the same. _currentText starts empty, so an empty first result leaves the
  // label's own text in place.
  if (text == _currentText) return;
  if (_targetText->GetText() != text) _targetText->SetText(text);
  _currentText = text;
}

// ---- LocalizedRichTextUI ----

void LocalizedRichTextUI::Awake() {
  // Must come before the base Awake, which calls UpdateText at once and would find no target.
  _targetText = GetComponent<Eng::RichTextLabel>();
  LocalizedTextBase::Awake();
}

void LocalizedRichTextUI::SwitchShowTids(bool showTid) {
  _showTid = showTid;
  // Forced because switching back to the text happens under an unchanged language.
  UpdateText(true);
}

void LocalizedRichTextUI::UpdateText(bool forceUpdate) {
  if (!_targetText) return;
  Eng::RichTextLabel& label = *_targetText;
  // The override text wins over the key display, which wins over the lookup. This branch ignores
  // key, parameters and forceUpdate.
  if (!_overrideText.empty()) {
    const bool rightToLeft = RtlTextSupport::IsRightToLeftInput(_overrideText);
    std::string text = _overrideText;
    if (rightToLeft) {
      // Shaped here and not through PrepareRightToLeft because the log needs the text before it is
      // reversed.
      const std::string shaped = Shape(_overrideText);
      Eng::Debug::Log(ReplaceDiagnostic(_overrideText, shaped), this);
      text = System::ReverseByCodePoint(shaped);
    }
    MarkRightToLeft(label, rightToLeft);
    label.SetText(text);
    _currentText = std::move(text);
    return;
  }
  if (_showTid) {
    label.SetText(_key);
    // Keeps the record equal to what the label shows, so switching back finds a difference and
    // draws the text.
    _currentText = _key;
    MarkRightToLeft(label, false);
    return;
  }
  if (_key.empty()) return;
  auto language = Localizator::CurrentLanguage();
  if (!forceUpdate && language == _currentLanguage) return;
  _currentLanguage = std::move(language);
  // Parameters go in before shaping, so their characters count in the direction test; reversing
  // first would turn "{0}" into "}0{".
  const std::string text = ApplyParameters(detail::LookUpRichText(_key, _removeTags));
  bool rightToLeft = false;
  std::string prepared = detail::PrepareRightToLeft(text, rightToLeft);
  // Set ahead of the comparison below, so the label's direction is refreshed even when the text is
  // unchanged.
  MarkRightToLeft(label, rightToLeft);
  if (prepared == _currentText) return;
  if (label.Text() != prepared) label.SetText(prepared);
  _currentText = std::move(prepared);
}

// Leaves a component's _currentText untouched: a LocalizedRichTextUI on this label still takes its
// own last text as drawn until its result differs.
void LocalizedRichTextUI::SetText(Eng::RichTextLabel& label, const std::string& text) {
  bool rightToLeft = false;
  std::string prepared = detail::PrepareRightToLeft(text, rightToLeft);
  MarkRightToLeft(label, rightToLeft);
  label.SetText(std::move(prepared));
}

void LocalizedRichTextUI::SetText(Eng::RichTextLabel& label, const std::string& text,
                                  const std::vector<std::string>& parameters) {
  SetText(label, parameters.empty() ? text : FormatPositional(text, parameters));
}

// ---- LocalizedDropDownRichTextUI ----

void LocalizedDropDownRichTextUI::Awake() {
  _dropdown = GetComponent<Eng::RichTextDropdown>();
  if (_dropdown) _dropdown->SetAlphaFadeSpeed(0.0f);
  // Makes the first per-frame update go past the language comparison.
  _forceUpdate = true;
}

void LocalizedDropDownRichTextUI::Update() {
  UpdateText(_forceUpdate);
  _forceUpdate = false;
}

void LocalizedDropDownRichTextUI::UpdateText(bool forceUpdate) {
  if (!_dropdown || _keys.empty()) return;
  auto language = Localizator::CurrentLanguage();
  if (!forceUpdate && language == _currentLanguage) return;
  _currentLanguage = std::move(language);
  Eng::RichTextDropdown& dropdown = *_dropdown;
  // Key i belongs to option i and the shorter list sets the limit: with five options and three
  // keys, the last two options keep their texts.
  for (std::size_t i = 0; i < dropdown.Options().size() && i < _keys.size(); ++i) {
    bool rightToLeft = false;
    const std::string text = detail::PrepareRightToLeft(detail::LookUpRichText(_keys[i], _removeTags), rightToLeft);
    if (dropdown.Options()[i].text == text) return;
    dropdown.Options()[i].text = text;
    // Only a list that is open now is reopened, so a language change does not open a closed
    // dropdown.
    if (dropdown.IsExpanded()) {
      dropdown.Hide();
      dropdown.Show();
    }
    dropdown.RefreshShownValue();
  }
}

}  // namespace Quarn::Engine::Localization
