// The board game end to end: a teacher's device and two pupils' devices run
// the whole application, on the in-process relay and over loopback TCP.
// The teacher picks a board card of the catalogue, the pupils take heroes
// in the lobby and press ready, the teacher starts; the scripted players
// roll, walk or drag, answer the dice tasks, and the teacher judges the
// words; every device ends at the same victory, with the same board, and
// play again starts a new game from the lobby.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lessons/games/demo/board_player.h"
#include "lessons/games/demo/demo_steps.h"
#include "lessons/games/demo/lesson_demo.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "lessons/platform/sync/state_digest.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene.h"
#include "tests/integration/classroom_rig.h"

namespace Tests::Classroom {
namespace {

using namespace ::Lessons::Games::Demo;
using Dedoreruz::Classroom::StateDigest;
using Dedoreruz::Lessons::WanderingBoard::GameType;

constexpr const char* kTeacherAddress = "lessons://app/?playerType=TEACHER";

struct Transport {
  bool loopback;
  std::string name;
};
// The transport by its name in the tests' listings.
void PrintTo(const Transport& transport, std::ostream* out) { *out << transport.name; }

class BoardLessonTest : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override { rig = GetParam().loopback ? MakeLoopbackRig() : MakeInProcessRig(); }

  // The teacher's device in the board lobby of the card; the lesson link.
  std::string TeacherOpensTheLobby(const std::string& card, const std::string& detail = "Easy") {
    teacher = rig->Start("teacher", kTeacherAddress);
    return TeacherOpensTheLobbyFromSelection(card, detail);
  }
  std::string TeacherOpensTheLobbyFromSelection(const std::string& card, const std::string& detail = "Easy") {
    rig->TeacherCreatesTheLesson(teacher, CatalogueChoice{card, detail, ""});
    EXPECT_TRUE(rig->RunUntil([&] {
      return rig->On(teacher, [] {
        auto view = BoardCreationViewShown();
        return view && view->WebLessonLink->Value().has_value();
      });
    })) << rig->Logs();
    return rig->On(teacher, [] {
      auto view = BoardCreationViewShown();
      return view ? view->WebLessonLink->Value().value_or("") : std::string();
    });
  }
  // A device with a scripted player: the teacher's (it judges the words) or
  // a pupil's started with the link.
  void Play(std::size_t device, AnswerMode answers) {
    players.resize(std::max(players.size(), device + 1));
    players[device] = std::make_unique<ScriptedBoardPlayer>(
        [answers](std::int32_t level, std::int32_t wrongSoFar) { return AnswersRight(answers, level, wrongSoFar); });
    // Short looks keep the tests quick; the timings are the lesson's own.
    players[device]->thinkFrames = 12;
    players[device]->settleFrames = 40;
    auto* player = players[device].get();
    rig->EachFrame(device, [player] { player->Step(); });
  }
  std::size_t PupilJoins(const std::string& name, const std::string& link, AnswerMode answers = AnswerMode::Right) {
    const auto device = rig->Start(name, link);
    pupils.push_back(device);
    Play(device, answers);
    return device;
  }
  // Who holds which hero on each device's lobby view, and who is ready.
  std::string Lobbies() {
    std::string out;
    for (auto device : Devices()) {
      out += rig->Device(device).Name() + ":";
      rig->On(device, [&] {
        auto view = BoardCreationViewShown();
        if (!view) {
          out += " no lobby";
          return;
        }
        for (int i = 0; i < view->Heroes->Count(); ++i) {
          auto item = view->Heroes->At(i);
          out += " " + item->SelectedHero->Value().value_or("?") + "=" +
                 (item->RoomPlayer() ? std::to_string(item->RoomPlayer()->ActorNumber()) : std::string("-")) +
                 (item->IsReady->Value() ? "r" : "");
        }
        out += view->CanSetIsReady->Value() ? " may-ready" : "";
        out += view->IsReady->Value() ? " ready" : "";
        out += view->CanStartGame->Value() ? " can-start" : "";
      });
      out += "\n";
    }
    return out;
  }
  // Every pupil holds a hero and is ready; the teacher starts.
  bool TeacherStarts() {
    const auto pupilsNow = static_cast<int>(pupils.size());
    if (!rig->RunUntil([&] {
          return rig->On(teacher, [pupilsNow] {
            auto view = BoardCreationViewShown();
            if (!view || !view->CanStartGame->Value()) return false;
            int held = 0;  // every pupil has come in and holds its hero
            for (int i = 0; i < view->Heroes->Count(); ++i)
              if (view->Heroes->At(i)->RoomPlayer()) ++held;
            return held >= pupilsNow;
          });
        })) {
      ADD_FAILURE() << Lobbies();
      return false;
    }
    rig->On(teacher, [] { BoardCreationViewShown()->StartLesson(); });
    return true;
  }
  std::vector<std::size_t> Devices() const {
    std::vector<std::size_t> all{teacher};
    all.insert(all.end(), pupils.begin(), pupils.end());
    return all;
  }
  // Every device plays a game that has not been won (a restart closes the
  // last game's victory view).
  bool GameRuns(const std::vector<std::size_t>& devices) {
    const bool runs = rig->RunUntil([&] {
      for (auto device : devices)
        if (!rig->On(device, [] {
              auto lesson = BoardLessonObject();
              return lesson && !lesson->IsInLobby() && lesson->GameModel()->RoundIndex >= 1 && lesson->Winner() < 0 &&
                     !OpenVictoryView();
            }))
          return false;
      return true;
    });
    if (!runs)
      for (auto device : devices)
        rig->On(device, [&] {
          auto lesson = BoardLessonObject();
          ADD_FAILURE() << rig->Device(device).Name() << ": lesson " << static_cast<bool>(lesson)
                        << (lesson ? " lobby " + std::to_string(lesson->IsInLobby()) + " round " +
                                         std::to_string(lesson->GameModel()->RoundIndex) + " winner " +
                                         std::to_string(lesson->Winner())
                                   : std::string())
                        << " victory view " << static_cast<bool>(OpenVictoryView()) << "\n"
                        << Lobbies();
        });
    return runs;
  }
  bool AllShowVictory(const std::vector<std::size_t>& devices, int frames) {
    const bool shown = rig->RunUntil([&] {
      for (auto device : devices)
        if (!rig->On(device, [] { return static_cast<bool>(OpenVictoryView()); })) return false;
      return true;
    }, frames);
    if (!shown)
      for (auto device : devices) ADD_FAILURE() << Where(device);
    return shown;
  }
  // Where a device's game stands: its turn, what it waits for, its board.
  std::string Where(std::size_t device) {
    return rig->On(device, [&] {
      auto lesson = BoardLessonObject();
      if (!lesson) return rig->Device(device).Name() + ": no lesson";
      const auto& model = *lesson->GameModel();
      return rig->Device(device).Name() + ": round " + std::to_string(model.RoundIndex) + " turn of hero " +
             std::to_string(model.CurrentHeroTurnIndex) + " mine " + std::to_string(lesson->MyHeroIndex()) +
             (lesson->IsTurnRunning() ? " turn running" : "") + (lesson->PlayingOut() ? " playing out" : "") +
             (lesson->IsCanRollDice->Value() ? " may roll" : "") + (lesson->DiceTaskView() ? " dice task open" : "") +
             (lesson->TeacherAnswerView() ? " answer view open" : "") + " winner " + std::to_string(lesson->Winner()) +
             "\n" + lesson->Digest().Text();
    });
  }
  StateDigest Digest(std::size_t device) {
    return rig->On(device, [] {
      auto lesson = BoardLessonObject();
      return lesson ? lesson->Digest() : StateDigest();
    });
  }
  void ExpectSameGame(const std::vector<std::size_t>& devices) {
    // A device whose frames run behind may still be playing the last turn out.
    if (!rig->RunUntil([&] {
          for (auto device : devices)
            if (rig->On(device, [] { return BoardLessonObject() && BoardLessonObject()->PlayingOut(); })) return false;
          return true;
        }, 60 * 60 * 2))
      for (auto device : devices) ADD_FAILURE() << "still playing out: " << Where(device);
    const auto first = Digest(devices.front());
    ASSERT_FALSE(first.Empty());
    for (std::size_t k = 1; k < devices.size(); ++k) {
      const auto other = Digest(devices[k]);
      const auto difference = StateDigest::FirstDifference(first, other);
      EXPECT_FALSE(difference) << rig->Device(devices[k]).Name() << ": " << StateDigest::Describe(*difference) << "\n"
                               << first.Text() << "\n"
                               << other.Text() << "\n"
                               << rig->Logs();
    }
  }
  // One whole game from the start to the victory on every device.
  void PlayToVictory(int frames = 60 * 60 * 8) {
    ASSERT_TRUE(TeacherStarts()) << rig->Logs();
    ASSERT_TRUE(GameRuns(Devices())) << rig->Logs();
    ASSERT_TRUE(AllShowVictory(Devices(), frames)) << rig->Logs();
    rig->StepFrames(30);
    ExpectSameGame(Devices());
    if (std::getenv("BOARD_TEST_TRACE")) std::cerr << Digest(teacher).Text() << "\n";
  }
  std::int32_t WinnerOf(std::size_t device) {
    return rig->On(device, [] { return BoardLessonObject() ? BoardLessonObject()->Winner() : -2; });
  }
  // The teacher's play again: every device goes back to the board lobby.
  void PlayAgain() {
    rig->On(teacher, [] { OpenVictoryView()->PlayAgainOnClick(); });
    ASSERT_TRUE(rig->RunUntil([&] {
      for (auto device : Devices())
        if (!rig->On(device, [] { return static_cast<bool>(BoardCreationViewShown()); })) return false;
      return true;
    })) << rig->Logs();
  }

