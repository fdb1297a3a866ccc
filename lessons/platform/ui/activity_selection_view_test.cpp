// The activity selection view over a loaded catalogue: cards by activity
// id and the lesson kinds that claim them, the topic cascade, the filters
// (each level on its own, players count, search), numbering, the card
// pictures, and the choices remembered between two views.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/config/config.h"
#include "core/services/service_container.h"
#include "engine/assets/asset_catalog_loader.h"
#include "engine/assets/data_assets.h"
#include "engine/storage/storage_service.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/lessons_test_support.h"
#include "lessons/platform/startup/app_test_support.h"
#include "lessons/platform/ui/activity_selection_view.h"
#include "platform/engine/assets/asset_catalog.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/described_fields.h"
#include "ui/localization/localization_test_support.h"

namespace Dedoreruz::UI {
namespace {

// What the classroom library gives: descriptors named by their activity id
// with a preview icon, in a collector; and the icon collector.
class TestClassroomDescriptor : public Eng::DataAsset, public virtual Lessons::IClassroomActivityDescriptor {
  SYSTEM_CLASS(TestClassroomDescriptor, "Tests.LessonApp.TestClassroomDescriptor", Eng::DataAsset,
               Lessons::IClassroomActivityDescriptor)

 public:
  // The answer is the public field below, so the fixture picks the icon name. An icon name with
  // capitals is enough to show that the match with the collector's sprite ignores case.
  std::string PreviewIconName() const override { return icon; }
  std::string icon;
};
// Hands its descriptors over as generic data assets. The link from an asset to an activity id is
// the asset's name, so a descriptor added here must be named before the cards are made.
class TestClassroomCollector : public Eng::DataAsset, public virtual Lessons::IClassroomActivitiesCollector {
  SYSTEM_CLASS(TestClassroomCollector, "Tests.LessonApp.TestClassroomCollector", Eng::DataAsset,
               Lessons::IClassroomActivitiesCollector)

