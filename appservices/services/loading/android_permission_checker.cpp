/*
 * Runs one loading step that obtains Android permissions before loading continues. Body is a
 * routine that either finishes at once, when the first permission is held, or opens a confirm
 * window and waits. Pressing confirm closes the window, covers the screen and then calls the
 * platform, whose callbacks set _answerArrived and _permissionReceived. Body polls the first flag
 * each frame, raises PermissionRequested, and then completes or stays on the refusal window. The
 * two classes at the end only supply permissions and texts.
 */
#include "appservices/services/loading/android_permission_checker.h"

#include <algorithm>

#include "appservices/controllers/controller_factory.h"
#include "core/services/service_container.h"
#include "platform/engine/device/android_bridge.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/format.h"

namespace Halcyra::Gamelib::Loading {

using UI::ConfirmWindowButton;
using UI::ConfirmWindowController;
using UI::ConfirmWindowInformer;
using UI::FormShowMode;
using UI::FormShowParams;

// The base class is initialised before the members, so permissions[0] is read for the name before
// the vector is moved into _permissions. An empty list adds nothing to the name.
AndroidPermissionChecker::AndroidPermissionChecker(
    std::vector<std::string> permissions, std::string requestTitleTid, std::string requestMessageTid,
    std::string requestOkButtonTid, std::string noPermissionTitleTid, std::string noPermissionMessageTid,
    UI::WindowIconType iconType, bool required)
    : ProgressTaskBase("AndroidPermissionChecker" + (permissions.empty() ? std::string() : permissions[0]),
                       1.0f),
      _uiController(Quarn::Service::ServiceContainer::PermanentServices()->GetService<UI::IUIController>()),
      _required(required),
      _permissions(std::move(permissions)),
      _requestTitleTid(std::move(requestTitleTid)),
      _requestMessageTid(std::move(requestMessageTid)),
      _requestOkButtonTid(std::move(requestOkButtonTid)),
      _noPermissionTitleTid(std::move(noPermissionTitleTid)),
      _noPermissionMessageTid(std::move(noPermissionMessageTid)),
      _iconType(iconType) {}

Eng::Routine AndroidPermissionChecker::Body() {
  co_await Eng::NextFrame{};
  // The emptiness test has to come first, as it guards the [0]. With an empty list the step goes
  // on to the request window.
  if (!_permissions.empty() && Eng::Android::Permissions::IsPermissionGranted(_permissions[0])) {
    _uiController->FadeOutAll(nullptr, true);
    SetIsCompleted(true);
    _ended = true;
    co_return;
  }
  OpenRequestWindow();
  while (!_answerArrived) co_await Eng::NextFrame{};
  // Set before the event is raised: from here on OnGranted and OnDenied return early, so a late
  // answer cannot alter the result that subscribers were given.
  _ended = true;
  PermissionRequested.Raise(_permissionReceived);
  if (!_permissionReceived && _required) {
    // Leaving without SetIsCompleted(true) is what holds the loading sequence at this step.
    OpenNoPermissionWindow();
    co_return;
  }
  _uiController->FadeOutAll(nullptr, true);
  SetIsCompleted(true);
}

void AndroidPermissionChecker::OpenRequestWindow() {
  // The window, the fade and the platform answer later, so their callbacks check this weak pointer
  // before they touch the checker.
  std::weak_ptr<ProgressTaskBase> weak = weak_from_this();
  _uiController->BeginCreateForm<ConfirmWindowInformer>(
      [this, weak](ConfirmWindowInformer* informer) {
        // Uncovers the screen, since a window behind the loading cover could not be seen or
        // pressed.
        _uiController->FadeOutAll(nullptr, true);
        auto controller = Controllers::ControllerFactory::Create<ConfirmWindowController>(informer);
        controller->ConfirmCaptionTid = _requestTitleTid;
        controller->ConfirmMessageTid = _requestMessageTid;
        controller->Icon = _iconType;
        if (!_requestOkButtonTid.empty())
          controller->CommandSetButtonText(ConfirmWindowButton::Ok, _requestOkButtonTid);
        controller->Initialize();
        // All buttons are hidden first and then one is shown, so the order matters: reversed, no
        // button would be left to press.
        controller->CommandHideButtons();
        controller->CommandShowButton(ConfirmWindowButton::Confirm);
        controller->Confirmed.Subscribe([this, weak](ConfirmWindowController* window) {
          if (weak.expired()) return;
          window->Close();
          // The platform is asked from the callback of the fade, so its dialog appears only once
          // the screen is covered.
          _uiController->FadeInAll(
              [this, weak] {
                if (!weak.expired()) ProcessRequestPermissions();
              },
              true);
        });
      },
      FormShowParams{FormShowMode::Front});
}

void AndroidPermissionChecker::OpenNoPermissionWindow() {
  _uiController->BeginCreateForm<ConfirmWindowInformer>(
      [this](ConfirmWindowInformer* informer) {
        _uiController->FadeOutAll(nullptr, true);
        auto controller = Controllers::ControllerFactory::Create<ConfirmWindowController>(informer);
        controller->ConfirmCaptionTid = _noPermissionTitleTid;
        controller->ConfirmMessageTid = _noPermissionMessageTid;
        controller->Icon = _iconType;
        controller->Initialize();
        // No button is shown again afterwards, so this window stays.
        controller->CommandHideButtons();
      },
      FormShowParams{FormShowMode::Front});
}

void AndroidPermissionChecker::ProcessRequestPermissions() {
  Eng::Debug::LogWarning("mmm ProcessRequestPermissions");
  // The plug-in's callbacks only log and set the two flags; the routine
  // polls them once per frame.
  std::weak_ptr<ProgressTaskBase> weak = weak_from_this();
  Eng::Android::Permissions::RequestPermission(
      _permissions,
      [this, weak](const std::string& permission) {
        if (!weak.expired()) OnGranted(permission);
      },
      [this, weak](const std::string& permission) {
        if (!weak.expired()) OnDenied(permission);
      });
}

void AndroidPermissionChecker::OnGranted(const std::string& permission) {
  Eng::Debug::LogWarning(System::Format("mmm Permission result {0} granted", permission));
  if (_ended) return;
  // An answer for a permission outside this checker's list is logged but does not end the wait.
  if (std::find(_permissions.begin(), _permissions.end(), permission) == _permissions.end()) return;
  // With write granted and read denied, OnGranted sets both flags and OnDenied sets only
  // _answerArrived. One grant is therefore enough, in either order, if both answers arrive before
  // Body's next poll.
  _answerArrived = true;
  if (_permissionReceived) Eng::Debug::LogWarning("Permission already received");
  else _permissionReceived = true;
}

void AndroidPermissionChecker::OnDenied(const std::string& permission) {
  Eng::Debug::LogWarning(System::Format("mmm No permission start form {0}", permission));
  if (_ended) return;
  _answerArrived = true;
}

AndroidMicrophonePermissionChecker::AndroidMicrophonePermissionChecker()
    : AndroidPermissionChecker({"android.permission.RECORD_AUDIO"}, "", "General_MicrophoneNeed", "", "",
                               "General_MicrophoneFail", UI::WindowIconType::Microphone, true) {}

// Write comes first and so decides alone whether a request is made: a device that already holds
// write is not asked for read.
AndroidReadWritePermissionChecker::AndroidReadWritePermissionChecker(bool required)
    : AndroidPermissionChecker(
          {"android.permission.WRITE_EXTERNAL_STORAGE", "android.permission.READ_EXTERNAL_STORAGE"},
          "AndroidPermissionRequest_Title", "Popup_Permission_PhoneData", "Popup_Permission_OK",
          "AndroidNoPermission_Title", "AndroidNoPermission_Message", UI::WindowIconType::SaveFile,
          required) {}

}  // namespace Halcyra::Gamelib::Loading
