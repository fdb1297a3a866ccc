#pragma once
// The UI controller: the permanent service through which every window is
// opened. It keeps the window template paths per informer type (with a
// portrait variant), clones a window's template and parents it under one of
// the UI root's three panels by show mode, opens the modal confirm window,
// covers and uncovers the whole screen with the root's fade image, and hands
// out the UI camera, the canvas scaler and the UI's world bounds.
//
// There is no window stack: the panel a window sits under, and its place
// among that panel's children (later windows in front), decide what is in
// front. Window creation completes inside BeginCreateForm: the callback
// receives the informer before the call returns.
//
// The lesson application derives its UI controller from UIControllerBase<T>
// (T its UI root informer), creates it with the controller factory and
// registers it in the permanent layer.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "appservices/controllers/controller.h"
#include "appservices/controllers/ui_informer_base.h"
#include "core/services/service.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_canvas_scaler.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::UI {

class ConfirmWindowController;
enum class ConfirmWindowButton : std::int32_t;
enum class WindowIconType : std::int32_t;

// The panel a window is parented under.
enum class FormShowMode : std::int32_t { Usual = 0, Foreground = 1, Front = 2 };

struct FormShowParams {
  SYSTEM_STRUCT(FormShowParams, "Halcyra.Gamelib.UI.FormShowParams")

 public:
  static void Describe(auto& t) { t.Field("FormShowMode", &FormShowParams::FormShowMode); }

  UI::FormShowMode FormShowMode = UI::FormShowMode::Usual;
};

class IUIController : public virtual Quarn::Service::IService {
  SYSTEM_INTERFACE(IUIController, "Halcyra.Gamelib.UI.IUIController", Quarn::Service::IService)

 public:
  using FormCallback = std::function<void(Eng::Component*)>;
  using ModalCallback = std::function<void(const std::shared_ptr<ConfirmWindowController>&)>;
  using MessageParams = std::vector<std::pair<std::string, std::string>>;

  virtual Eng::Handle<Eng::Camera> UICamera() const = 0;
  // Opens a window whose informer is a component of `informerType`; see
  // UIControllerBase. The callback gets the clone's component of that type
  // (none when the clone has none).
  virtual void BeginCreateForm(const System::TypeInfo& informerType, const FormCallback& callback,
                               FormShowParams showParams,
                               const std::optional<std::string>& customPath) = 0;
  // Opens the confirm window in the foreground panel.
  virtual void BeginShowModal(const std::string& titleTid, const std::string& messageTid,
                              const std::optional<std::vector<ConfirmWindowButton>>& buttons,
                              const ModalCallback& onCreated,
                              const std::optional<std::string>& customPath,
                              WindowIconType iconType,
                              const std::optional<MessageParams>& messageParams) = 0;
  // Clones the template and parents the clone by show mode; the clone.
  virtual Eng::Handle<Eng::SceneObject> CreateWindow(const Eng::SceneObject& templateObject,
                                                     FormShowMode showMode) = 0;
  // Re-parents an open window under the panel of the new mode.
  virtual void ChangeShowMode(Eng::SceneObject& window, FormShowParams showParams) = 0;
  virtual void FadeInAll(std::function<void()> callback, bool isIndependentUpdate) = 0;
  virtual void FadeOutAll(std::function<void()> callback, bool isIndependentUpdate) = 0;
  virtual Eng::Bounds GetWorldBounds() const = 0;
  virtual Eng::Handle<Eng::CanvasScaler> CanvasScaler() const = 0;

  // Typed forms.
  template <class TInformer>
  void BeginCreateForm(std::function<void(TInformer*)> callback, FormShowParams showParams = {},
                       const std::optional<std::string>& customPath = std::nullopt) {
    FormCallback untyped;
    if (callback)
      untyped = [callback = std::move(callback)](Eng::Component* component) {
        callback(dynamic_cast<TInformer*>(component));
      };
    BeginCreateForm(System::TypeOf<TInformer>(), untyped, showParams, customPath);
  }
  // The clone's TWindowHierarchy component (none when it has none).
  template <class TWindowHierarchy>
  Eng::Handle<TWindowHierarchy> CreateWindow(const Eng::SceneObject& templateObject,
                                             FormShowMode showMode = FormShowMode::Usual) {
    auto clone = CreateWindow(templateObject, showMode);
    return clone ? clone->template GetComponent<TWindowHierarchy>() : nullptr;
  }
  void FadeInAll() { FadeInAll(nullptr, true); }
  void FadeOutAll() { FadeOutAll(nullptr, true); }
};

// The UI controller's work over a UI root informer, apart from the class
// template: UIControllerBase<T> adds the informer's own type.
class UIControllerCore : public virtual IUIController {
 public:
  // "UIController".
  static const std::string& LogPrefix();

  // The registered template source of one informer type.
  class FormConstructor {
   public:
    FormConstructor() = default;
    FormConstructor(std::string landscapePath, std::optional<std::string> portraitPath)
        : _landscapePath(std::move(landscapePath)), _portraitPath(std::move(portraitPath)) {}
    // The portrait path while the orientation service of the permanent layer
    // reports portrait and a portrait path exists, else the landscape path
    // (also when no orientation service is registered); the asynchronous
    // load of the template there.
    std::shared_ptr<Eng::ResourceRequest> Request() const;
    const std::string& LandscapePath() const { return _landscapePath; }
    const std::optional<std::string>& PortraitPath() const { return _portraitPath; }

