/*
 * Reads a localization table from its local file or built-in asset and passes its languages and
 * texts on to the localizator and LanguageInfo objects. Load takes only the three header rows and
 * registers the languages; LoadLanguage later fills one language from its column. Both fetch the
 * text through LoadLocalizationFile and parse it with a fresh reader from OpenTable, so a changed
 * local file takes effect at the next call. The reader only moves forward, so the header, tags and
 * flags rows must be consumed in that order before the key rows.
 */
#include "core/serialization/csv_reader.h"

#include "ui/localization/csv_localizator_texts_provider.h"

#include "platform/engine/assets/atomic_file.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/device/system_language.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/runtime/date_time_parse.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/number_parse.h"
#include "ui/localization/language_info.h"
#include "ui/localization/localizator.h"

namespace Quarn::Engine::Localization {

namespace {

using Quarn::Serialization::Fon::CsvReader;

// A reader over the table with its header row and tags row read. (The
// application's reader also forced a full memory collection after each
// parse; here the parse's strings go with the reader.)
CsvReader OpenTable(const std::string& text) {
  // The first Read consumes two rows, the header and the tags, so callers get a reader whose
  // current record is the tags row and whose next Read gives the flags row.
  CsvReader reader(text);
  bool hasTags = false;
  try {
    hasTags = reader.Read();
  } catch (const System::InvalidOperationException&) {
    throw System::FormatException("The localization table has no header row.");
  }
  if (!hasTags) throw System::FormatException("The localization table has no tags row.");
  return reader;
}

bool HasTable(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

std::string CsvLocalizatorTextsProvider::FilePath() const {
  // The id alone tells the files apart, so tables with the same id share one local file; "Local"
  // gives Localization_Local.csv.
  return Eng::Path::Combine(Eng::Application::PersistentDataPath(), "Localization_" + _id + ".csv");
}

System::DateTime CsvLocalizatorTextsProvider::UpdateDate() {
  if (_updateDate.empty()) _updateDate = System::DateTime().ToString("o");
  // A text that fails to parse stays in _updateDate, so every later call logs the error again
  // until a new date is set.
  if (auto parsed = System::TryParseRoundTripUniversal(_updateDate)) return *parsed;
  Eng::Debug::LogError("Can't parse " + _updateDate + " for " + Eng::DeviceLocale::CurrentCultureName());
  return System::DateTime();
}

void CsvLocalizatorTextsProvider::SetUpdateDate(System::DateTime value) { _updateDate = value.ToString("o"); }

std::optional<std::string> CsvLocalizatorTextsProvider::LoadLocalizationFile() const {
  const std::string path = FilePath();
  // An existing but empty local file still hides the built-in asset: the empty text is returned,
  // and Load then gives false.
  if (Eng::File::Exists(path)) return Eng::File::ReadAllText(path);
  if (!_textAssetReference) return std::nullopt;
  auto asset = _textAssetReference->LoadFromResources();
  if (!asset) return std::nullopt;
  return asset->Text();
}

bool CsvLocalizatorTextsProvider::Load() {
  const auto text = LoadLocalizationFile();
  if (!HasTable(text)) return false;
  LoadLanguageHeadersFromCsv(_keyColumnName, *text, true);
  return true;
}

void CsvLocalizatorTextsProvider::LoadLanguage(LanguageInfo& info) {
  const auto text = LoadLocalizationFile();
  if (!HasTable(text)) return;
  LoadLanguageColumnFromCsv(info, *text);
}

void CsvLocalizatorTextsProvider::RewriteLocalizationFile() {
  // Takes the asset directly, since LoadLocalizationFile would return the very file that is to be
  // replaced.
  auto asset = _textAssetReference ? _textAssetReference->LoadFromResources() : nullptr;
  if (!asset) {
    Eng::Debug::LogWarning("No built-in localization table '" + _id + "': " + FilePath() +
                                " is left as it is");
    return;
  }
  Eng::WriteFileAtomically(FilePath(), asset->Text());
}

std::vector<std::string> CsvLocalizatorTextsProvider::GetAllTids() const {
  std::vector<std::string> tids;
  const auto text = LoadLocalizationFile();
  if (!HasTable(text)) return tids;
  auto reader = OpenTable(*text);
  // A table that ends before its flags row gives an empty list here, while
  // LoadLanguageHeadersFromCsv throws for it.
  if (!reader.Read()) return tids;  // the flags row
  while (reader.Read()) tids.push_back(reader.GetField(0));
  return tids;
}

void CsvLocalizatorTextsProvider::LoadSingleLanguageText(LanguageInfo& languageInfo, const std::string& key,
                                                         const std::string& text) {
  languageInfo.AddString(key, text);
}

void CsvLocalizatorTextsProvider::LoadLanguageHeadersFromCsv(const std::string& keyColumnName,
                                                             const std::string& text, bool onlyHeaders) {
  auto reader = OpenTable(text);
  const std::vector<std::string> header = reader.HeaderRecord();
  // A copy, because the Read for the flags row below moves the reader on to another record.
  const std::vector<std::string> tags = reader.Record();
  std::vector<std::string> names;
  for (const auto& cell : header)
    if (!cell.empty()) names.push_back(cell);
  if (!reader.Read()) throw System::FormatException("The localization table has no right-to-left row.");
  const std::vector<std::string> flags = reader.Record();

  const std::string first = names.empty() ? std::string() : names.front();
  if (first != keyColumnName) {
    // "The key column's header does not match the configured one".
    throw System::FormatException("Заголовок столбка ключевого поля не соответствует установленному " +
                                  first + "!=" + keyColumnName);
  }

  LanguageList languages;
  // Starts at 1 because names[0] is the key column. A tags or flags row that is too short gives an
  // empty tag or a left-to-right language.
  for (std::size_t i = 1; i < names.size(); ++i) {
    const std::string flag = i < flags.size() ? flags[i] : std::string();
    const bool isRightToLeft = !flag.empty() && System::ParseBool(flag);
    languages.push_back(
        std::make_shared<LanguageInfo>(names[i], isRightToLeft, i < tags.size() ? tags[i] : std::string()));
  }
  // Reached only after the header rows have passed their checks, so a malformed one throws before
  // the localizator's languages are replaced. The list is moved away here, which is why the full
  // load below asks the localizator for it again.
  Localizator::SetLanguages(std::move(languages));
  if (onlyHeaders) return;

  const auto known = Localizator::Languages();
  if (!known) return;
  // Each language's column: the first non-empty header cell with its name
  // (a language the table lacks gets nothing from it).
  std::vector<std::pair<std::shared_ptr<LanguageInfo>, std::size_t>> columns;
  // Searches the raw header, not names, so that the index fits GetField even with empty header
  // cells: in "Key,,English" the column of English is 2.
  for (const auto& language : *known) {
    for (std::size_t c = 0; c < header.size(); ++c) {
      if (!header[c].empty() && header[c] == language->Name()) {
        columns.emplace_back(language, c);
        break;
      }
    }
  }
  while (reader.Read()) {
    const std::string& key = reader.GetField(0);
    for (const auto& [language, column] : columns)
      language->AddString(key, reader.GetField(static_cast<std::int32_t>(column)));
  }
  // Covers the languages without a column too, so they count as loaded with no texts added.
  for (const auto& language : *known) language->MarkLoaded();
}

void CsvLocalizatorTextsProvider::LoadLanguageColumnFromCsv(LanguageInfo& languageInfo, const std::string& text) {
  auto reader = OpenTable(text);
  const auto& header = reader.HeaderRecord();
  // header.size() stands for "not found", as no real column can have that index.
  std::size_t column = header.size();
  for (std::size_t c = 0; c < header.size(); ++c) {
    if (header[c] == languageInfo.Name()) {
      column = c;
      break;
    }
  }
  if (column == header.size()) {
    Eng::Debug::Log("Language [" + languageInfo.Name() + "] column not found");
    return;
  }
  if (!reader.Read()) return;  // the flags row
  while (reader.Read())
    languageInfo.AddString(reader.GetField(0), reader.GetField(static_cast<std::int32_t>(column)));
}

}  // namespace Quarn::Engine::Localization
