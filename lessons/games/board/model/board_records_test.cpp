// The board's records on the wire, its places and slots, and two devices
// laying the same board and tasks from one start packet.
#include "lessons/games/board/model/board_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lessons/games/board/rules/board_logic.h"
#include "lessons/games/board/rules/task_data_generator.h"
#include "lessons/games/board/testing/board_test_support.h"
#include "lessons/games/testing/lesson_games_test_support.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Dedoreruz::Lessons::WanderingBoard {
namespace {

using namespace Testing;
using Quarn::Serialization::EngineStreamSerializerUtil::Deserialize;
using Quarn::Serialization::EngineStreamSerializerUtil::Serialize;
using Bytes = std::vector<std::uint8_t>;

// Little-endian pieces of a message's contents.
struct Wire {
  Bytes bytes;
  Wire& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Wire& Bool(bool v) {
    bytes.push_back(v ? 1 : 0);
    return *this;
  }
  Wire& Str(const std::string& ascii) {
    const auto word = static_cast<std::uint16_t>(2 * ascii.size() + 1);
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    for (char c : ascii) {
      bytes.push_back(static_cast<std::uint8_t>(c));
      bytes.push_back(0);
    }
    return *this;
  }
};

// The contents of a one-object message: after the header offset and the
// root reference, up to the header.
Bytes Contents(const Bytes& message) {
  std::int32_t header = 0;
  std::memcpy(&header, message.data(), 4);
  return Bytes(message.begin() + 8, message.begin() + header);
}

ActivityProperties Properties(std::initializer_list<std::pair<std::string, std::string>> rows) {
  ActivityProperties properties;
  for (const auto& [key, value] : rows) properties[key] = value;
  return properties;
}

// A start packet: seed -123456, special tiles, actor 3 plays "Bear",
// letters A and B.
std::shared_ptr<StartStatePacket> SamplePacket() {
  auto packet = std::make_shared<StartStatePacket>();
  packet->Seed = -123456;
  packet->Settings = std::make_shared<DuzuvezezBoardLessonSettings>();
  packet->Settings->UseSpecialBlocks = true;
  packet->Settings->HeroActorIds = std::vector<std::int32_t>{3};
  packet->Settings->Heroes = std::vector<std::optional<std::string>>{"Bear"};
  packet->Rules = std::make_shared<RulesData>();
  packet->Rules->Letters = {u'A', u'B'};
  return packet;
}

class BoardRecordsTest : public ::testing::Test {
 protected:
  Eng::Device device{Eng::DeviceOptions{}};
  Eng::Device::Scope scope{device};
  std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> serializer = InstallBoardSerializer();
};

TEST_F(BoardRecordsTest, RulesFromTheActivityProperties) {
  auto properties = Properties({{"TASK", "number, Addition"}, {"type", "sayword"}, {"min", "2"}, {"MAX", "9"},
                                {"mayBeZeroTerm", "false"}, {"letters", "a,b,c"}});
  auto rules = RulesData::FromProperties(&properties);
  EXPECT_EQ(static_cast<int>(rules->Task), 5);
  EXPECT_EQ(rules->Type, GameType::SayWord);
  EXPECT_EQ(rules->Min, 2);
  EXPECT_EQ(rules->Max, 9);
  EXPECT_FALSE(rules->MayBeZeroTerm);
  EXPECT_EQ(rules->Letters, (std::vector<char16_t>{u'a', u'b', u'c'}));
  EXPECT_EQ(Contents(Serialize(rules)), Wire().I32(5).I32(1).I32(2).I32(9).Bool(false).I32(3).I32(97).I32(98).I32(99).bytes);

  // Absent or unreadable values give the defaults.
  auto odd = Properties({{"task", "Numbers"}, {"type", "Chess"}, {"min", "x"}, {"mayBeZeroTerm", "maybe"}});
  auto defaults = RulesData::FromProperties(&odd);
  EXPECT_EQ(static_cast<int>(defaults->Task), 0);
  EXPECT_EQ(defaults->Type, GameType::Math);
  EXPECT_EQ(defaults->Min, 0);
  EXPECT_TRUE(defaults->MayBeZeroTerm);
  EXPECT_TRUE(defaults->Letters.empty());
  EXPECT_EQ(Contents(Serialize(RulesData::FromProperties(nullptr))),
            Wire().I32(0).I32(0).I32(0).I32(0).Bool(true).I32(0).bytes);
  auto pattern = Properties({{"task", "Pattern"}, {"type", "FindPicture"}, {"letters", "Sun,moon"}});
  auto find = RulesData::FromProperties(&pattern);
  EXPECT_EQ(static_cast<int>(find->Task), 2);
  EXPECT_EQ(find->Type, GameType::FindPicture);
  EXPECT_EQ(find->Letters, (std::vector<char16_t>{u'S', u'm'}));
  // Totals the dice tasks cannot show as meant are a content warning.
  auto big = Properties({{"task", "Pattern"}, {"max", "12"}});
  RulesData::FromProperties(&big);
  auto small = Properties({{"task", "Addition"}, {"min", "1"}, {"max", "5"}, {"mayBeZeroTerm", "false"}});
  RulesData::FromProperties(&small);
  EXPECT_TRUE(::Lessons::Games::Testing::Logged(device, "[Log] The board's dice tasks up to 12 show a dice above 5"));
  EXPECT_TRUE(::Lessons::Games::Testing::Logged(device, "[Log] The board's sums from 1 without a zero term start at 2"));
  for (const auto& [text, type] : std::vector<std::pair<std::string, GameType>>{
           {"1", GameType::SayWord}, {"2", GameType::FindPicture}, {"7", GameType::Math}, {" findpicture ", GameType::FindPicture}}) {
    auto typed = Properties({{"type", text}});
    EXPECT_EQ(RulesData::FromProperties(&typed)->Type, type) << text;
  }
}

// A sum is at least 1 + 1 without a zero term and 0 + 0 with one. Below
// that the generator's right term falls to -1 (the "no right term" mark) or
// lower, so the sum shown and its answer disagree: the rules start such
// totals at the smallest, with a content warning; other rules are read as
// they are and draw exactly as before.
TEST_F(BoardRecordsTest, SumsBelowTheirSmallestTotalStartThere) {
  struct Case {
    const char *task, *min, *max, *zero;
    std::int32_t readMin, readMax;
    const char* warning;  // none: read as written
  };
  const std::vector<Case> cases = {
      {"Addition", "1", "5", "false", 2, 5, "The board's sums from 1 without a zero term start at 2"},
      {"Number,Addition", "0", "1", "false", 2, 2, "The board's sums from 0 without a zero term start at 2"},
      {"Addition", "-3", "4", "true", 0, 4, "The board's sums from -3 with a zero term start at 0"},
      {"Pattern,Addition", "2", "9", "false", 2, 9, nullptr},
      {"Addition", "0", "9", "true", 0, 9, nullptr},
      {"Number", "0", "5", "false", 0, 5, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.task) + " " + c.min + ".." + c.max);
    auto properties = Properties({{"task", c.task}, {"min", c.min}, {"max", c.max}, {"mayBeZeroTerm", c.zero}});
    const auto before = ::Lessons::Games::Testing::LogOf(device).size();
    auto rules = RulesData::FromProperties(&properties);
    EXPECT_EQ(rules->Min, c.readMin);
    EXPECT_EQ(rules->Max, c.readMax);
    const auto log = ::Lessons::Games::Testing::LogOf(device);
    if (c.warning) {
      EXPECT_TRUE(::Lessons::Games::Testing::Logged(device, std::string("[Log] ") + c.warning));
    } else {
      EXPECT_EQ(log.size(), before) << "no warning";
    }
    for (std::int32_t seed = -400; seed < 400; seed += 7) {
      const auto t = TaskDataGenerator(seed, rules->Task, rules->Min, rules->Max, rules->MayBeZeroTerm).Generate();
      const std::int32_t total = t->LeftValue + std::max(0, t->RightValue);
      EXPECT_TRUE(total >= rules->Min && total <= rules->Max) << t->ToString();
      if (t->IsAddition) {
        EXPECT_GE(t->RightValue, 0) << t->ToString();
      }
    }
  }
  // The fault the rules keep away: total 0 without a zero term draws the
  // left term from [1, -1), and the right term is -1 or -2.
  std::set<std::int32_t> rights;
  for (std::int32_t seed = 1; seed < 60; ++seed)
    rights.insert(TaskDataGenerator(seed, static_cast<LessonTask>(4), 0, 0, false).Generate()->RightValue);
  EXPECT_EQ(rights, (std::set<std::int32_t>{-2, -1}));
}

