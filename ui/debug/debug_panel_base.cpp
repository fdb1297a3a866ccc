/*
 * Draws an immediate-mode debug panel on a grid of 80 by 40 screen units: a rollout button, then a
 * row of group tabs and the content of the active group. DrawGui drives it all on each call,
 * measuring the frame rate while the panel is open and passing tab presses to ChangeVisibility,
 * which leaves at most one group active. Groups draw their buttons through the grid helpers, which
 * report or run the one pressed. The group made by CreateCurrentContextMenuGroup shows whichever
 * buttons SetCurrentContextButtons supplied last.
 */
#include "ui/debug/debug_panel_base.h"

#include <cstdio>

#include "core/log_util.h"
#include "engine/engine_util.h"
#include "engine/util/device_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/device/screen.h"
#include "platform/runtime/date_time.h"

namespace Quarn::Engine {

using Eng::GUI;
using Eng::GUILayout;

namespace {

// Kept in a slot of the current device, so the panels running on one device share the same texts.
struct PanelTexts {
  std::string _versionText;
  std::string _revisionText;
};
PanelTexts& Texts() { return Eng::Device::Current().Slot<PanelTexts>(); }

// The division comes before the cast, so a unit is a whole number of pixels: a width of 1920 gives
// 24, and 1000 gives 12 rather than 12.5.
float UnitW() { return static_cast<float>(Eng::Screen::Width() / 80); }
float UnitH() { return static_cast<float>(Eng::Screen::Height() / 40); }

// Called after a panel button is pressed, to keep the same click from also acting on the game.
void TurnOffInput() { EngineUtil::TurnOffGameInputForOneFrame<Eng::EventSystem>(); }

std::string Wrap(const std::string& text, const char* colour) {
  return "<color=" + std::string(colour) + ">" + text + "</color>";
}

// Pads to at least two digits without cutting longer values: 5 becomes "05" and 123 stays "123".
std::string Two(std::int64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "%02lld", static_cast<long long>(v));
  return b;
}

// Day, month, four-digit year, hour and minute (invariant separators).
std::string DateText(const System::DateTime& t) {
  char b[32];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d %02d:%02d", t.Day(), t.Month(), t.Year(), t.Hour(),
                t.Minute());
  return b;
}

std::string Yellow(const std::string& text) { return LogUtil::Colored(text, Colors::yellow); }

}  // namespace

const std::string& DebugPanelBase::VersionText() { return Texts()._versionText; }
const std::string& DebugPanelBase::RevisionText() { return Texts()._revisionText; }

// Converts grid units to pixels. At 1920x1080 a unit is 24 by 27, so (6, 0, 5, 2) becomes x 144, y
// 0, width 120, height 54.
Eng::Rect DebugPanelBase::GetScaledRect(float x, float y, float width, float height) {
  return Eng::Rect(x * UnitW(), y * UnitH(), width * UnitW(), height * UnitH());
}
float DebugPanelBase::GetScaledWith(float x) { return UnitW() * x; }
float DebugPanelBase::GetScaledHeight(float y) { return UnitH() * y; }

std::string DebugPanelBase::GetColoredBool(bool isOn) {
  return Wrap(isOn ? "True" : "False", isOn ? "#00FF00" : "#FF0000");
}
std::string DebugPanelBase::GetColoredOnOff(bool isOn) {
  return Wrap(isOn ? "On" : "Off", isOn ? "#00FF00" : "#FF0000");
}
// The text is the same in both states; only the colour, green or red, tells them apart.
std::string DebugPanelBase::GetColoredSwitch(const std::string& text, bool isOn) {
  return Wrap(text, isOn ? "#00FF00" : "#FF0000");
}
void DebugPanelBase::SetVersion(const std::string& text) {
  Texts()._versionText = "Ver:" + Wrap(text, "#00FFFF");
}

void DebugPanelBase::InitializeBase() {
  auto info = VersionInfo::Instance();
  if (!info) return;  // no version record in this build: the text stays as it was
  const auto& r = info->RevisionVersion;
  auto& clock = Eng::Device::Current().Clock();
  // The device's present offset from UTC, in ticks, is applied to both the revision and the build
  // time below.
  const std::int64_t offset = clock.LocalNowTicks() - clock.UtcNowTicks();
  const System::DateTime revisionUtc = r.RevisionTimeUtc(), buildUtc = r.BuildTimeUtc();
  const System::DateTime revisionLocal(revisionUtc.Ticks() + offset);
  const System::DateTime buildLocal(buildUtc.Ticks() + offset);
  // A tick is 100 ns, so ten million make a second. The remainders then split the total: 93784
  // seconds is 1 day, 2 hours, 3 minutes and 4 seconds, shown as "01.02:03:04".
  std::int64_t passed = (clock.UtcNowTicks() - revisionUtc.Ticks()) / 10'000'000;  // seconds
  std::string since = Two(passed / 86400) + "." + Two(passed / 3600 % 24) + ":" +
                      Two(passed / 60 % 60) + ":" + Two(passed % 60);
  const std::string indent(9, ' ');
  Texts()._revisionText =
      "Branch: " + Yellow(r.BranchName) + " Revision: " + Yellow(r.Sha) + "\r\n" + indent +
      "(HasUncomittedChanges: " + (r.IsDirty ? "True" : "False") +
      ") RevisionTimeUtc: " + Yellow(DateText(revisionUtc)) + "\r\n" + indent +
      "(RevisionTimeLocal: " + DateText(revisionLocal) + ",  passedDaysSince: " + since + ")" +
      "\r\n" + indent + "BuildTimeUtc: " + Yellow(DateText(buildUtc)) +
      " (BuildTimeLocal: " + DateText(buildLocal) + ")";
}

