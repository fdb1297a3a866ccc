/*
 * Checks BinarySerializer by writing small object graphs, reading them back and comparing the
 * members, and by reading bytes that were cut short or altered on purpose. The fixture registers
 * the test types before a test body runs and brings a device into scope, whose persistent data
 * folder takes the files. Sample supplies a filled Profile, ToBytes turns it into bytes, and
 * Patched or a hand-made copy swaps a few of them before FromBytes runs. The swaps search for
 * registered class and member names, so renaming an entry in a Describe table can break them.
 */
#include "core/serialization/binary_serializer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/core_types.h"
#include "core/numeric/fint.h"
#include "core/serialization/serialization_attributes.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/device/device.h"
#include "platform/engine/math/vector2.h"

namespace Quarn::Serialization {
namespace {

enum class Mood : std::int16_t { Calm = 0, Happy = 3 };

// Doubled has a getter and no setter, so like Cache it stays out of the bytes. The order in
// Describe matters to MembersAreMatchedByName, which wants one checked member before Tags and one
// after it.
struct Profile {
  SYSTEM_CLASS(Profile, "Tests.Binary.Profile", System::Object)
  static void Describe(auto& t) {
    t.Field("Name", &Profile::Name)
        .Field("Nick", &Profile::Nick)
        .Field("NoNick", &Profile::NoNick)
        .Field("Age", &Profile::Age, {System::MemberAccess::Private})
        .Field("Height", &Profile::Height)
        .Field("Precise", &Profile::Precise)
        .Field("Active", &Profile::Active)
        .Field("Initial", &Profile::Initial)
        .Field("Tiny", &Profile::Tiny)
        .Field("Big", &Profile::Big)
        .Field("Feeling", &Profile::Feeling)
        .Field("Spot", &Profile::Spot)
        .Field("Scores", &Profile::Scores)
        .Field("Tags", &Profile::Tags)
        .Field("Path", &Profile::Path)
        .Field("Friend", &Profile::Friend)
        .Field("Siblings", &Profile::Siblings)
        .Field("Cache", &Profile::Cache,
               {System::MemberAccess::Public, {System::MakeAttribute<OmitSerializationAttribute>()}})
        .Property("Doubled", &Profile::Doubled);
  }

  virtual ~Profile() = default;
  std::string Name;
  std::optional<std::string> Nick;
  std::optional<std::string> NoNick;
  // Registered as private and still expected back as 7 after a round trip, so the access level
  // does not keep a member out of the bytes.
  std::int32_t Age = 0;
  float Height = 0.0f;
  double Precise = 0.0;
  bool Active = false;
  char16_t Initial = 0;
  std::int8_t Tiny = 0;
  std::uint64_t Big = 0;
  Mood Feeling = Mood::Calm;
  Eng::Vector2 Spot;
  std::vector<std::int32_t> Scores;
  std::vector<std::string> Tags;
  std::vector<Eng::Vector2> Path;
  std::shared_ptr<Profile> Friend;
  std::vector<std::shared_ptr<Profile>> Siblings;
  std::int32_t Cache = 0;  // carries OmitSerializationAttribute

  std::int32_t Doubled() const { return Age * 2; }
};

// Sits behind Profile pointers in the tests, so Grade comes back only if the object's own class is
// written and rebuilt instead of the declared one.
struct ChildProfile : Profile {
  SYSTEM_CLASS(ChildProfile, "Tests.Binary.ChildProfile", Profile)
  static void Describe(auto& t) { t.Field("Grade", &ChildProfile::Grade); }
  std::int32_t Grade = 0;
};

// Registered with a factory, but never a Profile.
struct Stranger {
  // The registered name has 20 characters, as many as "Tests.Binary.Profile", so it can overwrite
  // that name in the bytes without moving what follows. Gadget's name has the same length for the
  // same use.
  SYSTEM_CLASS(Stranger, "Tests.Binary.Outside", System::Object)
  static void Describe(auto& t) { t.Field("Age", &Stranger::Age); }
  virtual ~Stranger() = default;
  std::int32_t Age = 0;
};

struct WithScalar {
  SYSTEM_CLASS(WithScalar, "Tests.Binary.WithScalar", System::Object)
  static void Describe(auto& t) { t.Field("Amount", &WithScalar::Amount); }
  virtual ~WithScalar() = default;
  FInt Amount;  // a value type without registration: not supported
};

struct Gadget : Eng::DataAsset {
  SYSTEM_CLASS(Gadget, "Tests.Binary.Gadget1", Eng::DataAsset)
  static void Describe(auto& t) { t.Field("Power", &Gadget::Power); }
  std::int32_t Power = 0;
};

// The static initialiser runs once per process, so SetUp can call this before each test without
// registering a type twice.
void RegisterBinaryTestTypes() {
  static const bool registered = [] {
    RegisterCoreTypes();
    auto module = System::TypeRegistry::Instance().Module("Tests.Binary");
    module.Enum<Mood>("Tests.Binary.Mood", {{"Calm", Mood::Calm}, {"Happy", Mood::Happy}});
    module.Types<Profile, ChildProfile, Stranger, WithScalar, Gadget>();
    return true;
  }();
  (void)registered;
}

class BinarySerializerTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterBinaryTestTypes(); }

