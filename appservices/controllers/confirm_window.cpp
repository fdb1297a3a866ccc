/*
 * Drives a modal dialog, with the view in the informer and the answers in the controller.
 * Initialize reads the controller's keys, parameters and icon once and fills the labels, so those
 * fields must be set beforehand; later changes go through the Command methods, which forward to
 * the informer. Clicks travel the other way, from a button wired in Awake to the informer's
 * handler and on to a controller event. The template's parts are optional: most steps skip a
 * missing label, button or panel.
 */
#include "appservices/controllers/confirm_window.h"

#include "platform/engine/device/engine_log.h"
#include "platform/runtime/format.h"
#include "platform/runtime/string_util.h"
#include "ui/localization/localizator.h"

namespace Halcyra::Gamelib::UI {

namespace {

using Quarn::Engine::Localization::Localizator;
using Quarn::Engine::Localization::LocalizedRichTextUI;

const char* ButtonName(ConfirmWindowButton button) {
  switch (button) {
    case ConfirmWindowButton::Confirm:
      return "Confirm";
    case ConfirmWindowButton::Cancel:
      return "Cancel";
    case ConfirmWindowButton::Close:
      return "Close";
    case ConfirmWindowButton::Ok:
      return "Ok";
  }
  // Reached only by a value outside the enum; the log line then carries an empty name.
  return "";
}

// Replaces each occurrence from left to right and never rescans what it has just inserted.
// Stepping past the inserted text is what ends the loop when the new text contains the old one, as
// in replacing "{a}" with "{a}{a}". An empty search text would match at every position, so it is
// returned unchanged.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

}  // namespace

// ---- informer ----

void ConfirmWindowInformer::Awake() {
  WindowInformer::Awake();
  // The callback holds a liveness-checked handle instead of the raw this pointer, so a click that
  // arrives after the informer is destroyed does nothing. Buttons the template lacks are skipped.
  auto wire = [this](const Eng::Handle<Eng::Button>& button, void (ConfirmWindowInformer::*handler)()) {
    if (!button) return;
    Eng::Handle<ConfirmWindowInformer> self(this);
    button->OnClick().Subscribe([self, handler] {
      if (ConfirmWindowInformer* informer = self.Get()) (informer->*handler)();
    });
  };
  wire(_confirmButton, &ConfirmWindowInformer::OnConfirmButtonClicked);
  wire(_cancelButton, &ConfirmWindowInformer::OnCancelButtonClicked);
  wire(_textButton, &ConfirmWindowInformer::OnTextClicked);
  // The close button is wired apart from the others because it is an AdvancedButton, while wire
  // takes a handle to Eng::Button. Its handler is the inherited OnCloseButtonClicked.
  if (_closeButton) {
    Eng::Handle<ConfirmWindowInformer> self(this);
    _closeButton->OnClick().Subscribe([self] {
      if (ConfirmWindowInformer* informer = self.Get()) informer->OnCloseButtonClicked();
    });
  }
}

void ConfirmWindowInformer::Initialize(const std::shared_ptr<ConfirmWindowController>& controller) {
  WindowInformer::Initialize(controller);

  if (_currentCaptionText) {
    const auto& caption = controller->ConfirmCaptionTid;
    // A missing key and an empty key are treated alike: the caption's whole scene object is
    // hidden.
    if (!caption || caption->empty()) {
      SetVisible(_currentCaptionText.Get(), false);
    } else {
      LocalizedRichTextUI::SetText(*_currentCaptionText, Localizator::GetFormattedString(*caption));
    }
  }

  std::string message;
  if (controller->ConfirmMessageTid) {
    message = Localizator::GetFormattedString(*controller->ConfirmMessageTid);
    // Parameters are applied one after another over the whole message, so a later pair also fills
    // a placeholder brought in by an earlier value. With "{count} {things}", count set to
    // "{things}" and then things set to "pens", the result is "pens pens". A placeholder without a
    // parameter stays in the text as written.
    if (controller->ConfirmMessageParams)
      for (const auto& [name, value] : *controller->ConfirmMessageParams)
        message = ReplaceAll(std::move(message), "{" + name + "}", value);
  }
  // Written even when there is no message key, so the label becomes empty instead of keeping the
  // template's text.
  if (_currentMessageText) LocalizedRichTextUI::SetText(*_currentMessageText, message);

  if (_iconPanel) {
    if (controller->Icon == WindowIconType::None) {
      _iconPanel->SetActive(false);
    } else {
      _iconPanel->SetActive(true);
      // The first entry of the requested type wins. The panel is hidden again if no entry matches,
      // and SetIconImage also hides it if the matching entry has no sprite.
      const WindowIcon* match = nullptr;
      for (const auto& icon : _icons)
        if (icon.IconType == controller->Icon) {
          match = &icon;
          break;
        }
      if (match) SetIconImage(match->Icon);
      else _iconPanel->SetActive(false);
    }
  }

  // Stays hidden until SetCustomOKButtonText shows it.
  SetVisible(_customConfirmButton.Get(), false);
}

// Accepts null so that callers can pass the content of an unset handle. It switches the owning
// scene object, which takes the button's or label's children with it.
void ConfirmWindowInformer::SetVisible(const Eng::Component* component, bool visible) {
  if (!component) return;
  if (Eng::SceneObject* owner = component->Owner()) owner->SetActive(visible);
}

void ConfirmWindowInformer::HideButtons() {
  SetVisible(_okButton.Get(), false);
  SetVisible(_closeButton.Get(), false);
  SetVisible(_cancelButton.Get(), false);
  SetVisible(_confirmButton.Get(), false);
  SetVisible(_customConfirmButton.Get(), false);
}

void ConfirmWindowInformer::ShowButton(ConfirmWindowButton button) {
  switch (button) {
    case ConfirmWindowButton::Confirm:
      SetVisible(_confirmButton.Get(), true);
      break;
    case ConfirmWindowButton::Cancel:
      SetVisible(_cancelButton.Get(), true);
      break;
    case ConfirmWindowButton::Close:
      SetVisible(_closeButton.Get(), true);
      break;
    case ConfirmWindowButton::Ok:
      SetVisible(_okButton.Get(), true);
      break;
  }
}

void ConfirmWindowInformer::SetButtonText(ConfirmWindowButton button, const std::string& tid,
                                          const std::vector<std::string>& parameters) {
  Eng::Button* target = nullptr;
  switch (button) {
    case ConfirmWindowButton::Ok:
      target = _okButton.Get();
      break;
    case ConfirmWindowButton::Cancel:
      target = _cancelButton.Get();
      break;
    case ConfirmWindowButton::Confirm:
      target = _confirmButton.Get();
      break;
    // Leaves target null on purpose of the flow below: Close always ends in the error branch.
    case ConfirmWindowButton::Close:
      break;
  }
  Eng::Handle<LocalizedRichTextUI> text;
  if (target && target->Owner()) text = target->Owner()->GetComponentInChildren<LocalizedRichTextUI>(true);
  // Covers three cases at once: no target button, a button without an owner, and a button with no
  // localized text beneath it.
  if (!text) {
    Eng::Debug::LogError(System::Format("Не найден текстовый компонент для кнопки {0}", ButtonName(button)));
    return;
  }
  text->SetKey(tid);
  text->SetParameters(parameters, false);
}

void ConfirmWindowInformer::SetTitle(const std::string& tid, const std::vector<std::string>& parameters) {
  if (!_currentCaptionText) return;
  LocalizedRichTextUI::SetText(*_currentCaptionText, Localizator::GetString(tid), parameters);
}

void ConfirmWindowInformer::SetCustomConfirmButtonText(const std::string& tid) {
  if (!_confirmButtonLocalizedText) return;
  _confirmButtonLocalizedText->SetKey(tid);
  // Redraws now, unlike SetButtonText, whose new key shows only at the text's next update.
  _confirmButtonLocalizedText->UpdateText(true);
}

void ConfirmWindowInformer::SetCustomTextMessage(const std::string& message) {
  if (_currentMessageText) LocalizedRichTextUI::SetText(*_currentMessageText, message);
}

void ConfirmWindowInformer::SetCustomOKButtonText(const std::string& text) {
  SetVisible(_customConfirmButton.Get(), true);
  for (const auto& label : _customConfirmButtonTexts)
    if (label) label->SetText(text);
}

void ConfirmWindowInformer::SetIconImage(const Eng::Handle<Eng::Sprite>& sprite) {
  // An empty sprite hides the panel, yet it is still assigned below, so the image does not keep
  // the previous icon.
  if (_iconPanel) _iconPanel->SetActive(static_cast<bool>(sprite));
  if (_iconImage) _iconImage->SetSprite(sprite);
}

void ConfirmWindowInformer::OnConfirmButtonClicked() {
  // Without a controller the click is dropped. The local shared_ptr also keeps the controller
  // alive while its subscribers run, even if one of them closes the window.
  if (auto controller = Controller()) controller->CommandConfirm();
}

void ConfirmWindowInformer::OnCancelButtonClicked() {
  if (auto controller = Controller()) controller->CommandCancel();
}

void ConfirmWindowInformer::OnTextClicked() {
  if (auto controller = Controller()) controller->CommandMessageClick();
}

// ---- controller ----

void ConfirmWindowController::CommandHideButtons() {
  // Informer() reads as null once the engine has swept the informer, so this and the other
  // commands do nothing after the window is gone.
  if (auto* informer = Informer()) informer->HideButtons();
}

void ConfirmWindowController::CommandShowButton(ConfirmWindowButton button) {
  if (auto* informer = Informer()) informer->ShowButton(button);
}

void ConfirmWindowController::CommandSetButtonText(ConfirmWindowButton button, const std::string& tid,
                                                   const std::vector<std::string>& parameters) {
  if (auto* informer = Informer()) informer->SetButtonText(button, tid, parameters);
}

void ConfirmWindowController::CommandSetTitle(const std::string& tid, const std::vector<std::string>& strings) {
  if (auto* informer = Informer()) informer->SetTitle(tid, strings);
}

void ConfirmWindowController::CommandSetCustomConfirmButtonText(const std::string& tid) {
  if (auto* informer = Informer()) informer->SetCustomConfirmButtonText(tid);
}

void ConfirmWindowController::CommandSetCustomTextMessage(const std::string& message) {
  if (auto* informer = Informer()) informer->SetCustomTextMessage(message);
}

// May run inside Confirmed.Raise, when a subscriber answers by closing the window, so the events
// can be cleared while one is being raised. The base close goes first, with the subscribers still
// attached; clearing them afterwards means a late confirm or cancel reaches nobody.
void ConfirmWindowController::Close() {
  WindowController::Close();
  Confirmed.Clear();
  Cancelled.Clear();
}

}  // namespace Halcyra::Gamelib::UI
