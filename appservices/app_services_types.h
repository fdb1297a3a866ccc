#pragma once
// Registered types of the app services (module "Quarn.AppServices"). Each
// part of the library registers its types from here, after the UI framework.
namespace Quarn::AppServices {

void RegisterAppServicesTypes();

}  // namespace Quarn::AppServices
