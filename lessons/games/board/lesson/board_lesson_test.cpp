// The board lesson on three devices of one room (the teacher and two
// pupils): the teacher's device starts the game, every device lays the same
// board and heroes from the start packet, and the turns, rolls, drops and
// rounds decided on one device are played alike on all. The rolls and drops
// are sent on the owner's own device as its dice button and its drag would
// (these devices show no scene: no heroes to drag, no views); the whole
// game through the application's views is in tests/integration.
#include "lessons/games/board/lesson/board_lesson.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/network/network_sender_util.h"
#include "lessons/games/board/testing/board_test_support.h"
#include "lessons/platform/app/peer_wait.h"
#include "lessons/games/testing/lesson_games_test_support.h"
#include "lessons/platform/network/network_prefab_pool.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/described_fields.h"

namespace Dedoreruz::Lessons::WanderingBoard {

// What a device could send on the lesson's pipes.
struct BoardLessonPipes {
  static void Roll(DuzuvezezBoardLesson& lesson, std::int32_t value) {
    Quarn::Network::NetworkSenderUtil::SendValue(lesson._playerRollDiceSender, value);
  }
  static void Drop(DuzuvezezBoardLesson& lesson, std::int32_t index) {
    Quarn::Network::NetworkSenderUtil::SendValue(lesson._endDragHeroSender, index);
  }
  static void StartTurn(DuzuvezezBoardLesson& lesson, std::int32_t index) {
    Quarn::Network::NetworkSenderUtil::SendValue(lesson._startHeroTurnSender, index);
  }
  static void Verdict(DuzuvezezBoardLesson& lesson, bool correct) {
    Quarn::Network::NetworkSenderUtil::SendValue(lesson._heroDiceTaskEndSolveSender, correct);
  }
};

namespace {

using namespace Testing;
using R = DropTileResult;

class BoardLessonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < 3; ++i)
      room.On(i, [&] {
        auto templ = Eng::SceneObject::Create("BoardLesson");
        templ->SetActive(false);
        auto lesson = templ->AddComponent<DuzuvezezBoardLesson>();
        System::DescribedField<std::vector<LetterImagesSettings>>(*lesson, "_lettersSettings") = {
            Letter("A", {"apple", "ant"}), Letter("B", {"ball", "bee"}), Letter("б", {"белка", "бабочка"}),
            Letter("ё", {"ёж", "ёлка"}), Letter("λ", {"λύκος", "λεμόνι"})};
        templates.push_back(templ);
        Dedoreruz::Lessons::NetworkPrefabPool::SetCustomPool(pools.emplace_back());
        pools.back()->Add("Lesson", templ);
      });
  }

  // The teacher's device creates the lesson object and starts a game of
  // the catalogue properties in which both pupils have a hero.
  // heroDevices: the devices whose players the settings give a hero, in
  // the settings' order (skins "Owl", then "Fox"). A game started again
  // reuses the lesson object.
  void StartGame(std::vector<std::pair<std::string, std::string>> properties = {}, bool draggable = false,
                 bool specialTiles = false, bool heroes = false, std::vector<std::size_t> heroDevices = {2, 1}) {
    if (!lessonObject) {
      room.On(0, [&] {
        lessonObject = Net::RoomClient::Current().CreateRoomObject("Lesson", Net::Vec3{}, Net::Quat::Identity(), 0,
                                                                   std::nullopt);
      });
      room.h.StepFrames(5);
      for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(Lesson(i)) << "device " << i;
      if (heroes)
        for (std::size_t i = 0; i < 3; ++i) room.On(i, [&] { Lesson(i)->SetHeroDescriptors(Heroes({"Fox", "Owl"})); });
    }
    room.On(0, [&] {
      auto settings = std::make_shared<DuzuvezezBoardLessonSettings>();
      std::vector<std::int32_t> actors;
      for (auto device : heroDevices) actors.push_back(room.Actor(device));
      settings->HeroActorIds = actors;
      settings->Heroes = std::vector<std::optional<std::string>>{"Owl", "Fox"};
      settings->Heroes->resize(actors.size());
      settings->DraggableHero = draggable;
      settings->UseSpecialBlocks = specialTiles;
      settings->ActivityData = std::make_shared<LessonActivityData>();
      for (const auto& [key, value] : properties) settings->ActivityData->Properties->Set(key, value);
      Lesson(0)->SetSettings(settings);
      Lesson(0)->MasterStart();
    });
    room.h.StepFrames(10);
  }
  // A find-picture board of the letters A and B: its heroes are dragged.
  void StartFindPicture() { StartGame({{"type", "FindPicture"}, {"letters", "A,B"}}); }

  DuzuvezezBoardLesson* Lesson(std::size_t i) {
    return room.On(i, [] { return Eng::FindObjectOfType<DuzuvezezBoardLesson>().Get(); });
  }
  const Model& M(std::size_t i) { return *Lesson(i)->GameModel(); }
  // Seconds of the devices' fixed frames.
  void Wait(float seconds) { room.h.StepFrames(static_cast<int>(seconds * 60.0f) + 1); }
  void Roll(std::size_t device, std::int32_t value) {
    room.On(device, [&] { BoardLessonPipes::Roll(*Lesson(device), value); });
  }
  void Drop(std::size_t device, std::int32_t index) {
    room.On(device, [&] { BoardLessonPipes::Drop(*Lesson(device), index); });
  }
  // The first tile (from 0) that carries the letter.
  std::int32_t TileOf(const std::string& letter) {
    for (std::int32_t i = 0; i < M(0).TileCount(); ++i)
      if (M(0).Path[static_cast<std::size_t>(i)]->Data()->Letter == letter) return i;
    return -1;
  }

  // What every device must agree on.
  std::string Board(std::size_t i) {
    const Model& m = M(i);
    std::string out = "round " + std::to_string(m.RoundIndex) + " turn " + std::to_string(m.CurrentHeroTurnIndex) +
                      " seed " + std::to_string(m.Seed) + " |";
    for (const auto& hero : m.Heroes)
      out += " " + hero->Skin.value_or("-") + "@" + std::to_string(hero->Player ? hero->Player->ActorNumber() : 0) +
             ":" + std::to_string(hero->CurrentPositionIndex) + "(" + std::to_string(hero->StartPositionIndex) +
             "->" + std::to_string(hero->TargetPositionIndex) + ")";
    out += " |";
    for (const auto& tile : m.Path)
      out += " " + std::to_string(static_cast<int>(tile->Data()->Type)) + "(" + std::to_string(tile->Data()->Pos.X) +
             "," + std::to_string(tile->Data()->Pos.Y) + ")";
    return out;
  }
  void ExpectSameBoard() {
    for (std::size_t i = 1; i < 3; ++i) EXPECT_EQ(Board(i), Board(0)) << "device " << i;
  }
  std::vector<std::int32_t> Positions(std::size_t i) {
    std::vector<std::int32_t> out;
    for (const auto& hero : M(i).Heroes) out.push_back(hero->CurrentPositionIndex);
    return out;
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
  EXPECT_FALSE(Lesson(0)->IsCanRollDice->Value());
  EXPECT_TRUE(Lesson(1)->IsCanRollDice->Value());
  EXPECT_FALSE(Lesson(2)->IsCanRollDice->Value());
}

