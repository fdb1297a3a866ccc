/*
 * Pins down the numbers the linker gives out and what they resolve to, first on the linker alone
 * and then through real messages. Themes builds small trees of themes and modes, so that linking a
 * theme also links its modes. The last test links equal trees on two devices and checks that a
 * number written by one finds the other's own object.
 */
#include "core/serialization/data_linker.h"

#include <gtest/gtest.h>

#include "core/serialization/serialization_test_support.h"

namespace Quarn::Serialization::Testing {
namespace {

// Mode numbers run on across themes: Themes(2, 3) gives the first theme 0 to 2 and the second 3 to
// 5.
std::vector<std::shared_ptr<Theme>> Themes(int themes, int modes, int firstNumber = 0) {
  std::vector<std::shared_ptr<Theme>> out;
  int number = firstNumber;
  for (int t = 0; t < themes; ++t) {
    auto theme = std::make_shared<Theme>();
    theme->Name = "theme " + std::to_string(t);
    theme->Modes.emplace();
    for (int m = 0; m < modes; ++m) {
      auto mode = std::make_shared<Mode>();
      mode->Number = number++;
      theme->Modes->push_back(mode);
    }
    out.push_back(theme);
  }
  return out;
}

using DataLinkerTest = SerializerTest;

TEST_F(DataLinkerTest, PermanentNumbersGoDepthFirst) {
  auto themes = Themes(2, 3);
  DataLinkerUtil::Add(*linker, themes);
  // The first theme is n = 0 and gets 3, its modes are n = 1 to 3 and get 7, 11 and 15. The second
  // theme is therefore n = 4 and gets 4 × 4 + 3 = 19.
  EXPECT_EQ(themes[0]->BufferIndex(), 3);
  EXPECT_EQ(themes[1]->BufferIndex(), 19);
  std::vector<std::int32_t> modes;
  for (auto& t : themes)
    for (auto& m : *t->Modes) modes.push_back(m->BufferIndex());
  EXPECT_EQ(modes, (std::vector<std::int32_t>{7, 11, 15, 23, 27, 31}));
  EXPECT_EQ(linker->Objects().size(), 8u);

  // Linking again, directly or through another object, changes nothing.
  linker->AddLink((*themes[1]->Modes)[0]);
  auto holder = std::make_shared<Theme>();
  holder->Modes = themes[0]->Modes;
  linker->AddLink(holder);
  EXPECT_EQ((*themes[1]->Modes)[0]->BufferIndex(), 23);
  // Only the holder is new: its modes are skipped, so it takes n = 8 and gets 35.
  EXPECT_EQ(holder->BufferIndex(), 35);
  EXPECT_EQ(linker->Objects().size(), 9u);

  EXPECT_EQ(linker->Get(5), linker->Objects()[2]);
  EXPECT_EQ(linker->Get(1), themes[0]);
  // Index 19 shifts to 9, one past the last of the nine links.
  EXPECT_THROW(linker->Get(2 * 9 + 1), System::ArgumentOutOfRangeException);
  EXPECT_THROW(linker->Get(-1), System::ArgumentOutOfRangeException);
}

TEST_F(DataLinkerTest, TemporaryLinks) {
  auto a = std::make_shared<Mode>();
  auto b = std::make_shared<Mode>();
  linker->AddTemporaryLink(a, 2);
  EXPECT_EQ(a->BufferIndex(), 9);
  EXPECT_EQ(linker->Get(4), a);
  EXPECT_THROW(linker->Get(6), System::KeyNotFoundException);
  // An id outside the range is logged and linked all the same.
  linker->AddTemporaryLink(b, 1 << 30);
  EXPECT_EQ(_device.Log().Messages(),
            (std::vector<std::string>{"[Error] Linker error. 1073741824 is too big!"}));
  // 4 × 2^30 wraps to 0 in 32 bits, which leaves a reference of 1, the same as for temporary id 0.
  EXPECT_EQ(b->BufferIndex(), static_cast<std::int32_t>(4u * (1u << 30) + 1u));
  linker->ClearTemporary();
  EXPECT_THROW(linker->Get(4), System::KeyNotFoundException);
  EXPECT_EQ(a->BufferIndex(), 9);

  auto c = std::make_shared<Mode>();
  linker->AddLink(c);
  linker->RemoveLink(c);
  EXPECT_EQ(c->BufferIndex(), 0);
  EXPECT_TRUE(linker->Objects().empty());
}

// Two devices build equal tables and link them in the same order: a
// message naming a linked row is 12 bytes and reads as the reader's own row.
TEST_F(DataLinkerTest, ALinkedRowTravelsAsItsNumber) {
  auto ours = Themes(1, 2);
  DataLinkerUtil::Add(*linker, ours);
  const Bytes bytes = serializer->Serialize((*ours[0]->Modes)[1]);
  // The second mode is n = 2, so its reference is 11, the 0x0B here.
  EXPECT_EQ(bytes, (Bytes{0x08, 0, 0, 0, 0x0B, 0, 0, 0, 0, 0, 0, 0}));

  Eng::Device other;
  Eng::Device::Scope scope(other);
  auto theirs = Themes(1, 2);
  auto theirLinker = std::make_shared<DataLinker>();
  DataLinkerUtil::Add(*theirLinker, theirs);
  EngineStreamSerializer reader(TestRegistry(), 1024);
  reader.SetLinker(theirLinker);
  reader.SetBytes(std::span<const std::uint8_t>(bytes));
  // Comparing shared pointers tests identity: the reader returns its own row, not an equal copy.
  EXPECT_EQ(reader.Deserialize<Mode>(), (*theirs[0]->Modes)[1]);

  // An object holding a linked row carries only the reference.
  auto record = std::make_shared<Theme>();
  record->Modes = std::vector<std::shared_ptr<Mode>>{(*ours[0]->Modes)[0]};
  const Bytes holder = serializer->Serialize(record);
  reader.SetBytes(std::span<const std::uint8_t>(holder));
  auto back = reader.Deserialize<Theme>();
  EXPECT_EQ((*back->Modes)[0], (*theirs[0]->Modes)[0]);
}

}  // namespace
}  // namespace Quarn::Serialization::Testing
