#pragma once
// The board game's lobby: the teacher and up to three pupils (a room of
// four). Each player's hero choice is a query to the master client (the
// teacher's device), whose answer every device applies to its creation
// view; a player who enters late gets the whole lobby from the master.
//
// Pipes (the lobby pipe service), this state's first, then the base's:
//   _selectHeroQuerySender  query: a hero name (none: no hero), to the master
//                           client (handled at once there); answer:
//                           SelectHeroAnswerPacket, to the others (handled
//                           at once on the master)
//   _lobbyStateSender       LobbyStatePacket, to one entering player
//
//   SelectHeroAnswerPacket (16)  string Hero; int32 ActorNumber; bool IsConfirmed
//   LobbyStatePacket (17)        SelectedHeroes (count, -1 for none; strings),
//                                PlayerIds (int32), IsReady (bools)
//
// Peer input: answers and lobby states are obeyed only from the room's
// master client (a warning otherwise); a lobby state's arrays are read up
// to the shortest of the three. The query's sender is the transport's.
//
// The master confirms a hero only when its view lists it and the lobby's
// settings do not already hold it.
//
// Start: allowed when at least one hero is chosen, every player who plays
// (every pupil, and the teacher when the teacher takes a hero) holds one,
// and every chosen hero's player is present and ready.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/network/network_pipe.h"
#include "lessons/games/board/records/board_settings.h"
#include "lessons/games/board/ui/board_views.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/states/lesson_lobby_game_state.h"

namespace Dedoreruz::States {

using DuzuvezezBoardLobbyBase = LessonLobbyGameStateOf<Lessons::WanderingBoard::DuzuvezezBoardCreationViewInformer,
                                                       DuzuvezezBoardLessonSettings, Lessons::LessonDescriptor>;

class DuzuvezezBoardLobbyGameState : public DuzuvezezBoardLobbyBase {
  SYSTEM_CLASS(DuzuvezezBoardLobbyGameState, "Dedoreruz.States.DuzuvezezBoardLobbyGameState", DuzuvezezBoardLobbyBase)

 public:
  class SelectHeroAnswerPacket;
  class LobbyStatePacket;

  DuzuvezezBoardLobbyGameState();
  ~DuzuvezezBoardLobbyGameState() override;

  std::uint8_t MaxPlayers() const override { return 4; }
  void OnTeacherCreatedRoom() override;
  void OnPlayerReady(const Net::PlayerPtr& player, bool isReady) override;
  void OnRoomJoinedAsPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) override;
  void OnStateBeginTeacher() override;
  void OnPlayerEnterRoom(const Net::PlayerPtr& player) override;
  void OnPlayerLeftRoom(const Net::PlayerPtr& player) override;
  bool CanStartGame() override;

  QUARN_PIPES(DuzuvezezBoardLobbyBase, _selectHeroQuerySender, _lobbyStateSender)

 protected:
  void OnEnding(bool forced) override;
  // The view's hero choices become queries to the master client.
  void AttachHeroSelection();

 private:
  using AnswerPtr = std::shared_ptr<SelectHeroAnswerPacket>;
  AnswerPtr OnSelectHeroQuery(const std::optional<std::string>& hero);
  void OnSelectHeroAnswer(const AnswerPtr& answer);
  void OnLobbyState(const std::shared_ptr<LobbyStatePacket>& packet);
  bool FromMasterClient(const char* what) const;

  std::shared_ptr<Quarn::Network::ValueQueryPipe<DuzuvezezBoardLobbyGameState, std::optional<std::string>, AnswerPtr>>
      _selectHeroQuerySender;
  std::shared_ptr<Quarn::Network::NetworkPipe<DuzuvezezBoardLobbyGameState, LobbyStatePacket>> _lobbyStateSender;
  System::SubscriptionPtr _heroSelected;
};

class DuzuvezezBoardLobbyGameState::SelectHeroAnswerPacket final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(SelectHeroAnswerPacket, "Dedoreruz.States.DuzuvezezBoardLobbyGameState+SelectHeroAnswerPacket",
               System::Object)

 public:
  // The hero; none: the player holds no hero.
  std::optional<std::string> Hero;
  // The player the answer is about.
  std::int32_t ActorNumber = 0;
  bool IsConfirmed = false;

  QUARN_WIRE_TYPE_ID(16)
  QUARN_WIRE_DESCRIBED(SelectHeroAnswerPacket)
  static void Describe(auto& t) {
    t.Field("Hero", &SelectHeroAnswerPacket::Hero)
        .Field("ActorNumber", &SelectHeroAnswerPacket::ActorNumber)
        .Field("IsConfirmed", &SelectHeroAnswerPacket::IsConfirmed);
  }
};

class DuzuvezezBoardLobbyGameState::LobbyStatePacket final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(LobbyStatePacket, "Dedoreruz.States.DuzuvezezBoardLobbyGameState+LobbyStatePacket", System::Object)

 public:
  std::optional<std::vector<std::optional<std::string>>> SelectedHeroes;
  std::optional<std::vector<std::int32_t>> PlayerIds;
  // One byte each, as a bool travels (0 not ready).
  std::optional<std::vector<std::uint8_t>> IsReady;

  QUARN_WIRE_TYPE_ID(17)
  QUARN_WIRE_DESCRIBED(LobbyStatePacket)
  static void Describe(auto& t) {
    t.Field("SelectedHeroes", &LobbyStatePacket::SelectedHeroes)
        .Field("PlayerIds", &LobbyStatePacket::PlayerIds)
        .Field("IsReady", &LobbyStatePacket::IsReady);
  }
};

// Wire ids 16 and 17.
void AddBoardLobbyWireTypes(Quarn::Serialization::ITypeCreator& typeCreator);

}  // namespace Dedoreruz::States