// A find-picture board (A B A B ..., then the tile of both letters). Each
// drop is judged on every device from the same index: past the target
// (ErrorTurnover) sends the hero back and ends the turn; in the start area
// (None) it stays and the drag goes on; on the target (Success) it lands.
TEST_F(BoardLessonTest, ADraggedMoveIsJudgedAlikeOnEveryDeviceAndTheTurnsGoRound) {
  StartFindPicture();
  ASSERT_EQ(TileOf("A"), 0);
  ASSERT_EQ(TileOf("B"), 1);
  // Pupil 1 rolls B: to the first B ahead, tile 1.
  room.On(1, [&] { Lesson(1)->TotemButtonClickHandler(); });  // its own roll: any letter
  room.h.StepFrames(3);
  EXPECT_FALSE(Lesson(1)->IsCanRollDice->Value()) << "one roll a turn";
  const std::int32_t target = M(0).Heroes[0]->TargetPositionIndex;
  EXPECT_TRUE(target == 0 || target == 1) << target;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(Lesson(i)->IsTurnRunning()) << i;
    EXPECT_EQ(M(i).Heroes[0]->StartPositionIndex, -1);
    EXPECT_EQ(M(i).Heroes[0]->TargetPositionIndex, target);
  }
  Wait(DuzuvezezBoardLesson::kDiceDropTime);
  // Dropped past the target: back to the start area, and the turn is over.
  Drop(1, 3);
  Wait(DuzuvezezBoardLesson::kSnapTime + DuzuvezezBoardLesson::kSendBackTime + DuzuvezezBoardLesson::kLandingPause);
  room.h.StepFrames(10);
  ExpectSameBoard();
  EXPECT_EQ(Positions(0), (std::vector<std::int32_t>{-1, -1}));
  EXPECT_EQ(M(0).CurrentHeroTurnIndex, 1);
  EXPECT_TRUE(Lesson(2)->IsCanRollDice->Value());

  // Pupil 2 rolls A (tile 0): a drop in the start area changes nothing,
  // a drop on the target lands it, it celebrates, and the round ends.
  Roll(2, 0);
  Wait(DuzuvezezBoardLesson::kDiceDropTime);
  Drop(2, -1);
  Wait(DuzuvezezBoardLesson::kSnapTime);
  room.h.StepFrames(5);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Lesson(i)->LastDropTileResult(), R::None) << i;
    EXPECT_TRUE(Lesson(i)->IsTurnRunning()) << i;
  }
  Drop(2, 0);
  Wait(DuzuvezezBoardLesson::kSnapTime);
  room.h.StepFrames(5);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Lesson(i)->LastDropTileResult(), R::Success) << i;
  Wait(DuzuvezezBoardLesson::kLandingPause + 0.5f);
  room.h.StepFrames(10);
  ExpectSameBoard();
  EXPECT_EQ(Positions(0), (std::vector<std::int32_t>{-1, 0}));
  EXPECT_EQ(M(0).RoundIndex, 2);
  EXPECT_EQ(M(2).CurrentHeroTurnIndex, 0);
  EXPECT_TRUE(Lesson(1)->IsCanRollDice->Value());
}

