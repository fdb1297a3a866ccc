#pragma once
// Registration of the widgets and layout fitters.
namespace System {
class ModuleBuilder;
}

namespace Quarn::UI::detail {

void RegisterWidgetsTypes(System::ModuleBuilder& module);

}  // namespace Quarn::UI::detail
