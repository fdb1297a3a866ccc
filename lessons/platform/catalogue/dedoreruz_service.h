#pragma once
// The lesson catalogue service: the permanent service that knows what
// lessons exist and carries the lesson application's message channels.
//
// Once per run it loads three parts: the collector of the lesson descriptors
// ("LessonsAssetCollector"), the activity catalogue downloaded from the
// configured address ("Config.csv" in the user folder), and the collector of
// the classroom activity descriptors ("ClassroomActivitiesCollector"). The
// three loads advance in passes of the engine's combined routine (a step of
// each per pass); the first error is the load's error and ends it. The
// loading view shows the mean progress of the three parts and the names of
// the parts done ("lessons", "config", "classroom", joined by "&").
//
// Catalogue rows become permanent links of the stream serializer in file
// order, so teacher and pupils that load the same text link the same rows
// to the same references. A catalogue that cannot be read (server down,
// error status, malformed CSV, empty text or no activity rows) fails the
// load with a log line; a load running when Load is called again is joined,
// never started twice, so rows are linked once.
//
// The channels: three pipe services over the room's custom events (room 0,
// lesson 1, lobby 2) and two signals the teacher's device sends to the
// pupils on the room pipe service (wait for the teacher: pipe 0; enter
// lesson creation: pipe 1). Their field order is part of the wire contract.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/network/network_pipe.h"
#include "core/network/network_pipe_room_event_service.h"
#include "core/services/service_base.h"
#include "engine/assets/asset_reference_info.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/records/lesson_activity_data.h"
#include "lessons/platform/records/lesson_records.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Lessons {

class DedoreruzService : public Quarn::Service::ServiceBase, public Quarn::Network::NetworkPipeOwner {
  SYSTEM_CLASS(DedoreruzService, "Dedoreruz.Lessons.DedoreruzService", Quarn::Service::ServiceBase)

 public:
  using ActivityArray = std::vector<std::shared_ptr<LessonActivityData>>;
  using ErrorCallback = std::function<void(const std::string&)>;
  using SignalPipe = Quarn::Network::SignalPipe<DedoreruzService>;
  using PipeService = Quarn::Network::NetworkPipeRoomEventService;

  static constexpr std::int32_t RoomPipeServiceID = 0;
  static constexpr std::int32_t LessonPipeServiceID = 1;
  static constexpr std::int32_t LessonLobbyPipeServiceID = 2;
  static constexpr const char* LessonsAssetCollectorKey = "LessonsAssetCollector";
  static constexpr const char* ClassroomActivitiesCollectorKey = "ClassroomActivitiesCollector";
  static constexpr const char* ConfigFileName = "Config.csv";

  // Makes the two signal pipes (wait, then enter creation).
  DedoreruzService();
  ~DedoreruzService() override;

  // The service initialised last on this device; none before.
  static std::shared_ptr<DedoreruzService> Instance();
  // Sets Instance, then the base initialisation.
  void Initialize() override;

  // ---- the catalogue ----

  // onComplete at once when loaded; otherwise the loading routine starts on
  // the catalogue loader's component (or the running one is joined).
  void Load(std::function<void()> onComplete, ErrorCallback onError);
  // Load with an empty completion and the check-connection error state
  // (the error text as detail) as error handler.
  void LoadIfNeeded();
  // The action at once when loaded; else once, when Loaded is next raised
  // (it is not kept for a later load after a failure).
  void InvokeOnLoaded(std::function<void()> action);

  bool IsLoaded() const { return _isLoaded; }
  bool IsLoading() const { return _loading != nullptr; }
  // Raised once after a successful load.
  System::Event<> Loaded;
  // The parsed catalogue in file order; none until a catalogue was read.
  const std::optional<ActivityArray>& Activities() const { return _activities; }
  Eng::Handle<Dedoreruz::Lessons::LessonAssetCollector> LessonAssetCollector() const;
  Eng::Handle<Eng::DataAsset> ClassroomActivitiesCollector() const;
  // The classroom collector's descriptors (none without a collector that
  // lists them).
  std::vector<Eng::Handle<Eng::DataAsset>> ClassroomActivityDescriptors() const;

  // What the classroom library does with the classroom descriptors' collector
  // once it has loaded (its developer menu page, with its debug launch).
  // Per device; none: nothing.
  using ClassroomActivitiesHandler = std::function<void(const Eng::Handle<Eng::DataAsset>& collector)>;
  static void SetClassroomActivitiesLoadedHandler(ClassroomActivitiesHandler handler);

