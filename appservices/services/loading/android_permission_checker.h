#pragma once
// Start-up steps that make sure the application holds Android runtime
// permissions before loading goes on. A checker asks through a confirm
// window and then the platform's permission dialog; a refused required
// permission stops the loading sequence on a window that explains why (it
// offers no way out: the permission must be granted in the system settings).
#include <memory>
#include <string>
#include <vector>

#include "appservices/controllers/confirm_window.h"
#include "appservices/controllers/ui_controller.h"
#include "engine/tasks/progress_tasks.h"
#include "platform/runtime/event.h"

namespace Halcyra::Gamelib::Loading {

class AndroidPermissionChecker : public Quarn::Engine::Tasks::ProgressTaskBase {
 public:
  // Named "AndroidPermissionChecker" + the first permission, weight 1. The
  // first permission decides whether a request is needed. The UI controller
  // comes from the permanent layer.
  AndroidPermissionChecker(std::vector<std::string> permissions, std::string requestTitleTid,
                           std::string requestMessageTid, std::string requestOkButtonTid,
                           std::string noPermissionTitleTid, std::string noPermissionMessageTid,
                           UI::WindowIconType iconType, bool required);

  // Raised once, when the request has been answered: whether a permission
  // of this checker was granted.
  System::Event<bool> PermissionRequested;

  bool PermissionReceived() const { return _permissionReceived; }

 protected:
  // One frame; then, when the first permission is held, the screen is
  // uncovered and the step completes. Otherwise the request window, frame
  // by frame until the answer, PermissionRequested, and either the
  // no-permission window (required and refused: the step stays incomplete)
  // or the uncovered screen and completion.
  Eng::Routine Body() override;

 private:
  void OpenRequestWindow();
  void OpenNoPermissionWindow();
  void ProcessRequestPermissions();
  void OnGranted(const std::string& permission);
  void OnDenied(const std::string& permission);

  std::shared_ptr<UI::IUIController> _uiController;
  bool _permissionReceived = false;
  bool _answerArrived = false;
  bool _required;
  bool _ended = false;
  std::vector<std::string> _permissions;
  std::string _requestTitleTid;
  std::string _requestMessageTid;
  std::string _requestOkButtonTid;
  std::string _noPermissionTitleTid;
  std::string _noPermissionMessageTid;
  UI::WindowIconType _iconType;
};

// Record audio, required.
class AndroidMicrophonePermissionChecker : public AndroidPermissionChecker {
 public:
  AndroidMicrophonePermissionChecker();
};

// External storage (write and read), required or not.
class AndroidReadWritePermissionChecker : public AndroidPermissionChecker {
 public:
  explicit AndroidReadWritePermissionChecker(bool required);
};

// The base of a loading step that opens a window after loading; the shared
// context tells later steps whether a window was shown.
class ShowFormAfterLoadingTask : public Quarn::Engine::Tasks::SimpleIEnumeratorTask {
 public:
  struct Context {
    bool FormShown = false;
  };

  std::shared_ptr<Context> Ctx;

 protected:
  ShowFormAfterLoadingTask(std::string name, std::shared_ptr<Context> ctx, float weight)
      : SimpleIEnumeratorTask(std::move(name), weight), Ctx(std::move(ctx)) {}
};

}  // namespace Halcyra::Gamelib::Loading
