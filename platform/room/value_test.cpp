/*
 * Checks the tagged values, their byte encoding, the message decoders and the serialization
 * stream. A sample holding each value kind is encoded and decoded again, broken and randomly
 * edited frames go to the decoders, and a stream is written, copied and replayed. The frame tests
 * accept WireError as the only failure, so any other exception breaks them.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/room/protocol.h"
#include "platform/room/serialization_stream.h"
#include "platform/room/wire.h"
#include "platform/runtime/exceptions.h"

namespace Net {
namespace {

Value Sample() {
  // The keys are out of alphabetical order on purpose of the order check: a sorting container
  // would put "a" first.
  ValueMap map{{"b", Value(true)}, {"a", Value(std::int64_t{-5})}};
  // Positions matter to the round-trip test, which looks for the byte at index 2 and the map at
  // index 11. A new element belongs at the end.
  return Value(ValueArray{Value(), Value(true), Value::Byte(200), Value::Int16(-3), Value(7),
                          Value(std::int64_t{1} << 40), Value(1.5f), Value(2.25), Value("héllo"),
                          Value(Bytes{0, 255, 3}), Value(std::vector<std::int32_t>{1, -2}),
                          Value(map), Value(Vec2{1, 2}), Value(Vec3{1, 2, 3}),
                          Value(Quat{0, 0, 0, 1}), Value(ValueArray{Value(ValueArray{})})});
}

TEST(ValueWireTest, EveryKindRoundTripsAndKeepsMapOrder) {
  ByteWriter w;
  w.Val(Sample());
  auto bytes = w.Take();
  ByteReader r(bytes.data(), bytes.size());
  auto back = r.Val();
  // Equality alone would not notice leftover bytes, so the reader must also be at its end.
  r.ExpectEnd();
  EXPECT_EQ(back, Sample());
  EXPECT_EQ(back.AsArray()[11].AsMap()[0].first, "b");
  EXPECT_EQ(back.AsArray()[2].Kind(), ValueKind::Byte);
}

TEST(ValueWireTest, TypedReadsCheckTheKind) {
  Value v(5);
  EXPECT_EQ(v.AsInt32(), 5);
  try {
    (void)v.AsFloat();
    FAIL();
  } catch (const System::InvalidCastException& e) {
    // Pins the exact text, which names the wanted kind first and the held kind second.
    EXPECT_STREQ(e.what(), "Expected a value of kind float, found int32.");
  }
}

TEST(ValueWireTest, PropertiesKeepOrderAndNullRemoves) {
  Properties p{{"x", 1}, {"y", 2}};
  p.Set("x", 3);
  // The null drops "y" while "z" is appended, so the keys become x, z; "x" kept its first place
  // when it was set to 3.
  p.Merge(Properties{{"y", Value()}, {"z", "new"}});
  EXPECT_EQ(p.Keys(), (std::vector<std::string>{"x", "z"}));
  EXPECT_EQ(p.Get("x"), Value(3));
  EXPECT_TRUE(p.Get("y").IsNull());
}

TEST(ValueWireTest, MalformedInputFailsCleanly) {
  // Each of these must throw WireError, never read past the end or allocate wildly.
  std::vector<Frame> bad = {
      {},                                              // empty
      {0xFF},                                          // unknown type
      {static_cast<std::uint8_t>(kC2RBase + 4), 10, 0, 0, 0, 'a'},  // string longer than the frame
      {static_cast<std::uint8_t>(kC2RBase + 4), 0xFF, 0xFF, 0xFF, 0xFF},
      {static_cast<std::uint8_t>(kC2RBase + 1), 0},    // trailing byte
  };
  // A level is five bytes, the Array tag and the little-endian count 1, 0, 0, 0. A hundred levels
  // go well past kMaxValueDepth, which is 32.
  Frame deep{static_cast<std::uint8_t>(kC2RBase + 11), 1};
  for (int i = 0; i < 100; ++i) {
    deep.push_back(static_cast<std::uint8_t>(ValueKind::Array));
    for (int k = 0; k < 4; ++k) deep.push_back(k == 0 ? 1 : 0);
  }
  bad.push_back(deep);
  // One byte over the frame limit.
  bad.push_back(Frame(kMaxFrameBytes + 1, 0));
  for (auto& f : bad) EXPECT_THROW(DecodeC2R(f), WireError) << f.size();
}

TEST(ValueWireTest, MutatedFramesNeverEscapeAsAnythingButWireError) {
  // A fixed seed gives the same edits on each run, so a failure can be reproduced.
  std::mt19937 rng(1234);
  std::vector<Frame> seeds = {
      Encode(C2R::Message(C2R::CreateRoom{"room", RoomOptions{}})),
      Encode(C2R::Message(C2R::RaiseEvent{100, Sample(), ReceiverGroup::All, {1, 2}, true})),
      Encode(C2R::Message(C2R::Serialize{{TickEntry{1001, {Value(1), Value(Vec3{})}}}})),
      Encode(R2C::Message(R2C::RoomJoined{})),
      Encode(R2C::Message(R2C::RoomList{{RoomListEntry{"a", true, 1, 2, Properties{{"k", 1}}}}})),
  };
  int decoded = 0;
  for (int i = 0; i < 20000; ++i) {
    Frame f = seeds[i % seeds.size()];
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      switch (rng() % 3) {
        case 0: if (!f.empty()) f[rng() % f.size()] = static_cast<std::uint8_t>(rng()); break;
        // Cuts the frame to between 0 and size - 1 bytes. It may end up empty, hence the guards;
        // the insertion below also works on an empty frame.
        case 1: if (!f.empty()) f.resize(rng() % f.size()); break;
        case 2: f.insert(f.begin() + static_cast<long>(rng() % (f.size() + 1)), static_cast<std::uint8_t>(rng())); break;
      }
    }
    try {
      // With five seeds and two alternating decoders, ten rounds pair each seed with both
      // directions.
      if (i % 2) DecodeC2R(f); else DecodeR2C(f);
      ++decoded;
    } catch (const WireError&) {
    }
  }
  // Guards against a decoder that rejects everything, which would otherwise pass.
  EXPECT_GT(decoded, 0);
}

TEST(SerializationStreamTest, WriteThenReadWithPeekCopyAndReplay) {
  SerializationStream w;
  EXPECT_TRUE(w.IsWriting());
  w.SendNext(3);          // session index
  w.SendNext(true);
  w.SendNext(0.5f);
  w.SendNext(std::int64_t{9});
  w.SendNext(Vec3{1, 2, 3});
  w.SendNext(Bytes{4, 5});
  EXPECT_EQ(w.Count(), 6);

  auto r = SerializationStream::ForReading(w.Values());
  EXPECT_TRUE(r.IsReading());
  EXPECT_EQ(r.PeekNext(), Value(3));
  EXPECT_EQ(r.Position(), 0);
  // Held back: copy from the current position, replay it later.
  auto saved = r.ToArray();
  EXPECT_EQ(saved.size(), 6u);
  EXPECT_EQ(r.ReceiveInt32(), 3);
  EXPECT_EQ(r.ToArray().size(), 5u);

  auto replay = SerializationStream::ForReading(saved);
  EXPECT_EQ(replay.ReceiveInt32(), 3);
  EXPECT_TRUE(replay.ReceiveBool());
  EXPECT_EQ(replay.ReceiveFloat(), 0.5f);
  // A wrong kind throws and consumes nothing.
  EXPECT_THROW(replay.ReceiveBool(), System::InvalidCastException);
  // Three values were read before the failed one, so the int64 is still next.
  EXPECT_EQ(replay.Position(), 3);
  EXPECT_EQ(replay.ReceiveInt64(), 9);
  EXPECT_EQ(replay.ReceiveVector3(), (Vec3{1, 2, 3}));
  EXPECT_EQ(replay.ReceiveBytes(), (Bytes{4, 5}));
  // Past the end, untyped reads give null, while a typed read throws because null is not an int32.
  EXPECT_TRUE(replay.PeekNext().IsNull());
  EXPECT_TRUE(replay.ReceiveNext().IsNull());
  EXPECT_THROW(replay.ReceiveInt32(), System::InvalidCastException);
  EXPECT_THROW(replay.SendNext(1), System::InvalidOperationException);
}

}  // namespace
}  // namespace Net
