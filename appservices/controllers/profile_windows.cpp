/*
 * Drives a tabbed window whose presenters react to one shared selection signal. Selecting a tab
 * raises its name through the signals; each subscribed presenter compares it with its own tab name
 * and redraws only when its selected state changes, cloning its widget through the group that
 * holds its panel. A presenter therefore needs its group before a selection reaches it, and
 * disposing it ends its subscription and destroys its widget. Separately, the application list
 * item picks an action when shown, and its click handler acts on that stored choice.
 */
#include "appservices/controllers/profile_windows.h"

#include "appservices/config/config.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Gamelib::Profile {

// ---- groups and presenters ----

void WidgetsGroupPresenter::Add(std::shared_ptr<IGroupedWidgetPresenter> presenter) {
  _context.Presenters.push_back(presenter);
  // The presenter keeps a raw pointer back to this group, while the group shares ownership of the
  // presenter.
  presenter->SetWidgetGroup(this);
}

Eng::Handle<Eng::SceneObject> WidgetsGroupPresenter::Instantiate(const Eng::SceneObject& templateObject) {
  return Eng::Instantiate(templateObject, _context.Panel.Get(), false);
}

void WidgetsGroupPresenter::Dispose() {
  // The list is moved out before the loop, so a Dispose that reaches back into this group cannot
  // disturb the iteration, and a second call finds nothing to dispose.
  auto presenters = std::move(_context.Presenters);
  _context.Presenters.clear();
  for (const auto& presenter : presenters) presenter->Dispose();
}

void TabbedWindowWidgetPresenterBase::SetTabbedWindowSignals(std::shared_ptr<TabbedWindowSignals> signals) {
  // The previous subscription is dropped first; otherwise a presenter given new signals would
  // still answer to the old ones.
  if (_subscription) _subscription->Dispose();
  _signals = std::move(signals);
  if (_signals)
    _subscription = _signals->TabSelected.Subscribe([this](const std::string& name) { OnTabSelected(name); });
}

void TabbedWindowWidgetPresenterBase::OnTabSelected(const std::string& name) {
  const bool selected = name == TabName();
  // With nothing drawn yet the optional is empty, so the first selection gets through even when
  // the result is false. For a "Games" presenter, the selections "Videos", "Chat", "Games" give
  // false, false, true, and redraw on the first and third only.
  if (_tabSelected && *_tabSelected == selected) return;
  Redraw(selected);
  // Stored after the redraw, so TabSelected() still gives the previous state while Redraw runs.
  _tabSelected = selected;
}

void TabbedWindowWidgetPresenterBase::Dispose() {
  if (_subscription) _subscription->Dispose();
  _subscription.reset();
  OnDispose();
}

void TabbedWindowContentWidgetBase::Redraw(bool tabSelected) {
  if (!_sceneObject) {
    // An unselected redraw creates nothing, which keeps creation lazy; once the clone exists, both
    // states go on to SetActive below.
    if (!tabSelected || !_prefab || !GroupPresenter()) return;
    _sceneObject = GroupPresenter()->Instantiate(*_prefab);
    // The hook runs once per clone and before SetActive, so a derived class can fill in the widget
    // ahead of its being switched on.
    OnSceneObjectCreated(*_sceneObject);
  }
  _sceneObject->SetActive(tabSelected);
}

void TabbedWindowContentWidgetBase::OnDispose() {
  if (_sceneObject) Eng::Object::Destroy(_sceneObject.Get());
  // Clearing the handle makes a repeated dispose skip the destruction.
  _sceneObject = nullptr;
}

