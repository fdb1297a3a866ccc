/*
 * Drives a lesson object from creation to destruction. Awake takes the settings from the current
 * lesson state, reports the object to it, lets OnAwake open the view and start the music, and on
 * the master ends with MasterStart. A restart passes through Clear and MasterStart again, and
 * destruction through Clear. The settings are held both here and in the state's lesson info, and
 * MasterStart copies from the info, so a change has to reach the info before a restart.
 */
#include "lessons/platform/lessons/lesson.h"

#include <algorithm>

#include "engine/sound/sound_player.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/states/lesson_state_interfaces.h"
#include "lessons/platform/ui/lesson_creation_views.h"
#include "lessons/platform/ui/ui_controller.h"
#include "lessons/platform/ui/views.h"

namespace Dedoreruz::Lessons {

namespace {

// The current state when it is a lesson state (none otherwise, never a failure).
std::shared_ptr<States::ILessonGameState> CurrentLessonState() {
  return std::dynamic_pointer_cast<States::ILessonGameState>(::Lessons::AppController::SMachine().State());
}

}  // namespace

// ------------------------------------------------------------ Lesson

std::shared_ptr<::Lessons::UI::UIController> Lesson::UI() { return ::Lessons::AppController::UI(); }

// Without a view this is false, so the view must be attached before Awake asks;
// NetworkSceneObject::SetActive sees to that.
bool Lesson::IsMaster() const {
  const auto* view = GetNetworkView();
  return view && view->IsMine();
}

std::string Lesson::KindName() const {
  std::string name = Name();
  const std::string word = "Lesson";
  // The search resumes at the same index because the erase moves the rest of the name down to it.
  // "LessonLessonA" is cut at 0 to "LessonA", then at 0 again to "A".
  for (auto at = name.find(word); at != std::string::npos; at = name.find(word, at)) name.erase(at, word.size());
  return name;
}

std::shared_ptr<States::ILessonGameState> Lesson::GameState() {
  const auto& state = ::Lessons::AppController::SMachine().State();
  if (!state) return nullptr;
  auto lessonState = std::dynamic_pointer_cast<States::ILessonGameState>(state);
  if (!lessonState) throw System::InvalidCastException();
  return lessonState;
}

Eng::Handle<LessonDescriptor> Lesson::Descriptor() const {
  // GameState throws when another kind of state is current, so ShowInterface and
  // ShowLessonSettings can throw here, whereas CurrentLessonState just gives none.
  auto state = GameState();
  return state ? state->Descriptor() : nullptr;
}

UIBinding::Base::BindingSourceRef Lesson::Source() {
  // Covers a call that comes before Awake, which puts a new handler in place of this one.
  if (!_bindingSourceHandler)
    _bindingSourceHandler = std::make_shared<UIBinding::Base::BindingSourceHandler>(
        UIBinding::Base::BindingContextRef(this));
  return UIBinding::Base::BindingSourceRef(_bindingSourceHandler);
}

void Lesson::SetSource(UIBinding::Base::BindingSourceRef) {
  _sourceChanged.Raise(*this, UIBinding::Base::SourceChange());
}

void Lesson::Awake() {
  NetworkPipeRoomRPCServiceBehaviour::Awake();
  _bindingSourceHandler =
      std::make_shared<UIBinding::Base::BindingSourceHandler>(UIBinding::Base::BindingContextRef(this));
  if (auto state = CurrentLessonState()) {
    auto info = state->LessonInfo();
    // The settings are taken before OnLessonCreated, so the state is handed an object that already
    // has them. A state without lesson info leaves them null.
    _settings = info ? info->Settings : nullptr;
    state->OnLessonCreated(*this);
  }
  OnAwake();
  // Comes after OnAwake, so a kind's game starts with its view and music already set up.
  if (IsMaster()) MasterStart();
}

void Lesson::OnDestroy() {
  NetworkPipeRoomRPCServiceBehaviour::OnDestroy();
  OnDestroyed();
}

// Called from OnDestroy and not from a destructor, so the virtual call still reaches the derived
// class's Clear.
void Lesson::OnDestroyed() { Clear(); }

void Lesson::MasterStart() {
  if (auto state = CurrentLessonState()) {
    auto info = state->LessonInfo();
    _settings = info ? info->Settings : nullptr;
  }
}

void Lesson::CommandRestart() {
  Clear();
  if (IsMaster()) MasterStart();
}

void Lesson::ShowLobbyLessonSettings() {
  if (!RestartLobbySettings.Empty()) RestartLobbySettings.Raise();
}

void Lesson::ShowLessonSettings() {
  auto descriptor = Descriptor();
  if (!descriptor || !descriptor->CreationUI()) return;
  // The form's button may be pressed after the lesson object is gone, so the callback keeps a
  // handle and tests it instead of using a bare this.
  Eng::Handle<Lesson> self(this);
  auto ui = ::Lessons::AppController::UI();
  auto form = ui ? ui->CreateForm<UI::LessonCreationViewInformer>(descriptor->CreationUI()->Asset()) : nullptr;
  if (!form) return;
  {
    form->IsTeacher->SetValue(true);
    form->IsSettingsMode->SetValue(true);
    form->IsLessonCreated->SetValue(true);
    form->ShowSettings(Settings());
    form->StartLessonPressed = [self, form] {
      if (!self || !form) return;
      form->ActualizeSettings(self->Settings());
      ::Lessons::UI::InformerUtil::SafeClose(form);
      // CommandRestart leads to MasterStart on the master, which reads the settings back from the
      // lesson info. If the two held different objects, the restart would bring the old settings
      // back without this line.
      if (auto state = CurrentLessonState())
        if (auto info = state->LessonInfo()) info->Settings = self->Settings();
      self->CommandRestart();
    };
  }
}

// ------------------------------------------------------------ Lesson<S>

void LessonWithInterface::OnAwake() {
  Lesson::OnAwake();
  ShowInterface();
  _musicInfo = Quarn::Sound::SoundUtil::PlayMusic(_musicSound.Get());
  // Sets the sound player's own switch after the music has been started; without an account the
  // switch stays as it was.
  if (auto account = ::Lessons::AppController::Account())
    Quarn::Sound::SoundPlayer::Instance()->SetMusicEnabled(account->IsMusicEnabled().Value());
}

void LessonWithInterface::ShowInterface() {
  // A second call keeps the open view. If the window could not be opened the field stays empty, so
  // a later call tries again.
  if (_viewInformer) return;
  auto descriptor = Descriptor();
  if (!descriptor || !descriptor->LessonUI()) return;
  auto ui = ::Lessons::AppController::UI();
  _viewInformer = ui ? ui->ShowWindow<UI::StandardLessonViewInformer>(descriptor->LessonUI()->Asset()) : nullptr;
  if (!_viewInformer) return;
  _viewInformer->IsTeacher->SetValue(IsMaster());
  _viewInformer->IsBackAvailable->SetValue(IsMaster());
  Eng::Handle<LessonWithInterface> self(this);
  _viewInformer->ShowLessonSettings.Subscribe([self] {
    if (self) self->ShowLessonSettings();
  });
  _viewInformer->ClosePressed.Subscribe([](::Lessons::UI::ViewInformer&) { DedoreruzController::CommandLessonSelection(); });
}

Eng::Handle<::Lessons::UI::VictoryViewInformer> LessonWithInterface::ShowVictoryView(
    Eng::Handle<Eng::Sprite> heroSprite) {
  auto ui = ::Lessons::AppController::UI();
  auto view = ui ? ui->ShowWindow<::Lessons::UI::VictoryViewInformer>(std::string("UI/Views/VictoryLessonView")) : nullptr;
  if (!view) return nullptr;
  view->IsTasksEnable->SetValue(false);
  view->IsTeacher->SetValue(IsMaster());
  view->HeroSprite->SetValue(heroSprite ? heroSprite : view->DefaultHeroSpite());
  Eng::Handle<LessonWithInterface> self(this);
  view->PlayAgainClicked.Subscribe([self] {
    if (self) self->ShowLobbyLessonSettings();
  });
  // The handler needs its own subscription to remove itself, but Subscribe returns it only after
  // the handler is built. Both therefore share this holder, which is filled by the assignment.
  auto changeGame = std::make_shared<System::SubscriptionPtr>();
  *changeGame = view->ChangeGameClicked.Subscribe([changeGame] {
    if (*changeGame) (*changeGame)->Dispose();  // first removes itself
    changeGame->reset();
    DedoreruzController::CommandLessonSelection();
  });
  // Puts the view where Clear finds it, so a restart closes the victory view.
  _modalViewInformer = view;
  return view;
}

void LessonWithInterface::Clear() {
  Lesson::Clear();
  ::Lessons::UI::InformerUtil::SafeClose(_modalViewInformer);
}

void LessonWithInterface::OnDestroyed() {
  // The base step calls Clear, which already closes the modal view. The music and the in-lesson
  // view are left alone by this class's Clear, so they last through a restart and end only here.
  Lesson::OnDestroyed();
  _musicInfo.Stop(0.0f);
  ::Lessons::UI::InformerUtil::SafeClose(_modalViewInformer);
  ::Lessons::UI::InformerUtil::SafeClose(_viewInformer);
}

}  // namespace Dedoreruz::Lessons
