#pragma once
// Test support: a device on the application's content pack with the
// partner course's types (the activity kinds its levels name included), an asset catalogue loader and the course service
// in the permanent layer; a test activity kind (description, state,
// controller) whose set-up follows the bases' contract; a pack over
// code-made assets.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/services/service_container.h"
#include "engine/assets/asset_catalog_loader.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/service/velmora_service.h"
#include "velmora/core/velmora_core_types.h"
#include "velmora/math/velmora_math_types.h"

namespace Halcyra::Velmora::Testing {

inline Eng::DeviceOptions ContentPackOptions(const std::string& name = "device", std::int32_t seed = 0) {
  Eng::DeviceOptions options;
  options.name = name;
  options.randomSeed = seed;
  options.contentPath = Eng::Device::DefaultContentPath() / "Dedoreruz";
  return options;
}

// --- the test activity kind ---

class TestActivityDescription : public VelmoraActivityDescription {
  SYSTEM_CLASS(TestActivityDescription, "Tests.Velmora.TestActivityDescription", VelmoraActivityDescription)
  static void Describe(auto& t) {
    t.Field("Environment", &TestActivityDescription::Environment).Field("ObjectTemplate", &TestActivityDescription::ObjectTemplate);
  }

 public:
  std::string Environment;
  std::string ObjectTemplate;
};

// A description kind nobody plays.
class OrphanActivityDescription : public VelmoraActivityDescription {
  SYSTEM_CLASS(OrphanActivityDescription, "Tests.Velmora.OrphanActivityDescription", VelmoraActivityDescription)
};

class TestActivityController : public VelmoraActivityController<TestActivityDescription> {
  SYSTEM_CLASS(TestActivityController, "Tests.Velmora.TestActivityController",
               VelmoraActivityController<TestActivityDescription>)

 public:
  explicit TestActivityController(Eng::Handle<Eng::SceneObject> objectTemplate) : _template(std::move(objectTemplate)) {}

  std::vector<std::string> trace;
  std::vector<int> layout;          // shuffled in OnInit from the shared generator
  std::vector<std::string> decided;  // what only the deciding device did
  Eng::Handle<Eng::SceneObject> root;

  // A right or wrong answer as a kind answers it.
  void Answer(bool right) {
    if (right) {
      PlayHeroesAnimation(true);
    } else {
      PlayHeroesAnimation(false);
      AddMistake();
    }
  }

 protected:
  void OnInit() override {
    trace.push_back(std::string("OnInit online=") + (IsOnline() ? "1" : "0") + " slave=" + (IsSlave() ? "1" : "0"));
    if (NetworkBeforeReset()) NetworkBeforeReset()();
    if (_template) {
      root = Eng::Instantiate(*_template);
      AddDisposable(root);
    }
    layout = {1, 2, 3, 4, 5};
    for (int i = static_cast<int>(layout.size()) - 1; i > 0; --i)
      std::swap(layout[static_cast<std::size_t>(i)], layout[static_cast<std::size_t>(Eng::Random::Range(0, i + 1))]);
    if (NetworkAddToSync()) NetworkAddToSync()(std::any(root));
    if (IsOfflineOrMaster()) decided.push_back("target " + std::to_string(layout.front()));
    if (NetworkAfterReset()) NetworkAfterReset()();
  }

 private:
  Eng::Handle<Eng::SceneObject> _template;
};

class TestActivityState : public VelmoraActivityStateBase<TestActivityDescription> {
  SYSTEM_CLASS(TestActivityState, "Tests.Velmora.TestActivityState", VelmoraActivityStateBase<TestActivityDescription>)
  static void Describe(auto& t) { DescribeState<TestActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;
  std::shared_ptr<TestActivityController> controller;

  void Start() override {
    controller = StartActivity<TestActivityController>(
        Description()->Environment, Description()->ObjectTemplate,
        [](const Eng::Handle<Eng::SceneObject>& objectTemplate) {
          return std::make_shared<TestActivityController>(objectTemplate);
        });
  }
};

// Derives from a state class: not a state of its own.
class DerivedTestActivityState : public TestActivityState {
  SYSTEM_CLASS(DerivedTestActivityState, "Tests.Velmora.DerivedTestActivityState", TestActivityState)
  static void Describe(auto& t) { DescribeState<DerivedTestActivityState>(t); }

