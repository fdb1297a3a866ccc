#pragma once
// Registration of the UI graphics: the sliceable image and the banner and
// parallelogram shapes.
namespace System {
class ModuleBuilder;
}

namespace Quarn::UI::detail {

void RegisterGraphicsTypes(System::ModuleBuilder& module);

}  // namespace Quarn::UI::detail
