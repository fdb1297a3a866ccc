#pragma once
// The developer debug menu: a window of grouped buttons, a text area and a
// frame-rate label, shown while a visibility test passes (in the
// application: the configuration's debug-button switch). Other code adds its
// own groups and buttons; a context group (ContextDebugMenuGroup) makes its
// group on its first button and takes buttons and group away when disposed.
//
// The main group's buttons (and every header button of it) sit in the button
// panel and stay visible; another group's buttons sit in the grid (header
// buttons in the header panel) and show only while it is the current group.
// Asking for a group that was never added (AddButton, ClearButtons,
// SwitchGroup, RemoveGroup) is a KeyNotFoundException.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/controllers/ui_controller.h"
#include "appservices/services/proxy/engine_event_proxy.h"
#include "core/disposable/disposable_base.h"
#include "core/services/service_base.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::DebugMenu {

// The component on the root of the window template.
class DebugMenuHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(DebugMenuHierarchy, "Halcyra.Gamelib.DebugMenu.DebugMenuHierarchy", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using H = DebugMenuHierarchy;
    t.Field("ShowButton", &H::ShowButton)
        .Field("ConsoleButton", &H::ConsoleButton)
        .Field("ButtonPanel", &H::ButtonPanel)
        .Field("ButtonPrefab", &H::ButtonPrefab)
        .Field("HeaderPanel", &H::HeaderPanel)
        .Field("HeaderButtonPrefab", &H::HeaderButtonPrefab)
        .Field("Grid", &H::Grid)
        .Field("GridPanel", &H::GridPanel)
        .Field("TextPanel", &H::TextPanel)
        .Field("TextPanelText", &H::TextPanelText)
        .Field("CanvasGroup", &H::CanvasGroup);
  }
  Eng::Handle<Eng::Button> ShowButton;
  Eng::Handle<Eng::Button> ConsoleButton;
  Eng::Handle<Eng::Transform> ButtonPanel;
  Eng::Handle<Eng::SceneObject> ButtonPrefab;
  Eng::Handle<Eng::Transform> HeaderPanel;
  Eng::Handle<Eng::SceneObject> HeaderButtonPrefab;
  Eng::Handle<Eng::SceneObject> Grid;
  Eng::Handle<Eng::Transform> GridPanel;
  Eng::Handle<Eng::SceneObject> TextPanel;
  Eng::Handle<Eng::RichTextLabel> TextPanelText;
  Eng::Handle<Eng::CanvasGroup> CanvasGroup;
};

// One button of the menu (not a service).
class DebugButtonController : public Quarn::Disposable::DisposableBase {
 public:
  using ClickHandler = std::function<void(DebugButtonController&)>;
  using TitleFunction = std::function<std::string()>;

  // Names the object after the title; the first label below it shows the
  // title (in textSize when given), the first image's colour is the base
  // colour, the first button calls the handler with this button.
  DebugButtonController(std::string groupName, const std::string& title, ClickHandler clickHandler,
                        Eng::Handle<Eng::SceneObject> sceneObject, std::optional<int> textSize = std::nullopt);

  const std::string& Group() const { return _group; }
  const std::string& ButtonName() const { return _buttonName; }
  // The label's current text.
  std::string Title() const;
  void SetTitle(const std::string& title);
  // The title is read from the function now (when the button is shown) and
  // then once per frame while the button stays visible.
  void SetTitle(TitleFunction titleFunction);
  void SetTitleSize(int size);
  // The base colour with 0.1 more alpha, or the base colour.
  void SetHighlight(bool highlight);
  // Shows or hides the button's object, then VisibilityChanged.
  void SwitchVisible(bool visible);
  const Eng::Handle<Eng::SceneObject>& SceneObject() const { return _sceneObject; }

  System::Event<DebugButtonController&, bool> VisibilityChanged;

 protected:
  void OnDispose() override;

 private:
  void StartRefresh();
  void StopRefresh();
  void RefreshTitle();

  ClickHandler _clickHandler;
  Eng::Handle<Eng::RichTextLabel> _title;
  std::optional<int> _titleSize;
  Eng::Handle<Eng::Image> _background;
  Eng::Handle<Eng::SceneObject> _sceneObject;
  Eng::Color _baseColor;
  std::shared_ptr<Core::EngineEventProxy> _engineEventProxy;
  TitleFunction _titleFunction;
  std::string _group;
  std::string _buttonName;
  System::SubscriptionPtr _refresh;
};

