#pragma once
// A profile window with tabs: a left menu of tab buttons and a content area
// showing the widgets of the selected tab, built from presenters that each
// own one widget and redraw it when the selection changes. Content widgets
// are made lazily, on the first selection of their tab. Also: the list item
// of one of the maker's applications with its action (launch it or open its
// store page), and template components of profile widgets.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/controllers/controller_factory.h"
#include "appservices/controllers/window.h"
#include "appservices/services/platform_util/platform_utilities.h"
#include "appservices/services/settings/server_settings.h"
#include "platform/engine/math/color.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/engine/ui/ui_layout.h"
#include "platform/runtime/disposable.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/localization/localized_text.h"
#include "ui/widgets/advanced_button.h"

namespace Halcyra::Gamelib::Profile {

class WidgetsGroupPresenter;

class IGroupedWidgetPresenter : public virtual System::IDisposable {
 public:
  virtual void SetWidgetGroup(WidgetsGroupPresenter* group) = 0;
};

// Tells every presenter which tab was selected.
class TabbedWindowSignals {
 public:
  System::Event<const std::string&> TabSelected;
  void SendTabSelected(const std::string& selectedTabName) { TabSelected.Raise(selectedTabName); }
};

class ITabbedWindowWidgetPresenter : public virtual IGroupedWidgetPresenter {
 public:
  virtual void SetTabbedWindowSignals(std::shared_ptr<TabbedWindowSignals> signals) = 0;
};

// The presenters of one panel, in adding order.
class WidgetsGroupPresenter : public System::IDisposable {
 public:
  struct ProfileWidgetsDrawerContext {
    Eng::Handle<Eng::RectTransform> Panel;
    std::vector<std::shared_ptr<IGroupedWidgetPresenter>> Presenters;
  };

  explicit WidgetsGroupPresenter(Eng::Handle<Eng::RectTransform> panel) { _context.Panel = std::move(panel); }
  // Appends the presenter and gives it this group.
  void Add(std::shared_ptr<IGroupedWidgetPresenter> presenter);
  // A clone of the template under the panel, keeping its local placement.
  Eng::Handle<Eng::SceneObject> Instantiate(const Eng::SceneObject& templateObject);
  // Disposes every presenter in adding order and empties the list.
  void Dispose() override;
  const ProfileWidgetsDrawerContext& Context() const { return _context; }

 private:
  ProfileWidgetsDrawerContext _context;
};

struct TabbedWindowContext {
  std::shared_ptr<WidgetsGroupPresenter> MenuPresenter;
  std::shared_ptr<WidgetsGroupPresenter> ListPresenter;
  std::shared_ptr<WidgetsGroupPresenter> UnscrollableListPresenter;
  std::shared_ptr<TabbedWindowSignals> Signals;
  // The menu group, else the scrollable list, else the unscrollable one.
  const std::shared_ptr<WidgetsGroupPresenter>& GetGroupPresenter(bool menu, bool scrollable) const {
    return menu ? MenuPresenter : scrollable ? ListPresenter : UnscrollableListPresenter;
  }
};

// A presenter redrawn when the selection changes its state.
class TabbedWindowWidgetPresenterBase : public virtual ITabbedWindowWidgetPresenter {
 public:
  void SetTabbedWindowSignals(std::shared_ptr<TabbedWindowSignals> signals) override;
  void SetWidgetGroup(WidgetsGroupPresenter* group) override { _groupPresenter = group; }
  // Unsubscribes from the signals and runs OnDispose.
  void Dispose() override;

  WidgetsGroupPresenter* GroupPresenter() const { return _groupPresenter; }
  const std::shared_ptr<TabbedWindowSignals>& Signals() const { return _signals; }
  // The state last drawn; none before the first selection.
  std::optional<bool> TabSelected() const { return _tabSelected; }

 protected:
  virtual std::string TabName() const = 0;
  virtual void Redraw(bool tabSelected) = 0;
  virtual void OnDispose() = 0;

