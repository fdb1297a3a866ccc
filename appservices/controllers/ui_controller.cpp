/*
 * Creates windows from templates and hangs them under one of the root informer's three panels, and
 * fades the whole screen through the root's image. Forms are loaded from a custom path or from the
 * source registered for their informer type, then cloned, parented and handed to a callback;
 * confirm windows are built on that same path. Access to the scene goes through Root, which throws
 * once the informer is missing. The fade image doubles as the input lock: it blocks from
 * construction until a fade-out completes.
 */
#include "appservices/controllers/ui_controller.h"

#include "appservices/controllers/confirm_window.h"
#include "appservices/controllers/controller_factory.h"
#include "appservices/controllers/ui_orientation_service.h"
#include "core/log_util.h"
#include "core/services/service_container.h"
#include "engine/util/extensions.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Gamelib::UI {

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const std::string& UIControllerCore::LogPrefix() {
  static const std::string prefix = Quarn::LogUtil::CreateLogPrefix(std::string("UIController"));
  return prefix;
}

// The orientation is read at each request, so a form opened after a rotation gets the matching
// layout. Without a portrait path the landscape one is used in either orientation.
std::shared_ptr<Eng::ResourceRequest> UIControllerCore::FormConstructor::Request() const {
  // An application without an orientation service is a landscape one.
  auto layer = Quarn::Service::ServiceContainer::PermanentServices();
  auto orientation = layer->TryGetService<UiOrientationService>();
  const bool portrait =
      _portraitPath && orientation &&
      orientation->CurrentOrientation() == UiOrientationService::Orientation::Portrait;
  return Eng::Resources::LoadAsync(portrait ? *_portraitPath : _landscapePath);
}

UIControllerCore::UIControllerCore(UIInformerBase* root)
    : _root(root), _rootObject(root) {
  // A controller without a root can be constructed; its scene methods then throw from Root.
  if (!root) return;
  if (auto image = root->FadeoutImage()) {
    image->SetColor(Eng::Color(0.0f, 0.0f, 0.0f, 0.0f));
    // The image starts out transparent yet catches input, so nothing beneath it can be pressed
    // until FadeOutAll has finished.
    image->SetRaycastTarget(true);
  }
}

UIInformerBase& UIControllerCore::Root() const {
  // The raw pointer cannot show that the informer has been destroyed, so the handle is tested as
  // well.
  if (!_root || !_rootObject) throw System::NullReferenceException();
  return *_root;
}

void UIControllerCore::AddPrototypeSource(const System::TypeInfo& type, FormConstructor source) {
  // The key is the address of the type information, and registering a type again replaces its
  // source.
  _prototypeSources[&type] = std::move(source);
}

Eng::Handle<Eng::Camera> UIControllerCore::UICamera() const { return Root().UICamera(); }

Eng::Handle<Eng::CanvasScaler> UIControllerCore::CanvasScaler() const { return Root().CanvasScaler(); }

// Despite the name, the work is done within the call: the template is obtained, cloned and
// parented, and the callback runs before the method returns.
void UIControllerCore::BeginCreateForm(const System::TypeInfo& informerType, const FormCallback& callback,
                                       FormShowParams showParams,
                                       const std::optional<std::string>& customPath) {
  Eng::Handle<Eng::SceneObject> templateObject;
  // A custom path bypasses the registered sources, so the type need not be registered.
  if (customPath) {
    templateObject = Eng::Resources::Load(*customPath).As<Eng::SceneObject>();
  } else {
    auto source = _prototypeSources.find(&informerType);
    if (source == _prototypeSources.end())
      throw System::NotSupportedException("Не зарегистрирован путь до хранилища окна");
    templateObject = source->second.Request()->AssetAs<Eng::SceneObject>();
  }
  if (!templateObject)
    throw System::NotSupportedException("Не загружен префаб для " + informerType.Name() + " путь " +
                                        customPath.value_or(""));
  auto clone = Eng::Instantiate(*templateObject);
  Eng::Handle<Eng::Component> informer = clone->GetComponent(informerType);
  // Parenting comes first, so the callback finds the window already in its panel.
  ApplyShowParams(*clone, showParams);
  if (callback) callback(informer.Get());
}

void UIControllerCore::BeginShowModal(const std::string& titleTid, const std::string& messageTid,
                                      const std::optional<std::vector<ConfirmWindowButton>>& buttons,
                                      const ModalCallback& onCreated) {
  BeginShowModal(titleTid, messageTid, buttons, onCreated, std::nullopt, WindowIconType::None,
                 std::nullopt);
}

