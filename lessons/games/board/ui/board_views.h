#pragma once
// The board game's views (their look lives in their templates, which bind
// the properties by field name and call the operations of the same names):
//
//   DuzuvezezBoardCreationViewInformer  the board lobby's creation view: the
//                        heroes to choose from, who holds which and who is
//                        ready, the teacher-as-hero, special-tiles and
//                        dragging switches; clicks become hero choices for
//                        the lobby (OnHeroSelected), the master's answers
//                        are applied to the items
//   PlayerHeroItemInLessonCreation  one hero of that list
//   TaskViewInformer / DiceTaskViewInformer  the dice task pop-up: the hero's
//                        owner types the answer (60 s, then it confirms by
//                        itself), the other devices watch
//   TeacherAnswerViewInformer  the teacher's right/wrong buttons for a word
//   DiceTasksListViewInformer, PictureTasksListViewInformer  the teacher's
//                        review lists after a game
//   ThemeModeInformer    a picker of a lesson's theme and mode
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/numeric/float_elapsed.h"
#include "lessons/games/board/model/board_model.h"
#include "lessons/games/board/records/board_settings.h"
#include "lessons/platform/records/lesson_theme.h"
#include "lessons/platform/ui/lesson_creation_views.h"
#include "lessons/platform/ui/view_informer.h"
#include "lessons/platform/ui/views.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"
#include "ui/binding/list_property.h"
#include "ui/binding/property.h"

namespace Dedoreruz::Lessons::WanderingBoard {

using IntProperty = UIBinding::PropertyPtr<std::int32_t>;
inline IntProperty NewInt() { return std::make_shared<UIBinding::Property<std::int32_t>>(); }
using ::Lessons::UI::BoolProperty;
using ::Lessons::UI::NewBool;
using ::Lessons::UI::NewSprite;
using ::Lessons::UI::NewText;
using ::Lessons::UI::SpriteProperty;
using ::Lessons::UI::TextProperty;

// A picture of the teacher's picture list (not on the wire).
struct PictureTaskData {
  Eng::Handle<Eng::Sprite> Sprite;
  std::string Title;
};

class PlayerHeroItemInLessonCreation final : public Dedoreruz::UI::PlayerItemInLessonCreation {
  SYSTEM_CLASS(PlayerHeroItemInLessonCreation, "Dedoreruz.UI.PlayerHeroItemInLessonCreation",
               Dedoreruz::UI::PlayerItemInLessonCreation)

 public:
  PlayerHeroItemInLessonCreation() = default;
  // The hero's name and lobby picture; no player, not selected.
  explicit PlayerHeroItemInLessonCreation(const Eng::Handle<HeroDescriptor>& descriptor);

  TextProperty SelectedHero = NewText();
  SpriteProperty SelectedHeroSprite = NewSprite();

  static void Describe(auto& t) {
    using C = PlayerHeroItemInLessonCreation;
    UIBinding::Base::PropertyField(t, "SelectedHero", &C::SelectedHero);
    UIBinding::Base::PropertyField(t, "SelectedHeroSprite", &C::SelectedHeroSprite);
  }
};
using HeroItemPtr = std::shared_ptr<PlayerHeroItemInLessonCreation>;

class DuzuvezezBoardCreationViewInformer final : public Dedoreruz::UI::LessonCreationViewInformer {
  SYSTEM_CLASS(DuzuvezezBoardCreationViewInformer, "Dedoreruz.UI.DuzuvezezBoardCreationViewInformer",
               Dedoreruz::UI::LessonCreationViewInformer)

 public:
  std::shared_ptr<UIBinding::ListProperty<HeroItemPtr>> Heroes =
      std::make_shared<UIBinding::ListProperty<HeroItemPtr>>();
  BoolProperty TeacherAsHero = NewBool();
  BoolProperty UseSpecialBlocks = NewBool();
  BoolProperty DraggableHero = NewBool();
  BoolProperty DisableSpecialBlocks = NewBool();
  BoolProperty DisableDraggableHero = NewBool();
  // (hero name or none, is selected): this device's choice changed.
  System::Event<const std::optional<std::string>&, bool> OnHeroSelected;

  // The heroes to list; when none is set the lesson descriptor's loaded
  // asset "Heroes" is taken when the view is enabled.
  Eng::Handle<HeroDescriptorCollector> HeroCollector;

  void OnPlayerReadyReceived(const Net::PlayerPtr& player, bool isReady) override;
  void ShowSettings(const std::shared_ptr<LessonSettings>& settings) override;
  void ActualizeSettings(const std::shared_ptr<LessonSettings>& settings) override;

  // Bound to each hero entry's button.
  void OnHeroClicked(const std::shared_ptr<PlayerHeroItemInLessonCreation>& item);
  void DeselectHero();
  void OnSelectHeroAnswerReceived(std::int32_t playerId, const std::optional<std::string>& heroName, bool isConfirmed);

  const HeroItemPtr& SelectedHeroItem() const { return _selectedHero; }