TEST_F(BoardRecordsTest, SettingsAndStartPacketOnTheWire) {
  auto settings = std::make_shared<DuzuvezezBoardLessonSettings>();
  EXPECT_EQ(Contents(Serialize(settings)), Wire().I32(0).I32(0).Bool(false).Bool(false).Bool(false).I32(0).I32(0).bytes);
  settings->IsTeacherHaveHero = true;
  settings->DraggableHero = true;
  settings->HeroActorIds = std::vector<std::int32_t>{2, 1};
  settings->Heroes = std::vector<std::optional<std::string>>{"Fox", "Owl"};
  EXPECT_EQ(Contents(Serialize(settings)),
            Wire().I32(0).I32(0).Bool(true).Bool(false).Bool(true).I32(2).I32(2).I32(1).I32(2).Str("Fox").Str("Owl").bytes);
  settings->HeroActorIds.reset();
  settings->Heroes.reset();
  EXPECT_EQ(Contents(Serialize(settings)), Wire().I32(0).I32(0).Bool(true).Bool(false).Bool(true).I32(-1).I32(-1).bytes);

  auto packet = SamplePacket();
  auto read = Deserialize<StartStatePacket>(Serialize(packet));
  ASSERT_TRUE(read && read->Settings && read->Rules);
  EXPECT_EQ(read->Seed, -123456);
  EXPECT_TRUE(read->Settings->UseSpecialBlocks);
  EXPECT_EQ(*read->Settings->HeroActorIds, std::vector<std::int32_t>{3});
  EXPECT_EQ(*read->Settings->Heroes, (std::vector<std::optional<std::string>>{"Bear"}));
  EXPECT_EQ(read->Rules->Letters, (std::vector<char16_t>{u'A', u'B'}));

  auto position = Deserialize<PositionData>(Serialize(std::make_shared<PositionData>(Eng::Vector3(1.5f, -2, 0.25f))));
  EXPECT_EQ(position->ToVector3(), Eng::Vector3(1.5f, -2, 0.25f));
  auto task = std::make_shared<DiceTaskData>();
  task->IsAddition = true;
  task->LeftValue = 3;
  task->RightValue = 4;
  task->IsRightDice = true;
  EXPECT_EQ(Contents(Serialize(task)), Wire().Bool(true).I32(3).I32(4).Bool(false).Bool(true).bytes);
}

