#pragma once
// Registered types of the online lesson platform (module "Dedoreruz"), after
// the app services.
namespace Dedoreruz {

void RegisterLessonsPlatformTypes();

}  // namespace Dedoreruz
