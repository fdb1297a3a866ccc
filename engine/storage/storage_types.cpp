// Registered types of the storage service and the stored settings (part of
// the "Quarn.Engine" module).
#include "engine/storage/file_storage_service.h"
#include "engine/storage/storage_service.h"
#include "engine/storage/stored_setting.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine {

void RegisterStorageTypes(System::ModuleBuilder& module) {
  module.Interface<Storage::IStorageService, Service::IService>("Quarn.Storage.IStorageService");
  module.Class<Storage::StorageService, Service::ServiceBase, Storage::IStorageService>(
      "Quarn.Storage.StorageService");
  // Unlike StorageService above, this class is registered with a null factory.
  module.Class<Code::Lib::Quarn::Storage::FileStorageService, Service::ServiceBase,
               Storage::IStorageService>("Code.Lib.Quarn.Storage.FileStorageService",
                                         [](auto& t) { t.Factory(nullptr); });
  module.Interface<Settings::IStoredSetting>("Quarn.Engine.Settings.IStoredSetting");
  // ResetAllSettings looks the definition up by exactly this text, and the class macro of
  // StoredSetting repeats it, so all three must agree. If the lookup found nothing, the reset
  // would return at the first readable instance property of object kind.
  module.Add(System::DescribeGenericDefinition("Quarn.Engine.Settings.StoredSetting`1"));
}

}  // namespace Quarn::Engine
