#pragma once
// The CSV reader of the configuration tables. Its dialect:
//   - line endings are normalised first (CR LF, LF CR and a lone CR are each
//     one line break);
//   - fields are separated by ','; a field that starts with '"' is quoted:
//     inside it ',' and line breaks are ordinary characters and "" stands for
//     one '"'; a '"' inside an unquoted field is an ordinary character;
//   - no comment lines ('#' is ordinary) and no trimming;
//   - lines with no characters at all are skipped; a line of only commas is a
//     record of empty fields;
//   - the first record is the header row, consumed together with the first
//     data row by the first Read;
//   - every record is at least as wide as the widest record read so far (the
//     header included): missing trailing fields read as empty.
// Malformed quoting is a FormatException naming the line: a quoted field
// that never closes, or anything but ',' or a line break after a closing
// quote. Records are parsed as they are read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quarn::Serialization::Fon {

class CsvReader {
 public:
  explicit CsvReader(std::string_view text);

  // Advances to the next data row; the first call reads the header row
  // first (an InvalidOperationException "No header record was found." when
  // the text has none). False at the end of the text (no current row then).
  bool Read();
  // Whether Read has been called.
  bool HasReadAny() const { return _started; }
  // Whether there is a current data row.
  bool HasRow() const { return _hasRow; }
  // The index of the current data row, from 0 at the first data row.
  std::int32_t Row() const { return _row; }
  // The physical line (from 1) on which the current record starts.
  std::int32_t LineNumber() const { return _recordLine; }

  // The header row's fields (padded like any record when it was read).
  const std::vector<std::string>& HeaderRecord() const { return _header; }
  // The current row's fields, as wide as the widest record so far.
  const std::vector<std::string>& Record() const { return _record; }
  std::size_t ColumnCount() const { return _record.size(); }

  // Field `index` of the current row: an InvalidOperationException without
  // a current row, an IndexOutOfRangeException beyond the record's width.
  const std::string& GetField(std::int32_t index) const;
  // The same, or none without a row or beyond its width.
  std::optional<std::string> TryGetField(std::int32_t index) const;

 private:
  bool ParseRecord(std::vector<std::string>& fields);
  bool AtLineBreak() const;

  std::string _text;
  std::size_t _pos = 0;
  std::int32_t _line = 1;
  std::int32_t _recordLine = 0;
  std::size_t _width = 0;
  bool _started = false;
  bool _hasRow = false;
  std::int32_t _row = -1;
  std::vector<std::string> _header;
  std::vector<std::string> _record;
};

}  // namespace Quarn::Serialization::Fon
