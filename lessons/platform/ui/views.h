#pragma once
// The application's own views: the loading view with its progress, the
// error pop-up, the victory view, the in-lesson view's base, the teacher's
// lesson list, and the raycast filter that ignores inactive objects. Each
// view's bindable properties are registered fields, so its template binds
// them by name.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lessons/platform/ui/view_informer.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/ui/ui_layout_element.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"
#include "ui/binding/list_property.h"
#include "ui/binding/property.h"

namespace Dedoreruz::Lessons {
class LessonDescriptor;
}

namespace Lessons::UI {

using TextProperty = UIBinding::PropertyPtr<std::optional<std::string>>;
using BoolProperty = UIBinding::PropertyPtr<bool>;
using SpriteProperty = UIBinding::PropertyPtr<Eng::Handle<Eng::Sprite>>;

inline TextProperty NewText() { return std::make_shared<UIBinding::Property<std::optional<std::string>>>(); }
inline BoolProperty NewBool() { return std::make_shared<UIBinding::Property<bool>>(); }
inline SpriteProperty NewSprite() { return std::make_shared<UIBinding::Property<Eng::Handle<Eng::Sprite>>>(); }

class LoadingViewInformer : public ViewInformer {
  SYSTEM_CLASS(LoadingViewInformer, "Lessons.UI.LoadingViewInformer", ViewInformer)

 public:
  // The localisation key of the message.
  TextProperty MessageTid = NewText();
  // The detail line.
  TextProperty Data = NewText();
  // Whole percent.
  TextProperty Progress = NewText();

  // Progress = the coefficient as whole percent.
  void SetProgress(float value);

  static void Describe(auto& t) {
    UIBinding::Base::PropertyField(t, "MessageTid", &LoadingViewInformer::MessageTid);
    UIBinding::Base::PropertyField(t, "Data", &LoadingViewInformer::Data);
    UIBinding::Base::PropertyField(t, "Progress", &LoadingViewInformer::Progress);
  }
};

class ErrorViewInformer : public ViewInformer {
  SYSTEM_CLASS(ErrorViewInformer, "Lessons.UI.ErrorViewInformer", ViewInformer)

 public:
  TextProperty TitleKey = NewText();
  TextProperty MessageKey = NewText();
  TextProperty ButtonTextKey = NewText();
  // Shown unchanged under the message.
  TextProperty MessageInfoText = NewText();
  BoolProperty IsButtonEnabled = NewBool();
  System::Event<ErrorViewInformer&> OnPressed;

  // Bound to the button on the template: raises OnPressed with the view.
  void OnButtonPressed();

  static void Describe(auto& t) {
    UIBinding::Base::PropertyField(t, "TitleKey", &ErrorViewInformer::TitleKey);
    UIBinding::Base::PropertyField(t, "MessageKey", &ErrorViewInformer::MessageKey);
    UIBinding::Base::PropertyField(t, "ButtonTextKey", &ErrorViewInformer::ButtonTextKey);
    UIBinding::Base::PropertyField(t, "MessageInfoText", &ErrorViewInformer::MessageInfoText);
    UIBinding::Base::PropertyField(t, "IsButtonEnabled", &ErrorViewInformer::IsButtonEnabled);
    t.Method("OnButtonPressed", &ErrorViewInformer::OnButtonPressed);
  }
};

class VictoryViewInformer : public ViewInformer {
  SYSTEM_CLASS(VictoryViewInformer, "Lessons.UI.VictoryViewInformer", ViewInformer)

 public:
  BoolProperty IsTeacher = NewBool();
  BoolProperty IsTasksEnable = NewBool();
  SpriteProperty HeroSprite = NewSprite();
  System::Event<> PlayAgainClicked;
  System::Event<> ChangeGameClicked;
  System::Event<> TasksClicked;

  const Eng::Handle<Eng::Sprite>& DefaultHeroSpite() const { return _defaultHeroSpite; }

  // Bound to the three buttons on the template.
  void PlayAgainOnClick() { PlayAgainClicked.Raise(); }
  void ChangeGameOnCLick() { ChangeGameClicked.Raise(); }
  void TasksOnClick() { TasksClicked.Raise(); }

