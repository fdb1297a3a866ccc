/*
 * Exercises setting members by name from texts or objects, making objects from type names, and
 * turning parameter description texts into name, value and format entries. In the setting tests a
 * value is first handed to the text serializer, then the target object finds the member and has
 * the serializer read the value as the member's type. Depending on that type, bad input comes back
 * as the serializer's Error code or as an exception. An Error outlives the call that set it, so a
 * new value has to be handed over before the next member is set. The creator tests instead look
 * types up in a registry shared by the whole process.
 */
#include "core/serialization/named_serializer.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/serialization/named_string_value_serializer.h"
#include "core/serialization/named_type_creator.h"
#include "core/serialization/parameter_info.h"
#include "core/serialization/serialization_test_types.h"
#include "platform/engine/device/device.h"

namespace Quarn::Serialization {
namespace {

using namespace Testing;
using Code = NamedSerializer::ErrorCode;

class NamedSerializerTest : public ::testing::Test {
 protected:
  // Runs before each test in the same process, so the registration has to tolerate being repeated.
  void SetUp() override { RegisterSerializationTestTypes(); }

  // Sets one member from a text as the readers do: the text becomes the
  // current string, then the object sets the parameter by name.
  Code Set(INamedSerializable& target, std::string_view name, std::optional<std::string> text) {
    // Handing over the text also resets Error to None, so the code returned below belongs to this
    // call and not to an earlier one.
    serializer.SetCurrentStringValue(std::move(text));
    target.SetParameter(name, serializer);
    return serializer.Error;
  }

