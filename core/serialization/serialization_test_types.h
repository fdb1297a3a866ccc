/*
 * Gives a by-name serializer classes to look up, create and fill, from one with a member of many
 * value kinds to small ones that hold others through shared pointers. Describe lists a class's
 * members under text names with an access level, and SYSTEM_CLASS ties the class to its registered
 * name and base. RegisterSerializationTestTypes hands the classes to the type registry, so a test
 * calls it before it looks one up by name.
 */
#pragma once
// Records the serialization tests fill by name, registered in module
// "Tests.Serialization" (RegisterSerializationTestTypes registers the core's
// types first).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/numeric/fint.h"
#include "core/numeric/integer2.h"
#include "core/numeric/scalar2.h"
#include "core/numeric/modifiable_property_scalar.h"
#include "core/numeric/range_float.h"
#include "core/serialization/data_base.h"
#include "core/serialization/named_serializer.h"
#include "core/serialization/serialization_attributes.h"
#include "platform/runtime/guid.h"

namespace Quarn::Serialization::Testing {

// The values are single bits, so Red combined with Blue is 5, which equals no enumerator. A new
// entry must also go into the name table in RegisterSerializationTestTypes, which is kept by hand.
enum class Shade : std::int32_t { None = 0, Red = 1, Green = 2, Blue = 4 };

// One member of every readable value type, and some that are not readable.
struct Sample : NamedSerializableBase {
  SYSTEM_CLASS(Sample, "Tests.Serialization.Sample", NamedSerializableBase)
  static void Describe(auto& t) {
    t.Field("Name", &Sample::Name)
        .Field("Label", &Sample::Label)
        .Field("Flag", &Sample::Flag)
        .Field("Small", &Sample::Small)
        .Field("Medium", &Sample::Medium)
        .Field("Count", &Sample::Count)
        .Field("Rate", &Sample::Rate)
        .Field("Big", &Sample::Big)
        .Field("Long", &Sample::Long)
        .Field("Scalar", &Sample::Scalar)
        .Field("Cell", &Sample::Cell)
        .Field("Pos", &Sample::Pos)
        .Field("Checker", &Sample::Checker)
        .Field("Ranged", &Sample::Ranged)
        .Field("Modified", &Sample::Modified)
        .Field("RangeF", &Sample::RangeF)
        .Field("RangeI", &Sample::RangeI)
        .Field("Id", &Sample::Id)
        .Field("Shades", &Sample::Shades)
        .Field("Numbers", &Sample::Numbers)
        .Field("Words", &Sample::Words)
        .Field("Scalars", &Sample::Scalars)
        .Field("ShadeList", &Sample::ShadeList)
        .Field("Precise", &Sample::Precise)
        .Property("Dual", &Sample::DualProperty)
        .Field("Dual", &Sample::Dual)
        .Field("_secret", &Sample::_secret, {System::MemberAccess::Private})
        .Field("_guarded", &Sample::_guarded, {System::MemberAccess::Protected})
        .Property("Level", &Sample::Level, &Sample::SetLevel)
        .Property("Fixed", &Sample::Fixed);
  }

  std::optional<std::string> Name;
  std::string Label;
  bool Flag = false;
  std::uint8_t Small = 0;
  std::uint16_t Medium = 0;
  std::int32_t Count = 0;
  float Rate = 0.0f;
  std::uint32_t Big = 0;
  std::int64_t Long = 0;
  FInt Scalar;
  Integer2 Cell;
  Scalar2 Pos;
  ScalarChecker Checker;
  RangedProperty Ranged;
  ModifiablePropertyScalar Modified;
  RangeFloat RangeF;
  RangeInt RangeI;
  System::Guid Id;
  Shade Shades = Shade::None;
  std::vector<std::int32_t> Numbers;
  std::vector<std::string> Words;
  std::vector<FInt> Scalars;
  std::vector<Shade> ShadeList;
  double Precise = 0.0;  // no reader for doubles
  // Starts at 0 while the property of the same name returns -1, so the value shows which of the
  // two a lookup by name reached.
  std::int32_t Dual = 0;  // a field and a property share the name
  // Public in C++, so a test can inspect it directly; the Private passed in Describe is what the
  // registry is told.
  std::int32_t _secret = 0;  // registered as private
  std::int32_t _guarded = 0;  // registered as protected

