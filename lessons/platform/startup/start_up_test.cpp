// The application's start-up on headless devices with the content pack: the
// first scene's start-up component, the permanent layer in its order (the
// places of the services that the libraries above add, too), the
// launch-address parameters (the debug menu's too), deep links read again,
// and a teacher reaching lesson selection with the catalogue's cards.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "appservices/services/debug/debug_menu.h"
#include "core/services/service_base.h"
#include "core/services/service_container.h"
#include "core/uri_helper.h"
#include "engine/storage/storage_service.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/lessons_platform_types.h"
#include "lessons/platform/startup/permanent_services_creator.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "lessons/platform/startup/app_test_support.h"
#include "lessons/platform/startup/starter.h"
#include "lessons/platform/ui/activity_selection_view.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/room/room_harness.h"
#include "ui/localization/localizator.h"

namespace Dedoreruz {
namespace {

using Testing::CatalogueServer;

// Stand-ins for the services that the libraries above this one add through
// the extension points; each notes its initialisation and whether the debug
// menu was initialised by then.
std::vector<std::string>* g_initialised = nullptr;
// Appends the service's full type name to g_initialised, with " after the menu" when the debug
// menu already has its hierarchy, which serves here as the sign that the menu was initialised. The
// menu pointer is used without a null check, so a DebugMenuController must already be registered
// in the permanent layer. With g_initialised null nothing is recorded.
void NoteInitialised(const Quarn::Service::ServiceBase& service) {
  auto menu = Quarn::Service::ServiceContainer::PermanentServices()
                  ->GetService<Halcyra::Gamelib::DebugMenu::DebugMenuController>();
  if (g_initialised)
    g_initialised->push_back(System::GetTypeOf(service).FullName() + (menu->Hierarchy() ? " after the menu" : ""));
}
// (Three separate classes: the layer files a service under each of its
// base types, so they share none below ServiceBase.)
class ClassroomStub : public Quarn::Service::ServiceBase {
  // The quoted name is what System::GetTypeOf(...).FullName() gives for this class, and the
  // expected lists below compare against it, so the two must change together.
  SYSTEM_CLASS(ClassroomStub, "Tests.Startup.ClassroomStub", Quarn::Service::ServiceBase)

 public:
  void Initialize() override {
    // The base initialisation runs first, so the note is taken once the service's own base part is
    // done.
    ServiceBase::Initialize();
    NoteInitialised(*this);
  }
};
class PartnerCourseStub : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(PartnerCourseStub, "Tests.Startup.PartnerCourseStub", Quarn::Service::ServiceBase)

 public:
  void Initialize() override {
    ServiceBase::Initialize();
    NoteInitialised(*this);
  }
};
class PartnerDataStub : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(PartnerDataStub, "Tests.Startup.PartnerDataStub", Quarn::Service::ServiceBase)

 public:
  void Initialize() override {
    ServiceBase::Initialize();
    NoteInitialised(*this);
  }
};
// Declared ahead of the registration macro that takes its name. The extension test calls it from
// its configure callback, before the scene that adds these services is loaded.
void RegisterStartUpTestTypes();
SYSTEM_TYPE_REGISTRATION(RegisterStartUpTestTypes, "Tests.Startup", module, RegisterLessonsPlatformTypes) {
  module.Types<ClassroomStub, PartnerCourseStub, PartnerDataStub>();
}