// Drops that arrive in one frame (as on a device whose frames run behind
// the owner's): each is judged after the one before it has played out. A
// roll of 3 from the start area targets tile 2; the drop on tile 3 lies
// past it (sent back to the start area, the drag goes on), the drop on
// tile 2 lands the hero there; a third drop after that changes nothing.
TEST_F(BoardLessonTest, DropsArrivingTogetherAreJudgedOneAfterTheOther) {
  StartGame({}, true, false, true);
  Wait(3.0f);  // the heroes' entrance walk
  Roll(1, 3);
  room.h.StepFrames(3);
  Wait(DuzuvezezBoardLesson::kDiceDropTime);
  Drop(1, 3);
  Drop(1, 2);
  Drop(1, 0);
  Wait(DuzuvezezBoardLesson::kSnapTime + DuzuvezezBoardLesson::kSendBackTime + DuzuvezezBoardLesson::kSnapTime +
       DuzuvezezBoardLesson::kLandingPause);
  room.h.StepFrames(10);
  ExpectSameBoard();
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(M(i).Heroes[0]->CurrentPositionIndex, 2) << i;
    EXPECT_EQ(Lesson(i)->LastDropTileResult(), R::Success) << i;
  }
}

TEST_F(BoardLessonTest, PeersCannotRollForAnotherHeroNorHandOutTurnsNorDropOffTheBoard) {
  StartFindPicture();
  const std::string before = Board(0);
  // Pupil 2 rolls while pupil 1 has the turn; pupil 1 rolls outside the
  // dice (two letters: indexes 0 and 1); a pupil hands the turn to a hero.
  Roll(2, 0);
  Roll(1, 2);
  room.On(1, [&] { BoardLessonPipes::StartTurn(*Lesson(1), 1); });
  room.h.StepFrames(10);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Board(i), before) << i;
    EXPECT_FALSE(Lesson(i)->IsTurnRunning()) << i;
  }
  // The owner's roll; then a drop off the board, another device's drop,
  // and a verdict this turn does not wait for (no tile of it asks one).
  Roll(1, 1);
  Wait(DuzuvezezBoardLesson::kDiceDropTime);
  Drop(1, 40);
  Drop(1, -2);
  Drop(2, 1);
  room.On(1, [&] { BoardLessonPipes::Verdict(*Lesson(1), true); });
  room.h.StepFrames(30);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Lesson(i)->LastDropTileResult(), R::None) << i;
    EXPECT_EQ(M(i).Heroes[0]->CurrentPositionIndex, -1) << i;
    EXPECT_FALSE(Lesson(i)->IsSolvedCorrect().has_value()) << i;
    EXPECT_TRUE(Lesson(i)->IsTurnRunning()) << i;
  }
  for (const char* line : {"[DuzuvezezBoardLesson] A roll outside the dice: 2",
                           "[DuzuvezezBoardLesson] A drop outside the board: 40",
                           "[DuzuvezezBoardLesson] A drop outside the board: -2",
                           "[DuzuvezezBoardLesson] A verdict from actor 2 that this turn does not wait for"})
    EXPECT_TRUE(::Lessons::Games::Testing::Logged(room.D(0), line)) << line;
  // A second roll in the same turn is dropped too.
  Roll(1, 0);
  room.h.StepFrames(5);
  EXPECT_EQ(M(0).Heroes[0]->TargetPositionIndex, 1);
}

