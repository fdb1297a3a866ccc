/*
 * Checks which properties of a described class count as serialised members. Shelf describes two
 * read-write properties, and only the one under "_books" carries the marker attribute. The test
 * sends the type through both users of that rule, the JSON data-asset parser and
 * InstantiateObject, and expects the marked value to pass and the other to be left out or refused
 * by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/assets/content.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/serialized_property.h"
#include "platform/runtime/type_registry.h"

namespace SerializedPropertyTests {

// A data asset whose list lives behind accessors.
class Shelf : public Eng::DataAsset {
  SYSTEM_CLASS(Shelf, "SerializedPropertyTests.Shelf", Eng::DataAsset)
  static void Describe(auto& t) {
    // The row name, not the accessor names, is what content files use, so the key is "_books"
    // although the getter is Books.
    t.Property("_books", &Shelf::Books, &Shelf::SetBooks,
               System::MemberOptions{System::MemberAccess::Public,
                                     {System::MakeAttribute<Eng::SerializedPropertyAttribute>()}})
        .Property("Label", &Shelf::Label, &Shelf::SetLabel);
  }

 public:
  std::vector<std::string> Books() const { return _books; }
  void SetBooks(std::vector<std::string> books) {
    _books = std::move(books);
    ++writes;
  }
  std::string Label() const { return _label; }
  void SetLabel(std::string label) { _label = std::move(label); }
  int writes = 0;

 private:
  std::vector<std::string> _books;
  std::string _label;
};

SYSTEM_TYPE_REGISTRATION(RegisterShelfTypes, "SerializedPropertyTests", module, Eng::RegisterEngineTypes) {
  module.Types<Shelf>();
}

TEST(SerializedPropertyTest, MarkedPropertiesAreReadFromContentAndCopiedUnmarkedOnesAreNot) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  // The JSON refers to the type by its registered name, so registration has to come before
  // parsing.
  RegisterShelfTypes();
  auto shelf = Eng::Content::ParseDataAsset(
                   R"({"dataAsset": {"type": "SerializedPropertyTests.Shelf", "fields": {"_books": ["A", "B"]}}})",
                   "content/Shelf.json")
                   .As<Shelf>();
  ASSERT_TRUE(shelf);
  EXPECT_EQ(shelf->Books(), (std::vector<std::string>{"A", "B"}));

  // The source needs a label that is not empty; otherwise the empty label expected in the copy
  // would prove nothing.
  shelf->SetLabel("kept here");
  auto copy = Eng::InstantiateObject(*shelf).As<Shelf>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Books(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(copy->Label(), "") << "an unmarked property is no serialised member";

  try {
    Eng::Content::ParseDataAsset(
        R"({"dataAsset": {"type": "SerializedPropertyTests.Shelf", "fields": {"Label": "x"}}})",
        "content/Shelf.json");
    // Reached only if the parser did not throw.
    FAIL() << "an unmarked property was set";
  } catch (const Eng::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("has no serialised field 'Label'"), std::string::npos) << e.what();
  }
}

}  // namespace SerializedPropertyTests