 public:
  std::vector<Eng::Handle<Eng::DataAsset>> ActivityDescriptors() const override { return descriptors; }
  std::vector<Eng::Handle<Eng::DataAsset>> descriptors;
};
// Holds the icon sprites directly in its asset list. The base given to the runtime is the
// location-aware data asset, while the C++ base is the sprite folder collector.
class TestIconsCollector : public Quarn::Engine::AssetsFolderCollector<Eng::Sprite> {
  SYSTEM_CLASS(TestIconsCollector, "Tests.LessonApp.TestIconsCollector", Quarn::Engine::DataAssetLocationAware)
};

// Each test in this file calls this, directly or through the fixture. The function-local static
// runs the registration on the first call of the process and makes later calls do nothing.
void RegisterTestTypes() {
  static const bool registered = [] {
    RegisterLessonsPlatformTypes();
    System::TypeRegistry::Instance().Module("Tests.LessonApp").Types<TestClassroomDescriptor, TestClassroomCollector,
                                                                     TestIconsCollector>();
    return true;
  }();
  (void)registered;
}

// An empty topic cell takes the value of the row above. The row with just "Hard" therefore reads
// Math, Numbers, Counting, Count, Hard, and the row starting with Shapes still belongs to Math. In
// the first data row there is nothing above to take, so its theme, skill and detail stay without
// id. Velmora:Split appears once under Math/Shapes and once under English/Numbers on purpose, and
// several expectations depend on that.
constexpr const char* kCatalogue =
    "Section,Strand,Theme,Skill,Detail,Activity,Option\n"
    "Math,Numbers,,,,Velmora:Open,o\n"
    "Math,Numbers,Counting,Count,Easy,DuzuvezezBoard:Count,o\n"
    ",,,,,MathCount,o\n"
    ",,,,,Velmora:Both,o\n"
    ",,,,Hard,DuzuvezezBoard:Count,o\n"
    ",Shapes,Circles,Trace,Easy,Velmora:Split,o\n"
    ",,,,,Unclaimed:Thing,o\n"
    "English,Numbers,Words,Read,Easy,Velmora:Split,o\n"
    ",Letters,Abc,Choose,Easy,Velmora:Letters,o\n";

// A card's title is looked up as its activity id followed by "_Title". Math is given the text
// "Maths" so that a test can tell a localized name from an id. Velmora:Open has no title here, and
// the tests identify that card by its id.
constexpr const char* kTexts =
    "Key,English\n"
    "tag,en\n"
    "rtl,False\n"
    "Math,Maths\n"
    "English,English\n"
    "Numbers,Numbers\n"
    "DuzuvezezBoard:Count_Title,Dice race\n"
    "MathCount_Title,Counting bears\n"
    "Velmora:Both_Title,Apples and pears\n"
    "Velmora:Split_Title,Split Shapes\n"
    "Velmora:Letters_Title,Letter hunt\n";

// Nothing in these tests writes to this folder. The catalogue, the texts and the assets are
// supplied in memory or by the test server instead.
Eng::DeviceOptions EmptyContent() {
  Eng::DeviceOptions options;
  options.name = "selection";
  options.contentPath = std::filesystem::temp_directory_path() / "no-lesson-content";
  return options;
}

// The picture tests compare sprites by name, so the name is what matters here and the 4 by 4
// texture is just a carrier for it.
Eng::Handle<Eng::Sprite> MakeSprite(const std::string& name) {
  auto sprite = Eng::Sprite::Create(Eng::Texture2D::Create(4, 4, name), Eng::Rect(0, 0, 4, 4), Eng::Vector2(0.5f, 0.5f));
  sprite->SetName(name);
  return sprite;
}

// A complete application around the view: services, lesson kinds, classroom descriptors,
// configuration and a catalogue downloaded from the test's own server. The constructor returns
// after waiting for the load, so a test can open views straight away. Each test builds its own,
// which keeps the choices remembered by one test out of the next.
struct SelectionDevice {
  SelectionDevice() : localization(EmptyContent()) {
    RegisterTestTypes();
    localization.AddProvider("Selection", std::string(kTexts));
    Quarn::Engine::Localization::Localizator::Initialize(std::nullopt);
    auto layer = Quarn::Service::ServiceContainer::PermanentServices();
    layer->Add(std::make_shared<Quarn::Storage::StorageService>());
    layer->Add(std::make_shared<::Lessons::AppController>());
    layer->Add(std::make_shared<::Lessons::Account>());
    layer->Add(std::make_shared<Quarn::Assets::AssetCatalogLoader>());
    service = layer->Add(std::make_shared<Lessons::DedoreruzService>());
    layer->Add(Quarn::Serialization::CreateStreamSerializerService(Testing::LessonWireRegistry()));
    layer->Initialize();

    auto kinds = Eng::DataAsset::CreateInstance<Lessons::LessonAssetCollector>();
    // No activity id in the catalogue contains two of these names, so their order does not affect
    // the results. MathCount contains none of them and can be claimed only through its classroom
    // descriptor.
    for (const char* name : {"Classroom", "Velmora", "DuzuvezezBoard"}) {
      auto kind = Eng::DataAsset::CreateInstance<Lessons::LessonDescriptor>();
      kind->SetName(name);
      // The field is reached by its described name. The sprite is called after the kind, for
      // example "VelmoraKind", so a test can recognise the fallback picture.
      System::DescribedField<Eng::Handle<Eng::Sprite>>(*kind, "_selectionScreenSprite") = MakeSprite(std::string(name) + "Kind");
      kinds->_assets.push_back(kind);
    }
    // This collector and the classroom one below are put in the asset catalogue before the service
    // is told to load.
    Eng::AssetCatalog::AddObject(Lessons::DedoreruzService::LessonsAssetCollectorKey, kinds);
    auto classroom = Eng::DataAsset::CreateInstance<TestClassroomCollector>();
    auto descriptor = Eng::DataAsset::CreateInstance<TestClassroomDescriptor>();
    descriptor->SetName("MathCount");
    descriptor->icon = "MATHCOUNT_ICON";
    classroom->descriptors.push_back(descriptor);
    Eng::AssetCatalog::AddObject(Lessons::DedoreruzService::ClassroomActivitiesCollectorKey, classroom);
    // Created but not added to the asset catalogue. A test that wants icons adds it under the
    // view's key before opening a view; the others run with the kinds' own pictures.
    icons = Eng::DataAsset::CreateInstance<TestIconsCollector>();
    icons->_assets = {MakeSprite("mathcount_icon"), MakeSprite("velmora_both")};

    // The environment configuration: a release build downloading from the
    // loopback server.
    auto environment = Eng::DataAsset::CreateInstance<DedoreruzSpecificConfig>();
    auto config = Eng::DataAsset::CreateInstance<Halcyra::Core::Config>();
    config->SetEnvConfig(Eng::Handle<Halcyra::Core::EnvSpecificConfig>(environment.Get()));
    Eng::Resources::Register(Halcyra::Core::Config::kFileName, config);
    Testing::SetConfigField("_isDebug", false);
    Testing::SetConfigField("_classroomConfigOnlineUrl", server.Url());

    // The response is in place before the download is started.
    server.Serve(kCatalogue);
    bool loaded = false;
    // The load finishes through callbacks, so the device is pumped until the flag is set. Both the
    // flag and the wait stay inside this constructor, which keeps the captured reference valid. An
    // error is recorded as a test failure and leaves the flag false.
    service->Load([&] { loaded = true; }, [](const std::string& e) { ADD_FAILURE() << e; });
    Testing::Pump(device(), [&] { return loaded; });
  }
  Eng::Device& device() { return localization.device; }
  // A new view of the catalogue, started.
  Eng::Handle<ActivitySelectionViewInformer> Open(const std::function<bool(const LessonActivityData&)>& keep = {}) {
    // An empty filter keeps every row. A test passes one to imitate a catalogue that has changed
    // between two views.
    auto object = Eng::SceneObject::Create("ActivitySelectionView");
    auto view = object->AddComponent<ActivitySelectionViewInformer>();
    ActivitySelectionViewInformer::Rows rows;
    for (const auto& row : *service->Activities())
      if (!keep || keep(*row)) rows.push_back(row);
    view->Init(rows);
    // Init has to come before this frame. The view's Start runs in it and restores remembered
    // choices into the lists that Init has built, so callers see the restored and filtered state.
    device().StepFrame();
    return view;
  }
  // Reads the filtered list that is shown, in its order. The view's Items() holds all cards
  // whether they pass the filter or not.
  static std::vector<std::string> Ids(const Eng::Handle<ActivitySelectionViewInformer>& view) {
    std::vector<std::string> ids;
    for (const auto& card : view->Activities->ToVector()) ids.push_back(card->Id.value_or(""));
    return ids;
  }
  static std::vector<std::string> Names(const ActivitySelectionViewInformer::TopicList& list) {
    std::vector<std::string> names;
    for (const auto& item : list->ToVector()) names.push_back(item->Id.value_or("<none>"));
    return names;
  }