void ProfileMenuItemWidgetPresenter::Redraw(bool tabSelected) {
  // Unlike a content widget, the button is cloned on the first redraw whichever state it brings,
  // because deselected tabs need a visible button too.
  if (!_sceneObject) {
    if (!_args.Prefab || !GroupPresenter()) return;
    _sceneObject = GroupPresenter()->Instantiate(*_args.Prefab);
    _hierarchy = _sceneObject->GetComponent<ProfileMenuItemWidgetHierarchy>();
    if (!_hierarchy) throw System::NullReferenceException();
    if (_hierarchy->Button) {
      // The click handler holds the signals weakly and copies the tab name, so it neither extends
      // the life of the signals nor refers back to this presenter. A click after the signals are
      // gone does nothing.
      std::weak_ptr<TabbedWindowSignals> signals = Signals();
      const std::string tab = _args.TabName;
      _hierarchy->Button->OnClick().Subscribe([signals, tab] {
        if (auto held = signals.lock()) held->SendTabSelected(tab);
      });
    }
    if (_hierarchy->TitleLocalizedText) _hierarchy->TitleLocalizedText->SetKey(_args.TitleTid);
    if (_hierarchy->IconImage) _hierarchy->IconImage->SetSprite(_args.Icon);
  }
  auto& h = *_hierarchy;
  // Template parts are optional: an empty handle is skipped.
  auto show = [](const Eng::Handle<Eng::SceneObject>& object, bool visible) {
    if (object) object->SetActive(visible);
  };
  show(h.Title, tabSelected);
  show(h.MiddleDivider, tabSelected);
  show(h.SelectedBackground, tabSelected);
  show(h.DeselectedBackground, !tabSelected);
  if (h.HorizontalLayoutGroup) {
    // The current padding is read, changed and written back, so the left, right and bottom insets
    // stay as the template set them.
    Eng::RectOffset padding = h.HorizontalLayoutGroup->Padding();
    padding.top = tabSelected ? 0 : 13;
    h.HorizontalLayoutGroup->SetPadding(padding);  // assigned again: the group lays out anew
  }
  if (h.IconImage) h.IconImage->SetColor(tabSelected ? h.ColorSelected : h.ColorDeselected);
}

void ProfileMenuItemWidgetPresenter::OnDispose() {
  if (_sceneObject) Eng::Object::Destroy(_sceneObject.Get());
  _sceneObject = nullptr;
  _hierarchy = nullptr;
}

// ---- the window ----

TabbedWindowController::TabbedWindowController(TabbedWindowInformer* informer) : WindowController(informer) {
  _context.MenuPresenter = std::make_shared<WidgetsGroupPresenter>(informer->MenuPanel);
  _context.ListPresenter = std::make_shared<WidgetsGroupPresenter>(informer->ContentPanel);
  _context.UnscrollableListPresenter = std::make_shared<WidgetsGroupPresenter>(informer->UnscrollableContentPanel);
  _context.Signals = std::make_shared<TabbedWindowSignals>();
  if (informer->BackButton)
    informer->BackButton->OnClick().Subscribe([this] {
      // Holds a shared reference for the length of the handler, so the controller is not destroyed
      // partway through Close if its other owners let go of it.
      auto keep = weak_from_this().lock();
      Close();
    });
}

void TabbedWindowController::AddPresenter(std::shared_ptr<ITabbedWindowWidgetPresenter> widgetPresenter, bool menu,
                                          bool scrollable) {
  // The group is set before the signals are subscribed, so the presenter already knows where to
  // clone its widget when a selection arrives.
  _context.GetGroupPresenter(menu, scrollable)->Add(widgetPresenter);
  widgetPresenter->SetTabbedWindowSignals(_context.Signals);
}

void TabbedWindowController::Show(const std::string& groupName) { _context.Signals->SendTabSelected(groupName); }

void TabbedWindowController::Close() {
  // Makes a repeated close harmless: the base close and the disposal below are not run again.
  if (IsClosed()) return;
  WindowController::Close();
  _context.ListPresenter->Dispose();
}

// ---- the application list item ----

const char* ToString(AccountApplicationListItemController::ActionType type) {
  using T = AccountApplicationListItemController::ActionType;
  // These names are also lower-cased to look up the action images, so changing one changes the
  // embedded image name that Show requires.
  switch (type) {
    case T::Unknown:
      return "Unknown";
    case T::None:
      return "None";
    case T::OpenStore:
      return "OpenStore";
    case T::Launch:
      return "Launch";
    case T::Update:
      return "Update";
  }
  return "";
}