  // Two pupils play a counting board and the second one leaves once round
  // 2 has begun (both heroes have moved once): its hero keeps its place and
  // is skipped from then on; the teacher and the other pupil play on to the
  // same victory, which the hero that stayed wins. One device may run at a
  // third of the others' frame rate.
  enum class Behind { None, Teacher, Stayer, Leaver };
  void PupilLeavesMidGame(Behind behind) {
    const std::string link = TeacherOpensTheLobby("DuzuvezezBoard:Counting");
    ASSERT_FALSE(link.empty());
    Play(teacher, AnswerMode::Right);
    const auto stays = PupilJoins("pupil1", link);
    const auto leaver = PupilJoins("pupil2", link);
    if (behind != Behind::None)
      rig->SetStride(behind == Behind::Teacher ? teacher : behind == Behind::Stayer ? stays : leaver, 3);
    const int slower = behind == Behind::None ? 1 : 3;
    ASSERT_TRUE(TeacherStarts()) << rig->Logs();
    ASSERT_TRUE(rig->RunUntil([&] {
      return rig->On(teacher, [] {
        auto lesson = BoardLessonObject();
        return lesson && lesson->GameModel()->RoundIndex >= 2;
      });
    }, 60 * 60 * 3 * slower)) << rig->Logs();
    rig->Disconnect(leaver);
    pupils.pop_back();
    ASSERT_TRUE(AllShowVictory(Devices(), 60 * 60 * 8 * slower)) << rig->Logs();
    rig->StepFrames(30);
    ExpectSameGame(Devices());
    // The heroes go by the players' order in the room (a device behind
    // the others may join after them).
    const auto stayer = rig->On(stays, [] {
      const auto& heroes = BoardLessonObject()->GameModel()->Heroes;
      for (std::size_t i = 0; i < heroes.size(); ++i)
        if (heroes[i]->Player && heroes[i]->Player->IsLocal()) return static_cast<std::int32_t>(i);
      return -1;
    });
    EXPECT_GE(stayer, 0);
    EXPECT_EQ(WinnerOf(teacher), stayer) << "the hero that stayed wins";
  }

