#pragma once
// The lesson's lobby, a state of the lesson's own machine (LobbySM). On the
// teacher's device it creates the room (or gives the room it is in the new
// lesson's options), shows the creation view with the lesson links, and
// starts the lesson; on a pupil's device it shows the pupil's creation view
// and sends the pupil's ready flag.
//
// Pipes (lobby pipe service, id 2), made with the state in this order:
//   _readySender      the pupils' ready flags, to every device (the
//                     sender's included); the handler gets the sender
//   _startGameSender  the teacher's StartGamePacket, to every device;
//                     obeyed only from the room's master client
//
// LessonLobbyGameState is the abstract base; LessonLobbyGameStateOf<V, S, D>
// types it by its creation view V, its settings S and its descriptor D. The
// lesson kinds' lobbies derive from the latter.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/network/network_pipe.h"
#include "core/serialization/wire_fields.h"
#include "lessons/platform/app/game_states.h"
#include "lessons/platform/states/lesson_state_interfaces.h"
#include "platform/room/room_types.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Lessons::UI {
class ViewInformer;
}
namespace Dedoreruz::UI {
class LessonCreationViewInformer;
}

namespace Dedoreruz::States {

// Where the lesson links point. The web link opens the web build; the
// mobile link goes through the maker's redirect page to the application.
struct LessonLinkHosts {
  // An https address of the content host (no path).
  std::string ContentHost = "https://content.localhost";
  // An https address of the maker's web host (no path).
  std::string MakerHost = "https://www.localhost";
  static constexpr const char* WebBuildPath = "/VX/Builds/Release/Stable/index.html";
  static constexpr const char* AppAddress = "mirovastZJQ://com.mirovast.cantovelsgames";
  // The current device's hosts (a build setting).
  static LessonLinkHosts& Current();
};

class LessonLobbyGameState : public ::Lessons::States::GameStateBase,
                             public virtual ILessonOrLobbyGameState,
                             public virtual ILobbyGameState,
                             public Quarn::Network::NetworkPipeOwner {
  SYSTEM_CLASS(LessonLobbyGameState, "Dedoreruz.States.LessonLobbyGameState",
               ::Lessons::States::GameStateBase, ILessonOrLobbyGameState, ILobbyGameState)

 public:
  class StartGamePacket;

  LessonLobbyGameState();
  ~LessonLobbyGameState() override;

  StartGameEvent& StartGameReceived() override { return _startGameReceived; }
  LessonInfoPtr LessonInfo() const override { return _lessonInfo; }
  Eng::Handle<Lessons::LessonDescriptor> Descriptor() const override;
  void SetLessonInfo(LessonInfoPtr info) override { _lessonInfo = std::move(info); }
  void SetCreationSettingsAndLessonData(CreationSettingsPtr creationSettings,
                                        LessonDataPtr lessonData) override;
  const LessonDataPtr& LessonData() const { return _lessonData; }
  const CreationSettingsPtr& CreationSettings() const { return _creationSettings; }
  // The local device is the room's master client.
  static bool IsMaster();

  // Places in the room (2; the board game's lobby gives 4).
  virtual std::uint8_t MaxPlayers() const { return 2; }
  // After the teacher's room exists and the view is shown; empty here.
  virtual void OnTeacherCreatedRoom() {}
  // Hands the flag to the creation view and logs "Player {0} is {1}".
  virtual void OnPlayerReady(const Net::PlayerPtr& player, bool isReady);
  // Writes the view's choices into the settings before they are sent.
  virtual void BeforeCallStartGame() = 0;
  virtual void OnStateBeginPupil();
  // Opens the pupil's creation view from the template.
  virtual void OnRoomJoinedAsPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset);
  virtual void OnStateBeginTeacher();
  // The teacher-disconnected error with "Master was switched to actor {0}".
  virtual void OnMasterSwitched(const Net::PlayerPtr& player);
  virtual void OnPlayerEnterRoom(const Net::PlayerPtr&) {}
  virtual void OnPlayerLeftRoom(const Net::PlayerPtr&) {}

  // The teacher's room and creation view (the lesson kinds call it from
  // their teacher begin, once their settings are ready).
  void CreateLessonStartSettingsViewForTeacher(LessonDataPtr lessonData,
                                               std::shared_ptr<LessonSettings> settings);
  // The teacher's start button.
  void StartLessonGame();
  // The teacher's reset button: a new lesson name for the room, the other
  // players put out, the links written again.
  void ResetLobby();
  // The start packet's handler (every device).
  void StartGame(const LessonInfoPtr& lessonInfo);

  const Eng::Handle<UI::LessonCreationViewInformer>& CreationViewInformer() const {
    return _lessonCreationViewInformer;
  }
  const Eng::Handle<::Lessons::UI::ViewInformer>& LoadingViewInformer() const { return _viewInformer; }

