#pragma once
// Localized text components: a text key (and optional positional and named
// parameters) drawn as the current language's text into a label. They poll
// Localizator::CurrentLanguage() each frame and redraw when it is another
// object than the one they last drew, or when a key or parameter change asked
// for it. Texts holding right-to-left characters are shaped
// (RtlTextSupport over FriBidi, tags fixed, numbers preserved, no Farsi
// forms) and
// reversed before a rich-text label gets them, and the label's right-to-left
// flag follows the text's characters (not the language's flag).
//
// The localizator never yields "no text" (a missing key is ""), so the
// "wrong text tid" fallback of a failed lookup cannot happen here.
#include "core/logger_switch.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/ui/ui_dropdown.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/type_registry.h"
#include "ui/localization/language_info.h"
#include "ui/localization/name_value_pair.h"

namespace Quarn::Engine::Localization {

class ILocalizedText {
  SYSTEM_INTERFACE(ILocalizedText, "Quarn.Engine.Localization.ILocalizedText")

 public:
  virtual ~ILocalizedText() = default;
  virtual const std::string& Key() const = 0;
  virtual void SetKey(const std::string& key) = 0;
  virtual void OnEditorButtonClicked() = 0;
  virtual void SetParameters(const std::vector<std::string>& newParameters, bool immediateUpdate) = 0;
  virtual void SetParameter(const std::string& name, const std::string& value, bool immediateUpdate) = 0;
  virtual void AddParameter(const std::string& name, const std::string& value, bool immediateUpdate) = 0;
  virtual void SetParameters(const std::vector<NameValuePair>& nameValue) = 0;
  virtual void Hide() = 0;
};

class LocalizedBehaviour : public Eng::Behaviour {
  SYSTEM_CLASS(LocalizedBehaviour, "Quarn.Engine.Localization.LocalizedBehaviour", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Abstract()
        .Field("_key", &LocalizedBehaviour::_key)
        .Field("_parameters", &LocalizedBehaviour::_parameters)
        .Field("_namedParameters", &LocalizedBehaviour::_namedParameters);
  }

 protected:
  LocalizedBehaviour() = default;

  std::string _key;
  std::vector<std::string> _parameters;
  std::vector<NameValuePair> _namedParameters;
};

class LocalizedTextBase : public LocalizedBehaviour, public ILocalizedText {
  SYSTEM_CLASS(LocalizedTextBase, "Quarn.Engine.Localization.LocalizedTextBase",
               LocalizedBehaviour, ILocalizedText)

 public:
  static void Describe(auto& t) {
    t.Abstract();
  }

  const std::string& Key() const override { return _key; }
  // Drawn at the next per-frame update.
  void SetKey(const std::string& key) override;
  void OnEditorButtonClicked() override;
  void SetParameters(const std::vector<std::string>& newParameters, bool immediateUpdate) override;
  // Replaces all named parameters by this one pair.
  void SetParameter(const std::string& name, const std::string& value, bool immediateUpdate) override;
  // Replaces the value of the pair of that name (exact), else appends one.
  void AddParameter(const std::string& name, const std::string& value, bool immediateUpdate) override;
  void SetParameters(const std::vector<NameValuePair>& nameValue) override;
  // Deactivates the component's object.
  void Hide() override;

  virtual void UpdateText(bool forceUpdate) = 0;

 protected:
  LocalizedTextBase() = default;
  void Awake() override;
  void OnEnable() override { UpdateText(false); }
  void Update() override;

  // The text with the positional parameters (composite formatting, only when
  // there are any: a bad placeholder throws FormatException) and then the
  // named ones.
  std::string ApplyParameters(const std::string& text) const;

 protected:
  bool _forceUpdate = false;
};

// For the engine's plain UI label.
class LocalizedText : public LocalizedTextBase {
  SYSTEM_CLASS(LocalizedText, "Quarn.Engine.Localization.LocalizedText", LocalizedTextBase)

 public:
  static void Describe(auto& t) {
    t.Field("_targetText", &LocalizedText::_targetText);
  }

  void UpdateText(bool forceUpdate) override;
  Eng::Handle<Eng::Text> TargetText() const { return _targetText; }

 private:
  std::string _currentText;
  std::shared_ptr<LanguageInfo> _currentLanguage;
  Eng::Handle<Eng::Text> _targetText;
};

// For the rich-text label on the same object.
class LocalizedRichTextUI : public LocalizedTextBase {
  SYSTEM_CLASS(LocalizedRichTextUI, "Quarn.Engine.Localization.LocalizedRichTextUI",
               LocalizedTextBase)

 public:
  static void Describe(auto& t) {
    t.Field("_overrideText", &LocalizedRichTextUI::_overrideText)
        .Field("_removeTags", &LocalizedRichTextUI::_removeTags)
        .Field("_showTid", &LocalizedRichTextUI::_showTid);
  }

  void UpdateText(bool forceUpdate) override;
  // Shows the key instead of the text (or the text again), at once.
  void SwitchShowTids(bool showTid);
  Eng::Handle<Eng::RichTextLabel> TargetText() const { return _targetText; }

  // Sets a text on a label, shaped and reversed when it holds right-to-left
  // characters, with the label's right-to-left flag following it.
  static void SetText(Eng::RichTextLabel& label, const std::string& text);
  // The same after composite formatting with the parameters (when any).
  static void SetText(Eng::RichTextLabel& label, const std::string& text,
                      const std::vector<std::string>& parameters);

 protected:
  void Awake() override;

 private:
  std::string _currentText;
  std::shared_ptr<LanguageInfo> _currentLanguage;
  Eng::Handle<Eng::RichTextLabel> _targetText;
  std::string _overrideText;
  bool _removeTags = false;
  bool _showTid = false;
};

// Localizes the option texts of the rich-text dropdown on the same object,
// one key per option.
class LocalizedDropDownRichTextUI : public Eng::Behaviour {
  SYSTEM_CLASS(LocalizedDropDownRichTextUI, "Quarn.Engine.Localization.LocalizedDropDownRichTextUI",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_keys", &LocalizedDropDownRichTextUI::_keys)
        .Field("_removeTags", &LocalizedDropDownRichTextUI::_removeTags);
  }

  void UpdateText(bool forceUpdate);
  void OnEditorButtonClicked() { UpdateText(true); }

 protected:
  void Awake() override;
  void OnEnable() override { UpdateText(true); }
  void Update() override;

 private:
  std::vector<std::string> _keys;
  bool _removeTags = false;
  Eng::Handle<Eng::RichTextDropdown> _dropdown;
  std::shared_ptr<LanguageInfo> _currentLanguage;
  bool _forceUpdate = false;
};

// Editor attribute of a string field that holds a text key: the editor shows
// the key's text in HintLanguage beside it.
class LocalizedTextIdPropertyAttribute {
 public:
  explicit LocalizedTextIdPropertyAttribute(std::string hintLanguage) : HintLanguage(std::move(hintLanguage)) {}
  std::string HintLanguage;
};

namespace detail {
// The text shaped and reversed when it holds right-to-left characters, else
// the text itself; `rightToLeft` tells which.
std::string PrepareRightToLeft(const std::string& text, bool& rightToLeft);
// Looks a key up as the rich-text components do: with removeTags the plain
// text with "<br>" as one blank and every tag taken out, else the formatted
// text ("<br>" a line break).
std::string LookUpRichText(const std::string& key, bool removeTags);
// Takes out every "<...>" (the shortest run to the next '>' on the same line).
std::string RemoveTags(const std::string& text);
}  // namespace detail

}  // namespace Quarn::Engine::Localization
