#pragma once
// A device for the debug menu tests: the account fixture (storage,
// configuration, a table of English, Russian and Arabic), the UI root with
// its controller, an engine event proxy, and the menu over the template
// "Tests/Debug/DebugPanel" whose visibility test reads `allowed`. Start()
// adds the menu (and whatever the test added before) and initialises the
// permanent layer.
#include <memory>
#include <string>
#include <vector>

#include "appservices/account/account_test_support.h"
#include "appservices/controllers/window_test_support.h"
#include "appservices/services/debug/debug_menu.h"
#include "appservices/services/proxy/engine_event_proxy.h"
#include "core/services/service_container.h"
#include "platform/engine/scene/engine_test_support.h"

namespace DebugTests {

struct DebugDevice {
  DebugDevice() : account(Eng::Testing::FixedStepOptions()) {
    ui = WindowTests::TestUi::Create();
    proxy = std::make_shared<Halcyra::Gamelib::Core::EngineEventProxy>();
    Add(proxy);
    menu = std::make_shared<Halcyra::Gamelib::DebugMenu::DebugMenuController>(
        [this] {
          ++polls;
          return allowed;
        },
        "Tests/Debug/DebugPanel");
  }

  template <class T>
  void Add(const std::shared_ptr<T>& service) {
    Quarn::Service::ServiceContainer::Add<T>(Quarn::Service::ServiceContainer::PermanentLayerId, service);
  }
  void Start() {
    Add(menu);
    for (auto& add : later) add();
    Quarn::Service::ServiceContainer::InitializeLayer(Quarn::Service::ServiceContainer::PermanentLayerId);
  }

  Eng::Device& device() { return account.localization.device; }
  std::vector<std::string> InfoLines() { return device().Log().Messages(Eng::LogType::Log); }
  // The names of the active objects below a path of the window.
  std::vector<std::string> ButtonsUnder(const std::string& path) {
    std::vector<std::string> names;
    auto panel = menu->Hierarchy()->GetTransform()->Find(path);
    for (int i = 0; i < panel->ChildCount(); ++i) {
      auto* child = panel->GetChild(i)->Owner();
      if (child->ActiveSelf()) names.push_back(child->Name());
    }
    return names;
  }
  static void Click(Halcyra::Gamelib::DebugMenu::DebugButtonController& button) {
    button.SceneObject()->GetComponentInChildren<Eng::Button>(true)->OnClick().Raise();
  }

  Halcyra::Gamelib::Account::Testing::AccountDevice account;
  WindowTests::TestUi ui;
  std::shared_ptr<Halcyra::Gamelib::Core::EngineEventProxy> proxy;
  std::shared_ptr<Halcyra::Gamelib::DebugMenu::DebugMenuController> menu;
  std::vector<std::function<void()>> later;
  bool allowed = true;
  int polls = 0;
};

}  // namespace DebugTests
