/*
 * Lets the players in a room pick heroes before the game, with the master client deciding who gets
 * which. A pick in the view goes to the master as a query, and its answer goes to the devices,
 * which change their view only when that answer arrives. A player who enters later gets the whole
 * state in one packet, and one who leaves is answered for with an empty pick. Answers and states
 * that do not come from the master are dropped. Changes to picks, readiness or players lead to a
 * new check of whether the game can start.
 */
#include "lessons/games/board/lobby/board_lobby.h"

#include <algorithm>

#include "core/log_util.h"
#include "core/network/network_sender_util.h"
#include "platform/room/room_client.h"

namespace Dedoreruz::States {

using Quarn::Network::NetworkPipe;
using Quarn::Network::NetworkSenderUtil;
using Quarn::Network::SendTarget;
using View = Lessons::WanderingBoard::DuzuvezezBoardCreationViewInformer;

namespace {

Net::PlayerPtr RoomPlayer(std::int32_t actorNumber) {
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  return room ? room->GetPlayer(actorNumber) : nullptr;
}

}  // namespace

DuzuvezezBoardLobbyGameState::DuzuvezezBoardLobbyGameState() {
  // The first handler runs where the query arrives and its return value becomes the answer; the
  // second runs where the answer arrives. The query is aimed at the master client, the answer at
  // the others and the sender itself.
  _selectHeroQuerySender =
      NetworkPipe<>::CreateValueQuery<DuzuvezezBoardLobbyGameState, std::optional<std::string>, AnswerPtr>(
          [](DuzuvezezBoardLobbyGameState& lobby, const std::optional<std::string>& hero) {
            return lobby.OnSelectHeroQuery(hero);
          },
          [](DuzuvezezBoardLobbyGameState& lobby, const AnswerPtr& answer) { lobby.OnSelectHeroAnswer(answer); },
          SendTarget::MasterClient | SendTarget::ImmediateToMe, SendTarget::Others | SendTarget::ImmediateToMe);
  _lobbyStateSender = NetworkPipe<>::Create<DuzuvezezBoardLobbyGameState, LobbyStatePacket>(
      [](DuzuvezezBoardLobbyGameState& lobby, const std::shared_ptr<LobbyStatePacket>& packet) {
        lobby.OnLobbyState(packet);
      },
      SendTarget::All);
}

DuzuvezezBoardLobbyGameState::~DuzuvezezBoardLobbyGameState() {
  if (_heroSelected) _heroSelected->Dispose();
}

void DuzuvezezBoardLobbyGameState::OnEnding(bool forced) {
  if (_heroSelected) _heroSelected->Dispose();
  // Cleared so that the destructor does not dispose the same subscription again.
  _heroSelected.reset();
  DuzuvezezBoardLobbyBase::OnEnding(forced);
}

void DuzuvezezBoardLobbyGameState::OnStateBeginTeacher() {
  DuzuvezezBoardLobbyBase::OnStateBeginTeacher();
  auto settings = std::make_shared<DuzuvezezBoardLessonSettings>();
  settings->CreationSettings = CreationSettings();
  CreateLessonStartSettingsViewForTeacher(LessonData(), settings);
}

void DuzuvezezBoardLobbyGameState::OnTeacherCreatedRoom() {
  DuzuvezezBoardLobbyBase::OnTeacherCreatedRoom();
  // The teacher and the pupils come into the room by different calls, and both attach the
  // selection after the base class has done its part, since attaching needs the view.
  AttachHeroSelection();
}

void DuzuvezezBoardLobbyGameState::OnRoomJoinedAsPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) {
  DuzuvezezBoardLobbyBase::OnRoomJoinedAsPupil(uiAsset);
  AttachHeroSelection();
}

