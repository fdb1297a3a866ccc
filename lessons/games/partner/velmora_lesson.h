#pragma once
// The networked lesson object of a partner activity lesson, and the records
// that carry the teacher's choice:
//
//   VelmoraCreationSettings (31)  the lesson settings' CreationSettings and
//                                 ActivityData, then SectionIndex,
//                                 LevelDataIndex and ActivityIndex (int32):
//                                 an entry of the course service's Levels,
//                                 a level of it, an activity of that level
//   VelmoraLesson::StartPacket (19)  the settings, as an object reference
//
// The lesson object is a room object of the teacher's device (the master
// client) and present on every device:
//
//   start     MasterStart sends the start packet to every device; on each
//             device it closes the victory view, takes the settings and
//             starts: this device plays when it is the master alone in the
//             room or the other device of a room of two (the watcher shows
//             the in-lesson view); the playing device creates the
//             synchroniser ("OnlineSync") once and sends the activity index
//   restart   CommandRestart: MasterStart again
//   leaving   a player leaving during a game (not in the lobby) is the
//             all-students-left error on the master client
//
// Peer input: the start packet is obeyed only from the room's master client;
// settings whose indexes name no activity of the loaded course are the
// check-connection error.
#include <cstdint>
#include <memory>

#include "core/network/network_pipe.h"
#include "lessons/platform/lessons/lesson.h"
#include "lessons/platform/records/lesson_records.h"
#include "platform/room/network_view.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz {

class VelmoraCreationSettings final : public LessonSettings {
  SYSTEM_CLASS(VelmoraCreationSettings, "Dedoreruz.VelmoraCreationSettings", LessonSettings)

 public:
  // Index into the course service's Levels.
  std::int32_t SectionIndex = 0;
  // Index into that entry's playable levels.
  std::int32_t LevelDataIndex = 0;
  // Index into that level's activities.
  std::int32_t ActivityIndex = 0;

  QUARN_WIRE_TYPE_ID(31)
  QUARN_WIRE_DESCRIBED(VelmoraCreationSettings)
  static void Describe(auto& t) {
    t.Field("SectionIndex", &VelmoraCreationSettings::SectionIndex)
        .Field("LevelDataIndex", &VelmoraCreationSettings::LevelDataIndex)
        .Field("ActivityIndex", &VelmoraCreationSettings::ActivityIndex);
  }
};

}  // namespace Dedoreruz

namespace Dedoreruz::Velmora {
class VelmoraOnlineSynchronizer;
class VelmoraLessonOnlineGameState;
}  // namespace Dedoreruz::Velmora

namespace Dedoreruz::Lessons::Velmora {

using Dedoreruz::Velmora::VelmoraLessonOnlineGameState;
using Dedoreruz::Velmora::VelmoraOnlineSynchronizer;

class VelmoraLesson final : public LessonOf<VelmoraCreationSettings> {
  SYSTEM_CLASS(VelmoraLesson, "Dedoreruz.Lessons.Velmora.VelmoraLesson", LessonOf<VelmoraCreationSettings>)

 public:
  class StartPacket;
  static constexpr const char* SyncTemplateName = "OnlineSync";

  VelmoraLesson();
  ~VelmoraLesson() override;

  // The synchroniser object's template (set on the lesson template).
  const Eng::Handle<VelmoraOnlineSynchronizer>& OnlineSynchronizerPrefab() const { return _syncObjectPrefab; }
  // This lesson's synchroniser on this device (the state's Synchronizer).
  Eng::Handle<VelmoraOnlineSynchronizer> SyncBehavior;
  // This device plays.
  bool IsPlayer = false;
  const Net::NetworkObjectPtr& ClassroomSync() const { return _classroomSync; }

  // The application's current state as the partner lesson state (none
  // without a state; another state is an InvalidCastException).
  static std::shared_ptr<VelmoraLessonOnlineGameState> GameState();

  std::shared_ptr<States::ILessonGameState> CreateLessonGameState() override;
  std::shared_ptr<States::ILobbyGameState> CreateLessonLobbyGameState() override;
  // On the master client, outside the lobby: the all-students-left error.
  void OnPlayerLeft(const Net::PlayerPtr& player) override;
  // The base's (settings from the current state's lesson info), then the
  // start packet to every device.
  void MasterStart() override;

  void StartLesson();
  void PlayerStart();

  static void Describe(auto& t) { t.Field("_syncObjectPrefab", &VelmoraLesson::_syncObjectPrefab); }

  QUARN_PIPES(LessonOf<VelmoraCreationSettings>, _startSenderPipe)

 protected:
  // Nothing: no lesson music and no in-lesson view at creation.
  void OnAwake() override {}
  // The base's destruction, then the synchroniser object this device made.
  void OnDestroyed() override;

 private:
  void OnStartPacketReceived(const std::shared_ptr<StartPacket>& packet);

  Eng::Handle<VelmoraOnlineSynchronizer> _syncObjectPrefab;
  Net::NetworkObjectPtr _classroomSync;
  std::shared_ptr<Quarn::Network::NetworkPipe<VelmoraLesson, StartPacket>> _startSenderPipe;
};

class VelmoraLesson::StartPacket final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(StartPacket, "Dedoreruz.Lessons.Velmora.VelmoraLesson+StartPacket", System::Object)

 public:
  StartPacket() = default;
  explicit StartPacket(std::shared_ptr<VelmoraCreationSettings> settings) : Settings(std::move(settings)) {}

  std::shared_ptr<VelmoraCreationSettings> Settings;

  QUARN_WIRE_TYPE_ID(19)
  QUARN_WIRE_DESCRIBED(StartPacket)
  static void Describe(auto& t) { t.Field("Settings", &StartPacket::Settings); }
};

}  // namespace Dedoreruz::Lessons::Velmora