 private:
  void OnTabSelected(const std::string& name);

  WidgetsGroupPresenter* _groupPresenter = nullptr;
  std::shared_ptr<TabbedWindowSignals> _signals;
  std::optional<bool> _tabSelected;
  System::SubscriptionPtr _subscription;
};

// A tab's content widget: cloned into its panel on the tab's first
// selection, then shown while selected.
class TabbedWindowContentWidgetBase : public TabbedWindowWidgetPresenterBase {
 public:
  TabbedWindowContentWidgetBase(std::string tabName, Eng::Handle<Eng::SceneObject> prefab)
      : _prefab(std::move(prefab)), _tabName(std::move(tabName)) {}
  const Eng::Handle<Eng::SceneObject>& Widget() const { return _sceneObject; }

 protected:
  std::string TabName() const override { return _tabName; }
  void Redraw(bool tabSelected) override;
  void OnDispose() override;
  virtual void OnSceneObjectCreated(Eng::SceneObject&) {}

 private:
  Eng::Handle<Eng::SceneObject> _prefab;
  Eng::Handle<Eng::SceneObject> _sceneObject;
  std::string _tabName;
};

// The template component of a menu button.
class ProfileMenuItemWidgetHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(ProfileMenuItemWidgetHierarchy, "Halcyra.Gamelib.Profile.ProfileMenuItemWidgetHierarchy", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using H = ProfileMenuItemWidgetHierarchy;
    t.Field("SelectedBackground", &H::SelectedBackground)
        .Field("DeselectedBackground", &H::DeselectedBackground)
        .Field("IconImage", &H::IconImage)
        .Field("MiddleDivider", &H::MiddleDivider)
        .Field("Title", &H::Title)
        .Field("TitleLocalizedText", &H::TitleLocalizedText)
        .Field("ColorSelected", &H::ColorSelected)
        .Field("ColorDeselected", &H::ColorDeselected)
        .Field("Button", &H::Button)
        .Field("HorizontalLayoutGroup", &H::HorizontalLayoutGroup);
  }
  Eng::Handle<Eng::SceneObject> SelectedBackground;
  Eng::Handle<Eng::SceneObject> DeselectedBackground;
  Eng::Handle<Eng::Image> IconImage;
  Eng::Handle<Eng::SceneObject> MiddleDivider;
  Eng::Handle<Eng::SceneObject> Title;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> TitleLocalizedText;
  Eng::Color ColorSelected = Eng::Color::White();
  Eng::Color ColorDeselected = Eng::Color::White();
  Eng::Handle<Halcyra::App::Components::UI::AdvancedButton> Button;
  Eng::Handle<Eng::HorizontalLayoutGroup> HorizontalLayoutGroup;
};

class ProfileMenuItemDescription : public Eng::DataAsset {
  SYSTEM_CLASS(ProfileMenuItemDescription, "Halcyra.Gamelib.Profile.ProfileMenuItemDescription", Eng::DataAsset)

 public:
  static void Describe(auto& t) {
    using D = ProfileMenuItemDescription;
    t.Field("TabName", &D::TabName)
        .Field("Prefab", &D::Prefab)
        .Field("Icon", &D::Icon)
        .Field("TitleTid", &D::TitleTid)
        .Field("EnabledFromSettings", &D::EnabledFromSettings);
  }
  std::string TabName;
  Eng::Handle<Eng::SceneObject> Prefab;
  Eng::Handle<Eng::Sprite> Icon;
  std::string TitleTid;
  bool EnabledFromSettings = false;  // not read here
};

class ProfileMenuItemSetDescription : public Eng::DataAsset {
  SYSTEM_CLASS(ProfileMenuItemSetDescription, "Halcyra.Gamelib.Profile.ProfileMenuItemSetDescription", Eng::DataAsset)

 public:
  static void Describe(auto& t) { t.Field("Items", &ProfileMenuItemSetDescription::Items); }
  std::vector<Eng::Handle<ProfileMenuItemDescription>> Items;
};