// Drawn even while the panel is closed, as it is the way to open it. OnShown runs on closing as
// well as on opening.
void DebugPanelBase::DrawRolloutButton() {
  if (GUI::Button(GetScaledRect(6, 0, 5, 2), _isShown ? "▲" : "▼")) {
    TurnOffInput();
    _isShown = !_isShown;
    OnShown();
  }
}

// Restarts the frame-rate average, so samples from before the toggle don't mix with those after
// it. The last computed `_fps` stays until the next interval ends.
void DebugPanelBase::OnShown() {
  _frameCount = 0;
  _dt = 0;
}

void DebugPanelBase::DrawGui() {
  // The styles are copied from the skin once, on the first draw, so their font sizes keep the
  // screen height of that moment: 1080 gives 27 and 19.
  if (!_stylesBuilt) {
    _stylesBuilt = true;
    _buttonStyle = GUI::Skin().button;
    _buttonStyle.fontSize = Eng::Screen::Height() / 40;
    _buttonStyle.wordWrap = true;
    _smallTextStyle = GUI::Skin().button;
    _smallTextStyle.fontSize = Eng::Screen::Height() / 55;
    _smallTextStyle.wordWrap = true;
  }
  DrawRolloutButton();
  if (!_isShown) return;

  // The unscaled frame time, so that a paused game (time scale 0) reads 0.
  const float frameTime = Eng::Time::UnscaledDeltaTime();
  _fpsIntervalTimeLeft -= frameTime;
  ++_frameCount;
  // `_dt` sums rates, not times. At time scale 1, frames of 0.02 s and 0.04 s add 50 and 25, which
  // average to 37.5. A zero frame time adds nothing, avoiding a division by zero.
  if (frameTime > 0) _dt += Eng::Time::TimeScale() / frameTime;
  if (_fpsIntervalTimeLeft <= 0) {
    // The count was raised just above, so it is at least 1 here.
    _fps = _dt / static_cast<float>(_frameCount);
    _frameCount = 0;
    _dt = 0;
    _fpsIntervalTimeLeft = _updateRate;
  }

  const auto groups = _groups;  // a group's handlers may replace the list
  const float n = static_cast<float>(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    auto& group = groups[i];
    if (!group) continue;
    std::string label = group->OnButtonText ? group->OnButtonText() : group->Name;
    if (group->IsActive) label = LogUtil::Colored(label, Colors::lime);
    // The tabs share 70 units equally from x = 11: with 5 groups each is 14 wide and the third
    // starts at 39. An empty list never reaches this division.
    const float width = 70.0f / n;
    if (GUI::Button(GetScaledRect(11 + width * static_cast<float>(i), 0, width, 2), label,
                    _buttonStyle)) {
      TurnOffInput();
      ChangeVisibility(i);
    }
    // Checked after the press is handled, so a group opened by this click draws in the same pass,
    // and one just closed does not.
    if (group->IsActive && group->Draw) group->Draw();
  }
}

// Toggles the group at `index`, then hides any other active one, so the new group's OnShown runs
// before the old group's OnHidden. Pressing the active group's tab leaves none active. It works on
// a copy of the list because these handlers may replace `_groups`.
void DebugPanelBase::ChangeVisibility(std::size_t index) {
  auto groups = _groups;
  auto& group = groups[index];
  if (group->IsActive && group->OnHidden) group->OnHidden();
  group->IsActive = !group->IsActive;
  if (group->IsActive && group->OnShown) group->OnShown();
  for (std::size_t j = 0; j < groups.size(); ++j) {
    if (j == index || !groups[j] || !groups[j]->IsActive) continue;
    if (groups[j]->OnHidden) groups[j]->OnHidden();
    groups[j]->IsActive = false;
  }
}

