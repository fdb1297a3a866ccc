/*
 * Checks how the level progress controller creates, orders, saves and rereads its rows, and which
 * error a damaged file raises. Most tests run a small level record through the binary serializer
 * into one file of the test device; one uses an in-memory serializer that logs its calls. To prove
 * that something reached the file, a test reads it through a second controller, because the first
 * answers from its cache. The last two tests cover the container indexed by level name and the
 * declared members of the base item.
 */
#include "appservices/data/data_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/app_services_types.h"
#include "appservices/data/item_data.h"
#include "platform/engine/device/device.h"
#include "platform/engine/assets/file_system.h"

namespace Tests::Data {

using namespace Halcyra::Gamelib::ChildProfile;
using Quarn::Serialization::BinarySerializer;

// Adds one field to the base record, so a test can see that derived data survives a save. The
// serializer builds only declared classes, so the fixture registers this one together with its
// field.
class StarLevelData : public LevelDataBase {
 public:
  std::int32_t Stars = 0;
};
using StarController = LevelDataController<StarLevelData>;

// A serializer with a text form, which records what it is asked.
class MemorySerializer : public ISerializer {
 public:
  using ISerializer::CreateFromFile;
  using ISerializer::Deserialize;
  using ISerializer::Save;

  // Serialize adds no entry here; the other four operations do, in call order.
  std::vector<std::string> calls;
  // Holds the object of the last Save itself, not a copy. It starts empty, which the controller
  // takes as a file without a record.
  System::ObjectPtr stored;

  void Save(const std::string& fileName, const System::ObjectPtr& data) override {
    calls.push_back("Save " + fileName);
    stored = data;
  }
  System::ObjectPtr CreateFromFile(const std::string& fileName, const System::TypeInfo&) override {
    calls.push_back("CreateFromFile " + fileName);
    return stored;
  }
  void Clear(const std::string& fileName) override { calls.push_back("Clear " + fileName); }
  void Serialize(const System::ObjectPtr& data, std::optional<std::string>& dataText,
                 std::optional<Eng::Bytes>& dataByte) override {
    auto container = data.As<LevelDataContainer<StarLevelData>>();
    dataText = "rows=" + std::to_string(container->Rows.size());
    dataByte = Eng::Bytes{1, 2, 3};
  }
  // The text is only logged, not parsed: whatever it says, the result is one row for level 3 with
  // 2 stars.
  System::ObjectPtr Deserialize(const std::optional<std::string>& dataText, const std::optional<Eng::Bytes>&,
                                const System::TypeInfo&) override {
    calls.push_back("Deserialize " + dataText.value_or("(none)"));
    auto container = std::make_shared<LevelDataContainer<StarLevelData>>();
    auto row = std::make_shared<LevelDataRecord<StarLevelData>>();
    row->LevelId = 3;
    row->Data = std::make_shared<StarLevelData>();
    row->Data->Stars = 2;
    container->Rows.push_back(row);
    return System::ObjectPtr::From(container);
  }
};

class LevelDataControllerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Quarn::AppServices::RegisterAppServicesTypes();
    // The static local runs the registration once per process, even when the suite is set up
    // again, as with repeated test runs.
    static const bool registered = [] {
      auto module = System::TypeRegistry::Instance().Module("Tests.Data");
      module.Class<StarLevelData, LevelDataBase>("Tests.Data.StarLevelData",
                                                 [](auto& t) { t.Field("Stars", &StarLevelData::Stars); });
      return true;
    }();
    (void)registered;
  }

  // Passing no serializer makes the controller create its own binary one. Each controller starts
  // without a cache but shares the file, so a second one sees only what the first has saved.
  std::shared_ptr<StarController> NewController() {
    auto controller = std::make_shared<StarController>();
    controller->Initialize(file, nullptr);
    return controller;
  }
  static std::vector<int> Ids(const std::vector<std::shared_ptr<LevelDataRecord<StarLevelData>>>& rows) {
    std::vector<int> ids;
    for (const auto& row : rows) ids.push_back(row->LevelId);
    return ids;
  }

  // The order of these members matters. They are initialised top down, so the device exists and
  // its scope is open when the path is asked for, and the scope ends before the device is
  // destroyed.
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::string file = Eng::Path::Combine(Eng::Application::PersistentDataPath(), "progress.dat");
};