TEST_F(BoardLessonTest, TheOwnerOfTheCurrentHeroLeavingPassesTheTurnAndLaterRoundsSkipIt) {
  StartFindPicture();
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
  EXPECT_TRUE(Lesson(2)->IsCanRollDice->Value());
  Roll(2, 0);
  Wait(DuzuvezezBoardLesson::kDiceDropTime);
  Drop(2, 0);
  Wait(DuzuvezezBoardLesson::kSnapTime + DuzuvezezBoardLesson::kLandingPause + 0.5f);
  room.h.StepFrames(15);
  // Round 2: the departed hero is skipped, the turn is pupil 2's again.
  EXPECT_EQ(M(0).RoundIndex, 2);
  EXPECT_EQ(M(2).RoundIndex, 2);
  EXPECT_EQ(M(2).CurrentHeroTurnIndex, 1);
  EXPECT_EQ(M(0).Heroes[0]->CurrentPositionIndex, -1);
}

// The owner leaves in the middle of its move, after a drop short of the
// target had moved its hero: every remaining device puts the hero back
// where the move began (an unfinished move counts for nothing), whatever
// step of the move it had reached, and the turn passes.
TEST_F(BoardLessonTest, AnOwnerWhoLeavesMidMoveLeavesTheHeroWhereTheMoveBegan) {
  StartGame({}, true);  // a math board with dragging
  Roll(1, 4);
  Wait(DuzuvezezBoardLesson::kDiceDropTime);
  Drop(1, 1);  // short of the target (3): Warning, the hero stays on tile 1
  Wait(DuzuvezezBoardLesson::kSnapTime);
  room.h.StepFrames(5);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Lesson(i)->LastDropTileResult(), R::Warning) << i;
    EXPECT_EQ(M(i).Heroes[0]->CurrentPositionIndex, 1) << i;
  }
  const auto leaver = M(0).Heroes[0]->Player;
  room.On(1, [&] { Net::RoomClient::Current().LeaveRoom(); });
  room.h.StepFrames(15);
  for (std::size_t i : {0u, 2u}) room.On(i, [&] { Lesson(i)->OnPlayerLeft(leaver); });
  room.h.StepFrames(10);
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(M(i).Heroes[0]->CurrentPositionIndex, -1) << i;
    EXPECT_EQ(M(i).CurrentHeroTurnIndex, 1) << i;
    EXPECT_EQ(Lesson(i)->LastDropTileResult(), R::None) << i;
  }
  EXPECT_EQ(Board(0), Board(2));
  EXPECT_TRUE(Lesson(2)->IsCanRollDice->Value());
}

