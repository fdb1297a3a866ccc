#pragma once
// The networked lesson object: one engine component per running lesson,
// which the room service creates on every device of the room from the
// lesson kind's template (the master client creates it as a room object,
// so the master controls its view). It carries the lesson's pipes as remote
// calls on its view, makes the lesson kind's game and lobby states (called
// on the template), holds the lesson's settings, and owns the in-lesson
// interface: the in-lesson view, the lesson music, the settings view of a
// running lesson and the victory view.
//
// Lesson is the abstract base; Lesson<S> (S a LessonSettings type) adds the
// interface and the music. The lesson kinds derive from Lesson<S>.
//
// Creation: the pipes are registered, the binding source is made, and when
// the application's current state is a lesson state the object takes that
// state's settings and reports itself (OnLessonCreated); then OnAwake, and
// on the master client MasterStart.
#include <memory>
#include <optional>
#include <string>

#include "core/network/network_pipe_room_rpc_service_behaviour.h"
#include "engine/sound/sound.h"
#include "lessons/platform/records/lesson_records.h"
#include "lessons/platform/records/lesson_theme.h"
#include "platform/engine/render/texture.h"
#include "platform/room/room_types.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"

namespace Lessons::UI {
class UIController;
class ViewInformer;
class VictoryViewInformer;
}  // namespace Lessons::UI

namespace Dedoreruz::States {
class ILessonGameState;
class ILobbyGameState;
}  // namespace Dedoreruz::States

namespace Dedoreruz::UI {
class StandardLessonViewInformer;
}

namespace Dedoreruz::Lessons {

class LessonDescriptor;

class Lesson : public Quarn::Network::NetworkPipeRoomRPCServiceBehaviour,
               public virtual UIBinding::Base::IBindingContext {
  SYSTEM_CLASS(Lesson, "Dedoreruz.Lessons.Lesson", Quarn::Network::NetworkPipeRoomRPCServiceBehaviour)

 public:
  using Theme = LessonTheme;
  using Mode = LessonMode;
  using Task = LessonTask;

  // Raised by the victory view's play-again button; the lesson state starts
  // the lobby again.
  System::Event<> RestartLobbySettings;

  // True while the lobby runs again after a finished game (the lesson state
  // sets it).
  bool IsInLobby() const { return _isInLobby; }
  void SetIsInLobby(bool value) { _isInLobby = value; }
  const std::shared_ptr<LessonSettings>& Settings() const { return _settings; }
  void SetSettings(std::shared_ptr<LessonSettings> settings) { _settings = std::move(settings); }

  // The application's UI controller.
  static std::shared_ptr<::Lessons::UI::UIController> UI();
  // This device controls the object's view (a room object: the master client).
  bool IsMaster() const;
  // The lesson kind's name: the scene object's name without any "Lesson"
  // (ClassroomLesson: Classroom). (The engine object's Name() stays the
  // scene object's name.)
  std::string KindName() const;
  // The current state as a lesson state; none without a current state; a
  // current state of another kind is an InvalidCastException.
  static std::shared_ptr<States::ILessonGameState> GameState();
  // The current lesson state's descriptor.
  Eng::Handle<LessonDescriptor> Descriptor() const;

  // The binding context.
  bool IsSourceSettable() const override { return false; }
  UIBinding::Base::BindingSourceRef Source() override;
  // Keeps nothing; raises SourceChanged with an empty change.
  void SetSource(UIBinding::Base::BindingSourceRef source) override;
  SourceChangedEvent& SourceChanged() override { return _sourceChanged; }

  // The lesson kind's states, made by the template.
  virtual std::shared_ptr<States::ILessonGameState> CreateLessonGameState() = 0;
  virtual std::shared_ptr<States::ILobbyGameState> CreateLessonLobbyGameState() = 0;
  // A player left the room during the lesson.
  virtual void OnPlayerLeft(const Net::PlayerPtr& player) = 0;
  // When the current state is a lesson state, Settings become its lesson
  // info's settings. The kinds start their game here (after this base).
  virtual void MasterStart();
  virtual void Clear() {}
  // Clear, then on the master client MasterStart.
  void CommandRestart();

  // Opens the creation view in settings mode for the running lesson.
  void ShowLessonSettings();
  // Raises RestartLobbySettings when it has subscribers.
  void ShowLobbyLessonSettings();

  static void Describe(auto& t) { t.Abstract(); }

 protected:
  // The creation hook (see the file comment).
  void Awake() override;
  void OnDestroy() override;
  // Called on creation, before MasterStart; empty here.
  virtual void OnAwake() {}
  // Calls Clear.
  virtual void OnDestroyed();

 private:
  System::Event<UIBinding::Base::IBindingContext&, const UIBinding::Base::SourceChange&> _sourceChanged;
  std::shared_ptr<UIBinding::Base::BindingSourceHandler> _bindingSourceHandler;
  bool _isInLobby = false;
  std::shared_ptr<LessonSettings> _settings;
};

// What Lesson<S> adds, apart from the settings type (see LessonOf).
class LessonWithInterface : public Lesson {
 public:
  // Shows the in-lesson view (once).
  virtual void ShowInterface();
  // Opens the victory view; without a picture it shows the view's default one.
  Eng::Handle<::Lessons::UI::VictoryViewInformer> ShowVictoryView(Eng::Handle<Eng::Sprite> heroSprite);

  const Eng::Handle<UI::StandardLessonViewInformer>& ViewInformer() const { return _viewInformer; }
  const Quarn::Sound::AudioInfo& MusicInfo() const { return _musicInfo; }

 protected:
  // The lesson music; set on the template.
  Eng::Handle<Quarn::Sound::AudioClipSound> _musicSound;

  // The view that Clear closes (the victory view, or a kind's task view);
  // ShowVictoryView makes the victory view it.
  void SetModalView(Eng::Handle<::Lessons::UI::ViewInformer> view) { _modalViewInformer = std::move(view); }

  // The base hook; the in-lesson view; the lesson music, switched on or off
  // by the account's stored music setting.
  void OnAwake() override;
  void OnDestroyed() override;
  // The base Clear, then the victory view is closed when it is open.
  void Clear() override;

 private:
  Quarn::Sound::AudioInfo _musicInfo;
  Eng::Handle<UI::StandardLessonViewInformer> _viewInformer;
  Eng::Handle<::Lessons::UI::ViewInformer> _modalViewInformer;
};

// Lesson<S>: the base of the lesson kinds' lesson objects, with their
// settings type.
template <class S>
class LessonOf : public LessonWithInterface {
  SYSTEM_GENERIC_CLASS(LessonOf, "Dedoreruz.Lessons.Lesson`1", Lesson)
  SYSTEM_TYPE_ARGUMENTS(S)

 public:
  // The stored settings as S; another settings type is an InvalidCastException.
  std::shared_ptr<S> Settings() const {
    const auto& settings = Lesson::Settings();
    if (!settings) return nullptr;
    auto typed = std::dynamic_pointer_cast<S>(settings);
    if (!typed) throw System::InvalidCastException();
    return typed;
  }
  void SetSettings(std::shared_ptr<S> settings) { Lesson::SetSettings(std::move(settings)); }

  static void Describe(auto& t) {
    using Music = Eng::Handle<Quarn::Sound::AudioClipSound>;
    t.Field("_musicSound", static_cast<Music LessonOf::*>(&LessonOf::_musicSound)).Abstract();
  }
};

}  // namespace Dedoreruz::Lessons