  std::string File(const std::string& name) const {
    return (device.PersistentDataPath() / name).string();
  }
  // NoNick stays unset next to the empty Nick, so a reader that mixes up absent and empty text is
  // caught. Friend and Siblings are left for the tests to fill.
  static std::shared_ptr<Profile> Sample() {
    auto p = std::make_shared<Profile>();
    p->Name = "Ada";
    p->Nick = "";
    p->Age = 7;
    p->Height = 1.25f;
    // 0.1 changes when it passes through a float, so the exact comparison later shows that the
    // value was not narrowed.
    p->Precise = 0.1;
    p->Active = true;
    p->Initial = u'Ä';
    p->Tiny = -5;
    // This is 2^64 - 16, above the largest signed 64-bit value.
    p->Big = 0xFFFFFFFFFFFFFFF0ull;
    p->Feeling = Mood::Happy;
    p->Spot = {1.5f, -2.0f};
    p->Scores = {3, -1};
    p->Tags = {"", "a,b"};
    p->Path = {{0, 1}, {2, 3}};
    // Not zero, so that reading back the default 0 shows the member was left out.
    p->Cache = 99;
    return p;
  }
  // The bytes with the first occurrence of `from` replaced by `to` (same length).
  static Eng::Bytes Patched(Eng::Bytes bytes, const std::string& from, const std::string& to) {
    // Equal lengths keep the lengths stored in the bytes true, so the reader meets the intended
    // change and not a shifted stream. The parameter is a copy, so a caller can patch the same
    // source again.
    auto it = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    EXPECT_NE(it, bytes.end());
    std::copy(to.begin(), to.end(), it);
    return bytes;
  }

  Eng::Device device;
  // Declared after device because members are destroyed in reverse order: the scope has to end
  // while the device still exists.
  Eng::Device::Scope scope{device};
  BinarySerializer serializer;
};

