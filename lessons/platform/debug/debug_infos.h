#pragma once
// The lesson application's services on the developer debug menu, in the
// permanent layer after the UI controller (the menu, registered earlier, is
// initialised before them):
//   DebugSummaryInfo    the menu's "Info" button and summary text (the app
//                       services' summary; the bundles path is the asset
//                       catalogue's path; no lines of its own)
//   RoomDebugInfo       a "Network" button in "MainGroup" that shows the
//                       connection's ping, region and room in the menu's text
//                       area, and clears the text area on the next press
//   DedoreruzDebugInfo  the group "Vardeni" with "Restart as Teacher" and,
//                       where debug buttons are enabled, "Restart as
//                       Pupil\njoin any room"
// Texts are for developers and not localised.
#include <memory>
#include <string>

#include "appservices/services/debug/debug_info.h"
#include "appservices/services/debug/debug_menu.h"
#include "core/services/service_base.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz {

class DebugSummaryInfo : public Halcyra::Gamelib::DebugMenu::DebugSummaryInfoBase {
  SYSTEM_CLASS(DebugSummaryInfo, "Dedoreruz.DebugSummaryInfo", Halcyra::Gamelib::DebugMenu::DebugSummaryInfoBase)

 public:
  // The asset name of the main configuration's environment configuration
  // (empty without one).
  std::string ConfigName() const override;
  // Where the asset catalogue was read from.
  std::string BundlePath() const override;

 protected:
  void CreateAdditionalInfoText() override {}
};

class RoomDebugInfo : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(RoomDebugInfo, "Dedoreruz.RoomDebugInfo", Quarn::Service::ServiceBase)

 public:
  static constexpr const char* NetworkButtonName = "Network";

  // Adds "Network" to the menu's main group.
  void Initialize() override;

  bool Shown() const { return _shown; }
  // "Ping: <ms>\r\n Region: <region>", and "\r\n Room: <name>" in a room.
  static std::string NetworkText();

  static void Describe(auto& t) { t.Field("_debugMenu", &RoomDebugInfo::_debugMenu).Field("_shown", &RoomDebugInfo::_shown); }

 private:
  void OnNetworkClicked();

  std::shared_ptr<Halcyra::Gamelib::DebugMenu::DebugMenuController> _debugMenu;
  bool _shown = false;
};

class DedoreruzDebugInfo : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(DedoreruzDebugInfo, "Dedoreruz.DedoreruzDebugInfo", Quarn::Service::ServiceBase)

 public:
  static constexpr const char* LessonsName = "Vardeni";

  // Adds the group and its restart buttons.
  void Initialize() override;

  static void Describe(auto& t) { t.Field("_debugMenu", &DedoreruzDebugInfo::_debugMenu); }

 private:
  std::shared_ptr<Halcyra::Gamelib::DebugMenu::DebugMenuController> _debugMenu;
};

namespace detail {
void RegisterDebugInfoTypes(System::ModuleBuilder& module);
}

}  // namespace Dedoreruz