  std::unique_ptr<ClassroomRig> rig;
  std::size_t teacher = 0;
  std::vector<std::size_t> pupils;
  std::vector<std::unique_ptr<ScriptedBoardPlayer>> players;
};

// A math board (numbers and additions): the dice tasks are answered on the
// pupils' devices and shown on every device, in the same order.
TEST_P(BoardLessonTest, AMathBoardIsPlayedToVictoryOnEveryDeviceAndPlayedAgain) {
  const std::string link = TeacherOpensTheLobby("DuzuvezezBoard:Addition");
  ASSERT_FALSE(link.empty());
  Play(teacher, AnswerMode::Right);
  PupilJoins("pupil1", link, AnswerMode::Mixed);
  PupilJoins("pupil2", link, AnswerMode::Right);
  PlayToVictory();
  const auto digest = Digest(teacher);
  EXPECT_GE(WinnerOf(teacher), 0);
  rig->On(teacher, [] {
    auto lesson = BoardLessonObject();
    ASSERT_TRUE(lesson);
    EXPECT_EQ(lesson->GameModel()->Rules->Type, GameType::Math);
    EXPECT_FALSE(lesson->DiceTasks().empty()) << "number tiles gave tasks";
    for (const auto& task : lesson->DiceTasks()) {
      EXPECT_TRUE(task->IsAddition) << task->ToString();
      EXPECT_GE(task->LeftValue + task->RightValue, 2) << "the card's sums start at 2";
      EXPECT_LE(task->LeftValue + task->RightValue, 5);
    }
    // Only the teacher's victory view has the tasks button; it lists the
    // game's dice tasks in the order shown.
    EXPECT_TRUE(OpenVictoryView()->IsTasksEnable->Value());
    OpenVictoryView()->TasksOnClick();
  });
  EXPECT_FALSE(rig->On(pupils[0], [] { return OpenVictoryView()->IsTasksEnable->Value(); }));
  rig->StepFrames(2);
  rig->On(teacher, [] {
    auto lists = Eng::FindObjectsOfType<Dedoreruz::Lessons::WanderingBoard::DiceTasksListViewInformer>();
    ASSERT_EQ(lists.size(), 1u);
    const auto& tasks = BoardLessonObject()->DiceTasks();
    ASSERT_EQ(lists[0]->Tasks->Count(), static_cast<int>(tasks.size()));
    for (int k = 0; k < lists[0]->Tasks->Count(); ++k)
      EXPECT_EQ(lists[0]->Tasks->At(k)->LeftValue->Value(), tasks[static_cast<std::size_t>(k)]->LeftValue);
  });

  PlayAgain();
  PlayToVictory();
  EXPECT_NE(Digest(teacher).Fields().front(), digest.Fields().front()) << "a new seed, a new board";
}

// Say the word: every tile a picture; the teacher's device judges each
// word said aloud, a wrong word sends the hero back.
TEST_P(BoardLessonTest, ASayWordBoardIsJudgedByTheTeacherToVictory) {
  const std::string link = TeacherOpensTheLobby("DuzuvezezBoard:SayTheWord");
  ASSERT_FALSE(link.empty());
  Play(teacher, AnswerMode::Mixed);
  PupilJoins("pupil1", link);
  PupilJoins("pupil2", link);
  // The first word's view is closed without an answer button: a wrong
  // answer, the hero goes back to where its move began on every device.
  struct Closed {
    bool done = false;
    std::int32_t hero = -1, start = 0;
  };
  auto closed = std::make_shared<Closed>();
  auto* player = players[teacher].get();
  rig->EachFrame(teacher, [player, closed] {
    auto lesson = BoardLessonObject();
    if (!closed->done && lesson && lesson->TeacherAnswerView()) {
      closed->done = true;
      closed->hero = lesson->GameModel()->CurrentHeroTurnIndex;
      closed->start = lesson->GameModel()->CurrentHero()->StartPositionIndex;
      lesson->TeacherAnswerView()->OnClosePressed();
      return;
    }
    player->Step();
  });
  ASSERT_TRUE(TeacherStarts()) << rig->Logs();
  ASSERT_TRUE(rig->RunUntil([&] { return closed->done; }, 60 * 60 * 2)) << rig->Logs();
  const auto heroPlace = [&](std::size_t device) {
    return rig->On(device, [&] {
      return BoardLessonObject()->GameModel()->Heroes[static_cast<std::size_t>(closed->hero)]->CurrentPositionIndex;
    });
  };
  rig->StepFrames(60 * 2);
  for (auto device : Devices()) EXPECT_EQ(heroPlace(device), closed->start) << rig->Device(device).Name();
  ASSERT_TRUE(AllShowVictory(Devices(), 60 * 60 * 8)) << rig->Logs();
  rig->StepFrames(30);
  ExpectSameGame(Devices());
  const auto words = Digest(teacher);
  rig->On(teacher, [] {
    auto lesson = BoardLessonObject();
    EXPECT_EQ(lesson->GameModel()->Rules->Type, GameType::SayWord);
    EXPECT_TRUE(lesson->DiceTasks().empty());
    // The teacher's review lists every picture of every tile, tile by tile.
    OpenVictoryView()->TasksOnClick();
  });
  rig->StepFrames(2);
  rig->On(teacher, [] {
    auto lists = Eng::FindObjectsOfType<Dedoreruz::Lessons::WanderingBoard::PictureTasksListViewInformer>();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->Tasks->Count(), BoardLessonObject()->GameModel()->TileCount());
    ASSERT_GT(lists[0]->Tasks->Count(), 0);
    const auto& first = BoardLessonObject()->GameModel()->Path.front()->Data()->SpriteNames->front();
    EXPECT_EQ(lists[0]->Tasks->At(0)->Title->Value(), std::string(1, static_cast<char>(std::toupper(first[0]))) + first.substr(1));
  });
  PlayAgain();
  PlayToVictory();
  EXPECT_NE(Digest(teacher).Fields().front(), words.Fields().front()) << "a new seed, a new board";
}