void DuzuvezezBoardLobbyGameState::AttachHeroSelection() {
  auto view = ViewInformer();
  if (!view) return;
  // With an older subscription left in place, one pick would send two queries.
  if (_heroSelected) _heroSelected->Dispose();
  // The handler holds the lobby weakly, so the subscription does not keep it alive after it has
  // ended.
  std::weak_ptr<DuzuvezezBoardLobbyGameState> weak =
      std::dynamic_pointer_cast<DuzuvezezBoardLobbyGameState>(weak_from_this().lock());
  _heroSelected = view->OnHeroSelected.Subscribe([weak](const std::optional<std::string>& hero, bool isSelected) {
    auto self = weak.lock();
    if (!self) return;
    // Giving up a hero is sent as an empty value, which OnSelectHeroQuery confirms without further
    // checks.
    NetworkSenderUtil::SendValue(self->_selectHeroQuerySender, isSelected ? hero : std::nullopt);
  });
}

DuzuvezezBoardLobbyGameState::AnswerPtr DuzuvezezBoardLobbyGameState::OnSelectHeroQuery(
    const std::optional<std::string>& hero) {
  auto answer = std::make_shared<SelectHeroAnswerPacket>();
  // The query carries only the hero, so the player is taken from the message's sender.
  answer->ActorNumber = _selectHeroQuerySender->SenderId();
  answer->Hero = hero;
  answer->IsConfirmed = true;
  if (hero) {
    auto settings = Settings();
    if (settings && settings->Heroes)
      answer->IsConfirmed = std::find(settings->Heroes->begin(), settings->Heroes->end(), hero) == settings->Heroes->end();
    // Only a hero the lesson has (a game cannot show a hero without its
    // descriptor), and one that no other player holds in the master's view:
    // two pupils who pick the same hero at once both see it free, and the
    // second must not take it from the first (their views would disagree
    // on who holds it, and the start would never be allowed).
    bool known = false;
    if (auto view = ViewInformer())
      for (int i = 0; i < view->Heroes->Count() && !known; ++i) {
        auto item = view->Heroes->At(i);
        if (!item || item->SelectedHero->Value() != hero) continue;
        known = true;
        const auto& holder = item->RoomPlayer();
        // A player who asks again for the hero it already holds is confirmed: if actor 3 holds it,
        // actor 3 gets yes and actor 5 gets no.
        if (item->IsSelected->Value() && holder && holder->ActorNumber() != answer->ActorNumber)
          answer->IsConfirmed = false;
      }
    // This also refuses the pick when there is no view to look the hero up in.
    if (!known) answer->IsConfirmed = false;
  }
  return answer;
}

bool DuzuvezezBoardLobbyGameState::FromMasterClient(const char* what) const {
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  // Reads the sender of the hero query channel, so this check fits only messages that arrive on
  // it. OnLobbyState makes the same check with its own sender.
  const std::int32_t sender = _selectHeroQuerySender->SenderId();
  if (room && sender == room->MasterClientId()) return true;
  Quarn::LogUtil::LogWarning(System::Format("A {0} from actor {1}, not the master client, is dropped", what, sender));
  return false;
}

void DuzuvezezBoardLobbyGameState::OnSelectHeroAnswer(const AnswerPtr& answer) {
  if (!answer || !FromMasterClient("hero answer")) return;
  // Refusals are passed on too, with the flag telling the view which it is.
  if (auto view = ViewInformer()) view->OnSelectHeroAnswerReceived(answer->ActorNumber, answer->Hero, answer->IsConfirmed);
  UpdateIsCanStartGame();
}

void DuzuvezezBoardLobbyGameState::OnLobbyState(const std::shared_ptr<LobbyStatePacket>& packet) {
  if (!packet) return;
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  const std::int32_t sender = _lobbyStateSender->SenderId();
  if (!room || sender != room->MasterClientId()) {
    Quarn::LogUtil::LogWarning(System::Format("A lobby state from actor {0}, not the master client, is dropped", sender));
    return;
  }
  auto view = ViewInformer();
  if (!view || !packet->SelectedHeroes || !packet->PlayerIds || !packet->IsReady) return;
  // The three lists run in parallel, one entry per player; the shortest sets the count so that
  // lists of uneven length are not read past their end.
  const std::size_t count =
      std::min({packet->SelectedHeroes->size(), packet->PlayerIds->size(), packet->IsReady->size()});
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t actor = (*packet->PlayerIds)[i];
    view->OnSelectHeroAnswerReceived(actor, (*packet->SelectedHeroes)[i], true);
    view->OnPlayerReadyReceived(RoomPlayer(actor), (*packet->IsReady)[i] != 0);
  }
}

