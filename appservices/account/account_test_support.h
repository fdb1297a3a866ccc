#pragma once
// A device as start-up leaves it for the account services: the app services'
// types, the storage service in the permanent layer, a configuration asset
// at "Configs/Config" naming the application id "kids.app", and a
// localization table of English, Russian and Arabic.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/account/account_base.h"
#include "appservices/app_services_types.h"
#include "appservices/config/config.h"
#include "core/services/service_container.h"
#include "engine/storage/storage_service.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/assets/resources.h"
#include "ui/localization/localization_test_support.h"
#include "appservices/testing/serialized_fields.h"

namespace Halcyra::Gamelib::Account::Testing {

// The application's account: identity in memory.
class TestAccount : public AccountBase {
 public:
  std::int64_t UserId() const override { return userId; }
  Text Country() const override { return country; }
  TextArray Tags() const override { return tags; }
  int GetUserPropertyIntValue(const std::string&, int defaultValue) override { return defaultValue; }

  std::int64_t userId = 0;
  Text country;
  TextArray tags;
};

struct AccountDevice {
  explicit AccountDevice(Eng::DeviceOptions options = {}) : localization(std::move(options)) {
    Quarn::AppServices::RegisterAppServicesTypes();
    localization.AddProvider("Local", Quarn::Engine::Localization::Testing::kThreeLanguages);
    storage = std::make_shared<Quarn::Storage::StorageService>();
    Quarn::Service::ServiceContainer::Add<Quarn::Storage::IStorageService>(
        Quarn::Service::ServiceContainer::PermanentLayerId, storage);
    auto applicationConfig = Eng::DataAsset::CreateInstance<ApplicationConfig>();
    applicationConfig->ApplicationId = "kids.app";
    config = Eng::DataAsset::CreateInstance<Halcyra::Core::Config>();
    Quarn::AppServices::Testing::SetSerialized(*config, "ApplicationConfig", applicationConfig);
    Eng::Resources::Register(Halcyra::Core::Config::kFileName, config);
    Log().Clear();
  }

  Eng::LogSink& Log() { return localization.device.Log(); }
  std::vector<std::string> Messages(Eng::LogType type) { return Log().Messages(type); }

  Quarn::Engine::Localization::Testing::LocalizationDevice localization;
  std::shared_ptr<Quarn::Storage::StorageService> storage;
  Eng::Handle<Halcyra::Core::Config> config;
};

}  // namespace Halcyra::Gamelib::Account::Testing
