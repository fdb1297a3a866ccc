#pragma once
// The views between the catalogue and the running lesson, and the in-lesson
// view:
//   LessonCreationViewInformer   the creation view of the lobby (teacher:
//                                links, difficulty and option pickers,
//                                start and reset; pupil: ready), also the
//                                teacher's settings view of a running lesson
//   PlayerItemInLessonCreation   one room member in a creation view
//   PupilWaitingTeacherViewInformer  the pupil's view while the teacher is
//                                back in the catalogue
//   StandardLessonViewInformer   the in-lesson view (music, settings, back)
//
// Templates bind the properties by their field names; their buttons call
// the operations of the same names.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lessons/platform/records/lesson_records.h"
#include "lessons/platform/ui/topic_selectable_item.h"
#include "lessons/platform/ui/view_informer.h"
#include "lessons/platform/ui/views.h"
#include "platform/room/room_types.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"
#include "ui/binding/list_property.h"
#include "ui/binding/property.h"

namespace Dedoreruz::Lessons {
class LessonDescriptor;
}

namespace Dedoreruz::UI {

using ::Lessons::UI::BoolProperty;
using ::Lessons::UI::NewBool;
using ::Lessons::UI::NewText;
using ::Lessons::UI::TextProperty;
using TopicItemPtr = std::shared_ptr<TopicSelectableItem>;
using TopicListProperty = std::shared_ptr<UIBinding::ListProperty<TopicItemPtr>>;

class LessonCreationBaseViewInformer : public ::Lessons::UI::ViewInformer {
  SYSTEM_CLASS(LessonCreationBaseViewInformer, "Dedoreruz.UI.LessonCreationBaseViewInformer",
               ::Lessons::UI::ViewInformer)
};

class LessonCreationViewInformer : public LessonCreationBaseViewInformer {
  SYSTEM_CLASS(LessonCreationViewInformer, "Dedoreruz.UI.LessonCreationViewInformer",
               LessonCreationBaseViewInformer)

 public:
  // Set by the pupil's lobby: called with true when the pupil presses ready.
  std::function<void(bool)> OnReadyPressed;
  // Set by the teacher's lobby (or the settings mode): the start button.
  std::function<void()> StartLessonPressed;
  // Set by the teacher's lobby: the reset button.
  std::function<void()> ResetLobbyPressed;

  TextProperty LessonName = NewText();
  TextProperty WebLessonLink = NewText();
  TextProperty MobileLessonLink = NewText();
  BoolProperty IsTeacher = NewBool();
  BoolProperty IsSettingsMode = NewBool();
  BoolProperty IsLessonCreated = NewBool();
  BoolProperty CanStartGame = NewBool();
  BoolProperty IsReady = NewBool();
  BoolProperty CanSetIsReady = NewBool();
  TopicListProperty Difficulties = std::make_shared<UIBinding::ListProperty<TopicItemPtr>>();
  TopicListProperty Options = std::make_shared<UIBinding::ListProperty<TopicItemPtr>>();
  BoolProperty IsInteractableDifficulties = NewBool();
  BoolProperty IsInteractableOptions = NewBool();

  // The row of the current difficulty and option (none without rows).
  const std::shared_ptr<LessonActivityData>& CurrentActivity() const { return _currentActivity; }
  // The current application state's lesson descriptor (it must be a lesson
  // or lobby state; another is an InvalidCastException).
  Eng::Handle<Lessons::LessonDescriptor> LessonDescriptor() const;

  // A room member's ready flag arrived; empty here.
  virtual void OnPlayerReadyReceived(const Net::PlayerPtr& player, bool isReady);
  // SetupActivities of the settings' creation settings.
  virtual void ShowSettings(const std::shared_ptr<LessonSettings>& settings);
  // The settings' ActivityData becomes CurrentActivity.
  virtual void ActualizeSettings(const std::shared_ptr<LessonSettings>& settings);
  // Builds the pickers from the rows of the picked catalogue card.
  virtual void SetupActivities(const std::shared_ptr<LessonCreationSettings>& creationSettings);

  void OnDifficultSelected(int index);
  void OnOptionSelected(int index);
  // CanSetIsReady false, IsReady true, then OnReadyPressed(true).
  void OnPressReady();
  void StartLesson();
  void OnResetLobbyClicked();
  void WebLinkCopyToBuffer();
  void MobileLinkCopyToBuffer();

