/*
 * Keeps the application's open views, shows the loading and error windows, and fades the
 * background music in and out. Kept views report their closing through an event, which removes
 * them from the list that FirstLoadingView and CloseAllViews use. Callbacks that may run later
 * hold the controller weakly, so they neither prolong its life nor touch it after it is gone. The
 * two sound methods share one tween and the stop position, so each must cancel the other's fade
 * first. The creator at the end finds or clones the UI root and builds the controller on it.
 */
#include "lessons/platform/ui/ui_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/ui/activity_selection_view.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/number_format.h"

namespace Lessons::UI {

UIController::UIController(UIInformer* informer) : UIControllerBase(informer) {
  if (auto circle = informer ? informer->CircleEffectMeshFilter() : nullptr) circle->Owner()->SetActive(false);
}

void UIController::Keep(const Eng::Handle<ViewInformer>& view) {
  if (!view) return;
  _openViews.push_back(view);
  // The controller must already be owned by a shared pointer here, so this cannot be called from
  // the constructor.
  std::weak_ptr<UIController> weak = std::dynamic_pointer_cast<UIController>(
      Halcyra::Gamelib::Controllers::IController::shared_from_this());
  view->Closed.Subscribe([weak](ViewInformer& closed) {
    if (auto self = weak.lock()) self->Forget(&closed);
  });
}

void UIController::Forget(const ViewInformer* view) {
  std::erase_if(_openViews, [view](const Eng::Handle<ViewInformer>& open) {
    // Matches by raw pointer and clears out unassigned handles in the same pass.
    return !open.IsAssigned() || open.Unchecked() == view;
  });
}

Eng::Handle<LoadingViewInformer> UIController::FirstLoadingView() const {
  for (const auto& view : _openViews)
    if (view)
      if (auto loading = view.As<LoadingViewInformer>()) return loading;
  return nullptr;
}

Eng::Handle<LoadingViewInformer> UIController::ShowLoading(const std::optional<std::string>& messageTid) {
  auto view = FirstLoadingView();
  if (!view) view = ShowWindow<LoadingViewInformer>(std::string(LoadingViewPath));
  // The message is set on a reused view too, so a call without a key replaces an earlier progress
  // message by the default.
  if (view) view->MessageTid->SetValue(messageTid.value_or("ZJQ_Loading"));
  return view;
}

Eng::Handle<LoadingViewInformer> UIController::StartShowLoadingProgress(const std::string& dataId) {
  // Goes through the application's current controller and returns none when there is none.
  auto ui = AppController::UI();
  if (!ui) return nullptr;
  auto view = ui->ShowLoading(std::string("ZJQ_Loading_Progress"));
  if (view) {
    view->Data->SetValue(dataId);
    view->SetProgress(0);
  }
  return view;
}

void UIController::HideLoading() {
  // The view is picked before the fade starts, so a loading view opened during the fade is not the
  // one closed. Closing waits until the fade-in completes, and the fade-out follows it.
  Eng::Handle<LoadingViewInformer> view = FirstLoadingView();
  std::weak_ptr<UIController> weak = std::dynamic_pointer_cast<UIController>(
      Halcyra::Gamelib::Controllers::IController::shared_from_this());
  FadeInAll(
      [weak, view] {
        InformerUtil::SafeClose(view);
        if (auto self = weak.lock()) self->FadeOutAll(nullptr, true);
      },
      true);
}

void UIController::CloseAllViews() {
  // Closing a view can raise Closed, whose handler erases from _openViews, so the loop needs its
  // own copy.
  const auto views = _openViews;
  for (const auto& view : views) InformerUtil::SafeClose(view);
  _openViews.clear();
}

Eng::Handle<ErrorViewInformer> UIController::ShowErrorPopUp(const std::string& messageKey,
                                                             const std::string& titleKey,
                                                             const std::optional<std::string>& messageInfo,
                                                             std::function<void()> onConfirm,
                                                             const std::string& buttonKey) {
  // Must come before ShowWindow, or the pop-up would be closed together with the other views.
  CloseAllViews();
  auto view = ShowWindow<ErrorViewInformer>(std::string(ErrorViewPath));
  if (!view) return nullptr;
  view->TitleKey->SetValue(titleKey);
  view->MessageKey->SetValue(messageKey);
  view->ButtonTextKey->SetValue(buttonKey);
  view->MessageInfoText->SetValue(messageInfo);
  // Without a confirm action the button is disabled. This has to be read before onConfirm is moved
  // into the handler below.
  view->IsButtonEnabled->SetValue(static_cast<bool>(onConfirm));
  if (onConfirm) view->OnPressed.Subscribe([onConfirm = std::move(onConfirm)](ErrorViewInformer&) { onConfirm(); });
  return view;
}

// Truncates instead of rounding, so 0.456 gives "45" and 100 appears only once the value is really
// reached. Infinite and NaN values give "0".
std::string UIController::CoefToPercent(float f) {
  const float percent = f * 100.0f;
  if (!std::isfinite(percent)) return "0";
  return System::FormatInt32(static_cast<std::int32_t>(std::trunc(percent)));
}

// Stores one part's progress and shows the average of all parts, with the names of the finished
// ones. With parts a at 1 and b set to 0.5, Data is "a" and the progress is 0.75. Without a view
// the coefficient is still recorded.
void UIController::OnProgress(LoadingViewInformer* view, std::vector<float>& loadingCoefs,
                              const std::vector<std::string>& loadingNames, int index, float coef) {
  // This check also rules out an empty list, so the division below never has a zero divisor.
  if (index < 0 || index >= static_cast<int>(loadingCoefs.size())) throw System::IndexOutOfRangeException();
  loadingCoefs[static_cast<std::size_t>(index)] = coef;
  if (!view) return;
  std::string names;
  float sum = 0;
  for (std::size_t i = 0; i < loadingCoefs.size(); ++i) {
    sum += loadingCoefs[i];
    if (loadingCoefs[i] >= 1 && i < loadingNames.size()) {
      if (!names.empty()) names += "&";
      names += loadingNames[i];
    }
  }
  view->Data->SetValue(names);
  view->SetProgress(sum / static_cast<float>(loadingCoefs.size()));
}

void UIController::EnableBackgroundSound(float volume) {
  auto* informer = Informer();
  auto source = informer ? informer->BackgroundSound() : nullptr;
  if (!source) return;
  // Read before the tween is dropped. During a fade the source has not been stopped yet, so it is
  // neither repositioned nor restarted, and only its volume turns round.
  const bool fading = _backgroundSoundTweener && _backgroundSoundTweener->IsActive();
  if (_backgroundSoundTweener) _backgroundSoundTweener->Kill();
  _backgroundSoundTweener = nullptr;
  if (!fading && !source->IsPlaying()) {
    // Resumes as if the music had run on silently. In a 60 second clip stopped at 50, when the
    // clock read 100, a start at 125 gives 50 + 125 - 100 = 75, which wraps to 15.
    if (_soundStopTime > 0) {
      const auto clip = source->Clip();
      const float length = clip ? clip->Length() : 0.0f;
      if (length > 0)
        source->SetTime(std::fmod(_backgroundSoundTime + Eng::Time::RealtimeSinceStartup() - _soundStopTime, length));
    }
    source->Play();
  }
  // A volume this close to the target needs no fade, so no tween is created.
  if (std::fabs(source->Volume() - volume) > 0.001f) {
    _backgroundSoundTweener = Tweening::Fade(source.Get(), volume, BackgroundFadeSeconds);
    std::weak_ptr<UIController> weak = std::dynamic_pointer_cast<UIController>(
        Halcyra::Gamelib::Controllers::IController::shared_from_this());
    _backgroundSoundTweener->OnComplete([weak] {
      if (auto self = weak.lock()) self->_backgroundSoundTweener = nullptr;
    });
  }
}

void UIController::DisableBackgroundSound() {
  auto* informer = Informer();
  auto source = informer ? informer->BackgroundSound() : nullptr;
  if (!source) return;
  if (_backgroundSoundTweener) _backgroundSoundTweener->Kill();
  _backgroundSoundTweener = nullptr;
  // A silent source has nothing to fade and stops at once.
  if (source->Volume() <= 0) {
    source->Stop();
    return;
  }
  _backgroundSoundTweener = Tweening::Fade(source.Get(), 0.0f, BackgroundFadeSeconds);
  std::weak_ptr<UIController> weak = std::dynamic_pointer_cast<UIController>(
      Halcyra::Gamelib::Controllers::IController::shared_from_this());
  _backgroundSoundTweener->OnComplete([weak, source] {
    auto self = weak.lock();
    if (!self || !source) return;
    // Position and clock are taken together before the stop, because EnableBackgroundSound needs
    // the pair to work out where to resume.
    self->_backgroundSoundTime = source->Time();
    self->_soundStopTime = Eng::Time::RealtimeSinceStartup();
    self->_backgroundSoundTweener = nullptr;
    source->Stop();
  });
}

namespace detail {

void RegisterUIControllerTypes(System::ModuleBuilder& module) { module.Types<UIInformer, UIController>(); }

}  // namespace detail

}  // namespace Lessons::UI

