#pragma once
// The texts provider of one CSV localization table (a data asset, listed by
// the localizator configuration).
//
// The table: RFC 4180 cells (quoted cells may hold ',', '"' doubled and line
// breaks; blanks belong to the cell; '#' starts an ordinary row), every line
// ending rewritten to CR LF before parsing. Row 1: the key column's name,
// then one language name per column (empty header cells are no language);
// row 2: the languages' tags; row 3: their right-to-left flags ("True" or
// "False" in any case, blanks allowed; empty is false); rows 4 on: a key and
// its text per language. Lines without any character are skipped (a line of
// commas is a row); a row shorter than the widest row so far reads its
// missing cells as empty texts. Malformed quoting, a missing header row,
// tags row or flags row, a wrong key column name or a bad flag are
// FormatExceptions.
//
// Where the table comes from: the local file
// "<persistent data>/Localization_<Id>.csv" when it exists (UTF-8; an empty
// file is no table), else the text of the built-in text asset. Nothing
// parsed is kept between calls: every Load and LoadLanguage reads the table
// anew.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_reference.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/runtime/type_registry.h"
#include "ui/localization/localizator_texts_provider.h"

namespace Quarn::Engine::Localization {

class CsvLocalizatorTextsProvider : public Eng::DataAsset, public virtual ILocalizatorTextsProvider {
  SYSTEM_CLASS(CsvLocalizatorTextsProvider, "Quarn.Engine.Localization.CsvLocalizatorTextsProvider",
               Eng::DataAsset, ILocalizatorTextsProvider)

 public:
  static void Describe(auto& t) {
    using C = CsvLocalizatorTextsProvider;
    t.Field("_id", &C::_id)
        .Field("_updateDate", &C::_updateDate)
        .Field("_keyColumnName", &C::_keyColumnName)
        .Field("_textAssetReference", &C::_textAssetReference)
        .Field("_downloadUrl", &C::_downloadUrl);
  }

  std::string Id() const override { return _id; }
  const std::string& KeyColumnName() const { return _keyColumnName; }
  const std::shared_ptr<::Quarn::Engine::TextAssetReference>& TextAssetReference() const {
    return _textAssetReference;
  }
  const std::string& DownloadUrl() const { return _downloadUrl; }

  // The persistent data folder joined with "Localization_" + Id + ".csv".
  std::string FilePath() const override;
  // The built-in table's date: an empty _updateDate first becomes the
  // earliest date in the "o" pattern; the text is then read exactly in that
  // pattern as universal time. A text that does not read logs the error
  // "Can't parse <text> for <current culture name>" and gives the earliest
  // date.
  System::DateTime UpdateDate() override;
  // Stores the date in the "o" pattern (tools).
  void SetUpdateDate(System::DateTime value);

  // The local file's text when the file exists (possibly empty), else the
  // built-in asset's text, else none.
  std::optional<std::string> LoadLocalizationFile() const;
  bool Load() override;
  void LoadLanguage(LanguageInfo& info) override;
  // Writes the built-in table's text over the local file (UTF-8, replaced
  // atomically). Without a built-in table the local file is left as it is
  // and a warning is logged.
  void RewriteLocalizationFile() override;
  // The keys of the key rows in table order (empty without a table).
  std::vector<std::string> GetAllTids() const;

  static void LoadSingleLanguageText(LanguageInfo& languageInfo, const std::string& key, const std::string& text);
  // Reads the header rows of a table and hands its languages to the
  // localizator (Localizator::SetLanguages). Unless onlyHeaders, also reads
  // every key row into the localizator's languages and marks them loaded.
  static void LoadLanguageHeadersFromCsv(const std::string& keyColumnName, const std::string& text,
                                         bool onlyHeaders);
  // Adds the texts of the language's column (found by its name among the
  // header cells); a table without that column logs
  // "Language [<name>] column not found" and adds nothing.
  static void LoadLanguageColumnFromCsv(LanguageInfo& languageInfo, const std::string& text);

  std::shared_ptr<::Quarn::Engine::TextAssetReference> _textAssetReference =
      std::make_shared<::Quarn::Engine::TextAssetReference>();

 private:
  // Serialised fields.
  std::string _id = "Local";
  std::string _updateDate;
  std::string _keyColumnName = "Key";
  std::string _downloadUrl;
};

}  // namespace Quarn::Engine::Localization
