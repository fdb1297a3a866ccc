#pragma once
// The confirm window: the one modal dialog. A caption, a message with named
// placeholders, an optional icon and up to five buttons (ok, close, cancel,
// confirm, custom confirm). Its controller raises Confirmed, Cancelled and
// MessageClicked; none of them closes the window (the subscriber decides).
//
// Opened by UIControllerBase::BeginShowModal or directly with
// BeginCreateForm<ConfirmWindowInformer> (the permission checker does so).
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appservices/controllers/controller_factory.h"
#include "appservices/controllers/window.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/localization/localized_text.h"
#include "ui/widgets/advanced_button.h"

namespace Halcyra::Gamelib::UI {

enum class ConfirmWindowButton : std::int32_t { Confirm = 0, Cancel = 1, Close = 2, Ok = 3 };

enum class WindowIconType : std::int32_t {
  None = 0,
  Dissapointed = 1,
  SaveFile = 2,
  Microphone = 3,
  Wifi = 4,
  MediaGallery = 5,
  Speaker = 6,
};

class ConfirmWindowController;

class ConfirmWindowInformer : public Informers::WindowInformer<ConfirmWindowController> {
  SYSTEM_CLASS(ConfirmWindowInformer, "Halcyra.Gamelib.UI.ConfirmWindowInformer",
               Informers::ComponentInformerBase)

 public:
  // An icon of the template's list.
  struct WindowIcon {
    SYSTEM_STRUCT(WindowIcon, "Halcyra.Gamelib.UI.ConfirmWindowInformer+WindowIcon")

   public:
    static void Describe(auto& t) {
      t.Field("IconType", &WindowIcon::IconType).Field("Icon", &WindowIcon::Icon);
    }
    WindowIconType IconType = WindowIconType::None;
    Eng::Handle<Eng::Sprite> Icon;
  };

  // Keeps the controller; shows the caption (hidden without a caption key),
  // the message with its named parameters filled in, the icon, and hides the
  // custom confirm button.
  void Initialize(const std::shared_ptr<ConfirmWindowController>& controller) override;

  // Hides the ok, close, cancel, confirm and custom confirm buttons (those
  // the template has).
  void HideButtons();
  // Shows the button of that kind; any other value does nothing.
  void ShowButton(ConfirmWindowButton button);
  // The localized text below the Ok, Cancel or Confirm button takes the key
  // and positional parameters (drawn at its next update); for Close, or a
  // button without one, the error line "Не найден текстовый компонент для
  // кнопки {0}" with the button's name.
  void SetButtonText(ConfirmWindowButton button, const std::string& tid,
                     const std::vector<std::string>& parameters);
  // The caption shows the key's text formatted with the parameters.
  void SetTitle(const std::string& tid, const std::vector<std::string>& parameters);
  // The confirm button's localized text takes the key and updates at once.
  void SetCustomConfirmButtonText(const std::string& tid);
  // The message label shows the text as it is.
  void SetCustomTextMessage(const std::string& message);
  // Shows the custom confirm button and writes the text into each of its labels.
  void SetCustomOKButtonText(const std::string& text);

  // The buttons' handlers (the confirm, cancel and message buttons; the close
  // button uses OnCloseButtonClicked).
  void OnConfirmButtonClicked();
  void OnCancelButtonClicked();
  void OnTextClicked();

  static void Describe(auto& t) {
    using C = ConfirmWindowInformer;
    t.Field("_currentCaptionText", &C::_currentCaptionText)
        .Field("_currentMessageText", &C::_currentMessageText)
        .Field("_iconPanel", &C::_iconPanel)
        .Field("_closeButton", &C::_closeButton)
        .Field("_okButton", &C::_okButton)
        .Field("_confirmButton", &C::_confirmButton)
        .Field("_confirmButtonLocalizedText", &C::_confirmButtonLocalizedText)
        .Field("_cancelButton", &C::_cancelButton)
        .Field("_textButton", &C::_textButton)
        .Field("_iconImage", &C::_iconImage)
        .Field("_customConfirmButtonTexts", &C::_customConfirmButtonTexts)
        .Field("_customConfirmButton", &C::_customConfirmButton)
        .Field("_icons", &C::_icons);
  }

 protected:
  // Wires the buttons to their handlers.
  void Awake() override;

 private:
  void SetIconImage(const Eng::Handle<Eng::Sprite>& sprite);
  static void SetVisible(const Eng::Component* component, bool visible);

  Eng::Handle<Eng::RichTextLabel> _currentCaptionText;
  Eng::Handle<Eng::RichTextLabel> _currentMessageText;
  Eng::Handle<Eng::SceneObject> _iconPanel;
  Eng::Handle<Halcyra::App::Components::UI::AdvancedButton> _closeButton;
  Eng::Handle<Eng::Button> _okButton;
  Eng::Handle<Eng::Button> _confirmButton;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> _confirmButtonLocalizedText;
  Eng::Handle<Eng::Button> _cancelButton;
  Eng::Handle<Eng::Button> _textButton;
  Eng::Handle<Eng::Image> _iconImage;
  std::vector<Eng::Handle<Eng::RichTextLabel>> _customConfirmButtonTexts;
  Eng::Handle<Eng::Button> _customConfirmButton;
  std::vector<WindowIcon> _icons;
};

class ConfirmWindowController
    : public Controllers::WindowController<ConfirmWindowInformer, ConfirmWindowController> {
  SYSTEM_CLASS(ConfirmWindowController, "Halcyra.Gamelib.UI.ConfirmWindowController",
               Controllers::ControllerBase<ConfirmWindowInformer>, Controllers::IWindowController)

 public:
  using WindowEvent = System::Event<ConfirmWindowController*>;
  using MessageParams = std::vector<std::pair<std::string, std::string>>;

  // Set before Initialize.
  std::optional<std::string> ConfirmCaptionTid;
  std::optional<std::string> ConfirmMessageTid;
  // Placeholder name to text, in the order the placeholders are replaced.
  std::optional<MessageParams> ConfirmMessageParams;
  WindowIconType Icon = WindowIconType::None;

  WindowEvent Confirmed;
  WindowEvent Cancelled;
  WindowEvent MessageClicked;

  void CommandConfirm() { Confirmed.Raise(this); }
  void CommandCancel() { Cancelled.Raise(this); }
  void CommandMessageClick() { MessageClicked.Raise(this); }
  void CommandHideButtons();
  void CommandShowButton(ConfirmWindowButton button);
  void CommandSetButtonText(ConfirmWindowButton button, const std::string& tid,
                            const std::vector<std::string>& parameters = {});
  void CommandSetTitle(const std::string& tid, const std::vector<std::string>& strings = {});
  void CommandSetCustomConfirmButtonText(const std::string& tid);
  void CommandSetCustomTextMessage(const std::string& message);

  // The window's close, then the Confirmed and Cancelled subscribers are
  // dropped (MessageClicked keeps its own).
  void Close() override;

  static void Describe(auto& t) {
    using C = ConfirmWindowController;
    t.Field("ConfirmCaptionTid", &C::ConfirmCaptionTid)
        .Field("ConfirmMessageTid", &C::ConfirmMessageTid)
        .Field("Icon", &C::Icon)
        .AddAttribute(Controllers::ControllerFactory::For<ConfirmWindowInformer>())
        .AddAttribute(Controllers::ControllerFactory::Constructor<C, ConfirmWindowInformer>());
  }

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit ConfirmWindowController(ConfirmWindowInformer* informer) : WindowController(informer) {}
};

}  // namespace Halcyra::Gamelib::UI