namespace Dedoreruz {

// A UI root already in the scene is preferred, and the resource is cloned only when none is found.
// A missing resource, a failed clone and a clone without the informer all end in the same
// exception.
std::shared_ptr<::Lessons::UI::UIController> UiControllerCreator::Create() {
  using ::Lessons::UI::UIInformer;
  Eng::Handle<UIInformer> informer = Eng::FindObjectOfType<UIInformer>();
  if (!informer) {
    auto root = Eng::Resources::Load<Eng::SceneObject>(UIResourcePath);
    if (root) {
      auto clone = Eng::Instantiate(*root);
      informer = clone ? clone->GetComponent<UIInformer>() : nullptr;
    }
  }
  if (!informer) throw System::NullReferenceException("The UI root has no UIInformer.");
  auto controller =
      Halcyra::Gamelib::Controllers::ControllerFactory::Create<::Lessons::UI::UIController>(informer.Get());
  controller->RegisterDefaultInformerSource<::Lessons::UI::LoadingViewInformer>("UI/Views/LoadingView");
  controller->RegisterDefaultInformerSource<UI::LessonSelectionTeacherViewInformer>("UI/Views/TeacherView");
  controller->RegisterDefaultInformerSource<UI::ActivitySelectionViewInformer>("UI/Views/ActivitySelectionView");
  return controller;
}

}  // namespace Dedoreruz