// The room tells each device of a leaving on its own, the master tells the
// turn's end: a pupil told of the owner's leaving before the master's end
// of a turn that was played to its end keeps the move, as the master did
// (the master had ended the turn before it heard of the leaving).
TEST_F(BoardLessonTest, ALeavingHeardBeforeTheMastersEndOfAFinishedTurnKeepsTheMove) {
  StartFindPicture();
  const auto leaver = M(0).Heroes[0]->Player;
  Roll(1, 1);  // B: tile 1
  Wait(DuzuvezezBoardLesson::kDiceDropTime);
  Drop(1, 1);
  // Pupil 2 hears of the leaving while the hero is landing.
  room.h.StepFrames(3);
  room.On(2, [&] { Lesson(2)->OnPlayerLeft(leaver); });
  Wait(DuzuvezezBoardLesson::kSnapTime + DuzuvezezBoardLesson::kLandingPause + 0.5f);
  room.h.StepFrames(10);
  ASSERT_EQ(M(0).CurrentHeroTurnIndex, 1) << "the master ended the turn";
  room.On(1, [&] { Net::RoomClient::Current().LeaveRoom(); });
  room.h.StepFrames(15);
  room.On(0, [&] { Lesson(0)->OnPlayerLeft(leaver); });
  room.h.StepFrames(10);
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(M(i).Heroes[0]->CurrentPositionIndex, 1) << i;
    EXPECT_EQ(M(i).CurrentHeroTurnIndex, 1) << i;
  }
  EXPECT_EQ(Board(0), Board(2));
}

// A device whose copy cannot play a turn out once the master has moved on:
// the owner's own device never gets its own answer (it has no task view
// here), while its verdict reaches the others, the master ends the turn and
// passes it on. That device's wait is bounded from the master's end: 30 s
// of its own clock later it fails, once ("[PeerWait] ..."); the devices
// that played the turn out wait for nothing.
TEST_F(BoardLessonTest, ADeviceThatCannotPlayOutATurnTheMasterHasEndedFailsThirtySecondsLater) {
  StartGame();
  Roll(1, 1);
  Wait(DuzuvezezBoardLesson::kDiceDropTime + 1.0f + DuzuvezezBoardLesson::kLandingPause + 1.5f);  // to the task
  room.On(1, [&] { BoardLessonPipes::Verdict(*Lesson(1), true); });
  const auto moved = [&](std::size_t i) {
    return room.On(i, [] {
      for (const auto& wait : ::Lessons::PeerWait::OpenWaits())
        if (wait.find("(the peer has moved on)") != std::string::npos) return true;
      return false;
    });
  };
  ASSERT_TRUE(room.h.RunUntil([&] { return moved(1); }, 600)) << "the master's end reaches the owner's device";
  EXPECT_EQ(M(0).CurrentHeroTurnIndex, 1) << "the master passed the turn on";
  const auto failed = [&](std::size_t i) {
    int lines = 0;
    for (const auto& line : room.D(i).Log().Messages())
      if (line.find("[PeerWait] Waited 30 s for its copy of the turns the master has ended to play out") !=
          std::string::npos)
        ++lines;
    return lines;
  };
  room.h.StepFrames(1799);
  EXPECT_EQ(failed(1), 0);
  room.h.StepFrames(1);
  EXPECT_EQ(failed(1), 1) << "30 s after the master moved on";
  room.h.StepFrames(1800);
  EXPECT_EQ(failed(1), 1) << "once";
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(failed(i), 0) << i;
    EXPECT_FALSE(moved(i)) << i;
  }
}