  // The test framework builds a new fixture for each test, so neither the current value nor Error
  // carries over from one test to the next.
  NamedStringValueSerializer serializer;
  Sample sample;
};

// Covers the accepted spellings of each value type. Blanks around numbers, booleans and enum names
// are dropped, while strings keep theirs. A comma in a number is a group separator, not a decimal
// point, so Scalar "1,5" is 15. Scalar "0.5" has the raw value 16384, which makes 32768 the raw
// value of 1.
TEST_F(NamedSerializerTest, ValueTextsThatRead) {
  struct Case {
    const char* member;
    // Pair and range texts have their own rules. Cell "|1||2|9" gives (1, 2): empty pieces are
    // skipped and a third number is ignored. In RangeI a leading minus is a sign, so "-5" is the
    // range -5 to -5, while the dash in "1-5" separates the two ends.
    const char* text;
    // Gets the filled object after the set. The Extra row accepts anything here, so for it the
    // error code is the whole check.
    std::function<bool(const Sample&)> check;
  } cases[] = {
      {"Label", "", [](const Sample& s) { return s.Label.empty(); }},
      {"Label", " as is ", [](const Sample& s) { return s.Label == " as is "; }},
      {"Name", "Ada", [](const Sample& s) { return s.Name == std::optional<std::string>("Ada"); }},
      {"Flag", "true", [](const Sample& s) { return s.Flag; }},
      {"Flag", "  TRUE ", [](const Sample& s) { return s.Flag; }},
      {"Flag", "False", [](const Sample& s) { return !s.Flag; }},
      {"Small", " 255", [](const Sample& s) { return s.Small == 255; }},
      {"Medium", "65535", [](const Sample& s) { return s.Medium == 65535; }},
      {"Count", " -12 ", [](const Sample& s) { return s.Count == -12; }},
      {"Count", "+7", [](const Sample& s) { return s.Count == 7; }},
      {"Rate", "1,000.5", [](const Sample& s) { return s.Rate == 1000.5f; }},
      {"Rate", "1e3", [](const Sample& s) { return s.Rate == 1000.0f; }},
      {"Rate", "(2.5)", [](const Sample& s) { return s.Rate == -2.5f; }},
      {"Rate", "3-", [](const Sample& s) { return s.Rate == -3.0f; }},
      {"Big", "4294967295", [](const Sample& s) { return s.Big == 4294967295u; }},
      {"Long", "-9000000000", [](const Sample& s) { return s.Long == -9000000000LL; }},
      {"Scalar", "1,5", [](const Sample& s) { return s.Scalar == FInt(15); }},
      {"Scalar", "0.5", [](const Sample& s) { return s.Scalar.RawValue == 16384; }},
      {"Cell", " 3 | -4 ", [](const Sample& s) { return s.Cell == Integer2(3, -4); }},
      {"Cell", "|1||2|9", [](const Sample& s) { return s.Cell == Integer2(1, 2); }},
      {"Pos", "0.5|2", [](const Sample& s) { return s.Pos == Scalar2(FInt(0.5), FInt(2)); }},
      {"Checker", "2",
       [](const Sample& s) { return s.Checker.Delta == FInt(2) && s.Checker.Value == FInt(0); }},
      {"Checker", "2|0.5",
       [](const Sample& s) { return s.Checker.Delta == FInt(2) && s.Checker.Value == FInt(0.5); }},
      {"Ranged", "10|100",
       [](const Sample& s) {
         // With two parts the first is both value and minimum, and the second is the maximum:
         // "10|100" gives value 10, minimum 10, maximum 100.
         return s.Ranged.Value.Value == FInt(10) && s.Ranged.Min.Value == FInt(10) &&
                s.Ranged.Max.Value == FInt(100);
       }},
      {"Ranged", "5",
       [](const Sample& s) {
         // A single number fills all three parts, so "5" leaves no room between minimum and
         // maximum.
         return s.Ranged.Value.Value == FInt(5) && s.Ranged.Min.Value == FInt(5) &&
                s.Ranged.Max.Value == FInt(5);
       }},
      {"Ranged", "2|1|3",
       [](const Sample& s) {
         // With three parts the order is value, minimum, maximum, so "2|1|3" is the value 2
         // between 1 and 3.
         return s.Ranged.Value.Value == FInt(2) && s.Ranged.Min.Value == FInt(1) &&
                s.Ranged.Max.Value == FInt(3);
       }},
      {"Modified", "10:0.5",
       [](const Sample& s) {
         // The modifier is a fraction added on top of the initial value: 10 * (1 + 0.5) = 15.
         // Without a modifier it is 0, and the value equals the initial one, as the next row shows
         // for 4.
         return s.Modified.Initial == FInt(10) && s.Modified.Modifier == FInt(0.5) &&
                s.Modified.Value == FInt(15);
       }},
      {"Modified", "4",
       [](const Sample& s) { return s.Modified.Value == FInt(4) && s.Modified.Modifier == FInt(0); }},
      {"RangeI", "5", [](const Sample& s) { return s.RangeI == RangeInt(5, 5); }},
      {"RangeI", "-5", [](const Sample& s) { return s.RangeI == RangeInt(-5, -5); }},
      {"RangeI", "1-5", [](const Sample& s) { return s.RangeI == RangeInt(1, 5); }},
      {"RangeI", "2|9", [](const Sample& s) { return s.RangeI == RangeInt(2, 9); }},
      {"RangeF", "0.5|1.5", [](const Sample& s) { return s.RangeF == RangeFloat(0.5f, 1.5f); }},
      {"Id", "{00112233-4455-6677-8899-aabbccddeeff}",
       [](const Sample& s) { return s.Id.ToString() == "00112233-4455-6677-8899-aabbccddeeff"; }},
      {"Id", "00112233445566778899AABBCCDDEEFF",
       [](const Sample& s) { return s.Id.ToString() == "00112233-4455-6677-8899-aabbccddeeff"; }},
      {"Shades", "Red|Blue", [](const Sample& s) { return s.Shades == static_cast<Shade>(5); }},
      {"Shades", "green", [](const Sample& s) { return s.Shades == Shade::Green; }},
      {"Shades", " red , 2", [](const Sample& s) { return s.Shades == static_cast<Shade>(3); }},
      {"Numbers", "1,2,3",
       [](const Sample& s) { return s.Numbers == std::vector<std::int32_t>{1, 2, 3}; }},
      {"Numbers", "1, 2 , 3",
       [](const Sample& s) { return s.Numbers == std::vector<std::int32_t>{1, 2, 3}; }},
      {"Words", "a, b,,c",
       [](const Sample& s) { return s.Words == std::vector<std::string>{"a", " b", "", "c"}; }},
      {"Words", "", [](const Sample& s) { return s.Words == std::vector<std::string>{""}; }},
      {"Scalars", "0.5,2",
       [](const Sample& s) { return s.Scalars == std::vector<FInt>{FInt(0.5), FInt(2)}; }},
      {"Level", "9", [](const Sample& s) { return s.Level() == 9; }},
      {"Extra", "4", [](const Sample&) { return true; }},
  };
  for (auto& c : cases) {
    // A new target for each row, so a value set by an earlier row can not satisfy a later check.
    DerivedSample target;
    SCOPED_TRACE(std::string(c.member) + " <- '" + c.text + "'");
    EXPECT_EQ(Set(target, c.member, c.text), Code::None);
    EXPECT_TRUE(c.check(target));
  }
}

// Covers the types whose readers report bad text through Error instead of raising. The setter then
// drops what the reader returned and leaves the member alone.
TEST_F(NamedSerializerTest, MalformedTextsLeaveTheMemberWithWrongValue) {
  // The starting values differ from the 0 or empty range that a failed reader returns, so storing
  // that fallback by mistake would show in the checks at the end.
  sample.Count = 41;
  sample.Rate = 2.0f;
  sample.Big = 3;
  sample.Long = 4;
  sample.RangeI = RangeInt(1, 2);
  sample.Numbers = {9};
  struct Case {
    const char* member;
    // An absent text and an empty one are different inputs; for Count both end in WrongValue.
    std::optional<std::string> text;
  } cases[] = {
      {"Count", "12.5"}, {"Count", ""},      {"Count", "x"},         {"Count", std::nullopt},
      {"Count", "99999999999"}, {"Rate", "abc"}, {"Rate", ""},      {"Big", "-1"},
      {"Long", "1e3"},   {"RangeI", "a|b"},  {"RangeI", "1-x"},     {"Numbers", "1,,3"},
      {"Numbers", "1,x"}, {"Precise", "1.5"}, {"Numbers", std::nullopt},
  };
  // All rows share one sample, so the checks after the loop cover every failed set together.
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " <- '" + c.text.value_or("<absent>") + "'");
    EXPECT_EQ(Set(sample, c.member, c.text), Code::WrongValue);
  }
  EXPECT_EQ(sample.Count, 41);
  EXPECT_EQ(sample.Rate, 2.0f);
  EXPECT_EQ(sample.Big, 3u);
  EXPECT_EQ(sample.Long, 4);
  EXPECT_EQ(sample.RangeI, RangeInt(1, 2));
  // One bad piece spoils the whole list. For "1,,3" the empty piece sets WrongValue, the later
  // good 3 does not clear it, and the array built so far is not stored.
  EXPECT_EQ(sample.Numbers, std::vector<std::int32_t>{9});
  // Precise fails although "1.5" is a good number, because no reader exists for its type.
  EXPECT_EQ(sample.Precise, 0.0);
}

