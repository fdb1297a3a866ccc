#pragma once
// Registration of the localization types (called by Quarn::UI::RegisterUiTypes).
namespace System {
class ModuleBuilder;
}

namespace Quarn::UI::detail {

void RegisterLocalizationTypes(System::ModuleBuilder& module);

}  // namespace Quarn::UI::detail
