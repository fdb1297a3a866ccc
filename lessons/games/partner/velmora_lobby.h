#pragma once
// The partner lesson's lobby (a room of two: the teacher and one pupil) and
// its creation view.
//
//   teacher   the partner course data loaded first (loading view, next
//             state locked), then the room and the creation view: the
//             course's sections (the course service's Levels), the levels
//             of the chosen section and the activities of the chosen level,
//             each listed by its asset name; choosing a section resets the
//             level and the activity to the first, choosing a level resets
//             the activity; the one participant shown is the pupil in the
//             room, or the teacher with play-as-self on
//   pupil     the course data loaded first, then the pupil's view showing
//             itself, with the ready toggle
//   start     always allowed: with or without a pupil, ready or not (which
//             device plays is decided by the room's player count when the
//             lesson starts)
//
// A ready flag reaches the participant only from the participant's own
// player (the lobby pipe gives the sender).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lessons/games/partner/velmora_lesson.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/states/lesson_lobby_game_state.h"
#include "lessons/platform/ui/lesson_creation_views.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/list_element_source.h"
#include "ui/binding/list_property.h"
#include "ui/binding/property.h"
#include "velmora/core/service/velmora_service.h"

namespace Dedoreruz::UI {

class VelmoraCreationViewInformer : public LessonCreationViewInformer {
  SYSTEM_CLASS(VelmoraCreationViewInformer, "Dedoreruz.UI.VelmoraCreationViewInformer", LessonCreationViewInformer)

 public:
  using SlotPtr = std::shared_ptr<PlayerItemInLessonCreation>;
  using ItemPtr = std::shared_ptr<UIBinding::Sources::SelectableItem>;
  using ItemList = std::shared_ptr<UIBinding::ListProperty<ItemPtr>>;

  // The teacher's play-as-self toggle: it changes only the participant shown.
  BoolProperty PlayAsSelf = NewBool();
  // The one participant shown, with its ready flag.
  UIBinding::PropertyPtr<SlotPtr> PupilSource = std::make_shared<UIBinding::Property<SlotPtr>>();
  ItemList Sections = std::make_shared<UIBinding::ListProperty<ItemPtr>>();
  ItemList Levels = std::make_shared<UIBinding::ListProperty<ItemPtr>>();
  ItemList Activities = std::make_shared<UIBinding::ListProperty<ItemPtr>>();

  // Choices; an index outside its list is an ArgumentOutOfRangeException.
  void OnSectionSelected(int index);
  void OnLevelSelected(int index);
  void OnActivitySelected(int index);
  std::int32_t SectionIndex() const { return _sectionIndex; }
  std::int32_t LevelIndex() const { return _levelIndex; }
  std::int32_t StartActivityIndex() const { return _startActivityIndex; }
  // The sections again from the course service (section 0 chosen); nothing
  // while the course data is not loaded.
  void FillSections();

  // The participant's ready flag, when it comes from the participant.
  void OnPlayerReadyReceived(const Net::PlayerPtr& player, bool isReady) override;
  // The base's (the catalogue row), then the three indexes into settings
  // that must be VelmoraCreationSettings (an InvalidCastException
  // otherwise).
  void ActualizeSettings(const std::shared_ptr<LessonSettings>& settings) override;
  // The base's pickers; play-as-self on when the teacher is alone; a new
  // participant showing the first room player that is not the master
  // client (the local player when there is none), selected.
  void SetupActivities(const std::shared_ptr<LessonCreationSettings>& creationSettings) override;

  SlotPtr Slot() const { return PupilSource->Value(); }
  // A new empty participant.
  void ResetSlot();
  void OnPlayAsSelfToggled(bool on) { PlayAsSelf->SetValue(on); }

  static void Describe(auto& t) {
    using C = VelmoraCreationViewInformer;
    using UIBinding::Base::PropertyField;
    PropertyField(t, "PlayAsSelf", &C::PlayAsSelf);
    PropertyField(t, "PupilSource", &C::PupilSource);
    PropertyField(t, "Sections", &C::Sections);
    PropertyField(t, "Levels", &C::Levels);
    PropertyField(t, "Activities", &C::Activities);
    t.Method("OnSectionSelected", &C::OnSectionSelected)
        .Method("OnLevelSelected", &C::OnLevelSelected)
        .Method("OnActivitySelected", &C::OnActivitySelected)
        .Method("OnPlayAsSelfToggled", &C::OnPlayAsSelfToggled);
  }

 protected:
  // The base's, then the sections (section 0 chosen).
  void Awake() override;

 private:
  static std::vector<ItemPtr> Items(const std::vector<std::string>& names);
  static void Select(const ItemList& list, int index);

  std::int32_t _sectionIndex = 0;
  std::int32_t _levelIndex = 0;
  std::int32_t _startActivityIndex = 0;
  const Halcyra::Velmora::VelmoraService::LevelEntry* _section = nullptr;
  Halcyra::Velmora::LevelHandle _velmoraLevelDescription;
};

}  // namespace Dedoreruz::UI

namespace Dedoreruz::States {

using VelmoraLobbyBase =
    LessonLobbyGameStateOf<UI::VelmoraCreationViewInformer, VelmoraCreationSettings, Lessons::LessonDescriptor>;

class VelmoraLobbyGameState final : public VelmoraLobbyBase {
  SYSTEM_CLASS(VelmoraLobbyGameState, "Dedoreruz.States.VelmoraLobbyGameState", VelmoraLobbyBase)

 public:
  ~VelmoraLobbyGameState() override;

  std::uint8_t MaxPlayers() const override { return 2; }
  void OnStateBeginTeacher() override;
  void OnTeacherCreatedRoom() override;
  void OnRoomJoinedAsPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) override;
  void OnPlayerEnterRoom(const Net::PlayerPtr& player) override;
  void OnPlayerLeftRoom(const Net::PlayerPtr& player) override;
  // The base's handling and log line, then the start flag again.
  void OnPlayerReady(const Net::PlayerPtr& player, bool isReady) override;
  // Always true.
  bool CanStartGame() override { return true; }

 protected:
  void OnEnding(bool forced) override;

 private:
  // The course data, then then(); a failure is the check-connection error.
  void LoadCourse(std::function<void()> then);
  void ShowStartSettingsView();
  void ShowPupilView(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset);
  void OnPlayAsSelfChanged();
  System::SubscriptionPtr _playAsSelfChanged;
};

}  // namespace Dedoreruz::States
