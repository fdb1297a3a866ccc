// The CSV tables from outside: the reader's dialect, the activity catalogue
// read through the serializer's leveled and row schemes, and a localization
// table (its header rows, then every language's column).
//
// Properties:
// - the reader gives records or throws FormatException (malformed quoting)
//   or InvalidOperationException (no header row), nothing else;
// - what it read re-encodes canonically: the records written back (every
//   field quoted) read as the same records;
// - the catalogue gives its rows or throws one of the runtime's exception
//   kinds (System::Exception);
// - a localization table loads or is a FormatException; once its headers
//   load, every language's column loads too.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/serialization/csv_reader.h"
#include "fuzz/fuzz.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"
#include "ui/localization/csv_localizator_texts_provider.h"
#include "ui/localization/language_info.h"
#include "ui/localization/localizator.h"

namespace {

using Quarn::Serialization::Fon::CsvReader;
using Records = std::vector<std::vector<std::string>>;

// The header row first; none when the text does not read.
std::optional<Records> ReadAll(std::string_view text) {
  try {
    CsvReader reader(text);
    Records rows;
    while (reader.Read()) rows.push_back(reader.Record());
    rows.insert(rows.begin(), reader.HeaderRecord());
    return rows;
  } catch (const System::FormatException&) {
  } catch (const System::InvalidOperationException&) {
  }
  return std::nullopt;
}

std::string Quoted(const Records& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      out += i ? ",\"" : "\"";
      for (char c : row[i]) out += c == '"' ? std::string("\"\"") : std::string(1, c);
      out += '"';
    }
    out += "\n";
  }
  return out;
}

void Reader(std::string_view text) {
  const auto rows = ReadAll(text);
  if (!rows) return;
  const auto again = ReadAll(Quoted(*rows));
  Fuzz::Require(again.has_value(), "written-back records read");
  Fuzz::Require(*again == *rows, "written-back records read as the same records");
}

void Catalogue(std::string_view text) {
  try {
    (void)Dedoreruz::Lessons::DedoreruzService::ReadOnlineConfig(text);
  } catch (const System::Exception&) {
  }
}

void Localization(const std::string& text) {
  using namespace Quarn::Engine::Localization;
  // One device for the run; the localizator is reset after each table.
  static Eng::Device device;
  static Eng::Device::Scope scope(device);
  device.Log().SetLimit(256);  // what the readers log stays bounded over the run
  try {
    CsvLocalizatorTextsProvider::LoadLanguageHeadersFromCsv("Key", text, false);
  } catch (const System::FormatException&) {
    Localizator::Reset();
    return;
  }
  if (const auto languages = Localizator::Languages()) {
    for (const auto& language : *languages) {
      LanguageInfo column(language->Name(), false, "");
      try {
        CsvLocalizatorTextsProvider::LoadLanguageColumnFromCsv(column, text);
      } catch (const System::FormatException& e) {
        Fuzz::Fail("a table whose headers load loads each column", e.Message());
      }
    }
  }
  Localizator::Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Reader(text);
  Catalogue(text);
  Localization(text);
  return 0;
}
