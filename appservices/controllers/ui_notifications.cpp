/*
 * Shows queued toasts one after another, and a single top notification, in a window built from a
 * prefab. Scheduling appends to a queue, and the front toast starts once the window exists and
 * nothing else is showing. Each toast disposes itself at the end of its tween sequence, and its
 * Disposed event starts the next, so disposal drives the queue. The top notification has no timer:
 * it stays until its close button, its token, a replacement or the service's disposal ends it.
 * Toasts may be scheduled before Initialize has made the window, but asking for a top notification
 * then throws.
 */
#include "appservices/controllers/ui_notifications.h"

#include <algorithm>

#include "engine/engine_util.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Gamelib::UiNotifications {

namespace {

// Both lambdas test the handle on every call, so with no group the getter yields 0 and the setter
// does nothing.
Tweening::FloatTweenPtr FadeGroup(const Eng::Handle<Eng::CanvasGroup>& group, float to, float duration) {
  auto tween = Tweening::To<float>(
      [group] { return group ? group->Alpha() : 0.0f; },
      [group](float alpha) {
        if (group) group->SetAlpha(alpha);
      },
      to, duration);
  tween->SetTarget(static_cast<const Eng::Object*>(group.Get()));
  return tween;
}

}  // namespace

// ---- toast ----

ToastNotificationController::ToastNotificationController(Eng::Handle<ToastNotificationHierarchy> hierarchy,
                                                         ToastNotificationData data)
    : _hierarchy(std::move(hierarchy)), _data(std::move(data)) {}

// Plays four steps in a row on one sequence. With a Duration of 1 the hold is 0.2 s, so the fade
// out starts at 0.8 s and the toast is gone at 1.3 s. The controller must already be owned by a
// shared_ptr, because the closing callback is built from weak_from_this.
void ToastNotificationController::Show() {
  Eng::Handle<Eng::SceneObject> object = _hierarchy->GetSceneObject();
  object->SetActive(true);
  if (_hierarchy->Text) _hierarchy->Text->SetText(_data.Text);
  // Alpha and scale are set to zero by hand because the tweens below run from the current value to
  // their target.
  if (_hierarchy->PanelCanvasGroup) _hierarchy->PanelCanvasGroup->SetAlpha(0.0f);
  auto transform = object->GetTransform();
  transform->SetLocalScale(Eng::Vector3(0, 0, 0));
  // Released last first: the sequence is killed, then the object destroyed.
  AddDisposable(object);

  _showTween = Tweening::NewSequence();
  _showTween->Append(FadeGroup(_hierarchy->PanelCanvasGroup, 1.0f, 0.3f));
  _showTween->Append(Tweening::Scale(transform.Get(), Eng::Vector3(1, 1, 1), 0.3f)->SetEase(Tweening::Ease::OutBack));
  // A toast shorter than its fades shows for no time at all, never a
  // negative one.
  _showTween->AppendInterval(std::max(0.0f, _data.Duration - 0.8f));
  _showTween->Append(FadeGroup(_hierarchy->PanelCanvasGroup, 0.0f, 0.5f));
  // The controller owns the sequence, so a strong pointer in its callback would form a cycle. The
  // locked pointer also keeps the controller alive until Dispose returns.
  std::weak_ptr<Quarn::Disposable::IObservableDisposable> weak = weak_from_this();
  _showTween->AppendCallback([weak] {
    if (auto self = weak.lock()) self->Dispose();
  });
  // The scale tween was given a raw transform pointer, so the sequence has to be registered after
  // the object and thereby end before it.
  AddDisposable(Tweening::TweenPtr(_showTween));
}

// ---- top notification ----