TEST_F(BinarySerializerTest, SavesAndReadsEveryKindAndTheObjectGraph) {
  auto root = Sample();
  auto sister = std::make_shared<ChildProfile>();
  sister->Name = "Bea";
  sister->Grade = 2;
  sister->Friend = root;  // a cycle back to the root
  root->Friend = sister;
  // The same pointer on both sides of a null: reading must give one shared object at 0 and 2, and
  // null at 1.
  root->Siblings = {sister, nullptr, sister};
  std::shared_ptr<Profile> read;
  // Shared pointers in a cycle are never freed: break both graphs' cycles
  // however the test ends.
  struct BreakCycles {
    // These are references because read is still null here and is assigned after the load; the
    // destructor has to see that later value.
    std::shared_ptr<ChildProfile>& sister;
    std::shared_ptr<Profile>& read;
    // Dropping one Friend link per graph is enough, since the cycle runs from root to sister and
    // back. The null test covers a save or load that fails before read is set.
    ~BreakCycles() {
      sister->Friend.reset();
      if (auto s = read ? std::dynamic_pointer_cast<ChildProfile>(read->Friend) : nullptr)
        s->Friend.reset();
    }
  } breakCycles{sister, read};
  serializer.Save(File("profile.dat"), root);

  read = serializer.CreateFromFile<Profile>(File("profile.dat"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Name, "Ada");
  EXPECT_EQ(read->Nick, std::optional<std::string>(""));
  EXPECT_EQ(read->NoNick, std::nullopt);
  EXPECT_EQ(read->Age, 7);
  EXPECT_EQ(read->Height, 1.25f);
  EXPECT_EQ(read->Precise, 0.1);
  EXPECT_TRUE(read->Active);
  EXPECT_EQ(read->Initial, u'Ä');
  EXPECT_EQ(read->Tiny, -5);
  EXPECT_EQ(read->Big, 0xFFFFFFFFFFFFFFF0ull);
  EXPECT_EQ(read->Feeling, Mood::Happy);
  EXPECT_TRUE(read->Spot.Equals(Eng::Vector2(1.5f, -2.0f)));
  EXPECT_EQ(read->Scores, (std::vector<std::int32_t>{3, -1}));
  EXPECT_EQ(read->Tags, (std::vector<std::string>{"", "a,b"}));
  ASSERT_EQ(read->Path.size(), 2u);
  EXPECT_TRUE(read->Path[1].Equals(Eng::Vector2(2, 3)));
  EXPECT_EQ(read->Cache, 0);  // omitted
  auto readSister = std::dynamic_pointer_cast<ChildProfile>(read->Friend);
  ASSERT_NE(readSister, nullptr);
  EXPECT_EQ(readSister->Grade, 2);
  // Compares pointers, so an equal copy of the root would not pass.
  EXPECT_EQ(readSister->Friend, read);
  ASSERT_EQ(read->Siblings.size(), 3u);
  EXPECT_EQ(read->Siblings[0], readSister);
  EXPECT_EQ(read->Siblings[1], nullptr);
  EXPECT_EQ(read->Siblings[2], readSister);
}

TEST_F(BinarySerializerTest, FilesBytesAndClearing) {
  EXPECT_EQ(serializer.CreateFromFile<Profile>(File("none.dat")), nullptr);
  // Saving null is allowed and reads back as null, the same answer as for a file that does not
  // exist, so the result alone cannot tell the two apart.
  serializer.Save(File("empty.dat"), std::shared_ptr<Profile>());
  EXPECT_EQ(serializer.CreateFromFile<Profile>(File("empty.dat")), nullptr);
  serializer.Clear(File("empty.dat"));
  EXPECT_FALSE(Eng::File::Exists(File("empty.dat")));
  // The file is already gone, so this call checks that clearing twice is not an error.
  serializer.Clear(File("empty.dat"));

  // Starts with a value so that the nullopt check proves Serialize resets the text.
  std::optional<std::string> text = "stale";
  std::optional<Eng::Bytes> bytes;
  serializer.Serialize(System::ObjectPtr::From(Sample()), text, bytes);
  EXPECT_EQ(text, std::nullopt);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(serializer.Deserialize<Profile>(std::nullopt, bytes)->Name, "Ada");
  EXPECT_THROW(serializer.Deserialize<Profile>("text", std::nullopt), System::ArgumentNullException);
  // A file in a missing folder.
  EXPECT_THROW(serializer.Save(File("missing/profile.dat"), Sample()), System::IOException);
}

TEST_F(BinarySerializerTest, OnlyTheDeclaredTypesAreMade) {
  serializer.Save(File("stranger.dat"), std::make_shared<Stranger>());
  // A wrong class at the root is an InvalidCastException, while a wrong class in a member, as
  // below, is a FormatException.
  EXPECT_THROW(serializer.CreateFromFile<Profile>(File("stranger.dat")),
               System::InvalidCastException);

  // A file naming, where the friend (a Profile) is expected, a class the
  // program does not know, a registered class that is no Profile, or an
  // engine object: nothing is made and the read fails.
  auto root = Sample();
  // A plain Profile as friend puts the class name into the bytes a second time, after the root's
  // own, and the search from first + 1 finds that one.
  root->Friend = std::make_shared<Profile>();
  const Eng::Bytes bytes = BinarySerializer::ToBytes(System::ObjectPtr::From(root));
  const std::string profile = "Tests.Binary.Profile";
  auto first = std::search(bytes.begin(), bytes.end(), profile.begin(), profile.end());
  auto nested = std::search(first + 1, bytes.end(), profile.begin(), profile.end());
  ASSERT_NE(nested, bytes.end());
  for (std::string name : {"Tests.Binary.Profilx", "Tests.Binary.Outside", "Tests.Binary.Gadget1"}) {
    ASSERT_EQ(name.size(), profile.size());
    Eng::Bytes patched = bytes;
    // nested points into bytes, so its offset is what carries over to the copy.
    std::copy(name.begin(), name.end(), patched.begin() + (nested - bytes.begin()));
    SCOPED_TRACE(name);
    EXPECT_THROW(BinarySerializer::FromBytes(patched, System::TypeOf<Profile>()),
                 System::FormatException);
  }
  // The unpatched bytes still load, which ties the failures above to the swapped name.
  EXPECT_EQ(BinarySerializer::FromBytes(bytes, System::TypeOf<Profile>()).As<Profile>()->Name, "Ada");
}

TEST_F(BinarySerializerTest, MalformedBytesNeverOverRead) {
  auto root = Sample();
  root->Siblings = {std::make_shared<ChildProfile>()};
  const Eng::Bytes bytes = BinarySerializer::ToBytes(System::ObjectPtr::From(root));
  // Tries every cut from 0 bytes to one byte short of the full size, so the data also ends in the
  // middle of lengths, names and values.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    Eng::Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_THROW(BinarySerializer::FromBytes(prefix, System::TypeOf<Profile>()),
                 System::FormatException)
        << length;
  }
  // One byte too many is refused as well: the input has to end where the object does.
  Eng::Bytes longer = bytes;
  longer.push_back(0);
  EXPECT_THROW(BinarySerializer::FromBytes(longer, System::TypeOf<Profile>()),
               System::FormatException);
  // A count far beyond the data.
  Eng::Bytes huge = Patched(bytes, std::string("\x04\x00\x00\x00" "Name", 8),
                               std::string("\xFF\xFF\xFF\x7F" "Name", 8));
  // The patch turns the little-endian 4 before "Name" into 0x7FFFFFFF, which is 2147483647. The
  // strings are built with an explicit length of 8 because the zero bytes would otherwise end the
  // first one early.
  EXPECT_THROW(BinarySerializer::FromBytes(huge, System::TypeOf<Profile>()),
               System::FormatException);
  EXPECT_THROW(BinarySerializer::FromBytes(Patched(bytes, "QBS1", "XBS1"), System::TypeOf<Profile>()),
               System::FormatException);
}

