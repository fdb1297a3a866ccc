// The board lesson on three devices of one room (the teacher and two
// pupils): the teacher's device starts the game, every device lays the same
// board and heroes from the start packet, and the turns, rolls and rounds
// decided on one device are played alike on all.
#include "lessons/games/board/lesson/board_lesson.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/network/network_sender_util.h"
#include "lessons/games/board/testing/board_test_support.h"
#include "lessons/platform/network/network_prefab_pool.h"
#include "platform/engine/scene/scene.h"

namespace Dedoreruz::Lessons::WanderingBoard {

// What a peer could send on the lesson's pipes.
struct BoardLessonPipes {
  static void Roll(DuzuvezezBoardLesson& lesson, std::int32_t value) {
    Quarn::Network::NetworkSenderUtil::SendValue(lesson._playerRollDiceSender, value);
  }
  static void StartTurn(DuzuvezezBoardLesson& lesson, std::int32_t index) {
    Quarn::Network::NetworkSenderUtil::SendValue(lesson._startHeroTurnSender, index);
  }
};

namespace {

using namespace Testing;

class BoardLessonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < 3; ++i)
      room.On(i, [&] {
        auto templ = Eng::SceneObject::Create("BoardLesson");
        templ->SetActive(false);
        templ->AddComponent<DuzuvezezBoardLesson>();
        templates.push_back(templ);
        Dedoreruz::Lessons::NetworkPrefabPool::SetCustomPool(pools.emplace_back());
        pools.back()->Add("Lesson", templ);
      });
  }

  // The teacher's device creates the lesson object and starts a game in
  // which both pupils have a hero.
  void StartGame() {
    room.On(0, [&] {
      lessonObject = Net::RoomClient::Current().CreateRoomObject("Lesson", Net::Vec3{}, Net::Quat::Identity(), 0,
                                                                 std::nullopt);
    });
    room.h.StepFrames(5);
    for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(Lesson(i)) << "device " << i;
    room.On(0, [&] {
      auto settings = std::make_shared<DuzuvezezBoardLessonSettings>();
      settings->HeroActorIds = std::vector<std::int32_t>{room.Actor(2), room.Actor(1)};
      settings->Heroes = std::vector<std::optional<std::string>>{"Owl", "Fox"};
      Lesson(0)->SetSettings(settings);
      Lesson(0)->MasterStart();
    });
    room.h.StepFrames(10);
  }

  DuzuvezezBoardLesson* Lesson(std::size_t i) {
    return room.On(i, [] { return Eng::FindObjectOfType<DuzuvezezBoardLesson>().Get(); });
  }
  const Model& M(std::size_t i) { return *Lesson(i)->GameModel(); }

  // What every device must agree on.
  std::string Board(std::size_t i) {
    const Model& m = M(i);
    std::string out = "round " + std::to_string(m.RoundIndex) + " turn " + std::to_string(m.CurrentHeroTurnIndex) +
                      " seed " + std::to_string(m.Seed) + " |";
    for (const auto& hero : m.Heroes)
      out += " " + hero->Skin.value_or("-") + "@" + std::to_string(hero->Player ? hero->Player->ActorNumber() : 0) +
             ":" + std::to_string(hero->CurrentPositionIndex);
    out += " |";
    for (const auto& tile : m.Path)
      out += " " + std::to_string(static_cast<int>(tile->Data()->Type)) + "(" + std::to_string(tile->Data()->Pos.X) +
             "," + std::to_string(tile->Data()->Pos.Y) + ")";
    return out;
  }
  void ExpectSameBoard() {
    for (std::size_t i = 1; i < 3; ++i) EXPECT_EQ(Board(i), Board(0)) << "device " << i;
  }

  BoardRoom room{3};
  std::vector<Eng::Handle<Eng::SceneObject>> templates;
  std::vector<std::shared_ptr<Dedoreruz::Lessons::NetworkPrefabPool>> pools;
  Net::NetworkObjectPtr lessonObject;
};