  // Catalogue text into rows, in file order. A text that cannot be read
  // (malformed quoting) is a FormatException; a row shorter than the header
  // reads its missing cells as empty.
  static ActivityArray ReadOnlineConfig(std::string_view text);

  // ---- the channels ----

  const std::shared_ptr<PipeService>& RoomPipeService() const { return _roomPipeService; }
  const std::shared_ptr<PipeService>& LessonPipeService() const { return _lessonPipeService; }
  const std::shared_ptr<PipeService>& LessonLobbyPipeService() const { return _lessonLobbyPipeService; }

  // Service 0 with this service's two signals, listening; nothing when it
  // exists.
  void CreateRoomPipeService();
  void DestroyRoomPipeService();
  // The room pipe service first; then service 1 with the target's pipes.
  void CreateLessonPipeService(Quarn::Network::NetworkPipeOwner* target);
  // Service 2 with the target's pipes; a later call with another target
  // changes nothing while it exists.
  void CreateLessonLobbyPipeService(Quarn::Network::NetworkPipeOwner* target);
  // The lobby's service, then the lesson's; the room's stays.
  void DestroyLessonPipeService();
  void DestroyLessonLobbyPipeService();

  // The wait signal to the other participants; nothing without the room
  // pipe service.
  void CommandPupilsToWait();
  // The enter-creation signal to the other participants.
  void CommandPupilsToEnterCreation();

  // The teacher's lobby: in a room already, the room's options are set for
  // the lesson (its name and player limit stay) and onCreated runs at once;
  // otherwise onCreating, the room is created with maxPlayers places, and
  // onCreated runs once the device is in it (a refused creation: the
  // check-connection error).
  void CreateRoomOrSetOptionsToExisting(const std::shared_ptr<LessonInfo>& lessonInfo,
                                        std::uint8_t maxPlayers, std::function<void()> onCreating,
                                        std::function<void()> onCreated);
  // Puts every player but the master out of the room and gives the room's
  // lesson information a new lesson name; that information.
  std::shared_ptr<LessonInfo> ResetRoom();

  // A settable language name (nothing in the catalogue reads it).
  const std::string& LanguageName() const { return _languageName; }
  void SetLanguageName(std::string name) { _languageName = std::move(name); }
  std::string CapitalizedLanguageName() const;

  QUARN_PIPES(Quarn::Network::NetworkPipeOwner, _waitForTeacherStartPipe, _enterCreationPipe)

 private:
  struct LoadRecord;

  Eng::Routine LoadRoutine(std::shared_ptr<LoadRecord> record);
  // Downloads the catalogue; both outcomes (saved anew, already up to date)
  // parse the downloaded text and hand the rows to onSet. Its address must
  // be https, this machine's (loopback http, a file) or, outside the live
  // environment config, any http address; another is refused with no
  // request ("The activity catalogue address <address> is refused: https
  // is required.").
  Eng::Routine LoadClassroomOnlineData(std::string configUrl, std::function<void(ActivityArray)> onSet,
                                       std::function<void(float)> onProgress, ErrorCallback onError);
  void Finish(const std::shared_ptr<LoadRecord>& record);
  std::shared_ptr<PipeService> CreatePipeService(const char* logName, std::int32_t serviceId,
                                                 Quarn::Network::NetworkPipeOwner* target);
  static void OnWaitForTeacher(DedoreruzService& service);
  static void OnEnterCreation(DedoreruzService& service);

  std::shared_ptr<Quarn::Assets::IAssetReferenceInfo<Dedoreruz::Lessons::LessonAssetCollector>> _lessonAssetCollector;
  std::shared_ptr<Quarn::Assets::IAssetReferenceInfo<Eng::DataAsset>> _classroomActivitiesCollectorReferenceInfo;
  std::optional<ActivityArray> _activities;
  bool _isLoaded = false;
  std::shared_ptr<LoadRecord> _loading;
  std::shared_ptr<PipeService> _roomPipeService;
  std::shared_ptr<PipeService> _lessonPipeService;
  std::shared_ptr<PipeService> _lessonLobbyPipeService;
  std::shared_ptr<SignalPipe> _waitForTeacherStartPipe;
  std::shared_ptr<SignalPipe> _enterCreationPipe;
  std::string _languageName;
};

namespace detail {
void RegisterCatalogueServiceTypes(System::ModuleBuilder& module);
}

}  // namespace Dedoreruz::Lessons