  // Registered with SetLevel as one property, so a write by name goes through the setter into
  // _level, which has no registration of its own.
  std::int32_t Level() const { return _level; }
  void SetLevel(std::int32_t level) { _level = level; }
  // Registered with a getter and no setter: there is a value to read, 7, and nowhere to store
  // another.
  std::int32_t Fixed() const { return 7; }
  std::int32_t DualProperty() const { return -1; }

 private:
  std::int32_t _level = 0;
};

// Describe adds Extra alone; the inherited members stay described by Sample, which SYSTEM_CLASS
// names as the base.
struct DerivedSample : Sample {
  SYSTEM_CLASS(DerivedSample, "Tests.Serialization.DerivedSample", Sample)
  static void Describe(auto& t) { t.Field("Extra", &DerivedSample::Extra); }
  std::int32_t Extra = 0;
};

// Classroom shaped records: levels holding activities.
struct Activity : Data::DataBase {
  SYSTEM_CLASS(Activity, "Tests.Serialization.Activity", Data::DataBase)
  static void Describe(auto& t) {
    t.Field("Id", &Activity::Id)
        .Field("Rounds", &Activity::Rounds)
        .Field("Speed", &Activity::Speed)
        .Field("Tags", &Activity::Tags)
        .Field("BufferIndex", &Activity::BufferIndex, {System::MemberAccess::Private});
  }

  std::string Id;
  std::int32_t Rounds = 0;
  float Speed = 0.0f;
  std::vector<std::string> Tags;
  std::int32_t BufferIndex = -1;  // bookkeeping: registered as private
};

struct Level : Data::DataBase {
  SYSTEM_CLASS(Level, "Tests.Serialization.Level", Data::DataBase)
  static void Describe(auto& t) { t.Field("Id", &Level::Id).Field("Activities", &Level::Activities); }
  std::string Id;
  // Shared pointers, so an element may be null and one Activity may sit in several lists.
  std::vector<std::shared_ptr<Activity>> Activities;
};

// Pairs a single reference, null at first, with a list of them, empty at first.
struct Holder : NamedSerializableBase {
  SYSTEM_CLASS(Holder, "Tests.Serialization.Holder", NamedSerializableBase)
  static void Describe(auto& t) { t.Field("Child", &Holder::Child).Field("Children", &Holder::Children); }
  std::shared_ptr<Activity> Child;
  std::vector<std::shared_ptr<Activity>> Children;
};

// A named-serializable type without a parameterless constructor.
struct NeedsArguments : NamedSerializableBase {
  SYSTEM_CLASS(NeedsArguments, "Tests.Serialization.NeedsArguments", NamedSerializableBase)
  static void Describe(auto& t) {
    // Describes the constructor by parameter type and name, in the order the constructor takes
    // them. The compiler does not compare this text with the constructor, so a change to one needs
    // the same change in the other.
    t.AddAttribute(System::MakeAttribute<PublicConstructorsAttribute>(
        std::vector<std::vector<PublicConstructorsAttribute::Parameter>>{
            {{"Int32", "size"}, {"String", "name"}}, {}}));
  }

  NeedsArguments(std::int32_t size, std::string name) : Size(size), Name(std::move(name)) {}
  std::int32_t Size;
  std::string Name;
};

// A data-asset record.
struct AssetRecord : Data::DataAssetDataBase {
  SYSTEM_CLASS(AssetRecord, "Tests.Serialization.AssetRecord", Data::DataAssetDataBase)
  static void Describe(auto& t) { t.Field("Weight", &AssetRecord::Weight); }
  std::int32_t Weight = 0;
};

inline void RegisterSerializationTestTypes() {
  // The initializer runs on the first call and later calls skip it, also across threads. If it
  // throws, the next call runs it again from the start.
  static const bool registered = [] {
    RegisterCoreTypes();
    auto module = System::TypeRegistry::Instance().Module("Tests.Serialization");
    module.Enum<Shade>("Tests.Serialization.Shade",
                       {{"None", Shade::None},
                        {"Red", Shade::Red},
                        {"Green", Shade::Green},
                        {"Blue", Shade::Blue}},
                       true);
    // The list is explicit: a record class added above must be named here too for this function to
    // register it.
    module.Types<Sample, DerivedSample, Activity, Level, Holder, NeedsArguments, AssetRecord>();
    return true;
  }();
  (void)registered;
}

}  // namespace Quarn::Serialization::Testing