// The owner of the current hero types its dice task's answer: every other
// device shows each character as it comes; a wrong answer walks the hero
// back to where its move began in one second, on every device, and the
// turn passes. The teacher's device answers nothing here.
TEST_P(BoardLessonTest, ADiceTaskIsTypedByItsOwnerAndEveryDeviceFollows) {
  const std::string link = TeacherOpensTheLobby("DuzuvezezBoard:Counting");
  ASSERT_FALSE(link.empty());
  Play(teacher, AnswerMode::Right);
  // Both pupils only take a hero and press ready; the first one's turn is
  // driven here, step by step, and the second one's never begins.
  const auto lobbyOnly = [](int hero) {
    return [hero] {
      auto view = BoardCreationViewShown();
      if (!view || view->IsReady->Value()) return;
      if (!view->SelectedHeroItem()) view->OnHeroClicked(view->Heroes->At(hero));
      else if (view->CanSetIsReady->Value()) view->OnPressReady();
    };
  };
  const auto owner = PupilJoins("pupil1", link);
  players[owner].reset();
  rig->EachFrame(owner, lobbyOnly(0));
  const auto other = PupilJoins("pupil2", link);
  players[other].reset();
  rig->EachFrame(other, lobbyOnly(1));
  ASSERT_TRUE(TeacherStarts()) << rig->Logs();
  ASSERT_TRUE(GameRuns(Devices()));
  rig->EachFrame(owner, [] {});
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(owner, [] { return BoardLessonObject()->IsCanRollDice->Value(); }); }));
  rig->StepFrames(200);  // the entrance walk
  rig->On(owner, [] {
    auto lesson = BoardLessonObject();
    TapAt(*lesson->Owner(), lesson->Owner()->TransformPtr()->Find("Totem/DiceButton")->Position());
  });
  // Every number tile is a dice task: the walk ends in one.
  const auto viewOn = [&](std::size_t device) {
    return rig->On(device, [] { return static_cast<bool>(BoardLessonObject()->DiceTaskView()); });
  };
  ASSERT_TRUE(rig->RunUntil([&] { return viewOn(owner) && viewOn(pupils[1]) && viewOn(teacher); }, 60 * 12)) << rig->Logs();
  EXPECT_TRUE(rig->On(owner, [] { return BoardLessonObject()->DiceTaskView()->IsMyTask->Value(); }));
  EXPECT_FALSE(rig->On(teacher, [] { return BoardLessonObject()->DiceTaskView()->IsMyTask->Value(); }));
  const auto sum = rig->On(owner, [] {
    auto view = BoardLessonObject()->DiceTaskView();
    return view->LeftValue->Value() + std::max(0, view->RightValue->Value());
  });
  for (auto device : {teacher, pupils[1]})
    EXPECT_EQ(rig->On(device, [] { return BoardLessonObject()->DiceTaskView()->LeftValue->Value(); }),
              rig->On(owner, [] { return BoardLessonObject()->DiceTaskView()->LeftValue->Value(); }))
        << "the same task everywhere";
  // What the others' answer fields show once the owner's typing has come
  // through the room (over the network it takes a few frames).
  const auto answerOn = [&](std::size_t device) {
    return rig->On(device, [] { return BoardLessonObject()->DiceTaskView()->AnswerValue->Value(); });
  };
  const auto othersShow = [&](const std::optional<std::string>& text) {
    rig->RunUntil([&] { return answerOn(teacher) == text && answerOn(pupils[1]) == text; }, 120);
    for (auto device : {teacher, pupils[1]})
      EXPECT_EQ(answerOn(device), text) << rig->Device(device).Name() << " shows the typing";
  };
  // More than the answer's three characters from the owner: the others
  // show the first three.
  rig->On(owner, [&] { BoardLessonObject()->DiceTaskView()->AnswerValue->SetValue(std::string("98765")); });
  othersShow(std::string("987"));
  // Typed a character at a time: "1", then "1" and the wrong sum's rest.
  const std::string wrong = std::to_string(sum + 10);
  for (std::size_t k = 1; k <= wrong.size(); ++k) {
    rig->On(owner, [&] { BoardLessonObject()->DiceTaskView()->AnswerValue->SetValue(wrong.substr(0, k)); });
    othersShow(wrong.substr(0, k));
  }
  const auto heroAt = [&](std::size_t device) {
    return rig->On(device, [] {
      auto lesson = BoardLessonObject();
      return lesson->GameModel()->Heroes[0]->Visual->TransformPtr()->Position();
    });
  };
  const auto landed = heroAt(owner);
  const auto home = rig->On(owner, [] { return BoardLessonObject()->GetFreePosition(-1); });
  rig->On(owner, [] { Eng::SimulatedInput::KeyDown(Eng::KeyCode::Return); });
  rig->StepFrames(2);
  rig->On(owner, [] { Eng::SimulatedInput::KeyUp(Eng::KeyCode::Return); });
  // The walk back, counted on each device from the frame its task closes
  // (the verdict's arrival): half way after half a second, home after one.
  const auto devices = Devices();
  std::vector<int> closedAt(devices.size(), -1);
  std::vector<Eng::Vector3> halfWay(devices.size()), after(devices.size());
  for (int frame = 0; frame < 60 * 6; ++frame) {
    bool done = true;
    for (std::size_t k = 0; k < devices.size(); ++k) {
      const auto device = devices[k];
      if (closedAt[k] < 0 && !viewOn(device)) closedAt[k] = frame;
      if (closedAt[k] >= 0 && frame == closedAt[k] + 30) halfWay[k] = heroAt(device);
      if (closedAt[k] >= 0 && frame == closedAt[k] + 63) after[k] = heroAt(device);
      done = done && closedAt[k] >= 0 && frame > closedAt[k] + 63;
    }
    if (done) break;
    rig->StepFrames(1);
  }
  for (std::size_t k = 0; k < devices.size(); ++k) {
    const auto& name = rig->Device(devices[k]).Name();
    ASSERT_GE(closedAt[k], 0) << name << ": the task is closed";
    EXPECT_LT(halfWay[k].x, landed.x) << name;
    EXPECT_GT(halfWay[k].x, home.x) << name;
    EXPECT_NEAR(after[k].x, home.x, 1e-3f) << name;
    EXPECT_NEAR(after[k].y, home.y, 1e-3f) << name;
    EXPECT_EQ(rig->On(devices[k], [] { return BoardLessonObject()->GameModel()->Heroes[0]->CurrentPositionIndex; }), -1)
        << name;
  }
  rig->StepFrames(30);
  ExpectSameGame(Devices());
  EXPECT_EQ(rig->On(teacher, [] { return BoardLessonObject()->GameModel()->CurrentHeroTurnIndex; }), 1);
}

