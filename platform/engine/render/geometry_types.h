#pragma once
// Registration of the engine's meshes, mesh and line renderers, rect
// transforms, canvases, UI graphics (image, text), curves, the 3-D box
// collider and rigid body, and the 2-D body and hinge records (called by
// RegisterEngineTypes, after the renderers).
namespace System {
class ModuleBuilder;
}

namespace Eng::detail {
void RegisterGeometryTypes(System::ModuleBuilder& module);
}
