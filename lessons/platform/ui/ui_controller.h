#pragma once
// The lesson application's window service, over the app services' UI
// controller: it opens views from a template or a resource path, keeps the
// list of views it opened itself (ShowWindow, the loading view, the error
// pop-up) in opening order, shows and hides the loading view with its
// progress, shows the error pop-up (closing every listed view first) and
// closes everything at once. Each listed view leaves the list when it
// closes. Views opened with BeginCreateForm directly are not listed: the
// state that opened them closes them.
//
// The UI root is the scene's UIInformer, or a clone of the resource "UI/UI"
// (UiControllerCreator).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/controllers/controller_factory.h"
#include "appservices/controllers/ui_controller.h"
#include "appservices/controllers/ui_informer_base.h"
#include "lessons/platform/ui/views.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/render/mesh.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tweens.h"
#include "ui/widgets/small_widgets.h"

namespace Lessons::UI {

using Halcyra::Gamelib::UI::FormShowMode;
using Halcyra::Gamelib::UI::FormShowParams;

// The informer of the UI root: the base's panels, fade image, camera and
// canvas scaler, and the root's sounds.
class UIInformer : public Halcyra::Gamelib::UI::UIInformerBase {
  SYSTEM_CLASS(UIInformer, "Lessons.UI.UIInformer", Halcyra::Gamelib::UI::UIInformerBase)

 public:
  Eng::Handle<Eng::AudioSource> BackgroundSound() const { return _backgroundSound; }
  Eng::Handle<Eng::AudioSource> CloseSound() const { return _closeSound; }
  Eng::Handle<Eng::AudioSource> ContentSelectSound() const { return _contentSelectSound; }
  Eng::Handle<Halcyra::App::Components::UI::Object2DFollower> AudioListenerFollower() const { return _audioListenerFollower; }
  Eng::Handle<Eng::MeshFilter> CircleEffectMeshFilter() const { return _circleEffectMeshFilter; }

  static void Describe(auto& t) {
    using C = UIInformer;
    t.Field("_backgroundSound", &C::_backgroundSound)
        .Field("_closeSound", &C::_closeSound)
        .Field("_contentSelectSound", &C::_contentSelectSound)
        .Field("_audioListenerFollower", &C::_audioListenerFollower)
        .Field("_circleEffectMeshFilter", &C::_circleEffectMeshFilter);
  }

 private:
  Eng::Handle<Eng::AudioSource> _backgroundSound;
  Eng::Handle<Eng::AudioSource> _closeSound;
  Eng::Handle<Eng::AudioSource> _contentSelectSound;
  Eng::Handle<Halcyra::App::Components::UI::Object2DFollower> _audioListenerFollower;
  Eng::Handle<Eng::MeshFilter> _circleEffectMeshFilter;
};

class UIController : public Halcyra::Gamelib::UI::UIControllerBase<UIInformer> {
  SYSTEM_CLASS(UIController, "Lessons.UI.UIController", Halcyra::Gamelib::UI::UIControllerBase<UIInformer>)

 public:
  static constexpr const char* LoadingViewPath = "UI/Views/LoadingView";
  static constexpr const char* ErrorViewPath = "UI/Views/ErrorView";
  static constexpr float BackgroundFadeSeconds = 3.0f;

  using UIControllerBase::BeginCreateForm;

  // Clones the template, places the clone by the show mode and calls the
  // callback at once with the clone's T (when a callback is given).
  template <class T>
  void BeginCreateForm(std::function<void(T*)> callback, FormShowParams showParams,
                       const Eng::SceneObject& templateObject) {
    auto clone = CreateWindow(templateObject, showParams.FormShowMode);
    if (callback) callback(clone ? clone->template GetComponent<T>().Get() : nullptr);
  }

  // BeginCreateForm's view as a handle (none when the clone has no T): from
  // a template view, or from the resource path (none: the path registered
  // for T). Not listed: the opener closes it.
  template <class T>
  Eng::Handle<T> CreateForm(const Eng::Handle<ViewInformer>& templateView, FormShowParams showParams = {}) {
    if (!templateView) return nullptr;
    Eng::Handle<T> view;
    BeginCreateForm<T>([&view](T* created) { view = created; }, showParams, *templateView->Owner());
    return view;
  }
  template <class T>
  Eng::Handle<T> CreateForm(const std::optional<std::string>& resourcePath, FormShowParams showParams = {}) {
    Eng::Handle<T> view;
    UIControllerBase::BeginCreateForm<T>([&view](T* created) { view = created; }, showParams, resourcePath);
    return view;
  }

