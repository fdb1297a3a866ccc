/*
 * Builds the on-screen debug menu from a window template and keeps its buttons, text area and
 * frame-rate label current. Initialize creates the window and the two built-in groups, and must
 * run before groups or buttons are added, because AddButton clones its templates from the window.
 * Clicking a group's opening button leads to SwitchGroup, which hides one group and shows another
 * through ShowGroup and each button's SwitchVisible. The engine's Updated event drives both the
 * controller's refresh and the titles that come from functions. ContextDebugMenuGroup sits on top
 * and records an undo step for everything it adds.
 */
#include "appservices/services/debug/debug_menu.h"

#include <algorithm>

#include "core/log_util.h"
#include "core/services/service_container.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format.h"

namespace Halcyra::Gamelib::DebugMenu {

// ---- DebugButtonController ----

DebugButtonController::DebugButtonController(std::string groupName, const std::string& title,
                                             ClickHandler clickHandler, Eng::Handle<Eng::SceneObject> sceneObject,
                                             std::optional<int> textSize)
    : _clickHandler(std::move(clickHandler)),
      _titleSize(textSize),
      _sceneObject(std::move(sceneObject)),
      _engineEventProxy(
          Quarn::Service::ServiceContainer::PermanentServices()->GetService<Core::EngineEventProxy>()),
      _group(std::move(groupName)),
      _buttonName(title) {
  _sceneObject->SetName(title);
  _title = _sceneObject->GetComponentInChildren<Eng::RichTextLabel>(true);
  if (_title) {
    // Only a UIRichTextLabel takes the font size. With another kind of label the cast gives null
    // and the size is skipped.
    if (textSize)
      if (auto* ui = dynamic_cast<Eng::UIRichTextLabel*>(_title.Get())) ui->SetFontSize(static_cast<float>(*textSize));
    _title->SetText(title);
  }
  _background = _sceneObject->GetComponentInChildren<Eng::Image>(true);
  // Kept from the start so that SetHighlight can work from the original colour and not from the
  // one currently shown.
  if (_background) _baseColor = _background->Color();
  if (auto button = _sceneObject->GetComponentInChildren<Eng::Button>(true)) {
    button->OnClick().Subscribe([this] {
      // The handler may remove this very button, for instance through RemoveButton. The extra
      // reference keeps the object, and the handler stored in it, alive until the call returns.
      auto keep = weak_from_this().lock();
      if (_clickHandler && !IsDisposed()) _clickHandler(*this);
    });
  }
}

std::string DebugButtonController::Title() const { return _title ? _title->Text() : std::string(); }

// Does not clear a title function. While one is refreshing the button, a text set here lasts only
// until the next refresh.
void DebugButtonController::SetTitle(const std::string& title) {
  if (_title) _title->SetText(title);
}

// On a hidden button the function is only stored, and SwitchVisible(true) starts the refresh
// later. An empty function leaves the last text standing.
void DebugButtonController::SetTitle(TitleFunction titleFunction) {
  _titleFunction = std::move(titleFunction);
  if (_sceneObject && _sceneObject->ActiveSelf()) {
    StartRefresh();
    RefreshTitle();
  }
}

void DebugButtonController::SetTitleSize(int size) {
  _titleSize = size;
  if (auto* ui = dynamic_cast<Eng::UIRichTextLabel*>(_title.Get())) ui->SetFontSize(static_cast<float>(size));
}

void DebugButtonController::SetHighlight(bool highlight) {
  if (!_background) return;
  Eng::Color color = _baseColor;
  // Computed from the base colour, so repeated calls do not add up: a base alpha of 0.5 gives 0.6
  // however often the highlight is set.
  if (highlight) color.a += 0.1f;
  _background->SetColor(color);
}

void DebugButtonController::SwitchVisible(bool visible) {
  if (visible && _titleFunction) {
    // The title is brought up to date before the object is activated, so the button does not
    // appear with an old text.
    RefreshTitle();
    StartRefresh();
  } else if (!visible) {
    StopRefresh();
  }
  if (_sceneObject) _sceneObject->SetActive(visible);
  VisibilityChanged.Raise(*this, visible);
}

void DebugButtonController::StartRefresh() {
  if (_refresh) return;  // once per frame at most
  // The callback holds a bare pointer to this button, so the subscription must end before the
  // button does. OnDispose sees to that through StopRefresh.
  _refresh = _engineEventProxy->Updated.Subscribe([this] { RefreshTitle(); });
}

void DebugButtonController::StopRefresh() {
  if (_refresh) _refresh->Dispose();
  // StartRefresh takes an empty _refresh as the sign that it may subscribe again.
  _refresh.reset();
}

void DebugButtonController::RefreshTitle() {
  // The returned string selects the text overload of SetTitle, so the title function stays
  // installed.
  if (_titleFunction) SetTitle(_titleFunction());
}

void DebugButtonController::OnDispose() {
  StopRefresh();
  if (_sceneObject) Eng::Object::Destroy(_sceneObject.Get());
}

// ---- DebugMenuController ----

DebugMenuController::DebugMenuController(VisibilityTest visibilityTest, std::string prefabPath)
    : _visibilityTest(std::move(visibilityTest)), _prefabPath(std::move(prefabPath)) {}

void DebugMenuController::Initialize() {
  ServiceBase::Initialize();
  _uiController = PermanentServices()->GetService<UI::IUIController>();
  _engineEventProxy = PermanentServices()->GetService<Core::EngineEventProxy>();

  auto templateObject = Eng::Resources::Load<Eng::SceneObject>(_prefabPath);
  if (!templateObject) throw System::NullReferenceException();
  _hierarchy = _uiController->CreateWindow<DebugMenuHierarchy>(*templateObject, UI::FormShowMode::Front);
  if (!_hierarchy) throw System::NullReferenceException();
  // (The window canvas's sorting layer, "UI3", is a drawing matter this
  // engine does not model.)
  AddDisposable(_hierarchy->GetSceneObject());

  if (_hierarchy->ShowButton)
    _hierarchy->ShowButton->OnClick().Subscribe([this] { SetTransparency(!_transparency); });
  if (_hierarchy->ConsoleButton)
    _fpsLabel = _hierarchy->ConsoleButton->GetSceneObject()->GetComponentInChildren<Eng::RichTextLabel>(true);
  // The templates are hidden so that they do not show up as buttons themselves. AddButton sets the
  // visibility of each clone explicitly.
  if (_hierarchy->ButtonPrefab) _hierarchy->ButtonPrefab->SetActive(false);
  if (_hierarchy->HeaderButtonPrefab) _hierarchy->HeaderButtonPrefab->SetActive(false);

  _groups.clear();
  // The main group has to come first, because adding "Reset" puts its opening button there and a
  // missing parent group would throw.
  AddGroup(DebugMainGroup);
  AddGroup(DebugResetGroup);
  _currentGroup = DebugMainGroup;
  ShowGroup(_currentGroup, true);

  AddDisposable(_engineEventProxy->Updated.Subscribe([this] { OnUpdate(); }));

  RefreshText();
  // _visible is still unset, so this first call takes effect even when the test gives false.
  SetVisible(_visibilityTest ? _visibilityTest() : false);
  // ShowGroup switched the grid on, but the main group's buttons sit in the button panel, so the
  // grid is turned off again.
  SetGridVisible(false);
}

void DebugMenuController::OnUpdate() {
  const float now = Eng::Time::Elapsed();
  // While the menu is visible the work runs about once a second: after a refresh at 10.0, a frame
  // at 10.5 returns here and one at 11.0 goes on. A hidden menu does not move _lastRefresh, so
  // once a second has passed the test runs every frame and the menu can appear without delay.
  if (now - _lastRefresh < 1.0f) return;
  SetVisible(_visibilityTest ? _visibilityTest() : false);
  if (!Visible()) return;
  _lastRefresh = now;
  const float delta = Eng::Time::DeltaTime();
  // A frame of 0.02 seconds shows as "LOGS [50.0]". A zero delta shows 0.0 and avoids the
  // division.
  if (_fpsLabel) _fpsLabel->SetText(System::Format("LOGS [{0:F1}]", delta > 0 ? 1.0f / delta : 0.0f));
  RefreshText();
}

void DebugMenuController::RefreshText() {
  // A text function may be set before the window exists. It is kept, and Initialize shows it
  // through its own call.
  if (!_hierarchy) return;
  if (_hierarchy->TextPanel) _hierarchy->TextPanel->SetActive(static_cast<bool>(_textFunction));
  if (_textFunction && _hierarchy->TextPanelText) _hierarchy->TextPanelText->SetText(_textFunction());
}

void DebugMenuController::SetTextFunction(TextFunction textFunction) {
  _textFunction = std::move(textFunction);
  RefreshText();
}

// Acts on the button panel and the canvas alpha only. The window object stays active, unlike in
// SetVisible(false).
void DebugMenuController::ApplyTransparency() {
  if (!_hierarchy) return;
  if (_hierarchy->ButtonPanel) _hierarchy->ButtonPanel->GetSceneObject()->SetActive(_transparency);
  if (_hierarchy->CanvasGroup) _hierarchy->CanvasGroup->SetAlpha(_transparency ? 1.0f : 0.0f);
}

void DebugMenuController::SetVisible(bool visible) {
  // An unset value equals neither true nor false, so the first call always goes through and raises
  // the event.
  if (_visible && *_visible == visible) return;
  _visible = visible;
  if (_hierarchy) _hierarchy->GetSceneObject()->SetActive(visible);
  ApplyTransparency();
  VisibleChanged.Raise(visible);
  Quarn::LogUtil::Log(this, System::Format("IsVisible = {0}", visible));
}

void DebugMenuController::SetTransparency(bool transparency) {
  if (_transparency == transparency) return;
  _transparency = transparency;
  // Raised before the window changes: listeners already read the new Transparency() while the
  // panel and alpha are still the old ones. VisibleChanged, by contrast, follows the change.
  TransparencyChanged.Raise(transparency);
  ApplyTransparency();
}

DebugButtonGroup& DebugMenuController::Group(const std::string& groupName) {
  auto it = _groups.find(groupName);
  if (it == _groups.end())
    throw System::KeyNotFoundException("The given key '" + groupName + "' was not present in the dictionary.");
  return *it->second;
}

const DebugButtonGroup* DebugMenuController::FindGroup(const std::string& groupName) const {
  auto it = _groups.find(groupName);
  return it == _groups.end() ? nullptr : it->second.get();
}

void DebugMenuController::AddGroup(const std::string& groupName, const std::optional<std::string>& parentGroupName) {
  // Removing the old group first also takes its opening button out of the parent, so the name does
  // not end up with two openers.
  if (_groups.count(groupName)) RemoveGroup(groupName);
  Quarn::LogUtil::Log(this, "Added group " + groupName);
  auto group = AddDisposable(std::make_shared<DebugButtonGroup>());
  _groups[groupName] = group;
  if (groupName != DebugMainGroup) {
    // The opener is held twice, here and in the parent group's Buttons, which is why RemoveGroup
    // has to take it out of the parent as well.
    group->GroupButton = AddButton(parentGroupName.value_or(DebugMainGroup), groupName,
                                   [this, groupName](DebugButtonController&) {
                                     // A click on the opener of the group already shown closes it
                                     // and goes back to the main group.
                                     if (_currentGroup == groupName) SwitchGroup(DebugMainGroup);
                                     else SwitchGroup(groupName);
                                   });
  }
}

std::shared_ptr<DebugButtonController> DebugMenuController::AddButton(
    const std::string& groupName, const std::string& title, DebugButtonController::ClickHandler clickHandler,
    bool toHeader, std::optional<int> textSize) {
  // Looked up first, so an unknown group throws before anything is cloned.
  DebugButtonGroup& group = Group(groupName);
  const auto& templateObject = toHeader ? _hierarchy->HeaderButtonPrefab : _hierarchy->ButtonPrefab;
  Eng::Transform* parent = groupName == DebugMainGroup ? _hierarchy->ButtonPanel.Get()
                           : toHeader                   ? _hierarchy->HeaderPanel.Get()
                                                        : _hierarchy->GridPanel.Get();
  if (!templateObject) throw System::NullReferenceException();
  auto clone = Eng::Instantiate(*templateObject, parent, false);
  auto button = std::make_shared<DebugButtonController>(groupName, title, std::move(clickHandler), clone, textSize);
  (toHeader ? group.HeaderButtons : group.Buttons).push_back(button);
  // A button added to a group that is not open starts hidden, and SwitchGroup shows it later. Main
  // group buttons show at once.
  button->SwitchVisible(groupName == _currentGroup || groupName == DebugMainGroup);
  return button;
}

void DebugMenuController::ShowGroup(const std::string& groupName, bool visible) {
  DebugButtonGroup& group = Group(groupName);
  if (group.GroupButton) group.GroupButton->SetHighlight(visible);
  // SwitchVisible raises VisibilityChanged inside these loops, so its handlers must not add
  // buttons to this group or remove them from it.
  for (const auto& button : group.Buttons) button->SwitchVisible(visible);
  for (const auto& button : group.HeaderButtons) button->SwitchVisible(visible);
  SetGridVisible(visible);
}

void DebugMenuController::SwitchGroup(const std::string& groupName) {
  // Checked before anything is hidden, so an unknown name throws and leaves the current group on
  // screen.
  Group(groupName);  // the group must exist
  // Hiding must come before showing, because both set the shared grid: in the reverse order the
  // new group would end with the grid off. The main group is not hidden, as its buttons stay
  // visible beside the open group.
  if (_currentGroup != DebugMainGroup) ShowGroup(_currentGroup, false);
  _currentGroup = groupName;
  ShowGroup(_currentGroup, true);
}

void DebugMenuController::RemoveGroup(const std::string& groupName) {
  Quarn::LogUtil::Log(this, "Removed group " + groupName);
  const bool current = _currentGroup == groupName;
  // Done while the group is still in the map, since ShowGroup looks it up by name.
  if (current) ShowGroup(groupName, false);
  // Must precede the lookup below, where operator[] would insert an empty entry for an unknown
  // name instead of failing.
  Group(groupName);  // the group must exist
  auto keep = _groups[groupName];
  _groups.erase(groupName);
  if (keep->GroupButton) RemoveButton(keep->GroupButton);
  for (const auto& button : keep->Buttons) button->Dispose();
  keep->Buttons.clear();
  if (current) {
    _currentGroup = DebugMainGroup;
    ShowGroup(_currentGroup, true);
  }
}

void DebugMenuController::RemoveButton(const std::shared_ptr<DebugButtonController>& button) {
  // Makes a second removal harmless, for example when a context group is disposed after its button
  // was already removed.
  if (!button || button->IsDisposed()) return;
  button->SwitchVisible(false);
  // The group may already have left the map. The button is then still disposed.
  if (auto it = _groups.find(button->Group()); it != _groups.end()) {
    auto& list = it->second->Buttons;
    list.erase(std::remove(list.begin(), list.end(), button), list.end());
  }
  button->Dispose();
}

void DebugMenuController::RemoveButton(const std::string& groupName, const std::string& title) {
  auto it = _groups.find(groupName);
  if (it == _groups.end()) return;
  // Compares the text currently shown, not ButtonName. A button whose label reads
  // "<color=yellow>Russian</color>" is not found as "Russian".
  for (const auto& button : it->second->Buttons)
    if (button->Title() == title) {
      // RemoveButton takes a reference and erases from the list being walked, so it needs a copy
      // that does not live in that list. The erase also invalidates the loop, hence the return
      // straight after.
      auto keep = button;
      RemoveButton(keep);
      return;
    }
}

// The group itself stays. Opening buttons of its child groups are in the same list and are
// disposed too.
void DebugMenuController::ClearButtons(const std::string& groupName) {
  DebugButtonGroup& group = Group(groupName);
  for (const auto& button : group.Buttons) button->Dispose();
  group.Buttons.clear();
}

void DebugMenuController::SetGridVisible(bool visible) {
  if (_hierarchy && _hierarchy->Grid) _hierarchy->Grid->SetActive(visible);
}

// ---- ContextDebugMenuGroup ----

ContextDebugMenuGroup::ContextDebugMenuGroup(std::string groupName)
    : _debugMenu(Quarn::Service::ServiceContainer::PermanentServices()->GetService<DebugMenuController>()),
      _groupName(std::move(groupName)) {}

std::shared_ptr<DebugButtonController> ContextDebugMenuGroup::AddButton(const std::string& buttonName,
                                                                        std::function<void()> action,
                                                                        bool toHeader, std::optional<int> textSize) {
  if (!_groupCreated) {
    _groupCreated = true;
    _debugMenu->AddGroup(_groupName);
    // Registered before any button's removal, so with newest-first disposal it runs last. The
    // check is needed because RemoveGroup throws when the group has already gone.
    AddDisposable([menu = _debugMenu, name = _groupName] {
      if (menu->FindGroup(name)) menu->RemoveGroup(name);
    });
  }
  auto button = _debugMenu->AddButton(
      _groupName, buttonName,
      [action = std::move(action)](DebugButtonController&) {
        // A button without an action is allowed and does nothing. Calling an empty std::function
        // would throw.
        if (action) action();
      },
      toHeader, textSize);
  // A button cleared meanwhile is already gone: its removal does nothing.
  AddDisposable([menu = _debugMenu, weak = std::weak_ptr<DebugButtonController>(button)] {
    if (auto held = weak.lock()) menu->RemoveButton(held);
  });
  return button;
}

// Like SetActive, this throws while no group of the name exists, which is normally the case until
// the first AddButton.
void ContextDebugMenuGroup::ClearButtons() { _debugMenu->ClearButtons(_groupName); }

void ContextDebugMenuGroup::SetActive() { _debugMenu->SwitchGroup(_groupName); }

namespace detail {

void RegisterDebugMenuTypes(System::ModuleBuilder& module) { module.Types<DebugMenuHierarchy, DebugMenuController>(); }

}  // namespace detail

}  // namespace Halcyra::Gamelib::DebugMenu
