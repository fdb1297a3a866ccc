/*
 * Builds the developer panel's tabs and draws them through a GUI pass that is registered while the
 * component is enabled. Initialize fills the button lists and label texts, and the group callbacks
 * read them back later, when the base class draws or opens a tab. DrawGui runs the base pass first
 * and then compares the room client's connection and master state with the last seen values, so
 * the rollout label is rebuilt on a change and not on each pass.
 */
#include "lessons/platform/debug/debug_panel.h"

#include <cmath>
#include <memory>
#include <utility>

#include "core/colors.h"
#include "core/log_util.h"
#include "core/text_util.h"
#include "core/util.h"
#include "engine/engine_util.h"
#include "lessons/platform/debug/debug_infos.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "platform/engine/device/gui_utility.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/ui/event_system.h"
#include "platform/room/room_client.h"
#include "platform/runtime/format.h"
#include "ui/debug/screen_logger.h"

namespace Dedoreruz {

namespace {

using Eng::GUI;
using Eng::GUILayout;

void TurnOffInput() { Quarn::Engine::EngineUtil::TurnOffGameInputForOneFrame<Eng::EventSystem>(); }

Quarn::Engine::DebugPanelBase::ButtonPtr MakeButton(std::string text, std::function<void()> onClick) {
  auto button = std::make_shared<Quarn::Engine::DebugPanelBase::Button>();
  // The text is moved into the closure, so this button answers each label request with the same
  // string; a live label needs its own OnText, as the console tab has.
  button->OnText = [text = std::move(text)] { return text; };
  button->OnClick = std::move(onClick);
  return button;
}

}  // namespace

void DebugPanel::Awake() { Initialize(); }

void DebugPanel::OnEnable() {
  // One pass at a time: the stored id keeps a second enable from registering another and drawing
  // the panel twice. The lambda captures this, so the pass has to be removed before the panel goes
  // away.
  if (!_pass) _pass = GUI::AddPass([this] { DrawGui(); });
}

void DebugPanel::OnDisable() {
  if (_pass) GUI::RemovePass(*_pass);
  // Clearing the id lets the next OnEnable register a new pass.
  _pass.reset();
}

void DebugPanel::Initialize() {
  InitializeBase();
  const auto* config = AppContext::SpecificConfig();
  SetVersion(config ? config->VersionNumber() : std::string());
  // The connection flag starts false, so a device that is not connected brings no switch in
  // DrawGui; this call gives the label its first text.
  SetRolloutSuffixText(std::nullopt);

  _testButtons = {MakeButton(Quarn::LogUtil::Colored("Enter lobby", Quarn::Colors::yellow), [] {})};
  // The lists are assigned, not appended to, so a repeated Initialize does not double the buttons.
  // The join-any offer is read here once, and a later configuration change shows only after
  // another Initialize.
  _accountButtons = {MakeButton(RestartAsTeacherText, [] { DebugRestarts::RestartAsTeacher(); })};
  if (DebugRestarts::JoinAnyRestartOffered())
    _accountButtons.push_back(MakeButton(RestartAsPupilText, [] { DebugRestarts::RestartAsPupilJoiningAnyRoom(); }));

  _infoText.clear();
  auto console = std::make_shared<MenuGroup>();
  console->Name = "Console";
  console->OnButtonText = [this] { return System::Format("Console [{0:00.0}]", Fps()); };
  console->OnShown = [] {
    auto logger = Quarn::Engine::ScreenLogger::Instance();
    if (!logger) return;
    logger->ShowLog = true;
    logger->Width = 1;
    // Scales the font with the pixel density: 320 dpi gives 32, and 96 dpi gives 9.6, rounded to
    // 10.
    logger->FontSize = static_cast<int>(std::lround(Eng::Screen::Dpi() / 10.0f));
  };
  console->OnHidden = [] {
    if (auto logger = Quarn::Engine::ScreenLogger::Instance()) logger->ShowLog = false;
  };
  auto info = std::make_shared<MenuGroup>();
  info->Name = "Info";
  // Composed when the tab opens and then kept, so the label and the Copy button work from the same
  // string.
  info->OnShown = [this] { _infoText = VersionText() + "\r\n\r\n" + RevisionText() + "\r\n\r\n"; };
  info->Draw = [this] { DrawInfo(); };
  auto account = std::make_shared<MenuGroup>();
  account->Name = "Account";
  account->Draw = [this] { DrawButtonsGrid(_accountButtons, 5); };
  auto lesson = std::make_shared<MenuGroup>();
  lesson->Name = "Lesson";
  auto tests = std::make_shared<MenuGroup>();
  tests->Name = "Tests";
  tests->Draw = [this] { DrawButtonsGrid(_testButtons, 5); };
  SetGroups({console, info, account, lesson, tests, CreateCurrentContextMenuGroup()});
}

// With "C" in a release build, kind becomes "R|" in green, the uncoloured "C" follows, and the
// arrow ends it. An empty text counts as none and leaves out the bar; a missing configuration
// counts as release.
void DebugPanel::SetRolloutSuffixText(const std::optional<std::string>& text) {
  const auto* config = AppContext::SpecificConfig();
  const bool debug = config && config->IsDebug();
  const bool withText = text && !text->empty();
  const std::string kind = std::string(debug ? "D" : "R") + (withText ? "|" : "");
  std::string prefix = debug ? Quarn::LogUtil::ColoredOrange(kind) : Quarn::LogUtil::Colored(kind, Quarn::Colors::green);
  if (withText) prefix += *text;
  _rolloutTextHide = prefix + "▲";
  _rolloutTextShow = prefix + "▼";
}

void DebugPanel::DrawRolloutButton() {
  if (GUI::Button(GetScaledRect(0, 0, 5, 2), _isShown ? _rolloutTextHide : _rolloutTextShow)) {
    TurnOffInput();
    _isShown = !_isShown;
    // Runs on closing as well as on opening, after the flag has changed.
    OnShown();
  }
}

void DebugPanel::DrawGui() {
  DebugPanelBase::DrawGui();
  auto* device = Eng::Device::CurrentOrNull();
  if (!device) return;
  auto& client = Net::RoomClient::Of(*device);
  switch (Quarn::Util::CheckSwitch(client.IsConnected(), _isConnected)) {
    case Quarn::Util::Switch::Off:
      SetRolloutSuffixText(std::nullopt);
      break;
    case Quarn::Util::Switch::On:
      // The role is set here as well as below, because a device that connects as an ordinary
      // client may leave _isMaster unchanged and so cause no role switch.
      SetRolloutSuffixText(std::string(client.IsMasterClient() ? "M" : "C"));
      break;
    case Quarn::Util::Switch::Pass:
      break;
  }
  if (!_isConnected) return;
  switch (Quarn::Util::CheckSwitch(client.IsMasterClient(), _isMaster)) {
    case Quarn::Util::Switch::On:
      SetRolloutSuffixText(std::string("M"));
      break;
    case Quarn::Util::Switch::Off:
      SetRolloutSuffixText(std::string("C"));
      break;
    case Quarn::Util::Switch::Pass:
      break;
  }
}

void DebugPanel::DrawInfo() {
  GUILayout::BeginArea(GetScaledRect(4, 8, 60, 10), ButtonStyle());
  GUILayout::Label(_infoText, ButtonStyle());
  GUILayout::EndArea();

  auto& client = Net::RoomClient::Current();
  // Starts at row 18, directly under the first area, which covers ten rows from row 8.
  GUILayout::BeginArea(GetScaledRect(4, 18, 60, 15));
  GUILayout::Label(std::string("IsConnected:") + (client.IsConnected() ? "True" : "False"), ButtonStyle());
  if (client.IsConnected()) {
    GUILayout::Label("Ping:" + std::to_string(client.RoundTripTime()), ButtonStyle());
    GUILayout::Label("Region:" + client.CloudRegion(), ButtonStyle());
    // A connected client may be outside a room, so the room is tested separately from the
    // connection.
    if (const auto& room = client.CurrentRoom()) GUILayout::Label("Room:" + room->Name(), ButtonStyle());
  }
  GUILayout::EndArea();

  if (GUI::Button(GetScaledRect(60, 6, 10, 2), "Copy", ButtonStyle())) {
    TurnOffInput();
    Eng::GUIUtility::SetSystemCopyBuffer(Quarn::TextUtil::StripHTML(_infoText));
  }
}

namespace detail {

void RegisterDebugTypes(System::ModuleBuilder& module) {
  module.Types<DebugPanel>();
  RegisterDebugInfoTypes(module);
}

}  // namespace detail

}  // namespace Dedoreruz