namespace {

// The match is exact and case-sensitive, and the first of several equal names wins. The reference
// points into the hierarchy's own vector, so it must not outlive a change to that vector.
const Core::Images::NamedImage& ImageNamed(const AccountApplicationListItemHierarchy& hierarchy,
                                           const std::string& name) {
  for (const auto& image : hierarchy.EmbeddedImages)
    if (image.Name == name) return image;
  throw System::InvalidOperationException("Sequence contains no matching element");
}

std::string WithoutEmbeddedPrefix(std::string text) {
  static const std::string prefix = "embedded://";
  std::size_t at;
  while ((at = text.find(prefix)) != std::string::npos) text.erase(at, prefix.size());
  return text;
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a plain char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

AccountApplicationListItemController::AccountApplicationListItemController(
    Eng::Handle<AccountApplicationListItemHierarchy> hierarchy, Account::AccountViewApplicationData applicationData)
    : _hierarchy(std::move(hierarchy)), _applicationData(std::move(applicationData)) {
  if (_hierarchy && _hierarchy->Button) _click = _hierarchy->Button->OnClick().Subscribe([this] { OnClick(); });
}

AccountApplicationListItemController::~AccountApplicationListItemController() {
  // The click handler captures this, so the subscription must end no later than the controller
  // does.
  if (_click) _click->Dispose();
}

void AccountApplicationListItemController::Show() {
  auto& h = *_hierarchy;
  if (h.Icon) h.Icon->SetSprite(ImageNamed(h, WithoutEmbeddedPrefix(_applicationData.Icon.value_or(""))).Image);
  if (h.Title) h.Title->SetKey(_applicationData.Title.value_or(""));
  if (h.Message) h.Message->SetKey(_applicationData.Message.value_or(""));

  auto config = Halcyra::Core::Config::Instance();
  auto application = config ? config->ApplicationConfig() : nullptr;
  // Without an application config or an Id the item counts as another application and goes through
  // the installed check.
  const bool self = application && _applicationData.Id && *_applicationData.Id == application->ApplicationNewId;
  // For the running application the stored action is left alone, so a fresh item stays Unknown: it
  // uses the "unknown" image and its click does nothing.
  if (!self) {
    const Halcyra::Lib::ExternalAppOperations::ExternalAppConfig app{_applicationData.BundleId.value_or(""),
                                                                      _applicationData.CustomUrlSchema.value_or("")};
    // Any result other than Ok, not just a plain "not installed", leads to the store.
    _actionType = Halcyra::Lib::ExternalAppOperations::ExternalAppsOperations::IsExternalAppInstalled(app) ==
                          Halcyra::Lib::ExternalAppOperations::ExternalAppOperationResult::Ok
                      ? ActionType::Launch
                      : ActionType::OpenStore;
  }
  if (h.ActionImage) {
    if (_actionType == ActionType::None) {
      h.ActionImage->GetSceneObject()->SetActive(false);
    } else {
      h.ActionImage->GetSceneObject()->SetActive(true);
      // The image is found by the lower-cased action name, for example OpenStore gives
      // "openstore".
      h.ActionImage->SetSprite(ImageNamed(h, Lower(ToString(_actionType))).Image);
    }
  }
  // Activation comes last, so an exception from a missing image leaves the item's object as active
  // or inactive as it was.
  h.GetSceneObject()->SetActive(true);
}

// Acts on the choice made by the last Show and does not check again whether the application is
// installed. Before the first Show the action is Unknown, so a click does nothing.
void AccountApplicationListItemController::OnClick() {
  switch (_actionType) {
    case ActionType::OpenStore:
    case ActionType::Update:
      Eng::ApplicationState::OpenURL(_applicationData.StoreUrl.value_or(""));
      break;
    case ActionType::Launch:
      Halcyra::Lib::ExternalAppOperations::ExternalAppsOperations::RunExternalApp(
          {_applicationData.BundleId.value_or(""), _applicationData.CustomUrlSchema.value_or("")});
      Eng::Debug::Log("Try launch application");
      break;
    case ActionType::Unknown:
    case ActionType::None:
      break;
  }
}

void AccountApplicationListItemController::Dispose() {
  if (_hierarchy) Eng::Object::Destroy(_hierarchy->GetSceneObject().Get());
}

namespace detail {

// Lists the header's SYSTEM_CLASS types. The presenters and the list item controller are plain C++
// classes without that macro and so are not listed.
void RegisterProfileTypes(System::ModuleBuilder& module) {
  module.Types<ProfileMenuItemWidgetHierarchy, ProfileMenuItemDescription, ProfileMenuItemSetDescription,
               TabbedWindowInformer, TabbedWindowController, AccountApplicationListItemHierarchy,
               ApplicationListWidgetHierarchy, AccountSignOutWidgetHierarchy, AccountSignUpWidgetHierarchy,
               Halcyra::App::CrossPromoTopBarHierarchy>();
}

}  // namespace detail

}  // namespace Halcyra::Gamelib::Profile
