#include "lessons/platform/ui/ui_controller.h"

#include <cmath>
#include <cstdint>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/number_format.h"

namespace Lessons::UI {

std::string UIController::CoefToPercent(float f) {
  const float percent = f * 100.0f;
  if (!std::isfinite(percent)) return "0";
  return System::FormatInt32(static_cast<std::int32_t>(std::trunc(percent)), "");
}

void UIController::OnProgress(LoadingViewInformer* view, std::vector<float>& loadingCoefs,
                              const std::vector<std::string>& loadingNames, int index, float coef) {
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
  view->SetProgress(loadingCoefs.empty() ? 0 : sum / static_cast<float>(loadingCoefs.size()));
}

Eng::Handle<LoadingViewInformer> UIController::StartShowLoadingProgress(const std::string&) { return nullptr; }

}  // namespace Lessons::UI