// Find the picture: the dice shows a letter, every hero is dragged to the
// next picture of it, the tile of all letters ends the board.
TEST_P(BoardLessonTest, AFindPictureBoardIsDraggedToVictoryAndPlayedAgain) {
  const std::string link = TeacherOpensTheLobby("DuzuvezezBoard:FindThePicture");
  ASSERT_FALSE(link.empty());
  Play(teacher, AnswerMode::Right);
  PupilJoins("pupil1", link, AnswerMode::Mixed);
  PupilJoins("pupil2", link, AnswerMode::Right);
  PlayToVictory();
  rig->On(teacher, [] {
    auto lesson = BoardLessonObject();
    EXPECT_EQ(lesson->GameModel()->Rules->Type, GameType::FindPicture);
    const auto& path = lesson->GameModel()->Path;
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back()->Data()->Type, Dedoreruz::Lessons::WanderingBoard::TileType::MultiPictures);
    const auto winner = lesson->GameModel()->Heroes[static_cast<std::size_t>(lesson->Winner())];
    EXPECT_EQ(winner->CurrentPositionIndex, lesson->GameModel()->TileCount() - 1) << "the winner stands on the last tile";
  });
  PlayAgain();
  PlayToVictory();
}

// Find the picture with children quick to drag again: a wrong drop ends the
// turn and sends the hero back, and its owner's next drag begins while it
// walks back (stopping that walk there; on the other devices the hero glides
// after the finger). Once the move is over the hero stands in its slot on
// every device, so its owner finds it at its next turn and the rounds go
// on (before, the owner's drags missed the hero and the turn never ended).
TEST_P(BoardLessonTest, AHeroDraggedAgainWhileAWrongDropSendsItBackStandsInItsSlotForItsNextTurn) {
  const std::string link = TeacherOpensTheLobby("DuzuvezezBoard:FindThePicture");
  ASSERT_FALSE(link.empty());
  Play(teacher, AnswerMode::Right);
  PupilJoins("pupil1", link, AnswerMode::Wrong);
  PupilJoins("pupil2", link, AnswerMode::Wrong);
  ASSERT_LT(players[pupils[0]]->settleFrames, 72) << "the players drag again within the snap and the walk back";
  ASSERT_TRUE(TeacherStarts()) << rig->Logs();
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->On(teacher, [] { return BoardLessonObject() && BoardLessonObject()->GameModel()->RoundIndex >= 4; });
  }, 60 * 60 * 4)) << Where(teacher) << "\n" << Where(pupils[0]) << "\n" << Where(pupils[1]);
  // Between two turns every hero stands in its slot, on every device.
  ASSERT_TRUE(rig->RunUntil([&] {
    for (auto device : Devices())
      if (rig->On(device, [] { return BoardLessonObject()->IsTurnRunning() || BoardLessonObject()->PlayingOut(); }))
        return false;
    return true;
  }, 60 * 60));
  rig->StepFrames(15);  // the last snap
  for (auto device : Devices())
    rig->On(device, [&] {
      auto lesson = BoardLessonObject();
      for (const auto& hero : lesson->GameModel()->Heroes) {
        const auto slot = lesson->GetFreePosition(hero->CurrentPositionIndex, hero);
        EXPECT_LT(Eng::Vector3::Distance(hero->Visual->TransformPtr()->Position(), slot), 1e-3f)
            << rig->Device(device).Name() << " " << hero->Skin.value_or("?") << " at place "
            << hero->CurrentPositionIndex;
      }
    });
}

