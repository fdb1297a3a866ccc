#pragma once
// What every activity state and controller receives: the level, the
// context provider, the activity state machine, the per-level signals, the
// level pack, the tracing accuracy coefficient and the asset lookup
// (common pack, then section pack, then level pack). The activity state
// factory turns a description into the state of its kind.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "core/disposable/disposable_base.h"
#include "core/states/simple_state_machine.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/context/velmora_context_provider.h"
#include "velmora/core/context/velmora_signals.h"
#include "velmora/core/resources/resource_pack.h"

namespace Halcyra::Velmora {

class LevelVelmoraStateContext;

// Carried by each activity state class (added by its Describe through
// VelmoraActivityStateBase<T>::DescribeState): the description type it
// plays and how it is made. Not inherited.
class VelmoraActivityStateAttribute final : public System::Attribute {
 public:
  using Creator = std::function<std::shared_ptr<Quarn::States::ISimpleState>(const ActivityHandle&,
                                                                              LevelVelmoraStateContext*)>;
  VelmoraActivityStateAttribute(std::type_index descriptionType, Creator creator)
      : DescriptionType(descriptionType), Create(std::move(creator)) {}
  std::type_index DescriptionType;
  Creator Create;
};

class VelmoraActivityStateFactory {
 public:
  // Registers every state class carrying the attribute under its
  // description type; a second class for one type is a
  // DuplicateKeyException.
  explicit VelmoraActivityStateFactory(LevelVelmoraStateContext* context);

  // A new state of the description's kind (by its exact type), not yet
  // started. An unknown type: ArgumentException "Unknown velmora activity
  // type <type name>".
  std::shared_ptr<Quarn::States::ISimpleState> CreateState(const ActivityHandle& description) const;
  std::size_t Count() const { return _registry.size(); }
  // Whether a registered state class plays descriptions of that exact type.
  static bool HasState(const VelmoraActivityDescription& description);

 private:
  LevelVelmoraStateContext* _context;
  std::map<std::type_index, VelmoraActivityStateAttribute::Creator> _registry;
};

class LevelVelmoraStateContext : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(LevelVelmoraStateContext, "Halcyra.Velmora.LevelVelmoraStateContext", Quarn::Disposable::DisposableBase)

 public:
  using StateMachineType = Quarn::States::SimpleStateMachine<Quarn::States::ISimpleState>;

  // Without a pack, the host is asked for one over the level's bundles
  // (which this application's host refuses).
  LevelVelmoraStateContext(std::shared_ptr<VelmoraContextProvider> velmoraContext, LevelHandle levelDescription,
                           std::shared_ptr<IResourcePack> levelPack = nullptr);

  StateMachineType& StateMachine() { return *_stateMachine; }
  const std::shared_ptr<LevelVelmoraStateSignals>& Signals() const { return _signals; }
  const std::shared_ptr<VelmoraContextProvider>& VelmoraContext() const { return _velmoraContext; }
  const VelmoraActivityStateFactory& ActivityStateFactory() const { return *_factory; }
  const LevelHandle& LevelDescription() const { return _levelDescription; }
  const std::shared_ptr<IResourcePack>& VelmoraLevelBundlePack() const { return _levelPack; }
  float CurrentAccuracyCoefficient() const { return _currentAccuracyCoefficient; }
  void SetCurrentAccuracyCoefficient(float value) { _currentAccuracyCoefficient = value; }
  // The section of the provider's section context; none without one.
  SectionHandle SectionDescription() const;

  // The common pack's asset, else the section pack's, else whatever the
  // level pack gives (restricted to the level's bundles).
  template <class T>
  Eng::Handle<T> LoadAsset(const std::string& path) {
    const auto bundles = _levelDescription ? _levelDescription->GetBundleNames() : std::vector<std::string>{};
    Eng::Handle<T> asset;
    if (auto& common = _velmoraContext->CommonResources(); common && common->TryLoadAsset<T>(path, asset)) return asset;
    if (auto& section = _velmoraContext->SectionContext())
      if (auto pack = section->SectionResources(); pack && pack->TryLoadAsset<T>(path, asset)) return asset;
    return _levelPack ? _levelPack->LoadAsset<T>(path, &bundles) : nullptr;
  }

 private:
  std::shared_ptr<StateMachineType> _stateMachine;
  std::shared_ptr<LevelVelmoraStateSignals> _signals;
  std::shared_ptr<VelmoraContextProvider> _velmoraContext;
  std::unique_ptr<VelmoraActivityStateFactory> _factory;
  LevelHandle _levelDescription;
  std::shared_ptr<IResourcePack> _levelPack;
  float _currentAccuracyCoefficient = 1.0f;
};

}  // namespace Halcyra::Velmora
