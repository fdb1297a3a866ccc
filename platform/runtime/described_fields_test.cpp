// Private described fields reached by their registered names.
#include "platform/runtime/described_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace Kennel {

class Dog {
  SYSTEM_CLASS(Dog, "Kennel.Dog", System::Object)
  static void Describe(auto& t) {
    // The second row is registered as "Age" although the member is _age; lookups go by the
    // registered name.
    t.Field("_name", &Dog::_name).Field("Age", &Dog::_age, {.access = System::MemberAccess::Private});
  }
  std::string _name = "rex";
  int _age = 3;

 public:
  const std::string& Name() const { return _name; }
  int Age() const { return _age; }
};

// Lists only its own field. _name and Age are reached because the finder walks the member chain
// through Dog.
class Puppy : public Dog {
  SYSTEM_CLASS(Puppy, "Kennel.Puppy", Dog)
  static void Describe(auto& t) { t.Field("_toy", &Puppy::_toy); }
  std::string _toy;

 public:
  const std::string& Toy() const { return _toy; }
};

// A class template between a registered class and its registered base: the
// class lists the template's fields as its own.
template <class T>
class Kept : public Dog {
 public:
  // Public, so that Stray's Describe can form a pointer to it.
  T Keeper{};
};
// Declares Dog as its base and passes over Kept, which has no identity of its own.
class Stray : public Kept<std::string> {
  SYSTEM_CLASS(Stray, "Kennel.Stray", Dog)
  static void Describe(auto& t) { t.Field("Keeper", &Kept<std::string>::Keeper); }
};

void RegisterKennelTypes();
SYSTEM_TYPE_REGISTRATION(RegisterKennelTypes, "Tests.Kennel", module) {
  module.Types<Dog, Puppy, Stray>();
}

// Not declared itself: its nearest declared class's list serves.
class ShowPuppy : public Puppy {};

TEST(DescribedFieldsTest, WritesAndReadsPrivateFieldsByTheirRegisteredNames) {
  Puppy puppy;
  System::DescribedField<std::string>(puppy, "_toy") = "ball";
  System::DescribedField<std::string>(puppy, "_name") = "fido";
  System::DescribedField<int>(puppy, "Age") = 1;
  EXPECT_EQ(puppy.Toy(), "ball");
  EXPECT_EQ(puppy.Name(), "fido");
  EXPECT_EQ(puppy.Age(), 1);

  // Through a const object the finder hands back a const reference, so this path can only read.
  const Dog& dog = puppy;
  EXPECT_EQ(System::DescribedField<std::string>(dog, "_name"), "fido");

  ShowPuppy show;
  System::DescribedField<std::string>(show, "_toy") = "rope";
  EXPECT_EQ(show.Toy(), "rope");
}

TEST(DescribedFieldsTest, AnUnknownNameOrAnotherTypeIsNotFound) {
  Dog dog;
  // Three different misses: "_age" is the C++ name and not the registered one, "Age" is registered
  // but is an int, and "_toy" belongs to Puppy, which is not in Dog's chain.
  EXPECT_THROW(System::DescribedField<std::string>(dog, "_age"), System::KeyNotFoundException);
  EXPECT_THROW(System::DescribedField<std::string>(dog, "Age"), System::KeyNotFoundException);
  EXPECT_THROW(System::DescribedField<std::string>(dog, "_toy"), System::KeyNotFoundException);
}

TEST(DescribedFieldsTest, ATemplateBaseFieldIsListedAsTheClassOwn) {
  RegisterKennelTypes();
  const auto* keeper = System::TypeOf<Stray>().FindMember("Keeper");
  ASSERT_NE(keeper, nullptr);
  // The declaring type is the class whose list holds the row, even though the C++ member lives in
  // Kept<std::string>.
  EXPECT_EQ(&keeper->DeclaringType(), &System::TypeOf<Stray>());
  Stray stray;
  // The any is given a std::string explicitly; a bare literal would store a const char* instead.
  keeper->SetValue(&stray, std::any(std::string("sam")));
  EXPECT_EQ(stray.Keeper, "sam");
  EXPECT_EQ(System::DescribedField<std::string>(stray, "Keeper"), "sam");
}

}  // namespace Kennel