// One pupil's device runs at a third (a sixth) of the others' frame rate:
// it is sent each turn before it has played the last one out, keeps it and
// plays the turns one after another, each to its own end (its drops, its
// verdict, its task's seed and view), so the game ends alike on every
// device.
TEST_P(BoardLessonTest, ADeviceWhoseFramesRunBehindEndsTheGameAlike) {
  // At a sixth of the others' frame rate the pupil's device is sent its
  // own next turn while it still shows the last one's task (in process
  // only: the same frames over loopback take long).
  std::vector<int> strides{3};
  if (!GetParam().loopback) strides.push_back(6);
  for (const int stride : strides) {
    SCOPED_TRACE("the pupil's device steps every " + std::to_string(stride) + " frames");
    rig = GetParam().loopback ? MakeLoopbackRig() : MakeInProcessRig();
    pupils.clear();
    players.clear();
    const std::string link = TeacherOpensTheLobby("DuzuvezezBoard:Addition", "Hard");
    ASSERT_FALSE(link.empty());
    Play(teacher, AnswerMode::Right);
    PupilJoins("pupil1", link, AnswerMode::Mixed);
    const auto slow = PupilJoins("pupil2", link, AnswerMode::Mixed);
    rig->SetStride(slow, stride);
    PlayToVictory(60 * 60 * 20);
    rig->On(teacher, [] { EXPECT_FALSE(BoardLessonObject()->DiceTasks().empty()); });
  }
}

// The first pupil's device runs at a third of the others' frame rate: it
// plays the round's last turn (the other pupil's dice task) out after the
// victory has come. The teacher's play again closes the victory view on
// every device, that one included, and the next game runs with none open.
TEST_P(BoardLessonTest, PlayAgainWithADeviceBehindClosesTheVictoryViewOnEveryDevice) {
  const std::string link = TeacherOpensTheLobby("DuzuvezezBoard:Addition", "Hard");
  ASSERT_FALSE(link.empty());
  Play(teacher, AnswerMode::Right);
  const auto slow = PupilJoins("pupil1", link, AnswerMode::Right);
  PupilJoins("pupil2", link, AnswerMode::Right);
  rig->SetStride(slow, 3);
  PlayToVictory(60 * 60 * 20);
  PlayAgain();
  ASSERT_TRUE(TeacherStarts()) << rig->Logs();
  ASSERT_TRUE(GameRuns(Devices())) << "a victory view stayed open into the next game";
}

// A pupil leaves in the middle of the game: its hero keeps its place and is
// skipped from then on; the teacher and the other pupil play on to the
// same victory.
TEST_P(BoardLessonTest, APupilWhoLeavesMidGameIsSkippedAndTheOthersPlayOn) { PupilLeavesMidGame(Behind::None); }

// The same with one device's frames running behind the others' (a third
// of the frame rate): the teacher's, the staying pupil's or the leaver's.
TEST_P(BoardLessonTest, APupilWhoLeavesWhileADeviceRunsBehindLeavesTheSameBoardEverywhere) {
  for (const auto behind : {Behind::Teacher, Behind::Stayer, Behind::Leaver}) {
    SCOPED_TRACE("device " + std::to_string(static_cast<int>(behind)) + " runs behind");
    rig = GetParam().loopback ? MakeLoopbackRig() : MakeInProcessRig();
    pupils.clear();
    players.clear();
    PupilLeavesMidGame(behind);
  }
}

// Every pupil leaves mid-game (the teacher has no hero): once the turn has
// passed over every hero and none of their players is left in the room,
// the teacher's device ends the game in the all-students-left error, whose
// button leads back to lesson selection.
TEST_P(BoardLessonTest, EveryPupilGoneEndsTheTeachersGameInTheAllStudentsLeftError) {
  const std::string link = TeacherOpensTheLobby("DuzuvezezBoard:Counting");
  ASSERT_FALSE(link.empty());
  Play(teacher, AnswerMode::Right);
  const auto first = PupilJoins("pupil1", link);
  const auto second = PupilJoins("pupil2", link);
  ASSERT_TRUE(TeacherStarts()) << rig->Logs();
  ASSERT_TRUE(GameRuns(Devices())) << rig->Logs();
  rig->StepFrames(60);
  EXPECT_FALSE(rig->Error(teacher).has_value());
  rig->Disconnect(first);
  rig->Disconnect(second);
  pupils.clear();
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher).has_value(); }, 60 * 60)) << Where(teacher) << rig->Logs();
  EXPECT_EQ(rig->Error(teacher), std::optional<std::string>("ZJQ_TeacherDisconnect_Title / ZJQ_AllStudentsLeft"));
}