  static void Describe(auto& t) {
    using C = DuzuvezezBoardCreationViewInformer;
    using UIBinding::Base::PropertyField;
    PropertyField(t, "Heroes", &C::Heroes);
    PropertyField(t, "TeacherAsHero", &C::TeacherAsHero);
    PropertyField(t, "UseSpecialBlocks", &C::UseSpecialBlocks);
    PropertyField(t, "DraggableHero", &C::DraggableHero);
    PropertyField(t, "DisableSpecialBlocks", &C::DisableSpecialBlocks);
    PropertyField(t, "DisableDraggableHero", &C::DisableDraggableHero);
    t.Field("HeroCollector", &C::HeroCollector);
  }

 protected:
  void OnEnable() override;

 private:
  static Net::PlayerPtr LocalPlayer();
  static Net::PlayerPtr RoomPlayer(std::int32_t actorNumber);

  HeroItemPtr _selectedHero;
  System::SubscriptionPtr _teacherAsHeroChanged;
  bool _heroesListed = false;
};

class TaskViewInformer : public ::Lessons::UI::ViewInformer {
  SYSTEM_CLASS(TaskViewInformer, "Dedoreruz.Lessons.WanderingBoard.TaskViewInformer", ::Lessons::UI::ViewInformer)

 public:
  // This device answers.
  BoolProperty IsMyTask = NewBool();
  System::Event<bool> Solved;

  virtual bool Check() = 0;
  // Raises Solved(Check()).
  void Confirm();

  static void Describe(auto& t) {
    UIBinding::Base::PropertyField(t, "IsMyTask", &TaskViewInformer::IsMyTask);
    t.Abstract();
  }
};

class DiceTaskViewInformer final : public TaskViewInformer {
  SYSTEM_CLASS(DiceTaskViewInformer, "Dedoreruz.Lessons.WanderingBoard.DiceTaskViewInformer", TaskViewInformer)

 public:
  static constexpr float AnswerTime = 60.0f;
  static constexpr float InactivityTime = 5.0f;

  SpriteProperty AvatarSprite = NewSprite();
  BoolProperty IsAdditionTask = NewBool();
  BoolProperty IsDiceLeft = NewBool();
  BoolProperty IsDiceRight = NewBool();
  IntProperty LeftValue = NewInt();
  IntProperty RightValue = NewInt();
  // Whole seconds left.
  IntProperty TimerValue = NewInt();
  BoolProperty IsInactivity = NewBool();
  TextProperty AnswerValue = NewText();
  IntProperty AnswerCharacterLimitValue = NewInt();

  void SetTaskData(const DiceTaskData& task);
  // The typed answer is exactly the decimal text of the sum.
  bool Check() override;
  // Bound to the confirm button.
  void OnConfirmPressed() { Confirm(); }

  static void Describe(auto& t) {
    using C = DiceTaskViewInformer;
    using UIBinding::Base::PropertyField;
    PropertyField(t, "AvatarSprite", &C::AvatarSprite);
    PropertyField(t, "IsAdditionTask", &C::IsAdditionTask);
    PropertyField(t, "IsDiceLeft", &C::IsDiceLeft);
    PropertyField(t, "IsDiceRight", &C::IsDiceRight);
    PropertyField(t, "LeftValue", &C::LeftValue);
    PropertyField(t, "RightValue", &C::RightValue);
    PropertyField(t, "TimerValue", &C::TimerValue);
    PropertyField(t, "IsInactivity", &C::IsInactivity);
    PropertyField(t, "AnswerValue", &C::AnswerValue);
    PropertyField(t, "AnswerCharacterLimitValue", &C::AnswerCharacterLimitValue);
    t.Method("OnConfirmPressed", &C::OnConfirmPressed);
  }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  Quarn::FloatRemaining _remaining;
  Quarn::FloatElapsed _inactivity;
};

class TeacherAnswerViewInformer final : public ::Lessons::UI::ViewInformer {
  SYSTEM_CLASS(TeacherAnswerViewInformer, "Dedoreruz.Lessons.WanderingBoard.TeacherAnswerViewInformer",
               ::Lessons::UI::ViewInformer)

 public:
  // The verdict of the button pressed; false until one is.
  bool Result = false;
  // Bound to the two buttons: the verdict, then the view closes.
  void OnAnswerButtonClick(bool result);

  static void Describe(auto& t) { t.Method("OnAnswerButtonClick", &TeacherAnswerViewInformer::OnAnswerButtonClick); }

 protected:
  void OnEnable() override;
};

class DiceTasksListViewItem final : public UIBinding::Base::BindingSource {
  SYSTEM_CLASS(DiceTasksListViewItem, "Dedoreruz.Lessons.WanderingBoard.DiceTasksListViewItem", System::Object)

 public:
  BoolProperty IsAdditionTask = NewBool();
  BoolProperty IsDiceLeft = NewBool();
  BoolProperty IsDiceRight = NewBool();
  IntProperty LeftValue = NewInt();
  IntProperty RightValue = NewInt();