TopNotificationController::TopNotificationController(Eng::Handle<TopNotificationHierarchy> hierarchy,
                                                     const std::string& messageTid)
    : _hierarchy(std::move(hierarchy)) {
  if (_hierarchy->CloseButton)
    _closeClick = _hierarchy->CloseButton->OnClick().Subscribe([this] {
      // Disposing makes the service drop its pointer to this controller, so a local owner keeps it
      // alive until Dispose returns.
      auto keep = weak_from_this().lock();
      Dispose();
    });
  if (_hierarchy->Message) _hierarchy->Message->SetKey(messageTid);
}

void TopNotificationController::Show() {
  if (_hierarchy) _hierarchy->GetSceneObject()->SetActive(true);
}

// The panel is only hidden, not destroyed, because the window's next top notification uses the
// same one. Clearing the hierarchy turns a later Show into a no-op.
void TopNotificationController::OnDispose() {
  if (_closeClick) _closeClick->Dispose();
  _closeClick.reset();
  if (_hierarchy) _hierarchy->GetSceneObject()->SetActive(false);
  _hierarchy = nullptr;
}

// ---- window ----

UiNotificationWindowController::UiNotificationWindowController(UiNotificationWindowInformer* informer)
    : WindowController(informer) {
  // Each part may be missing here, but the two Create methods throw when the one they need is not
  // set.
  if (informer->ToastPrefab) informer->ToastPrefab->SetActive(false);
  if (informer->TopNotificationHierarchy) informer->TopNotificationHierarchy->GetSceneObject()->SetActive(false);
  if (informer->Canvas) informer->Canvas->SetEnabled(true);
}

std::shared_ptr<ToastNotificationController> UiNotificationWindowController::CreateToastNotification(
    const ToastNotificationData& data) {
  auto* informer = Informer();
  if (!informer || !informer->ToastPrefab) throw System::NullReferenceException();
  auto& prefab = *informer->ToastPrefab;
  auto clone = Quarn::Engine::EngineUtil::Clone(prefab, prefab.GetTransform()->ParentPtr(), false);
  clone->SetActive(true);
  // The clone is not yet tied to the controller's disposal; Show registers it.
  return std::make_shared<ToastNotificationController>(clone->GetComponent<ToastNotificationHierarchy>(), data);
}

// Nothing is cloned: each call works on the window's one panel. The previous controller must be
// disposed first, or its OnDispose would hide the panel under the new message.
std::shared_ptr<TopNotificationController> UiNotificationWindowController::CreateTopNotification(
    const std::string& message) {
  auto* informer = Informer();
  if (!informer || !informer->TopNotificationHierarchy) throw System::NullReferenceException();
  return std::make_shared<TopNotificationController>(informer->TopNotificationHierarchy, message);
}

void UiNotificationWindowController::SwitchVisualParameters(UI::UiOrientationService::Orientation orientation,
                                                            bool isTablet) {
  auto* informer = Informer();
  if (!informer || !informer->TopNotificationHierarchy) return;
  auto& hierarchy = *informer->TopNotificationHierarchy;
  // The tablet flag counts only in portrait; a tablet in landscape gets the landscape set.
  const TopNotificationVisualParameters& parameters =
      orientation == UI::UiOrientationService::Orientation::Landscape ? hierarchy.LandscapeVisualParameters
      : isTablet                                                       ? hierarchy.PortraitTabletVisualParameters
                                                                       : hierarchy.PortraitPhoneVisualParameters;
  if (hierarchy.MessageText) hierarchy.MessageText->SetFontSize(static_cast<float>(parameters.MessageFontSize));
  if (hierarchy.VerticalLayoutGroup) {
    // The padding is read, changed and written back so that the left and right insets keep their
    // values.
    Eng::RectOffset padding = hierarchy.VerticalLayoutGroup->Padding();
    padding.top = parameters.VerticalPaddings;
    padding.bottom = parameters.VerticalPaddings;
    hierarchy.VerticalLayoutGroup->SetPadding(padding);
  }
}

// ---- service ----

