#pragma once
// How the lesson states open, show and close their views: a form is cloned
// from its template (or the template stored at a resource path) and stays
// open until it is closed; a window is a form that the device's list of
// open views also keeps, so CloseAllViews closes it and the loading view
// is found again. (The lesson states reach the window service only here.)
#include <optional>
#include <string>

#include "engine/engine_util.h"
#include "lessons/platform/ui/view_informer.h"
#include "lessons/platform/ui/views.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/object.h"

namespace Dedoreruz::UI::LessonWindows {

namespace detail {
Eng::Handle<::Lessons::UI::ViewInformer> Clone(const ::Lessons::UI::ViewInformer& templateView);
Eng::Handle<::Lessons::UI::ViewInformer> Load(const std::string& resourcePath);
void Keep(const Eng::Handle<::Lessons::UI::ViewInformer>& view);
template <class T>
Eng::Handle<T> As(const Eng::Handle<::Lessons::UI::ViewInformer>& view) {
  if (!view) return nullptr;
  return view->Owner()->GetComponent<T>();
}
}  // namespace detail

// A form from a template view (none when the template is missing or the
// clone has no T).
template <class T>
Eng::Handle<T> OpenForm(const Eng::Handle<::Lessons::UI::ViewInformer>& templateView) {
  if (!templateView) return nullptr;
  return detail::As<T>(detail::Clone(*templateView));
}
template <class T>
Eng::Handle<T> OpenForm(const std::string& resourcePath) {
  return detail::As<T>(detail::Load(resourcePath));
}
// A window: a form kept in the list of open views until it closes.
template <class T>
Eng::Handle<T> ShowWindow(const Eng::Handle<::Lessons::UI::ViewInformer>& templateView) {
  auto view = OpenForm<T>(templateView);
  detail::Keep(view);
  return view;
}
template <class T>
Eng::Handle<T> ShowWindow(const std::string& resourcePath) {
  auto view = OpenForm<T>(resourcePath);
  detail::Keep(view);
  return view;
}

// The open loading view ("UI/Views/LoadingView" when none is open) with the
// message key (none: "ZJQ_Loading").
Eng::Handle<::Lessons::UI::LoadingViewInformer> ShowLoading(std::optional<std::string> messageTid = std::nullopt);
// ShowLoading("ZJQ_Loading_Progress"), Data = dataId, progress 0.
Eng::Handle<::Lessons::UI::LoadingViewInformer> StartShowLoadingProgress(const std::string& dataId);
// Closes the loading view when one is open.
void HideLoading();
// Closes every open window that still exists.
void CloseAllViews();

}  // namespace Dedoreruz::UI::LessonWindows
