#pragma once
// Registration of the UI controls, layout components and the UI label
// (called by RegisterEngineTypes after the graphics and labels).
namespace System {
class ModuleBuilder;
}

namespace Eng::detail {
void RegisterUiControlTypes(System::ModuleBuilder& module);
}
