#pragma once
// Keeps the local copies of the localization tables up to date: from the
// table built into the application when the build's table is newer than the
// local copy, or from a download when the server announces a newer table.
// It remembers, per table (texts-provider id), the date of the table now on
// disk, in the stored setting "LocalizationsUpdateTime".
//
// A download goes to the table's path + ".tmp" and replaces the stored
// table only when that file exists and its header rows parse; a failed,
// empty or malformed download never deletes the good table nor moves its
// date.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/services/settings/server_settings.h"
#include "core/services/service.h"
#include "engine/storage/stored_setting.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/type_registry.h"
#include "ui/localization/localizator_texts_provider.h"

namespace GameLib::Code::Localizations {

class LocalizationsService : public virtual Quarn::Service::IService {
  SYSTEM_CLASS(LocalizationsService, "GameLib.Code.Localizations.LocalizationsService", System::Object,
               Quarn::Service::IService)

 public:
  static constexpr const char* LogPrefix = "LocalizationsService";
  static constexpr const char* kUpdateTimeKey = "LocalizationsUpdateTime";
  using UpdateTimes = std::map<std::string, System::DateTime>;

  LocalizationsService() = default;

  // Creates the stored setting (default storage); when it holds no map, an
  // empty one is stored.
  void Initialize() override;
  // Nothing.
  void Dispose() override {}
  const std::optional<std::string>& Layer() const override { return _layer; }
  void SetLayer(std::optional<std::string> layer) override { _layer = std::move(layer); }
  std::optional<std::string> LogName() const override { return std::string(LogPrefix); }
  std::optional<Eng::Color> LogColor() const override { return Eng::Color::Cyan(); }

  // Resets both counters; without waiting, one wait of 0.1 s; else waits in
  // steps of 0.1 s until every started update ended, reloads the
  // localizator when a table came from the build, and waits 0.1 s more.
  // onConnectionError is not used.
  Eng::Routine TryToUpdateLocalizations(std::function<void()> onConnectionError, bool waitForDownloading);

  // The stored dates (none before Initialize).
  const std::optional<UpdateTimes>& StoredUpdateTimes();

 private:
  friend struct LocalizationsServiceTestAccess;

  static const Halcyra::Gamelib::Account::LocalizationUpdateDetails* GetLocalizationUpdateDetails(
      const std::string& id, const std::vector<Halcyra::Gamelib::Account::LocalizationUpdateDetails>* details);
  // The stored date, or the earliest date.
  System::DateTime GetLocalUpdateTime(const std::string& id);
  // Sets the entry and saves the setting at once.
  void SetLocalUpdateTime(const std::string& id, System::DateTime date);
  // When the built-in table is newer than the local copy: rewrites the
  // local file and stores the build date + 5 s; true then.
  bool CheckLocalizationFileFromBuild(Quarn::Engine::Localization::ILocalizatorTextsProvider& provider);
  // The localizator's language list again (previous list and language
  // forgotten), then the current language's texts.
  void ReloadLocalizations();
  // When the local date is before urlDate: starts the download into the
  // table's path + ".tmp" and returns true; onComplete(failed) when it
  // ends. Only a downloaded file whose header rows parse replaces the table
  // (and stores urlDate + 5 s); anything else leaves table and date as
  // they were, writes "Can't update localization file <id> : <address
  // without its query>" to the error log and reports failed.
  bool UpdateLocalizationFileFromUrl(std::shared_ptr<Quarn::Engine::Localization::ILocalizatorTextsProvider> provider,
                                     const std::string& url, System::DateTime urlDate,
                                     std::function<void(bool)> onComplete);
  // Whether a table text has the three header rows its provider reads.
  static bool HeaderRowsParse(const Quarn::Engine::Localization::ILocalizatorTextsProvider& provider,
                              const std::string& text);

  std::optional<std::string> _layer;
  int _localizationsToUpdate = 0;
  int _localizationsUpdated = 0;
  bool _updatedFromBuild = false;
  // Downloads that end after the service is gone do nothing.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  std::unique_ptr<Quarn::Engine::Settings::StoredSetting<std::optional<UpdateTimes>>> _updateTimes;
};

}  // namespace GameLib::Code::Localizations
