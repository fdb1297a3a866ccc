#pragma once
// Registered types of the UI framework (module "Quarn.UI"). Each part of the
// library registers its types from here, after the engine integration layer.
namespace Quarn::UI {

void RegisterUiTypes();

}  // namespace Quarn::UI
