// The board lobby on devices of one room: a hero choice goes to the master
// client and its answer to every view, a late pupil gets the lobby's state,
// a leaving pupil frees its hero, and the start waits for every player who
// plays.
#include "lessons/games/board/lobby/board_lobby.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/network/network_pipe_room_event_service.h"
#include "core/network/network_sender_util.h"
#include "lessons/games/board/testing/board_test_support.h"
#include "lessons/games/testing/lesson_games_test_support.h"

namespace Dedoreruz::States {
namespace {

using namespace Lessons::WanderingBoard;
using namespace Lessons::WanderingBoard::Testing;
using View = DuzuvezezBoardCreationViewInformer;

// The lobby with the creation view it would have shown.
class LobbyUnderTest final : public DuzuvezezBoardLobbyGameState {
 public:
  void Show(const Eng::Handle<View>& view) {
    _lessonCreationViewInformer = view;
    AttachHeroSelection();
  }
};

Eng::Handle<View> MakeView(bool isTeacher) {
  auto collector = Eng::DataAsset::CreateInstance<HeroDescriptorCollector>();
  for (const char* name : {"Fox", "Owl", "Bear"}) {
    auto hero = Eng::DataAsset::CreateInstance<HeroDescriptor>();
    hero->SetName(name);
    collector->_assets.push_back(hero);
  }
  auto object = Eng::SceneObject::Create("BoardCreationView");
  object->SetActive(false);
  auto view = object->AddComponent<View>();
  view->HeroCollector = collector;
  view->IsTeacher->SetValue(isTeacher);
  object->SetActive(true);
  return view;
}

std::string Holders(const View& view) {
  std::string out;
  for (int i = 0; i < view.Heroes->Count(); ++i) {
    const auto item = view.Heroes->At(i);
    if (i) out += " ";
    if (!item->IsSelected->Value() || !item->RoomPlayer()) {
      out += "-";
      continue;
    }
    out += std::to_string(item->RoomPlayer()->ActorNumber()) + (item->IsReady->Value() ? "r" : "");
  }
  return out;
}

class BoardLobbyTest : public ::testing::Test {
 protected:
  void Enter(std::size_t i) {
    room.On(i, [&] {
      auto lobby = std::make_shared<LobbyUnderTest>();
      auto service = std::make_shared<Quarn::Network::NetworkPipeRoomEventService>();
      service->Initialize(2, lobby.get(), true);
      auto view = MakeView(i == 0);
      lobby->Show(view);
      lobbies.push_back(lobby);
      services.push_back(service);
      views.push_back(view);
    });
  }
  void Click(std::size_t i, int hero) {
    room.On(i, [&] { views[i]->OnHeroClicked(views[i]->Heroes->At(hero)); });
    room.h.StepFrames(4);
  }
  void Ready(std::size_t i) {
    room.On(i, [&] { views[i]->OnPressReady(); });
  }
  // The ready flag as the base lobby hands it on (the ready pipe is the base's).
  void ReadyArrives(std::size_t pupil) {
    const auto actor = room.Actor(pupil);
    for (std::size_t i = 0; i < views.size(); ++i)
      room.On(i, [&] { lobbies[i]->OnPlayerReady(Net::RoomClient::Current().CurrentRoom()->GetPlayer(actor), true); });
  }
  bool CanStart() {
    return room.On(0, [&] {
      lobbies[0]->UpdateIsCanStartGame();
      return views[0]->CanStartGame->Value();
    });
  }
  std::string H(std::size_t i) { return Holders(*views[i]); }
  std::string A(std::size_t i) { return std::to_string(room.Actor(i)); }

