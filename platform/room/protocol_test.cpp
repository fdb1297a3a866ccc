// The frames of the room protocol, byte for byte: a change to how a record
// lists its fields must not change what travels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/room/protocol.h"
#include "platform/room/wire.h"

namespace Net {
namespace {

// Two lower-case digits a byte and no separators, the form of the expected strings: byte n of a
// frame starts at character 2n.
std::string Hex(const Frame& frame) {
  std::string out;
  char buffer[3];
  for (auto b : frame) {
    std::snprintf(buffer, sizeof buffer, "%02x", b);
    out += buffer;
  }
  return out;
}

// The floats are exact in binary, so their bytes are certain: 1 is 0000803f, -2 is 000000c0 and
// 0.5 is 0000003f. The negative ServerTime exercises the sign: -20 travels as ecffffff.
CreationRecord SampleCreation() {
  CreationRecord c;
  c.TemplateName = "Lesson";
  c.Position = {1, -2, 0.5f};
  c.Rotation = {0, 0, 0.5f, 1};
  c.Group = 3;
  c.Data = ValueArray{Value(7), Value("x")};
  c.ViewId = 1001;
  c.OwnerActor = 1;
  c.ServerTime = -20;
  return c;
}

// IsVisible and IsOpen differ, so swapping them in Fields would change the frame. The record opens
// 06 00 01 01, then f4010000 for 500 and ffffffff for -1, low byte first.
RoomOptions SampleOptions() {
  RoomOptions o;
  o.MaxPlayers = 6;
  o.IsVisible = false;
  o.PublishUserId = true;
  o.EmptyRoomTtl = 500;
  o.PlayerTtl = -1;
  o.CustomRoomProperties = Properties{{"lesson", Value("Counting")}, {"round", Value(2)}};
  o.CustomRoomPropertiesForLobby = {"lesson"};
  return o;
}

struct FrameCase {
  const char* name;
  Frame frame;
  const char* hex;
};

// The hex comparison catches what a round trip can't: a field moved in Fields moves for writer and
// reader alike and would still decode. The decoding afterwards checks the reader.
TEST(ProtocolFrameTest, FramesAreByteExactAndDecodeToWhatWasSent) {
  C2R::Hello hello;
  hello.AppId = "app";
  hello.GameVersion = "1";
  hello.Region = "";
  hello.UserId = "u-1";
  hello.NickName = "Ann";
  hello.ClientName = "pupil";
  // Becomes 0c (1 + index 11), code 64, the bytes as tag 09 with their count, group 01, two actors
  // after their count, and 00 for unreliable.
  C2R::RaiseEvent raise{100, Value(Bytes{1, 2, 3}), ReceiverGroup::All, {2, 5}, false};
  C2R::Rpc rpc{1001, "OnReceiveObjectRPC", ValueArray{Value(4), Value(Bytes{9})},
               RpcTarget::Player, 3};
  // Travels as 08 02 00: the type, open set to true, visibility left unset.
  C2R::SetRoomFlags flags{true, std::nullopt};
  R2C::RoomJoined joined;
  joined.Created = true;
  joined.Name = "Room";
  joined.Options = SampleOptions();
  // Player 1 has a property and player 2 none, so both a filled and an empty Properties are in the
  // frame.
  joined.Players = {PlayerRecord{1, "Teacher", "t", false, Properties{{"ready", Value(true)}}},
                    PlayerRecord{2, "Ann", "", true, {}}};
  joined.MasterActor = 1;
  joined.LocalActor = 2;
  joined.ServerTime = 123456;
  R2C::RoomList list{{RoomListEntry{"Room", true, 2, 6, Properties{{"lesson", Value("Counting")}}}}};
  // The second entry has no values and still takes 8 bytes: d1070000 for 2001, then a count of 0.
  R2C::Serialize tick{
      1, 99, {TickEntry{1001, ValueArray{Value(1.5f), Value(true)}}, TickEntry{2001, {}}}};
  // Same record without Data: one presence byte 00 stands where 01 and the array were.
  CreationRecord noData = SampleCreation();
  noData.Data.reset();

  // The decoding checks below pick cases by position, so a new case belongs at the end; inserting
  // one earlier would shift those indexes.
  const FrameCase cases[] = {
      {"Hello", Encode(C2R::Message(hello)),
       "0101000300000061707001000000310000000003000000752d3103000000416e"
       "6e05000000707570696c"},
      {"CreateRoom", Encode(C2R::Message(C2R::CreateRoom{"Room", SampleOptions()})),
       "0404000000526f6f6d06000101f4010000ffffffff0c02000000060000006c65"
       "73736f6e0808000000436f756e74696e6705000000726f756e64040200000001"
       "000000060000006c6573736f6e"},
      {"RaiseEvent", Encode(C2R::Message(raise)),
       "0c6409030000000102030102000000020000000500000000"},
      {"Rpc", Encode(C2R::Message(rpc)),
       "0de9030000120000004f6e526563656976654f626a6563745250430200000004"
       "040000000901000000090403000000"},
      {"SetRoomFlags", Encode(C2R::Message(flags)),
       "080200"},
      {"Instantiate",
       Encode(C2R::Message(C2R::Instantiate{SampleCreation(), true})),
       "0e060000004c6573736f6e0000803f000000c00000003f000000000000000000"
       "00003f0000803f0301020000000407000000080100000078e903000001000000"
       "ecffffff01"},
      {"JoinLobby", Encode(C2R::Message(C2R::JoinLobby{})),
       "02"},
      {"RoomJoined", Encode(R2C::Message(joined)),
       "460104000000526f6f6d06000101f4010000ffffffff0c02000000060000006c"
       "6573736f6e0808000000436f756e74696e6705000000726f756e640402000000"
       "01000000060000006c6573736f6e020000000100000007000000546561636865"
       "720100000074000c010000000500000072656164790101020000000300000041"
       "6e6e00000000010c00000000010000000200000040e20100"},
      {"RoomList", Encode(R2C::Message(list)),
       "430100000004000000526f6f6d0102000000060c01000000060000006c657373"
       "6f6e0808000000436f756e74696e67"},
      {"Serialize", Encode(R2C::Message(tick)),
       "53010000006300000002000000e903000002000000060000c03f0101d1070000"
       "00000000"},
      {"InstantiateNoData", Encode(R2C::Message(R2C::Instantiate{noData})),
       "51060000004c6573736f6e0000803f000000c00000003f000000000000000000"
       "00003f0000803f0300e903000001000000ecffffff"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(c.frame), c.hex) << c.name;

  // What was sent comes back.
  auto hello2 = std::get<C2R::Hello>(DecodeC2R(cases[0].frame));
  EXPECT_EQ(hello2.NickName, "Ann");
  EXPECT_EQ(hello2.ClientName, "pupil");
  auto raise2 = std::get<C2R::RaiseEvent>(DecodeC2R(cases[2].frame));
  EXPECT_EQ(raise2.Receivers, ReceiverGroup::All);
  EXPECT_EQ(raise2.TargetActors, (std::vector<std::int32_t>{2, 5}));
  EXPECT_FALSE(raise2.Reliable);
  auto rpc2 = std::get<C2R::Rpc>(DecodeC2R(cases[3].frame));
  EXPECT_EQ(rpc2.Target, RpcTarget::Player);
  EXPECT_EQ(rpc2.TargetActor, 3);
  auto flags2 = std::get<C2R::SetRoomFlags>(DecodeC2R(cases[4].frame));
  EXPECT_EQ(flags2.IsOpen, std::optional<bool>(true));
  EXPECT_EQ(flags2.IsVisible, std::nullopt);
  auto joined2 = std::get<R2C::RoomJoined>(DecodeR2C(cases[7].frame));
  // Stops the test here on a wrong size, since the lines below index Players.
  ASSERT_EQ(joined2.Players.size(), 2u);
  EXPECT_EQ(joined2.Players[0].CustomProperties, joined.Players[0].CustomProperties);
  EXPECT_TRUE(joined2.Players[1].IsInactive);
  EXPECT_EQ(joined2.Options.CustomRoomPropertiesForLobby, std::vector<std::string>{"lesson"});
  EXPECT_EQ(joined2.Options.PlayerTtl, -1);
  auto tick2 = std::get<R2C::Serialize>(DecodeR2C(cases[9].frame));
  ASSERT_EQ(tick2.Entries.size(), 2u);
  EXPECT_EQ(tick2.Entries[0].Values.size(), 2u);
  EXPECT_EQ(tick2.Entries[1].ViewId, 2001);
  auto created = std::get<R2C::Instantiate>(DecodeR2C(cases[10].frame)).Record;
  EXPECT_FALSE(created.Data.has_value());
  EXPECT_EQ(created.ServerTime, -20);
}

// Each frame is valid until one byte is changed, so the throw comes from the range check on that
// byte.
TEST(ProtocolFrameTest, OutOfRangeEnumerationsAndFlagsAreRefused) {
  C2R::RaiseEvent raise{1, Value(), ReceiverGroup::Others, {}, true};
  Frame frame = Encode(C2R::Message(raise));
  frame[1 + 1 + 1] = 3;  // type, code, null value tag, then the group
  EXPECT_THROW(DecodeC2R(frame), WireError);
  Frame flags = Encode(C2R::Message(C2R::SetRoomFlags{}));
  // Byte 1 is IsOpen, just after the type; 0 to 2 are its valid values, so 3 is the first to be
  // refused.
  flags[1] = 3;
  EXPECT_THROW(DecodeC2R(flags), WireError);
}

}  // namespace
}  // namespace Net
