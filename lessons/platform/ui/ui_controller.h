#pragma once
// The lesson application's window service.
#include <string>
#include <vector>

#include "core/services/service_base.h"
#include "lessons/platform/ui/views.h"
#include "platform/runtime/type_registry.h"

namespace Lessons::UI {

class UIController : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(UIController, "Lessons.UI.UIController", Quarn::Service::ServiceBase)

 public:
  // The text of f x 100 cut toward zero to a whole number (0.999 gives
  // "99", 1 gives "100").
  static std::string CoefToPercent(float f);
  // Progress of a loading made of several parts: part `index` takes `coef`;
  // the view's Data becomes the names of the parts at 1 or more, in order,
  // joined by "&"; its progress the mean of all coefficients.
  static void OnProgress(LoadingViewInformer* view, std::vector<float>& loadingCoefs,
                         const std::vector<std::string>& loadingNames, int index, float coef);
  // ShowLoading("ZJQ_Loading_Progress") on the application's UI controller,
  // Data = dataId, progress 0; the view (none without a UI controller).
  static Eng::Handle<LoadingViewInformer> StartShowLoadingProgress(const std::string& dataId);
};

}  // namespace Lessons::UI