  BoardRoom room{3};
  std::vector<std::shared_ptr<LobbyUnderTest>> lobbies;
  std::vector<std::shared_ptr<Quarn::Network::NetworkPipeRoomEventService>> services;
  std::vector<Eng::Handle<View>> views;
};

// The master's answer as one message: header offset, root reference, the
// answer's contents (hero name, actor number, confirmed), one object of
// type 16.
TEST(BoardLobbyWireTest, HeroAnswerMessageByteForByte) {
  Eng::Device device{Eng::DeviceOptions{}};
  Eng::Device::Scope scope(device);
  auto serializer = InstallBoardSerializer();
  using Answer = DuzuvezezBoardLobbyGameState::SelectHeroAnswerPacket;
  using Quarn::Serialization::EngineStreamSerializerUtil::Deserialize;
  using Quarn::Serialization::EngineStreamSerializerUtil::Serialize;
  auto answer = std::make_shared<Answer>();
  answer->Hero = "Owl";
  answer->ActorNumber = 2;
  answer->IsConfirmed = true;
  const std::vector<std::uint8_t> owl = {0x15, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00, 0x4F, 0x00,
                                         0x77, 0x00, 0x6C, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                         0x00, 0x10, 0x00};
  EXPECT_EQ(Serialize(answer), owl);
  // A release: no hero (length word 0), not confirmed.
  answer->Hero.reset();
  answer->ActorNumber = 1001;
  answer->IsConfirmed = false;
  const std::vector<std::uint8_t> none = {0x0F, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE9,
                                          0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x00};
  EXPECT_EQ(Serialize(answer), none);
  auto read = Deserialize<Answer>(owl);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Hero, "Owl");
  EXPECT_EQ(read->ActorNumber, 2);
  EXPECT_TRUE(read->IsConfirmed);
}

TEST_F(BoardLobbyTest, ChoicesGoThroughTheMasterAndReachEveryDevice) {
  for (std::size_t i = 0; i < 3; ++i) Enter(i);
  EXPECT_FALSE(CanStart()) << "nobody holds a hero";
  Click(1, 0);
  EXPECT_EQ(H(0), A(1) + " - -");
  EXPECT_EQ(H(2), A(1) + " - -");
  EXPECT_TRUE(views[1]->CanSetIsReady->Value());
  EXPECT_FALSE(CanStart()) << "two pupils, one hero";
  Click(2, 0);
  EXPECT_EQ(H(2), A(1) + " - -") << "a taken hero cannot be clicked";
  Click(2, 2);
  EXPECT_EQ(H(0), A(1) + " - " + A(2));
  EXPECT_EQ(H(1), A(1) + " - " + A(2));
  EXPECT_FALSE(CanStart()) << "not ready";
  Ready(1);
  ReadyArrives(1);
  Ready(2);
  ReadyArrives(2);
  EXPECT_EQ(H(0), A(1) + "r - " + A(2) + "r");
  EXPECT_TRUE(CanStart());

  // The teacher takes a hero too: ready from the confirmation on.
  room.On(0, [&] { views[0]->TeacherAsHero->SetValue(true); });
  EXPECT_FALSE(CanStart()) << "the teacher plays and holds none";
  Click(0, 1);
  EXPECT_EQ(H(2), A(1) + "r " + A(0) + "r " + A(2) + "r");
  EXPECT_TRUE(CanStart());

  // The start writes who plays which hero.
  auto settings = std::make_shared<DuzuvezezBoardLessonSettings>();
  room.On(0, [&] { views[0]->ActualizeSettings(settings); });
  EXPECT_EQ(*settings->HeroActorIds, (std::vector<std::int32_t>{room.Actor(1), room.Actor(0), room.Actor(2)}));
  EXPECT_TRUE(settings->IsTeacherHaveHero);

  // A pupil leaves: the master frees its hero on every device.
  const auto leaving = room.On(0, [&] { return Net::RoomClient::Current().CurrentRoom()->GetPlayer(room.Actor(2)); });
  room.On(0, [&] { lobbies[0]->OnPlayerLeftRoom(leaving); });
  room.h.StepFrames(4);
  EXPECT_EQ(H(0), A(1) + "r " + A(0) + "r -");
  EXPECT_EQ(H(1), A(1) + "r " + A(0) + "r -");
}

// Two pupils pick the same free hero in the same frame: the master confirms
// the first query and refuses the second, and every view agrees.
TEST_F(BoardLobbyTest, TwoPupilsPickingOneHeroAtOnceEndWithTheFirstOnEveryView) {
  for (std::size_t i = 0; i < 3; ++i) Enter(i);
  room.On(1, [&] { views[1]->OnHeroClicked(views[1]->Heroes->At(0)); });
  room.On(2, [&] { views[2]->OnHeroClicked(views[2]->Heroes->At(0)); });
  room.h.StepFrames(6);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(H(i), A(1) + " - -") << "device " << i;
  EXPECT_TRUE(views[1]->CanSetIsReady->Value());
  EXPECT_FALSE(views[2]->CanSetIsReady->Value());
  EXPECT_EQ(views[2]->SelectedHeroItem(), nullptr);
  Click(2, 1);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(H(i), A(1) + " " + A(2) + " -") << "device " << i;
  EXPECT_TRUE(views[2]->CanSetIsReady->Value());
}

TEST_F(BoardLobbyTest, ALatePupilGetsTheLobbyFromTheMaster) {
  // A room of three where the third device has not opened its lobby yet.
  Enter(0);
  Enter(1);
  room.On(0, [&] { views[0]->TeacherAsHero->SetValue(true); });
  Click(0, 2);
  Click(1, 1);
  Ready(1);
  ReadyArrives(1);
  Enter(2);
  EXPECT_EQ(H(2), "- - -");
  const auto late = room.On(0, [&] { return Net::RoomClient::Current().CurrentRoom()->GetPlayer(room.Actor(2)); });
  room.On(0, [&] { lobbies[0]->OnPlayerEnterRoom(late); });
  room.h.StepFrames(4);
  EXPECT_EQ(H(2), "- " + A(1) + "r " + A(0) + "r");
  EXPECT_EQ(H(1), "- " + A(1) + "r " + A(0) + "r") << "only the entering player is sent the state";
  EXPECT_FALSE(CanStart()) << "the late pupil holds no hero";
}

TEST_F(BoardLobbyTest, AHeroInTheSettingsIsRefusedAndOnlyTheMasterAnswers) {
  for (std::size_t i = 0; i < 3; ++i) Enter(i);
  auto info = std::make_shared<LessonInfo>();
  auto settings = std::make_shared<DuzuvezezBoardLessonSettings>();
  settings->Heroes = std::vector<std::optional<std::string>>{"Owl"};
  info->Settings = settings;
  room.On(0, [&] { lobbies[0]->SetLessonInfo(info); });
  Click(1, 1);
  EXPECT_EQ(H(0), "- - -");
  EXPECT_EQ(views[1]->SelectedHeroItem(), nullptr);
  EXPECT_FALSE(views[1]->CanSetIsReady->Value());

  // A hero the lesson does not have is refused.
  room.On(2, [&] {
    auto pipe = std::dynamic_pointer_cast<Quarn::Network::ValueQueryPipe<
        DuzuvezezBoardLobbyGameState, std::optional<std::string>,
        std::shared_ptr<DuzuvezezBoardLobbyGameState::SelectHeroAnswerPacket>>>(services[2]->Pipes().at(0));
    ASSERT_TRUE(pipe);
    Quarn::Network::NetworkSenderUtil::SendValue(pipe, std::optional<std::string>("Dragon"));
  });
  room.h.StepFrames(4);
  EXPECT_FALSE(views[2]->CanSetIsReady->Value());
  EXPECT_EQ(H(0), "- - -");
  Click(2, 0);
  EXPECT_TRUE(views[2]->CanSetIsReady->Value()) << "a hero it has is confirmed";
  Click(2, 0);

  // An answer a pupil's device sends itself is dropped everywhere.
  room.On(1, [&] {
    auto forged = std::make_shared<DuzuvezezBoardLobbyGameState::SelectHeroAnswerPacket>();
    forged->Hero = "Fox";
    forged->ActorNumber = room.Actor(2);
    forged->IsConfirmed = true;
    using Answer = std::shared_ptr<DuzuvezezBoardLobbyGameState::SelectHeroAnswerPacket>;
    auto pipe = std::dynamic_pointer_cast<
        Quarn::Network::ValueQueryPipe<DuzuvezezBoardLobbyGameState, std::optional<std::string>, Answer>>(
        services[1]->Pipes().at(0));
    ASSERT_TRUE(pipe);
    pipe->SendAnswer(forged);
  });
  room.h.StepFrames(4);
  EXPECT_EQ(H(0), "- - -");
  EXPECT_EQ(H(2), "- - -");
  EXPECT_TRUE(::Lessons::Games::Testing::Logged(
      room.D(2), "[Log] A hero answer from actor " + A(1) + ", not the master client, is dropped"));
}

}  // namespace
}  // namespace Dedoreruz::States
