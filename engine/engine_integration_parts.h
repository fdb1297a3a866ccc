#pragma once
// The parts of the engine integration layer's registration, each beside the
// classes it lists (compiled apart: the registration of every class is a
// large instantiation), called in this order by
// RegisterEngineIntegrationTypes.
namespace System {
class ModuleBuilder;
}

namespace Quarn::Engine::detail {

void RegisterDragTypes(System::ModuleBuilder& module);
void RegisterSoundTypes(System::ModuleBuilder& module);
void RegisterSmallBehaviourTypes(System::ModuleBuilder& module);
void RegisterProceduralTypes(System::ModuleBuilder& module);
void RegisterStorageTypes(System::ModuleBuilder& module);
void RegisterAssetTypes(System::ModuleBuilder& module);
void RegisterEffectTypes(System::ModuleBuilder& module);
void RegisterTileAndSpawnTypes(System::ModuleBuilder& module);
void RegisterAnimationTypes(System::ModuleBuilder& module);

}  // namespace Quarn::Engine::detail