// The buttons of one group.
class DebugButtonGroup : public Quarn::Disposable::DisposableBase {
 public:
  std::shared_ptr<DebugButtonController> GroupButton;
  std::vector<std::shared_ptr<DebugButtonController>> Buttons;
  std::vector<std::shared_ptr<DebugButtonController>> HeaderButtons;
};

class DebugMenuController : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(DebugMenuController, "Halcyra.Gamelib.DebugMenu.DebugMenuController", Quarn::Service::ServiceBase)

 public:
  static constexpr const char* DebugMainGroup = "MainGroup";
  static constexpr const char* DebugResetGroup = "Reset";
  using VisibilityTest = std::function<bool()>;
  using TextFunction = std::function<std::string()>;

  DebugMenuController(VisibilityTest visibilityTest, std::string prefabPath);

  // Builds the window (front panel) from the template at PrefabPath, the
  // "MainGroup" and "Reset" groups, the per-frame refresh, and applies the
  // visibility test.
  void Initialize() override;

  System::Event<bool> VisibleChanged;
  System::Event<bool> TransparencyChanged;

  // Unset reads as false.
  bool Visible() const { return _visible.value_or(false); }
  void SetVisible(bool visible);
  // True: the button panel shows and the window is opaque.
  bool Transparency() const { return _transparency; }
  void SetTransparency(bool transparency);

  // An existing group of the name is removed first. Every group but the
  // main one gets an opening button in its parent group (the main group
  // when none is given).
  void AddGroup(const std::string& groupName, const std::optional<std::string>& parentGroupName = std::nullopt);
  void RemoveGroup(const std::string& groupName);
  std::shared_ptr<DebugButtonController> AddButton(const std::string& groupName, const std::string& title,
                                                   DebugButtonController::ClickHandler clickHandler,
                                                   bool toHeader = false, std::optional<int> textSize = std::nullopt);
  void RemoveButton(const std::shared_ptr<DebugButtonController>& button);
  // The first of the group's buttons whose label reads `title` (nothing when none does).
  void RemoveButton(const std::string& groupName, const std::string& title);
  // Disposes the group's buttons (its header buttons stay).
  void ClearButtons(const std::string& groupName);
  void SwitchGroup(const std::string& groupName);
  void SetGridVisible(bool visible);
  // Stores the function (none: no text) and refreshes the text area now.
  void SetTextFunction(TextFunction textFunction);
  const TextFunction& GetTextFunction() const { return _textFunction; }

  const std::string& PrefabPath() const { return _prefabPath; }
  const Eng::Handle<DebugMenuHierarchy>& Hierarchy() const { return _hierarchy; }
  const std::string& CurrentGroup() const { return _currentGroup; }
  const DebugButtonGroup* FindGroup(const std::string& groupName) const;
  const Eng::Handle<Eng::RichTextLabel>& FrameRateLabel() const { return _fpsLabel; }

 private:
  DebugButtonGroup& Group(const std::string& groupName);
  void ShowGroup(const std::string& groupName, bool visible);
  void OnUpdate();
  void RefreshText();
  void ApplyTransparency();

  VisibilityTest _visibilityTest;
  std::string _prefabPath;
  Eng::Handle<DebugMenuHierarchy> _hierarchy;
  std::shared_ptr<UI::IUIController> _uiController;
  std::shared_ptr<Core::EngineEventProxy> _engineEventProxy;
  std::map<std::string, std::shared_ptr<DebugButtonGroup>> _groups;
  std::string _currentGroup;
  Eng::Handle<Eng::RichTextLabel> _fpsLabel;
  float _lastRefresh = 0;
  TextFunction _textFunction;
  std::optional<bool> _visible;
  bool _transparency = true;
};

// A page of the debug menu that a context owns: its group is made on the
// first button (an existing group of the name is replaced); disposing the
// page removes its buttons, newest first, then the group.
class ContextDebugMenuGroup : public Quarn::Disposable::DisposableBase {
 public:
  // Takes the debug menu of the permanent layer (there must be one).
  explicit ContextDebugMenuGroup(std::string groupName);

  std::shared_ptr<DebugButtonController> AddButton(const std::string& buttonName, std::function<void()> action,
                                                   bool toHeader = false, std::optional<int> textSize = std::nullopt);
  void ClearButtons();
  void SetActive();

 private:
  std::shared_ptr<DebugMenuController> _debugMenu;
  std::string _groupName;
  bool _groupCreated = false;
};

namespace detail {
void RegisterDebugMenuTypes(System::ModuleBuilder& module);
}

}  // namespace Halcyra::Gamelib::DebugMenu