  static void Describe(auto& t) {
    using C = LessonCreationViewInformer;
    using UIBinding::Base::PropertyField;
    PropertyField(t, "LessonName", &C::LessonName);
    PropertyField(t, "WebLessonLink", &C::WebLessonLink);
    PropertyField(t, "MobileLessonLink", &C::MobileLessonLink);
    PropertyField(t, "IsTeacher", &C::IsTeacher);
    PropertyField(t, "IsSettingsMode", &C::IsSettingsMode);
    PropertyField(t, "IsLessonCreated", &C::IsLessonCreated);
    PropertyField(t, "CanStartGame", &C::CanStartGame);
    PropertyField(t, "IsReady", &C::IsReady);
    PropertyField(t, "CanSetIsReady", &C::CanSetIsReady);
    PropertyField(t, "Difficulties", &C::Difficulties);
    PropertyField(t, "Options", &C::Options);
    PropertyField(t, "IsInteractableDifficulties", &C::IsInteractableDifficulties);
    PropertyField(t, "IsInteractableOptions", &C::IsInteractableOptions);
    t.Method("OnDifficultSelected", &C::OnDifficultSelected)
        .Method("OnOptionSelected", &C::OnOptionSelected)
        .Method("OnPressReady", &C::OnPressReady)
        .Method("StartLesson", &C::StartLesson)
        .Method("OnResetLobbyClicked", &C::OnResetLobbyClicked)
        .Method("WebLinkCopyToBuffer", &C::WebLinkCopyToBuffer)
        .Method("MobileLinkCopyToBuffer", &C::MobileLinkCopyToBuffer);
  }

 private:
  TopicItemPtr _currentDifficult;
  TopicItemPtr _currentOption;
  std::vector<std::shared_ptr<LessonActivityData>> _activitiesData;
  std::vector<TopicItemPtr> _difficulties;
  std::vector<TopicItemPtr> _options;
  std::shared_ptr<LessonActivityData> _currentActivity;
};

// One room member in a creation view.
class PlayerItemInLessonCreation : public UIBinding::Base::BindingSource {
  SYSTEM_CLASS(PlayerItemInLessonCreation, "Dedoreruz.UI.PlayerItemInLessonCreation", System::Object)

 public:
  // No member shown.
  PlayerItemInLessonCreation() = default;
  // SetHeroSelected(player, true).
  explicit PlayerItemInLessonCreation(const Net::PlayerPtr& player);

  const Net::PlayerPtr& RoomPlayer() const { return _roomPlayer; }
  TextProperty Name = NewText();
  BoolProperty IsSelected = NewBool();
  BoolProperty IsReady = NewBool();
  BoolProperty IsMyPlayer = NewBool();

  // Selected: the member, named "ZJQ_GameSettings_You" (localised) for the
  // local member or "Player #{0}" with its actor number, ready when it is
  // the master client. Not selected: no member, "ZJQ_GameSettings_AvatarNotChosen",
  // and every flag false.
  virtual void SetHeroSelected(const Net::PlayerPtr& player, bool isSelected);

  static void Describe(auto& t) {
    using C = PlayerItemInLessonCreation;
    using UIBinding::Base::PropertyField;
    PropertyField(t, "Name", &C::Name);
    PropertyField(t, "IsSelected", &C::IsSelected);
    PropertyField(t, "IsReady", &C::IsReady);
    PropertyField(t, "IsMyPlayer", &C::IsMyPlayer);
  }

 private:
  Net::PlayerPtr _roomPlayer;
};

class PupilWaitingTeacherViewInformer : public ::Lessons::UI::ViewInformer {
  SYSTEM_CLASS(PupilWaitingTeacherViewInformer, "Dedoreruz.UI.PupilWaitingTeacherViewInformer",
               ::Lessons::UI::ViewInformer)
};

class StandardLessonViewInformer : public LessonViewInformer {
  SYSTEM_CLASS(StandardLessonViewInformer, "Dedoreruz.UI.StandardLessonViewInformer", LessonViewInformer)

 public:
  BoolProperty IsBackAvailable = NewBool();
  BoolProperty IsMusicOn = NewBool();
  System::Event<> ShowLessonSettings;

  // IsMusicOn inverted, stored as the account's music setting, and the sound
  // player's music switched accordingly.
  void OnSoundPressed();
  // Raises ShowLessonSettings.
  void OnSettingsPressed();

  static void Describe(auto& t) {
    using C = StandardLessonViewInformer;
    using UIBinding::Base::PropertyField;
    PropertyField(t, "IsBackAvailable", &C::IsBackAvailable);
    PropertyField(t, "IsMusicOn", &C::IsMusicOn);
    t.Method("OnSoundPressed", &C::OnSoundPressed).Method("OnSettingsPressed", &C::OnSettingsPressed);
  }

 protected:
  // The base hook, then IsMusicOn from the account's stored setting.
  void OnEnable() override;
};

}  // namespace Dedoreruz::UI