// A menu button: made on its first redraw; its click selects its tab.
class ProfileMenuItemWidgetPresenter : public TabbedWindowWidgetPresenterBase {
 public:
  struct MenuItemWidgetPresenterArgs {
    std::string TabName;
    Eng::Handle<Eng::SceneObject> Prefab;
    Eng::Handle<Eng::Sprite> Icon;
    std::string TitleTid;
  };

  explicit ProfileMenuItemWidgetPresenter(MenuItemWidgetPresenterArgs args) : _args(std::move(args)) {}
  explicit ProfileMenuItemWidgetPresenter(const ProfileMenuItemDescription& description)
      : _args{description.TabName, description.Prefab, description.Icon, description.TitleTid} {}

  const Eng::Handle<ProfileMenuItemWidgetHierarchy>& Hierarchy() const { return _hierarchy; }

 protected:
  std::string TabName() const override { return _args.TabName; }
  // Selected: title, divider and selected background shown, top inset 0,
  // the selected icon colour; else the deselected background, top inset 13,
  // the deselected colour.
  void Redraw(bool tabSelected) override;
  void OnDispose() override;

 private:
  MenuItemWidgetPresenterArgs _args;
  Eng::Handle<Eng::SceneObject> _sceneObject;
  Eng::Handle<ProfileMenuItemWidgetHierarchy> _hierarchy;
};

class TabbedWindowController;

class TabbedWindowInformer : public Informers::WindowInformer<TabbedWindowController> {
  SYSTEM_CLASS(TabbedWindowInformer, "Halcyra.Gamelib.Profile.TabbedWindowInformer", Informers::ComponentInformerBase)

 public:
  static void Describe(auto& t) {
    using I = TabbedWindowInformer;
    t.Field("BackButton", &I::BackButton)
        .Field("ContentPanel", &I::ContentPanel)
        .Field("UnscrollableContentPanel", &I::UnscrollableContentPanel)
        .Field("MenuPanel", &I::MenuPanel);
  }
  Eng::Handle<Halcyra::App::Components::UI::AdvancedButton> BackButton;
  Eng::Handle<Eng::RectTransform> ContentPanel;
  Eng::Handle<Eng::RectTransform> UnscrollableContentPanel;
  Eng::Handle<Eng::RectTransform> MenuPanel;
};

class TabbedWindowController
    : public Controllers::WindowController<TabbedWindowInformer, TabbedWindowController> {
  SYSTEM_CLASS(TabbedWindowController, "Halcyra.Gamelib.Profile.TabbedWindowController",
               Controllers::ControllerBase<TabbedWindowInformer>, Controllers::IWindowController)

 public:
  static void Describe(auto& t) {
    t.AddAttribute(Controllers::ControllerFactory::For<TabbedWindowInformer>())
        .AddAttribute(Controllers::ControllerFactory::Constructor<TabbedWindowController, TabbedWindowInformer>());
  }

  // The presenter joins its group (menu, or the scrollable or unscrollable
  // list) and hears the window's signals.
  void AddPresenter(std::shared_ptr<ITabbedWindowWidgetPresenter> widgetPresenter, bool menu, bool scrollable);
  // Selects the tab: every presenter hears it.
  virtual void Show(const std::string& groupName);
  // The window's close, then the scrollable list's presenters are disposed.
  void Close() override;
  const TabbedWindowContext& Context() const { return _context; }

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  // The three groups over the menu, content and unscrollable content
  // panels; the back button closes the window.
  explicit TabbedWindowController(TabbedWindowInformer* informer);

 private:
  TabbedWindowContext _context;
};

// --- the application list item ---

class AccountApplicationListItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(AccountApplicationListItemHierarchy, "Halcyra.Gamelib.Profile.AccountApplicationListItemHierarchy",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using H = AccountApplicationListItemHierarchy;
    t.Field("Icon", &H::Icon)
        .Field("Title", &H::Title)
        .Field("Message", &H::Message)
        .Field("ActionImage", &H::ActionImage)
        .Field("Button", &H::Button)
        .Field("EmbeddedImages", &H::EmbeddedImages);
  }
  Eng::Handle<Eng::Image> Icon;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> Title;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> Message;
  Eng::Handle<Eng::Image> ActionImage;
  Eng::Handle<Halcyra::App::Components::UI::AdvancedButton> Button;
  std::vector<Core::Images::NamedImage> EmbeddedImages;
};