void DuzuvezezBoardLobbyGameState::OnPlayerEnterRoom(const Net::PlayerPtr& player) {
  if (!IsMaster() || !player) return;
  UpdateIsCanStartGame();
  auto view = ViewInformer();
  if (!view) return;
  // The newcomer was not there for the earlier answers, so the master sends it the present state,
  // and to it alone.
  auto packet = std::make_shared<LobbyStatePacket>();
  std::vector<std::optional<std::string>> heroes;
  std::vector<std::int32_t> ids;
  std::vector<std::uint8_t> ready;
  for (int i = 0; i < view->Heroes->Count(); ++i) {
    auto item = view->Heroes->At(i);
    // Only heroes held by a player are listed. Skipping before the three pushes keeps the lists in
    // step.
    if (!item || !item->RoomPlayer()) continue;
    ids.push_back(item->RoomPlayer()->ActorNumber());
    heroes.push_back(item->SelectedHero->Value());
    ready.push_back(item->IsReady->Value() ? 1 : 0);
  }
  packet->SelectedHeroes = std::move(heroes);
  packet->PlayerIds = std::move(ids);
  packet->IsReady = std::move(ready);
  NetworkSenderUtil::ToActor(_lobbyStateSender, player->ActorNumber())->Send(packet);
}

void DuzuvezezBoardLobbyGameState::OnPlayerLeftRoom(const Net::PlayerPtr& player) {
  if (!IsMaster() || !player) return;
  // An answer that no query asked for. Its hero stays empty, which releases the one the leaving
  // player held on the devices that receive it.
  auto answer = std::make_shared<SelectHeroAnswerPacket>();
  answer->ActorNumber = player->ActorNumber();
  answer->IsConfirmed = true;
  _selectHeroQuerySender->SendAnswer(answer);
}

void DuzuvezezBoardLobbyGameState::OnPlayerReady(const Net::PlayerPtr& player, bool isReady) {
  DuzuvezezBoardLobbyBase::OnPlayerReady(player, isReady);
  UpdateIsCanStartGame();
}

bool DuzuvezezBoardLobbyGameState::CanStartGame() {
  auto view = ViewInformer();
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  if (!view || !room) return false;
  std::int32_t selected = 0;
  for (int i = 0; i < view->Heroes->Count(); ++i)
    if (auto item = view->Heroes->At(i); item && item->IsSelected->Value()) ++selected;
  std::int32_t playing = 0;
  for (const auto& [actor, player] : room->Players()) {
    if (!player) continue;
    // The teacher counts as a player only when taking part as a hero.
    if (player->IsMasterClient() && !view->TeacherAsHero->Value()) continue;
    ++playing;
    for (int i = 0; i < view->Heroes->Count(); ++i) {
      auto item = view->Heroes->At(i);
      if (item && item->RoomPlayer() == player && (player->IsInactive() || !item->IsReady->Value())) return false;
    }
  }
  // With a teacher who does not play and three pupils, three heroes must be taken; if one pupil
  // has none, 2 differs from 3 and the start is refused. The first test refuses a room where
  // nobody plays, as 0 would equal 0.
  return selected > 0 && selected == playing;
}

void AddBoardLobbyWireTypes(Quarn::Serialization::ITypeCreator& typeCreator) {
  // The numbers identify the packet types on the wire, so devices that play together must register
  // the same ones.
  Quarn::Serialization::AddType<DuzuvezezBoardLobbyGameState::SelectHeroAnswerPacket>(typeCreator, 16);
  Quarn::Serialization::AddType<DuzuvezezBoardLobbyGameState::LobbyStatePacket>(typeCreator, 17);
}

}  // namespace Dedoreruz::States