// Devices on one in-process room relay, started from the content pack's
// first scene with a launch address, the catalogue served on loopback.
class StartUpRig : public ::testing::Test {
 protected:
  // Brings up one device and leaves it one frame past the loading of the first scene. The address
  // and the configuration fields are set before LoadScene because the start-up reads them. The
  // device scope opened here ends on return, so a test must open its own Scope on the returned
  // device before it touches services, configuration or application state.
  Eng::Device& Start(const std::string& name, const std::string& launchAddress,
                     const std::function<void()>& configure = nullptr) {
    auto& device = harness.AddDevice(name);
    Eng::Device::Scope scope(device);
    Testing::RegisterContentPackTypes();
    Eng::ApplicationState::SetAbsoluteURL(launchAddress);
    // Points the catalogue download at this fixture's own server; its address is known only at run
    // time, so it can't stand in the content pack.
    Testing::SetConfigField("_classroomConfigOnlineUrl", server.Url());
    // Runs after the fixture's own settings and can therefore override them. The device is current
    // here, so configuration fields and PermanentServicesCreator::Extensions() written by the
    // callback belong to this device.
    if (configure) configure();
    Eng::SceneManager::LoadScene("Scenes/Start");
    device.StepFrame();
    return device;
  }
  // Steps the relay and the devices about once a millisecond until the
  // predicate holds (the catalogue arrives on another thread).
  bool RunUntil(const std::function<bool()>& until, double seconds = 10) {
    // The limit is real time, not device frames: the default of 10 seconds becomes 10000 ms, and
    // the fraction below a millisecond is cut off. A steady clock keeps changes of the system time
    // from shortening or stretching the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
      // Tested before stepping, so a condition that already holds costs no frame.
      if (until()) return true;
      harness.StepFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last test after the deadline, so a condition met by the final step still counts, and a
    // limit of zero still asks once.
    return until();
  }
  // Gives the current device's application state as T, or null when the state is of another type
  // or there is none. Tests use it as a truth value to ask which state the application is in.
  template <class T>
  static std::shared_ptr<T> CurrentState() {
    return std::dynamic_pointer_cast<T>(::Lessons::AppController::State());
  }

  // Declared before the harness, so it is built first and destroyed last: the devices that load
  // from this server are gone before it stops. Swapping the two members would reverse that.
  CatalogueServer server;
  // The options are filled by a lambda that is called on the spot, because the harness needs its
  // content path at construction.
  Net::RoomHarness harness{[] {
    Net::RoomHarness::Options options;
    options.contentPath = Testing::LessonContentPath();
    return options;
  }()};
};

// Starts with playerType=EMPTY so that nothing connects and the result of the start-up can be
// inspected at rest. No extension point is filled here, so the classroom and partner places are
// absent and fifteen services remain.
TEST_F(StartUpRig, TheFirstSceneFillsThePermanentLayerInItsOrderAndInitialisesIt) {
  auto& device = Start("teacher", "lessons://app/?playerType=EMPTY");
  Eng::Device::Scope scope(device);

  auto layer = Quarn::Service::ServiceContainer::PermanentServices();
  // Fatal on failure, since the checks below read services that would be incomplete in a layer
  // that was not initialised.
  ASSERT_TRUE(layer->IsInitialized());
  std::vector<std::string> order;
  // Services() is compared by full type name in sequence, so a service that is missing, added or
  // moved fails the test. A deliberate change to CreatePermanentServices needs the same change in
  // this list.
  for (const auto& service : layer->Services()) order.push_back(System::GetTypeOf(*service).FullName());
  EXPECT_EQ(order, (std::vector<std::string>{
                       "Quarn.Storage.StorageService",
                       "Dedoreruz.DedoreruzController",
                       "Halcyra.Gamelib.Account.AuthInfoProvider",
                       "Halcyra.Gamelib.RemoteServices.InternetReachabilityCheckerService",
                       "GameLib.Code.Localizations.LocalizationsService",
                       "Halcyra.Gamelib.DebugMenu.DebugMenuController",
                       "Halcyra.Gamelib.Core.EngineEventProxy",
                       "Lessons.Account",
                       "Quarn.Assets.AssetCatalogLoader",
                       "Dedoreruz.Lessons.DedoreruzService",
                       "Lessons.UI.UIController",
                       "Dedoreruz.DebugSummaryInfo",
                       "Dedoreruz.RoomDebugInfo",
                       "Dedoreruz.DedoreruzDebugInfo",
                       "Quarn.Serialization.StreamSerializerService`1[Quarn.Serialization.EngineStreamSerializer]",
                   }));
  // The debug menu over its template, shown while its test holds; the
  // debug infos' buttons in its main group, in registration order.
  auto menu = layer->GetService<Halcyra::Gamelib::DebugMenu::DebugMenuController>();
  EXPECT_EQ(menu->PrefabPath(), "DebugPanel");
  // The hierarchy exists although the menu is hidden: the template is built at initialisation, and
  // visibility is a separate matter. FindGroup below relies on it.
  ASSERT_TRUE(menu->Hierarchy());
  EXPECT_FALSE(menu->Visible()) << "the release configuration enables no debug buttons";
  std::vector<std::string> mainButtons;
  for (const auto& button : menu->FindGroup("MainGroup")->Buttons) mainButtons.push_back(button->Title());
  EXPECT_EQ(mainButtons, (std::vector<std::string>{"Reset", "Info", "Network", "Vardeni"}));
  // The controller is found as the application controller too.
  EXPECT_EQ(layer->GetService<::Lessons::AppController>(), ::Lessons::AppController::Instance());
  // Checks that a handler was set, without calling it; calling it would issue the connect command.
  EXPECT_TRUE(::Lessons::AppController::OnCheckConnectionPress());

  // The layer refuses later additions.
  device.Log().Clear();
  // A refused addition returns null and logs an error that names the layer in quotes. The list is
  // checked for being empty before back() is used on it, which would otherwise be undefined.
  EXPECT_FALSE(layer->Add(std::make_shared<Quarn::Storage::StorageService>()));
  ASSERT_FALSE(device.Log().Messages(Eng::LogType::Error).empty());
  EXPECT_NE(device.Log().Messages(Eng::LogType::Error).back().find("'Permanent'"), std::string::npos);

  // The start-up's other steps.
  EXPECT_TRUE(Starter::IsInstantiated());
  EXPECT_TRUE(Quarn::Sound::SoundPlayer::IsInstantiated());
  EXPECT_TRUE(Network::NetworkService::IsInstantiated());
  EXPECT_EQ(device.Clock().TargetFrameRate(), 60);
  // The launch address is kept word for word, including the case of the parameter's value.
  EXPECT_EQ(Quarn::Uri::UriHelper::DummyUrlString(), std::optional<std::string>("lessons://app/?playerType=EMPTY"));
  EXPECT_TRUE(Eng::SceneObject::Find("[Static Pool]")) << "the initialisation state ran";
  EXPECT_TRUE(CurrentState<::Lessons::States::InitializationGameState>())
      << "an empty role connects nothing and the first state stays";
  auto language = Quarn::Engine::Localization::Localizator::CurrentLanguage();
  // Fatal on failure, because the text lookup that follows depends on a language having been
  // chosen.
  ASSERT_TRUE(language);
  EXPECT_EQ(Quarn::Engine::Localization::Localizator::GetString("ZJQ_Loading"), "Loading...");
}