// The comparisons are between pointers, so they prove that repeated reads give the same record and
// not an equal copy. A read adds its row to the cache alone, which is why no file exists at the
// end.
TEST_F(LevelDataControllerTest, ReadingAMissingLevelAddsOneRowAndSavesNothing) {
  auto controller = NewController();
  EXPECT_NE(std::dynamic_pointer_cast<BinarySerializer>(controller->Serializer), nullptr);
  auto first = controller->Get(7);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->Complited);
  EXPECT_EQ(first->LevelStartCount, 0u);
  EXPECT_EQ((*controller)[7], first);  // the same record, one row
  EXPECT_EQ(controller->GetLevelDataBase(7), first);
  ASSERT_EQ(controller->Cache->Rows.size(), 1u);
  EXPECT_EQ(controller->Cache->Rows[0]->LevelId, 7);
  EXPECT_FALSE(controller->HasStartedLevels());
  EXPECT_TRUE(controller->GetCompetedLevels().empty());
  EXPECT_FALSE(controller->HasSavedData());
}

TEST_F(LevelDataControllerTest, RowsKeepOrderOfFirstAccessAndQueriesFollowIt) {
  auto controller = NewController();
  for (int id : {5, 2, 9}) controller->Get(id);
  controller->Get(2)->Complited = true;
  controller->Get(9)->Complited = true;
  // Gives level 5 a start count, so that the later Set has something to wipe: HasStartedLevels can
  // turn false only if the old record is really gone.
  controller->Get(5)->LevelStartCount = 1;
  auto replaced = std::make_shared<StarLevelData>();
  replaced->Complited = true;
  controller->Set(4, replaced);  // a new row
  controller->Set(5, std::make_shared<StarLevelData>());
  // Set on level 4 appended a row, while Set on level 5 swapped the record inside its existing
  // row, so 5 stays first. The completed list skips 5, whose new record is not completed, and
  // keeps the row order: 2, 9, 4.
  EXPECT_EQ(Ids(controller->Cache->Rows), (std::vector<int>{5, 2, 9, 4}));
  EXPECT_EQ(Ids(controller->GetCompetedLevels()), (std::vector<int>{2, 9, 4}));
  EXPECT_FALSE(controller->HasStartedLevels());  // level 5's record was replaced
  controller->Get(9)->LevelStartCount = 3;
  EXPECT_TRUE(controller->HasStartedLevels());
  EXPECT_FALSE(controller->HasSavedData());
}

TEST_F(LevelDataControllerTest, SavedProgressReadsBackInAFreshController) {
  auto controller = NewController();
  // This change is not saved by itself. It reaches the file because the save for level 7 below
  // writes the whole cache, level 1 included.
  controller->Get(1)->LevelSeen = true;
  controller->GetLevelDataAndSave(7, [](StarLevelData& level) {
    level.Complited = true;
    level.LevelStartCount = 4;
    level.Stars = 3;
  });
  EXPECT_TRUE(controller->HasSavedData());

  auto fresh = NewController();
  // The first query loads the file, since the fresh controller has no cache yet.
  EXPECT_EQ(Ids(fresh->GetCompetedLevels()), (std::vector<int>{7}));
  EXPECT_TRUE(fresh->HasStartedLevels());
  EXPECT_EQ(fresh->Get(7)->Stars, 3);
  EXPECT_EQ(fresh->Get(7)->LevelStartCount, 4u);
  EXPECT_TRUE(fresh->Get(1)->LevelSeen);
  // Both levels were found in the file, so reading them added no rows. Level 1 comes first because
  // it was touched first before the save.
  EXPECT_EQ(Ids(fresh->Cache->Rows), (std::vector<int>{1, 7}));
}

