// The tabbed profile window with its presenters, the application list
// item, and the video records.
#include "appservices/controllers/profile_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/account/account_test_support.h"
#include "appservices/controllers/video_records.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/engine_test_support.h"

namespace ProfileTests {
namespace {

using namespace Halcyra::Gamelib::Profile;
using Halcyra::Gamelib::Controllers::ControllerFactory;

// A content widget that counts its redraws.
class CountingWidget : public TabbedWindowContentWidgetBase {
 public:
  using TabbedWindowContentWidgetBase::TabbedWindowContentWidgetBase;
  // The argument of each redraw in order, so a test can check both how often and with which state
  // the presenter was drawn.
  std::vector<bool> redraws;
  int created = 0;

 protected:
  // Records before calling the base, so redraws that create no widget are counted too.
  void Redraw(bool selected) override {
    redraws.push_back(selected);
    TabbedWindowContentWidgetBase::Redraw(selected);
  }
  // Runs only when the base clones the template, so it counts clones rather than redraws.
  void OnSceneObjectCreated(Eng::SceneObject&) override { ++created; }
};

// Builds a named panel under the parent; the false argument keeps its local placement instead of
// its world placement.
Eng::Handle<Eng::RectTransform> Panel(const std::string& name, Eng::SceneObject& parent) {
  auto panel = Eng::SceneObject::Create(name)->AddComponent<Eng::RectTransform>();
  panel->SetParent(parent.GetTransform().Get(), false);
  return panel;
}

Eng::Handle<Eng::SceneObject> Child(Eng::SceneObject& parent, const std::string& name) {
  auto child = Eng::SceneObject::Create(name);
  child->GetTransform()->SetParent(parent.GetTransform().Get(), false);
  return child;
}

// Gives each test an initialized controller over an informer with three separate panels, so the
// parent of a clone shows which group made it.
class TabbedWindowTest : public ::testing::Test {
 protected:
  TabbedWindowTest() {
    auto window = Eng::SceneObject::Create("Profile");
    informer = window->AddComponent<TabbedWindowInformer>();
    // The panels and the back button must be in place before the controller is created, because
    // its constructor copies the panel handles into the groups and subscribes to the button.
    informer->MenuPanel = Panel("Menu", *window);
    informer->ContentPanel = Panel("Content", *window);
    informer->UnscrollableContentPanel = Panel("Fixed", *window);
    informer->BackButton =
        Child(*window, "Back")->AddComponent<Halcyra::App::Components::UI::AdvancedButton>();
    controller = ControllerFactory::Create<TabbedWindowController>(informer.Get());
    controller->Initialize();
    widgetTemplate = Eng::SceneObject::Create("WidgetTemplate");
    // An inactive template means that a clone found active was switched on by the presenter's
    // redraw.
    widgetTemplate->SetActive(false);
  }