// Covers the types whose readers raise. The exception passes through SetParameter to the caller,
// so code that loads such members has to be ready to catch it as well as to check Error.
TEST_F(NamedSerializerTest, MalformedTextsThatRaise) {
  EXPECT_THROW(Set(sample, "Flag", "yes"), System::FormatException);
  EXPECT_THROW(Set(sample, "Flag", "1"), System::FormatException);
  EXPECT_THROW(Set(sample, "Flag", ""), System::FormatException);
  // An absent text is refused before parsing, whereas the empty text above reaches the parser and
  // is a format error.
  EXPECT_THROW(Set(sample, "Flag", std::nullopt), System::ArgumentNullException);
  // "256" is a good integer that fails the byte range check, hence an overflow; "1.0" below fails
  // as an integer already, hence a format error.
  EXPECT_THROW(Set(sample, "Small", "256"), System::OverflowException);
  EXPECT_THROW(Set(sample, "Small", "-1"), System::OverflowException);
  EXPECT_THROW(Set(sample, "Small", "1.0"), System::FormatException);
  EXPECT_THROW(Set(sample, "Medium", "65536"), System::OverflowException);
  EXPECT_THROW(Set(sample, "Scalar", "one"), System::FormatException);
  EXPECT_THROW(Set(sample, "Scalar", ""), System::FormatException);
  EXPECT_THROW(Set(sample, "Cell", "5"), System::FormatException);
  EXPECT_THROW(Set(sample, "Cell", "1|x"), System::FormatException);
  // Pos raises another exception type than Cell does for the same mistake of giving one number
  // instead of two, as the two use different parsers.
  EXPECT_THROW(Set(sample, "Pos", "1"), System::IndexOutOfRangeException);
  EXPECT_THROW(Set(sample, "Checker", "x"), System::FormatException);
  EXPECT_THROW(Set(sample, "Ranged", "1|x"), System::FormatException);
  EXPECT_THROW(Set(sample, "Modified", "x:1"), System::FormatException);
  EXPECT_THROW(Set(sample, "Id", "not-a-guid"), System::FormatException);
  EXPECT_THROW(Set(sample, "Shades", "Purple"), System::ArgumentException);
  EXPECT_THROW(Set(sample, "Shades", ""), System::ArgumentException);
  // An element type without a text reader.
  EXPECT_THROW(Set(sample, "ShadeList", "Red"), System::NotSupportedException);
  // The exceptions left before anything was stored, so the members still have their defaults.
  EXPECT_FALSE(sample.Flag);
  EXPECT_EQ(sample.Small, 0);
  EXPECT_EQ(sample.Shades, Shade::None);
}