  // Opens a view of type T in the usual show mode from the resource path
  // (none: the path registered for T) and lists it until it closes.
  template <class T>
  Eng::Handle<T> ShowWindow(const std::optional<std::string>& resourcePath = std::nullopt) {
    auto view = CreateForm<T>(resourcePath);
    Keep(view);
    return view;
  }
  // The same from a template view.
  template <class T>
  Eng::Handle<T> ShowWindow(const Eng::Handle<ViewInformer>& templateView) {
    auto view = CreateForm<T>(templateView);
    Keep(view);
    return view;
  }

  // The first live listed loading view, else a new one from
  // "UI/Views/LoadingView"; its message key (none: "ZJQ_Loading").
  Eng::Handle<LoadingViewInformer> ShowLoading(const std::optional<std::string>& messageTid = std::nullopt);
  // ShowLoading("ZJQ_Loading_Progress") on the application's UI controller,
  // Data = dataId, progress 0 (none without a UI controller).
  static Eng::Handle<LoadingViewInformer> StartShowLoadingProgress(const std::string& dataId);
  // Covers the screen; once covered, closes the listed loading view (when
  // one exists) and uncovers the screen again.
  void HideLoading();
  // Closes every listed view that still exists, then empties the list.
  void CloseAllViews();
  // CloseAllViews, then the error pop-up: its keys and detail text, its
  // button only when there is an action (which the button then runs).
  Eng::Handle<ErrorViewInformer> ShowErrorPopUp(const std::string& messageKey, const std::string& titleKey,
                                                const std::optional<std::string>& messageInfo,
                                                std::function<void()> onConfirm, const std::string& buttonKey);
  const std::vector<Eng::Handle<ViewInformer>>& OpenViews() const { return _openViews; }

  // The text of f x 100 cut toward zero to a whole number (0.999 gives
  // "99", 1 gives "100").
  static std::string CoefToPercent(float f);
  // Progress of a loading made of several parts: part `index` takes `coef`;
  // the view's Data becomes the names of the parts at 1 or more, in order,
  // joined by "&"; its progress the mean of all coefficients.
  static void OnProgress(LoadingViewInformer* view, std::vector<float>& loadingCoefs,
                         const std::vector<std::string>& loadingNames, int index, float coef);

  // The background music of the UI root: resumed where it would be had it
  // kept playing, faded to the volume over 3 seconds; faded out and stopped.
  void EnableBackgroundSound(float volume);
  void DisableBackgroundSound();

  static void Describe(auto& t) {
    t.AddAttribute(Halcyra::Gamelib::Controllers::ControllerFactory::For<UIInformer>())
        .AddAttribute(Halcyra::Gamelib::Controllers::ControllerFactory::Constructor<UIController, UIInformer>());
  }

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  // The open list, the base over the informer; the circle effect's scene
  // object switched off.
  explicit UIController(UIInformer* informer);

 private:
  void Keep(const Eng::Handle<ViewInformer>& view);
  void Forget(const ViewInformer* view);
  Eng::Handle<LoadingViewInformer> FirstLoadingView() const;

  std::vector<Eng::Handle<ViewInformer>> _openViews;
  Tweening::FloatTweenPtr _backgroundSoundTweener;
  float _soundStopTime = 0;
  float _backgroundSoundTime = 0;
};

namespace detail {
void RegisterUIControllerTypes(System::ModuleBuilder& module);
}

}  // namespace Lessons::UI

namespace Dedoreruz {

// The application's UI controller: the scene's UIInformer, else the one on a
// clone of the resource "UI/UI"; the controller from the controller factory,
// with the default view paths of the loading, teacher and activity
// selection views (landscape only). Not initialised: the permanent layer
// does that.
class UiControllerCreator {
 public:
  static constexpr const char* UIResourcePath = "UI/UI";
  static std::shared_ptr<::Lessons::UI::UIController> Create();
};

}  // namespace Dedoreruz