// The whole start message as the master sends it: the header offset, the
// root reference, the three objects' contents in graph order (the packet,
// its settings, its rules), then the count and one type id per object.
TEST_F(BoardRecordsTest, StartPacketMessageByteForByte) {
  auto packet = SamplePacket();
  packet->Rules->Task = static_cast<LessonTask>(5);
  packet->Rules->Min = 2;
  packet->Rules->Max = 9;
  const Bytes expected = {
      0x52, 0x00, 0x00, 0x00,  // the header at 82
      0x02, 0x00, 0x00, 0x00,  // root: object 1, the packet
      // the packet: Seed -123456, Settings object 2, Rules object 3
      0xC0, 0x1D, 0xFE, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,
      // the settings: no creation settings, no activity; teacher hero no,
      // special tiles yes, dragging no; actor ids [3]; heroes ["Bear"]
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x42, 0x00, 0x65, 0x00, 0x61, 0x00, 0x72, 0x00,
      // the rules: task 5, math, 2..9, no zero term, letters 'A' 'B'
      0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x02,
      0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00,
      // three objects: 21, 23, 36
      0x03, 0x00, 0x00, 0x00, 0x15, 0x00, 0x17, 0x00, 0x24, 0x00};
  EXPECT_EQ(Serialize(packet), expected);
  auto read = Deserialize<StartStatePacket>(expected);
  ASSERT_TRUE(read && read->Settings && read->Rules);
  EXPECT_EQ(Serialize(read), expected) << "read and written again unchanged";
}

// A peer's message is bounded by its own length: a letter or slot count
// the message cannot hold fails the read before anything is made.
TEST_F(BoardRecordsTest, LyingCountsFailTheRead) {
  auto rules = std::make_shared<RulesData>();
  rules->Letters = {u'A'};
  Bytes message = Serialize(rules);
  // The letter count sits after four int32 and one bool.
  const std::size_t countAt = 8 + 17;
  for (std::int32_t count : {1000, 2147483647}) {
    Bytes bad = message;
    std::memcpy(bad.data() + countAt, &count, 4);
    EXPECT_ANY_THROW(Deserialize<RulesData>(bad));
  }
  Bytes none = message;
  const std::int32_t minusOne = -1;
  std::memcpy(none.data() + countAt, &minusOne, 4);
  EXPECT_ANY_THROW(Deserialize<RulesData>(none)) << "the bytes after the count no longer fit";

  auto model = std::make_shared<Model>();
  Bytes modelMessage = Serialize(model);
  const std::int32_t many = 100000;
  std::memcpy(modelMessage.data() + 8 + 4, &many, 4);  // the start slots' count
  EXPECT_ANY_THROW(Deserialize<Model>(modelMessage));
}