// The walk: after the dice's drop the hero walks one second a place along
// the tiles (animator "Walk" on meanwhile), and its place changes when the
// walk ends; then the landing. Seen alike on every device.
TEST_F(BoardLessonTest, TheHeroWalksASecondAPlaceAfterTheDiceDrop) {
  StartGame({}, false, false, true);
  Wait(3.0f);  // the heroes' entrance walk
  const auto& first = M(0).Path[2];
  Roll(1, 3);
  room.h.StepFrames(3);  // the roll arrives
  const auto at = [&](std::size_t i) { return M(i).Heroes[0]->Visual->TransformPtr()->Position(); };
  const Eng::Vector3 start = at(0);
  Wait(DuzuvezezBoardLesson::kDiceDropTime - 0.1f);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(at(i), start) << "still waiting for the dice, device " << i;
    EXPECT_FALSE(M(i).Heroes[0]->Animator->GetBool("Walk"));
  }
  Wait(1.6f);  // into the second place of three
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(M(i).Heroes[0]->Animator->GetBool("Walk")) << i;
    EXPECT_EQ(M(i).Heroes[0]->CurrentPositionIndex, -1) << "the place changes when the walk ends";
    EXPECT_GT(at(i).x, start.x);
  }
  Wait(1.6f);  // past the third second: arrived
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(M(i).Heroes[0]->Animator->GetBool("Walk")) << i;
    EXPECT_EQ(M(i).Heroes[0]->CurrentPositionIndex, 2) << i;
    EXPECT_EQ(at(i), Lesson(i)->GetPositionForIndex(2, 0)) << i;
  }
  (void)first;
}