  static void Describe(auto& t) { t.Abstract(); }

  QUARN_PIPES(Quarn::Network::NetworkPipeOwner, _readySender, _startGameSender)

 protected:
  void OnBegin() override;
  void OnEnding(bool forced) override;

  LessonInfoPtr _lessonInfo;
  Eng::Handle<UI::LessonCreationViewInformer> _lessonCreationViewInformer;
  Eng::Handle<::Lessons::UI::ViewInformer> _viewInformer;

 private:
  void OnOnRoomLeft();
  void ShowTeacherCreationView();
  void WriteLinks();
  void Unsubscribe();

  LessonDataPtr _lessonData;
  CreationSettingsPtr _creationSettings;
  StartGameEvent _startGameReceived;
  std::shared_ptr<Quarn::Network::ValuePipe<LessonLobbyGameState, bool>> _readySender;
  std::shared_ptr<Quarn::Network::NetworkPipe<LessonLobbyGameState, StartGamePacket>> _startGameSender;
  System::SubscriptionPtr _masterSwitched, _playerEntered, _playerLeft, _roomLeft;
};

// Wire type 34: a reference to the lesson information, which travels in the
// same message.
class LessonLobbyGameState::StartGamePacket final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(StartGamePacket, "Dedoreruz.States.LessonLobbyGameState+StartGamePacket", System::Object)

 public:
  StartGamePacket() = default;
  explicit StartGamePacket(LessonInfoPtr lessonInfo) : LessonInfo(std::move(lessonInfo)) {}

  LessonInfoPtr LessonInfo;

  QUARN_WIRE_TYPE_ID(34)
  QUARN_WIRE_DESCRIBED(StartGamePacket)
  static void Describe(auto& t) { t.Field("LessonInfo", &StartGamePacket::LessonInfo); }
};

// LessonLobbyGameState<V, S, D>.
template <class V, class S, class D>
class LessonLobbyGameStateOf : public LessonLobbyGameState {
  SYSTEM_GENERIC_CLASS(LessonLobbyGameStateOf, "Dedoreruz.States.LessonLobbyGameState`3", LessonLobbyGameState)
  SYSTEM_TYPE_ARGUMENTS(V, S, D)

 public:
  // The lesson's settings as S (none without lesson information).
  std::shared_ptr<S> Settings() const {
    if (!_lessonInfo || !_lessonInfo->Settings) return nullptr;
    auto typed = std::dynamic_pointer_cast<S>(_lessonInfo->Settings);
    if (!typed) throw System::InvalidCastException();
    return typed;
  }
  // The creation view as V.
  Eng::Handle<V> ViewInformer() const {
    if (!_lessonCreationViewInformer) return nullptr;
    auto* typed = dynamic_cast<V*>(_lessonCreationViewInformer.Get());
    if (!typed) throw System::InvalidCastException();
    return Eng::Handle<V>(typed);
  }
  Eng::Handle<D> TypedDescriptor() const {
    auto descriptor = Descriptor();
    if (!descriptor) return nullptr;
    auto* typed = dynamic_cast<D*>(descriptor.Get());
    if (!typed) throw System::InvalidCastException();
    return Eng::Handle<D>(typed);
  }

  virtual bool CanStartGame() = 0;

  // The view's choices go into the settings.
  void BeforeCallStartGame() override {
    if (auto view = ViewInformer()) view->ActualizeSettings(Settings());
  }
  // On the master client: the view's CanStartGame follows CanStartGame().
  void UpdateIsCanStartGame() {
    if (!IsMaster()) return;
    if (auto view = ViewInformer()) view->CanStartGame->SetValue(CanStartGame());
  }
  void OnStateBeginPupil() override {
    LessonLobbyGameState::OnStateBeginPupil();
    CreateLessonSettingsViewForPupil(PupilCreationTemplate());
  }
  void CreateLessonSettingsViewForPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) {
    OnRoomJoinedAsPupil(uiAsset);
  }

 private:
  Eng::Handle<::Lessons::UI::ViewInformer> PupilCreationTemplate() const;
};

namespace detail {
// The descriptor's pupil creation view template (none when it is missing).
Eng::Handle<::Lessons::UI::ViewInformer> PupilCreationTemplateOf(
    const Eng::Handle<Lessons::LessonDescriptor>& descriptor);
}  // namespace detail

template <class V, class S, class D>
Eng::Handle<::Lessons::UI::ViewInformer> LessonLobbyGameStateOf<V, S, D>::PupilCreationTemplate() const {
  return detail::PupilCreationTemplateOf(Descriptor());
}

}  // namespace Dedoreruz::States