TEST_F(NamedSerializerTest, MembersByName) {
  // A field and a property of one name: the field.
  EXPECT_EQ(Set(sample, "Dual", "5"), Code::None);
  // The member registered twice under one name is not ambiguous: the field takes the 5.
  EXPECT_EQ(sample.Dual, 5);
  EXPECT_EQ(Set(sample, "Missing", "5"), Code::WrongName);
  EXPECT_EQ(Set(sample, "count", "5"), Code::WrongName);  // names are exact
  // Fixed is found but has no way to be written, which gets a code of its own, apart from the one
  // for an unknown name.
  EXPECT_EQ(Set(sample, "Fixed", "5"), Code::CanNotWrite);
  // The error is not cleared by the setter itself.
  serializer.InvokeErrorOnSettingParameter(Code::WrongName);
  // Count would accept the "5" still held from the previous call, but the error already set keeps
  // it from being stored. Callers that reuse a serializer must hand over a value for each member,
  // which resets Error.
  sample.SetParameter("Count", serializer);
  EXPECT_EQ(serializer.Error, Code::WrongName);
  EXPECT_EQ(sample.Count, 0);
}

TEST_F(NamedSerializerTest, TextNeverReachesNonPublicMembers) {
  // Column names come from downloaded tables: private and protected members,
  // and serializer bookkeeping registered as such, are not settable by name.
  EXPECT_EQ(Set(sample, "_secret", "5"), Code::WrongName);
  EXPECT_EQ(Set(sample, "_guarded", "5"), Code::WrongName);
  EXPECT_EQ(Set(sample, "_level", "5"), Code::WrongName);
  // The values are checked besides the codes, to show that a refused name also leaves the member
  // untouched.
  EXPECT_EQ(sample._secret, 0);
  EXPECT_EQ(sample._guarded, 0);
  Activity activity;
  EXPECT_EQ(Set(activity, "BufferIndex", "12"), Code::WrongName);
  EXPECT_EQ(activity.BufferIndex, -1);
}