 public:
  using TestActivityState::TestActivityState;
};

inline void RegisterVelmoraTestTypes() {
  static const bool registered = [] {
    // The activity kinds the course content names (the top of the course's
    // libraries, whose registration calls the core's).
    RegisterVelmoraMathTypes();
    auto module = System::TypeRegistry::Instance().Module("Tests.Velmora");
    module.Types<TestActivityDescription, OrphanActivityDescription, TestActivityController, TestActivityState,
                 DerivedTestActivityState>();
    return true;
  }();
  (void)registered;
}

// --- a pack over code-made assets ---

class MemoryPack final : public Quarn::Disposable::DisposableBase, public virtual IResourcePack {
 public:
  std::map<std::string, Eng::Handle<Eng::Object>> assets;
  std::vector<std::string> asked;
  int loads = 0;
  SignalEvent& Downloaded() override { return _downloaded; }
  SignalEvent& Loaded() override { return _loaded; }
  void Download() override {}
  void Load() override { ++loads; }
  void FinishLoad() {
    _downloaded.Raise();
    _loaded.Raise();
  }
  Found FindAsset(const std::string& path, const std::vector<std::string>*) override {
    asked.push_back(path);
    auto it = assets.find(path);
    return it == assets.end() ? Found{} : Found{it->second, false};
  }

 private:
  SignalEvent _downloaded;
  SignalEvent _loaded;
};

// --- the device ---

struct VelmoraDevice {
  explicit VelmoraDevice(const std::string& name = "device", std::int32_t seed = 0)
      : device(ContentPackOptions(name, seed)), scope(device) {
    RegisterVelmoraTestTypes();
    using Quarn::Service::ServiceContainer;
    loader = std::make_shared<Quarn::Assets::AssetCatalogLoader>();
    ServiceContainer::Add<Quarn::Assets::AssetCatalogLoader>(ServiceContainer::PermanentLayerId, loader);
    AddVelmoraPermanentServices(*ServiceContainer::PermanentServices());
    ServiceContainer::InitializeLayer(ServiceContainer::PermanentLayerId);
    service = VelmoraService::Instance();
    device.Log().Clear();
  }

  // Loads the courses, then the context of the course at that index.
  std::shared_ptr<DedoreruzVelmoraContextProvider> LoadContext(std::size_t course = 0) {
    bool done = false;
    service->Load([&] { done = true; }, [](const std::string&) {});
    device.RunUntil([&] { return done; }, 60);
    Eng::Handle<VelmoraDescription> description;
    std::size_t index = 0;
    for (const auto& entry : service->Levels()) {
      if (!description || entry.Description != description) {
        if (index++ == course) {
          description = entry.Description;
          break;
        }
        description = entry.Description;
      }
    }
    bool ready = false;
    service->LoadDescriptionContext(nullptr, description, [&] { ready = true; });
    device.RunUntil([&] { return ready; }, 60);
    return service->CurrentContext();
  }

  Eng::Device device;
  Eng::Device::Scope scope;
  std::shared_ptr<Quarn::Assets::AssetCatalogLoader> loader;
  std::shared_ptr<VelmoraService> service;
};

// Runs replays of entries an item never raises (a throw fails the test) and
// gives the number of "The replay is ignored." warnings they wrote: one for
// an item's first such replay, none after it.
inline int IgnoredReplayWarnings(Eng::Device& device, const std::vector<std::function<void()>>& replays) {
  const auto count = [&device] {
    int lines = 0;
    for (const auto& entry : device.Log().Entries())
      if (entry.message.find("The replay is ignored.") != std::string::npos) ++lines;
    return lines;
  };
  const int before = count();
  for (const auto& replay : replays) replay();
  return count() - before;
}

inline Eng::Handle<Eng::DataAsset> ParseAsset(const std::string& json, const std::string& label = "test") {
  return Eng::Content::ParseDataAsset(json, label);
}

}  // namespace Halcyra::Velmora::Testing
