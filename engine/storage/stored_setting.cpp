/*
 * Supplies the parts of the stored settings that need no value type: the fallback lookup of the
 * storage service and the reset of an object's settings by reflection. The reset walks up the
 * class chain, picks the properties whose type closes the registered generic definition, and calls
 * each one through IStoredSetting without knowing T.
 */
#include "engine/storage/stored_setting.h"

#include <vector>

namespace Quarn::Engine::Settings {

namespace detail {
std::shared_ptr<Storage::IStorageService> PermanentStorageService() {
  return Service::ServiceContainer::PermanentServices()
      ->TryGetService<Storage::IStorageService>();
}
}  // namespace detail

void StoredSettingUtil::ResetAllSettings(const System::ObjectPtr& value) {
  if (!value) throw System::ArgumentNullException("value");
  const System::TypeInfo* definition =
      System::TypeRegistry::Instance().FindByFullName("Quarn.Engine.Settings.StoredSetting`1");
  const System::TypeInfo& settingInterface = System::TypeOf<IStoredSetting>();
  for (const System::TypeInfo* type = value.type; type; type = type->BaseType()) {
    // Getters run on the part of the object that belongs to the declaring class, so the pointer is
    // worked out again for each level of the chain.
    void* self = value.type->Upcast(value.ptr.get(), *type);
    if (!self) continue;
    for (const System::MemberInfo* member : type->DeclaredMembers()) {
      if (!member->IsProperty() || member->IsStatic() || !member->CanRead()) continue;
      if (member->Kind() != System::ValueKind::Object) continue;
      if (!definition) return;
      // A closed setting type is registered on first use, so a member may
      // not know its type before its value was read once.
      const System::TypeInfo* memberType = member->Type();
      if (memberType && memberType->GenericTypeDefinition() != definition) continue;
      auto setting = std::any_cast<System::ObjectPtr>(member->GetValue(self));
      // With no declared type to go by, the value decides, and an empty one is skipped. An empty
      // value of a known setting type goes on to the throw below.
      if (!memberType) {
        if (!setting || !setting.type || setting.type->GenericTypeDefinition() != definition)
          continue;
      }
      if (!setting)
        throw System::NullReferenceException("The stored-setting property '" + member->Name() +
                                             "' of " + type->FullName() + " holds no setting.");
      auto* reset = static_cast<IStoredSetting*>(setting.type->Upcast(setting.ptr.get(),
                                                                        settingInterface));
      if (reset) reset->Reset();
    }
  }
}

}  // namespace Quarn::Engine::Settings