TEST_F(BinarySerializerTest, MembersAreMatchedByName) {
  const Eng::Bytes bytes = BinarySerializer::ToBytes(System::ObjectPtr::From(Sample()));
  // A member the program no longer has is stepped over.
  auto read = BinarySerializer::FromBytes(Patched(bytes, "Tags", "Tagz"), System::TypeOf<Profile>())
                  .As<Profile>();
  ASSERT_NE(read, nullptr);
  // Tags keeps its default, while Name before it and Path after it are read; Path arriving whole
  // shows that the skip ended at the right byte.
  EXPECT_TRUE(read->Tags.empty());
  EXPECT_EQ(read->Name, "Ada");
  EXPECT_EQ(read->Path.size(), 2u);
  // A member whose kind changed is malformed.
  const std::string age("Age\x07", 4);  // the name, then the kind Int32
  // Just the fourth byte changes, from 0x07 to 0x0B. The name still matches, so the reader
  // compares kinds instead of skipping the member.
  EXPECT_THROW(BinarySerializer::FromBytes(Patched(bytes, age, std::string("Age\x0B", 4)),
                                           System::TypeOf<Profile>()),
               System::FormatException);
}

TEST_F(BinarySerializerTest, UnsupportedValuesLeaveTheOldFile) {
  serializer.Save(File("keep.dat"), Sample());
  const auto before = Eng::File::ReadAllBytes(File("keep.dat"));
  EXPECT_THROW(serializer.Save(File("keep.dat"), std::make_shared<WithScalar>()),
               System::NotSupportedException);
  EXPECT_EQ(Eng::File::ReadAllBytes(File("keep.dat")), before);
  EXPECT_FALSE(Eng::File::Exists(File("keep.dat.tmp")));
  auto gadget = Eng::DataAsset::CreateInstance<Gadget>();
  // Aliasing an empty shared_ptr gives a pointer to the gadget that does not own it and so will
  // not delete it. The type has to be passed by hand, as a void pointer carries none.
  EXPECT_THROW(serializer.Save(File("gadget.dat"),
                               System::ObjectPtr{std::shared_ptr<void>(std::shared_ptr<void>(),
                                                                       gadget.Get()),
                                                 &System::TypeOf<Gadget>()}),
               System::NotSupportedException);
}

}  // namespace
}  // namespace Quarn::Serialization
