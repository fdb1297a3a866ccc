/*
 * Splits comma-separated text into records and hands out the fields of one row at a time. Line
 * endings are normalised once, and ParseRecord then walks the text with a single position for the
 * header and the rows alike. The first Read consumes the header before it parses a row, and the
 * field getters serve only the row from the latest Read.
 */
#include "core/serialization/csv_reader.h"

#include <algorithm>

#include "core/text_util.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Serialization::Fon {

CsvReader::CsvReader(std::string_view text) : _text(TextUtil::NormalizeLineEndings(text)) {}

// Normalised text breaks lines with CR LF only.
bool CsvReader::AtLineBreak() const {
  return _pos + 1 < _text.size() && _text[_pos] == '\r' && _text[_pos + 1] == '\n';
}

// Fills `fields` with the next record and returns false once only empty lines or nothing remain. A
// quote opens a quoted field only as its first character; elsewhere in an unquoted field it is
// kept as text.
bool CsvReader::ParseRecord(std::vector<std::string>& fields) {
  fields.clear();
  while (_pos < _text.size() && AtLineBreak()) {  // lines with no characters
    _pos += 2;
    ++_line;
  }
  if (_pos >= _text.size()) return false;
  // Taken before parsing, because quoted fields can carry the record over several lines.
  _recordLine = _line;
  std::string field;
  while (true) {
    if (_pos < _text.size() && _text[_pos] == '"') {
      const std::int32_t openedOn = _line;
      ++_pos;
      while (true) {
        if (_pos >= _text.size()) {
          throw System::FormatException("Malformed CSV: the quoted field opened on line " +
                                        std::to_string(openedOn) + " is never closed.");
        }
        const char c = _text[_pos];
        if (c == '"') {
          // A doubled quote stands for one, so "a""b" gives a"b.
          if (_pos + 1 < _text.size() && _text[_pos + 1] == '"') {
            field += '"';
            _pos += 2;
            continue;
          }
          ++_pos;
          break;
        }
        // True only at the CR, so a break inside quotes counts once while both of its characters
        // go into the field.
        if (AtLineBreak()) ++_line;
        field += c;
        ++_pos;
      }
      if (_pos < _text.size() && _text[_pos] != ',' && !AtLineBreak()) {
        throw System::FormatException("Malformed CSV: unexpected character after a closing quote on line " +
                                      std::to_string(_line) + ".");
      }
    } else {
      while (_pos < _text.size() && _text[_pos] != ',' && !AtLineBreak()) field += _text[_pos++];
    }
    fields.push_back(std::move(field));
    field.clear();
    if (_pos >= _text.size()) break;
    if (_text[_pos] == ',') {
      ++_pos;
      // Goes round again even at the end of the text, so "a," yields two fields, the second empty.
      continue;
    }
    _pos += 2;  // the line break ending the record
    ++_line;
    break;
  }
  // The width is that of the widest record so far, header included. After a three-column header a
  // row of two gets one empty field, and a row of five makes later rows at least five wide.
  _width = std::max(_width, fields.size());
  if (fields.size() < _width) fields.resize(_width);
  return true;
}

bool CsvReader::Read() {
  if (!_started) {
    _started = true;
    if (!ParseRecord(_header)) throw System::InvalidOperationException("No header record was found.");
  }
  _hasRow = ParseRecord(_record);
  if (_hasRow) {
    ++_row;
  } else {
    _record.clear();
  }
  return _hasRow;
}

// The reference points into the current row, whose contents the next Read replaces.
const std::string& CsvReader::GetField(std::int32_t index) const {
  if (!_hasRow) throw System::InvalidOperationException("No row has been read.");
  if (index < 0 || static_cast<std::size_t>(index) >= _record.size())
    throw System::IndexOutOfRangeException();
  return _record[static_cast<std::size_t>(index)];
}

// Returns a copy, and none for a missing row or index. A field added as padding counts as present
// and gives an empty string.
std::optional<std::string> CsvReader::TryGetField(std::int32_t index) const {
  if (!_hasRow || index < 0 || static_cast<std::size_t>(index) >= _record.size())
    return std::nullopt;
  return _record[static_cast<std::size_t>(index)];
}

}  // namespace Quarn::Serialization::Fon
