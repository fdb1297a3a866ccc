#pragma once
// The app's entry point to the partner course, a permanent service. It
// loads both course configs and descriptions once and lists the playable
// levels from which a teacher picks a lesson; for a partner lesson it
// builds the course context of one description in the "VelmoraLayer"
// service layer and tears it down afterwards.
//
// Levels is the index space of partner lessons (section, level, activity
// indexes travel between devices): every section of the math course in
// order, then every section of the English course, each with its levels
// minus those whose asset name contains "video".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/service_base.h"
#include "engine/assets/asset_reference_info.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/context/velmora_context_provider.h"
#include "velmora/core/descriptions/velmora_descriptions.h"

namespace Lessons::UI {
class LoadingViewInformer;
}

namespace Halcyra::Velmora {

class VelmoraService final : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(VelmoraService, "Halcyra.Velmora.VelmoraService", Quarn::Service::ServiceBase)

 public:
  struct LevelEntry {
    Eng::Handle<VelmoraDescription> Description;
    SectionHandle Section;
    std::vector<LevelHandle> Levels;
  };
  using LoadingView = Eng::Handle<::Lessons::UI::LoadingViewInformer>;

  static constexpr const char* MathConfigPath = "Velmora/VelmoraMathConfig";
  static constexpr const char* EnglishConfigPath = "Velmora/VelmoraEnglishConfig";
  static const std::vector<std::string>& ConfigPaths();

  // This device's service, set when it is initialised.
  static std::shared_ptr<VelmoraService> Instance();

  void Initialize() override;

  bool IsLoaded() const { return _isLoaded; }
  const std::vector<LevelEntry>& Levels() const { return _levels; }
  const std::shared_ptr<DedoreruzVelmoraContextProvider>& CurrentContext() const { return _currentContext; }

  // At once when loaded; otherwise starts the load routine (not
  // re-entrant: callers wait for a callback before asking again).
  void Load(std::function<void()> onComplete, std::function<void(const std::string&)> onError);
  void Unload();
  // Builds the online course context of the description; onComplete once
  // its common pack has loaded.
  void LoadDescriptionContext(LoadingView loadingView, Eng::Handle<VelmoraDescription> description,
                              std::function<void()> onComplete);
  void UnloadContext();

 protected:
  void OnDispose() override;

 private:
  Eng::Routine LoadRoutine(std::function<void()> onComplete, std::function<void(const std::string&)> onError);
  Eng::Routine ContextRoutine(LoadingView loadingView, Eng::Handle<VelmoraDescription> description,
                              std::function<void()> onComplete);

  bool _isLoaded = false;
  std::vector<LevelEntry> _levels;
  std::vector<Eng::Handle<VelmoraConfig>> _configs;
  std::vector<std::shared_ptr<Quarn::Assets::IAssetReferenceInfo<VelmoraDescription>>> _descriptions;
  std::shared_ptr<DedoreruzVelmoraContextProvider> _currentContext;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Adds the partner course's permanent services (the service, then its data
// provider) to a layer: the start-up's extension point.
void AddVelmoraPermanentServices(Quarn::Service::ServiceContainerLayer& layer);

}  // namespace Halcyra::Velmora
