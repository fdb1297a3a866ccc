// What later libraries rely on when they add wire classes: kinds registered
// after the table (ids 41 and up) travel like the table's own, and a class's
// OnTeleported hook runs once, after every field, on both ends.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/wire_fields.h"
#include "core/serialization/wire_type_table.h"
#include "platform/engine/device/device.h"

namespace Quarn::Serialization::WireKindsTests {

// One list for the whole process, filled by Moving's hook on both the sending and the receiving
// side. The fixture empties it before each test, otherwise entries of an earlier test would show
// up in the comparison.
std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

// The smallest kind after the table: a number and a text that may be null. It is also what Answer
// refers to.
class Greeting final : public SerializableObject {
  SYSTEM_CLASS(Greeting, "Tests.WireKinds.Greeting", System::Object)

 public:
  std::int32_t Number = 0;
  std::optional<std::string> Text;
  // Must be the id that Registry() passes to AddType for this class. The same holds for 42 and 43
  // below.
  QUARN_WIRE_TYPE_ID(41)
  QUARN_WIRE_DESCRIBED(Greeting)
  static void Describe(auto& t) { t.Field("Number", &Greeting::Number).Field("Text", &Greeting::Text); }
};

// Holds a reference to another new kind, so one message has to carry two objects whose ids lie
// after the table.
class Answer final : public SerializableObject {
  SYSTEM_CLASS(Answer, "Tests.WireKinds.Answer", System::Object)

 public:
  std::shared_ptr<Greeting> To;
  bool Yes = false;
  QUARN_WIRE_TYPE_ID(42)
  QUARN_WIRE_DESCRIBED(Answer)
  static void Describe(auto& t) { t.Field("To", &Answer::To).Field("Yes", &Answer::Yes); }
};

// A described base whose hook every derived class inherits.
class Moving : public SerializableObject {
  // Has no wire id of its own and gets no AddType call; it travels only as the base part of
  // Jumper.
  SYSTEM_CLASS(Moving, "Tests.WireKinds.Moving", System::Object)

 public:
  std::int32_t From = 0;
  std::int32_t Extra = 0;  // travels in the hook only
  static void Describe(auto& t) { t.Field("From", &Moving::From); }
  // The two branches must mirror each other: what the sender writes here, the receiver has to read
  // in the same order and type, or the rest of the message shifts. The trace entry is made before
  // Extra is handled and records the fields as they stand at that moment.
  void OnTeleported(IStreamSerializer& serializer, bool isSending) {
    Trace().push_back(std::string(isSending ? "send" : "receive") + " hook after " + Seen());
    if (isSending)
      serializer.WriteInt(Extra);
    else
      Extra = serializer.ReadInt();
  }

 protected:
  // Virtual so that the inherited hook can report the derived class's fields too. If the hook ran
  // before Jumper's own field was read, the receiving entry would not end in "to 9".
  virtual std::string Seen() const { return "from " + std::to_string(From); }
};

// Describes only To. From comes from the description of Moving, and the hook is inherited
// unchanged.
class Jumper final : public Moving {
  SYSTEM_CLASS(Jumper, "Tests.WireKinds.Jumper", Moving)

 public:
  std::int32_t To = 0;
  QUARN_WIRE_TYPE_ID(43)
  QUARN_WIRE_DESCRIBED(Jumper)
  static void Describe(auto& t) { t.Field("To", &Jumper::To); }

