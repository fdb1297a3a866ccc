#pragma once
// The classroom lesson's lobby (a room of two: the teacher and one pupil)
// and its creation view.
//
//   teacher   the classroom content loaded first (loading view, next state
//             locked), then the room and the creation view with the
//             catalogue choice; the pupil slot shows the pupil in the room,
//             or nobody; "play alone" puts the teacher into the slot,
//             selected and ready
//   pupil     the classroom content loaded first, then the pupil's view with
//             its own entry (not ready) and the ready button
//   start     allowed when the slot is selected and ready, or when it is
//             empty and play-alone is on; the view's choice becomes a level
//             of one activity (Config = the catalogue row's id, its
//             properties) with start index 0
//
// A ready flag changes the slot only when it comes from the slot's own
// player (the lobby pipe gives the sender).
#include <memory>

#include "lessons/games/classroom/records/classroom_records.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/states/lesson_lobby_game_state.h"
#include "lessons/platform/ui/lesson_creation_views.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/property.h"

namespace Dedoreruz::UI {

class ClassroomCreationViewInformer : public LessonCreationViewInformer {
  SYSTEM_CLASS(ClassroomCreationViewInformer, "Dedoreruz.UI.ClassroomCreationViewInformer",
               LessonCreationViewInformer)

 public:
  using SlotPtr = std::shared_ptr<PlayerItemInLessonCreation>;

  // The teacher plays alone.
  BoolProperty PlayAsSelf = NewBool();
  // The lesson's one pupil slot.
  UIBinding::PropertyPtr<SlotPtr> PupilSource = std::make_shared<UIBinding::Property<SlotPtr>>();

  // The slot's ready flag, when the flag comes from the slot's player.
  void OnPlayerReadyReceived(const Net::PlayerPtr& player, bool isReady) override;
  // The pickers, then a new slot with the first room player that is not the
  // master client (the local player when there is none).
  void ShowSettings(const std::shared_ptr<LessonSettings>& settings) override;
  // The current catalogue row, and from it a level of one activity, start
  // index 0 (settings of another kind: an InvalidCastException).
  void ActualizeSettings(const std::shared_ptr<LessonSettings>& settings) override;

  // The slot (none before the first ShowSettings or lobby step).
  SlotPtr Slot() const { return PupilSource->Value(); }
  // A new empty slot.
  void ResetSlot();
  // The play-alone switch of the view's template.
  void OnPlayAsSelfToggled(bool on) { PlayAsSelf->SetValue(on); }

  static void Describe(auto& t) {
    using C = ClassroomCreationViewInformer;
    using UIBinding::Base::PropertyField;
    PropertyField(t, "PlayAsSelf", &C::PlayAsSelf);
    PropertyField(t, "PupilSource", &C::PupilSource);
    t.Method("OnPlayAsSelfToggled", &C::OnPlayAsSelfToggled);
  }
};

}  // namespace Dedoreruz::UI

namespace Dedoreruz::States {

using ClassroomLobbyBase = LessonLobbyGameStateOf<UI::ClassroomCreationViewInformer, ClassroomLessonSettings,
                                                  Lessons::LessonDescriptor>;

class ClassroomLobbyGameState final : public ClassroomLobbyBase {
  SYSTEM_CLASS(ClassroomLobbyGameState, "Dedoreruz.States.ClassroomLobbyGameState", ClassroomLobbyBase)

 public:
  ~ClassroomLobbyGameState() override;

  std::uint8_t MaxPlayers() const override { return 2; }
  void OnTeacherCreatedRoom() override;
  // The base's handling and log line, then the start rule again.
  void OnPlayerReady(const Net::PlayerPtr& player, bool isReady) override;
  void OnRoomJoinedAsPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) override;
  void OnStateBeginTeacher() override;
  void OnPlayerEnterRoom(const Net::PlayerPtr& player) override;
  void OnPlayerLeftRoom(const Net::PlayerPtr& player) override;
  // The slot selected and ready, or empty with play-alone on.
  bool CanStartGame() override;

 protected:
  void OnEnding(bool forced) override;

 private:
  void ShowStartSettingsView();
  void ShowPupilView(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset);
  void OnPlayAsSelfChanged();
  System::SubscriptionPtr _playAsSelfChanged;
};

}  // namespace Dedoreruz::States
