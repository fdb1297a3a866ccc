/*
 * Ties one pupil slot to who is in the room and to the play-alone switch, and lets that slot
 * decide whether the lesson can start. Room events and the switch's change handler alter the slot
 * or the two switch properties, then most call UpdateIsCanStartGame, and CanStartGame reads the
 * result back. The slot must exist before it is selected, so each path calls ResetSlot first or
 * checks for it. The switch's subscription belongs to the state and is disposed when the state
 * ends.
 */
#include "lessons/games/puzzles/puzzles_lobby.h"

#include "lessons/platform/network/network_service.h"
#include "platform/room/room_client.h"

namespace Dedoreruz::UI {

void PuzzlesCreationViewInformer::OnPlayerReadyReceived(const Net::PlayerPtr& player, bool isReady) {
  LessonCreationViewInformer::OnPlayerReadyReceived(player, isReady);
  PupilSlot::ReadyReceived(Slot(), player, isReady);
}

void PuzzlesCreationViewInformer::ShowSettings(const std::shared_ptr<LessonSettings>& settings) {
  LessonCreationViewInformer::ShowSettings(settings);
  // The slot is replaced, not reused, so no selection or ready flag from an earlier showing
  // survives.
  ResetSlot();
  Slot()->SetHeroSelected(PupilSlot::FirstPupilOrLocal(), true);
}

}  // namespace Dedoreruz::UI

namespace Dedoreruz::States {

PuzzlesLobbyGameState::~PuzzlesLobbyGameState() {
  // Covers a state destroyed without OnEnding; after OnEnding the pointer is empty and nothing is
  // disposed twice.
  if (_playAsSelfChanged) _playAsSelfChanged->Dispose();
}

void PuzzlesLobbyGameState::OnEnding(bool forced) {
  if (_playAsSelfChanged) _playAsSelfChanged->Dispose();
  _playAsSelfChanged.reset();
  PuzzlesLobbyBase::OnEnding(forced);
}

void PuzzlesLobbyGameState::OnStateBeginTeacher() {
  PuzzlesLobbyBase::OnStateBeginTeacher();
  auto settings = std::make_shared<PuzzlesLessonSettings>();
  settings->CreationSettings = CreationSettings();
  CreateLessonStartSettingsViewForTeacher(LessonData(), settings);
}

void PuzzlesLobbyGameState::OnTeacherCreatedRoom() {
  auto view = ViewInformer();
  if (!view) return;
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  // Having no room yet counts as being alone. In a room, a count of 1 leaves the switch usable and
  // 2 turns it off.
  view->CanPlayAsSelf->SetValue(!room || room->PlayerCount() < 2);
  view->ResetSlot();
  // A second room would otherwise leave the first handler subscribed as well.
  if (_playAsSelfChanged) _playAsSelfChanged->Dispose();
  // The view's property keeps the handler, so it holds the state weakly and does nothing once the
  // state or its view is gone.
  std::weak_ptr<PuzzlesLobbyGameState> weak =
      std::dynamic_pointer_cast<PuzzlesLobbyGameState>(weak_from_this().lock());
  _playAsSelfChanged = view->PlayAsSelf->OnValueChanged.Subscribe([weak](UIBinding::Base::Property&) {
    auto self = weak.lock();
    auto v = self ? self->ViewInformer() : nullptr;
    if (!v) return;
    UI::PupilSlot::PlayAsSelfChanged(v->Slot(), v->PlayAsSelf->Value());
    self->UpdateIsCanStartGame();
  });
  // A pupil already in the room takes the same path as one who joins later, which also refreshes
  // the start button, hence the early return.
  if (auto pupil = room ? Network::RoomUtils::GetActiveNonMasterPlayer(*room) : nullptr) {
    OnPlayerEnterRoom(pupil);
    return;
  }
  view->Slot()->SetHeroSelected(nullptr, false);
  UpdateIsCanStartGame();
}

void PuzzlesLobbyGameState::OnRoomJoinedAsPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) {
  PuzzlesLobbyBase::OnRoomJoinedAsPupil(uiAsset);
  auto view = ViewInformer();
  if (!view) return;
  view->ResetSlot();
  view->Slot()->SetHeroSelected(Net::RoomClient::Current().LocalPlayer(), true);
  view->CanSetIsReady->SetValue(true);
}

void PuzzlesLobbyGameState::OnPlayerEnterRoom(const Net::PlayerPtr& player) {
  PuzzlesLobbyBase::OnPlayerEnterRoom(player);
  auto view = ViewInformer();
  if (!view) return;
  view->PlayAsSelf->SetValue(false);
  view->CanPlayAsSelf->SetValue(false);
  if (!view->Slot()) view->ResetSlot();
  view->Slot()->SetHeroSelected(player, true);
  UpdateIsCanStartGame();
}

void PuzzlesLobbyGameState::OnPlayerLeftRoom(const Net::PlayerPtr& player) {
  // The slot is emptied before the start check below reads it.
  auto view = ViewInformer();
  if (view && view->Slot()) {
    UI::PupilSlot::PlayerLeft(view->Slot(), player);
    view->CanPlayAsSelf->SetValue(true);
  }
  PuzzlesLobbyBase::OnPlayerLeftRoom(player);
  UpdateIsCanStartGame();
}

void PuzzlesLobbyGameState::OnPlayerReady(const Net::PlayerPtr& player, bool isReady) {
  PuzzlesLobbyBase::OnPlayerReady(player, isReady);
  if (auto view = ViewInformer()) UI::PupilSlot::ReadyReceived(view->Slot(), player, isReady);
  UpdateIsCanStartGame();
}

bool PuzzlesLobbyGameState::CanStartGame() {
  auto view = ViewInformer();
  return view && UI::PupilSlot::CanStart(view->Slot(), view->PlayAsSelf->Value());
}

}  // namespace Dedoreruz::States