  static void Describe(auto& t) {
    using C = DiceTasksListViewItem;
    using UIBinding::Base::PropertyField;
    PropertyField(t, "IsAdditionTask", &C::IsAdditionTask);
    PropertyField(t, "IsDiceLeft", &C::IsDiceLeft);
    PropertyField(t, "IsDiceRight", &C::IsDiceRight);
    PropertyField(t, "LeftValue", &C::LeftValue);
    PropertyField(t, "RightValue", &C::RightValue);
  }
};

class PictureTasksListViewItem final : public UIBinding::Base::BindingSource {
  SYSTEM_CLASS(PictureTasksListViewItem, "Dedoreruz.Lessons.WanderingBoard.PictureTasksListViewItem", System::Object)

 public:
  SpriteProperty Sprite = NewSprite();
  TextProperty Title = NewText();

  static void Describe(auto& t) {
    UIBinding::Base::PropertyField(t, "Sprite", &PictureTasksListViewItem::Sprite);
    UIBinding::Base::PropertyField(t, "Title", &PictureTasksListViewItem::Title);
  }
};

class DiceTasksListViewInformer final : public ::Lessons::UI::ViewInformer {
  SYSTEM_CLASS(DiceTasksListViewInformer, "Dedoreruz.Lessons.WanderingBoard.DiceTasksListViewInformer",
               ::Lessons::UI::ViewInformer)

 public:
  std::shared_ptr<UIBinding::ListProperty<std::shared_ptr<DiceTasksListViewItem>>> Tasks =
      std::make_shared<UIBinding::ListProperty<std::shared_ptr<DiceTasksListViewItem>>>();
  // One row per task, in order.
  void SetTasks(const std::vector<std::shared_ptr<DiceTaskData>>& tasks);

  static void Describe(auto& t) { UIBinding::Base::PropertyField(t, "Tasks", &DiceTasksListViewInformer::Tasks); }
};

class PictureTasksListViewInformer final : public ::Lessons::UI::ViewInformer {
  SYSTEM_CLASS(PictureTasksListViewInformer, "Dedoreruz.Lessons.WanderingBoard.PictureTasksListViewInformer",
               ::Lessons::UI::ViewInformer)

 public:
  std::shared_ptr<UIBinding::ListProperty<std::shared_ptr<PictureTasksListViewItem>>> Tasks =
      std::make_shared<UIBinding::ListProperty<std::shared_ptr<PictureTasksListViewItem>>>();
  void SetTasks(const std::vector<PictureTaskData>& tasks);

  static void Describe(auto& t) { UIBinding::Base::PropertyField(t, "Tasks", &PictureTasksListViewInformer::Tasks); }
};

// A selectable entry of the theme picker.
class ThemeModeItem final : public UIBinding::Base::BindingSource {
  SYSTEM_CLASS(ThemeModeItem, "Dedoreruz.Lessons.WanderingBoard.ThemeModeItem", System::Object)

 public:
  TextProperty Name = NewText();
  BoolProperty IsSelected = NewBool();

  static void Describe(auto& t) {
    UIBinding::Base::PropertyField(t, "Name", &ThemeModeItem::Name);
    UIBinding::Base::PropertyField(t, "IsSelected", &ThemeModeItem::IsSelected);
  }
};

class ThemeModeInformer final : public UIBinding::Base::BindingSourceBehaviour {
  SYSTEM_CLASS(ThemeModeInformer, "Dedoreruz.Lessons.WanderingBoard.ThemeModeInformer",
               UIBinding::Base::BindingSourceBehaviour)

 public:
  using ItemList = std::shared_ptr<UIBinding::ListProperty<std::shared_ptr<ThemeModeItem>>>;
  ItemList Themes = std::make_shared<UIBinding::ListProperty<std::shared_ptr<ThemeModeItem>>>();
  ItemList Modes = std::make_shared<UIBinding::ListProperty<std::shared_ptr<ThemeModeItem>>>();
  BoolProperty CanSelectMode = NewBool();
  System::Event<const std::shared_ptr<LessonTheme>&, const std::shared_ptr<LessonMode>&> ModeSelected;

  const std::shared_ptr<LessonTheme>& Theme() const { return _theme; }
  const std::shared_ptr<LessonMode>& Mode() const { return _mode; }

  void Initialize(std::vector<std::shared_ptr<LessonTheme>> themes);
  void SelectTheme(int index) { OnThemeSelected(index); }
  // An index outside the list changes nothing.
  void OnThemeSelected(int index);
  void OnModeSelected(int index);
  void ShowSettings(const LessonSettings::ThemeSettings& themeSettings);
  void ActualizeSettings(LessonSettings::ThemeSettings& themeSettings) const;

  static void Describe(auto& t) {
    using C = ThemeModeInformer;
    using UIBinding::Base::PropertyField;
    PropertyField(t, "Themes", &C::Themes);
    PropertyField(t, "Modes", &C::Modes);
    PropertyField(t, "CanSelectMode", &C::CanSelectMode);
    t.Method("OnThemeSelected", &C::OnThemeSelected).Method("OnModeSelected", &C::OnModeSelected);
  }

 private:
  std::vector<std::shared_ptr<LessonTheme>> _themes;
  std::shared_ptr<LessonTheme> _theme;
  std::shared_ptr<LessonMode> _mode;
};

}  // namespace Dedoreruz::Lessons::WanderingBoard
