#pragma once
// Registration of the tile generators, parallax layers, the vertical wrap
// area and the spawning kit (called by RegisterEngineIntegrationTypes, after
// the asset types).
namespace System {
class ModuleBuilder;
}

namespace Halcyra::Lib::detail {
void RegisterBackdropAndSpawnTypes(System::ModuleBuilder& module);
}