void UiNotificationService::Initialize() {
  ServiceBase::Initialize();
  _uiController = PermanentServices()->GetService<UI::IUIController>();
  _uiOrientationService = PermanentServices()->GetService<UI::UiOrientationService>();
  AddDisposable(_uiOrientationService->OrientationChanged.Subscribe(
      [this](UI::UiOrientationService::Orientation orientation) { ApplyOrientation(orientation); }));
  _uiController->BeginCreateForm<UiNotificationWindowInformer>(
      [this](UiNotificationWindowInformer* informer) {
        _uiNotificationWindowController =
            Controllers::ControllerFactory::Create<UiNotificationWindowController>(informer);
        // Orientation changes raised before the window existed had nothing to act on, so the
        // current one is applied now.
        ApplyOrientation(_uiOrientationService->CurrentOrientation());
        AddDisposable([window = _uiNotificationWindowController] { window->Close(); });
        // Starts a toast that was scheduled while there was no window.
        ShowNextToastNotification();
      },
      UI::FormShowParams{UI::FormShowMode::Front}, _toastNotificationWindowPrefabPath);
}

// Does nothing until the window exists. IsTablet is asked on each call, so a changed screen
// resolution counts from the next orientation event on.
void UiNotificationService::ApplyOrientation(UI::UiOrientationService::Orientation orientation) {
  if (_uiNotificationWindowController)
    _uiNotificationWindowController->SwitchVisualParameters(orientation, UI::UiOrientationService::IsTablet());
}

void UiNotificationService::ScheduleToastNotification(const std::string& text, float duration) {
  _notifications.push_back(ToastNotificationData{text, duration});
  ShowNextToastNotification();
}

// Safe to call at any moment in the sense that it returns at once when there is no window, a toast
// is showing or the queue is empty.
void UiNotificationService::ShowNextToastNotification() {
  if (!_uiNotificationWindowController || _currentToastNotification || _notifications.empty()) return;
  ToastNotificationData data = std::move(_notifications.front());
  _notifications.pop_front();
  auto toast = _uiNotificationWindowController->CreateToastNotification(data);
  // The service's disposables forget the toast by themselves when it goes.
  toast->Disposed().Subscribe([this, raw = toast.get()](Quarn::Disposable::IObservableDisposable&) {
    // The current toast must be cleared before the next call, which returns early while one is
    // set. The raw pointer serves for comparison only; a shared one held by the toast's own event
    // would keep the toast alive.
    if (_currentToastNotification.get() == raw) _currentToastNotification.reset();
    ShowNextToastNotification();
  });
  // Stored before Show, since the handler above clears the field only if it holds this very toast.
  _currentToastNotification = toast;
  toast->Show();
  AddDisposable(toast);
}

std::shared_ptr<IDisposableToken> UiNotificationService::CreateTopNotification(const std::string& message) {
  // The old one goes first because its disposal hides the panel that the new one is about to show.
  if (_topNotificationController) _topNotificationController->Dispose();
  if (!_uiNotificationWindowController) throw System::NullReferenceException();
  auto top = _uiNotificationWindowController->CreateTopNotification(message);
  top->Disposed().Subscribe([this, raw = top.get()](Quarn::Disposable::IObservableDisposable&) {
    if (_topNotificationController.get() == raw) _topNotificationController.reset();
  });
  _topNotificationController = top;
  top->Show();
  AddDisposable(top);
  return top;
}

namespace detail {

// Covers the types of this header that carry a SYSTEM_ macro; the toast and top notification
// controllers have none and are not listed.
void RegisterNotificationTypes(System::ModuleBuilder& module) {
  module.Types<ToastNotificationData, IDisposableToken, ToastNotificationHierarchy, TopNotificationVisualParameters,
               TopNotificationHierarchy, UiNotificationWindowInformer, UiNotificationWindowController,
               UiNotificationService>();
}

}  // namespace detail

}  // namespace Halcyra::Gamelib::UiNotifications