// The tiles that move or hold a hero, each reached by a roll from the
// start area on a board with special tiles (boards are laid again until
// one has the tile within reach): one step back or forward without a
// further effect, an extra turn for the same hero, a frozen hero that
// thaws when its next turn starts.
TEST_F(BoardLessonTest, TheSpecialTilesEffectsPlayAlikeOnEveryDevice) {
  struct Case {
    TileType type;
    std::int32_t step;  // where the hero ends, from the tile
  };
  StartGame({}, false, true, true);
  for (const Case c : {Case{TileType::Backward, -1}, Case{TileType::Forward, 1}, Case{TileType::AdditionalTurn, 0},
                       Case{TileType::PassTurn, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    room.h.StepFrames(7);
    room.On(0, [&] { Lesson(0)->MasterStart(); });  // a new game from the start area
    room.h.StepFrames(10);
    std::int32_t tile = -1;
    for (int attempt = 0; attempt < 300 && tile < 0; ++attempt) {
      for (std::int32_t k = 0; k < 4 && k < M(0).TileCount(); ++k)
        if (M(0).Path[static_cast<std::size_t>(k)]->Data()->Type == c.type) tile = k;
      if (tile >= 0) break;
      room.h.StepFrames(7);  // another tick count, another seed
      room.On(0, [&] { Lesson(0)->MasterStart(); });
      room.h.StepFrames(10);
    }
    ASSERT_GE(tile, 0) << "no board with the tile within reach";
    ExpectSameBoard();
    Wait(3.0f);
    Roll(1, tile + 1);
    room.h.StepFrames(3);
    // The dice, the walk (a second a place), the landing pause, the effect.
    Wait(DuzuvezezBoardLesson::kDiceDropTime + static_cast<float>(tile + 1) + DuzuvezezBoardLesson::kLandingPause +
         2.5f);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(M(i).Heroes[0]->CurrentPositionIndex, tile + c.step) << i;
      EXPECT_EQ(M(i).Heroes[0]->StartPositionIndex, -1) << "the move's places stay those of the roll";
      EXPECT_EQ(M(i).Heroes[0]->TargetPositionIndex, tile) << i;
    }
    if (c.type == TileType::AdditionalTurn) {
      for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(M(i).CurrentHeroTurnIndex, 0) << "the same hero again";
      EXPECT_TRUE(Lesson(1)->IsCanRollDice->Value());
      EXPECT_FALSE(Lesson(1)->IsTurnRunning());
    } else {
      for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(M(i).CurrentHeroTurnIndex, 1) << "the turn passed";
      EXPECT_TRUE(Lesson(2)->IsCanRollDice->Value());
    }
    if (c.type == TileType::PassTurn) {
      for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(M(i).Heroes[0]->Animator->GetBool("Frozen")) << i;
      // Hero 1's player leaves: round 2 starts with hero 0, which thaws
      // and plays its turn.
      const auto leaver = M(0).Heroes[1]->Player;
      room.On(2, [&] { Net::RoomClient::Current().LeaveRoom(); });
      room.h.StepFrames(15);
      for (std::size_t i : {0u, 1u}) room.On(i, [&] { Lesson(i)->OnPlayerLeft(leaver); });
      room.h.StepFrames(10);
      for (std::size_t i : {0u, 1u}) {
        EXPECT_EQ(M(i).RoundIndex, 2) << i;
        EXPECT_EQ(M(i).CurrentHeroTurnIndex, 0) << i;
        EXPECT_FALSE(M(i).Heroes[0]->Animator->GetBool("Frozen")) << i;
      }
      EXPECT_TRUE(Lesson(1)->IsCanRollDice->Value()) << "a frozen hero does not miss its turn";
      break;  // the room has lost a pupil
    }
    ExpectSameBoard();
  }
}

// The edges of the path: a Backward tile at tile 0 steps the hero into the
// start area, a Forward tile under the last tile into the finish area; the
// step is the walk's end, the turn passes, and the move's places stay
// those of the roll.
TEST_F(BoardLessonTest, AForwardTileOnTheLastTileReachesTheFinishAndABackwardTileOnTileZeroTheStart) {
  struct Case {
    TileType type;
    bool last;  // the tile: the last of the path, else tile 0
  };
  for (const Case c : {Case{TileType::Backward, false}, Case{TileType::Forward, true}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    StartGame();  // a math board, walked automatically
    const std::int32_t n = M(0).TileCount();
    ASSERT_GT(n, 2);
    const std::int32_t tile = c.last ? n - 1 : 0;
    const std::int32_t from = tile - 1;
    for (std::size_t i = 0; i < 3; ++i) {
      M(i).Path[static_cast<std::size_t>(tile)]->Data()->Type = c.type;
      Lesson(i)->GameModel()->SetHeroPosition(M(i).Heroes[0], from);
    }
    Roll(1, 1);
    room.h.StepFrames(3);
    Wait(DuzuvezezBoardLesson::kDiceDropTime + 1.0f + DuzuvezezBoardLesson::kLandingPause + 2.5f);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(M(i).Heroes[0]->CurrentPositionIndex, c.last ? n : -1) << "device " << i;
      EXPECT_EQ(M(i).Heroes[0]->StartPositionIndex, from) << i;
      EXPECT_EQ(M(i).Heroes[0]->TargetPositionIndex, tile) << i;
      EXPECT_EQ(M(i).CurrentHeroTurnIndex, 1) << "the turn passed, device " << i;
      EXPECT_EQ(Lesson(i)->GameModel()->GetPositionsList(M(i).Heroes[0]->CurrentPositionIndex)[0], M(i).Heroes[0])
          << "in the first slot of the " << (c.last ? "finish" : "start") << " area";
    }
    ExpectSameBoard();
  }
}

// The rolled letter of a picture board shows on the totem as upper-case
// text, whatever its alphabet, on every device.
TEST_F(BoardLessonTest, TheRolledLetterShowsAsUpperCaseTextWhateverItsAlphabet) {
  struct Case {
    std::string letters;
    std::int32_t roll;
    std::string shown;
  };
  const Case cases[] = {{"A,B", 1, "B"}, {"a,B", 0, "A"}, {"б,A", 0, "Б"}, {"A,ё", 1, "Ё"}, {"λ,B", 0, "Λ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letters);
    StartGame({{"type", "FindPicture"}, {"letters", c.letters}});
    Roll(1, c.roll);
    room.h.StepFrames(3);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(Lesson(i)->DiceLetter->Value(), std::optional<std::string>(c.shown)) << "device " << i;
    Wait(DuzuvezezBoardLesson::kDiceDropTime);
    Drop(1, -1);  // the drag goes on; the next start clears the board
    room.h.StepFrames(7);
  }
}

// The settings give the teacher a hero (the teacher and pupil 2 play): the
// heroes go by the room's player order, the teacher's dice button is usable
// on its own device in its hero's turn and its roll moves its hero on every
// device; when every pupil has gone the teacher's hero keeps the game going
// (round after round, no error).
TEST_F(BoardLessonTest, ATeacherWithAHeroRollsOnItsOwnDeviceAndKeepsTheGameGoingAlone) {
  StartGame({{"type", "FindPicture"}, {"letters", "A,B"}}, false, false, false, {0, 2});
  ASSERT_EQ(M(0).Heroes.size(), 2u);
  EXPECT_EQ(M(0).Heroes[0]->Player->ActorNumber(), room.Actor(0)) << "the teacher's player comes first";
  EXPECT_EQ(M(0).Heroes[0]->Skin, "Owl");
  EXPECT_EQ(M(0).Heroes[1]->Player->ActorNumber(), room.Actor(2));
  EXPECT_EQ(Lesson(0)->MyHeroIndex(), 0);
  EXPECT_EQ(Lesson(1)->MyHeroIndex(), -1);
  EXPECT_EQ(Lesson(2)->MyHeroIndex(), 1);
  EXPECT_TRUE(Lesson(0)->IsCanRollDice->Value()) << "the teacher's turn";
  EXPECT_FALSE(Lesson(1)->IsCanRollDice->Value());
  EXPECT_FALSE(Lesson(2)->IsCanRollDice->Value());
  ASSERT_EQ(TileOf("A"), 0);
  // The teacher rolls A and drops its hero on tile 0; the turn passes.
  Roll(0, 0);
  Wait(DuzuvezezBoardLesson::kDiceDropTime);
  Drop(0, 0);
  Wait(DuzuvezezBoardLesson::kSnapTime + DuzuvezezBoardLesson::kLandingPause + 0.5f);
  room.h.StepFrames(10);
  ExpectSameBoard();
  EXPECT_EQ(Positions(1), (std::vector<std::int32_t>{0, -1}));
  EXPECT_EQ(M(0).CurrentHeroTurnIndex, 1);
  EXPECT_TRUE(Lesson(2)->IsCanRollDice->Value());
  // Both pupils leave while pupil 2's hero has the turn: the turn passes,
  // nobody is left after it, and the teacher's hero starts round 2.
  std::vector<Net::PlayerPtr> leavers{M(0).Heroes[1]->Player};
  for (const auto& player : room.C(0).PlayerList())
    if (player->ActorNumber() == room.Actor(1)) leavers.push_back(player);
  for (std::size_t i : {2u, 1u}) room.On(i, [&] { Net::RoomClient::Current().LeaveRoom(); });
  room.h.StepFrames(15);
  for (const auto& leaver : leavers) room.On(0, [&] { Lesson(0)->OnPlayerLeft(leaver); });
  room.h.StepFrames(10);
  EXPECT_EQ(M(0).RoundIndex, 2);
  EXPECT_EQ(M(0).CurrentHeroTurnIndex, 0);
  EXPECT_TRUE(Lesson(0)->IsCanRollDice->Value()) << "the teacher plays on";
}

}  // namespace
}  // namespace Dedoreruz::Lessons::WanderingBoard
