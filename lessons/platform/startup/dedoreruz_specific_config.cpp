/*
 * Runs the lesson application's start-up and turns the current address into this run's role,
 * region, room choice and debug menu state. Start and each deep link follow the same path: set the
 * address, read its parameters, then run the connect command, which has to come last to see the
 * new values. The stored settings are not changed by this; they are the defaults to which role and
 * region return on each reading.
 */
#include "lessons/platform/startup/dedoreruz_specific_config.h"

#include <utility>

#include "appservices/services/debug/debug_menu.h"
#include "core/services/service_container.h"
#include "core/uri_helper.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/startup/permanent_services_creator.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/string_util.h"
#include "ui/localization/localizator.h"

namespace Dedoreruz {

namespace {
// The developer debug menu of the permanent layer shows or hides.
void SetDebugPanelVisible(bool visible) {
  auto layer = Quarn::Service::ServiceContainer::PermanentServices();
  // Without a registered debug menu nothing happens here, but the caller has already kept the
  // request in _debugPanelRequest.
  if (auto menu = layer->TryGetService<Halcyra::Gamelib::DebugMenu::DebugMenuController>()) menu->SetVisible(visible);
}
}  // namespace

const char* ToString(PlayerType value) {
  switch (value) {
    case PlayerType::Teacher: return "Teacher";
    case PlayerType::Pupil: return "Pupil";
    case PlayerType::Empty: return "Empty";
  }
  return "";
}

void DedoreruzSpecificConfig::Start() {
  Quarn::Uri::UriHelper::SetDummyUrlString(Eng::ApplicationState::AbsoluteURL());
  // Must come before ReadUriParameters, which looks up the debug menu among the permanent
  // services.
  PermanentServicesCreator::CreatePermanentServices();
  Eng::Device::Current().Clock().SetTargetFrameRate(_targetFramerate);
  ::Lessons::AppController::Schedule(std::make_shared<::Lessons::States::InitializationGameState>());
  Quarn::Engine::Localization::Localizator::Initialize(std::nullopt);
  ReadUriParameters();
  DedoreruzController::CommandConnect();
  // The handler captures this, so it may run only while this configuration object lives.
  _deepLinkSubscription = Eng::ApplicationState::DeepLinkActivated().Subscribe(
      [this](const std::string& deepLink) { OnDeepLinkActivated(deepLink); });
}

void DedoreruzSpecificConfig::Start(Dedoreruz::PlayerType playerType) {
  // Holds until an address is read again, which sets the role anew; region and room choice stay as
  // they are.
  _runPlayerType = playerType;
  DedoreruzController::CommandConnect();
}

void DedoreruzSpecificConfig::ReadUriParameters() {
  using Quarn::Uri::UriHelper;
  if (auto debugPanel = UriHelper::TryGetUrlQueryParameter(DebugPanelKey)) {
    _debugPanelRequest = *debugPanel == "true";
    SetDebugPanelVisible(*_debugPanelRequest);
  }

  // Starts from the configured region each time, so a deep link without "region" does not inherit
  // the previous link's.
  _runCloudRegion = _cloudRegion;
  if (auto region = UriHelper::TryGetUrlQueryParameter("region")) _runCloudRegion = *region;

  const auto lessonId = UriHelper::TryGetUrlQueryParameter("lessonId");
  if (lessonId && _allowAdminUrlParameters) _joinAnyRoom = System::ToUpperInvariant(*lessonId) == "ANY";

  _runPlayerType = _playerType;
  if (lessonId) {
    _runPlayerType = Dedoreruz::PlayerType::Pupil;
    // "lessonId" wins over "playerType": an address with lessonId=X and playerType=teacher still
    // gives a pupil.
    return;
  }
  if (auto playerType = UriHelper::TryGetUrlQueryParameter("playerType")) {
    const std::string name = System::ToUpperInvariant(*playerType);
    if (name == "TEACHER")
      _runPlayerType = Dedoreruz::PlayerType::Teacher;
    else if (name == "PUPIL")
      _runPlayerType = Dedoreruz::PlayerType::Pupil;
    else if (name == "EMPTY")
      _runPlayerType = Dedoreruz::PlayerType::Empty;
  }
}

void DedoreruzSpecificConfig::OnDeepLinkActivated(const std::string& deepLink) {
  Quarn::Uri::UriHelper::SetDummyUrlString(deepLink);
  ReadUriParameters();
  DedoreruzController::CommandConnect();
}

DedoreruzSpecificConfig* DedoreruzConfig::SpecificConfig() {
  auto config = Halcyra::Core::Config::Instance();
  if (!config) return nullptr;
  auto env = config->EnvConfig();
  if (!env) return nullptr;
  auto* specific = dynamic_cast<DedoreruzSpecificConfig*>(env.Get());
  // A configuration of the wrong kind throws, so a null result means only that none is selected.
  if (!specific) throw System::InvalidCastException();
  return specific;
}

bool DedoreruzConfig::IsDebug() {
  auto* config = SpecificConfig();
  if (!config) throw System::NullReferenceException();
  return config->IsDebug();
}

namespace detail {

void RegisterStartupTypes(System::ModuleBuilder& module) {
  // A new role needs a pair here, a case in ToString and, to be selectable by address, a branch in
  // ReadUriParameters.
  module.Enum<PlayerType>("Dedoreruz.PlayerType", {{"Teacher", PlayerType::Teacher},
                                                   {"Pupil", PlayerType::Pupil},
                                                   {"Empty", PlayerType::Empty}});
  module.Types<DedoreruzSpecificConfig, DedoreruzConfig>();
}

}  // namespace detail

}  // namespace Dedoreruz
