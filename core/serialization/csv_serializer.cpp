/*
 * Moves CSV cells into named parameters: a CsvReader is advanced row by row, header names are
 * paired with the cells of the current row, and each pair goes to a callback or through SetParam
 * into an object. The reader carries the position, so helpers given one act on its current row and
 * leave it where they stopped, while those given text make their own. The first Read takes the
 * header row and the first data row together, which is why row counts here start at 1.
 */
#include "core/serialization/csv_serializer.h"

#include <algorithm>

namespace Quarn::Serialization::Fon {

// Called where a scheme finds an empty std::function, which would otherwise throw
// std::bad_function_call when invoked.
void ThrowMissingDelegate() { throw System::NullReferenceException(); }

void CsvSerializer::ReadCsv(ReadScheme& scheme, std::string_view text) {
  CsvReader reader = CreateReader(text);
  // This replaces any serializer already set on the scheme. Wrappers such as ReadObject keep their
  // own callbacks by capturing this in the scheme's SetParam.
  scheme.Serializer = std::make_shared<CsvSerializer>();
  scheme.Read(reader, nullptr, {});
}

void CsvSerializer::SetParam(INamedSerializable& data, std::string_view name, const Cell& value) {
  for (auto& callback : _readFieldCallbacks) {
    if (!callback) continue;
    if (callback->TryReadField(*this, data, name, value).first) return;
  }
  SetCurrentStringValue(value);
  data.SetParameter(name, *this);
}

void CsvSerializer::SetParam(INamedSerializable& data, const INamedSerializable* templateData,
                             std::string_view name, const Cell& value) {
  // Returns even without a template, so an empty cell then leaves the member untouched and no read
  // callback sees it.
  if (!value || value->empty()) {
    if (templateData) Util::CopyFieldOrProperty(data, *templateData, name);
    return;
  }
  SetParam(data, name, value);
}

void CsvSerializer::SetParameterWithObjectValue(INamedSerializable& serializable,
                                                std::string_view fieldName, std::any value) {
  SetCurrentObjectValue(std::move(value));
  serializable.SetParameter(fieldName, *this);
}

bool CsvSerializer::Omitted(const std::vector<std::string>& omitColumns, const std::string& name) {
  return std::find(omitColumns.begin(), omitColumns.end(), name) != omitColumns.end();
}

INameTypeCreator& CsvSerializer::RequireNameTypeCreator() const {
  if (!_nameTypeCreator) throw System::NullReferenceException();
  return *_nameTypeCreator;
}

void CsvSerializer::ReadColumnsToObject(
    CsvReader& reader, const std::vector<std::string>& headers,
    const std::function<void(const std::string&, const Cell&)>& setParam,
    const std::vector<std::string>& omitColumns, std::int32_t parameterColumnStart,
    std::optional<std::int32_t> parameterColumnEnd) {
  // Signed arithmetic matters: with no headers the default end is -1 and the loop does not run.
  const std::int64_t last = parameterColumnEnd ? *parameterColumnEnd
                                               : static_cast<std::int64_t>(headers.size()) - 1;
  for (std::int64_t c = parameterColumnStart; c <= last; ++c) {
    // Checked per column, so with 3 headers and an end of 5, columns up to 2 are already set when
    // column 3 throws.
    if (c < 0 || c >= static_cast<std::int64_t>(headers.size()))
      throw System::IndexOutOfRangeException();
    const std::string& name = headers[static_cast<std::size_t>(c)];
    if (!omitColumns.empty() && Omitted(omitColumns, name)) continue;
    setParam(name, reader.TryGetField(static_cast<std::int32_t>(c)));
  }
}

void CsvSerializer::ReadObject(
    CsvReader& reader,
    const std::function<void(const std::string&, const std::string&)>& paramsReader,
    std::int32_t paramColumn, std::int32_t valueColumn, std::int32_t startRow,
    std::int32_t endRow, const StopPredicate& stopPredicate) {
  for (std::int32_t n = 0; n < startRow; ++n) reader.Read();
  // Counts in 64 bits because callers pass the int32 maximum as endRow, where j + 1 would
  // overflow.
  std::int64_t j = startRow;
  while (true) {
    const std::string& value = reader.GetField(valueColumn);
    if (!value.empty()) paramsReader(reader.GetField(paramColumn), value);
    // Tested after the row is handled and before the next Read: rows 1 to 3 are handled for
    // startRow 1 and endRow 3, and the reader stays on row 3.
    if (j + 1 > endRow) break;
    if (!reader.Read()) break;
    if (stopPredicate && !stopPredicate(reader)) break;
    ++j;
  }
}

void CsvSerializer::ReadKeyValueLines(
    std::string_view text,
    const std::function<void(const std::string&, const std::string&)>& callback) {
  CsvReader reader = CreateReader(text);
  while (reader.Read()) {
    const std::string& value = reader.GetField(1);
    if (!value.empty()) callback(reader.GetField(0), value);
  }
}

void CsvSerializer::ReadColumns(std::string_view text, const ColumnReadCallback& callback,
                                std::int32_t headerRowIndex,
                                std::optional<std::int32_t> endRowIndex,
                                std::int32_t columnStartIndex,
                                std::optional<std::int32_t> columnEndIndex,
                                const std::vector<std::string>& omitColumns) {
  CsvReader reader = CreateReader(text);
  std::vector<std::string> headers;
  for (std::int32_t r = 1; reader.Read(); ++r) {
    if (headerRowIndex == 0 && r == 1) headers = reader.HeaderRecord();
    if (r == headerRowIndex) headers = reader.Record();
    // With headerRowIndex 2, row 2 supplies the names and row 3 is the first reported; endRowIndex
    // 5 then ends after row 4.
    if (r <= headerRowIndex) continue;
    if (endRowIndex && r >= *endRowIndex) break;
    const std::int64_t last = columnEndIndex ? *columnEndIndex
                                             : static_cast<std::int64_t>(headers.size()) - 1;
    std::vector<std::string> values;
    for (std::int64_t c = std::max(columnStartIndex, 0); c <= last; ++c) {
      // Omitted cells close up: for headers a, b, c without b, values[1] is the cell of c. Columns
      // past the headers have no name to omit and are kept.
      if (c < static_cast<std::int64_t>(headers.size()) &&
          Omitted(omitColumns, headers[static_cast<std::size_t>(c)]))
        continue;
      values.push_back(reader.TryGetField(static_cast<std::int32_t>(c)).value_or(std::string()));
    }
    callback(r, headers, values);
  }
}

void CsvSerializer::ReadColumnsWithCallback(std::string_view text,
                                            const ColumnReadCallback& callback,
                                            std::int32_t headerRowIndex,
                                            std::optional<std::int32_t> endRowIndex,
                                            std::int32_t columnStartIndex,
                                            std::optional<std::int32_t> columnEndIndex,
                                            const std::vector<std::string>& omitColumns) {
  CsvSerializer serializer;
  serializer.ReadColumns(text, callback, headerRowIndex, endRowIndex, columnStartIndex,
                         columnEndIndex, omitColumns);
}

std::optional<std::vector<std::string>> CsvSerializer::GetColumnNames(
    std::string_view text, std::int32_t headerRowIndex) {
  CsvReader reader = CreateReader(text);
  const bool hasRow = reader.Read();
  if (headerRowIndex == 0) return reader.HeaderRecord();
  if (headerRowIndex == 1 && hasRow) return reader.Record();
  // Parses the remaining records, so malformed quoting further down still throws before none is
  // returned.
  while (reader.Read()) {
  }
  return std::nullopt;
}

}  // namespace Quarn::Serialization::Fon
