/*
 * Writes level records and accept digests as single text lines, reads them back, and lays out the
 * summary table. Writing escapes each text before joining it with separators; reading splits first
 * and unescapes afterwards, so a separator inside a text cannot be taken for a real one. A reader
 * returns nothing at the first malformed part instead of a half-filled record. The functions keep
 * no state between calls.
 */
#include "lessons/games/demo/demo_records.h"

#include <algorithm>
#include <array>

namespace Lessons::Games::Demo {

namespace {

// Reads back the names ToString gives by trying each of these three results. Another name gives
// none, which makes the whole line be refused.
std::optional<ResultType> ResultNamed(const std::string& name) {
  for (const auto type : {ResultType::Passed, ResultType::Failed, ResultType::Completed})
    if (name == Halcyra::App::Classroom::Data::ToString(type)) return type;
  return std::nullopt;
}

// The separators of the line form ('\t' fields, ';' entries, '|' inside an
// entry) and '%' itself are written as %XX.
std::string Escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '%' || c == '\t' || c == ';' || c == '|' || c == '\n' || c == '\r') {
      static const char* hex = "0123456789ABCDEF";
      // Where char is signed, a byte above 0x7F would shift to a negative index; unsigned keeps
      // both indices in 0 to 15. ';' is 0x3B and becomes "%3B".
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// Takes the upper-case digits Escape writes and no others, so "%3b" is refused. A '%' without two
// such digits after it refuses the whole text.
std::optional<std::string> Unescape(const std::string& text) {
  std::string out;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it, while
    // "%3B" has size 3 and passes.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = digit(text[i + 1]);
    const int low = digit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    // Skips the two digits; the loop's own step moves past the '%'.
    i += 2;
  }
  return out;
}

// Keeps empty parts and returns at least one: "a;" gives "a" and "", and "" gives one empty part.
// The readers' checks on the number of parts rely on this.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// The '|' is written even when there are no details ("Completed|"), so an entry splits into two
// parts on the way back.
std::string JudgementsText(const std::vector<Judgement>& list) {
  std::string text;
  for (std::size_t i = 0; i < list.size(); ++i)
    text += std::string(i ? ";" : "") + Halcyra::App::Classroom::Data::ToString(list[i].Result) + "|" +
            Escape(list[i].Details);
  return text;
}

std::optional<std::vector<Judgement>> ReadJudgements(const std::string& text) {
  std::vector<Judgement> list;
  // An empty list is written as empty text. Split would make one empty entry of it, which has one
  // part instead of two and would be refused.
  if (text.empty()) return list;
  for (const auto& entry : Split(text, ';')) {
    const auto parts = Split(entry, '|');
    if (parts.size() != 2) return std::nullopt;
    const auto result = ResultNamed(parts[0]);
    const auto details = Unescape(parts[1]);
    if (!result || !details) return std::nullopt;
    list.push_back({*result, *details});
  }
  return list;
}

// A count written as 1 to `digits` decimal digits (no sign; read without
// overflow for up to 18 digits).
bool IsNumber(const std::string& text, std::size_t digits) {
  return !text.empty() && text.size() <= digits &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The presence of the activity's own count decides, not its value: a failed level with a count of
// 0 has 0 mistakes. Without a count, a judged Passed is a mistake as much as a Failed.
std::int32_t LevelRecord::Mistakes() const {
  if (CountedMistakes) return *CountedMistakes;
  return static_cast<std::int32_t>(
      std::count_if(Judged.begin(), Judged.end(), [](const Judgement& j) { return j.Result != ResultType::Completed; }));
}

// Three judged answers and one kept result make 2 retries. The sizes are unsigned, so they are
// compared first; a result kept without a judged answer would otherwise wrap round to a huge
// number.
std::int32_t LevelRecord::Retries() const {
  return Judged.size() > Results.size() ? static_cast<std::int32_t>(Judged.size() - Results.size()) : 0;
}

std::string LevelRecord::ResultsLine() const {
  std::string line = Card + " " + Detail + ":";
  for (std::size_t i = 0; i < Results.size(); ++i)
    line += std::string(i ? ", " : " ") + Halcyra::App::Classroom::Data::ToString(Results[i].Result);
  return line;
}

// A missing count differs from a count of 0, so a device that kept no count disagrees with one
// that counted none.
bool LevelRecord::SameAnswers(const LevelRecord& other) const {
  return Card == other.Card && Detail == other.Detail && Judged == other.Judged && Results == other.Results &&
         CountedMistakes == other.CountedMistakes;
}

// The sixth field, its tab included, exists only with a count, so FromLine tells "no count" from 0
// by the number of fields. Empty lists leave empty fields between their tabs.
std::string LevelRecord::ToLine() const {
  return Escape(Card) + "\t" + Escape(Detail) + "\t" + std::to_string(Frames) + "\t" + JudgementsText(Judged) + "\t" +
         JudgementsText(Results) + (CountedMistakes ? "\t" + std::to_string(*CountedMistakes) : std::string());
}

std::optional<LevelRecord> LevelRecord::FromLine(const std::string& line) {
  const auto fields = Split(line, '\t');
  if (fields.size() != 5 && fields.size() != 6) return std::nullopt;
  LevelRecord record;
  const auto card = Unescape(fields[0]);
  const auto detail = Unescape(fields[1]);
  const auto judged = ReadJudgements(fields[3]);
  const auto results = ReadJudgements(fields[4]);
  // This has to come before the conversions below: 18 digits fit 64 bits and 9 digits fit 32 bits,
  // so stoll and stoi cannot throw on what passes.
  if (!card || !detail || !judged || !results || !IsNumber(fields[2], 18) ||
      (fields.size() == 6 && !IsNumber(fields[5], 9)))
    return std::nullopt;
  if (fields.size() == 6) record.CountedMistakes = std::stoi(fields[5]);
  record.Card = *card;
  record.Detail = *detail;
  record.Frames = std::stoll(fields[2]);
  record.Judged = *judged;
  record.Results = *results;
  return record;
}

// A digest without fields ends in its second tab, which DigestFromLine still splits into three
// parts.
std::string DigestLine(const Dedoreruz::Classroom::AcceptDigest& digest) {
  std::string line = Escape(digest.Activity) + "\t" + std::to_string(digest.Frame) + "\t";
  const auto& fields = digest.Digest.Fields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    line += std::string(i ? ";" : "") + Escape(fields[i].name) + "|" + Escape(fields[i].value);
  return line;
}

std::optional<Dedoreruz::Classroom::AcceptDigest> DigestFromLine(const std::string& line) {
  const auto parts = Split(line, '\t');
  if (parts.size() != 3) return std::nullopt;
  const auto activity = Unescape(parts[0]);
  if (!activity || !IsNumber(parts[1], 18)) return std::nullopt;
  Dedoreruz::Classroom::AcceptDigest digest;
  digest.Activity = *activity;
  digest.Frame = std::stoll(parts[1]);
  // No fields is a valid digest, and must be caught before Split makes one empty entry of it. A
  // single field with empty name and value is written "|" and is not mistaken for this.
  if (parts[2].empty()) return digest;
  for (const auto& entry : Split(parts[2], ';')) {
    const auto field = Split(entry, '|');
    if (field.size() != 2) return std::nullopt;
    const auto name = Unescape(field[0]);
    const auto value = Unescape(field[1]);
    if (!name || !value) return std::nullopt;
    digest.Digest.Add(*name, *value);
  }
  return digest;
}

std::vector<std::string> SummaryTable(const std::vector<LevelRecord>& levels) {
  using Row = std::array<std::string, 7>;
  // The header is an ordinary row, so its names widen the columns too, and no levels leave the
  // header alone.
  std::vector<Row> rows{{"activity", "difficulty", "result", "mistakes", "retries", "details", "frames"}};
  for (const auto& level : levels) {
    std::string results, details;
    // Tells a level without details, shown as one "-", from one where some results have them: "- /
    // 3=true" keeps the place of the result without.
    bool anyDetails = false;
    for (std::size_t i = 0; i < level.Results.size(); ++i) {
      results += std::string(i ? "," : "") + Halcyra::App::Classroom::Data::ToString(level.Results[i].Result);
      details += std::string(i ? " / " : "") + (level.Results[i].Details.empty() ? "-" : level.Results[i].Details);
      anyDetails = anyDetails || !level.Results[i].Details.empty();
    }
    rows.push_back({level.Card, level.Detail, results.empty() ? "-" : results, std::to_string(level.Mistakes()),
                    std::to_string(level.Retries()), anyDetails ? details : "-", std::to_string(level.Frames)});
  }
  std::array<std::size_t, 7> widths{};
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      // With "MathPlate" as the widest cell, "MathA" gets 9 - 5 + 2 = 6 spaces. The last column is
      // not padded, which keeps line ends free of spaces.
      if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace Lessons::Games::Demo