TEST_F(LevelDataControllerTest, ClearDeletesTheFileAndEmptiesTheCache) {
  auto controller = NewController();
  controller->GetLevelDataAndSave(2, [](StarLevelData& level) { level.Complited = true; });
  ASSERT_TRUE(controller->HasSavedData());
  controller->Clear();
  EXPECT_FALSE(controller->HasSavedData());
  // Clear leaves an empty record rather than none, so later reads use it and do not go back to the
  // file.
  ASSERT_TRUE(controller->Cache);
  EXPECT_TRUE(controller->Cache->Rows.empty());
  controller->Clear();  // no file: nothing to delete
  EXPECT_TRUE(NewController()->GetCompetedLevels().empty());
}

TEST_F(LevelDataControllerTest, SerializeGivesNoTextWithoutAFileOrWithTheBinaryForm) {
  auto controller = NewController();
  // The old value shows that Serialize empties the text before it looks for a file, so a caller
  // cannot mistake leftover text for a result.
  std::optional<std::string> text = "stale";
  controller->Serialize(text);
  EXPECT_FALSE(text.has_value());
  EXPECT_FALSE(controller->HasSavedData());
  EXPECT_FALSE(controller->Cache);  // nothing loaded

  // Even an action that does nothing creates the row for level 1 and saves it, which gives the
  // next controller a file to load.
  controller->GetLevelDataAndSave(1, [](StarLevelData&) {});
  auto other = NewController();
  text = "stale";
  other->Serialize(text);
  EXPECT_FALSE(text.has_value());  // the binary serializer has no text form
  ASSERT_TRUE(other->Cache);       // but the cache was loaded
  EXPECT_EQ(Ids(other->Cache->Rows), (std::vector<int>{1}));
  // Reading from text needs the byte form: the error reaches the caller.
  EXPECT_THROW(other->Deserialize(std::string("rows=1")), System::ArgumentNullException);
  // The serializer throws before the cache is assigned, so the loaded row is still there.
  EXPECT_EQ(Ids(other->Cache->Rows), (std::vector<int>{1}));
}

TEST_F(LevelDataControllerTest, TextFormGoesThroughTheGivenSerializer) {
  auto serializer = std::make_shared<MemorySerializer>();
  StarController controller;
  controller.Initialize("p.txt", serializer);
  std::optional<std::string> text;
  // HasSavedData asks the file system and not the serializer, so Serialize returns before this
  // serializer is called.
  controller.Serialize(text);  // no file at "p.txt"
  EXPECT_FALSE(text.has_value());
  EXPECT_TRUE(serializer->calls.empty());

  controller.Deserialize(std::string("rows=1"));
  EXPECT_EQ(serializer->calls, (std::vector<std::string>{"Deserialize rows=1", "Save p.txt"}));
  // The answer comes from the cache that Deserialize filled: level 3 with the 2 stars built by the
  // serializer above.
  EXPECT_EQ(controller.Get(3)->Stars, 2);
}