TEST_F(BoardLessonTest, EveryDeviceLaysTheSameBoardAndHeroesFromTheStartPacket) {
  StartGame();
  ASSERT_GT(M(0).TileCount(), 0);
  ExpectSameBoard();
  // Heroes in room player order (pupil 1 before pupil 2), the skins of the
  // settings' order, all in the start area; the teacher has none.
  ASSERT_EQ(M(0).Heroes.size(), 2u);
  EXPECT_EQ(M(0).Heroes[0]->Player->ActorNumber(), room.Actor(1));
  EXPECT_EQ(M(0).Heroes[0]->Skin, "Fox");
  EXPECT_EQ(M(0).Heroes[1]->Skin, "Owl");
  EXPECT_EQ(M(1).RoundIndex, 1);
  EXPECT_EQ(Lesson(0)->MyHeroIndex(), -1);
  EXPECT_EQ(Lesson(1)->MyHeroIndex(), 0);
  EXPECT_EQ(Lesson(2)->MyHeroIndex(), 1);
  // The first hero's owner alone may roll.
  EXPECT_FALSE(Lesson(0)->IsCanRollDice());
  EXPECT_TRUE(Lesson(1)->IsCanRollDice());
  EXPECT_FALSE(Lesson(2)->IsCanRollDice());
}

TEST_F(BoardLessonTest, ARollOnThePlayingDeviceMovesItsHeroOnEveryDeviceAndTheTurnsGoRound) {
  StartGame();
  room.On(1, [&] { Lesson(1)->RollDice(); });
  room.h.StepFrames(10);
  ExpectSameBoard();
  const std::int32_t first = M(0).Heroes[0]->CurrentPositionIndex;
  EXPECT_GE(first, 0);
  EXPECT_LE(first, 3);
  EXPECT_EQ(M(2).CurrentHeroTurnIndex, 1);
  EXPECT_FALSE(Lesson(1)->IsCanRollDice());
  EXPECT_TRUE(Lesson(2)->IsCanRollDice());
  // The second hero's roll ends the round: round 2 starts with hero 0.
  room.On(2, [&] { Lesson(2)->RollDice(); });
  room.h.StepFrames(10);
  ExpectSameBoard();
  EXPECT_EQ(M(1).RoundIndex, 2);
  EXPECT_EQ(M(1).CurrentHeroTurnIndex, 0);
  EXPECT_GE(M(1).Heroes[1]->CurrentPositionIndex, 0);
  EXPECT_TRUE(Lesson(1)->IsCanRollDice());
}

TEST_F(BoardLessonTest, PeersCannotRollForAnotherHeroNorHandOutTurns) {
  StartGame();
  const std::string before = Board(0);
  // Pupil 2 rolls while pupil 1 has the turn; pupil 1 rolls outside the dice;
  // a pupil hands the turn to a hero.
  room.On(2, [&] { BoardLessonPipes::Roll(*Lesson(2), 2); });
  room.On(1, [&] { BoardLessonPipes::Roll(*Lesson(1), 40); });
  room.On(1, [&] { BoardLessonPipes::StartTurn(*Lesson(1), 1); });
  room.h.StepFrames(10);
  EXPECT_EQ(Board(0), before);
  EXPECT_EQ(Board(2).substr(0, 14), before.substr(0, 14));
  EXPECT_EQ(M(0).Heroes[0]->CurrentPositionIndex, -1);
  EXPECT_EQ(M(0).CurrentHeroTurnIndex, 0);
}

TEST_F(BoardLessonTest, TheOwnerOfTheCurrentHeroLeavingPassesTheTurnAndLaterRoundsSkipIt) {
  StartGame();
  const auto leaver = M(0).Heroes[0]->Player;
  room.On(1, [&] { Net::RoomClient::Current().LeaveRoom(); });
  room.h.StepFrames(15);
  // The lesson state forwards the room's player-left event to the lesson.
  for (std::size_t i : {0u, 2u}) {
    const auto player = M(i).Heroes[0]->Player;
    room.On(i, [&] { Lesson(i)->OnPlayerLeft(player ? player : leaver); });
  }
  room.h.StepFrames(10);
  EXPECT_EQ(M(0).CurrentHeroTurnIndex, 1);
  EXPECT_EQ(M(2).CurrentHeroTurnIndex, 1);
  EXPECT_TRUE(Lesson(2)->IsCanRollDice());
  room.On(2, [&] { Lesson(2)->RollDice(); });
  room.h.StepFrames(15);
  // Round 2: the departed hero is skipped, the turn is pupil 2's again.
  EXPECT_EQ(M(0).RoundIndex, 2);
  EXPECT_EQ(M(2).RoundIndex, 2);
  EXPECT_EQ(M(2).CurrentHeroTurnIndex, 1);
  EXPECT_EQ(M(0).Heroes[0]->CurrentPositionIndex, -1);
}

}  // namespace
}  // namespace Dedoreruz::Lessons::WanderingBoard