class AccountApplicationListItemController : public System::IDisposable {
 public:
  enum class ActionType : std::int32_t { Unknown = 0, None = 1, OpenStore = 2, Launch = 3, Update = 4 };

  AccountApplicationListItemController(Eng::Handle<AccountApplicationListItemHierarchy> hierarchy,
                                       Account::AccountViewApplicationData applicationData);
  ~AccountApplicationListItemController() override;
  AccountApplicationListItemController(const AccountApplicationListItemController&) = delete;
  AccountApplicationListItemController& operator=(const AccountApplicationListItemController&) = delete;
  // The icon, texts, action and its image; then the item is shown. An
  // icon or action image name that no embedded image has is an
  // InvalidOperationException "Sequence contains no matching element".
  void Show();
  // Destroys the item's object.
  void Dispose() override;
  ActionType CurrentActionType() const { return _actionType; }

 private:
  void OnClick();

  Eng::Handle<AccountApplicationListItemHierarchy> _hierarchy;
  Account::AccountViewApplicationData _applicationData;
  ActionType _actionType = ActionType::Unknown;
  System::SubscriptionPtr _click;
};

const char* ToString(AccountApplicationListItemController::ActionType type);

// Template components without behaviour.
class ApplicationListWidgetHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(ApplicationListWidgetHierarchy, "Halcyra.Gamelib.Profile.ApplicationListWidgetHierarchy", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("Prefab", &ApplicationListWidgetHierarchy::Prefab)
        .Field("Title", &ApplicationListWidgetHierarchy::Title)
        .Field("Content", &ApplicationListWidgetHierarchy::Content);
  }
  Eng::Handle<AccountApplicationListItemHierarchy> Prefab;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> Title;
  Eng::Handle<Eng::RectTransform> Content;
};

class AccountSignOutWidgetHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(AccountSignOutWidgetHierarchy, "Halcyra.Gamelib.Profile.AccountSignOutWidgetHierarchy", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("Text", &AccountSignOutWidgetHierarchy::Text).Field("Button", &AccountSignOutWidgetHierarchy::Button);
  }
  Eng::Handle<Eng::RichTextLabel> Text;
  Eng::Handle<Halcyra::App::Components::UI::AdvancedButton> Button;
};

class AccountSignUpWidgetHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(AccountSignUpWidgetHierarchy, "Halcyra.Gamelib.Profile.AccountSignUpWidgetHierarchy", Eng::Behaviour)

 public:
  static void Describe(auto& t) { t.Field("Button", &AccountSignUpWidgetHierarchy::Button); }
  Eng::Handle<Halcyra::App::Components::UI::AdvancedButton> Button;
};

}  // namespace Halcyra::Gamelib::Profile

namespace Halcyra::App {

class CrossPromoTopBarHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(CrossPromoTopBarHierarchy, "Halcyra.App.CrossPromoTopBarHierarchy", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using H = CrossPromoTopBarHierarchy;
    t.Field("CrossPromoContainer", &H::CrossPromoContainer)
        .Field("CrossPromoText", &H::CrossPromoText)
        .Field("CrossPromoButtonText", &H::CrossPromoButtonText)
        .Field("CrossPromoButton", &H::CrossPromoButton);
  }
  Eng::Handle<Eng::SceneObject> CrossPromoContainer;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> CrossPromoText;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> CrossPromoButtonText;
  Eng::Handle<Eng::Button> CrossPromoButton;
};

}  // namespace Halcyra::App

namespace Halcyra::Gamelib::Profile::detail {
void RegisterProfileTypes(System::ModuleBuilder& module);
}
