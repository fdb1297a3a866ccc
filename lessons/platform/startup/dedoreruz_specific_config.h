#pragma once
// The lesson application's environment configuration: the data asset that
// the main configuration (Config) selects, with the settings of one
// deployment (debug marker, the catalogue's download addresses, the frame
// rate, the room service's region and mode), and the run-time values of
// this run: the local user's role, the room-service region and the "join
// any room" switch. Every part of the application reaches it through
// AppContext::SpecificConfig().
//
// Start() is the application's start-up sequence (see the .cpp). The launch
// address and each deep link are read for four parameters:
//   "debugPanel"  exactly "true" shows the developer debug menu, anything
//                 else hides it; absent: unchanged. The choice holds for the
//                 rest of the run (the menu's visibility test gives way to
//                 it) until another address names the parameter
//   "region"      the room-service region for the next connection (as
//                 given); absent: the configured region
//   "lessonId"    makes the device a pupil looking for that room; "ANY" in
//                 any case joins the first open room that is not full, but
//                 only where the configuration allows admin parameters
//   "playerType"  "TEACHER", "PUPIL" or "EMPTY" in any case, only when
//                 "lessonId" is absent; anything else: the configured role
// An address that cannot be read counts as having no parameters.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "appservices/config/config.h"
#include "engine/assets/data_assets.h"
#include "platform/engine/scene/create_asset_menu.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz {

enum class PlayerType : std::int32_t { Teacher = 0, Pupil = 1, Empty = 2 };
const char* ToString(PlayerType value);

class DedoreruzSpecificConfig : public Halcyra::Core::EnvSpecificConfig {
  SYSTEM_CLASS(DedoreruzSpecificConfig, "Dedoreruz.DedoreruzSpecificConfig",
               Halcyra::Core::EnvSpecificConfig)

 public:
  static constexpr const char* DebugPanelKey = "debugPanel";

  // Stored settings.
  bool IsDebug() const { return _isDebug; }
  bool AllowAdminUrlParameters() const { return _allowAdminUrlParameters; }
  const std::string& VersionNumber() const { return _versionNumber; }
  const std::string& ClassroomConfigOnlineUrl() const { return _classroomConfigOnlineUrl; }
  const std::string& ClassroomConfigOnlineUrlTest() const { return _classroomConfigOnlineUrlTest; }
  std::int32_t TargetFramerate() const { return _targetFramerate; }
  bool IsRoomServiceOffline() const { return _isRoomServiceOffline; }
  bool CreateOrJoinDebugRooms() const { return createOrJoinDebugRooms; }
  Dedoreruz::PlayerType ConfiguredPlayerType() const { return _playerType; }

  // Run-time values of this run.
  Dedoreruz::PlayerType PlayerType() const { return _runPlayerType; }
  const std::string& CloudRegion() const { return _runCloudRegion; }
  bool JoinAnyRoom() const { return _joinAnyRoom; }
  void SetJoinAnyRoom(bool value) { _joinAnyRoom = value; }
  // The debug menu's visibility as the last address that named
  // "debugPanel" asked; none while no address named it.
  const std::optional<bool>& DebugPanelRequest() const { return _debugPanelRequest; }

  // The start-up sequence.
  void Start() override;
  // Sets the role and runs the connect command (the developer panel's
  // restart buttons).
  void Start(Dedoreruz::PlayerType playerType);

  static void Describe(auto& t) {
    using C = DedoreruzSpecificConfig;
    t.Field("_isDebug", &C::_isDebug)
        .Field("_allowAdminUrlParameters", &C::_allowAdminUrlParameters)
        .Field("_versionNumber", &C::_versionNumber)
        .Field("_classroomConfigOnlineUrl", &C::_classroomConfigOnlineUrl)
        .Field("_classroomConfigOnlineUrlTest", &C::_classroomConfigOnlineUrlTest)
        .Field("_targetFramerate", &C::_targetFramerate)
        .Field("_isRoomServiceOffline", &C::_isRoomServiceOffline)
        .Field("_cloudRegion", &C::_cloudRegion)
        .Field("createOrJoinDebugRooms", &C::createOrJoinDebugRooms)
        .Field("_playerType", &C::_playerType);
  }

 private:
  // Reads the four parameters from the current address.
  void ReadUriParameters();
  // The link becomes the current address, the parameters are read again and
  // the connect command runs again.
  void OnDeepLinkActivated(const std::string& deepLink);

  bool _isDebug = true;
  // Off unless a configuration switches it on: "lessonId=ANY" from any link
  // must not put a device into another teacher's room.
  bool _allowAdminUrlParameters = false;
  std::string _versionNumber;
  std::string _classroomConfigOnlineUrl;
  std::string _classroomConfigOnlineUrlTest;
  std::int32_t _targetFramerate = -1;
  bool _isRoomServiceOffline = false;
  std::string _cloudRegion;
  bool createOrJoinDebugRooms = false;
  Dedoreruz::PlayerType _playerType = Dedoreruz::PlayerType::Teacher;

  Dedoreruz::PlayerType _runPlayerType = Dedoreruz::PlayerType::Teacher;
  std::string _runCloudRegion;
  bool _joinAnyRoom = false;
  std::optional<bool> _debugPanelRequest;
  System::SubscriptionPtr _deepLinkSubscription;
};

// The lesson application's own configuration singleton ("Configs/DedoreruzConfig").
class DedoreruzConfig : public Quarn::Engine::DataAssetSingleton<DedoreruzConfig> {
  SYSTEM_CLASS(DedoreruzConfig, "Dedoreruz.DedoreruzConfig", Eng::DataAsset)

 public:
  static constexpr const char* kFileName = "Configs/DedoreruzConfig";

  // The main configuration's environment configuration as the lesson
  // application's; none when it has none; an InvalidCastException when it
  // is of another kind.
  static DedoreruzSpecificConfig* SpecificConfig();
  static bool IsDebug();

  static void Describe(auto& t) {
    t.AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(kFileName, kFileName));
  }
};

// How every other part reaches the environment configuration.
class AppContext {
 public:
  static DedoreruzSpecificConfig* SpecificConfig() { return DedoreruzConfig::SpecificConfig(); }
};

namespace detail {
void RegisterStartupTypes(System::ModuleBuilder& module);
}

}  // namespace Dedoreruz
