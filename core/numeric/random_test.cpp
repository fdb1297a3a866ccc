/*
 * Fixes the exact output of two seeded generators, of weighted picks and of the helpers that draw
 * from the engine's random source. Seeded tests compare whole sequences with constants, so a
 * change in the arithmetic or in the number of draws shows up as a different value. Engine tests
 * install a ScriptedRandom that supplies the results, and the fixture wraps it in a
 * RecordingRandom that notes bounds and order. Where the number of draws matters, a test checks
 * the generator's state, its next value or the draw count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/numeric/chance.h"
#include "core/numeric/fast_random.h"
#include "core/numeric/random_util.h"
#include "core/numeric/test_printers.h"
#include "core/numeric/xor_random.h"
#include "core/serialization/byte_buffer_stream.h"
#include "platform/engine/device/device.h"

namespace Quarn {
namespace {

using Eng::Vector2;
using Eng::Vector3;

TEST(XorRandom, ReferenceSequences) {
  struct Case {
    std::int32_t seed;
    std::vector<std::int32_t> first;
  };
  // The values follow x ^= x << 13, x ^= x >> 17, x ^= x << 5 with a sign-keeping right shift.
  // Seed 1 gives 8193, again 8193, then 8193 ^ 262176 = 270369. Zero maps to itself. Seed
  // -67100673 becomes all ones after the first step, and the sign-keeping shift of all ones
  // cancels it to 0, where the sequence then stays.
  const std::vector<Case> cases = {
      {1, {270369, 67601921, 1815334946, 792396775, 1480635196, 1966763569}},
      {42, {11355432, 1459243860, 309831908, 168800625, 2014544705, 118442236}},
      {12345, {958040966, 1696958931, 1474328668, 1167151369, 1715954447, 823032420}},
      {-1, {253983, 66585089, 1958500477, 164426532, 1654695664, 1179835345}},
      {0, {0, 0, 0, 0, 0, 0}},
      {-67100673, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    XorRandom r(c.seed);
    std::vector<std::int32_t> got;
    for (int i = 0; i < 6; ++i) got.push_back(r.Next());
    EXPECT_EQ(got, c.first);
  }
}

TEST(XorRandom, BoundedAndFloatDraws) {
  XorRandom a(1);
  std::vector<std::int32_t> dice;
  // The remainder by the span is added to the lower bound: 270369 % 6 = 3, so the first die shows
  // 1 + 3 = 4.
  for (int i = 0; i < 6; ++i) dice.push_back(a.Next(1, 7));
  EXPECT_EQ(dice, (std::vector<std::int32_t>{4, 6, 3, 2, 5, 2}));
  XorRandom b(1);
  std::vector<std::int32_t> tens;
  for (int i = 0; i < 6; ++i) tens.push_back(b.Next(10));
  EXPECT_EQ(tens, (std::vector<std::int32_t>{9, 1, 6, 5, 6, 9}));
  XorRandom c(1);
  // Each float is the draw's remainder by 32767, divided by 32768: 270369 % 32767 = 8233, and 8233
  // / 32768 = 0.251251220703125.
  const std::vector<float> floats = {0.251251220703125f, 0.10986328125f, 0.316741943359375f,
                                     0.768463134765625f};
  for (float f : floats) EXPECT_EQ(c.Next(0.0f, 1.0f), f);
  // Equal bounds give the bound without a draw.
  XorRandom d(1);
  EXPECT_EQ(d.Next(5, 5), 5);
  EXPECT_EQ(d.Next(), 270369);
  // The state as an int continues the sequence.
  XorRandom e(1);
  e.Next();
  e.Next();
  e.Next();
  // Three draws were made, so the rebuilt generator must continue with the fourth value of the
  // seed 1 sequence.
  XorRandom rebuilt = static_cast<std::int32_t>(e);
  EXPECT_EQ(rebuilt.Next(), 792396775);
  // The float draw stays below 32766/32768 of the span.
  XorRandom g(12345);
  for (int i = 0; i < 2000; ++i) EXPECT_LE(g.Next(0.0f, 1.0f), 32766.0f / 32768.0f);
}

TEST(XorRandom, ZeroBoundsAndSumsHaveFixedResults) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  XorRandom r(1);
  EXPECT_EQ(r.Next(0), 0);
  EXPECT_EQ(r.Seed(), 1);  // no draw
  // With a zero sum no weight can be hit, and the last index is returned; an empty list has no
  // index at all and gives -1.
  EXPECT_EQ(XorRandomUtil::Chance(r, {0, 0}), 1);
  EXPECT_EQ(r.Seed(), 270369);  // the draw is made
  EXPECT_EQ(XorRandomUtil::Chance(r, {}), -1);
  // The count covers all the calls above together.
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Error).size(), 2u);
}

TEST(XorRandomUtil, WeightedPicks) {
  XorRandom r(1);
  // 270369 % 1000 = 369 falls in the first weight.
  EXPECT_EQ(XorRandomUtil::Chance(r, {600, 200, 100, 100}), 0);
  // 67601921 % 1000 = 921 falls in the last.
  EXPECT_EQ(XorRandomUtil::Chance(r, {600, 200, 100, 100}), 3);
  // Roll 0 is at most the running total 0 of the first entry.
  XorRandom zero(0);
  EXPECT_EQ(XorRandomUtil::GetRandomWeightId(zero, 5, {{7, 0}, {8, 5}}), 7);
  XorRandom one(1);
  // A sum of zero returns before the generator is touched, which the unchanged seed confirms.
  EXPECT_EQ(XorRandomUtil::GetRandomWeightId(one, 0, {{7, 5}}), -1);
  EXPECT_EQ(one.Seed(), 1);  // no draw
  // 270369 % 10 = 9: beyond the listed weights (the caller's sum is used as given).
  EXPECT_EQ(XorRandomUtil::GetRandomWeightId(one, 10, {{1, 2}, {2, 3}}), -1);
  XorRandom fl(1);
  // Roll 0.251251220703125 * 4 = 1.0050049 lands in the second entry.
  EXPECT_EQ(XorRandomUtil::GetRandomWeightId(fl, 4.0f, {{1, 1.0f}, {2, 3.0f}}), 2);
  XorRandom fz(1);
  EXPECT_EQ(XorRandomUtil::GetRandomWeightId(fz, 0.0f, {{1, 1.0f}}), -1);
  EXPECT_EQ(fz.Seed(), 1);
}

TEST(FastRandom, ReferenceSequences) {
  FastRandom a(1);
  std::vector<std::int32_t> next;
  for (int i = 0; i < 5; ++i) next.push_back(a.Next());
  // Next() is the low 31 bits of the same draw that NextUInt() returns whole: 2660063188 -
  // 2147483648 = 512579540 for the second value.
  EXPECT_EQ(next, (std::vector<std::int32_t>{273329069, 512579540, 935370717, 1925318465,
                                             932236663}));
  FastRandom b(1);
  std::vector<std::uint32_t> uints;
  for (int i = 0; i < 5; ++i) uints.push_back(b.NextUInt());
  EXPECT_EQ(uints, (std::vector<std::uint32_t>{273329069u, 2660063188u, 3082854365u,
                                               4072802113u, 3079720311u}));
  FastRandom c(1);
  std::vector<std::int32_t> hundred;
  for (int i = 0; i < 8; ++i) hundred.push_back(c.Next(100));
  // The bound scales the draw and is not a remainder: 273329069 / 2^31 * 100 = 12.7, cut to 12.
  EXPECT_EQ(hundred, (std::vector<std::int32_t>{12, 23, 43, 89, 43, 52, 88, 14}));
  FastRandom d(1);
  std::string bits;
  for (int i = 0; i < 33; ++i) bits += d.NextBool() ? '1' : '0';
  // One draw feeds 32 booleans from its highest bit down, and a clear bit reads as true. 273329069
  // is 0x104AABAD, whose leading bits 0001 give 1110. The 33rd boolean needs a second draw,
  // 2660063188, whose top bit is set, hence the final 0.
  EXPECT_EQ(bits, "111011111011010101010100010100100");
  FastRandom e(1);
  EXPECT_EQ(e.NextFixed().RawValue, 4170);  // 273329069 >> 16
  // This is the second draw: 512579540 >> 16 = 7821, then times 2.
  EXPECT_EQ(e.NextScalar(FInt(2)).RawValue, 7821 * 2);
  EXPECT_EQ(FastRandom(5).SeedX(), 5u);
}

TEST(FastRandom, RangesAndEdges) {
  // Reversed bounds take the wide path: values in (5, 10].
  FastRandom r(1);
  std::vector<std::int32_t> wide;
  for (int i = 0; i < 5; ++i) wide.push_back(r.Next(10, 5));
  // The whole 32-bit draw is scaled by the negative span and cut towards zero: 2660063188 / 2^32 *
  // -5 = -3.1 becomes -3, so the second value is 10 - 3 = 7.
  EXPECT_EQ(wide, (std::vector<std::int32_t>{10, 7, 7, 6, 7}));
  // Equal bounds still draw once.
  FastRandom s(1), t(1);
  EXPECT_EQ(s.Next(5, 5), 5);
  // Discarding one draw from t brings it level with s only if the call with equal bounds used one
  // up.
  t.NextUInt();
  EXPECT_EQ(s.NextUInt(), t.NextUInt());
  // A span beyond 2^31 wraps and takes the wide path too.
  FastRandom u(3);
  for (int i = 0; i < 100; ++i) {
    const std::int32_t v = u.Next(INT32_MIN, INT32_MAX);
    EXPECT_GE(v, INT32_MIN);
  }
  FastRandom f(1);
  const float first = f.NextFloat();
  // The product is computed in double and narrowed to float at the end; NextDouble below keeps the
  // same product unnarrowed.
  EXPECT_EQ(first, static_cast<float>(273329069 * FastRandom::REAL_UNIT_INT));
  FastRandom g(1);
  EXPECT_EQ(g.NextFloat(2.0f, 4.0f), 2.0f + 2.0f * first);
  FastRandom h(1);
  // Stretches the unit draw around zero: 0.127 becomes (0.127 - 0.5) * 2 = -0.745.
  EXPECT_EQ(h.NextFloatZeroCenter(), (first - 0.5f) * 2.0f);
  FastRandom k(1);
  EXPECT_EQ(k.NextDouble(), 273329069 * FastRandom::REAL_UNIT_INT);
  EXPECT_EQ(FastRandom(1).Next(0), 0);
  EXPECT_LE(FastRandom(1).Next(-100), 0);
}

TEST(FastRandom, BytesUseOneDrawPerFourBytes) {
  FastRandom r(7);
  std::vector<std::uint8_t> buffer(5);
  r.NextBytes(buffer);
  // Draws 273324955 (0x104A9B9B) and 2660067298 (0x9E8D67E2).
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{0x9B, 0x9B, 0x4A, 0x10, 0xE2}));
  // Two skipped draws line this generator up with r, as the dropped bytes are not kept for later.
  FastRandom same(7);
  same.NextUInt();
  same.NextUInt();
  EXPECT_EQ(r.NextUInt(), same.NextUInt());
  std::vector<std::uint8_t> empty;
  FastRandom q(7);
  // An empty buffer costs no draw, so the first value for seed 7 is still to come.
  q.NextBytes(empty);
  EXPECT_EQ(q.NextUInt(), 273324955u);
}

TEST(FastRandom, StreamFormRestoresTheWholeState) {
  FastRandom r(1);
  r.SetRandomGenerations(9);
  // Five reads leave the boolean buffer partly used, so the stream has to carry the buffer and its
  // mask as well as the generator words.
  for (int i = 0; i < 5; ++i) r.NextBool();
  Serialization::ByteBufferStream stream;
  r.Write(stream);
  ASSERT_EQ(stream.Bytes().size(), 28u);
  EXPECT_EQ(r.TypeID(), 2);
  // x is the third start word after one draw; RandomGenerations at 16..19.
  EXPECT_EQ(stream.Bytes()[16], 9);
  // The mask starts at 0x80000000 and moves down one bit per further read: four shifts give
  // 0x08000000, whose high byte comes last.
  EXPECT_EQ(stream.Bytes()[27], 0x08);  // bit mask 0x08000000 after five reads

  Serialization::ByteBufferStream reader(stream.Bytes());
  // A different seed makes sure that matching output can only come from Read.
  FastRandom back(12345);
  back.Read(reader);
  EXPECT_EQ(back.RandomGenerations(), 9);
  // The next 27 booleans come from the same buffered draw, then both draw alike.
  for (int i = 0; i < 27; ++i) EXPECT_EQ(back.NextBool(), r.NextBool()) << i;
  EXPECT_EQ(back.NextUInt(), r.NextUInt());
  EXPECT_EQ(back.SeedX(), r.SeedX());
}

TEST(Chance, RollsOverRunningSums) {
  Chance table;
  table.Add(3);
  table.Add(0);
  table.Add(2);
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(table[2], 2);
  EXPECT_EQ(table.Prepare(), 5);
  Eng::Device device;
  Eng::Device::Scope scope(device);
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  device.SetRandomSource(scripted);
  // The running sums are 3, 3 and 5. Rolls 0 to 2 give index 0 and rolls 3 and 4 give index 2; the
  // zero weight at index 1 adds no width and cannot be hit.
  const std::vector<std::pair<int, int>> rolls = {{0, 0}, {2, 0}, {3, 2}, {4, 2}};
  for (const auto& [roll, index] : rolls) {
    scripted->PushInt(roll);
    EXPECT_EQ(table.RollEngine(), index) << roll;
  }
  // Filtered: only index 2 passes, so every roll in [0, 2) gives 2.
  scripted->PushInt(1);
  EXPECT_EQ(table.RollEngine([](int i) { return i == 2; }), 2);
  EXPECT_EQ(table.RollEngine([](int) { return false; }), -1);
  // Four plain rolls, one filtered roll and the roll whose filter rejects everything: that last
  // one still draws although it returns -1.
  EXPECT_EQ(scripted->DrawCount(), 6u);
  // Weights added after Prepare take part only after the next one.
  table.Add(10);
  scripted->PushInt(4);
  EXPECT_EQ(table.RollEngine(), 2);
  table.Reset();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Prepare(), 0);
  Chance unprepared;
  unprepared.Add(1);
  // Without Prepare there are no running sums to search, so the added weight has no effect.
  EXPECT_EQ(unprepared.RollEngine(), -1);
}

TEST(Chance, FastRandomPicks) {
  Chance table;
  table.Add(50);
  table.Add(50);
  table.Prepare();
  // Equal seeds let mirror repeat the draw that Roll makes inside the table.
  FastRandom r(1), mirror(1);
  EXPECT_EQ(table.Roll(r), mirror.Next(100) < 50 ? 0 : 1);  // 12: first half
  FastRandom m(1);
  EXPECT_EQ(MathUtil::Chance(m, std::vector<std::int32_t>{600, 200, 100, 100}), 0);  // Next(1000) = 127
  // Without a generator the answer is false, even at 100 percent.
  EXPECT_FALSE(MathUtil::Chance(nullptr, FInt(100)));
  FastRandom p(1);
  EXPECT_TRUE(MathUtil::Chance(&p, FInt(100)));
  FastRandom q(1);
  // NextScalar(100) of the first draw: raw 4170 * 100 = 12.7 and a bit.
  EXPECT_FALSE(MathUtil::Chance(&q, FInt(12)));
  FastRandom q2(1);
  EXPECT_TRUE(MathUtil::Chance(&q2, FInt(13)));
}

// Puts a recorded, scripted random source on a current device for each test. Values pushed to
// _scripted come back from the helpers' draws in push order, while _recording keeps the bounds.
// _scope is built from _device, so it must be declared after it.
class RandomUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _scripted = std::make_shared<Eng::ScriptedRandom>();
    _recording = std::make_shared<Eng::RecordingRandom>(*_scripted);
    _device.SetRandomSource(_recording);
  }
  std::size_t Draws() const { return _recording->DrawCount(); }
  Eng::Device _device;
  Eng::Device::Scope _scope{_device};
  std::shared_ptr<Eng::ScriptedRandom> _scripted;
  std::shared_ptr<Eng::RecordingRandom> _recording;
};

TEST_F(RandomUtilTest, CoinsAndCoefficients) {
  _scripted->PushInt(1);
  _scripted->PushInt(0);
  EXPECT_TRUE(RandomUtil::FlipCoin());
  EXPECT_FALSE(RandomUtil::FlipCoin());
  _scripted->PushFloat(0.5f);
  // The comparison is strict: a draw equal to the coefficient fails.
  EXPECT_FALSE(RandomUtil::CheckCoef(0.5f));
  _scripted->PushFloat(0.25f);
  EXPECT_TRUE(RandomUtil::CheckCoef(0.5f));
  ASSERT_EQ(Draws(), 4u);
  EXPECT_EQ(_recording->Calls()[0].b, 2);
  _scripted->PushInt(3);
  EXPECT_EQ(RandomUtil::RandomFromRange(RangeInt(1, 3)), 3);
  // The fifth call overall; the upper bound is Max + 1 = 4 because the integer draw excludes it.
  EXPECT_EQ(_recording->Calls()[4].b, 4);
}

TEST_F(RandomUtilTest, ManyAndSequences) {
  for (int v : {2, 2, 0, 1, 5}) _scripted->PushInt(v);
  // The repeated 2 costs a draw without being stored, so three values take four draws and the 5
  // stays queued for the next call.
  EXPECT_EQ(RandomUtil::GetMany(3, 0, 3), (std::vector<std::int32_t>{2, 0, 1}));
  EXPECT_EQ(Draws(), 4u);
  // A range with too few values stops after the 1001st draw.
  const auto few = RandomUtil::GetMany(5, 0, 3);
  EXPECT_LE(few.size(), 3u);
  EXPECT_EQ(Draws(), 4u + 1001u);
  // Inside-out shuffle with j = 0, 0, 1, 0: [0], [1, 0], [1, 2, 0], [3, 2, 0, 1].
  for (int v : {0, 0, 1, 0}) _scripted->PushInt(v);
  EXPECT_EQ(RandomUtil::GetManySequence(4), (std::vector<std::int32_t>{3, 2, 0, 1}));
  EXPECT_EQ(Draws(), 1005u + 4u);
  const auto& calls = _recording->Calls();
  EXPECT_EQ(calls[calls.size() - 1].b, 4);  // the last draw is in [0, 4)
}

TEST_F(RandomUtilTest, RandomUnlessIsBounded) {
  for (int v : {1, 1, 4}) _scripted->PushInt(v);
  // The callback returns true to reject: both 1s are refused and 4 ends the search on the third
  // draw.
  EXPECT_EQ(RandomUtil::RandomUnless(0, 5, [](int v) { return v == 1; }), 4);
  EXPECT_EQ(Draws(), 3u);
  // Nothing accepted by a draw: the ascending scan finds 3 after 1001 draws.
  EXPECT_EQ(RandomUtil::RandomUnless(0, 5, [](int v) { return v != 3; }), 3);
  EXPECT_EQ(Draws(), 3u + 1001u);
  // Nothing accepted at all: the last draw is kept.
  EXPECT_EQ(RandomUtil::RandomUnless(2, 5, [](int) { return true; }), 2);
  // One error for each of the two calls that ran out of draws; the first call found its value and
  // logged nothing.
  EXPECT_EQ(_device.Log().Messages(Eng::LogType::Error).size(), 2u);
}

TEST_F(RandomUtilTest, VectorHelpersDrawInOrder) {
  for (float v : {1.0f, 2.0f, 3.0f}) _scripted->PushFloat(v);
  Vector3 out;
  RandomUtil::RandomRange({0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, out);
  EXPECT_TRUE(out.Equals({1.0f, 2.0f, 3.0f}));
  // A reference to the live list, so later size-based lookups see the newest calls.
  const auto& c = _recording->Calls();
  EXPECT_EQ(c[1].a, -2);
  EXPECT_EQ(c[2].b, 3);
  // Ellipsoid: a direction (3, 4, 0) normalised, times 0.5, scaled by bounds.
  for (float v : {0.3f, 0.4f, 0.0f, 0.5f}) _scripted->PushFloat(v);
  // (0.3, 0.4, 0) has length 0.5 and normalises to (0.6, 0.8, 0); times 0.5 and then times 2
  // leaves it unchanged.
  EXPECT_TRUE(RandomUtil::RandomEllipsoid({2.0f, 2.0f, 2.0f}) == Vector3(0.6f, 0.8f, 0.0f));
  EXPECT_EQ(Draws(), 7u);
  for (float v : {0.3f, 0.4f, 0.5f}) _scripted->PushFloat(v);
  EXPECT_TRUE(RandomUtil::RandomInCircleXY(2.0f) == Vector2(0.6f, 0.8f));
  for (float v : {0.0f, -1.0f}) _scripted->PushFloat(v);
  EXPECT_TRUE(RandomUtil::RandomOnCircleXY(3.0f).Equals({0.0f, -3.0f}));
  for (float v : {0.5f, -1.0f}) _scripted->PushFloat(v);
  // x is 0.5 + 10 and z is -1 + 20; y comes straight from the centre.
  EXPECT_TRUE(RandomUtil::RandomInRectXZ(4.0f, 2.0f, {10.0f, 5.0f, 20.0f}).Equals({10.5f, 5.0f, 19.0f}));
  EXPECT_EQ(c[c.size() - 2].a, -2);  // the x draw first, in [-w/2, w/2]
  for (float v : {1.5f, 2.5f}) _scripted->PushFloat(v);
  EXPECT_TRUE(RandomUtil::RandomInRect(Eng::Rect(1.0f, 2.0f, 1.0f, 1.0f)).Equals({1.5f, 2.5f}));
  EXPECT_EQ(c[c.size() - 1].a, 2);
  EXPECT_EQ(c[c.size() - 1].b, 3);
  for (float v : {7.0f, 8.0f, 9.0f}) _scripted->PushFloat(v);
  EXPECT_TRUE(RandomUtil::Random(Vector3::Zero(), {10.0f, 10.0f, 10.0f}).Equals({7.0f, 8.0f, 9.0f}));
  EXPECT_EQ(Draws(), 7u + 3u + 2u + 2u + 2u + 3u);
}

}  // namespace
}  // namespace Quarn