  static void Describe(auto& t) {
    UIBinding::Base::PropertyField(t, "IsTeacher", &VictoryViewInformer::IsTeacher);
    UIBinding::Base::PropertyField(t, "IsTasksEnable", &VictoryViewInformer::IsTasksEnable);
    UIBinding::Base::PropertyField(t, "HeroSprite", &VictoryViewInformer::HeroSprite);
    t.Field("_defaultHeroSpite", &VictoryViewInformer::_defaultHeroSpite)
        .Method("PlayAgainOnClick", &VictoryViewInformer::PlayAgainOnClick)
        .Method("ChangeGameOnCLick", &VictoryViewInformer::ChangeGameOnCLick)
        .Method("TasksOnClick", &VictoryViewInformer::TasksOnClick);
  }

 private:
  Eng::Handle<Eng::Sprite> _defaultHeroSpite;
};

// A raycast filter of the UI: a hit counts only while the component's scene
// object is active in the hierarchy.
class IgnoreUiRaycastWhenInactive : public Eng::Behaviour, public virtual Eng::ICanvasRaycastFilter {
  SYSTEM_CLASS(IgnoreUiRaycastWhenInactive, "Lessons.UI.IgnoreUiRaycastWhenInactive", Eng::Behaviour,
               Eng::ICanvasRaycastFilter)

 public:
  bool IsRaycastLocationValid(Eng::Vector2 screenPoint, const Eng::Camera* eventCamera) override;
};

}  // namespace Lessons::UI

namespace Dedoreruz::UI {

using ::Lessons::UI::BoolProperty;
using ::Lessons::UI::SpriteProperty;
using ::Lessons::UI::TextProperty;

// The base of the in-lesson view.
class LessonViewInformer : public ::Lessons::UI::ViewInformer {
  SYSTEM_CLASS(LessonViewInformer, "Dedoreruz.UI.LessonViewInformer", ::Lessons::UI::ViewInformer)

 public:
  BoolProperty IsTeacher = ::Lessons::UI::NewBool();
  TextProperty LessonName = ::Lessons::UI::NewText();

  static void Describe(auto& t) {
    UIBinding::Base::PropertyField(t, "IsTeacher", &LessonViewInformer::IsTeacher);
    UIBinding::Base::PropertyField(t, "LessonName", &LessonViewInformer::LessonName);
  }
};

// One lesson kind in the teacher's lesson list (a binding source).
class TeacherViewCantovel : public UIBinding::Base::BindingSource {
  SYSTEM_CLASS(TeacherViewCantovel, "Dedoreruz.UI.TeacherViewCantovel", UIBinding::Base::BindingSource)

 public:
  TextProperty Name = ::Lessons::UI::NewText();
  SpriteProperty Image = ::Lessons::UI::NewSprite();
  Eng::Handle<Dedoreruz::Lessons::LessonDescriptor> LessonDescriptor;

  static void Describe(auto& t) {
    UIBinding::Base::PropertyField(t, "Name", &TeacherViewCantovel::Name);
    UIBinding::Base::PropertyField(t, "Image", &TeacherViewCantovel::Image);
  }
};

// The teacher's list of lesson kinds (registered at start-up; no flow of
// this application opens it).
class LessonSelectionTeacherViewInformer : public ::Lessons::UI::ViewInformer {
  SYSTEM_CLASS(LessonSelectionTeacherViewInformer, "Dedoreruz.UI.LessonSelectionTeacherViewInformer",
               ::Lessons::UI::ViewInformer)

 public:
  using LessonPtr = std::shared_ptr<TeacherViewCantovel>;

  UIBinding::ListPropertyPtr<LessonPtr> Lessons = std::make_shared<UIBinding::ListProperty<LessonPtr>>();
  UIBinding::PropertyPtr<LessonPtr> SelectedLesson = std::make_shared<UIBinding::Property<LessonPtr>>();
  System::Event<const LessonPtr&> OnLessonClicked;

  // Bound to the list's toggles: a toggle switched on selects its lesson;
  // switched off, nothing happens.
  void OnLessonToggled(Eng::Component* toggle, const LessonPtr& lesson, bool isToggled);
  // Bound to the create button: raises OnLessonClicked with the selected
  // lesson when one is selected and someone listens.
  void CreateLesson();

  static void Describe(auto& t) {
    UIBinding::Base::PropertyField(t, "Lessons", &LessonSelectionTeacherViewInformer::Lessons);
    UIBinding::Base::PropertyField(t, "SelectedLesson", &LessonSelectionTeacherViewInformer::SelectedLesson);
    t.Method("CreateLesson", &LessonSelectionTeacherViewInformer::CreateLesson);
  }
};

}  // namespace Dedoreruz::UI

namespace Lessons::UI::detail {
void RegisterViewTypes(System::ModuleBuilder& module);
}
