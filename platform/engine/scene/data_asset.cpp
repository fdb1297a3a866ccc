/*
 * Creates data assets by type or name, hands their ownership to a world and runs their lifecycle
 * hooks. Both CreateInstance overloads here end in Adopt, and each hook runs through Guard with
 * the device's log.
 */
#include "platform/engine/scene/data_asset.h"

#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

Handle<DataAsset> DataAsset::CreateInstance(const System::TypeInfo& type) {
  World::Current();  // the engine's types are registered with the world
  if (!System::TypeOf<DataAsset>().IsAssignableFrom(type) || !type.HasFactory())
    throw System::ArgumentException("'" + type.FullName() + "' is not a data asset type that can be created.",
                                    "type");
  return Handle<DataAsset>(Adopt(System::CreateInstanceAs<DataAsset>(type)));
}

Handle<DataAsset> DataAsset::CreateInstance(const std::string& typeName) {
  World::Current();
  auto& registry = System::TypeRegistry::Instance();
  const System::TypeInfo* type = registry.FindByFullName(typeName);
  // The short name is tried only after the full name fails, and must be unique.
  if (!type) type = registry.FindUniqueByName(typeName);
  if (!type) throw System::ArgumentException("No data asset type is named '" + typeName + "'.", "typeName");
  return CreateInstance(*type);
}

DataAsset* DataAsset::Adopt(std::shared_ptr<DataAsset> asset) {
  if (!asset) throw System::ArgumentNullException("asset");
  // The world comes from the asset's own device, and is fetched before the move empties the
  // pointer.
  auto& world = World::Of(asset->OwnerDevice());
  return static_cast<DataAsset*>(world.AdoptAsset(std::move(asset)));
}

void DataAsset::NotifyEnabled() {
  if (_enabledNotified) return;
  Guard(OwnerDevice().Log(), [&] { Awake(); }, this);
  // Set before OnEnable, so a nested call from that hook returns at once.
  _enabledNotified = true;
  Guard(OwnerDevice().Log(), [&] { OnEnable(); }, this);
}

void DataAsset::NotifyDestroyed() {
  // OnDisable needs an earlier NotifyEnabled; OnDestroy does not, but runs once at most. Both
  // flags change before their hook, so a nested call cannot repeat it.
  if (_enabledNotified) {
    _enabledNotified = false;
    Guard(OwnerDevice().Log(), [&] { OnDisable(); }, this);
  }
  if (!_destroyCalled) {
    _destroyCalled = true;
    Guard(OwnerDevice().Log(), [&] { OnDestroy(); }, this);
  }
}

}  // namespace Eng