// The classroom service (12th) and the partner course's two services (13th,
// 14th) come from the libraries above; they join between the catalogue
// service and the UI controller and are initialised in that order, after
// the debug menu.
TEST_F(StartUpRig, TheLibrariesAboveAddTheirServicesAtTheirPlaces) {
  std::vector<std::string> initialised;
  // Set before Start because the layer is initialised inside it, while the first scene loads. The
  // pointer refers to a local vector, so it must be cleared again before this test ends.
  g_initialised = &initialised;
  auto& device = Start("teacher", "lessons://app/?playerType=EMPTY", [] {
    RegisterStartUpTestTypes();
    // Filled from the configure callback, so the entries land in the new device's slot before its
    // start-up reads them.
    auto& extensions = PermanentServicesCreator::Extensions();
    extensions.AddClassroomService = [](Quarn::Service::ServiceContainerLayer& layer) {
      layer.Add<ClassroomStub>(std::make_shared<ClassroomStub>());
    };
    extensions.AddPartnerCourseServices = [](Quarn::Service::ServiceContainerLayer& layer) {
      // The order of these two additions is the order checked below, both for the places in the
      // layer and for the initialisation.
      layer.Add<PartnerCourseStub>(std::make_shared<PartnerCourseStub>());
      layer.Add<PartnerDataStub>(std::make_shared<PartnerDataStub>());
    };
  });
  // The start-up is over and the notes are complete; clearing the pointer keeps later
  // initialisations in other tests from writing into a vector that no longer exists.
  g_initialised = nullptr;
  Eng::Device::Scope scope(device);
  std::vector<std::string> order;
  for (const auto& service : Quarn::Service::ServiceContainer::PermanentServices()->Services())
    order.push_back(System::GetTypeOf(*service).FullName());
  // Fifteen services of the plain start-up plus the three added here. Fatal on failure, as the
  // slice below needs at least fifteen entries.
  ASSERT_EQ(order.size(), 18u);
  // The slice covers indexes 9 to 14: the catalogue service at 9, the three additions at 10 to 12,
  // then the UI controller and the debug summary, which shows that the later services moved back
  // by three.
  EXPECT_EQ(std::vector<std::string>(order.begin() + 9, order.begin() + 15),
            (std::vector<std::string>{"Dedoreruz.Lessons.DedoreruzService", "Tests.Startup.ClassroomStub",
                                      "Tests.Startup.PartnerCourseStub", "Tests.Startup.PartnerDataStub",
                                      "Lessons.UI.UIController", "Dedoreruz.DebugSummaryInfo"}));
  // The debug menu sits at index 5 and the additions start at index 10, so its hierarchy is there
  // when they are initialised. The suffix would be missing if the layer initialised in another
  // order.
  EXPECT_EQ(initialised, (std::vector<std::string>{"Tests.Startup.ClassroomStub after the menu",
                                                   "Tests.Startup.PartnerCourseStub after the menu",
                                                   "Tests.Startup.PartnerDataStub after the menu"}));
}