  // Members are destroyed in reverse order, so the icons and the service handle go first, then the
  // device, and the server goes last.
  Testing::CatalogueServer server;
  Quarn::Engine::Localization::Testing::LocalizationDevice localization;
  std::shared_ptr<Lessons::DedoreruzService> service;
  Eng::Handle<TestIconsCollector> icons;
};

// Looks at the unfiltered cards, whose order follows the first row of each id. The board game
// stands second because of its Easy row, although its Hard row comes after MathCount.
TEST(ActivitySelectionViewTest, CardsGroupRowsByIdAndOnlyClaimedActivitiesAreOffered) {
  SelectionDevice d;
  auto view = d.Open();
  std::vector<std::string> cards;
  for (const auto& card : view->Items()) cards.push_back(*card->Id);
  EXPECT_EQ(cards, (std::vector<std::string>{"Velmora:Open", "DuzuvezezBoard:Count", "MathCount", "Velmora:Both",
                                             "Velmora:Split", "Velmora:Letters"}))
      << "no lesson kind claims Unclaimed:Thing";
  const auto& board = view->Items()[1];
  EXPECT_EQ(board->Activities.size(), 2u) << "one card for both details";
  EXPECT_EQ(board->LessonDescriptor->Name(), "DuzuvezezBoard");
  EXPECT_EQ(board->LocalizedName, "Dice race");
  EXPECT_EQ(view->Items()[2]->LessonDescriptor->Name(), "Classroom") << "it has a classroom descriptor";
  EXPECT_TRUE(view->Items()[2]->ClassroomDescriptor);
  EXPECT_EQ(SelectionDevice::Names(view->Sections), (std::vector<std::string>{"Math", "English"}));
  EXPECT_EQ(view->Sections->At(0)->Name->Value(), std::optional<std::string>("Maths"));
  EXPECT_EQ(SelectionDevice::Names(view->PlayersCount), (std::vector<std::string>{"s", "m"}));
  EXPECT_EQ(view->PlayersCount->At(1)->Name->Value(), std::optional<std::string>("1-4"));
}

TEST(ActivitySelectionViewTest, TheTopicsCascadeAndEachLevelIsTestedOnItsOwn) {
  SelectionDevice d;
  auto view = d.Open();
  // Start: the first of every list, players count "1" included; the first
  // data row had no theme, skill or detail, so those lists start with an
  // item without id, which matches every row.
  EXPECT_EQ(SelectionDevice::Names(view->Strands), (std::vector<std::string>{"Numbers", "Shapes"}));
  EXPECT_EQ(SelectionDevice::Names(view->Themes), (std::vector<std::string>{"<none>", "Counting"}));
  EXPECT_EQ(SelectionDevice::Names(view->Details), (std::vector<std::string>{"<none>", "Easy", "Hard"}));
  // The board game is missing because it is for "1-4" players, and Velmora:Letters because it has
  // no Math row. Velmora:Split passes Math by its first row and Numbers by its second.
  EXPECT_EQ(SelectionDevice::Ids(view),
            (std::vector<std::string>{"Velmora:Open", "MathCount", "Velmora:Both", "Velmora:Split"}));
  EXPECT_TRUE(view->Sections->At(0)->IsSelected->Value());
  EXPECT_FALSE(view->Sections->At(1)->IsSelected->Value());

  // Players count "1-4": the board game only, for both of its details.
  view->OnPlayersCountSelected(1);
  EXPECT_EQ(SelectionDevice::Ids(view), (std::vector<std::string>{"DuzuvezezBoard:Count"}));
  // Index 2 of none, Easy, Hard. The board game passes through its second row, the only row in the
  // catalogue with Hard.
  view->OnDetailSelected(2);
  EXPECT_EQ(view->CurrentDetailId(), std::optional<std::string>("Hard"));
  EXPECT_EQ(SelectionDevice::Ids(view), (std::vector<std::string>{"DuzuvezezBoard:Count"}));
  // Hard belongs to the board game alone and that card is not for one player, so nothing is left.
  view->OnPlayersCountSelected(0);
  EXPECT_TRUE(SelectionDevice::Ids(view).empty());
  EXPECT_TRUE(view->NoGamesFound->Value());

  // English: its strands are Numbers and Letters.
  view->OnSectionToggled(nullptr, view->Sections->At(1), true);
  // The new section also moves the lower levels back to their first items. If Hard were still
  // chosen, Velmora:Split could not pass, since its rows are both Easy.
  EXPECT_EQ(SelectionDevice::Names(view->Strands), (std::vector<std::string>{"Numbers", "Letters"}));
  EXPECT_EQ(SelectionDevice::Ids(view), (std::vector<std::string>{"Velmora:Split"}));
  // The section picker reports the toggle that goes off as well; acting on that would bring Math
  // back.
  view->OnSectionToggled(nullptr, view->Sections->At(0), false);
  EXPECT_EQ(SelectionDevice::Ids(view), (std::vector<std::string>{"Velmora:Split"})) << "a toggle going off does nothing";
}

// Pins down that a card needs some matching row for each level, not one row that matches all
// levels.
TEST(ActivitySelectionViewTest, ACardPassesTheSectionThroughOneRowAndTheStrandThroughAnother) {
  SelectionDevice d;
  auto view = d.Open();
  // Math / Numbers with no theme, skill or detail: the split card's Math row
  // is under Shapes and its Numbers row under English, yet it passes.
  const auto& split = view->Items()[4];
  ASSERT_EQ(*split->Id, "Velmora:Split");
  for (const auto& row : split->Activities)
    EXPECT_FALSE(row->SectionId == std::optional<std::string>("Math") &&
                 row->StrandId == std::optional<std::string>("Numbers"));
  const auto ids = SelectionDevice::Ids(view);
  EXPECT_NE(std::find(ids.begin(), ids.end(), "Velmora:Split"), ids.end());
}

TEST(ActivitySelectionViewTest, SearchIgnoresCaseAndBlankSearchesAndCardsAreNumberedAfresh) {
  SelectionDevice d;
  auto view = d.Open();
  view->OnSectionToggled(nullptr, view->Sections->At(0), true);
  view->OnStrandSelected(1);  // Shapes
  EXPECT_EQ(SelectionDevice::Ids(view), (std::vector<std::string>{"Velmora:Split"}));
  // With the first choices this card is fourth in the list, so its number has to be recalculated
  // for each filter result.
  EXPECT_EQ(view->Activities->At(0)->Name->Value(), std::optional<std::string>("#1: Split Shapes"));

  view->OnStrandSelected(0);
  // "Apples and pears" matches in spite of the capitals, while the similar title "Counting bears"
  // does not.
  view->SearchValue->SetValue(std::string("PEARS"));
  view->OnSearchSubmitted();
  EXPECT_EQ(SelectionDevice::Ids(view), (std::vector<std::string>{"Velmora:Both"}));
  EXPECT_EQ(view->Activities->At(0)->Name->Value(), std::optional<std::string>("#1: Apples and pears"))
      << "numbered again from 1";
  view->SearchValue->SetValue(std::string("   "));
  view->OnSearchSubmitted();
  EXPECT_EQ(SelectionDevice::Ids(view).size(), 4u) << "a blank search filters nothing";
  view->SearchValue->SetValue(std::string("nothing like it"));
  view->OnSearchSubmitted();
  EXPECT_TRUE(view->NoGamesFound->Value());
  // Clearing refills the list by itself; no submit follows it here.
  view->OnClearSearch();
  EXPECT_EQ(view->SearchValue->Value(), std::optional<std::string>(""));
  EXPECT_EQ(SelectionDevice::Ids(view).size(), 4u);

  int clicks = 0;
  view->OnActivityClicked.Subscribe([&](const ActivitySelectionViewInformer::ItemPtr& card) {
    ++clicks;
    EXPECT_EQ(*card->Id, "Velmora:Open");
  });
  // Only the second call, with the toggle going on, may raise the event, hence one click from two
  // calls.
  view->OnActivityToggled(nullptr, view->Activities->At(0), false);
  view->OnActivityToggled(nullptr, view->Activities->At(0), true);
  EXPECT_EQ(clicks, 1);
}

TEST(ActivitySelectionViewTest, CardPicturesComeFromTheIconCollectorOnceItLoads) {
  SelectionDevice d;
  // Must precede Open, because Init is what starts loading the pictures.
  Eng::AssetCatalog::AddObject(ActivitySelectionViewInformer::IconsCollectorKey, d.icons);
  auto view = d.Open();
  // The icons arrive after the view has started, so further frames are run before the pictures are
  // read.
  d.device().StepFrames(2);
  const auto pictureOf = [&view](const std::string& id) {
    // An empty result means a card without a picture, and "<no card>" a card that is absent, so a
    // failure shows which of the two happened.
    for (const auto& card : view->Items())
      if (card->Id == id) return card->Image->Value() ? card->Image->Value()->Name() : std::string();
    return std::string("<no card>");
  };
  EXPECT_EQ(pictureOf("MathCount"), "mathcount_icon") << "the descriptor's icon, ignoring case";
  EXPECT_EQ(pictureOf("Velmora:Both"), "velmora_both") << "an icon named inside Velmora_Both";
  EXPECT_EQ(pictureOf("Velmora:Split"), "VelmoraKind") << "no icon: the lesson kind's picture";
  EXPECT_EQ(pictureOf("DuzuvezezBoard:Count"), "DuzuvezezBoardKind");
}

TEST(ActivitySelectionViewTest, ChoicesAreRememberedForTheNextViewAndFallBackWhenGone) {
  SelectionDevice d;
  auto first = d.Open();
  first->OnSectionToggled(nullptr, first->Sections->At(1), true);  // English
  first->OnStrandSelected(1);                                        // Letters
  first->OnPlayersCountSelected(0);
  // The text is set but not submitted: closing remembers the current value of the search field.
  first->SearchValue->SetValue(std::string("hunt"));
  first->Close();

  auto second = d.Open();
  EXPECT_TRUE(second->Sections->At(1)->IsSelected->Value());
  EXPECT_EQ(SelectionDevice::Names(second->Strands), (std::vector<std::string>{"Numbers", "Letters"}));
  EXPECT_TRUE(second->Strands->At(1)->IsSelected->Value());
  EXPECT_EQ(second->SearchValue->Value(), std::optional<std::string>("hunt"));
  EXPECT_EQ(SelectionDevice::Ids(second), (std::vector<std::string>{"Velmora:Letters"}));

  // A catalogue whose English rows offer no Letters: the remembered strand
  // falls back to the first one.
  second->Close();
  // The second view was closed with English, Letters and "hunt" still chosen, and those are what
  // this view tries to restore.
  auto third = d.Open([](const LessonActivityData& row) { return row.StrandId != std::optional<std::string>("Letters"); });
  EXPECT_TRUE(third->Sections->At(1)->IsSelected->Value()) << "English is still there";
  EXPECT_EQ(SelectionDevice::Names(third->Strands), (std::vector<std::string>{"Numbers"}));
  EXPECT_TRUE(third->Strands->At(0)->IsSelected->Value());
  // English and Numbers would leave Velmora:Split, but its title "Split Shapes" does not contain
  // "hunt".
  EXPECT_TRUE(SelectionDevice::Ids(third).empty()) << "the remembered search still applies";
}

// Runs without the fixture, so there are no services, lesson kinds or loaded catalogue. Init and
// Start must cope with empty lists, where no level has a first item to fall back to.
TEST(ActivitySelectionViewTest, AnEmptyCatalogueHasEmptyListsAndNoGames) {
  Quarn::Engine::Localization::Testing::LocalizationDevice localization(EmptyContent());
  RegisterTestTypes();
  auto object = Eng::SceneObject::Create("ActivitySelectionView");
  auto view = object->AddComponent<ActivitySelectionViewInformer>();
  view->Init({});
  localization.device.StepFrame();
  EXPECT_EQ(view->Sections->Count(), 0);
  EXPECT_EQ(view->Details->Count(), 0);
  EXPECT_TRUE(view->Items().empty());
  EXPECT_TRUE(view->NoGamesFound->Value());
  // No detail is chosen at all here, which gives the same empty answer as choosing an item without
  // id.
  EXPECT_FALSE(view->CurrentDetailId());
}

}  // namespace
}  // namespace Dedoreruz::UI