// Every board card with one device behind the others, in each answer mode:
// what the room sends that device arrives in bursts (3, 20, 45, 90 or 150
// frames), or its frames stop for random spans while the room keeps
// delivering. Each difficulty is played to its victory and once more after
// play again; every device ends each game with the same board, winner and
// dice tasks. The device behind is the teacher's when the answers are
// right, the first pupil's when they are wrong, the second's when mixed.
// (In process: the bursts are the in-process relay's.)
class BoardBehindTest : public BoardLessonTest {
 protected:
  void PlayEveryCard(const DeviceBehind& lag) {
    const std::vector<std::pair<std::string, std::string>> levels{
        {"DuzuvezezBoard:Counting", "Easy"},   {"DuzuvezezBoard:Counting", "Hard"},
        {"DuzuvezezBoard:Addition", "Easy"},   {"DuzuvezezBoard:Addition", "Hard"},
        {"DuzuvezezBoard:SayTheWord", "Easy"}, {"DuzuvezezBoard:FindThePicture", "Easy"}};
    for (const auto& [card, detail] : levels)
      for (const auto& [answers, behind] : {std::pair{AnswerMode::Right, 0}, std::pair{AnswerMode::Wrong, 1},
                                            std::pair{AnswerMode::Mixed, 2}}) {
        SCOPED_TRACE(card + " " + detail + ", answer mode " + std::to_string(static_cast<int>(answers)) +
                     ", device " + std::to_string(behind) + " behind");
        rig = MakeInProcessRig();
        pupils.clear();
        players.clear();
        const std::string link = TeacherOpensTheLobby(card, detail);
        ASSERT_FALSE(link.empty());
        Play(teacher, answers);
        PupilJoins("pupil1", link, answers);
        PupilJoins("pupil2", link, answers);
        // A player looks until a wrong drop's hero is back (each drag it
        // makes then counts, so the wrong one turns right in time).
        for (auto& player : players) player->settleFrames = 80;
        DeviceBehind device = lag;
        device.Device = static_cast<std::size_t>(behind);
        device.Seed = static_cast<std::uint64_t>(behind) + 7;
        rig->SetBehind(device);
        PlayToVictory(60 * 60 * 20);
        PlayAgain();
        PlayToVictory(60 * 60 * 20);
      }
  }
};

TEST_P(BoardBehindTest, EveryCardEndsAlikeWithADeviceGettingTheRoomInBurstsOf3Frames) {
  PlayEveryCard({.BurstFrames = 3});
}
TEST_P(BoardBehindTest, EveryCardEndsAlikeWithADeviceGettingTheRoomInBurstsOf20Frames) {
  PlayEveryCard({.BurstFrames = 20});
}
TEST_P(BoardBehindTest, EveryCardEndsAlikeWithADeviceGettingTheRoomInBurstsOf45Frames) {
  PlayEveryCard({.BurstFrames = 45});
}
TEST_P(BoardBehindTest, EveryCardEndsAlikeWithADeviceGettingTheRoomInBurstsOf90Frames) {
  PlayEveryCard({.BurstFrames = 90});
}
TEST_P(BoardBehindTest, EveryCardEndsAlikeWithADeviceGettingTheRoomInBurstsOf150Frames) {
  PlayEveryCard({.BurstFrames = 150});
}
TEST_P(BoardBehindTest, EveryCardEndsAlikeWithADeviceWhoseFramesStopAtRandom) {
  PlayEveryCard({.PauseFrames = 30, .PauseEvery = 120});
}

INSTANTIATE_TEST_SUITE_P(Transports, BoardBehindTest, ::testing::Values(Transport{false, "InProcess"}),
                         [](const ::testing::TestParamInfo<Transport>& info) { return info.param.name; });

// ---------------------------------------------------------------- faults
//
// After each fault of a running board game (the room service gone, the
// pupil's device gone, the teacher's device gone), the error view's button
// is pressed where the view has one, and the devices reach a working lesson
// again: a new board lobby made by the teacher, a pupil in it with its
// hero, the game played to the same victory on both.

constexpr const char* kLostConnection = "ZJQ_CheckConnection_Title / ZJQ_CheckConnection_Description";
constexpr const char* kBoardCard = "DuzuvezezBoard:Counting";

class BoardFaultsTest : public BoardLessonTest {
 protected:
  // From lesson selection: the teacher's board lobby; a pupil (a new device
  // with its player, or `pupilDevice` opening the link) in it with a hero;
  // the game started and running on both.
  void AGameUnderWay(std::optional<std::size_t> pupilDevice = std::nullopt) {
    const std::string link = TeacherOpensTheLobbyFromSelection(kBoardCard);
    ASSERT_FALSE(link.empty()) << rig->Logs();
    pupils.clear();
    if (pupilDevice) {
      pupils.push_back(*pupilDevice);
      ASSERT_TRUE(rig->OpensTheLink(*pupilDevice, teacher, link)) << rig->Logs();
    } else {
      PupilJoins("pupil " + std::to_string(rig->Count()), link);
    }
    ASSERT_TRUE(TeacherStarts()) << rig->Logs();
    ASSERT_TRUE(GameRuns(Devices())) << rig->Logs();
  }
  void PlayedToVictory() {
    ASSERT_TRUE(AllShowVictory(Devices(), 60 * 60 * 8)) << rig->Logs();
    rig->StepFrames(30);
    ExpectSameGame(Devices());
    EXPECT_EQ(WinnerOf(teacher), 0) << "the one hero wins";
  }
  std::size_t Pupil() const { return pupils.front(); }
};

