/*
 * Keeps the localization tables on the device up to date from two sources: the copy shipped in the
 * build and a file on a server. The stored settings hold one update time per provider id, and
 * either source replaces the table only if its date is later than that time. A server file is
 * downloaded beside the table and checked before it takes the table's place. Initialize() has to
 * run before an update, because recording a new time writes to the setting it creates.
 */
#include "appservices/services/localization/localizations_service.h"

#include "core/log_util.h"
#include "core/serialization/csv_reader.h"
#include "engine/assets/downloads.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/format.h"
#include "platform/runtime/number_parse.h"
#include "ui/localization/csv_localizator_texts_provider.h"
#include "ui/localization/localizator.h"

namespace GameLib::Code::Localizations {

namespace {

using Quarn::Engine::Localization::CsvLocalizatorTextsProvider;
using Quarn::Engine::Localization::ILocalizatorTextsProvider;
using Quarn::Engine::Localization::Localizator;

// An address as it may be logged: without its query and fragment.
std::string LoggedAddress(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace

void LocalizationsService::Initialize() {
  _updateTimes = std::make_unique<Quarn::Engine::Settings::StoredSetting<std::optional<UpdateTimes>>>(
      kUpdateTimeKey, std::optional<UpdateTimes>(), nullptr);
  // A setting that was never stored has no value, so an empty map is put there for later updates
  // to extend.
  if (!_updateTimes->Value()) _updateTimes->SetValue(UpdateTimes{});
}

const std::optional<LocalizationsService::UpdateTimes>& LocalizationsService::StoredUpdateTimes() {
  // A static empty value lets the function return a reference even before Initialize() has created
  // the setting.
  static const std::optional<UpdateTimes> none;
  return _updateTimes ? _updateTimes->Value() : none;
}

// The result points into the caller's vector, so it is valid only while that vector lives
// unchanged. Entries without an id are skipped, the first match wins, and a null list gives null.
const Halcyra::Gamelib::Account::LocalizationUpdateDetails* LocalizationsService::GetLocalizationUpdateDetails(
    const std::string& id, const std::vector<Halcyra::Gamelib::Account::LocalizationUpdateDetails>* details) {
  if (!details) return nullptr;
  for (const auto& entry : *details)
    if (entry.Id && *entry.Id == id) return &entry;
  return nullptr;
}

System::DateTime LocalizationsService::GetLocalUpdateTime(const std::string& id) {
  const auto& times = StoredUpdateTimes();
  if (times)
    if (auto it = times->find(id); it != times->end()) return it->second;
  // An unknown id gets the default date, so a source with any later date counts as an update.
  return System::DateTime();
}

void LocalizationsService::SetLocalUpdateTime(const std::string& id, System::DateTime date) {
  // Works on a copy of the whole map, so the times of other ids are kept when the changed map is
  // stored. Save() then writes it out at once.
  UpdateTimes times = _updateTimes->Value().value_or(UpdateTimes{});
  times[id] = date;
  _updateTimes->SetValue(std::move(times));
  _updateTimes->Save();
}

bool LocalizationsService::CheckLocalizationFileFromBuild(ILocalizatorTextsProvider& provider) {
  const std::string id = provider.Id();
  const System::DateTime local = GetLocalUpdateTime(id);
  const System::DateTime build = provider.UpdateDate();
  Quarn::LogUtil::Log(this, System::Format("Localization try update from resource: {0} - {1} - {2}", id,
                                            build.ToString(), local.ToString()));
  // An equal date counts as up to date, so only a strictly newer build copy is written.
  if (build <= local) return false;
  Quarn::LogUtil::Log(this, "Localization updated from resource: " + id);
  provider.RewriteLocalizationFile();
  // A build dated 12:00:00 is recorded as 12:00:05, so at the next start 12:00:00 <= 12:00:05 ends
  // the check. A server file dated 12:00:03 would not count as newer either. The time is recorded
  // after the rewrite, so an exception from the rewrite leaves the old time in place.
  SetLocalUpdateTime(id, build.AddSeconds(5));
  return true;
}

void LocalizationsService::ReloadLocalizations() {
  // The headers are loaded again before the current language, whose texts are then read from the
  // renewed table. Without a current language only the headers are renewed.
  Localizator::LoadLanguageHeaders(true);
  if (auto current = Localizator::CurrentLanguage()) Localizator::LoadLanguage(*current);
}

// Tells a real table from some other text a server might return, such as an error page, by its
// first rows only; the text rows are not examined.
bool LocalizationsService::HeaderRowsParse(const ILocalizatorTextsProvider& provider, const std::string& text) {
  if (text.empty()) return false;
  std::string keyColumn = "Key";
  if (const auto* csv = dynamic_cast<const CsvLocalizatorTextsProvider*>(&provider))
    keyColumn = csv->KeyColumnName();
  try {
    Quarn::Serialization::Fon::CsvReader reader(text);
    if (!reader.Read()) return false;  // the header and tags rows
    const auto header = reader.HeaderRecord();
    std::string first;
    for (const auto& cell : header)
      if (!cell.empty()) {
        first = cell;
        break;
      }
    // Leading empty cells are passed over: a header of "", "Key", "en" is accepted for the key
    // column "Key". A header with no filled cell leaves `first` empty.
    if (first != keyColumn) return false;
    if (!reader.Read()) return false;  // the right-to-left row
    const auto& flags = reader.Record();
    // Starts at 1 because column 0 belongs to the key. Empty flags are allowed, but a cell such as
    // "maybe" does not parse as a boolean and rejects the file.
    for (std::size_t i = 1; i < flags.size(); ++i)
      if (!flags[i].empty() && !System::TryParseBool(flags[i])) return false;
    return true;
  } catch (const System::Exception&) {
    return false;
  }
}

// Returns true when a download was started, not when it succeeded. The outcome comes through
// onComplete, whose argument is true on failure. When the function returns false, onComplete is
// not called.
bool LocalizationsService::UpdateLocalizationFileFromUrl(std::shared_ptr<ILocalizatorTextsProvider> provider,
                                                         const std::string& url, System::DateTime urlDate,
                                                         std::function<void(bool)> onComplete) {
  const std::string id = provider->Id();
  if (!(GetLocalUpdateTime(id) < urlDate)) return false;
  const std::string filePath = provider->FilePath();
  const std::string temporary = filePath + ".tmp";
  // A left-over file from an earlier attempt must not pass for this download.
  if (Eng::File::Exists(temporary)) Eng::File::Delete(temporary);
  // Holds copies of all it needs, because it runs from the download callback after this function
  // may have returned.
  auto fail = [id, url, temporary, onComplete] {
    Eng::Debug::LogError("Can't update localization file " + id + " : " + LoggedAddress(url));
    if (Eng::File::Exists(temporary)) Eng::File::Delete(temporary);
    if (onComplete) onComplete(true);
  };
  Quarn::Downloading::DownloadUtils::DownloadFile(
      url, temporary, false,
      [this, alive = std::weak_ptr<bool>(_alive), provider, id, filePath, temporary, urlDate, onComplete,
       fail](const std::optional<std::string>& error) {
        // The weak token is checked before any member is used. If it has expired, the callback
        // ends without calling onComplete and leaves the temporary file, which the next attempt
        // deletes.
        if (alive.expired()) return;
        // An empty or malformed address "succeeds" without a file: only a
        // file whose header rows parse may replace the table.
        if (error || !Eng::File::Exists(temporary) ||
            !HeaderRowsParse(*provider, Eng::File::ReadAllText(temporary))) {
          fail();
          return;
        }
        // The old table is deleted only here, after the new one has passed the check, so a failed
        // download leaves the old texts in use.
        if (Eng::File::Exists(filePath)) Eng::File::Delete(filePath);
        Eng::File::Move(temporary, filePath);
        Quarn::LogUtil::Log(this, "Localization updated from server: " + id);
        // Recorded only after the move, with the same five seconds added as for a build copy, so
        // offering the same urlDate again starts no download.
        SetLocalUpdateTime(id, urlDate.AddSeconds(5));
        if (onComplete) onComplete(false);
      });
  return true;
}

Eng::Routine LocalizationsService::TryToUpdateLocalizations(std::function<void()> onConnectionError,
                                                            bool waitForDownloading) {
  (void)onConnectionError;
  _localizationsToUpdate = 0;
  _localizationsUpdated = 0;
  _updatedFromBuild = false;
  // A caller that does not wait still gets one pause of 0.1 seconds, and this path ends before the
  // reload.
  if (!waitForDownloading) {
    co_await Eng::Seconds(0.1f);
    co_return;
  }
  while (_localizationsUpdated != _localizationsToUpdate) co_await Eng::Seconds(0.1f);
  if (_updatedFromBuild) ReloadLocalizations();
  co_await Eng::Seconds(0.1f);
}

}  // namespace GameLib::Code::Localizations