TEST_F(NamedSerializerTest, ObjectValues) {
  // A value that already has the member's type is stored unchanged.
  serializer.SetCurrentObjectValue(std::vector<std::int32_t>{4, 5});
  // The held vector has exactly the member's C++ type, so it is passed on without going through
  // text.
  sample.SetParameter("Numbers", serializer);
  EXPECT_EQ(serializer.Error, Code::None);
  EXPECT_EQ(sample.Numbers, (std::vector<std::int32_t>{4, 5}));
  // A list of texts is converted element by element.
  serializer.SetCurrentObjectValue(std::vector<std::string>{"7", " 8"});
  sample.SetParameter("Numbers", serializer);
  EXPECT_EQ(sample.Numbers, (std::vector<std::int32_t>{7, 8}));
  // The conversion uses the current text as scratch space for each element and clears it
  // afterwards, so the list object is again the one current value.
  EXPECT_FALSE(serializer.CurrentStringValue().has_value());
  serializer.SetCurrentObjectValue(std::vector<std::string>{"1", "x"});
  sample.SetParameter("Numbers", serializer);
  // "1" converts but "x" does not, so the array is rejected as a whole and the list from the
  // previous step stays.
  EXPECT_EQ(serializer.Error, Code::WrongValue);
  EXPECT_EQ(sample.Numbers, (std::vector<std::int32_t>{7, 8}));
  // An object for an object member; a single object for an array member.
  Holder holder;
  auto child = std::make_shared<Activity>();
  serializer.SetCurrentObjectValue(System::ObjectPtr::From(child));
  holder.SetParameter("Child", serializer);
  // Compares pointers: the member holds the very object handed over, not a copy of it.
  EXPECT_EQ(holder.Child, child);
  // Reading does not use up the current object, so the same child can be set again here, this time
  // wrapped into a list of one.
  holder.SetParameter("Children", serializer);
  ASSERT_EQ(holder.Children.size(), 1u);
  EXPECT_EQ(holder.Children[0], child);
  // An object of another class is no value of the member's type.
  serializer.SetCurrentObjectValue(System::ObjectPtr::From(std::make_shared<Level>()));
  holder.SetParameter("Child", serializer);
  EXPECT_EQ(serializer.Error, Code::WrongValue);
  EXPECT_EQ(holder.Child, child);
  // The value-taking form stores unread.
  serializer.SetParameter(sample, "Count", std::any(std::int32_t{33}));
  // Error was WrongValue just before, so this form resets it by itself, unlike SetParameter called
  // on the object.
  EXPECT_EQ(serializer.Error, Code::None);
  EXPECT_EQ(sample.Count, 33);
  serializer.SetParameter(sample, "Fixed", std::any(std::int32_t{1}));
  // Skipping the reader does not skip the check that the member can be written.
  EXPECT_EQ(serializer.Error, Code::CanNotWrite);
}

