/*
 * Clones views from templates and keeps the open windows in a list that belongs to the current
 * device. The loading functions search that list before opening a new view, and CloseAllViews
 * empties it. No close notification is used: views that are gone are dropped the next time the
 * list is asked for.
 */
#include "lessons/platform/ui/lesson_windows.h"

#include <vector>

#include "platform/engine/device/device.h"

namespace Dedoreruz::UI::LessonWindows {

namespace {

struct OpenViewsSlot {
  std::vector<Eng::Handle<::Lessons::UI::ViewInformer>> views;
};

// Prunes on every call, so callers can use each entry without a null check. Another call may erase
// elements, so do not make one while iterating over the result.
std::vector<Eng::Handle<::Lessons::UI::ViewInformer>>& OpenViews() {
  auto& views = Eng::Device::Current().Slot<OpenViewsSlot>().views;
  std::erase_if(views, [](const auto& view) { return !view || view->IsMarkedForDestroy(); });
  return views;
}

}  // namespace

Eng::Handle<::Lessons::UI::ViewInformer> detail::Clone(const ::Lessons::UI::ViewInformer& templateView) {
  auto clone = Quarn::Engine::EngineUtil::Clone(*templateView.Owner());
  if (!clone) return nullptr;
  // The clone is shown whether or not the template object was active.
  clone->SetActive(true);
  return clone->GetComponent<::Lessons::UI::ViewInformer>();
}

Eng::Handle<::Lessons::UI::ViewInformer> detail::Load(const std::string& resourcePath) {
  auto templateObject = Eng::Resources::Load<Eng::SceneObject>(resourcePath);
  if (!templateObject) {
    Quarn::LogUtil::DebugLogError("The view '" + resourcePath + "' is missing.");
    return nullptr;
  }
  auto templateView = templateObject->GetComponent<::Lessons::UI::ViewInformer>();
  // A template object without a view informer gives none, and unlike a missing resource it is not
  // logged.
  return templateView ? Clone(*templateView) : nullptr;
}

void detail::Keep(const Eng::Handle<::Lessons::UI::ViewInformer>& view) {
  if (view) OpenViews().push_back(view);
}

Eng::Handle<::Lessons::UI::LoadingViewInformer> ShowLoading(std::optional<std::string> messageTid) {
  Eng::Handle<::Lessons::UI::LoadingViewInformer> view;
  for (const auto& open : OpenViews())
    if (auto loading = open->Owner()->GetComponent<::Lessons::UI::LoadingViewInformer>()) {
      view = loading;
      break;
    }
  if (!view) view = ShowWindow<::Lessons::UI::LoadingViewInformer>(std::string("UI/Views/LoadingView"));
  if (view) view->MessageTid->SetValue(messageTid.value_or("ZJQ_Loading"));
  return view;
}

Eng::Handle<::Lessons::UI::LoadingViewInformer> StartShowLoadingProgress(const std::string& dataId) {
  auto view = ShowLoading(std::string("ZJQ_Loading_Progress"));
  if (view) {
    view->Data->SetValue(dataId);
    view->SetProgress(0);
  }
  return view;
}

void HideLoading() {
  for (const auto& open : OpenViews())
    if (auto loading = open->Owner()->GetComponent<::Lessons::UI::LoadingViewInformer>()) {
      ::Lessons::UI::InformerUtil::SafeClose(loading);
      return;
    }
}

void CloseAllViews() {
  // Works on a copy, because a close that reaches OpenViews again would change the list during the
  // loop.
  auto views = OpenViews();
  for (const auto& view : views) ::Lessons::UI::InformerUtil::SafeClose(view);
  Eng::Device::Current().Slot<OpenViewsSlot>().views.clear();
}

}  // namespace Dedoreruz::UI::LessonWindows
