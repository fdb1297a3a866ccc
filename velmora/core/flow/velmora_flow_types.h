#pragma once
// The registered types of the stand-alone course flow, its windows and
// level map, and the bundle files and asset bundles pack, in the partner
// course's module.
namespace System {
class ModuleBuilder;
}

namespace Halcyra::Velmora {

void RegisterVelmoraFlowTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora
