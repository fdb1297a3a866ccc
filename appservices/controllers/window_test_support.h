#pragma once
// The common ground of the window tests: a device stepped at 0.02 s frames
// with the app services' types, a localization table, the UI root of
// content/Tests/Windows/UIRoot cloned into the scene, and a UI controller
// over it registered in the permanent layer (not initialised: tests that
// need the layer initialise it). A plain window pair (the panel) and its
// template at "Tests/Windows/Panel" serve the show-mode cases.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appservices/app_services_types.h"
#include "appservices/controllers/controller_factory.h"
#include "appservices/controllers/ui_controller.h"
#include "appservices/controllers/window.h"
#include "core/services/service_container.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/device.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "ui/localization/localization_test_support.h"

namespace WindowTests {

using Halcyra::Gamelib::Controllers::ControllerFactory;
using Halcyra::Gamelib::UI::UIInformerBase;

class TestUIController : public Halcyra::Gamelib::UI::UIControllerBase<UIInformerBase> {
  SYSTEM_CLASS(TestUIController, "Tests.Windows.TestUIController",
               Halcyra::Gamelib::UI::UIControllerBase<UIInformerBase>)

 public:
  int initialized = 0;
  static void Describe(auto& t) {
    t.AddAttribute(ControllerFactory::For<UIInformerBase>())
        .AddAttribute(ControllerFactory::Constructor<TestUIController, UIInformerBase>());
  }

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit TestUIController(UIInformerBase* informer) : UIControllerBase(informer) {}
  void OnInitialized() override { ++initialized; }
};

class PanelController;
class PanelInformer : public Halcyra::Gamelib::Informers::WindowInformer<PanelController> {
  SYSTEM_CLASS(PanelInformer, "Tests.Windows.PanelInformer", Halcyra::Gamelib::Informers::ComponentInformerBase)

 public:
  std::vector<std::string>* calls = nullptr;
  void OnClose() override {
    if (calls) calls->push_back("OnClose");
  }
};

class PanelController
    : public Halcyra::Gamelib::Controllers::WindowController<PanelInformer, PanelController> {
  SYSTEM_CLASS(PanelController, "Tests.Windows.PanelController",
               Halcyra::Gamelib::Controllers::ControllerBase<PanelInformer>,
               Halcyra::Gamelib::Controllers::IWindowController)

 public:
  int initialized = 0;
  bool informerKnewControllerAtInitialize = true;
  int destroyed = 0;
  static void Describe(auto& t) {
    t.AddAttribute(ControllerFactory::For<PanelInformer>())
        .AddAttribute(ControllerFactory::Constructor<PanelController, PanelInformer>());
  }
  void Destroy() override {
    ++destroyed;
    WindowController::Destroy();
  }

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit PanelController(PanelInformer* informer) : WindowController(informer) {}
  void OnInitialized() override {
    ++initialized;
    informerKnewControllerAtInitialize = Informer()->Controller() != nullptr;
  }
};

inline void RegisterWindowTestTypes() {
  static const bool registered = [] {
    Quarn::AppServices::RegisterAppServicesTypes();
    auto module = System::TypeRegistry::Instance().Module("Tests.Windows");
    module.Types<TestUIController, PanelInformer, PanelController>();
    return true;
  }();
  (void)registered;
}

// The window texts: English only.
inline const char* kWindowTexts =
    "Key,English\n"
    "tag,en\n"
    "rtl,False\n"
    "Title,The title\n"
    "Question,You have {count} new {things}\n"
    "TwoLines,First<br>Second\n"
    "Greeting,Hello {0} and {1}\n"
    "Yes,Yes\n";

// A 4 x 4 sprite registered at a resource path (the confirm window's icons).
inline Eng::Handle<Eng::Sprite> RegisterSprite(const std::string& path) {
  auto texture = Eng::Texture2D::Create(4, 4, path);
  auto sprite = Eng::Sprite::Create(texture, Eng::Rect(0, 0, 4, 4), Eng::Vector2(0.5f, 0.5f));
  Eng::Resources::Register(path, sprite);
  return sprite;
}

// The UI root of "Tests/Windows/UIRoot" cloned into the current device's
// scene, with a UI controller over it in the permanent layer.
struct TestUi {
  Eng::Handle<Eng::SceneObject> root;
  Eng::Handle<UIInformerBase> informer;
  std::shared_ptr<TestUIController> ui;

  static TestUi Create() {
    RegisterWindowTestTypes();
    TestUi out;
    auto rootTemplate = Eng::Resources::Load<Eng::SceneObject>("Tests/Windows/UIRoot");
    out.root = Eng::Instantiate(*rootTemplate);
    out.informer = out.root->GetComponent<UIInformerBase>();
    out.ui = ControllerFactory::Create<TestUIController>(out.informer.Get());
    Quarn::Service::ServiceContainer::Add<Halcyra::Gamelib::UI::IUIController>(
        Quarn::Service::ServiceContainer::PermanentLayerId, out.ui);
    return out;
  }
};

struct WindowDevice {
  explicit WindowDevice(const std::string& name = "device")
      : localization(Eng::Testing::FixedStepOptions(name)) {
    RegisterWindowTestTypes();
    localization.AddProvider("Windows", std::string(kWindowTexts));
    Quarn::Engine::Localization::Localizator::Initialize(std::nullopt);
    microphoneIcon = RegisterSprite("Tests/Windows/Icons/Microphone");
    saveFileIcon = RegisterSprite("Tests/Windows/Icons/SaveFile");
    auto made = TestUi::Create();
    root = made.root;
    informer = made.informer;
    ui = made.ui;
    localization.device.Log().Clear();
  }

  Eng::Device& device() { return localization.device; }
  std::vector<std::string> Errors() { return device().Log().Messages(Eng::LogType::Error); }
  // The names of a panel's children in sibling order.
  static std::vector<std::string> ChildNames(const Eng::Transform& panel) {
    std::vector<std::string> names;
    for (int i = 0; i < panel.ChildCount(); ++i) names.push_back(panel.GetChild(i)->Owner()->Name());
    return names;
  }
  // Opens the panel window (its registered or a custom path) and gives its informer.
  PanelInformer* OpenPanel(Halcyra::Gamelib::UI::FormShowMode mode,
                           const std::optional<std::string>& path = "Tests/Windows/Panel",
                           const std::string& name = "") {
    PanelInformer* opened = nullptr;
    ui->BeginCreateForm<PanelInformer>([&](PanelInformer* informer) { opened = informer; },
                                       Halcyra::Gamelib::UI::FormShowParams{mode}, path);
    if (opened && !name.empty()) opened->Owner()->SetName(name);
    return opened;
  }

  Quarn::Engine::Localization::Testing::LocalizationDevice localization;
  Eng::Handle<Eng::Sprite> microphoneIcon;
  Eng::Handle<Eng::Sprite> saveFileIcon;
  Eng::Handle<Eng::SceneObject> root;
  Eng::Handle<UIInformerBase> informer;
  std::shared_ptr<TestUIController> ui;
};

}  // namespace WindowTests
