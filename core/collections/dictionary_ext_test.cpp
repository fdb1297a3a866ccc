/*
 * Pins down the observable behaviour of OrderedMap, the DictionaryExt readers and the
 * PropertiesDictionaryUtils readers. Most tests parse a small JSON object or fill a map, then
 * check both the value read and the exact exception type for a missing key, a null or a value of
 * the wrong kind. The readers differ mainly in strictness: some demand the stored kind, some
 * convert numbers and texts, and the property readers fall back to a default. Entry order is
 * checked through key lists and log text, so a container that loses insertion order would fail
 * here.
 */
#include "core/collections/dictionary_ext.h"

#include <gtest/gtest.h>

#include <any>
#include <clocale>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/collections/ordered_map.h"
#include "core/collections/properties_dictionary_utils.h"
#include "core/core_types.h"

namespace Quarn::Collections {
namespace {

namespace D = DictionaryExt;
namespace P = PropertiesDictionaryUtils;
using Json = nlohmann::ordered_json;

TEST(OrderedMapTest, InsertionOrderAddSetAndRemove) {
  OrderedMap<std::string, int> map;
  map.Add("b", 1);
  map.Add("a", 2);
  map["c"] = 3;
  // The failed Add must leave the map as it was: "a" still holds 2 in the value list below.
  EXPECT_THROW(map.Add("a", 9), System::DuplicateKeyException);
  map.Set("b", 4);  // in place
  EXPECT_EQ(map.Keys(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(map.Values(), (std::vector<int>{4, 2, 3}));
  // Removing "b" from slot 0 shifts "a" and "c" from positions 1 and 2 to 0 and 1. The index has
  // to be renumbered with them, or Get("c") further down would look up a stale position.
  EXPECT_TRUE(map.Remove("b"));
  EXPECT_FALSE(map.Remove("b"));
  map.Set("b", 5);  // a new key goes to the end
  EXPECT_EQ(map.Keys(), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(map.Get("c"), 3);
  EXPECT_THROW(map.Get("z"), System::KeyNotFoundException);
  int out = 0;
  EXPECT_TRUE(map.TryGetValue("b", out));
  EXPECT_EQ(out, 5);
  EXPECT_EQ(map.Find("z"), nullptr);
  EXPECT_EQ(map.Count(), 3);
  // Unlike Add, emplace reports an existing key through its false flag instead of throwing, and
  // keeps the old value.
  EXPECT_FALSE(map.emplace("a", 7).second);
  EXPECT_EQ(map.Get("a"), 2);

  // Hash and equality must ignore case together. Keys that compare equal but hash differently
  // could land in different buckets and be missed.
  OrderedMap<std::string, int, System::IgnoreCaseHash, System::IgnoreCaseEqual> levels;
  levels.Add("Level", 1);
  EXPECT_THROW(levels.Add("LEVEL", 2), System::DuplicateKeyException);
  EXPECT_EQ(levels.Get("level"), 1);
}

// One entry per JSON kind, so each typed read can be tried against a matching and a non-matching
// value. "big" is above INT32_MAX (2147483647) and needs a 64-bit read.
Json Sample() {
  return Json::parse(R"({"text":"12","big":5000000000,"half":2.5,"odd":3.5,"flag":true,
    "none":null,"neg":-7,"real":"0.5","obj":{"x":1},"list":[1,2],"bad":"x1","time":1700000000000})");
}

TEST(DictionaryExtTest, TypedReadsTestTheKindExactly) {
  const Json d = Sample();
  EXPECT_EQ(D::Get<std::string>(d, "text"), "12");
  EXPECT_EQ(D::Get<std::int64_t>(d, "big"), 5000000000);
  EXPECT_EQ(D::Get<std::int64_t>(d, "neg"), -7);
  EXPECT_EQ(D::Get<double>(d, "half"), 2.5);
  EXPECT_TRUE(D::Get<bool>(d, "flag"));
  EXPECT_EQ(D::Get<std::string>(d, "none"), "");  // null gives default
  EXPECT_EQ(D::Get<Json>(d, "obj")["x"], 1);
  EXPECT_THROW(D::Get<std::string>(d, "big"), System::InvalidCastException);
  // No widening takes place: a stored integer is refused as a double even though 5000000000 fits
  // one exactly.
  EXPECT_THROW(D::Get<double>(d, "big"), System::InvalidCastException);
  EXPECT_THROW(D::Get<std::string>(d, "missing"), System::KeyNotFoundException);
  // With a converter the result type is free, here the element count of the list. A missing key
  // still throws, so the converter can't stand in for a default.
  EXPECT_EQ(D::Get<std::size_t>(d, "list", [](const Json& v) { return v.size(); }), 2u);
  EXPECT_THROW(D::Get<int>(d, "missing", [](const Json&) { return 1; }),
               System::KeyNotFoundException);

  // GetOrDefault: another kind gives default, not an error.
  EXPECT_EQ(D::GetOrDefault<std::string>(d, "big"), "");
  EXPECT_EQ(D::GetOrDefault<std::string>(d, "text"), "12");
  EXPECT_EQ(D::GetOrDefault<std::string>(d, "none", std::string("dflt")), "dflt");
  EXPECT_EQ(D::GetOrDefault<std::string>(d, "missing", std::string("dflt")), "dflt");
  EXPECT_EQ(D::GetOrDefault<std::optional<std::string>>(d, "text"), std::optional<std::string>("12"));
  // Counts converter calls across the next two reads. It ends at 1 because the missing key yields
  // int's default, 0, without calling the converter.
  int converted = 0;
  auto count = [&](const Json& v) {
    ++converted;
    return v.is_null() ? -1 : 1;
  };
  EXPECT_EQ(D::GetOrDefault<int>(d, "none", count), -1);  // present (null): converted
  EXPECT_EQ(D::GetOrDefault<int>(d, "missing", count), 0);
  EXPECT_EQ(converted, 1);

  // Json() is a null value, not an empty object, so the read fails on the dictionary itself before
  // the key matters.
  EXPECT_THROW(D::Get<std::string>(Json(), "a"), System::NullReferenceException);
}

TEST(DictionaryExtTest, NumericReadsByTheStandardConversion) {
  const Json d = Json::parse(
      R"({"a":2.5,"b":3.5,"c":"12","d":" -4 ","e":true,"f":false,"g":null,"h":-2.5,
          "big":5000000000,"text":"x","obj":{},"real":"0.5","wide":"1,000.5","exp":"1e3"})");
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Texts may have
  // blanks around them, booleans count as 1 and 0, and null counts as 0.
  struct Case {
    const char* key;
    std::int32_t value;
  } numbers[] = {{"a", 2}, {"b", 4}, {"c", 12}, {"d", -4}, {"e", 1}, {"f", 0}, {"g", 0}, {"h", -2}};
  for (auto c : numbers) EXPECT_EQ(D::GetNumeric(d, c.key), c.value) << c.key;
  EXPECT_THROW(D::GetNumeric(d, "big"), System::OverflowException);
  EXPECT_THROW(D::GetNumeric(d, "text"), System::FormatException);
  // Rounding applies to stored numbers, not to texts: 2.5 converts, but the text "0.5" is no
  // integer and fails.
  EXPECT_THROW(D::GetNumeric(d, "real"), System::FormatException);
  EXPECT_THROW(D::GetNumeric(d, "obj"), System::InvalidCastException);
  EXPECT_THROW(D::GetNumeric(d, "missing"), System::KeyNotFoundException);
  EXPECT_EQ(D::GetNumericOrDefault(d, "missing"), 0);
  EXPECT_EQ(D::GetNumericOrDefault(d, "b"), 4);

  // Floats: invariant texts whatever the process locale says.
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  // The pointer from setlocale may be overwritten by a later setlocale call, so the name is copied
  // before the locale changes.
  std::string restore = saved ? saved : "C";
  // German uses a comma as the decimal mark. A parser that followed the process locale would stop
  // at the point in "0.5" and read 0.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(D::GetScalar(d, "real"), 0.5f);
  // The locale is process-wide, so it is put back at once to keep it from affecting later checks.
  std::setlocale(LC_NUMERIC, restore.c_str());
  EXPECT_EQ(D::GetScalar(d, "wide"), 1000.5f);
  EXPECT_EQ(D::GetScalar(d, "exp"), 1000.0f);
  EXPECT_EQ(D::GetScalar(d, "c"), 12.0f);
  EXPECT_EQ(D::GetScalar(d, "a"), 2.5f);
  EXPECT_EQ(D::GetScalar(d, "e"), 1.0f);
  EXPECT_EQ(D::GetScalar(d, "missing"), 0.0f);
  EXPECT_EQ(D::GetScalarOrDefault(d, "missing", 7.5f), 7.5f);
  EXPECT_THROW(D::GetScalar(d, "text"), System::FormatException);

  // Time: a stored integer unchanged, others converted; 0 when missing.
  EXPECT_EQ(D::GetOrDefaultTime(d, "big"), 5000000000);
  // The stored 3.5 goes through the same round-half-to-even conversion and becomes 4.
  EXPECT_EQ(D::GetOrDefaultTime(d, "b"), 4);
  EXPECT_EQ(D::GetOrDefaultTime(d, "c"), 12);
  EXPECT_EQ(D::GetOrDefaultTime(d, "missing"), 0);
}

// GetLong works on the text form of the value, so what counts is whether that text reads as an
// integer. 2.5 is therefore refused here, not rounded as GetNumeric does.
TEST(DictionaryExtTest, GetLongParsesTheValuesOwnText) {
  const Json d = Json::parse(
      R"({"n":" 42 ","i":-9000000000,"f":3.0,"h":2.5,"b":true,"none":null,"huge":"99999999999999999999"})");
  EXPECT_EQ(D::GetLong(d, "n"), 42);
  EXPECT_EQ(D::GetLong(d, "i"), -9000000000);
  EXPECT_EQ(D::GetLong(d, "f"), 3);  // its text is "3"
  EXPECT_EQ(D::GetLong(d, "missing"), 0);
  EXPECT_THROW(D::GetLong(d, "h"), System::FormatException);
  EXPECT_THROW(D::GetLong(d, "b"), System::FormatException);
  // A key that is present but null has no text to parse and throws, while a missing key quietly
  // gives 0.
  EXPECT_THROW(D::GetLong(d, "none"), System::NullReferenceException);
  // The text is about 1e20, beyond the 64-bit maximum of about 9.2e18. It is well formed, so the
  // error is overflow, not format.
  EXPECT_THROW(D::GetLong(d, "huge"), System::OverflowException);
}

// Both equals Light | Dark (1 | 2 = 3), so a comma-separated list of names can combine into a
// declared value.
enum class Shade { Light = 1, Dark = 2, Both = 3 };

SYSTEM_TYPE_REGISTRATION(RegisterDictionaryTestTypes, "Tests.Dictionary", module,
                         RegisterCoreTypes) {
  module.Enum<Shade>("Quarn.Tests.Shade",
                     {{"Light", Shade::Light}, {"Dark", Shade::Dark}, {"Both", Shade::Both}});
}

TEST(DictionaryExtTest, EnumReads) {
  // Registers the enum's names before the first read that has to turn a name into a Shade.
  RegisterDictionaryTestTypes();
  const Json d = Json::parse(
      R"({"a":"Dark","b":"Light, Dark","c":"2","lower":"dark","n":2,"none":null,"odd":"Pale"})");
  EXPECT_EQ(D::GetEnum<Shade>(d, "a"), Shade::Dark);
  EXPECT_EQ(D::GetEnum<Shade>(d, "b"), Shade::Both);
  EXPECT_EQ(D::GetEnum<Shade>(d, "c"), Shade::Dark);
  // Names match by exact case, so "dark" fails just as the unknown "Pale" does.
  EXPECT_THROW(D::GetEnum<Shade>(d, "lower"), System::ArgumentException);
  EXPECT_THROW(D::GetEnum<Shade>(d, "odd"), System::ArgumentException);
  // GetEnum insists on a stored text, so the number 2 is refused although the text "2" is accepted
  // above.
  EXPECT_THROW(D::GetEnum<Shade>(d, "n"), System::InvalidCastException);
  EXPECT_THROW(D::GetEnum<Shade>(d, "missing"), System::KeyNotFoundException);
  EXPECT_EQ(D::GetEnumOrDefault<Shade>(d, "n"), Shade::Dark);  // the number's text
  // Shade{} is 0, which none of the enumerators has, so callers can get a value outside the
  // declared names.
  EXPECT_EQ(D::GetEnumOrDefault<Shade>(d, "missing"), Shade{});
  EXPECT_THROW(D::GetEnumOrDefault<Shade>(d, "none"), System::NullReferenceException);
}

TEST(DictionaryExtTest, AddValueAndBuilders) {
  std::map<std::string, std::int32_t> counters;
  D::AddValue(counters, std::string("k"), 3);
  D::AddValue(counters, std::string("k"), 3);
  EXPECT_EQ(counters["k"], 6);
  // The first AddValue on an absent key stores the amount itself, so the next call starts from
  // INT32_MAX.
  D::AddValue(counters, std::string("w"), INT32_MAX);
  D::AddValue(counters, std::string("w"), 1);
  EXPECT_EQ(counters["w"], INT32_MIN);  // wraps

  std::vector<std::string> words{"pear", "fig", "apple"};
  auto byWord = D::ToDictionary(words, [](const std::string& w) {
    return std::pair<std::string, int>(w, static_cast<int>(w.size()));
  });
  EXPECT_EQ(byWord.Keys(), (std::vector<std::string>{"pear", "fig", "apple"}));
  EXPECT_EQ(byWord.Get("fig"), 3);
  // The third element repeats key 1. This overload treats that as an error instead of overwriting.
  EXPECT_THROW(D::ToDictionary(std::vector<int>{1, 2, 1},
                               [](int v) { return std::pair<int, int>(v, v); }),
               System::DuplicateKeyException);
  // A null source pointer gives an empty optional, which keeps "no source" distinct from an empty
  // dictionary.
  const std::vector<std::string>* none = nullptr;
  EXPECT_FALSE(D::ToDictionary(none, [](const std::string& w) {
                 return std::pair<std::string, int>(w, 0);
               }).has_value());
  // From a dictionary, in its walk order.
  auto lengths = D::ToDictionary(byWord, [](const std::pair<std::string, int>& e) {
    return std::pair<int, std::string>(e.second, e.first);
  });
  EXPECT_EQ(lengths.Keys(), (std::vector<int>{4, 3, 5}));
  // Folding elements with one key: counting per key.
  auto perLength = D::ToDictionary<int>(
      std::vector<std::string>{"a", "bb", "c", "dd", "e"},
      [](const std::string& w) { return static_cast<int>(w.size()); },
      [](const std::string&, const std::pair<int, int>& old) { return old.second + 1; });
  // Each key stays where it first appeared. For key 1 the fold runs on "a", "c" and "e", giving 0
  // + 1, 1 + 1 and 2 + 1 = 3.
  EXPECT_EQ(perLength.Keys(), (std::vector<int>{1, 2}));
  EXPECT_EQ(perLength.Get(1), 3);
  EXPECT_EQ(perLength.Get(2), 2);
}

TEST(DictionaryExtTest, LogTextOfNestedDictionaries) {
  auto always = [](const std::string&, const Json&) { return true; };
  const Json d = Json::parse(R"({"a":1,"b":{"c":2},"d":[3,4]})");
  // Each nested dictionary is indented one space deeper than its parent, while list brackets and
  // elements get lines of their own.
  EXPECT_EQ(D::ToLogString(d, always, 0), "a:1\nb:\n c:2\nd:\n[\n3\n4\n]\n");
  // The starting indent of 2 reaches entries, nested entries and brackets, but plain list elements
  // stay at the left edge.
  EXPECT_EQ(D::ToLogString(d, always, 2), "  a:1\n  b:\n   c:2\n  d:\n  [\n3\n4\n  ]\n");

  const Json mixed = Json::parse(R"({"t":"x","n":null,"f":0.1,"yes":false,
                                     "arr":[{"k":"v"},"s"],"after":1})");
  // Null leaves nothing after the colon, and false is written as "False". A dictionary inside a
  // list writes its entries first and then a line with its type name.
  EXPECT_EQ(D::ToLogString(mixed, always, 0),
            "t:x\nn:\nf:0.1\nyes:False\narr:\n[\n k:v\n"
            "System.Collections.Generic.Dictionary`2[System.String,System.Object]\ns\n]\nafter:1\n");

  // The predicate stops a level at the first entry it rejects; the outer level goes on.
  const Json nested = Json::parse(R"({"a":{"x":1,"stop":2,"y":3},"b":4,"stop":5,"c":6})");
  auto untilStop = [](const std::string& key, const Json&) { return key != "stop"; };
  // Inside "a" the walk ends at "stop", so y is dropped. The outer level continues with b, then
  // ends at its own "stop" before c.
  EXPECT_EQ(D::ToLogString(nested, untilStop, 0), "a:\n x:1\nb:4\n");

  // This overload appends to the caller's string, so existing text must survive.
  std::string builder = "head\n";
  D::ToLogString(Json::parse(R"({"k":"v"})"), builder, always, 0);
  EXPECT_EQ(builder, "head\nk:v\n");

  // A null list element throws, unlike the null under a key above, which is logged as empty.
  EXPECT_THROW(D::ToLogString(Json::parse(R"({"l":[null]})"), always, 0),
               System::NullReferenceException);
  // An empty predicate fails once there is an entry to test. An empty dictionary never asks it, so
  // the second call returns "".
  std::function<bool(const std::string&, const Json&)> noPredicate;
  EXPECT_THROW(D::ToLogString(d, noPredicate, 0), System::NullReferenceException);
  EXPECT_EQ(D::ToLogString(Json::object(), noPredicate, 0), "");
}

TEST(PropertiesDictionaryTest, ReadsWithFallbacks) {
  // "COUNT" is stored in upper case so that asking for "count" must go through the upper-case
  // fallback.
  OrderedMap<std::string, std::string> props{{"COUNT", "3"},  {"n", " 42 "},     {"r", "4.5"},
                                             {"b", "TRUE"},   {"one", "1"},      {"list", "1, 2,,3"},
                                             {"f", "0.25"},   {"wide", "1,000.5"}};
  std::optional<std::string> value;
  EXPECT_TRUE(P::TryGetProperty(props, "count", value));
  EXPECT_EQ(value, std::optional<std::string>("3"));
  // value still holds "3" from the previous call; a failed lookup must reset it, not leave the old
  // result behind.
  EXPECT_FALSE(P::TryGetProperty(props, "missing", value));
  EXPECT_EQ(value, std::nullopt);

  struct IntCase {
    const char* name;
    int expected;
  } ints[] = {{"n", 42}, {"r", -1}, {"count", 3}, {"missing", -1}, {"list", -1}};
  // Unparsable text gives the fallback instead of an exception: "4.5" and "1, 2,,3" are no
  // integers, so both return -1.
  for (auto c : ints) EXPECT_EQ(P::GetPropertyInt(props, c.name, -1), c.expected) << c.name;
  EXPECT_EQ(P::GetPropertyIntNullable(props, "n"), std::optional<std::int32_t>(42));
  EXPECT_EQ(P::GetPropertyIntNullable(props, "r"), std::nullopt);

  EXPECT_TRUE(P::GetPropertyBool(props, "b", false));
  // "1" is not accepted as a boolean. The two calls with opposite fallbacks show that the fallback
  // comes back, not a parsed value.
  EXPECT_FALSE(P::GetPropertyBool(props, "one", false));
  EXPECT_TRUE(P::GetPropertyBool(props, "one", true));
  EXPECT_EQ(P::GetPropertyFloat(props, "f", -1.0f), 0.25f);
  EXPECT_EQ(P::GetPropertyFloat(props, "wide", -1.0f), 1000.5f);
  EXPECT_EQ(P::GetPropertyFloat(props, "list", -1.0f), -1.0f);
  // The split is on commas alone: the blank in " 2" is kept and the empty piece between two commas
  // stays as an element.
  EXPECT_EQ(P::GetPropertyStringArray(props, "list"),
            (std::vector<std::string>{"1", " 2", "", "3"}));
  EXPECT_TRUE(P::GetPropertyStringArray(props, "missing").empty());
  EXPECT_EQ(P::GetProperty(props, "n", "x"), " 42 ");
  EXPECT_EQ(P::GetProperty(props, "missing", "x"), "x");

  // A null dictionary pointer behaves like one without the key, so each reader returns its
  // fallback or an empty list.
  const OrderedMap<std::string, std::string>* none = nullptr;
  EXPECT_EQ(P::GetPropertyInt(none, "n", 7), 7);
  EXPECT_EQ(P::GetProperty(none, "n", std::string("d")), "d");
  EXPECT_TRUE(P::GetPropertyStringArray(none, "list").empty());
  EXPECT_FALSE(P::GetPropertyBool(none, "b", false));
}

TEST(PropertiesDictionaryTest, ValuesThatAreNotTextsCountAsMissing) {
  // A number under the name itself: false, and the upper-case name is not tried.
  std::unordered_map<std::string, std::any> untyped{
      {"count", std::any(5)}, {"COUNT", std::any(std::string("9"))}, {"t", std::any(std::string("x"))}};
  std::optional<std::string> value;
  EXPECT_FALSE(P::TryGetProperty(untyped, "count", value));
  EXPECT_TRUE(P::TryGetProperty(untyped, "t", value));
  // The result is -1, not 9: an unusable value under the exact name ends the search.
  EXPECT_EQ(P::GetPropertyInt(untyped, "count", -1), -1);

  const Json json = Json::parse(R"({"n":"12","x":12,"NUL":null,"Z":"z"})");
  EXPECT_EQ(P::GetPropertyInt(json, "n", 0), 12);
  EXPECT_EQ(P::GetPropertyInt(json, "x", 0), 0);
  // "nul" is absent, so "NUL" is tried and found, but its null is not a text. "z" reaches the text
  // under "Z" the same way.
  EXPECT_FALSE(P::TryGetProperty(json, "nul", value));
  EXPECT_TRUE(P::TryGetProperty(json, "z", value));

  // An empty optional under an existing key counts as missing, so GetProperty returns the default.
  std::map<std::string, std::optional<std::string>> optional{{"a", std::nullopt}};
  EXPECT_FALSE(P::TryGetProperty(optional, "a", value));
  EXPECT_EQ(P::GetProperty(optional, "a", "d"), "d");
}

}  // namespace
}  // namespace Quarn::Collections

namespace Quarn::Collections {
namespace {

// The text holds x and y separated by a bar, so "3|-4" becomes (3, -4). The number 5 is refused by
// kind, before any parsing.
TEST(DictionaryExtTest, GetInteger2ParsesTheTextUnderTheKey) {
  auto dict = nlohmann::ordered_json::parse(R"({"cell": "3|-4", "count": 5})");
  EXPECT_EQ(DictionaryExt::GetInteger2(dict, "cell"), Integer2(3, -4));
  EXPECT_THROW(DictionaryExt::GetInteger2(dict, "missing"), System::KeyNotFoundException);
  EXPECT_THROW(DictionaryExt::GetInteger2(dict, "count"), System::InvalidCastException);
}

}  // namespace
}  // namespace Quarn::Collections