 protected:
  std::string Seen() const override { return Moving::Seen() + " to " + std::to_string(To); }
};

void RegisterWireKindsTestTypes();
SYSTEM_TYPE_REGISTRATION(RegisterWireKindsTestTypes, "Tests.WireKinds", module,
                         Quarn::RegisterCoreTypes) {
  module.Types<Greeting, Answer, Moving, Jumper>();
}

namespace {

// The table fills ids 1-40 first, so the three kinds must follow as 41, 42 and 43 in this order.
// With withKinds false the registry ends at 40 and knows none of them.
std::shared_ptr<const TypeCreatorStream> Registry(bool withKinds) {
  RegisterWireKindsTestTypes();
  auto r = CreateWireTypeRegistry();
  if (withKinds) {
    AddType<Greeting>(*r, 41);
    AddType<Answer>(*r, 42);
    AddType<Jumper>(*r, 43);
  }
  return std::shared_ptr<const TypeCreatorStream>(std::move(r));
}

class WireKindsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so _device exists before _scope takes it and is
  // destroyed after it. The service is created inside the constructor body, when the scope is
  // already open.
  explicit WireKindsTest(bool withKinds = true) : _scope(_device) {
    CreateStreamSerializerService(Registry(withKinds))->Initialize();
    Trace().clear();
  }
  Eng::Device _device;
  Eng::Device::Scope _scope;
};

TEST_F(WireKindsTest, KindsAfterTheTableTravelAndNameTheirIdsInTheMessage) {
  auto greeting = std::make_shared<Greeting>();
  greeting->Number = 7;
  greeting->Text = "hello";
  auto answer = std::make_shared<Answer>();
  answer->To = greeting;
  answer->Yes = true;
  auto bytes = EngineStreamSerializerUtil::Serialize(answer);
  // The message ends with its type ids: two of them, 42 then 41.
  ASSERT_GE(bytes.size(), 8u);
  // Eight bytes: the count as a four-byte little-endian number, then two bytes for each id. The
  // root Answer comes first, so 42 stands before 41 although 41 was registered first.
  const std::vector<std::uint8_t> tail(bytes.end() - 8, bytes.end());
  EXPECT_EQ(tail, (std::vector<std::uint8_t>{2, 0, 0, 0, 42, 0, 41, 0}));

  auto back = EngineStreamSerializerUtil::Deserialize<Answer>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->Yes);
  ASSERT_NE(back->To, nullptr);
  EXPECT_EQ(back->To->Number, 7);
  EXPECT_EQ(back->To->Text, std::optional<std::string>("hello"));
}

// A filled table has 40 rows, so 41 is the one id that can come next: 42 would leave a gap and 40
// is taken. Each case starts from a fresh registry, and in the last one the count rises to 42.
TEST(WireKindsRegistration, IdsAfterTheTableComeInOrderFrom41) {
  RegisterWireKindsTestTypes();
  auto skipping = CreateWireTypeRegistry();
  EXPECT_ANY_THROW(AddType<Answer>(*skipping, 42));  // 41 first
  auto again = CreateWireTypeRegistry();
  EXPECT_ANY_THROW(AddType<Greeting>(*again, 40));  // the table's own
  auto fine = CreateWireTypeRegistry();
  EXPECT_NO_THROW(AddType<Greeting>(*fine, 41));
  EXPECT_NO_THROW(AddType<Answer>(*fine, 42));
  EXPECT_EQ(fine->Count(), 42);
}

class WithoutKindsTest : public WireKindsTest {
 protected:
  WithoutKindsTest() : WireKindsTest(false) {}
};

// The sender gets its own device and a registry with the kinds, in an inner block. Once that block
// ends, reading goes through the fixture's service, whose registry stops at 40, so id 41 in the
// message has no row. The bytes are declared outside the block to outlive the sender.
TEST_F(WithoutKindsTest, APeerWithoutTheRegistrationCannotReadTheKind) {
  std::vector<std::uint8_t> bytes;
  {
    Eng::Device sender;
    Eng::Device::Scope scope(sender);
    CreateStreamSerializerService(Registry(true))->Initialize();
    auto greeting = std::make_shared<Greeting>();
    greeting->Number = 1;
    bytes = EngineStreamSerializerUtil::Serialize(greeting);
  }
  EXPECT_ANY_THROW(EngineStreamSerializerUtil::Deserialize<Greeting>(bytes));
}

TEST_F(WireKindsTest, TheHookRunsOnceAfterEveryFieldOnBothEnds) {
  auto jumper = std::make_shared<Jumper>();
  jumper->From = 3;
  jumper->To = 9;
  // Extra is in no Describe, so 77 can arrive only if the hook ran on both ends.
  jumper->Extra = 77;
  auto bytes = EngineStreamSerializerUtil::Serialize(jumper);
  auto back = EngineStreamSerializerUtil::Deserialize<Jumper>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->From, 3);
  EXPECT_EQ(back->To, 9);
  EXPECT_EQ(back->Extra, 77);
  // Base fields, then the class's own, then the hook.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"send hook after from 3 to 9",
                                               "receive hook after from 3 to 9"}));
}

}  // namespace
}  // namespace Quarn::Serialization::WireKindsTests
