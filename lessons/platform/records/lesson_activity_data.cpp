/*
 * Writes a row's properties as a count followed by key and value strings, and reads them into a
 * fresh dictionary that replaces the row's own only after all pairs are in.
 */
#include "lessons/platform/records/lesson_activity_data.h"

#include <utility>

namespace Quarn::Serialization {

using Dedoreruz::ActivityProperties;

void FieldCodec<std::shared_ptr<ActivityProperties>>::Write(
    IStreamSerializer& writer, const std::shared_ptr<ActivityProperties>& v) {
  if (!v) {
    // Distinct from 0, which stands for a dictionary that exists but is empty.
    writer.WriteInt(-1);
    return;
  }
  writer.WriteInt(v->Count());
  for (const auto& [key, value] : *v) {
    writer.WriteString(key);
    writer.WriteString(value);
  }
}

void FieldCodec<std::shared_ptr<ActivityProperties>>::Read(IStreamSerializer& reader,
                                                           std::shared_ptr<ActivityProperties>& v) {
  // Two string length words at least per pair.
  auto pairs = reader.ReadArray<std::pair<std::string, std::string>>(
      [](IStreamSerializer& r) {
        auto key = r.ReadString();
        auto value = r.ReadString();
        // The dictionary holds plain strings, so a key or value that arrives as none becomes empty
        // text.
        return std::pair<std::string, std::string>(key.value_or(std::string()),
                                                   value.value_or(std::string()));
      },
      4);
  if (!pairs) return;
  auto read = std::make_shared<ActivityProperties>();
  for (auto& [key, value] : *pairs) read->Set(key, std::move(value));
  v = std::move(read);
}

}  // namespace Quarn::Serialization
