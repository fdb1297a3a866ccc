#pragma once
// The networked lesson object of a classroom lesson: a room object the
// master client (the teacher's device) creates when the lobby starts the
// game, and a remote-call pipe service on its networked view.
//
//   start     MasterStart sends the start packet (the settings) to every
//             device; the master's own handler runs within the send. On each
//             device the packet closes the victory view, takes the settings
//             and starts the lesson: this device plays when it is the master
//             alone in the room, or the other device of a room of two; a
//             watching device shows the in-lesson view; every device
//             initialises the level; the playing device creates the
//             synchroniser object ("OnlineSync") once and starts the level
//   restart   CommandRestart (the base's): the victory view closed, a new
//             start packet from the master client
//   leaving   a player leaving during a game (not the lobby) is the
//             all-students-left error on the master client
//
// The start packet is obeyed only from the room's master client; one whose
// settings carry no playable level (no activity, a start index outside it)
// is the check-connection error.
#include <memory>

#include "lessons/games/classroom/records/classroom_records.h"
#include "lessons/platform/lessons/lesson.h"
#include "lessons/games/sync/classroom_online_synchronizer.h"
#include "platform/room/network_view.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Classroom {
class ClassroomLessonOnlineGameState;
}

namespace Dedoreruz::Lessons::Classroom {

// The synchroniser kind of classroom lessons.
using LessonSynchronizer = Dedoreruz::Classroom::ClassroomOnlineSynchronizer;

class ClassroomLesson final : public LessonOf<ClassroomLessonSettings> {
  SYSTEM_CLASS(ClassroomLesson, "Dedoreruz.Lessons.Classroom.ClassroomLesson", LessonOf<ClassroomLessonSettings>)

 public:
  class StartPacket;
  static constexpr const char* SyncTemplateName = "OnlineSync";

  ClassroomLesson();
  ~ClassroomLesson() override;

  // The synchroniser object's template (set on the lesson template).
  const Eng::Handle<LessonSynchronizer>& OnlineSynchronizerPrefab() const { return _syncObjectPrefab; }
  // This lesson's synchroniser on this device (the state's Synchronizer).
  Eng::Handle<LessonSynchronizer> SyncBehavior;
  // This device plays.
  bool IsPlayer = false;
  // The synchroniser object this device created (the playing device's).
  const Net::NetworkObjectPtr& ClassroomSync() const { return _classroomSync; }

  // The application's current state as the classroom lesson state (none
  // without a state; another state is an InvalidCastException).
  static std::shared_ptr<Dedoreruz::Classroom::ClassroomLessonOnlineGameState> GameState();

  std::shared_ptr<States::ILessonGameState> CreateLessonGameState() override;
  std::shared_ptr<States::ILobbyGameState> CreateLessonLobbyGameState() override;
  void OnPlayerLeft(const Net::PlayerPtr& player) override;
  // The base's (settings from the current state's lesson info), then the
  // start packet to every device.
  void MasterStart() override;

  void StartLesson();
  void PlayerStart();

  static void Describe(auto& t) { t.Field("_syncObjectPrefab", &ClassroomLesson::_syncObjectPrefab); }

  QUARN_PIPES(LessonOf<ClassroomLessonSettings>, _startSenderPipe)

 protected:
  // Nothing: a classroom lesson shows no lesson interface and starts no
  // lesson music when it is made.
  void OnAwake() override {}
  // The base's destruction, then the synchroniser object this device made.
  void OnDestroyed() override;

 private:
  void OnStartPacketReceived(const std::shared_ptr<StartPacket>& packet);

  Eng::Handle<LessonSynchronizer> _syncObjectPrefab;
  Net::NetworkObjectPtr _classroomSync;
  std::shared_ptr<Quarn::Network::NetworkPipe<ClassroomLesson, StartPacket>> _startSenderPipe;
};

// Wire type 18: the settings, as an object reference.
class ClassroomLesson::StartPacket final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(StartPacket, "Dedoreruz.Lessons.Classroom.ClassroomLesson+StartPacket", System::Object)

 public:
  StartPacket() = default;
  explicit StartPacket(std::shared_ptr<ClassroomLessonSettings> settings) : Settings(std::move(settings)) {}

  std::shared_ptr<ClassroomLessonSettings> Settings;

  QUARN_WIRE_TYPE_ID(18)
  QUARN_WIRE_DESCRIBED(StartPacket)
  static void Describe(auto& t) { t.Field("Settings", &StartPacket::Settings); }
};

}  // namespace Dedoreruz::Lessons::Classroom