void DebugPanelBase::Grid(const std::vector<ButtonPtr>& buttons, int xCount,
                          Eng::Vector2* scroll) {
  std::vector<std::string> labels;
  // A button without text still gets an empty label, so that a pressed position is also an index
  // into `buttons`.
  for (auto& b : buttons) labels.push_back(b && b->OnText ? b->OnText() : std::string());
  auto area = GetScaledRect(10, 3, 65, 35);
  GUILayout::BeginArea(area);
  if (scroll)
    *scroll = GUILayout::BeginScrollView(*scroll, &Eng::GUIStyle::None(),
                                         &GUI::Skin().verticalScrollbar);
  float h = area.Height();
  // Passing -1 means no cell is preselected, so a result of 0 or more is a press made in this
  // call.
  int pressed = GUILayout::SelectionGrid(
      -1, labels, xCount, _buttonStyle,
      {GUILayout::MaxHeight(h / 5), GUILayout::Height(labels.size() < 3 ? h / 3 : h)});
  if (scroll) GUILayout::EndScrollView();
  GUILayout::EndArea();
  // The handler runs after the scroll view and area are closed, so whatever it draws or changes
  // can't land inside them.
  if (pressed >= 0) {
    TurnOffInput();
    if (buttons[static_cast<std::size_t>(pressed)]->OnClick)
      buttons[static_cast<std::size_t>(pressed)]->OnClick();
  }
}

void DebugPanelBase::DrawButtonsGrid(const std::vector<ButtonPtr>& buttons, int xCount) {
  Grid(buttons, xCount, nullptr);
}

void DebugPanelBase::DrawButtonsGridScrolled(const std::vector<ButtonPtr>& buttons,
                                             Eng::Vector2& scrollPosition, int xCount) {
  Grid(buttons, xCount, &scrollPosition);
}

// Draws a scrolled grid of names and returns the pressed index, or -1 for none; acting on it is
// left to the caller. `scroll` is updated in place and must be kept between calls. With `list` set
// there is one column and `xCount` is ignored.
int DebugPanelBase::GridOfNames(const std::vector<std::string>& names, Eng::Vector2& scroll,
                                int xCount, bool list) {
  auto area = GetScaledRect(10, 3, 65, 35);
  GUILayout::BeginArea(area);
  scroll = GUILayout::BeginScrollView(scroll, &Eng::GUIStyle::None(),
                                      &GUI::Skin().verticalScrollbar);
  float w = area.Width(), h = area.Height();
  Eng::GUILayoutOptions options =
      list ? Eng::GUILayoutOptions{GUILayout::Width(w), GUILayout::MaxHeight(h / 3),
                                        GUILayout::Height(h)}
           : Eng::GUILayoutOptions{GUILayout::Width(w), GUILayout::MaxHeight(h / 5),
                                        GUILayout::Height(names.size() < 3 ? h / 3 : h)};
  int pressed = GUILayout::SelectionGrid(-1, names, list ? 1 : xCount, _buttonStyle, options);
  GUILayout::EndScrollView();
  GUILayout::EndArea();
  if (pressed >= 0) TurnOffInput();
  return pressed;
}

int DebugPanelBase::DrawButtonsGridScrolled(const std::vector<std::string>& buttonsNames,
                                            Eng::Vector2& scrollPosition, int xCount) {
  return GridOfNames(buttonsNames, scrollPosition, xCount, false);
}

int DebugPanelBase::DrawButtonsListScrolled(const std::vector<std::string>& buttonsNames,
                                            Eng::Vector2& scrollPosition) {
  return GridOfNames(buttonsNames, scrollPosition, 1, true);
}

DebugPanelBase::MenuGroupPtr DebugPanelBase::CreateCurrentContextMenuGroup() {
  _currentContextMenuGroup = std::make_shared<MenuGroup>();
  _currentContextMenuGroup->Name = "Current";
  // The closure holds a plain pointer to the panel, so the group must not be drawn after the panel
  // is gone.
  _currentContextMenuGroup->Draw = [this] {
    // This second reference keeps the vector alive if a click handler installs new buttons through
    // SetCurrentContextButtons.
    auto buttons = _currentStateButtons;
    std::vector<std::string> labels;
    for (auto& b : *buttons) labels.push_back(b && b->OnText ? b->OnText() : std::string());
    // Both helpers already turn off game input on a press, so it isn't repeated here.
    int pressed = _isList ? DrawButtonsListScrolled(labels, _scrollPos)
                          : DrawButtonsGridScrolled(labels, _scrollPos, 3);
    if (pressed >= 0 && pressed < static_cast<int>(buttons->size()) &&
        (*buttons)[static_cast<std::size_t>(pressed)]->OnClick)
      (*buttons)[static_cast<std::size_t>(pressed)]->OnClick();
  };
  return _currentContextMenuGroup;
}

void DebugPanelBase::SetCurrentContextButtons(const std::string& name,
                                              std::shared_ptr<std::vector<ButtonPtr>> buttons,
                                              bool isList) {
  // Before the group has been created the name is dropped, but the buttons and layout choice are
  // still stored for it.
  if (_currentContextMenuGroup) _currentContextMenuGroup->Name = name;
  // Null becomes an empty vector, because the group's Draw dereferences the pointer without
  // checking it.
  _currentStateButtons = buttons ? std::move(buttons) : std::make_shared<std::vector<ButtonPtr>>();
  _isList = isList;
}

// Empties the vector in place, so a caller still holding the one it passed in sees it emptied too.
// The group's name and layout choice stay.
void DebugPanelBase::ClearCurrentContextButtons() { _currentStateButtons->clear(); }

}  // namespace Quarn::Engine