TEST_F(NamedSerializerTest, ReadTypedValueByType) {
  serializer.SetCurrentStringValue("12");
  // The same text is read as three types in a row, which works because reading a single value
  // leaves the current text in place.
  EXPECT_EQ(std::any_cast<std::int32_t>(serializer.ReadTypedValue(ValueTypeRef::Of<std::int32_t>())), 12);
  EXPECT_EQ(std::any_cast<std::string>(serializer.ReadTypedValue(ValueTypeRef::Of<std::string>())), "12");
  EXPECT_EQ(std::any_cast<std::uint8_t>(serializer.ReadTypedValue(ValueTypeRef::Of<std::uint8_t>())), 12);
  EXPECT_EQ(serializer.Error, Code::None);
  // A type without a reader gives an empty std::any together with WrongValue, not an exception;
  // only element types of arrays raise.
  EXPECT_FALSE(serializer.ReadTypedValue(ValueTypeRef::Of<double>()).has_value());
  EXPECT_EQ(serializer.Error, Code::WrongValue);
  serializer.SetCurrentStringValue("1,2");
  auto list = serializer.ReadTypedValue(ValueTypeRef::Of<std::vector<std::uint32_t>>());
  EXPECT_EQ(std::any_cast<std::vector<std::uint32_t>>(list), (std::vector<std::uint32_t>{1, 2}));
  // After reading an array the full list text is gone, so it has to be set again before a second
  // read.
  EXPECT_EQ(serializer.CurrentStringValue(), std::optional<std::string>("2"));  // the last piece
  serializer.SetCurrentStringValue("Blue|Red");
  // Enum values come back as a 64-bit integer and not as Shade, so casting to the enum type would
  // throw. Blue is 4 and Red is 1, which combine to 5.
  EXPECT_EQ(std::any_cast<std::int64_t>(serializer.ReadTypedValue(ValueTypeRef::Of<Shade>())), 5);
}

TEST_F(NamedSerializerTest, WritingIsNotSupported) {
  EXPECT_THROW(sample.WriteParameters(serializer), System::NotImplementedException);
  serializer.Write(5, "Count");  // the text serializer's writes do nothing
  serializer.Write("text", "Label");
  EXPECT_EQ(serializer.Error, Code::None);
}

// ---- type creators ----

TEST_F(NamedSerializerTest, DefaultCreatorMakesRegisteredTypesByShortName) {
  DefaultNamedTypeCreator creator;
  const System::TypeInfo* type = nullptr;
  auto made = creator.Create<INamedSerializable>("Activity", type);
  ASSERT_NE(made, nullptr);
  // The second argument reports the type that was found, next to the object made from it.
  EXPECT_EQ(type, &System::TypeOf<Activity>());
  EXPECT_NE(std::dynamic_pointer_cast<Activity>(made), nullptr);
  EXPECT_EQ(creator.Create<INamedSerializable>("Tests.Serialization.Activity", type), nullptr);
  // A failed lookup clears the reported type, which still held Activity from the first call.
  EXPECT_EQ(type, nullptr);
  EXPECT_EQ(creator.Create<INamedSerializable>("Unknown", type), nullptr);
  EXPECT_THROW(creator.GetName(System::TypeOf<Activity>()), System::NotImplementedException);
}

TEST_F(NamedSerializerTest, DefaultCreatorChecksTheTypeBeforeMakingIt) {
  DefaultNamedTypeCreator creator;
  EXPECT_NE(creator.Create<Data::DataBase>("Activity"), nullptr);
  // The found type must fit the requested one. A mismatch raises, whereas an unknown name quietly
  // gives null.
  EXPECT_THROW(creator.Create<Data::DataBase>("Sample"), System::InvalidCastException);
  EXPECT_THROW(creator.Create<Activity>("Level"), System::InvalidCastException);
}

