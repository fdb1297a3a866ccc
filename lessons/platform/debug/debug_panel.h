#pragma once
// The developer panel on the immediate-mode GUI: a rollout button in the
// screen's top-left corner (grid cell 0, 0, five cells wide and two high)
// that shows the build kind ("D" orange in a debug build, "R" green
// otherwise) and, once connected, the device's role in the room ("M" for the master client, "C" for any other), and, rolled out, the
// tabs "Console" (the on-screen log), "Info" (version, revision and the
// connection, with a "Copy" button), "Account" (restart as teacher or as
// pupil), "Lesson", "Tests" and the current-context group. Texts are for
// developers and not localised.
//
// The panel initialises itself when it wakes; it draws while it is enabled.
// The restart presses are the debug menu's (debug_restarts.h): "Restart as
// Pupil / join any room" is offered only where the configuration enables
// debug buttons.
#include <optional>
#include <string>
#include <vector>

#include "lessons/platform/debug/debug_restarts.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/ui/imgui.h"
#include "platform/runtime/type_registry.h"
#include "ui/debug/debug_panel_base.h"

namespace Dedoreruz {

class DebugPanel : public Eng::Behaviour, public Quarn::Engine::DebugPanelBase {
  SYSTEM_CLASS(DebugPanel, "Dedoreruz.DebugPanel", Eng::Behaviour)

 public:
  static constexpr const char* RestartAsTeacherText = DebugRestarts::RestartAsTeacherText;
  static constexpr const char* RestartAsPupilText = DebugRestarts::RestartAsPupilText;

  // The base's revision text and current-context group, the version text,
  // the lists and the groups.
  void Initialize();
  // The prefix ("D"/"R", with "|" and the text when one is given) followed
  // by "▲" for the rolled-out button and "▼" for the rolled-in one.
  void SetRolloutSuffixText(const std::optional<std::string>& text);

  const std::string& RolloutTextShow() const { return _rolloutTextShow; }
  const std::string& RolloutTextHide() const { return _rolloutTextHide; }
  const std::string& InfoText() const { return _infoText; }

  void DrawRolloutButton() override;
  // The base's pass, then the role check.
  void DrawGui() override;

  static void Describe(auto& t) {
    t.Field("_rolloutTextShow", &DebugPanel::_rolloutTextShow)
        .Field("_rolloutTextHide", &DebugPanel::_rolloutTextHide);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void DrawInfo();

  std::string _rolloutTextShow;
  std::string _rolloutTextHide;
  bool _isConnected = false;
  bool _isMaster = false;
  std::string _infoText;
  std::vector<ButtonPtr> _accountButtons;
  std::vector<ButtonPtr> _testButtons;
  std::optional<Eng::GUI::PassId> _pass;
};

namespace detail {
void RegisterDebugTypes(System::ModuleBuilder& module);
}

}  // namespace Dedoreruz