// Runs a table of launch addresses, each on a device of its own, and compares the three values
// that the start-up derives from them. The rows show the precedence: a "lessonId" makes a pupil
// even when it is empty or when "playerType" says TEACHER, and an unknown role falls back to the
// teacher.
TEST_F(StartUpRig, TheLaunchAddressSetsTheRoleTheRegionAndTheJoinAnySwitch) {
  struct Case {
    const char* name;
    const char* address;
    // Written to "_allowAdminUrlParameters" before the start. Joining any room needs both this
    // switch and the value "any": "lessonId=any" without the switch gives a pupil with joinAny
    // false, and so does "Room_1" with it.
    bool adminAllowed;
    PlayerType role;
    bool joinAny;
    const char* region;
  };
  const std::vector<Case> cases = {
      {"no address", "", false, PlayerType::Teacher, false, "eu"},
      {"teacher in mixed case", "lessons://app/?playerType=tEaChEr", false, PlayerType::Teacher, false, "eu"},
      {"pupil", "lessons://app/?playerType=PUPIL", false, PlayerType::Pupil, false, "eu"},
      {"another value", "lessons://app/?playerType=guest", false, PlayerType::Teacher, false, "eu"},
      {"empty", "lessons://app/?playerType=empty", false, PlayerType::Empty, false, "eu"},
      {"a link names the room", "lessons://app/?region=us&lessonId=Classroom_abc&playerType=TEACHER", false,
       PlayerType::Pupil, false, "us"},
      {"an empty room name", "lessons://app/?lessonId=", false, PlayerType::Pupil, false, "eu"},
      {"any without the admin switch", "lessons://app/?lessonId=any", false, PlayerType::Pupil, false, "eu"},
      {"any with the admin switch", "lessons://app/?lessonId=any", true, PlayerType::Pupil, true, "eu"},
      {"a room name with the admin switch", "lessons://app/?lessonId=Room_1", true, PlayerType::Pupil, false, "eu"},
      {"an address that cannot be read", "not an address at all", false, PlayerType::Teacher, false, "eu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Devices pile up on the one harness during the loop, so the case's name also serves as the
    // device's name. The lambda may capture the case by reference because Start calls it before
    // returning.
    auto& device = Start(c.name, c.address, [&c] { Testing::SetConfigField("_allowAdminUrlParameters", c.adminAllowed); });
    Eng::Device::Scope scope(device);
    // Read inside the scope of the case's device; each device has its own configuration, so one
    // case's address does not leak into the next.
    const auto& config = Testing::SpecificConfig();
    EXPECT_EQ(config.PlayerType(), c.role);
    EXPECT_EQ(config.JoinAnyRoom(), c.joinAny);
    EXPECT_EQ(config.CloudRegion(), c.region);
  }
}

// "debugPanel": exactly "true" shows the debug menu, anything else hides it,
// absent leaves the menu's own test (the configuration's debug buttons);
// the address's choice outlasts the menu's refresh, which asks its test
// again once a second.
TEST_F(StartUpRig, TheDebugPanelParameterShowsOrHidesTheDebugMenu) {
  // Each row pairs an address with the configuration's own setting. In the rows that carry the
  // parameter the two disagree, so the expected result shows that the address wins: "true" shows
  // the menu with the buttons disabled, "TRUE" hides it with them enabled.
  struct Case {
    const char* name;
    const char* address;
    bool debugButtons;
    bool visible;
  };
  const std::vector<Case> cases = {
      {"true", "lessons://app/?debugPanel=true&playerType=EMPTY", false, true},
      {"TRUE", "lessons://app/?debugPanel=TRUE&playerType=EMPTY", true, false},
      {"an empty value", "lessons://app/?debugPanel=&playerType=EMPTY", true, false},
      {"absent, release", "lessons://app/?playerType=EMPTY", false, false},
      {"absent, debug buttons", "lessons://app/?playerType=EMPTY", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the start-up, because the menu is already expected in its final state after the
    // single frame that Start runs.
    auto& device = Start(c.name, c.address, [&c] { Testing::SetConfigField("EnableDebugButtons", c.debugButtons); });
    Eng::Device::Scope scope(device);
    auto menu = Quarn::Service::ServiceContainer::PermanentServices()
                    ->GetService<Halcyra::Gamelib::DebugMenu::DebugMenuController>();
    EXPECT_EQ(menu->Visible(), c.visible);
    // The menu's own flag and the active state of its scene object are checked apart, since a flag
    // that changed without the object would leave the screen wrong.
    EXPECT_EQ(menu->Hierarchy()->GetSceneObject()->ActiveSelf(), c.visible);
    device.StepFrames(150);  // 2.5 s: two refreshes
    EXPECT_EQ(menu->Visible(), c.visible) << "after the menu's refreshes";
  }
}

// Follows one device through three links: "true" shows the menu, a link without the parameter
// leaves it shown, and "false" hides it. The visibility is tested straight after the first and the
// last link, with no frame between, so the link itself must apply the change.
TEST_F(StartUpRig, ADeepLinkShowsOrHidesTheDebugMenuOnlyWhenItNamesIt) {
  auto& device = Start("teacher", "lessons://app/?playerType=EMPTY");
  Eng::Device::Scope scope(device);
  auto menu = Quarn::Service::ServiceContainer::PermanentServices()
                  ->GetService<Halcyra::Gamelib::DebugMenu::DebugMenuController>();
  // The starting point has to be hidden, or the first link would prove nothing.
  ASSERT_FALSE(menu->Visible());
  Eng::ApplicationState::ActivateDeepLink("lessons://app/?debugPanel=true&playerType=EMPTY");
  EXPECT_TRUE(menu->Visible());
  Eng::ApplicationState::ActivateDeepLink("lessons://app/?playerType=EMPTY");
  // At 60 frames a second 90 frames are 1.5 s, long enough for the menu's once-a-second refresh to
  // ask its test again. The earlier request of "true" must survive that.
  device.StepFrames(90);
  EXPECT_TRUE(menu->Visible()) << "a link without the parameter changes nothing";
  Eng::ApplicationState::ActivateDeepLink("lessons://app/?debugPanel=false&playerType=EMPTY");
  EXPECT_FALSE(menu->Visible());
  // The hidden state has to outlast a refresh as well, which it does because a stored request of
  // false is still a request.
  device.StepFrames(90);
  EXPECT_FALSE(menu->Visible());
}

// Shows which values a later link resets and which it keeps, all on one running device. The
// upper-case "ANY" also counts as "any" once the admin switch is on.
TEST_F(StartUpRig, ADeepLinkIsReadAgainAndConnectsAgain) {
  auto& device = Start("pupil", "lessons://app/?lessonId=ANY&region=us",
                       [] { Testing::SetConfigField("_allowAdminUrlParameters", true); });
  Eng::Device::Scope scope(device);
  // Held by reference, so the checks after each link see the values as that link left them.
  auto& config = Testing::SpecificConfig();
  ASSERT_EQ(config.PlayerType(), PlayerType::Pupil);
  ASSERT_TRUE(config.JoinAnyRoom());
  ASSERT_EQ(config.CloudRegion(), "us");

  // No "lessonId": the switch stays, the role and the region fall back.
  Eng::ApplicationState::ActivateDeepLink("lessons://app/?playerType=EMPTY");
  EXPECT_EQ(Quarn::Uri::UriHelper::DummyUrlString(), std::optional<std::string>("lessons://app/?playerType=EMPTY"));
  EXPECT_EQ(config.PlayerType(), PlayerType::Empty);
  // Role and region return to what the new address gives, here Empty and the default "eu", while
  // the join-any switch changes only with a link that carries "lessonId".
  EXPECT_TRUE(config.JoinAnyRoom());
  EXPECT_EQ(config.CloudRegion(), "eu");

  // A teacher's link: the connect command runs again, in the new role.
  Eng::ApplicationState::ActivateDeepLink("lessons://app/?playerType=teacher&region=asia");
  EXPECT_EQ(config.PlayerType(), PlayerType::Teacher);
  EXPECT_EQ(config.CloudRegion(), "asia");
  // Checked without stepping a frame: the link has already moved the application out of the first
  // state by the time ActivateDeepLink returns.
  EXPECT_TRUE(CurrentState<States::ConnectGameState>()) << "connecting as a teacher";
}

// An empty address means the teacher role, as in the table of launch addresses, so this start
// connects by itself and goes on to lesson selection. It is the one test here that waits for the
// catalogue to arrive.
TEST_F(StartUpRig, ATeacherReachesLessonSelectionWithTheCataloguesCards) {
  auto& device = Start("teacher", "");
  Eng::Device::Scope scope(device);
  auto ui = ::Lessons::AppController::UI();
  ASSERT_TRUE(ui);
  // Gives the selection view only while the application is in the lesson selection state and the
  // view is open, otherwise null. Asking for both keeps the wait from ending on a view whose state
  // has not been entered yet.
  const auto selection = [&]() -> Eng::Handle<UI::ActivitySelectionViewInformer> {
    if (!CurrentState<States::LessonSelectionGameState>()) return nullptr;
    for (const auto& view : ui->OpenViews())
      if (auto found = view.As<UI::ActivitySelectionViewInformer>()) return found;
    return nullptr;
  };
  // Fatal when ten seconds pass without the view, since the rest of the test reads from it.
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(selection()); }));
  harness.StepFrame();  // the view's start restores the choices

  // Looked up again after the extra step instead of being kept from the wait, so the checks run on
  // the view that is open now.
  auto view = selection();
  ASSERT_TRUE(view);
  EXPECT_EQ(ui->OpenViews().size(), 1u) << "the loading view was closed with every other listed view";
  std::vector<std::string> cards;
  // Items() holds the whole catalogue in its order, before any filter. A card without an id
  // becomes an empty string and shows up as a difference in the comparison instead of throwing.
  for (const auto& card : view->Items()) cards.push_back(card->Id.value_or(""));
  // One partner card per activity of the course.
  EXPECT_EQ(cards, (std::vector<std::string>{"DuzuvezezBoard:Counting",
                                             "Velmora:CountItems_3", "Velmora:CountSeaCreatures_3", "Velmora:FindNumbersCubes_3", "Velmora:PickBalloon_4", "Velmora:Kites_3", "Velmora:Tennis_3", "Velmora:CountBerriesInMixer_3", "Velmora:Conveyor_3", "Velmora:FindBucketInSandbox_3", "Velmora:FindTheWay_3", "Velmora:PlaceToRightPosition_3", "Velmora:PlaceToRightPositionWithFlowers_3", "Velmora:PlaceMagnets_3", "Velmora:ConnectPairs_3", "Velmora:FindNumberOnSticker_3", "Velmora:ColorByNumber_3", "Velmora:PaintObjects_3", "Velmora:Paint4IdenticalForms_3",
                                             "Puzzles:NumberOrder",
                                             "MathChooseTenFrameVoiceNumber",
                                             "MathChooseBiggestByTenFrame", "MathChooseSmallestByTenFrame",
                                             "MathChooseNumberDifferenceByTenFrame", "MathChooseNumberSumByTenFrame",
                                             "MathChooseNumberByDiceOneMoreOneLess",
                                             "MathChooseCardsByNumber",
                                             "MathNumberBondsChooseTerms",
                                             "MathNumberBondsMakeNumberBondTwoTypesCrystals",
                                             "MathNumberBondsMakeNumberBondGears",
                                             "MathNumberBondsChooseAllTermsWithSum",
                                             "MathNumberBondsChooseTermsWithSum",
                                             "DuzuvezezBoard:Addition",
                                             "MathNumberGatesWithCounter", "MathChooseNumberByCrystalsCounter",
                                             "MathChooseNumberMissingWithCounter", "MathChooseNumberByDiceNumberPath",
                                             "MathNumberBondsChooseSumWithCounter",
                                             "MathNumberBondsChooseTermsWithCounter",
                                             "MathChooseNumberLeftAfterSubtractionWithCounter",
                                             "MathPreassesmentAmountDigit", "MathSummativeBlock1",
                                             "MathSummativeChoosePlateWithAmount",
                                             "MathSummativeChoosePlateWithPatterns", "MathSummativeMakePlateWithNumber",
                                             "MathPreassesmentColoring",
                                             "MathPreassesmentMakeNumberWall",
                                             "MathPreassesmentSearchForNumbers",
                                             "MathSummativeMakeBridge",
                                             "MathCuisenaireRodsCarChooseRod",
                                             "MathCuisenaireRodsCarPutWhiteRods",
                                             "MathCuisenaireRodsMakeAnimal",
                                             "MathCuisenaireRodsMakeLadder",
                                             "MathCuisenaireRodsWall",
                                             "MathCuisenaireRodsMakeTrain",
                                             "MathChooseTraysEqual", "MathChooseTraysBiggestSmallest",
                                             "MathChooseBeadOneMoreOneLess", "MathChooseLastTurtle",
                                             "MathChooseNumberByBubbleBox",
                                             "MathMoveNumbers", "MathMoveNumbers5_1",
                                             "MathMoveBuoysRightPlace",
                                             "MathMakeTraysOneMoreOneLess", "MathMakeTenFrameWithColors",
                                             "MathSearch", "MathTutorialGate",
                                             "MathMoveApplesTwoRopes", "MathHideAndSickMathrack5",
                                             "MathMakeMathrackOneMoreOneLess", "MathMoveApplesByBubbleMathrack",
                                             "Velmora:MeltIce_b", "Velmora:MeltIce_a", "Velmora:ChooseLetter_b", "Velmora:TraceOutline_b", "Velmora:TraceOutline_d", "Velmora:PaintWithPencil_a", "Velmora:PlaceAnimal_pets", "DuzuvezezBoard:SayTheWord",
                                             "DuzuvezezBoard:FindThePicture"}));
  // The first item of every list is chosen at first, the players count
  // "1" too: of the easy counting cards the board game drops out.
  std::vector<std::string> shown;
  // Activities holds the cards left after the filters. Eighteen titles remain, as many as there
  // are Velmora cards in the first block above; the board card ahead of them is gone and the
  // numbering starts at #1 without a gap.
  for (const auto& card : view->Activities->ToVector()) shown.push_back(card->Name->Value().value_or(""));
  EXPECT_EQ(shown, (std::vector<std::string>{
                      "#1: Count the pictures", "#2: Sea creatures in the nets", "#3: The cup of dice",
                      "#4: Pick the balloons", "#5: The kites", "#6: The ball machines", "#7: Berries in the mixer",
                      "#8: Fruits on the conveyor", "#9: Buckets in the sandbox", "#10: Find the way",
                      "#11: Each in its place", "#12: Flowers in their places", "#13: The magnets on the board",
                      "#14: Connect the pairs", "#15: The number stickers", "#16: Colour by numbers",
                      "#17: Paint the pictures", "#18: Fill the same moulds"}));
  EXPECT_FALSE(view->NoGamesFound->Value());
  // The detail chosen at first is the easy one, which is why the list above holds just the easy
  // counting cards.
  EXPECT_EQ(view->CurrentDetailId(), std::optional<std::string>("Easy"));
  // Fatal on failure, because the next line reads the first section by index.
  ASSERT_EQ(view->Sections->Count(), 2);
  EXPECT_EQ(view->Sections->At(0)->Name->Value(), std::optional<std::string>("Maths"));
}

}  // namespace
}  // namespace Dedoreruz