  // Declared first, so the device is built before the other members and destroyed after them.
  Halcyra::Gamelib::Account::Testing::AccountDevice d{Eng::Testing::FixedStepOptions()};
  Eng::Handle<TabbedWindowInformer> informer;
  std::shared_ptr<TabbedWindowController> controller;
  Eng::Handle<Eng::SceneObject> widgetTemplate;
};

TEST_F(TabbedWindowTest, OnlyPresentersWhoseStateChangesRedrawAndWidgetsAreMadeOnFirstSelection) {
  auto games = std::make_shared<CountingWidget>("Games", widgetTemplate);
  auto videos = std::make_shared<CountingWidget>("Videos", widgetTemplate);
  auto never = std::make_shared<CountingWidget>("Settings", widgetTemplate);
  // The flags are menu and scrollable: false, true picks the scrollable list, and false, false the
  // unscrollable one.
  controller->AddPresenter(games, false, true);
  controller->AddPresenter(videos, false, false);
  controller->AddPresenter(never, false, true);
  EXPECT_EQ(games->GroupPresenter(), controller->Context().ListPresenter.get());
  EXPECT_EQ(videos->GroupPresenter(), controller->Context().UnscrollableListPresenter.get());

  controller->Show("Games");
  // The repeat reaches every presenter, but each computes the state it has already drawn and
  // returns early.
  controller->Show("Games");
  EXPECT_EQ(games->redraws, (std::vector<bool>{true})) << "the same tab twice: one redraw";
  EXPECT_EQ(videos->redraws, (std::vector<bool>{false}));
  EXPECT_EQ(games->created, 1);
  EXPECT_FALSE(videos->Widget()) << "an unselected redraw makes nothing";
  // The clone sits under the content panel because its presenter was added as scrollable.
  EXPECT_EQ(games->Widget()->GetTransform()->ParentPtr(), informer->ContentPanel.Get());
  EXPECT_TRUE(games->Widget()->ActiveSelf());

  controller->Show("Videos");
  // Only the two tabs that swap state redraw here. "Settings" was false after "Games" and is false
  // again, so its record stays at one entry.
  EXPECT_EQ(games->redraws, (std::vector<bool>{true, false}));
  EXPECT_EQ(videos->redraws, (std::vector<bool>{false, true}));
  EXPECT_EQ(never->redraws, (std::vector<bool>{false})) << "unchanged: not drawn again";
  // A deselected widget is hidden rather than destroyed, so its clone remains for the next
  // selection.
  EXPECT_FALSE(games->Widget()->ActiveSelf());
  EXPECT_FALSE(never->Widget()) << "a tab never selected has no widget";

  // The back button closes the window; the scrollable list's widgets go.
  auto gamesWidget = games->Widget();
  // Goes through the handler that the controller's constructor attached, so this covers the button
  // wiring as well as Close itself.
  informer->BackButton->OnClick().Raise();
  EXPECT_TRUE(controller->IsClosed());
  // Liveness is checked after a frame step, to let the requested destruction take effect.
  d.localization.device.StepFrame();
  // Checked through a copied handle, since the presenter clears its own when it is disposed.
  EXPECT_FALSE(gamesWidget.IsAlive());
  // The signals outlive the close, so the name is still raised. The count stays at two because
  // disposing the list ended this presenter's subscription.
  controller->Show("Games");
  EXPECT_EQ(games->redraws.size(), 2u) << "disposed presenters hear nothing";
}

// Follows one menu button through both states, then uses its click to drive a content widget of
// the same tab. TitleLocalizedText is left empty, so the presenter skips setting the title key.
TEST_F(TabbedWindowTest, MenuButtonsSelectTheirTabsAndShowTheirState) {
  auto buttonTemplate = Eng::SceneObject::Create("MenuButton");
  buttonTemplate->SetActive(false);
  auto hierarchy = buttonTemplate->AddComponent<ProfileMenuItemWidgetHierarchy>();
  // These handles point at children of the template; the checks below read them from the clone's
  // hierarchy, where they must lead to the clone's own parts.
  hierarchy->SelectedBackground = Child(*buttonTemplate, "On");
  hierarchy->DeselectedBackground = Child(*buttonTemplate, "Off");
  hierarchy->MiddleDivider = Child(*buttonTemplate, "Divider");
  hierarchy->Title = Child(*buttonTemplate, "Title");
  hierarchy->IconImage = Child(*buttonTemplate, "Icon")->AddComponent<Eng::Image>();
  hierarchy->HorizontalLayoutGroup = buttonTemplate->AddComponent<Eng::HorizontalLayoutGroup>();
  hierarchy->Button = buttonTemplate->AddComponent<Halcyra::App::Components::UI::AdvancedButton>();
  // Two clearly different colours, since both default to white and the checks could not otherwise
  // tell the states apart.
  hierarchy->ColorSelected = Eng::Color(1, 0, 0, 1);
  hierarchy->ColorDeselected = Eng::Color(0, 0, 1, 1);
  auto icon = Eng::Sprite::Create(Eng::Texture2D::Create(2, 2), Eng::Rect(0, 0, 2, 2), Eng::Vector2(0.5f, 0.5f));

  auto menu = std::make_shared<ProfileMenuItemWidgetPresenter>(
      ProfileMenuItemWidgetPresenter::MenuItemWidgetPresenterArgs{"Games", buttonTemplate, icon, "Menu_Games"});
  auto content = std::make_shared<CountingWidget>("Games", widgetTemplate);
  controller->AddPresenter(menu, true, false);
  controller->AddPresenter(content, false, true);
  // No presenter here has this tab. The selection still gives the menu button its first redraw,
  // which creates it in the deselected state.
  controller->Show("Videos");
  // This is the component on the clone, not the one on the template set up above.
  auto& shown = *menu->Hierarchy();
  EXPECT_EQ(shown.GetTransform()->ParentPtr(), informer->MenuPanel.Get());
  EXPECT_FALSE(shown.SelectedBackground->ActiveSelf());
  EXPECT_TRUE(shown.DeselectedBackground->ActiveSelf());
  EXPECT_EQ(shown.HorizontalLayoutGroup->Padding().top, 13);
  EXPECT_TRUE(shown.IconImage->Color().Equals(Eng::Color(0, 0, 1, 1)));
  EXPECT_EQ(shown.IconImage->Sprite().Get(), icon.Get());

  // The click sends "Games" through the shared signals. The menu presenter hears it like any other
  // and flips from false to true, so the button is restyled by the signal rather than by the click
  // handler.
  shown.Button->OnClick().Raise();  // the menu button selects its tab
  EXPECT_TRUE(shown.SelectedBackground->ActiveSelf());
  EXPECT_TRUE(shown.Title->ActiveSelf());
  EXPECT_FALSE(shown.DeselectedBackground->ActiveSelf());
  EXPECT_EQ(shown.HorizontalLayoutGroup->Padding().top, 0);
  EXPECT_TRUE(shown.IconImage->Color().Equals(Eng::Color(1, 0, 0, 1)));
  // The content widget got false from "Videos" and now true from the click, which shows that one
  // click reaches both groups.
  EXPECT_EQ(content->redraws.back(), true);
}

TEST(ApplicationListItemTest, TheActionFollowsWhetherTheApplicationIsInstalledOrIsThisOne) {
  Halcyra::Gamelib::Account::Testing::AccountDevice d(Eng::Testing::FixedStepOptions());
  // The Id that Show compares against to recognize the running application.
  d.config->ApplicationConfig()->ApplicationNewId = "kids.app.new";
  auto sprite = [] { return Eng::Sprite::Create(Eng::Texture2D::Create(2, 2), Eng::Rect(0, 0, 2, 2), {0.5f, 0.5f}); };
  // Title and Message stay empty to show that Show accepts an item without them. Each call makes a
  // separate item with its own sprites, so sprite comparisons cannot match across items.
  auto make = [&] {
    auto object = Eng::SceneObject::Create("Item");
    object->SetActive(false);
    auto h = object->AddComponent<AccountApplicationListItemHierarchy>();
    h->Icon = Child(*object, "Icon")->AddComponent<Eng::Image>();
    h->ActionImage = Child(*object, "Action")->AddComponent<Eng::Image>();
    h->Button = object->AddComponent<Halcyra::App::Components::UI::AdvancedButton>();
    // The order fixes the indices used below: 0 is the application icon, 1 "openstore", 2 "launch"
    // and 3 "unknown".
    for (const char* name : {"maths", "openstore", "launch", "unknown"}) h->EmbeddedImages.push_back({name, sprite()});
    return h;
  };
  Halcyra::Gamelib::Account::AccountViewApplicationData other;
  other.Id = "other.app";
  other.BundleId = "com.example.maths";
  // The embedded image is named "maths", so the lookup succeeds only once the prefix is removed.
  other.Icon = "embedded://maths";
  other.StoreUrl = "https://store.example.com/maths";
  auto item = make();
  AccountApplicationListItemController controller(item, other);
  controller.Show();
  EXPECT_TRUE(item->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(item->Icon->Sprite().Get(), item->EmbeddedImages[0].Image.Get());
  EXPECT_EQ(controller.CurrentActionType(), AccountApplicationListItemController::ActionType::OpenStore)
      << "not installed on a device without an Android activity";
  EXPECT_EQ(item->ActionImage->Sprite().Get(), item->EmbeddedImages[1].Image.Get());
  // With the OpenStore action the click opens StoreUrl, which the device records instead of the
  // test needing a browser.
  item->Button->OnClick().Raise();
  EXPECT_EQ(Eng::ApplicationState::OpenedUrls(), (std::vector<std::string>{"https://store.example.com/maths"}));

  auto self = other;
  // Only the Id differs from the first item, so the different action comes from the Id comparison
  // alone.
  self.Id = "kids.app.new";
  auto own = make();
  AccountApplicationListItemController ownController(own, self);
  ownController.Show();
  EXPECT_EQ(ownController.CurrentActionType(), AccountApplicationListItemController::ActionType::Unknown);
  EXPECT_EQ(own->ActionImage->Sprite().Get(), own->EmbeddedImages[3].Image.Get()) << "the image named unknown";
  own->Button->OnClick().Raise();
  // The single entry is the address opened by the first item.
  EXPECT_EQ(Eng::ApplicationState::OpenedUrls().size(), 1u) << "its click does nothing";

  auto missing = other;
  // No embedded image is called "paint", so the icon lookup throws before an action is chosen.
  missing.Icon = "embedded://paint";
  AccountApplicationListItemController broken(make(), missing);
  EXPECT_THROW(broken.Show(), System::InvalidOperationException);
}

// Checks how an address is picked from a list by index, then which stored values a reset changes
// and which it keeps.
TEST(VideoRecordsTest, AddressesByQualityAndTheStoredStateReset) {
  Halcyra::Gamelib::Account::Testing::AccountDevice d(Eng::Testing::FixedStepOptions());
  using Halcyra::Gamelib::Video::VideoData;
  auto video = VideoData::Create("Song_1", VideoData::ItemType::Song,
                                 {"https://v.example.com/low.mp4", "https://v.example.com/sd.mp4",
                                  "https://v.example.com/hd video.mp4"});
  EXPECT_EQ(video->Type(), VideoData::ItemType::Song);
  EXPECT_EQ(video->TitleKey, "Song_1");
  EXPECT_EQ(video->GetUrl(1), "https://v.example.com/sd.mp4");
  // Index 5 is past the three addresses, so the last is used, with its space written as %20. An
  // empty list has no last entry to fall back on, hence the exception below.
  EXPECT_EQ(video->GetUrl(5), "https://v.example.com/hd%20video.mp4") << "the last one, escaped";
  EXPECT_THROW(VideoData::Create("x", VideoData::ItemType::Story, {})->GetUrl(0), System::ArgumentOutOfRangeException);

  // The name given here is the prefix of the storage keys, as in "Songs.SavedVideoTime".
  Halcyra::Gamelib::Video::VideoStateData state("Songs");
  // Values are set away from what the reset is expected to leave, so the later checks cannot pass
  // merely because nothing was written.
  state.LastShownVideoIndex().SetValue(4);
  state.Quality().SetValue(VideoData::VideoQuality::HD);
  state.SubtitlesEnabled().SetValue(true);
  state.SavedVideoTime().SetValue({{3, 120}});
  // The map is stored as a JSON object whose integer key 3 becomes the string "3".
  EXPECT_EQ(d.storage->Get("Songs.SavedVideoTime"), "{\"3\":120}");
  state.Reset();
  EXPECT_EQ(d.storage->Get("Songs.LastShownVideoIndex"), "-1");
  EXPECT_EQ(d.storage->Get("Songs.VideoQuality"), "1");
  EXPECT_EQ(d.storage->Get("Songs.SubtitlesEnabled"), "true") << "kept";
  // A new record reads what is stored.
  Halcyra::Gamelib::Video::VideoStateData again("Songs");
  EXPECT_TRUE(again.SubtitlesEnabled().Value());
  // The entry {3, 120} was stored before the reset, so an empty map here shows that the reset
  // reached storage as well.
  EXPECT_TRUE(again.SavedVideoTime().Value().empty());
}

}  // namespace
}  // namespace ProfileTests
