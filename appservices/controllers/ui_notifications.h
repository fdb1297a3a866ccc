#pragma once
// Notifications: short toast messages shown one at a time from a queue, and
// one top notification with a close button, in a window of their own in
// the front panel.
//
// A toast fades its panel in (0.3 s), scales in with an overshoot (0.3 s),
// stays for its duration minus 0.8 s (never less than nothing), fades out
// (0.5 s) and is gone: a toast of 2 s lasts 2.3 s. The next queued toast
// shows only when the one on screen is gone. A toast scheduled before the
// window exists waits for it.
#include <deque>
#include <memory>
#include <string>

#include "appservices/controllers/controller_factory.h"
#include "appservices/controllers/ui_controller.h"
#include "appservices/controllers/ui_orientation_service.h"
#include "appservices/controllers/window.h"
#include "core/disposable/disposable_base.h"
#include "core/disposable/observable_disposable.h"
#include "core/services/service_base.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_layout.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/tween/tween.h"
#include "platform/runtime/type_registry.h"
#include "ui/localization/localized_text.h"

namespace Halcyra::Gamelib::UiNotifications {

struct ToastNotificationData {
  SYSTEM_STRUCT(ToastNotificationData, "Halcyra.Gamelib.UiNotifications.ToastNotificationData")

 public:
  static void Describe(auto& t) {
    t.Field("Text", &ToastNotificationData::Text).Field("Duration", &ToastNotificationData::Duration);
  }
  std::string Text;
  float Duration = 0;  // seconds
};

// A disposable that announces its disposal (Disposed with itself).
class IDisposableToken : public virtual Quarn::Disposable::IObservableDisposable {
  SYSTEM_INTERFACE(IDisposableToken, "Halcyra.Gamelib.UiNotifications.IDisposableToken",
                   Quarn::Disposable::IObservableDisposable)
};

// The template component of a toast.
class ToastNotificationHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(ToastNotificationHierarchy, "Halcyra.Gamelib.UiNotifications.ToastNotificationHierarchy",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("Text", &ToastNotificationHierarchy::Text)
        .Field("PanelCanvasGroup", &ToastNotificationHierarchy::PanelCanvasGroup);
  }
  Eng::Handle<Eng::RichTextLabel> Text;
  Eng::Handle<Eng::CanvasGroup> PanelCanvasGroup;
};

struct TopNotificationVisualParameters {
  SYSTEM_STRUCT(TopNotificationVisualParameters, "Halcyra.Gamelib.UiNotifications.TopNotificationVisualParameters")

 public:
  static void Describe(auto& t) {
    t.Field("MessageFontSize", &TopNotificationVisualParameters::MessageFontSize)
        .Field("VerticalPaddings", &TopNotificationVisualParameters::VerticalPaddings);
  }
  int MessageFontSize = 0;
  int VerticalPaddings = 0;
};

// The window's top-notification panel.
class TopNotificationHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(TopNotificationHierarchy, "Halcyra.Gamelib.UiNotifications.TopNotificationHierarchy",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using H = TopNotificationHierarchy;
    t.Field("CloseButton", &H::CloseButton)
        .Field("Message", &H::Message)
        .Field("MessageText", &H::MessageText)
        .Field("VerticalLayoutGroup", &H::VerticalLayoutGroup)
        .Field("LandscapeVisualParameters", &H::LandscapeVisualParameters)
        .Field("PortraitTabletVisualParameters", &H::PortraitTabletVisualParameters)
        .Field("PortraitPhoneVisualParameters", &H::PortraitPhoneVisualParameters);
  }
  Eng::Handle<Eng::Button> CloseButton;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> Message;
  Eng::Handle<Eng::UIRichTextLabel> MessageText;
  Eng::Handle<Eng::VerticalLayoutGroup> VerticalLayoutGroup;
  TopNotificationVisualParameters LandscapeVisualParameters;
  TopNotificationVisualParameters PortraitTabletVisualParameters;
  TopNotificationVisualParameters PortraitPhoneVisualParameters;
};

// One toast on screen; disposing it raises Disposed, kills its animation and
// destroys its object.
class ToastNotificationController : public Quarn::Disposable::DisposableBase {
 public:
  ToastNotificationController(Eng::Handle<ToastNotificationHierarchy> hierarchy, ToastNotificationData data);
  void Show();
  const ToastNotificationData& Data() const { return _data; }

 private:
  Eng::Handle<ToastNotificationHierarchy> _hierarchy;
  ToastNotificationData _data;
  Tweening::SequencePtr _showTween;
};