TEST_F(LevelDataControllerTest, DamagedFilesAreErrorsAndLeaveTheCacheAlone) {
  auto controller = NewController();
  controller->GetLevelDataAndSave(7, [](StarLevelData& level) { level.Complited = true; });
  const Eng::Bytes good = Eng::File::ReadAllBytes(file);
  // With at least 9 bytes, the truncated case below still keeps 4 or more, so it tests a cut file
  // and not an empty one.
  ASSERT_GT(good.size(), 8u);

  // A record whose row lost its data: well-formed bytes, broken table.
  auto broken = std::make_shared<LevelDataContainer<StarLevelData>>();
  broken->Rows.push_back(std::make_shared<LevelDataRecord<StarLevelData>>());
  const Eng::Bytes rowWithoutData = BinarySerializer::ToBytes(System::ObjectPtr::From(broken));
  // The bytes of the first case are already taken, so the same container can serve for the second.
  // Both forms are readable to the serializer; it is CheckLoadedData that refuses them.
  broken->Rows[0] = nullptr;
  const Eng::Bytes missingRow = BinarySerializer::ToBytes(System::ObjectPtr::From(broken));
  // Another record class altogether.
  const Eng::Bytes otherRecord =
      BinarySerializer::ToBytes(System::ObjectPtr::From(std::make_shared<StarLevelData>()));

  struct Case {
    const char* name;
    Eng::Bytes bytes;
    // The full runtime name of the expected exception. A record of another class is readable too,
    // but fails as a wrong cast and not as a format error.
    const char* error;
  };
  const std::vector<Case> cases = {
      {"garbage", Eng::Bytes{0xde, 0xad, 0xbe, 0xef, 0x01}, "System.FormatException"},
      {"truncated", Eng::Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
       "System.FormatException"},
      {"row without data", rowWithoutData, "System.FormatException"},
      {"missing row", missingRow, "System.FormatException"},
      {"other record", otherRecord, "System.InvalidCastException"},
  };
  // Turns the outcome of a call into text, so that a call which throws nothing shows up as an
  // ordinary mismatch with the case's name beside it.
  auto errorOf = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const System::Exception& e) {
      return e.TypeName();
    }
    return "(no error)";
  };
  for (const auto& c : cases) {
    Eng::File::WriteAllBytes(file, c.bytes);
    auto fresh = NewController();
    EXPECT_EQ(errorOf([&] { fresh->LoadDataToCache(); }), c.error) << c.name;
    EXPECT_FALSE(fresh->Cache) << c.name;
    // The failed load left no cache, so each of these calls tries the file again and meets the
    // same error. Were an empty record cached instead, they would quietly report no progress.
    EXPECT_EQ(errorOf([&] { fresh->Get(7); }), c.error) << c.name;
    EXPECT_EQ(errorOf([&] { fresh->GetCompetedLevels(); }), c.error) << c.name;
    EXPECT_EQ(errorOf([&] { fresh->HasStartedLevels(); }), c.error) << c.name;
  }
  // An empty file holds nothing readable either.
  Eng::File::WriteAllBytes(file, {});
  EXPECT_THROW(NewController()->LoadDataToCache(), System::FormatException);
}

TEST_F(LevelDataControllerTest, ARecordSetToNoneIsTheCallersError) {
  auto controller = NewController();
  // Set does not run CheckLoadedData, which guards only records read from outside. The missing
  // record is noticed when a query reaches the row, and as a null reference, not a format error.
  controller->Set(1, nullptr);
  EXPECT_THROW(controller->GetCompetedLevels(), System::NullReferenceException);
  EXPECT_THROW(controller->HasStartedLevels(), System::NullReferenceException);
}

// Uses the serializer directly, without a controller, on a container whose entries are indexed by
// a string instead of a level id.
TEST_F(LevelDataControllerTest, ListContainerByLevelNameRoundTrips) {
  using Container = LevelListDataContainer<StarLevelData, std::string>;
  auto container = std::make_shared<Container>();
  auto entry = std::make_shared<LevelIndexedData<StarLevelData, std::string>>();
  entry->Index = "Letters_A";
  entry->Data = std::make_shared<StarLevelData>();
  entry->Data->Stars = 5;
  container->LevelsData().push_back(entry);
  BinarySerializer serializer;
  serializer.Save(file, container);
  auto read = serializer.CreateFromFile<Container>(file);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->LevelsData().size(), 1u);
  EXPECT_EQ(read->LevelsData()[0]->Index, "Letters_A");
  EXPECT_EQ(read->LevelsData()[0]->Data->Stars, 5);
  // The name carries the number of type arguments after the backquote and their own full names in
  // brackets, so renaming either argument type changes it.
  EXPECT_EQ(System::TypeOf<Container>().FullName(),
            "Halcyra.Gamelib.ChildProfile.LevelListDataContainer`2[Tests.Data.StarLevelData,System.String]");
}

TEST(ItemDataTest, TypeIsNoneUnlessADerivedItemSaysOtherwise) {
  // This test does not use the fixture above, so it registers the types itself and can run alone.
  Quarn::AppServices::RegisterAppServicesTypes();
  const auto& type = System::TypeOf<Halcyra::Gamelib::Data::ItemData>();
  EXPECT_TRUE(type.IsAbstract());
  std::vector<std::string> names;
  for (auto* member : type.DeclaredMembers()) names.push_back(member->Name());
  // The comparison depends on order, so adding, removing or moving a declared member of the item
  // means updating this list.
  EXPECT_EQ(names, (std::vector<std::string>{"Id", "Order", "TitleKey", "DescriptionKey", "Cover", "ComingSoon",
                                             "IsNew"}));
}

}  // namespace Tests::Data
