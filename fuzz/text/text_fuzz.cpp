// The text notations read from outside (a downloaded table's cells, an
// activity's parameters): the bracket-aware tokenizer, the Fon notation
// through the property reader into named-serializable objects, and the
// named text reader of every value type a member can have.
//
// Properties:
// - the tokenizer's tokens lie in order, do not overlap, stay within the
//   text (UTF-16 units never exceed the bytes) and a group's tokens lie
//   inside its brackets; every token's text can be taken;
// - reading Fon never throws (a failure is no object, reported through
//   OnError and OnException when subscribed), and every error's message can
//   be made from the text;
// - setting any member from the text either sets it or throws one of the
//   runtime's exception kinds (System::Exception), as the value type's
//   reader documents.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/serialization/csv_serializer.h"
#include "core/serialization/fon_serializer.h"
#include "core/serialization/parser.h"
#include "core/serialization/serialization_test_types.h"
#include "fuzz/fuzz.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace {

using namespace Quarn::Serialization;
using namespace Quarn::Serialization::Testing;
using Quarn::Parsing::Token;

void RequireTokens(const std::vector<Token>& tokens, std::int32_t from, std::int32_t to,
                   std::string_view text) {
  std::int32_t at = from;
  for (const auto& t : tokens) {
    Fuzz::Require(t.Start >= at && t.Length >= 0 && t.End() <= to, "tokens lie in order within their extent",
                  std::to_string(t.Start) + ":" + std::to_string(t.Length));
    (void)t.GetText(text);
    if (t.Tokens) RequireTokens(*t.Tokens, t.Start + 1, t.End() - 1, text);
    at = t.End();
  }
}

void Tokenizer(const std::string& text) {
  const auto& syntax = Fon::FonSerializer::Syntax();
  auto result = Quarn::Parsing::Parser::Instance().Parse(text, syntax.SpecialSymbols, syntax.Brackets);
  RequireTokens(result->Tokens, 0, static_cast<std::int32_t>(text.size()), text);
  result->Dispose();
}

void FonTexts(const std::string& text) {
  Fon::FonSerializer fon{std::make_shared<DefaultNamedTypeCreator>()};
  (void)fon.ReadObject<Sample>(text);  // no subscribers: failures end the read silently
  (void)fon.ReadObjects<Activity>(text);
  fon.OnError += [](Fon::FonSerializer& s, const PropertyReader::ReaderError& e) { (void)e.ToMessage(s.Text()); };
  fon.OnException += [](Fon::FonSerializer&, std::exception_ptr, const std::string&) {};
  (void)fon.ReadObject<Holder>(text);
  (void)fon.ReadObjects<Level>(text);
  (void)fon.ReadObjects<Sample>(text);
}

void Members(const std::string& text) {
  static const char* const kMembers[] = {
      "Name",   "Label",    "Flag",  "Small",  "Medium",  "Count", "Rate",    "Big",
      "Long",   "Scalar",   "Cell",  "Pos",    "Checker", "Ranged", "Modified", "RangeF",
      "RangeI", "Id",       "Shades", "Numbers", "Words", "Scalars", "ShadeList", "Precise",
      "Dual",   "_secret",  "Level", "Fixed",  "Missing"};
  Fon::CsvSerializer csv(std::make_shared<DefaultNamedTypeCreator>(), {});
  Sample sample;
  for (const char* member : kMembers) {
    try {
      csv.SetParam(sample, member, Fon::Cell(text));
    } catch (const System::Exception&) {
    }
  }
  Fuzz::Require(sample._secret == 0 && sample._guarded == 0, "no text sets a member that is not public");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RegisterSerializationTestTypes();
  // One device for the run: the readers keep no state between texts.
  static Eng::Device device;
  static Eng::Device::Scope scope(device);
  device.Log().SetLimit(256);  // what the readers log stays bounded over the run
  const std::string text(reinterpret_cast<const char*>(data), size);
  Tokenizer(text);
  FonTexts(text);
  Members(text);
  return 0;
}
