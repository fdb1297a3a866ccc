/*
 * Loads the lesson data once, turns the catalogue text into activity rows, and owns the pipe
 * services and signals between the teacher's device and the pupils. Load keeps one shared
 * LoadRecord in _loading and starts LoadRoutine, which runs three part routines in parallel. Their
 * callbacks put results into the service or an error into the record, and Finish then answers the
 * waiting callers. Initialize has to run before Instance can find the service, and the room pipe
 * service has to exist before the wait signal is sent.
 */
#include "lessons/platform/catalogue/dedoreruz_service.h"

#include <exception>
#include <utility>

#include "appservices/config/config.h"
#include "core/log_util.h"
#include "core/network/network_sender_util.h"
#include "core/serialization/data_linker.h"
#include "core/serialization/engine_stream_serializer.h"
#include "engine/assets/asset_catalog_loader.h"
#include "engine/assets/downloads.h"
#include "engine/engine_util.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/classroom_row_leveled_csv_scheme.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/network/network_service.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/device/device.h"
#include "platform/room/room_client.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/uri.h"
#include "platform/runtime/utf16.h"

namespace Dedoreruz::Lessons {

namespace {

// Kept per device, so two devices in one process do not see each other's service or handler.
struct ServiceSlot {
  // Weak, so the slot does not keep a service alive; Instance gives null once the last owner has
  // let go.
  std::weak_ptr<DedoreruzService> instance;
  // Lives here and not in the service, so it can be set before a service exists and outlasts a
  // replaced one.
  DedoreruzService::ClassroomActivitiesHandler classroomActivitiesLoaded;
};
ServiceSlot& Slot() { return Eng::Device::Current().Slot<ServiceSlot>(); }

// The order is tied to the indices given to progress in LoadRoutine: 0 lessons, 1 config, 2
// classroom.
constexpr const char* kPartNames[] = {"lessons", "config", "classroom"};

}  // namespace

// The state of one load. The routine and its callbacks share it, so a callback that comes after
// the service is gone still finds a valid record.
struct DedoreruzService::LoadRecord {
  std::string configUrl;
  // Being set is what marks failure: an empty string still counts as an error.
  std::optional<std::string> error;
  // Runs parallel to coefs; one index names the same part in both.
  std::vector<std::string> names{kPartNames[0], kPartNames[1], kPartNames[2]};
  std::vector<float> coefs{0, 0, 0};
  Eng::Handle<::Lessons::UI::LoadingViewInformer> view;
  // One entry for the call that started the load and one for each call that joined it. Entries may
  // be empty functions, which Finish skips.
  std::vector<std::function<void()>> onComplete;
  std::vector<ErrorCallback> onError;
};

DedoreruzService::DedoreruzService()
    : _waitForTeacherStartPipe(Quarn::Network::NetworkPipe<>::CreateForSignal<DedoreruzService>(
          &DedoreruzService::OnWaitForTeacher, Quarn::Network::SendTarget::Others)),
      _enterCreationPipe(Quarn::Network::NetworkPipe<>::CreateForSignal<DedoreruzService>(
          &DedoreruzService::OnEnterCreation, Quarn::Network::SendTarget::Others)) {
  // Only the room's master client (the teacher's device) sends these.
  const auto fromMaster = [](std::int32_t actorNumber) {
    // The filter may be asked while no device is current; it then rejects the sender.
    auto* device = Eng::Device::CurrentOrNull();
    if (!device) return false;
    // Looked up for each message and not captured once, so the filter follows a change of master.
    // With no master known, no sender is accepted.
    auto master = Net::RoomClient::Of(*device).MasterClient();
    return master && master->ActorNumber() == actorNumber;
  };
  _waitForTeacherStartPipe->SetAcceptedSender(fromMaster);
  _enterCreationPipe->SetAcceptedSender(fromMaster);
}

// The pipe services are disposed while this object still exists, because the room's was
// initialised with this service as the owner of its pipes.
DedoreruzService::~DedoreruzService() {
  if (_lessonLobbyPipeService) _lessonLobbyPipeService->Dispose();
  if (_lessonPipeService) _lessonPipeService->Dispose();
  if (_roomPipeService) _roomPipeService->Dispose();
}

std::shared_ptr<DedoreruzService> DedoreruzService::Instance() { return Slot().instance.lock(); }

void DedoreruzService::Initialize() {
  // shared_from_this needs the service to be held by a shared_ptr already. The slot is filled
  // before the base initialisation, so code reached from there finds this service through
  // Instance. A service initialised later takes the slot over.
  Slot().instance = std::dynamic_pointer_cast<DedoreruzService>(shared_from_this());
  ServiceBase::Initialize();
}

void DedoreruzService::SetClassroomActivitiesLoadedHandler(ClassroomActivitiesHandler handler) {
  // Replaces the former handler. LoadRoutine reads it at the moment the classroom collector
  // arrives, so one set after that is not called for that load.
  Slot().classroomActivitiesLoaded = std::move(handler);
}

// ------------------------------------------------------------------ loading

void DedoreruzService::Load(std::function<void()> onComplete, ErrorCallback onError) {
  // After a failed load both _isLoaded and _loading are unset, so the next call passes both checks
  // and starts afresh with a new record.
  if (_isLoaded) {
    if (onComplete) onComplete();
    return;
  }
  if (_loading) {
    // A load is running: this call waits for it instead of linking the
    // rows a second time.
    _loading->onComplete.push_back(std::move(onComplete));
    // Pushed even when empty, so the lists hold one entry per caller and are run in the order of
    // the calls.
    _loading->onError.push_back(std::move(onError));
    return;
  }
  // The address is chosen when the load starts; a config changed later affects only a later load.
  const auto* config = AppContext::SpecificConfig();
  auto record = std::make_shared<LoadRecord>();
  record->configUrl =
      config ? (config->IsDebug() ? config->ClassroomConfigOnlineUrlTest() : config->ClassroomConfigOnlineUrl())
             : std::string();
  record->onComplete.push_back(std::move(onComplete));
  record->onError.push_back(std::move(onError));
  // Set before the routine starts: Finish clears _loading, so a routine that ended at once would
  // otherwise leave a finished record here for later calls to join.
  _loading = record;
  Quarn::Assets::AssetCatalogLoaderInformer::Instance()->StartRoutine(LoadRoutine(record));
}

void DedoreruzService::LoadIfNeeded() {
  Load([] {}, [](const std::string& error) { ::Lessons::AppController::ToCheckConnectionErrorState(error); });
}

void DedoreruzService::InvokeOnLoaded(std::function<void()> action) {
  if (_isLoaded) {
    if (action) action();
    return;
  }
  // The lambda has to dispose a subscription that Subscribe returns only after it has taken the
  // lambda. Both therefore share a holder that is filled in afterwards.
  auto subscription = std::make_shared<System::SubscriptionPtr>();
  *subscription = Loaded.Subscribe([subscription, action = std::move(action)] {
    // The local copy keeps the subscription alive while it is disposed and the holder emptied.
    // Disposal comes before the action, so a Loaded raised again from inside the action does not
    // run it twice.
    auto keep = *subscription;
    if (keep) keep->Dispose();
    subscription->reset();
    if (action) action();
  });
}

Eng::Routine DedoreruzService::LoadRoutine(std::shared_ptr<LoadRecord> record) {
  // The part callbacks below hold the service weakly. If it is released during the load they drop
  // their results, and Finish is not called.
  std::weak_ptr<DedoreruzService> weak = std::dynamic_pointer_cast<DedoreruzService>(shared_from_this());
  record->view = ::Lessons::UI::UIController::StartShowLoadingProgress("main online assets");
  // Makes the callback for one part. Each report hands over the shared vectors whole, so the view
  // is updated from all three parts and not just from the one that moved.
  const auto progress = [record](int index) {
    return [record, index](float coef) {
      ::Lessons::UI::UIController::OnProgress(record->view.Get(), record->coefs, record->names, index, coef);
    };
  };
  const auto fail = [record](const std::optional<std::string>& error) {
    // The first error wins. An error without text is stored as an empty string, so that stop still
    // sees a failure.
    if (!record->error) record->error = error.value_or(std::string());
  };

  std::vector<Eng::Routine> routines;
  routines.push_back(Quarn::Assets::AssetCatalogLoader::LoadAssetRoutine<Dedoreruz::Lessons::LessonAssetCollector>(
      Quarn::Assets::AssetKey(LessonsAssetCollectorKey),
      [weak](std::shared_ptr<Quarn::Assets::IAssetReferenceInfo<Dedoreruz::Lessons::LessonAssetCollector>> info) {
        if (auto self = weak.lock()) self->_lessonAssetCollector = std::move(info);
      },
      fail, progress(0)));
  routines.push_back(LoadClassroomOnlineData(
      record->configUrl,
      [weak, record](ActivityArray rows) {
        auto self = weak.lock();
        if (!self) return;
        auto serializer = Quarn::Serialization::EngineStreamSerializerService::Instance();
        // Checked before anything is stored: without a linker the load fails and _activities keeps
        // its former value.
        if (!serializer || !serializer->Serializer().Linker()) {
          record->error = "The catalogue rows cannot be linked: the stream serializer is missing";
          return;
        }
        // Copies the vector but shares the row objects, so the linker receives the very objects
        // that Activities returns. References on the wire depend on that identity.
        self->_activities = rows;
        Quarn::Serialization::DataLinkerUtil::Add(*serializer->Serializer().Linker(), rows);
      },
      progress(1), [fail](const std::string& error) { fail(error); }));
  routines.push_back(Quarn::Assets::AssetCatalogLoader::LoadAssetRoutine<Eng::DataAsset>(
      Quarn::Assets::AssetKey(ClassroomActivitiesCollectorKey),
      [weak](std::shared_ptr<Quarn::Assets::IAssetReferenceInfo<Eng::DataAsset>> info) {
        auto self = weak.lock();
        if (!self) return;
        self->_classroomActivitiesCollectorReferenceInfo = std::move(info);
        // Runs as soon as this part is there, before Finish: IsLoaded is still false, and the load
        // as a whole may yet fail.
        if (const auto& handler = Slot().classroomActivitiesLoaded)
          handler(self->_classroomActivitiesCollectorReferenceInfo->Asset());
      },
      fail, progress(2)));

  // Ends the combined routine once any part has failed, without waiting for the others.
  const auto stop = [record] { return record->error.has_value(); };
  // The completion is empty because success and failure are both settled by Finish after the
  // await.
  auto combined = Quarn::Engine::EngineUtil::InvokeInParallel(std::move(routines), [] {}, stop);
  co_await std::move(combined);
  if (auto self = weak.lock()) self->Finish(record);
}

void DedoreruzService::Finish(const std::shared_ptr<LoadRecord>& record) {
  // Cleared before any callback runs. A callback that calls Load again, such as a retry after an
  // error, then starts a new load; otherwise it would join the finished record and append to the
  // lists being walked below.
  if (_loading == record) _loading = nullptr;
  if (record->error) {
    _isLoaded = false;
    // Drops the actions waiting through InvokeOnLoaded, and with them the other subscribers of
    // Loaded, who must subscribe again before a retry.
    Loaded.Clear();
    Quarn::LogUtil::LogError(this, "The online assets did not load: " + *record->error);
    for (auto& onError : record->onError)
      if (onError) onError(*record->error);
    return;
  }
  // Set before the event is raised, so a handler that calls Load or InvokeOnLoaded is answered at
  // once.
  _isLoaded = true;
  // Subscribers of Loaded run before the completions passed to Load.
  Loaded.Raise();
  for (auto& onComplete : record->onComplete)
    if (onComplete) onComplete();
}

namespace {

// The catalogue decides what the lessons offer, so it comes over TLS, from
// this machine or from the device's own files: never by another scheme, and
// in the live build never over plain http from elsewhere (the account end
// points' rule). A refused address gives the reason; an address that does
// not parse fails in the download as it always did.
std::optional<std::string> RefusedCatalogueAddress(const std::string& url) {
  const auto uri = System::Uri::TryCreate(url);
  if (!uri) return std::nullopt;
  const std::string& scheme = uri->Scheme();
  if (scheme == "https" || scheme == "file") return std::nullopt;
  if (scheme == "http") {
    const auto config = Halcyra::Core::Config::Instance();
    // A missing config counts as live, so the stricter rule holds when the environment is unknown.
    const bool live = !config || config->IsLiveConfig();
    if (!live || Halcyra::Core::Config::IsLoopbackHost(uri->Host())) return std::nullopt;
  }
  // The query is left out of the message: an address ending in "Config.csv?v=1" is reported up to
  // "Config.csv".
  return "The activity catalogue address " + uri->GetLeftPartPath() + " is refused: https is required.";
}

}  // namespace

Eng::Routine DedoreruzService::LoadClassroomOnlineData(std::string configUrl,
                                                       std::function<void(ActivityArray)> onSet,
                                                       std::function<void(float)> onProgress,
                                                       ErrorCallback onError) {
  using Quarn::Downloading::AssetDownloaderUtil;
  // Decided before the download routine is made, so a refused address causes no request.
  if (auto refused = RefusedCatalogueAddress(configUrl)) {
    onError(*refused);
    co_return;
  }
  const std::string path = Eng::Path::Combine(Eng::Application::PersistentDataPath(), ConfigFileName);
  // outcome tells that a text or an error has arrived, succeeded that the progress reached 1.
  // Together they explain a download that ends without calling back. They are shared pointers so
  // that all copies of the callbacks set the same flags.
  auto outcome = std::make_shared<bool>(false);
  auto succeeded = std::make_shared<bool>(false);
  // Both text callbacks end here. The outcome is marked first, so a text that turns out unreadable
  // reports its own error and not a second one after the await.
  const auto parse = [this, onSet, onError, outcome, configUrl](const std::string& text, bool updated) {
    *outcome = true;
    ActivityArray rows;
    // Covers the parsing only; an exception from onSet is not reported as an unreadable catalogue.
    try {
      rows = ReadOnlineConfig(text);
    } catch (const std::exception& e) {
      onError("The activity catalogue at " + configUrl + " cannot be read: " + e.what());
      return;
    }
    // A text with just a header line parses without an exception and gives no rows; it has to fail
    // here, or the load would succeed with nothing to offer.
    if (rows.empty()) {
      onError("The activity catalogue at " + configUrl + " holds no activities");
      return;
    }
    Quarn::LogUtil::Log(this, std::string(updated ? "Config updated and loaded url:" : "Config loaded url:") +
                                  configUrl + "!");
    onSet(std::move(rows));
  };
  // The copy in the user folder is never read back, so a copy that cannot
  // be written only costs a log line.
  AssetDownloaderUtil::UpdateCallback onUpdate = [this, parse, path](bool, const std::string& text) {
    try {
      AssetDownloaderUtil::SaveTextInUserFolder(path, text);
    } catch (const std::exception& e) {
      Quarn::LogUtil::LogError(this, std::string("The catalogue copy was not saved: ") + e.what());
    }
    // Outside the try, so the rows are read whether or not the copy was saved.
    parse(text, true);
  };
  // The download compares the text with the copy at path: a changed text goes to onUpdate, an
  // unchanged one to the second callback. Only the first saves, and both parse.
  auto download = AssetDownloaderUtil::DownloadTextDocumentRoutine(
      configUrl, path, onUpdate, [parse](const std::string& text) { parse(text, false); },
      [onProgress, succeeded](float value) {
        // Noted before the value is passed on, and also when the caller gave no progress callback.
        if (value >= 1) *succeeded = true;
        if (onProgress) onProgress(value);
      },
      [outcome, onError](const std::string& error) {
        *outcome = true;
        onError(error);
      },
      true);
  co_await std::move(download);
  // Neither a text nor an error came. With progress at 1 the document was there but empty; below 1
  // it never arrived.
  if (!*outcome)
    onError(*succeeded ? "The activity catalogue at " + configUrl + " is empty"
                       : "The activity catalogue at " + configUrl + " could not be downloaded");
}

// ------------------------------------------------------------------ reading

DedoreruzService::ActivityArray DedoreruzService::ReadOnlineConfig(std::string_view text) {
  using Halcyra::App::Classroom::Data::ClassroomRowLeveledCsvScheme;
  using Quarn::Serialization::Fon::Cell;
  using RowsScheme = Quarn::Serialization::Fon::ReadObjectsFromRowsScheme<LessonActivityData>;
  using Level = ClassroomRowLeveledCsvScheme<std::string>;

  ActivityArray result;
  // Counts the finished blocks of activity rows; rows of one block share its number.
  std::int32_t groupId = 0;
  std::vector<std::shared_ptr<Level>> levels;
  // Columns 0 to 4 become five nested schemes, each the child of the one before, with the activity
  // scheme hung under the last. The index in levels is therefore also the column.
  for (std::int32_t column = 0; column < 5; ++column) {
    auto level = std::make_shared<Level>();
    level->ObjectColumn = column;
    level->DataConstructor = [](const std::string& cell) { return cell; };
    // Nothing is gathered per level; the activity scheme reads just the CurrentItem of each.
    level->OnReadFinished = [](Level&, const std::vector<std::string>&) {};
    if (!levels.empty()) levels.back()->Schemes.push_back(level);
    levels.push_back(level);
  }
  auto rows = std::make_shared<RowsScheme>();
  rows->ObjectColumn = 5;
  rows->HeaderRowAsItemShift = true;
  // Column 5 holds the activity id, and the cells from column 6 on reach SetParam.
  rows->ParameterColumnStart = 6;
  rows->DataConstructor = [](const Cell& cell) -> std::shared_ptr<LessonActivityData> {
    // No id means no row: a line such as "S,St,T,K,D," names five levels but adds nothing to the
    // result.
    if (!cell || cell->empty()) return nullptr;
    auto row = std::make_shared<LessonActivityData>();
    row->Id = *cell;
    return row;
  };
  rows->SetParam = [](RowsScheme&, const std::shared_ptr<LessonActivityData>& row, const std::string& name,
                      const Cell& value) {
    // Made before the name is checked, so a row whose parameters are all skipped still has an
    // empty property set instead of null.
    if (!row->Properties) row->Properties = std::make_shared<ActivityProperties>();
    if (name.empty()) return;
    // The first non-empty name becomes the OptionId itself and its value is not used. Later names
    // become properties: after "A", a pair "lang" and "en" is stored as LANG = en.
    if (!row->OptionId || row->OptionId->empty()) {
      row->OptionId = name;
      return;
    }
    // Keys are stored in upper case, so lookups have to use upper case too. An empty cell leaves
    // the property unset.
    if (value && !value->empty()) row->Properties->Set(System::ToUpperInvariant(name), *value);
  };
  rows->OnReadFinished = [&levels, &result, &groupId](RowsScheme&,
                                                       const std::vector<std::shared_ptr<LessonActivityData>>& block) {
    // The activity scheme sees only its own columns, so the ids of the enclosing levels are taken
    // from the level schemes when a block ends.
    const auto idOf = [&levels](int level) -> std::optional<std::string> { return levels[level]->CurrentItem; };
    for (const auto& row : block) {
      row->SectionId = idOf(0);
      row->StrandId = idOf(1);
      row->ThemeId = idOf(2);
      row->SkillId = idOf(3);
      row->DetailId = idOf(4);
      row->GroupId = groupId;
      // Appended block by block; the linker later numbers the rows in this order, so it must be
      // the same on all devices.
      result.push_back(row);
    }
    // Also counted for a block without rows, so the ids rise but may have gaps.
    ++groupId;
  };
  levels.back()->Schemes.push_back(rows);
  // The callbacks hold levels, result and groupId by reference. That works because the reading is
  // over before this function returns; the schemes must not outlive it.
  Quarn::Serialization::Fon::CsvSerializer::ReadCsv(*levels.front(), text);
  return result;
}

// ------------------------------------------------------------------ accessors

Eng::Handle<Dedoreruz::Lessons::LessonAssetCollector> DedoreruzService::LessonAssetCollector() const {
  return _lessonAssetCollector ? _lessonAssetCollector->Asset() : nullptr;
}

Eng::Handle<Eng::DataAsset> DedoreruzService::ClassroomActivitiesCollector() const {
  return _classroomActivitiesCollectorReferenceInfo ? _classroomActivitiesCollectorReferenceInfo->Asset() : nullptr;
}

std::vector<Eng::Handle<Eng::DataAsset>> DedoreruzService::ClassroomActivityDescriptors() const {
  auto collector = ClassroomActivitiesCollector();
  // Covers two cases at once: no collector yet, and a collector that does not implement the
  // interface. Both give an empty list.
  auto* descriptors = dynamic_cast<IClassroomActivitiesCollector*>(collector.Get());
  return descriptors ? descriptors->ActivityDescriptors() : std::vector<Eng::Handle<Eng::DataAsset>>();
}

std::string DedoreruzService::CapitalizedLanguageName() const {
  // The substring below needs at least one character.
  if (_languageName.empty()) return _languageName;
  // Splits after the first UTF-16 unit: "english" becomes "E" and "nglish".
  const auto first = System::Utf16Substring(_languageName, 0, 1);
  return System::ToUpperInvariant(first) + System::Utf16Substring(_languageName, 1);
}

// ------------------------------------------------------------------ channels

std::shared_ptr<DedoreruzService::PipeService> DedoreruzService::CreatePipeService(
    const char* logName, std::int32_t serviceId, Quarn::Network::NetworkPipeOwner* target) {
  // The caller owns the service and has to dispose it before letting go, as the Destroy methods
  // and the destructor do.
  auto service = std::make_shared<PipeService>();
  service->SetLogName(std::string(logName));
  service->Initialize(serviceId, target, true);
  return service;
}

void DedoreruzService::CreateRoomPipeService() {
  if (_roomPipeService) return;
  _roomPipeService = CreatePipeService("RoomPipeService", RoomPipeServiceID, this);
}

void DedoreruzService::DestroyRoomPipeService() {
  if (!_roomPipeService) return;
  _roomPipeService->Dispose();
  // Null again, so that a later create builds a new service instead of returning early.
  _roomPipeService = nullptr;
}

void DedoreruzService::CreateLessonPipeService(Quarn::Network::NetworkPipeOwner* target) {
  // Called even if the lesson's service exists, so a room service destroyed in between is made
  // again. The target counts only when the lesson's service is new.
  CreateRoomPipeService();
  if (_lessonPipeService) return;
  _lessonPipeService = CreatePipeService("LessonPipeService", LessonPipeServiceID, target);
}

void DedoreruzService::CreateLessonLobbyPipeService(Quarn::Network::NetworkPipeOwner* target) {
  if (_lessonLobbyPipeService) return;
  _lessonLobbyPipeService = CreatePipeService("LessonLobbyPipeService", LessonLobbyPipeServiceID, target);
}

void DedoreruzService::DestroyLessonPipeService() {
  // Done before the check below, so the lobby's service goes even when there is no lesson service.
  DestroyLessonLobbyPipeService();
  if (!_lessonPipeService) return;
  _lessonPipeService->Dispose();
  _lessonPipeService = nullptr;
}

void DedoreruzService::DestroyLessonLobbyPipeService() {
  if (!_lessonLobbyPipeService) return;
  _lessonLobbyPipeService->Dispose();
  _lessonLobbyPipeService = nullptr;
}

void DedoreruzService::CommandPupilsToWait() {
  if (!_roomPipeService) return;
  Quarn::Network::NetworkSenderUtil::SendSignal(_waitForTeacherStartPipe);
}

void DedoreruzService::CommandPupilsToEnterCreation() {
  Quarn::Network::NetworkSenderUtil::SendSignal(_enterCreationPipe);
}

void DedoreruzService::CreateRoomOrSetOptionsToExisting(const std::shared_ptr<LessonInfo>& lessonInfo,
                                                        std::uint8_t maxPlayers,
                                                        std::function<void()> onCreating,
                                                        std::function<void()> onCreated) {
  auto network = Network::NetworkService::Instance();
  if (Net::RoomClient::Current().IsInRoom()) {
    network->SetRoomOptions(lessonInfo, lessonInfo->LessonName());
    // Runs before this method returns, unlike after a creation; callers must be ready for both.
    if (onCreated) onCreated();
    return;
  }
  if (onCreating) onCreating();
  network->CreateRoom(
      lessonInfo,
      [onCreated = std::move(onCreated)](const Net::RoomPtr&) {
        if (onCreated) onCreated();
      },
      maxPlayers, [] { ::Lessons::AppController::ToCheckConnectionErrorState(std::nullopt); });
}

std::shared_ptr<LessonInfo> DedoreruzService::ResetRoom() {
  auto& client = Net::RoomClient::Current();
  const auto& room = client.CurrentRoom();
  if (!room) return nullptr;
  for (const auto& player : client.PlayerListOthers())
    if (!player->IsMasterClient()) client.KickPlayer(player);
  // The players are already out at this point, so a null result does not mean that the room is
  // unchanged.
  auto info = Network::NetworkUtil::GetInfo(*room);
  if (!info) return nullptr;
  // Has to come before SetRoomOptions, which writes the renewed information and its name back to
  // the room.
  info->ResetGuid();
  Network::NetworkService::Instance()->SetRoomOptions(info, info->LessonName());
  return info;
}

namespace {
// The two signals are for pupils: a teacher's device drops them.
bool OnTeacherDevice(const char* signal) {
  auto* config = AppContext::SpecificConfig();
  // Only a config with another role lets the signal through; without a config it is dropped as on
  // a teacher's device.
  if (config && config->PlayerType() != PlayerType::Teacher) return false;
  Quarn::LogUtil::DebugLogWarning(std::string("A teacher's device ignores the ") + signal + " signal.");
  return true;
}
}  // namespace

void DedoreruzService::OnWaitForTeacher(DedoreruzService&) {
  if (OnTeacherDevice("wait")) return;
  DedoreruzController::CommandPupilWaitingForTeacher();
}

void DedoreruzService::OnEnterCreation(DedoreruzService&) {
  if (OnTeacherDevice("enter-creation")) return;
  // The device may have left the room by the time the signal is handled, and lesson creation needs
  // the room.
  if (!Net::RoomClient::Current().IsInRoom()) {
    ::Lessons::AppController::ToCheckConnectionErrorState(std::nullopt);
    return;
  }
  DedoreruzController::CommandPupilEnterLessonCreation();
}

namespace detail {

void RegisterCatalogueServiceTypes(System::ModuleBuilder& module) { module.Types<DedoreruzService>(); }

}  // namespace detail

}  // namespace Dedoreruz::Lessons