void UIControllerCore::BeginShowModal(const std::string& titleTid, const std::string& messageTid,
                                      const std::optional<std::vector<ConfirmWindowButton>>& buttons,
                                      const ModalCallback& onCreated,
                                      const std::optional<std::string>& customPath,
                                      WindowIconType iconType,
                                      const std::optional<MessageParams>& messageParams) {
  // The callback captures the arguments by reference, so it has to run before this method returns.
  BeginCreateForm<ConfirmWindowInformer>(
      [&](ConfirmWindowInformer* informer) {
        auto controller = Controllers::ControllerFactory::Create<ConfirmWindowController>(informer);
        controller->ConfirmCaptionTid = titleTid;
        controller->ConfirmMessageTid = messageTid;
        controller->ConfirmMessageParams = messageParams;
        controller->Icon = iconType;
        // Texts, parameters and icon are set before this call, so they are in place when the
        // controller initializes.
        controller->Initialize();
        // All buttons are hidden first and the requested ones shown afterwards; with no list, or
        // an empty one, none are shown.
        controller->CommandHideButtons();
        if (buttons)
          for (ConfirmWindowButton button : *buttons) controller->CommandShowButton(button);
        // Called last, so the receiver gets a fully set up controller.
        if (onCreated) onCreated(controller);
      },
      FormShowParams{FormShowMode::Foreground}, customPath);
}

// Clones a template the caller already holds, so no source lookup, informer or callback is
// involved.
Eng::Handle<Eng::SceneObject> UIControllerCore::CreateWindow(const Eng::SceneObject& templateObject,
                                                             FormShowMode showMode) {
  auto clone = Eng::Instantiate(templateObject);
  ApplyShowParams(*clone, FormShowParams{showMode});
  return clone;
}

void UIControllerCore::ChangeShowMode(Eng::SceneObject& window, FormShowParams showParams) {
  ApplyShowParams(window, showParams);
}

void UIControllerCore::ApplyShowParams(Eng::SceneObject& window, FormShowParams showParams) const {
  Eng::Handle<Eng::RectTransform> panel;
  switch (showParams.FormShowMode) {
    case FormShowMode::Usual:
      panel = Root().HUDPanel();
      break;
    case FormShowMode::Foreground:
      panel = Root().ForegroundPanel();
      break;
    case FormShowMode::Front:
      panel = Root().FrontPanel();
      break;
    default:
      // Reached by a value outside the three modes, such as one cast from an integer.
      throw System::ArgumentOutOfRangeException("FormShowMode");
  }
  // False keeps the window's local placement, so it is laid out relative to the new panel instead
  // of holding its old world position.
  window.GetTransform()->SetParent(panel.Get(), false);
}

void UIControllerCore::FadeInAll(std::function<void()> callback, bool isIndependentUpdate) {
  auto image = Root().FadeoutImage();
  if (!image) throw System::NullReferenceException();
  // Input is blocked as soon as the fade to opaque begins, not when it ends.
  image->SetRaycastTarget(true);
  auto tween = Tweening::Fade(image.Get(), 1.0f, Root().FadeDuration());
  tween->SetUpdate(isIndependentUpdate);
  // The tween completes after this method has returned, so the callback is moved into the closure.
  tween->OnComplete([callback = std::move(callback)] {
    if (callback) callback();
  });
}

// Input is not released at the start: the image goes on blocking until the tween completes, and is
// released just before the callback runs.
void UIControllerCore::FadeOutAll(std::function<void()> callback, bool isIndependentUpdate) {
  auto image = Root().FadeoutImage();
  if (!image) throw System::NullReferenceException();
  auto tween = Tweening::Fade(image.Get(), 0.0f, Root().FadeDuration());
  tween->SetUpdate(isIndependentUpdate);
  tween->OnComplete([image, callback = std::move(callback)] {
    // Memory goes back here: unused assets are unloaded (this engine keeps
    // no garbage to collect) before input is released.
    Eng::Resources::UnloadUnusedAssets();
    // The image may have been destroyed during the fade, so the captured handle is tested again.
    if (image) image->SetRaycastTarget(false);
    if (callback) callback();
  });
}

Eng::Bounds UIControllerCore::GetWorldBounds() const {
  // The edit-field tracker maps the full screen height onto these bounds, so its result holds only
  // while this panel spans the screen.
  auto panel = Root().HUDPanel();
  if (!panel) throw System::NullReferenceException();
  return Halcyra::Lib::Extensions::Extensions::GetBounds(*panel);
}

namespace detail {

void RegisterUIControllerTypes(System::ModuleBuilder& module) {
  // The names are listed by hand, so a new mode needs an entry here and a case in ApplyShowParams.
  module.Enum<FormShowMode>("Halcyra.Gamelib.UI.FormShowMode", {{"Usual", FormShowMode::Usual},
                                                               {"Foreground", FormShowMode::Foreground},
                                                               {"Front", FormShowMode::Front}});
  module.Types<FormShowParams, IUIController>();
  // The generic base is registered by name alone; the suffix `1 marks one type parameter.
  module.GenericDefinition("Halcyra.Gamelib.UI.UIControllerBase`1", {.isAbstract = true});
}

}  // namespace detail

}  // namespace Halcyra::Gamelib::UI
