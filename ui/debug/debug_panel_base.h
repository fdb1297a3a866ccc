#pragma once
// The base of a developer panel drawn with the immediate-mode GUI over the
// running application: a rollout button, a row of tabs (menu groups; at
// most one open), an averaged frame rate, button grids and lists in a fixed
// area, coloured value texts and the shared version and revision texts.
// A plain object: its host component calls DrawGui once per GUI pass.
//
// Positions are grid units of the screen: one unit is width / 80 by
// height / 40 pixels (integer divisions). Every press switches the game's
// UI input off for one frame. The shared texts are per device.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ui/imgui.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"

namespace Quarn::Engine {

class DebugPanelBase {
 public:
  class Button {
   public:
    std::function<std::string()> OnText;
    std::function<void()> OnClick;
  };
  using ButtonPtr = std::shared_ptr<Button>;

  class MenuGroup {
   public:
    bool IsActive = false;
    std::string Name;
    std::function<void()> OnShown;
    std::function<void()> Draw;
    std::function<void()> OnHidden;
    std::function<std::string()> OnButtonText;
  };
  using MenuGroupPtr = std::shared_ptr<MenuGroup>;

  virtual ~DebugPanelBase() = default;

  const std::vector<MenuGroupPtr>& Groups() const { return _groups; }
  void SetGroups(std::vector<MenuGroupPtr> groups) { _groups = std::move(groups); }
  float Fps() const { return _fps; }
  bool IsShown() const { return _isShown; }
  const Eng::GUIStyle& ButtonStyle() const { return _buttonStyle; }
  const Eng::GUIStyle& SmallTextStyle() const { return _smallTextStyle; }

  static const std::string& VersionText();
  static const std::string& RevisionText();

  static Eng::Rect GetScaledRect(float x, float y, float width, float height);
  static float GetScaledWith(float x);
  static float GetScaledHeight(float y);
  static std::string GetColoredBool(bool isOn);
  static std::string GetColoredOnOff(bool isOn);
  static std::string GetColoredSwitch(const std::string& text, bool isOn);
  static void SetVersion(const std::string& text);

  // The revision text from the version info asset.
  void InitializeBase();

  void DrawButtonsGrid(const std::vector<ButtonPtr>& buttons, int xCount);
  void DrawButtonsGridScrolled(const std::vector<ButtonPtr>& buttons,
                               Eng::Vector2& scrollPosition, int xCount);
  int DrawButtonsGridScrolled(const std::vector<std::string>& buttonsNames,
                              Eng::Vector2& scrollPosition, int xCount);
  int DrawButtonsListScrolled(const std::vector<std::string>& buttonsNames,
                              Eng::Vector2& scrollPosition);

  // The "Current" group; the derived panel places it among its groups.
  MenuGroupPtr CreateCurrentContextMenuGroup();
  void SetCurrentContextButtons(const std::string& name,
                                std::shared_ptr<std::vector<ButtonPtr>> buttons, bool isList);
  void ClearCurrentContextButtons();

  virtual void DrawRolloutButton();
  virtual void OnShown();
  virtual void DrawGui();

 protected:
  int _frameCount = 0;
  float _dt = 0.0f;
  float _fps = 0.0f;
  float _fpsIntervalTimeLeft = 0.0f;
  float _updateRate = 4.0f;
  bool _isShown = false;
  std::vector<MenuGroupPtr> _groups;
  Eng::GUIStyle _buttonStyle, _smallTextStyle;
  bool _stylesBuilt = false;
  bool _isList = false;
  MenuGroupPtr _currentContextMenuGroup;
  std::shared_ptr<std::vector<ButtonPtr>> _currentStateButtons =
      std::make_shared<std::vector<ButtonPtr>>();
  Eng::Vector2 _scrollPos;

 private:
  void ChangeVisibility(std::size_t index);
  void Grid(const std::vector<ButtonPtr>& buttons, int xCount, Eng::Vector2* scroll);
  int GridOfNames(const std::vector<std::string>& names, Eng::Vector2& scroll, int xCount,
                  bool list);
};

}  // namespace Quarn::Engine