// The tile grids have wire ids but no way to read or write them: a peer's
// message that lists one, even without its contents, is refused.
TEST_F(BoardRecordsTest, AMessageListingATileGridIsRefused) {
  for (const std::uint16_t id : {39, 40, 0x8000 | 39, 0x8000 | 40}) {
    SCOPED_TRACE(id);
    // Header word 8, the root (object 1), one object of that id.
    Bytes message = Wire().I32(8).I32(2).I32(1).bytes;
    message.push_back(static_cast<std::uint8_t>(id));
    message.push_back(static_cast<std::uint8_t>(id >> 8));
    try {
      Deserialize<Quarn::Serialization::IStreamSerializablePointer>(message);
      ADD_FAILURE() << "read";
    } catch (const System::InvalidOperationException& e) {
      EXPECT_EQ(e.Message().rfind(
                    "Can not find ReadFunc for generic type Quarn.Grid.Grid`1[Dedoreruz.Lessons.WanderingBoard.Tile", 0),
                0u)
          << e.Message();
    }
  }
}

TEST_F(BoardRecordsTest, ModelAndHeroRecords) {
  auto model = std::make_shared<Model>();
  model->Seed = 99;
  model->RoundIndex = 2;
  model->GridSize = {6, 4};
  model->Rules = std::make_shared<RulesData>();
  auto hero = std::make_shared<Model::Hero>();
  hero->Skin = "Fox";
  hero->TargetPositionIndex = 5;
  model->Heroes = {hero};
  model->StartOccupiedPositions[1] = hero;
  auto read = Deserialize<Model>(Serialize(model));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Seed, 99);
  EXPECT_EQ(read->RoundIndex, 2);
  EXPECT_EQ(read->GridSize, (Quarn::Integer2{6, 4}));
  ASSERT_EQ(read->Heroes.size(), 1u);
  EXPECT_EQ(read->StartOccupiedPositions[1], read->Heroes[0]) << "one hero object, referred to twice";
  EXPECT_FALSE(read->StartOccupiedPositions[0]);
  EXPECT_EQ(read->Heroes[0]->Skin, "Fox");
  EXPECT_EQ(read->Heroes[0]->TargetPositionIndex, 5);
  EXPECT_FALSE(read->Heroes[0]->Player) << "no room lists the owner here";
  EXPECT_EQ(Contents(Serialize(hero)), Wire().Str("Fox").I32(-1).I32(0).I32(5).I32(-1).bytes);
  EXPECT_TRUE(::Lessons::Games::Testing::Logged(device, "[Log] Player.ActorNumber-1"));
}