TEST_P(BoardFaultsTest, TheServerGoingAwayThenTheErrorViewsButtonsLeadToANewGame) {
  teacher = rig->Start("teacher", kTeacherAddress);
  Play(teacher, AnswerMode::Right);
  AGameUnderWay();
  const auto pupil = Pupil();
  rig->StopServer();
  const std::string closed = std::string(kLostConnection) + " (DisconnectCause: RelayClosed)";
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher) == closed && rig->Error(pupil) == closed; }))
      << rig->Logs();
  ASSERT_TRUE(rig->HasErrorButton(teacher) && rig->HasErrorButton(pupil));
  // While the service is away the button's connect fails and the view
  // comes back with its button.
  ASSERT_TRUE(rig->PressErrorButton(teacher));
  const std::string refused =
      std::string(kLostConnection) + (GetParam().loopback ? " (DisconnectCause: ConnectFailed)" : "");
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher) == refused; })) << rig->Logs();
  EXPECT_TRUE(rig->HasErrorButton(teacher));
  // Back: the teacher's button reaches lesson selection; the pupil's finds
  // the old game gone with the service, then the pupil opens the new link.
  rig->StartServer();
  ASSERT_TRUE(rig->PressErrorButton(teacher));
  ASSERT_TRUE(rig->PressErrorButton(pupil));
  ASSERT_TRUE(rig->RunUntil([&] { return rig->ShowsLessonSelection(teacher); })) << rig->Logs();
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->Error(pupil) == std::optional<std::string>("ZJQ_RoomNotFound_Title / ZJQ_RoomNotFound_Description");
  })) << rig->Logs();
  AGameUnderWay(pupil);
  PlayedToVictory();
}

TEST_P(BoardFaultsTest, ThePupilsDeviceGoingAwayThenTheTeachersButtonLeadsToANewGame) {
  teacher = rig->Start("teacher", kTeacherAddress);
  Play(teacher, AnswerMode::Right);
  AGameUnderWay();
  const auto gone = Pupil();
  rig->Disconnect(gone);
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher).has_value(); }, 60 * 60)) << rig->Logs();
  EXPECT_EQ(rig->Error(teacher), std::optional<std::string>("ZJQ_TeacherDisconnect_Title / ZJQ_AllStudentsLeft"));
  ASSERT_TRUE(rig->HasErrorButton(teacher));
  ASSERT_TRUE(rig->PressErrorButton(teacher));
  ASSERT_TRUE(rig->RunUntil([&] { return rig->ShowsLessonSelection(teacher); })) << rig->Logs();
  // A new pupil's device joins the new lobby and plays.
  AGameUnderWay();
  EXPECT_NE(Pupil(), gone);
  PlayedToVictory();
}

TEST_P(BoardFaultsTest, TheTeachersDeviceGoingAwayThenThePupilOpensANewGameFromItsErrorView) {
  teacher = rig->Start("teacher", kTeacherAddress);
  Play(teacher, AnswerMode::Right);
  AGameUnderWay();
  const auto pupil = Pupil();
  rig->Disconnect(teacher);
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(pupil).has_value(); })) << rig->Logs();
  EXPECT_EQ(rig->Error(pupil), std::optional<std::string>("ZJQ_TeacherDisconnect_Title / "
                                                          "ZJQ_TeacherDisconnect_Description (Master was "
                                                          "switched to actor 2)"));
  // The pupil's view has no button: pressing where it would be does nothing.
  EXPECT_FALSE(rig->HasErrorButton(pupil));
  ASSERT_TRUE(rig->PressErrorButton(pupil));
  rig->StepFrames(10);
  EXPECT_TRUE(rig->Error(pupil).has_value());
  // The teacher's own device, told of its lost connection in process,
  // reconnects with its button; over loopback (a device closed under
  // itself is told nothing) the teacher's device starts again.
  if (rig->RunUntil([&] { return rig->HasErrorButton(teacher); }, 200)) {
    EXPECT_EQ(rig->Error(teacher), std::string(kLostConnection) + " (DisconnectCause: Timeout)");
    ASSERT_TRUE(rig->PressErrorButton(teacher));
    ASSERT_TRUE(rig->RunUntil([&] { return rig->ShowsLessonSelection(teacher); })) << rig->Logs();
  } else {
    ASSERT_TRUE(GetParam().loopback) << "in process the dropped device shows its error";
    teacher = rig->Start("teacher again", kTeacherAddress);
    Play(teacher, AnswerMode::Right);
  }
  AGameUnderWay(pupil);
  PlayedToVictory();
}

INSTANTIATE_TEST_SUITE_P(Transports, BoardFaultsTest,
                         ::testing::Values(Transport{false, "InProcess"}, Transport{true, "Loopback"}),
                         [](const ::testing::TestParamInfo<Transport>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Transports, BoardLessonTest,
                         ::testing::Values(Transport{false, "InProcess"}, Transport{true, "Loopback"}),
                         [](const ::testing::TestParamInfo<Transport>& info) { return info.param.name; });

}  // namespace
}  // namespace Tests::Classroom