// The top notification: its message key on the panel; the close button, or
// disposing the token, takes it away.
class TopNotificationController : public Quarn::Disposable::DisposableBase, public virtual IDisposableToken {
 public:
  TopNotificationController(Eng::Handle<TopNotificationHierarchy> hierarchy, const std::string& messageTid);
  void Show();

 protected:
  void OnDispose() override;

 private:
  Eng::Handle<TopNotificationHierarchy> _hierarchy;
  System::SubscriptionPtr _closeClick;
};

class UiNotificationWindowController;

class UiNotificationWindowInformer : public Informers::WindowInformer<UiNotificationWindowController> {
  SYSTEM_CLASS(UiNotificationWindowInformer, "Halcyra.Gamelib.UiNotifications.UiNotificationWindowInformer",
               Informers::ComponentInformerBase)

 public:
  static void Describe(auto& t) {
    t.Field("ToastPrefab", &UiNotificationWindowInformer::ToastPrefab)
        .Field("TopNotificationHierarchy", &UiNotificationWindowInformer::TopNotificationHierarchy)
        .Field("Canvas", &UiNotificationWindowInformer::Canvas);
  }
  Eng::Handle<Eng::SceneObject> ToastPrefab;
  Eng::Handle<UiNotifications::TopNotificationHierarchy> TopNotificationHierarchy;
  Eng::Handle<Eng::Canvas> Canvas;
};

class UiNotificationWindowController
    : public Controllers::WindowController<UiNotificationWindowInformer, UiNotificationWindowController> {
  SYSTEM_CLASS(UiNotificationWindowController, "Halcyra.Gamelib.UiNotifications.UiNotificationWindowController",
               Controllers::ControllerBase<UiNotificationWindowInformer>, Controllers::IWindowController)

 public:
  static void Describe(auto& t) {
    t.AddAttribute(Controllers::ControllerFactory::For<UiNotificationWindowInformer>())
        .AddAttribute(
            Controllers::ControllerFactory::Constructor<UiNotificationWindowController, UiNotificationWindowInformer>());
  }

  // A clone of the toast template beside it, active, with its controller.
  std::shared_ptr<ToastNotificationController> CreateToastNotification(const ToastNotificationData& data);
  std::shared_ptr<TopNotificationController> CreateTopNotification(const std::string& message);
  // Landscape: the landscape parameters; portrait: the tablet or the phone
  // ones. The message's font size and the layout group's top and bottom
  // insets follow them.
  void SwitchVisualParameters(UI::UiOrientationService::Orientation orientation, bool isTablet);

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  // Hides the toast template and the top-notification panel and enables
  // the window's canvas.
  explicit UiNotificationWindowController(UiNotificationWindowInformer* informer);
};

class UiNotificationService : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(UiNotificationService, "Halcyra.Gamelib.UiNotifications.UiNotificationService",
               Quarn::Service::ServiceBase)

 public:
  explicit UiNotificationService(std::string toastNotificationWindowPrefabPath)
      : _toastNotificationWindowPrefabPath(std::move(toastNotificationWindowPrefabPath)) {}

  // Takes the UI controller and the orientation service of the permanent
  // layer, follows orientation changes, and opens the notification window
  // in the front panel (created before this returns); then the first queued
  // toast.
  void Initialize() override;
  // Queues a toast; shown when nothing else is on screen.
  void ScheduleToastNotification(const std::string& text, float duration);
  // Replaces the top notification on screen (its token is disposed first)
  // with one showing the message key.
  std::shared_ptr<IDisposableToken> CreateTopNotification(const std::string& message);

  const std::shared_ptr<ToastNotificationController>& CurrentToast() const { return _currentToastNotification; }
  const std::shared_ptr<UiNotificationWindowController>& WindowController() const {
    return _uiNotificationWindowController;
  }

 private:
  void ShowNextToastNotification();
  void ApplyOrientation(UI::UiOrientationService::Orientation orientation);

  std::deque<ToastNotificationData> _notifications;
  std::string _toastNotificationWindowPrefabPath;
  std::shared_ptr<ToastNotificationController> _currentToastNotification;
  std::shared_ptr<TopNotificationController> _topNotificationController;
  std::shared_ptr<UI::IUIController> _uiController;
  std::shared_ptr<UiNotificationWindowController> _uiNotificationWindowController;
  std::shared_ptr<UI::UiOrientationService> _uiOrientationService;
};

namespace detail {
void RegisterNotificationTypes(System::ModuleBuilder& module);
}

}  // namespace Halcyra::Gamelib::UiNotifications
