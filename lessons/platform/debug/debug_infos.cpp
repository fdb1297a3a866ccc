/*
 * Puts the lesson application's entries on the debug menu. Both Initialize methods fetch the menu
 * controller from the permanent services and use it at once, so it has to be registered by then.
 * Later presses either swap the menu's text function or call DebugRestarts.
 */
#include "lessons/platform/debug/debug_infos.h"

#include "appservices/config/config.h"
#include "lessons/platform/debug/debug_restarts.h"
#include "platform/engine/assets/asset_catalog.h"
#include "platform/room/room_client.h"
#include "platform/runtime/format.h"

namespace Dedoreruz {

using Halcyra::Gamelib::DebugMenu::DebugButtonController;
using Halcyra::Gamelib::DebugMenu::DebugMenuController;

// ---- DebugSummaryInfo ----

std::string DebugSummaryInfo::ConfigName() const {
  auto config = Halcyra::Core::Config::Instance();
  if (!config || !config->EnvConfig()) return std::string();
  return config->EnvConfig()->Name();
}

std::string DebugSummaryInfo::BundlePath() const { return Eng::AssetCatalog::CatalogPath(); }

// ---- RoomDebugInfo ----

void RoomDebugInfo::Initialize() {
  ServiceBase::Initialize();
  _debugMenu = PermanentServices()->GetService<DebugMenuController>();
  // The callback captures this service by raw pointer, so the service must outlive the button.
  _debugMenu->AddButton(DebugMenuController::DebugMainGroup, NetworkButtonName,
                        [this](DebugButtonController&) { OnNetworkClicked(); });
}

void RoomDebugInfo::OnNetworkClicked() {
  // Counts presses of this button only, not what the menu displays: after Network then Info, the
  // next Network press sets this to false and clears the summary's text.
  _shown = !_shown;
  // Passing a function rather than a finished string lets the menu refresh ping and room while the
  // text is showing.
  if (_shown) _debugMenu->SetTextFunction([] { return NetworkText(); });
  else _debugMenu->SetTextFunction(nullptr);
}

std::string RoomDebugInfo::NetworkText() {
  const auto& client = Net::RoomClient::Current();
  std::string text = System::Format("Ping: {0}", client.RoundTripTime()) + "\r\n Region: " + client.CloudRegion();
  if (const auto& room = client.CurrentRoom()) text += "\r\n " + ("Room: " + room->Name());
  return text;
}

// ---- DedoreruzDebugInfo ----

void DedoreruzDebugInfo::Initialize() {
  ServiceBase::Initialize();
  _debugMenu = PermanentServices()->GetService<DebugMenuController>();
  _debugMenu->AddGroup(LessonsName);
  _debugMenu->AddButton(LessonsName, DebugRestarts::RestartAsTeacherText,
                        [](DebugButtonController&) { DebugRestarts::RestartAsTeacher(); });
  // Evaluated once, during initialisation; a later change of the condition neither adds nor
  // removes the pupil button.
  if (DebugRestarts::JoinAnyRestartOffered())
    _debugMenu->AddButton(LessonsName, DebugRestarts::RestartAsPupilText,
                          [](DebugButtonController&) { DebugRestarts::RestartAsPupilJoiningAnyRoom(); });
}

namespace detail {

void RegisterDebugInfoTypes(System::ModuleBuilder& module) {
  module.Types<DebugSummaryInfo, RoomDebugInfo, DedoreruzDebugInfo>();
}

}  // namespace detail

}  // namespace Dedoreruz
