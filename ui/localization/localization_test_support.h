#pragma once
// A device with the UI types registered and a localization configuration of
// code-made providers registered at "Localization/LocalizatorConfig".
// Built-in tables are text assets registered at
// "Tests/Localization/Generated/<id>"; local tables are files in the device's
// persistent folder.
#include "core/logger_switch.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/described_fields.h"
#include "ui/localization/csv_localizator_texts_provider.h"
#include "ui/localization/localizator.h"
#include "ui/localization/localizator_config.h"
#include "ui/ui_types.h"

namespace Quarn::Engine::Localization::Testing {

struct LocalizationDevice {
  explicit LocalizationDevice(Eng::DeviceOptions options = {}) : device(std::move(options)), scope(device) {
    Quarn::UI::RegisterUiTypes();
    config = Eng::DataAsset::CreateInstance<LocalizatorConfig>();
    config->_localizatorTextsProviders->SetItems(std::vector<Eng::Handle<Eng::DataAsset>>{});
    Eng::Resources::Register(LocalizatorConfig::kFileName, config);
    device.Log().Clear();
  }

  // A provider appended to the configuration's list, with a built-in table
  // when one is given (none: its reference names a resource that does not
  // exist).
  Eng::Handle<CsvLocalizatorTextsProvider> AddProvider(const std::string& id,
                                                            const std::optional<std::string>& builtIn) {
    auto provider = Eng::DataAsset::CreateInstance<CsvLocalizatorTextsProvider>();
    System::DescribedField<std::string>(*provider, "_id") = id;
    provider->_textAssetReference->_path = "Assets/Resources/Tests/Localization/Generated/" + id + ".csv";
    if (builtIn) SetBuiltIn(id, *builtIn);
    auto items = config->_localizatorTextsProviders->SerializedItems();
    items.push_back(provider);
    config->_localizatorTextsProviders->SetItems(std::move(items));
    return provider;
  }

  static void SetBuiltIn(const std::string& id, const std::string& text) {
    auto asset = std::make_shared<Eng::TextAsset>(text);
    asset->SetName(id);
    Eng::Handle<Eng::Object> handle(Eng::World::Current().AdoptAsset(std::move(asset)));
    Eng::Resources::Register("Tests/Localization/Generated/" + id, handle);
  }

  static void WriteLocalTable(const CsvLocalizatorTextsProvider& provider, const std::string& text) {
    Eng::File::WriteAllText(provider.FilePath(), text);
  }

  std::vector<std::string> Lines() { return device.Log().Messages(); }

  Eng::Device device;
  Eng::Device::Scope scope;
  Eng::Handle<LocalizatorConfig> config;
};

// English, Russian and Arabic (right to left), with a few texts.
inline const char* kThreeLanguages =
    "Key,English,Russian,Arabic\n"
    "tag,en,ru,ar\n"
    "rtl,False,False,True\n"
    "Hello,Hello,Привет,مرحبا\n"
    "OnlyEnglish,Only English,,\n"
    "Long,Ten units!,Десять ед.,عشرة وحدات\n";

}  // namespace Quarn::Engine::Localization::Testing
