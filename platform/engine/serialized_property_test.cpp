/*
 * Checks that a property registered with the serialized-property attribute acts as a serialised
 * field, and that one without it does not. A small asset type with one property of each kind is
 * registered, parsed from JSON and cloned. A second JSON text that sets the unmarked property must
 * then be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/content.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/device.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/serialized_property.h"
#include "platform/runtime/type_registry.h"

namespace SerializedPropertyTests {

// A data asset whose list lives behind accessors.
class Shelf : public Engine::DataAsset {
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

SYSTEM_TYPE_REGISTRATION(RegisterShelfTypes, "SerializedPropertyTests", module, Engine::RegisterEngineTypes) {
  module.Class<Shelf, Engine::DataAsset>("SerializedPropertyTests.Shelf", [](auto& t) {
    // The name given here is the key used in the JSON. Only the attribute separates the two
    // properties; Label is registered too, but without it.
    t.Property("_books", &Shelf::Books, &Shelf::SetBooks,
               System::MemberOptions{System::MemberAccess::Public,
                                     {System::MakeAttribute<Engine::SerializedPropertyAttribute>()}})
        .Property("Label", &Shelf::Label, &Shelf::SetLabel);
  });
}

TEST(SerializedPropertyTest, MarkedPropertiesAreReadFromContentAndCopiedUnmarkedOnesAreNot) {
  Engine::Device device;
  Engine::Device::Scope scope(device);
  // Must run before the parse, which looks the type up by the name in the JSON.
  RegisterShelfTypes();
  auto shelf = Engine::Content::ParseDataAsset(
                   R"({"dataAsset": {"type": "SerializedPropertyTests.Shelf", "fields": {"_books": ["A", "B"]}}})",
                   "content/Shelf.json")
                   .As<Shelf>();
  ASSERT_TRUE(shelf);
  EXPECT_EQ(shelf->Books(), (std::vector<std::string>{"A", "B"}));

  // Gives the source a label that differs from the default, so the empty label of the copy proves
  // that it was not carried over.
  shelf->SetLabel("kept here");
  auto copy = Engine::InstantiateObject(*shelf).As<Shelf>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Books(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(copy->Label(), "") << "an unmarked property is no serialised member";

  try {
    Engine::Content::ParseDataAsset(
        R"({"dataAsset": {"type": "SerializedPropertyTests.Shelf", "fields": {"Label": "x"}}})",
        "content/Shelf.json");
    FAIL() << "an unmarked property was set";
  } catch (const Engine::ContentError& e) {
    // The message is checked as well, so a ContentError raised for some other reason does not
    // pass.
    EXPECT_NE(std::string(e.what()).find("has no serialised field 'Label'"), std::string::npos) << e.what();
  }
}

}  // namespace SerializedPropertyTests