TEST_F(NamedSerializerTest, AdditionalNameCheckAndCreationErrors) {
  DefaultNamedTypeCreator creator;
  std::vector<std::string> errors;
  creator.SetCreationError([&](std::exception_ptr e, const std::string& text) {
    // A missing constructor is reported with text alone; there is no exception behind it.
    EXPECT_EQ(e, nullptr);
    errors.push_back(text);
  });
  std::vector<int> counters;
  // The check is asked for another name when the given one has no type. It keeps its place in the
  // counter, which the creator passes back on the next call, and ends the search by answering
  // nothing.
  creator.SetAdditionalNameCheck([&](std::string_view name, int& counter) -> std::optional<std::string> {
    counters.push_back(counter);
    if (name != "Act") return std::nullopt;
    static const char* const answers[] = {"Nope", "Activity"};
    if (counter >= 2) return std::nullopt;
    // Moves the counter on, so the next call gives the next answer; the test above it keeps the
    // index inside the two answers.
    return answers[counter++];
  });
  const System::TypeInfo* type = nullptr;
  EXPECT_NE(creator.Create<INamedSerializable>("Act", type), nullptr);
  EXPECT_EQ(type, &System::TypeOf<Activity>());
  // Asked with 0 it answers "Nope", which has no type, so it is asked again with 1 and answers
  // "Activity", which ends the search. Both calls got the original name "Act", not the previous
  // answer.
  EXPECT_EQ(counters, (std::vector<int>{0, 1}));
  // A check that answers nothing at once: none, and no creation error.
  counters.clear();
  EXPECT_EQ(creator.Create<INamedSerializable>("Other", type), nullptr);
  // The counter starts at 0 again for each Create call.
  EXPECT_EQ(counters, (std::vector<int>{0}));
  EXPECT_TRUE(errors.empty());
  // A type without a parameterless constructor.
  EXPECT_EQ(creator.Create<INamedSerializable>("NeedsArguments", type), nullptr);
  // The type is reported even though no object could be made, so a null result with a type set
  // means a failed creation and not an unknown name.
  EXPECT_EQ(type, &System::TypeOf<NeedsArguments>());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "Type NeedsArguments doesn't have default constructor with no arguments!\n"
            "Existing constructors:\nNeedsArguments(Int32 size, String name)\nNeedsArguments()");
}

TEST_F(NamedSerializerTest, LaterTypeWithTheSameShortNameWins) {
  struct Twin : NamedSerializableBase {};
  struct TwinToo : NamedSerializableBase {};
  // The registry lives as long as the process, so the static keeps a repeated run of this test
  // from registering the two types again.
  static const bool once = [] {
    auto module = System::TypeRegistry::Instance().Module("Tests.Serialization.Twins");
    module.Class<Twin, NamedSerializableBase>("Tests.First.Twin");
    // Same short name as the line above but another full name. The order of these two
    // registrations decides the result.
    module.Class<TwinToo, NamedSerializableBase>("Tests.Second.Twin");
    return true;
  }();
  (void)once;
  DefaultNamedTypeCreator creator;
  EXPECT_NE(std::dynamic_pointer_cast<TwinToo>(creator.Create<INamedSerializable>("Twin")), nullptr);
}

TEST_F(NamedSerializerTest, DataAssetsAreMadeThroughTheEngine) {
  Eng::Device device;
  // Locals are destroyed in reverse order, so the asset handle goes first, then the scope, then
  // the device.
  Eng::Device::Scope scope(device);
  DefaultNamedTypeCreator creator;
  auto asset = creator.Create<AssetRecord>("AssetRecord");
  ASSERT_NE(asset, nullptr);
  EXPECT_TRUE(asset->IsAlive());
  EXPECT_EQ(Set(*asset, "Weight", "3"), Code::None);
  EXPECT_EQ(asset->Weight, 3);
  EXPECT_THROW(asset->WriteParameters(serializer), System::NotImplementedException);
}

TEST_F(NamedSerializerTest, CallbackCreator) {
  // The callback matches names by its own rules, here "level" in lower case, and must set the type
  // itself when it returns an object.
  CallbackNamedTypeCreator creator([](std::string_view name, const System::TypeInfo*& type) {
    if (name != "level") return System::ObjectPtr();
    type = &System::TypeOf<Level>();
    return System::ObjectPtr::From(std::make_shared<Level>());
  });
  const System::TypeInfo* type = nullptr;
  EXPECT_NE(creator.Create<Level>("level", type), nullptr);
  EXPECT_EQ(type, &System::TypeOf<Level>());
  // An empty pointer from the callback means an unknown name and becomes null.
  EXPECT_EQ(creator.Create<Level>("other"), nullptr);
  // The callback does make a Level, but the creator still checks it against the requested class.
  EXPECT_THROW(creator.Create<Activity>("level"), System::InvalidCastException);
  EXPECT_FALSE(creator.CreationError());
}