   private:
    std::string _landscapePath;
    std::optional<std::string> _portraitPath;
  };

  // Registers (or replaces) the paths of an informer type's template.
  template <class TInformer>
  void RegisterDefaultInformerSource(std::string landscapePath,
                                     std::optional<std::string> portraitPath = std::nullopt) {
    AddPrototypeSource(System::TypeOf<TInformer>(),
                       FormConstructor(std::move(landscapePath), std::move(portraitPath)));
  }
  void AddPrototypeSource(const System::TypeInfo& type, FormConstructor source);

  using IUIController::BeginCreateForm;
  using IUIController::CreateWindow;
  using IUIController::FadeInAll;
  using IUIController::FadeOutAll;

  Eng::Handle<Eng::Camera> UICamera() const override;
  // 1. A custom path loads the template there (synchronous load); else the
  //    informer type's registered source is requested (none registered:
  //    NotSupportedException "Не зарегистрирован путь до хранилища окна") and
  //    its result read at once.
  // 2. No template loaded (or not a scene object): NotSupportedException
  //    "Не загружен префаб для " + the type's short name + " путь " + the
  //    custom path ("" without one).
  // 3. The clone (no parent) is parented by show mode; the callback gets its
  //    component of the informer type.
  void BeginCreateForm(const System::TypeInfo& informerType, const FormCallback& callback,
                       FormShowParams showParams,
                       const std::optional<std::string>& customPath) override;
  // BeginCreateForm of the confirm window (foreground, the custom path); its
  // controller from the factory with the caption, message, parameters and
  // icon, initialised; every button hidden, then the listed ones shown in
  // order; then onCreated with the controller.
  void BeginShowModal(const std::string& titleTid, const std::string& messageTid,
                      const std::optional<std::vector<ConfirmWindowButton>>& buttons,
                      const ModalCallback& onCreated, const std::optional<std::string>& customPath,
                      WindowIconType iconType,
                      const std::optional<MessageParams>& messageParams) override;
  void BeginShowModal(const std::string& titleTid, const std::string& messageTid,
                      const std::optional<std::vector<ConfirmWindowButton>>& buttons,
                      const ModalCallback& onCreated);
  Eng::Handle<Eng::SceneObject> CreateWindow(const Eng::SceneObject& templateObject,
                                             FormShowMode showMode) override;
  void ChangeShowMode(Eng::SceneObject& window, FormShowParams showParams) override;
  // Switches the fade image's pointer blocking on and tweens its alpha to 1
  // over the root's fade duration (on unscaled time when asked); then the
  // callback.
  void FadeInAll(std::function<void()> callback, bool isIndependentUpdate) override;
  // Tweens the alpha to 0; on completion unloads unused assets, collects
  // garbage, switches the pointer blocking off, then the callback.
  void FadeOutAll(std::function<void()> callback, bool isIndependentUpdate) override;
  // The world bounds of the root's HUD panel.
  Eng::Bounds GetWorldBounds() const override;
  Eng::Handle<Eng::CanvasScaler> CanvasScaler() const override;

  const std::optional<std::string>& Layer() const override { return _layer; }
  void SetLayer(std::optional<std::string> layer) override { _layer = std::move(layer); }
  // Nothing.
  void Dispose() override {}
  // "UIController", colour (0, 0.9, 0.6, 1).
  std::optional<std::string> LogName() const override { return LogPrefix(); }
  std::optional<Eng::Color> LogColor() const override { return Eng::Color(0.0f, 0.9f, 0.6f, 1.0f); }

  // Parents a window's transform under the panel of the show mode, keeping
  // its local placement. A mode outside the three is an
  // ArgumentOutOfRangeException.
  void ApplyShowParams(Eng::SceneObject& window, FormShowParams showParams) const;

 protected:
  // Makes the root's fade image transparent black and switches its pointer
  // blocking on (input stays blocked until the first FadeOutAll completes).
  explicit UIControllerCore(UIInformerBase* root);

  const std::unordered_map<const System::TypeInfo*, FormConstructor>& PrototypeSources() const {
    return _prototypeSources;
  }

 private:
  UIInformerBase& Root() const;

  UIInformerBase* _root;
  Eng::Handle<Eng::Object> _rootObject;
  std::unordered_map<const System::TypeInfo*, FormConstructor> _prototypeSources;
  std::optional<std::string> _layer;
};

// The base of the application's UI controller over its root informer T.
template <class T>
class UIControllerBase : public Controllers::ControllerBase<T>, public UIControllerCore {
  static_assert(std::is_base_of_v<UIInformerBase, T>, "the UI root informer derives from UIInformerBase");

 public:
  // The service's initialisation is the controller's.
  void Initialize() override { Controllers::ControllerBase<T>::Initialize(); }

 protected:
  explicit UIControllerBase(T* informer)
      : Controllers::ControllerBase<T>(informer), UIControllerCore(informer) {}
};

template <class T>
System::TypeDescription DescribeType(System::TypeTag<UIControllerBase<T>>) {
  return System::DescribeGenericClass<UIControllerBase<T>, Controllers::ControllerBase<T>,
                                      IUIController>(
      "Halcyra.Gamelib.UI.UIControllerBase`1", System::TypeArgs<T>(),
      [](System::TypeBuilder<UIControllerBase<T>>& t) { t.Abstract(); });
}

namespace detail {
void RegisterUIControllerTypes(System::ModuleBuilder& module);
}

}  // namespace Halcyra::Gamelib::UI
