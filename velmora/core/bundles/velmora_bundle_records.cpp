/*
 * Classifies bundle identities by parts of their names, hashes them, and searches a loaded bundle
 * for an asset by partial name. The header's templates do the typed half: FindAndLoadAssetByName
 * casts what FindAndLoadObjectByName returns, and TryLoadAsset puts MissingAssetText into its
 * error. The embedded test also reads the app config, and the debug switch lives in a slot of the
 * current device.
 */
#include "velmora/core/bundles/velmora_bundle_records.h"

#include <algorithm>

#include "appservices/config/config.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/string_util.h"

namespace Halcyra::Velmora::Core {

namespace {
bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::uint32_t HashOf(const std::string& text) {
  if (text.empty()) return 0;
  // Keeps the low 32 bits where size_t is wider. std::hash differs between standard libraries, so
  // the codes must not be stored or compared across builds.
  return static_cast<std::uint32_t>(std::hash<std::string>{}(text));
}

struct DebugFlagsSlot {
  bool forceLoadAllBundles = false;
};
}  // namespace

std::uint32_t BundleInstanceId::GetHashCode() const {
  return (HashOf(BundleName) * 397u) ^ HashOf(Hash128String);
}

bool BundleInstanceId::ContainsContent() const { return Has(BundleName, "content"); }
bool BundleInstanceId::ContainsLevel() const { return Has(BundleName, "-level-"); }
bool BundleInstanceId::ContainsOnlyContentWithoutHeader() const {
  return ContainsContent() && !Has(BundleName, "header");
}
bool BundleInstanceId::ContainsConfigs() const { return Has(BundleName, "config"); }

bool BundleInstanceId::ContainsLevelHeader() const {
  // "shapes-content" stops here, so a name that gets further and has "content" has "header" too.
  if (ContainsOnlyContentWithoutHeader()) return false;
  // "main-menu-config" has no "content" and gives false, while "app-config-content-header" gives
  // true.
  if (Has(BundleName, "main-menu") || Has(BundleName, SharedContentBundleName) || Has(BundleName, "config"))
    return Has(BundleName, "content") && Has(BundleName, "header");
  return true;
}

bool AssetBundleStorageDataEntry::IsEmbedded(const std::string& bundleName,
                                             const std::vector<std::string>& defaultBundleNames) {
  if (std::find(defaultBundleNames.begin(), defaultBundleNames.end(), bundleName) != defaultBundleNames.end())
    return true;
  auto config = ::Halcyra::Core::Config::Instance();
  // Without an environment config only the default names count.
  if (!config || !config->EnvConfig()) return false;
  const auto& additional = config->AdditionalEmbeddedBundles();
  return std::find(additional.begin(), additional.end(), bundleName) != additional.end();
}

std::string AssetBundleStorageDataEntry::MissingAssetText(const std::string& path) const {
  // With no bundle loaded the list is empty and the text ends after "Existing assets:".
  const auto names = AssetBundle ? AssetBundle->GetAllAssetNames() : std::vector<std::string>{};
  return "Bundle:" + InstanceId.BundleName + ":" + InstanceId.Hash128String + "  Asset " + path +
         " doesn't exist. Existing assets:" + System::Join(", ", names);
}

Eng::Handle<Eng::Object> AssetBundleStorageDataEntry::FindAndLoadObjectByName(const std::string& name) const {
  const std::string lowered = System::ToLowerInvariant(name);
  const auto names = AssetBundle ? AssetBundle->GetAllAssetNames() : std::vector<std::string>{};
  // Matches anywhere in the full path, folders included, and the first in bundle order wins; an
  // empty name matches the first asset.
  const auto found = std::find_if(names.begin(), names.end(), [&](const std::string& assetName) {
    return System::ToLowerInvariant(assetName).find(lowered) != std::string::npos;
  });
  if (found == names.end()) {
    Eng::Debug::LogError("Asset doesn't exist, can not find asset for name: " + lowered +
                         " in assets:" + System::Join(", ", names));
    return nullptr;
  }
  // Loaded by its short name: the first asset whose file name without
  // extension is that of the one found.
  const std::string shortName = Eng::Path::GetFileNameWithoutExtension(*found);
  // With "a/box.png" and "b/box.prefab", searching "box.prefab" finds the second but loads the
  // first, as both have the short name "box". This comparison is case-sensitive.
  Eng::Handle<Eng::Object> object;
  for (const auto& assetName : names)
    if (Eng::Path::GetFileNameWithoutExtension(assetName) == shortName) {
      // AssetBundle is set here, because without it the names are empty and the method has already
      // returned.
      object = AssetBundle->LoadAsset<Eng::Object>(assetName);
      break;
    }
  if (!object) {
    Eng::Debug::LogError("Asset doesn't exist:" + *found);
    return nullptr;
  }
  Eng::Debug::Log("Asset loaded:" + System::TypeNameOf(*object.Get()));
  return object;
}

bool AssetsManagerDebugFlags::ForceLoadAllBundles() {
  return Eng::Device::Current().Slot<DebugFlagsSlot>().forceLoadAllBundles;
}
void AssetsManagerDebugFlags::SetForceLoadAllBundles(bool value) {
  Eng::Device::Current().Slot<DebugFlagsSlot>().forceLoadAllBundles = value;
}

}  // namespace Halcyra::Velmora::Core
