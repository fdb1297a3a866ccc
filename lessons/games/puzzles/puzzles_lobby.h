#pragma once
// The puzzles lesson's lobby (a room of two: the teacher and at most one
// pupil) and its creation view.
//
//   teacher   the room and the creation view; play-alone is usable while
//             nobody else is in the room, and switching it on puts the
//             teacher into the slot (selected, and ready as the master)
//   pupil     the pupil's view with its own entry and the ready button
//   joins     play-alone off and unusable, the slot shows the pupil (not
//             ready); leaving empties the slot and frees play-alone
//   start     allowed when the slot is selected and ready, or when it is
//             empty and play-alone is on
//
// A ready flag changes the slot only when it comes from the slot's player.
#include <memory>

#include "lessons/games/common/pupil_slot.h"
#include "lessons/games/puzzles/puzzles_lesson.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/states/lesson_lobby_game_state.h"
#include "lessons/platform/ui/lesson_creation_views.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/property.h"

namespace Dedoreruz::UI {

class PuzzlesCreationViewInformer : public LessonCreationViewInformer {
  SYSTEM_CLASS(PuzzlesCreationViewInformer, "Dedoreruz.UI.PuzzlesCreationViewInformer", LessonCreationViewInformer)

 public:
  using SlotPtr = PupilSlot::SlotPtr;

  // The play-alone switch is usable.
  BoolProperty CanPlayAsSelf = NewBool();
  // The teacher plays alone.
  BoolProperty PlayAsSelf = NewBool();
  // The one pupil slot.
  UIBinding::PropertyPtr<SlotPtr> PupilSource = std::make_shared<UIBinding::Property<SlotPtr>>();

  void OnPlayerReadyReceived(const Net::PlayerPtr& player, bool isReady) override;
  // The base's, then a new slot with the first room player that is not the
  // master client (the local player when there is none), selected.
  void ShowSettings(const std::shared_ptr<LessonSettings>& settings) override;

  SlotPtr Slot() const { return PupilSource->Value(); }
  void ResetSlot() { PupilSource->SetValue(std::make_shared<PlayerItemInLessonCreation>()); }
  void OnPlayAsSelfToggled(bool on) { PlayAsSelf->SetValue(on); }

  static void Describe(auto& t) {
    using C = PuzzlesCreationViewInformer;
    using UIBinding::Base::PropertyField;
    PropertyField(t, "CanPlayAsSelf", &C::CanPlayAsSelf);
    PropertyField(t, "PlayAsSelf", &C::PlayAsSelf);
    PropertyField(t, "PupilSource", &C::PupilSource);
    t.Method("OnPlayAsSelfToggled", &C::OnPlayAsSelfToggled);
  }
};

}  // namespace Dedoreruz::UI

namespace Dedoreruz::States {

using PuzzlesLobbyBase =
    LessonLobbyGameStateOf<UI::PuzzlesCreationViewInformer, PuzzlesLessonSettings, Lessons::LessonDescriptor>;

class PuzzlesLobbyGameState final : public PuzzlesLobbyBase {
  SYSTEM_CLASS(PuzzlesLobbyGameState, "Dedoreruz.States.PuzzlesLobbyGameState", PuzzlesLobbyBase)

 public:
  ~PuzzlesLobbyGameState() override;

  std::uint8_t MaxPlayers() const override { return 2; }
  void OnTeacherCreatedRoom() override;
  void OnPlayerReady(const Net::PlayerPtr& player, bool isReady) override;
  void OnRoomJoinedAsPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) override;
  void OnStateBeginTeacher() override;
  void OnPlayerEnterRoom(const Net::PlayerPtr& player) override;
  void OnPlayerLeftRoom(const Net::PlayerPtr& player) override;
  bool CanStartGame() override;

 protected:
  void OnEnding(bool forced) override;

 private:
  System::SubscriptionPtr _playAsSelfChanged;
};

}  // namespace Dedoreruz::States