// ---- description texts ----

TEST_F(NamedSerializerTest, ParameterDescriptions) {
  using Data::Description::ParameterInfo;
  auto mover = System::ObjectPtr::From(std::make_shared<Activity>());
  auto level = System::ObjectPtr::From(std::make_shared<Level>());
  // The order of a list matters, as descriptions can refer to entries by index: 0 is Speed of the
  // Activity, 1 is Speed of the Level, 2 is Name.
  std::map<std::string, std::vector<ParameterInfo>> infos{
      {"task",
       {ParameterInfo(mover, "Speed", std::any(2.5f)), ParameterInfo(level, "Speed", std::any(7)),
        ParameterInfo(mover, "Name", std::any(std::string("Ada")))}},
      {"empty", {}}};
  // Entries are split at ';' or ','. A right side is plain text, or a reference after '#': an
  // index, a member name, or a type and member name, with an optional format after ':'.
  std::vector<std::pair<std::string, std::string>> descriptions{
      {"task",
       "a = plain text; b=#1:F2, c = #Level.Speed; d=#Name:N ;e=#Unknown; f; g=#9"},
      {"empty", "x = #0"}};
  std::vector<std::string> log;
  std::map<std::string, ParameterInfo::Descriptions> got;
  ParameterInfo::ReadDescriptions<std::string>(
      descriptions, infos,
      [&](const std::string& key, const ParameterInfo::Descriptions& d) { got[key] = d; },
      [&](const std::string& key, const std::string&, const std::string& message) {
        log.push_back(key + ": " + message);
      });
  auto& task = got.at("task");
  // Seven entries give five results. e names an unknown member and is dropped without a log line,
  // while f has no '=' and is logged.
  ASSERT_EQ(task.size(), 5u);
  EXPECT_EQ(task[0].Name, "a");
  EXPECT_EQ(task[0].Value, std::optional<std::string>("plain text"));
  // Plain text has an empty format, whereas a reference without a format has none at all, as
  // checked for c below.
  EXPECT_EQ(task[0].Format, std::optional<std::string>(""));
  // The format is handed on beside the value and not applied: 7 stays "7" with F2.
  EXPECT_EQ(task[1].Value, std::optional<std::string>("7"));
  EXPECT_EQ(task[1].Format, std::optional<std::string>("F2"));
  EXPECT_EQ(task[2].Value, std::optional<std::string>("7"));  // the container named Level
  EXPECT_EQ(task[2].Format, std::nullopt);
  EXPECT_EQ(task[3].Value, std::optional<std::string>("Ada"));
  EXPECT_EQ(task[3].Format, std::optional<std::string>("N"));
  EXPECT_EQ(task[4].Name, "g");  // index clamped to the last element
  EXPECT_EQ(task[4].Value, std::optional<std::string>("Ada"));
  auto& empty = got.at("empty");
  // Index 0 into an empty list fails and is logged, yet the entry is still delivered, without a
  // value.
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].Value, std::nullopt);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0],
            "task: Bad description DescriptionData: a = plain text; b=#1:F2, c = #Level.Speed; "
            "d=#Name:N ;e=#Unknown; f; g=#9 with no right side after '=' for f");
  EXPECT_EQ(log[1], "empty: Exception reading data Exception:");
  descriptions.push_back({"missing", "a=1"});
  // A description whose key has no parameter list raises to the caller instead of being logged.
  EXPECT_THROW(ParameterInfo::ReadDescriptions<std::string>(descriptions, infos, nullptr, nullptr),
               System::KeyNotFoundException);
}

}  // namespace
}  // namespace Quarn::Serialization