TEST_F(BoardRecordsTest, HeroesTakeTheFirstFreeSlot) {
  Model model;
  LayNumberTiles(model, 8);
  std::vector<Model::HeroPtr> heroes;
  for (int i = 0; i < 4; ++i) {
    heroes.push_back(std::make_shared<Model::Hero>());
    EXPECT_EQ(model.SetHeroPosition(heroes.back(), -1), i);
  }
  // Four heroes in one place: every slot taken, each still finds its own.
  EXPECT_EQ(Model::GetFreePosition(nullptr, model.StartOccupiedPositions), -1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(model.GetFreePositionIndex(-1, heroes[static_cast<std::size_t>(i)]), i);

  // Tile 5 holds a hero in slot 0; a hero moving there from tile 3 gets
  // slot 1 and frees its slot on tile 3.
  EXPECT_EQ(model.SetHeroPosition(heroes[0], 5), 0);
  EXPECT_EQ(model.SetHeroPosition(heroes[1], 3), 0);
  EXPECT_EQ(model.StartOccupiedPositions[1], nullptr);
  EXPECT_EQ(model.GetFreePositionIndex(5, heroes[1]), 1) << "where it will stand, asked before the move";
  EXPECT_EQ(model.SetHeroPosition(heroes[1], 5), 1);
  EXPECT_EQ(model.Path[3]->OccupiedPositions[0], nullptr);
  EXPECT_EQ(model.Path[5]->OccupiedPositions[1], heroes[1]);
  EXPECT_EQ(model.SetHeroPosition(heroes[0], 12), 0) << "beyond the last tile is the finish area";
  EXPECT_EQ(model.EndOccupiedPositions[0], heroes[0]);
  // Set again on its own place, the hero leaves its slot first and takes
  // the first free one (the slot hero 0 left).
  EXPECT_EQ(model.SetHeroPosition(heroes[1], 5), 0);
  EXPECT_EQ(model.Path[5]->OccupiedPositions[0], heroes[1]);
  EXPECT_EQ(model.Path[5]->OccupiedPositions[1], nullptr);
  model.ClearPositions();
  EXPECT_EQ(model.StartOccupiedPositions[2], nullptr);
  EXPECT_EQ(model.EndOccupiedPositions[0], nullptr);
}

// The master's start packet reaches a second device as bytes; both lay the
// same board and make the same dice task for every turn.
TEST(BoardCrossDeviceTest, OneStartPacketLaysTheSameBoardAndTasksOnEveryDevice) {
  struct Side {
    Eng::Device device{Eng::DeviceOptions{}};
    std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> serializer;
    std::vector<LetterImagesSettings> letters;
  };
  auto setUp = [](Side& side) {
    Eng::Device::Scope scope(side.device);
    side.serializer = InstallBoardSerializer();
    side.letters = {Letter("A", {"apple", "ant", "axe"}), Letter("B", {"ball", "bee"}), Letter("C", {"cat", "cow"})};
  };
  Side master, pupil;
  setUp(master);
  setUp(pupil);

  struct Board {
    std::string tiles;
    std::vector<std::string> tasks;
  };
  auto play = [](Side& side, const StartStatePacket& packet) {
    Eng::Device::Scope scope(side.device);
    auto model = std::make_shared<Model>();
    model->Setup(packet.Seed, {6, 4}, {}, packet.Rules);
    auto logic = CreateLogic(packet.Settings, model, side.letters);
    LayTiles(*model, logic->GenerateTiles());
    Board board;
    for (const auto& tile : model->Path) {
      const auto& d = *tile->Data();
      board.tiles += std::to_string(static_cast<int>(d.Type)) + "@" + std::to_string(d.Pos.X) + "," +
                     std::to_string(d.Pos.Y) + (d.Letter ? *d.Letter : "");
      if (d.SpriteNames)
        for (const auto& name : *d.SpriteNames) board.tiles += "/" + name;
      board.tiles += " ";
    }
    for (std::int32_t round = 1; round <= 4; ++round)
      for (std::int32_t turn = 0; turn < 3; ++turn)
        board.tasks.push_back(TaskDataGenerator(TaskDataGenerator::TaskSeed(model->Seed, round, turn), model->Rules->Task,
                                                model->Rules->Min, model->Rules->Max, model->Rules->MayBeZeroTerm)
                                  .Generate()
                                  ->ToString());
    return board;
  };

  const std::vector<ActivityProperties> activities = {
      Properties({{"task", "Addition"}, {"min", "2"}, {"max", "10"}}),
      Properties({{"task", "Number,Pattern"}, {"min", "1"}, {"max", "9"}, {"mayBeZeroTerm", "false"}}),
      Properties({{"type", "SayWord"}, {"letters", "a,b,c"}}),
      Properties({{"type", "FindPicture"}, {"letters", "a,b,c"}}),
  };
  for (std::size_t i = 0; i < activities.size(); ++i) {
    for (std::int32_t seed : {-1906023448, 0, 1, 574123}) {
      SCOPED_TRACE("activity " + std::to_string(i) + " seed " + std::to_string(seed));
      Bytes message;
      Board onMaster;
      {
        Eng::Device::Scope scope(master.device);
        auto packet = std::make_shared<StartStatePacket>();
        packet->Seed = seed;
        packet->Settings = std::make_shared<DuzuvezezBoardLessonSettings>();
        packet->Settings->UseSpecialBlocks = true;
        packet->Rules = RulesData::FromProperties(&activities[i]);
        message = Serialize(packet);
        onMaster = play(master, *packet);
      }
      std::shared_ptr<StartStatePacket> received;
      {
        Eng::Device::Scope scope(pupil.device);
        received = Deserialize<StartStatePacket>(message);
      }
      ASSERT_TRUE(received);
      const Board onPupil = play(pupil, *received);
      EXPECT_EQ(onPupil.tiles, onMaster.tiles);
      EXPECT_EQ(onPupil.tasks, onMaster.tasks);
      EXPECT_FALSE(onMaster.tiles.empty());
    }
  }
}

}  // namespace
}  // namespace Dedoreruz::Lessons::WanderingBoard
