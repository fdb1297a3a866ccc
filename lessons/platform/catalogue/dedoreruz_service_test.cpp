// The catalogue service's load against a real loopback HTTP server: the
// three parts, the "Config.csv" copy and its two log lines, the
// rows linked in file order (the same references on two devices), the
// failures that end in an error (server down, error status, malformed,
// empty), the joined second load, and the debug build's address.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/serialization/data_linker.h"
#include "core/serialization/engine_stream_serializer.h"
#include "engine/assets/downloads.h"
#include "core/services/service_container.h"
#include "engine/assets/asset_catalog_loader.h"
#include "engine/storage/storage_service.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/lessons_test_support.h"
#include "lessons/platform/records/lesson_records.h"
#include "lessons/platform/startup/app_test_support.h"
#include "platform/engine/assets/file_system.h"
#include "platform/runtime/described_fields.h"
#include "platform/web/fake_transport.h"
#include "appservices/config/config.h"

namespace Dedoreruz::Lessons {
namespace {

namespace fs = std::filesystem;
using Testing::CatalogueServer;
using Testing::Pump;

// The rows of the content's catalogue that name an activity (the sixth
// column of a line), counted from the file so that new rows need no edit
// here.
int CatalogueRows() {
  std::istringstream lines(Dedoreruz::Testing::ReadContentFile("Catalogue/Config.csv"));
  int rows = 0;
  std::string line;
  // The getline in the loop's first clause throws the header line away.
  for (std::getline(lines, line); std::getline(lines, line);) {
    // Splits at every comma and knows no quotes, so the count holds only while the first six
    // columns contain no quoted commas. A line "S,St,T,K,D,X" counts once, while "S,St,T,K,D," has
    // no sixth cell to read and does not count.
    std::istringstream cells(line);
    std::string cell;
    for (int column = 0; column < 6 && std::getline(cells, cell, ','); ++column)
      if (column == 5 && !cell.empty()) ++rows;
  }
  return rows;
}
// Read during static initialisation, so the content file has to be reachable before the tests run.
const int kCatalogueRows = CatalogueRows();

// A device with the services the catalogue load uses, on the application's
// content, its catalogue address pointing at `url`.
struct CatalogueDevice {
  // Tests that pass a persistent folder can let two devices, one after the other, find the same
  // "Config.csv" copy.
  explicit CatalogueDevice(const std::string& url, std::string name = "teacher", fs::path persistent = {})
      : device(Testing::LessonDeviceOptions(std::move(name), std::move(persistent))) {
    Testing::RegisterContentPackTypes();
    auto layer = Quarn::Service::ServiceContainer::PermanentServices();
    layer->Add(std::make_shared<Quarn::Storage::StorageService>());
    layer->Add(std::make_shared<::Lessons::AppController>());
    layer->Add(std::make_shared<::Lessons::Account>());
    layer->Add(std::make_shared<Quarn::Assets::AssetCatalogLoader>());
    // Kept with its own type, as the tests call it directly. It is added before Initialize, which
    // makes it the device's Instance.
    service = layer->Add(std::make_shared<DedoreruzService>());
    serializer = layer->Add(Quarn::Serialization::CreateStreamSerializerService(Testing::LessonWireRegistry()));
    layer->Initialize();
    // Load reads the address when it is called, so a test may still change it after construction.
    Testing::SetConfigField("_classroomConfigOnlineUrl", url);
    // Drops the lines logged during the set-up, so Logged sees only what the test causes.
    device.Log().Clear();
  }

  // Loads and steps until the load has ended; the error text, if any.
  std::optional<std::string> Load() {
    // Set by either callback, so the pump below stops on success and on failure alike. On a
    // service that is already loaded it is set before Load returns.
    bool ended = false;
    std::optional<std::string> error;
    service->Load([&] { ended = true; }, [&](const std::string& e) {
      ended = true;
      error = e;
    });
    EXPECT_TRUE(Pump(device, [&] { return ended; }));
    // Empty after a success, but also if the pump gave up; the expectation above tells the two
    // apart.
    return error;
  }
  std::vector<std::string> Lines(Eng::LogType type) { return device.Log().Messages(type); }
  // Looks for a part of a line, so a test can leave out text that varies.
  bool Logged(Eng::LogType type, const std::string& text) {
    for (const auto& line : Lines(type))
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  // Member order matters: the device is built first and destroyed last, and the scope that makes
  // it current encloses the life of the two service pointers.
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::shared_ptr<DedoreruzService> service;
  std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> serializer;
};

// Runs two devices one after the other on the same folder: the first finds no copy and has to save
// one, the second finds it up to date. The differing log lines show which way each load took.
TEST(DedoreruzServiceTest, ALoadReadsTheThreePartsSavesTheCopyAndLinksTheRowsInFileOrder) {
  CatalogueServer server;
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("catalogue-copy-" + std::to_string(::getpid()));
  // A folder left from an earlier run would make the first load find a copy and take the other
  // way.
  fs::remove_all(folder);
  {
    CatalogueDevice d(server.Url(), "first", folder);
    EXPECT_EQ(DedoreruzService::Instance(), d.service);
    // Counts the raises, to show that one load raises Loaded once.
    int loadedEvents = 0;
    auto counter = d.service->Loaded.Subscribe([&] { ++loadedEvents; });
    EXPECT_EQ(d.Load(), std::nullopt);
    EXPECT_TRUE(d.service->IsLoaded());
    EXPECT_EQ(loadedEvents, 1);

    ASSERT_TRUE(d.service->LessonAssetCollector());
    std::vector<std::string> kinds;
    for (const auto& kind : d.service->LessonAssetCollector()->Assets()) kinds.push_back(kind->Name());
    EXPECT_EQ(kinds, (std::vector<std::string>{"Classroom", "Velmora", "DuzuvezezBoard", "Puzzles"}));
    EXPECT_TRUE(d.service->ClassroomActivitiesCollector());

    ASSERT_TRUE(d.service->Activities());
    const auto& rows = *d.service->Activities();
    // Asserted, because the lines below use the first row and index the list.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kCatalogueRows));
    EXPECT_EQ(rows.front()->Id, std::optional<std::string>("DuzuvezezBoard:Counting"));
    auto* linker = d.serializer->Serializer().Linker();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NE(rows[i]->BufferIndex(), 0) << "a permanent link";
      // Strictly rising numbers show that the rows were linked in the order of the file.
      if (i > 0) {
        EXPECT_GT(rows[i]->BufferIndex(), rows[i - 1]->BufferIndex()) << "in file order";
      }
    }
    // The list of linked objects is on the concrete linker and not on the interface.
    auto* dataLinker = dynamic_cast<Quarn::Serialization::DataLinker*>(linker);
    ASSERT_TRUE(dataLinker);
    // Equal sizes show that the load linked the rows and nothing else; the loop then compares
    // pointers, so each link must be the same object as the row.
    ASSERT_EQ(dataLinker->Objects().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(dataLinker->Objects()[i], rows[i]);

    const std::string copy = Eng::File::ReadAllText(Eng::Path::Combine(folder.string(), "Config.csv"));
    // The copy is saved with normalised line endings, so the content file has to be normalised
    // before the two are compared.
    EXPECT_EQ(copy, Quarn::Downloading::AssetDownloaderUtil::NormalizeLineEndings(
                        Testing::ReadContentFile("Catalogue/Config.csv")));
    EXPECT_TRUE(d.Logged(Eng::LogType::Log, "[DedoreruzService] Config updated and loaded url:" + server.Url() + "!"));

    // Loaded: both entry points act at once and nothing is downloaded again.
    bool now = false;
    // No pump between the call and the check: the action must run inside InvokeOnLoaded.
    d.service->InvokeOnLoaded([&] { now = true; });
    EXPECT_TRUE(now);
    bool again = false;
    // An empty error callback is allowed.
    d.service->Load([&] { again = true; }, nullptr);
    EXPECT_TRUE(again);
    // The catalogue is the one part that comes from this server, so a single request also shows
    // that the second Load downloaded nothing.
    EXPECT_EQ(server.server.Requests().size(), 1u);
  }
  {
    // The same text again: the copy is up to date, the rows still come from
    // the download.
    CatalogueDevice d(server.Url(), "second", folder);
    EXPECT_EQ(d.Load(), std::nullopt);
    // The rows are there although nothing was saved, since the unchanged text is parsed as well.
    EXPECT_EQ(d.service->Activities()->size(), static_cast<std::size_t>(kCatalogueRows));
    EXPECT_TRUE(d.Logged(Eng::LogType::Log, "[DedoreruzService] Config loaded url:" + server.Url() + "!"));
    // The counterpart of the check above: the copy was not taken for outdated.
    EXPECT_FALSE(d.Logged(Eng::LogType::Log, "Config updated"));
  }
  fs::remove_all(folder);
}

TEST(DedoreruzServiceTest, ACopyThatCannotBeWrittenIsLoggedAndTheLoadGoesOn) {
  CatalogueServer server;
  const fs::path folder = fs::temp_directory_path() / ("catalogue-blocked-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  // Puts a directory that is not empty where the copy should go, so the file can be neither
  // created nor replaced.
  fs::create_directories(folder / "Config.csv" / "in the way");
  {
    CatalogueDevice d(server.Url(), "blocked", folder);
    // A failed save must not turn into an error of the load.
    EXPECT_EQ(d.Load(), std::nullopt);
    EXPECT_EQ(d.service->Activities()->size(), static_cast<std::size_t>(kCatalogueRows));
    EXPECT_TRUE(d.Logged(Eng::LogType::Error, "[DedoreruzService] The catalogue copy was not saved: "));
  }
  fs::remove_all(folder);
}

TEST(DedoreruzServiceTest, ALessonKindListsItsAssetsForTheDevicesRole) {
  CatalogueServer server;
  CatalogueDevice d(server.Url());
  // Built by hand and not loaded, so the test decides what each field refers to.
  auto kind = Eng::DataAsset::CreateInstance<LessonDescriptor>();
  using Field = std::shared_ptr<Quarn::Assets::AssetReferenceField<::Lessons::UI::ViewInformer>>;
  // The guids are never resolved here; they only make distinct references, which the checks
  // compare by pointer.
  auto reference = [](const char* guid) {
    auto field = std::make_shared<Quarn::Assets::AssetReferenceField<::Lessons::UI::ViewInformer>>(
        std::make_shared<Eng::CatalogReference>(guid));
    return field;
  };
  const Field lessonUI = reference("lesson-ui"), creation = reference("creation"), pupil = reference("pupil");
  // The fields are set through their described names, the strings under which the descriptor
  // registers them.
  System::DescribedField<Field>(*kind, "_lessonUI") = lessonUI;
  System::DescribedField<Field>(*kind, "_creationUI") = creation;
  System::DescribedField<Field>(*kind, "_pupilCreationUI") = pupil;
  auto lesson = std::make_shared<Quarn::Assets::AssetReferenceField<Eng::SceneObject>>(
      std::make_shared<Eng::CatalogReference>("lesson"));
  System::DescribedField<std::shared_ptr<Quarn::Assets::AssetReferenceField<Eng::SceneObject>>>(*kind, "_lesson") = lesson;

  // The device starts in the teacher's role, for which the third entry is the creation view.
  auto teacher = kind->GetAssetCatalogEntries();
  ASSERT_EQ(teacher->size(), 3u);
  EXPECT_EQ((*teacher)[0], lesson);
  EXPECT_EQ((*teacher)[1], lessonUI);
  EXPECT_EQ((*teacher)[2], creation);
  // Compares the list pointers: a caller may change its list without touching another's.
  EXPECT_NE(kind->GetAssetCatalogEntries(), teacher) << "a fresh list on every call";

  // Any role but the teacher's takes the pupil's view (the empty role
  // connects nothing).
  Testing::SpecificConfig().Start(PlayerType::Empty);
  auto pupilEntries = kind->GetAssetCatalogEntries();
  ASSERT_EQ(pupilEntries->size(), 3u);
  // Only the third entry depends on the role.
  EXPECT_EQ((*pupilEntries)[2], pupil);
  EXPECT_TRUE(kind->IsVisible());
}

// Shows why the link order matters: bytes written on one device must lead to the other device's
// own rows.
TEST(DedoreruzServiceTest, TwoDevicesLinkTheSameRowsToTheSameReferences) {
  CatalogueServer server;
  CatalogueDevice teacher(server.Url(), "teacher");
  ASSERT_EQ(teacher.Load(), std::nullopt);
  // The puzzles card's two rows, wherever the catalogue has them.
  const auto& rows = *teacher.service->Activities();
  std::size_t first = 0;
  while (first < rows.size() && rows[first]->Id != std::optional<std::string>("Puzzles:NumberOrder")) ++first;
  // Two neighbouring rows are used, so the one after the match must exist too.
  ASSERT_LT(first + 1, rows.size());
  auto settings = std::make_shared<LessonCreationSettings>();
  settings->Activities = std::vector<std::shared_ptr<LessonActivityData>>{rows[first], rows[first + 1]};
  // Written before the pupil's device is made, while the teacher's is the current one.
  const auto bytes = teacher.serializer->Serialize(settings);

  CatalogueDevice pupil(server.Url(), "pupil");
  ASSERT_EQ(pupil.Load(), std::nullopt);
  auto read = pupil.serializer->Deserialize<LessonCreationSettings>(std::span<const std::uint8_t>(bytes));
  ASSERT_TRUE(read && read->Activities && read->Activities->size() == 2u);
  // Pointer equality with the pupil's row shows that the bytes carried a reference; a row sent by
  // value would be a new object.
  EXPECT_EQ((*read->Activities)[0], (*pupil.service->Activities())[first]) << "the pupil's own row object";
  EXPECT_EQ((*read->Activities)[1], (*pupil.service->Activities())[first + 1]);
  EXPECT_EQ((*read->Activities)[0]->Id, std::optional<std::string>("Puzzles:NumberOrder"));
}

// Each case has its own server and device, so no state passes from one failure to the next.
TEST(DedoreruzServiceTest, EveryUnreadableCatalogueEndsTheLoadInAnErrorState) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    // A part of the message that tells this failure from the others.
    const char* error;
  };
  // The first two fail in the download, "malformed" in the parser through a quote that is never
  // closed, "empty" because no text arrives. The last two parse well but give no rows: one has no
  // data line, the other five level cells and an empty activity cell.
  const std::vector<Case> cases = {
      {"not found", 404, "missing", "404"},
      {"server error", 500, "broken", "500"},
      {"malformed", 200, "Section,Strand,Theme,Skill,Detail,Activity\nS,St,T,K,D,\"Open\n", "cannot be read"},
      {"empty", 200, "", "is empty"},
      {"header only", 200, "Section,Strand,Theme,Skill,Detail,Activity\n", "holds no activities"},
      {"no activity rows", 200, "Section,Strand,Theme,Skill,Detail,Activity\nS,St,T,K,D,\n", "holds no activities"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CatalogueServer server;
    server.Serve(c.body, c.status, c.status == 200 ? "OK" : "Failed");
    CatalogueDevice d(server.Url());
    bool waited = false;
    // Registered before the load, so it is waiting on Loaded when the failure comes.
    d.service->InvokeOnLoaded([&] { waited = true; });
    bool ended = false;
    // Used instead of the helper because its error handler is the one that brings up the
    // application's error state.
    d.service->LoadIfNeeded();
    auto error = std::dynamic_pointer_cast<::Lessons::States::ErrorGameState>(::Lessons::AppController::State());
    // The load advances only while the device is pumped, so nothing can have failed yet.
    EXPECT_FALSE(error) << "not before the load has ended";
    ASSERT_TRUE(Pump(d.device, [&] {
      ended = std::dynamic_pointer_cast<::Lessons::States::ErrorGameState>(::Lessons::AppController::State()) != nullptr;
      return ended;
    }));
    error = std::dynamic_pointer_cast<::Lessons::States::ErrorGameState>(::Lessons::AppController::State());
    EXPECT_EQ(error->TitleKey, "ZJQ_CheckConnection_Title");
    EXPECT_EQ(error->MessageKey, "ZJQ_CheckConnection_Description");
    // Asserted, because the text is read in the lines that follow.
    ASSERT_TRUE(error->MessageInfo);
    EXPECT_NE(error->MessageInfo->find(c.error), std::string::npos) << *error->MessageInfo;
    EXPECT_FALSE(d.service->IsLoaded());
    // The log line and the error state must carry the same text.
    EXPECT_TRUE(d.Logged(Eng::LogType::Error, "[DedoreruzService] The online assets did not load: " + *error->MessageInfo));
    EXPECT_FALSE(waited);

    // The waiting action was dropped: a later good load does not call it.
    server.Serve(Testing::ReadContentFile("Catalogue/Config.csv"));
    EXPECT_EQ(d.Load(), std::nullopt);
    // The failure cleared the subscribers of Loaded, so the event raised by this load no longer
    // reaches the action.
    EXPECT_FALSE(waited);
    EXPECT_EQ(d.service->Activities()->size(), static_cast<std::size_t>(kCatalogueRows));
  }
}

TEST(DedoreruzServiceTest, AServerThatIsDownOrAMissingCollectorFailsTheLoad) {
  std::string url;
  {
    // Lives just long enough to give an address; once it is destroyed nothing answers there.
    CatalogueServer gone;
    url = gone.Url();
  }
  {
    CatalogueDevice d(url);
    auto error = d.Load();
    ASSERT_TRUE(error);
    EXPECT_FALSE(d.service->IsLoaded());
    // Rows are stored only after a catalogue was read, so there is not even an empty list.
    EXPECT_FALSE(d.service->Activities());
  }
  {
    // The first error is the load's error.
    CatalogueServer server;
    CatalogueDevice d(server.Url());
    // Makes one part fail while the server would still deliver the catalogue.
    Eng::AssetCatalog::SetFailure(DedoreruzService::LessonsAssetCollectorKey, std::string("No collector here"));
    auto error = d.Load();
    ASSERT_TRUE(error);
    // The part's text must arrive unchanged, not replaced by a message from another part.
    EXPECT_EQ(*error, "No collector here");
    EXPECT_FALSE(d.service->IsLoaded());
  }
}

TEST(DedoreruzServiceTest, ASecondLoadWhileOneRunsJoinsIt) {
  CatalogueServer server;
  CatalogueDevice d(server.Url());
  int completions = 0;
  // Both calls come before the first pump, so the second is sure to find the load still running.
  d.service->Load([&] { ++completions; }, nullptr);
  EXPECT_TRUE(d.service->IsLoading());
  d.service->Load([&] { ++completions; }, nullptr);
  // Each caller gets its own completion from the one load.
  ASSERT_TRUE(Pump(d.device, [&] { return completions == 2; }));
  EXPECT_EQ(server.server.Requests().size(), 1u);
  auto* linker = dynamic_cast<Quarn::Serialization::DataLinker*>(d.serializer->Serializer().Linker());
  ASSERT_TRUE(linker);
  // Twice this number would mean that the rows were linked for each caller.
  EXPECT_EQ(linker->Objects().size(), static_cast<std::size_t>(kCatalogueRows)) << "the rows linked once";
}

TEST(DedoreruzServiceTest, ADebugBuildDownloadsFromTheTestAddress) {
  CatalogueServer server;
  Web::Testing::ServedAnswer test;
  test.body = Testing::ReadContentFile("Catalogue/Config.csv");
  // The test address has its own path on the same server, so the request line shows which address
  // was used.
  server.server.Serve("/catalogue/ConfigTest.csv", test);
  // The ordinary address works as well, so a load from the wrong one would succeed and only the
  // request check would notice.
  CatalogueDevice d(server.Url());
  Testing::SetConfigField("_isDebug", true);
  Testing::SetConfigField("_classroomConfigOnlineUrlTest", server.server.Url("/catalogue/ConfigTest.csv"));
  EXPECT_EQ(d.Load(), std::nullopt);
  ASSERT_EQ(server.server.Requests().size(), 1u);
  // The whole request line is compared; a success alone would not prove that the test address was
  // chosen.
  EXPECT_EQ(server.server.Requests()[0], "GET /catalogue/ConfigTest.csv HTTP/1.1");
}


// The catalogue's address: https anywhere, plain http to this machine or
// (outside the live config) anywhere, a file of the device; no other scheme,
// and no plain http to elsewhere in the live build. A refused address ends
// the load at once, with no request.
TEST(DedoreruzServiceTest, TheCatalogueIsRefusedOverPlainHttpOutsideThisMachineInTheLiveBuild) {
  // The path is absolute and brings its own leading slash, which completes the file address.
  const std::string file = "file://" + (Testing::LessonContentPath() / "Catalogue" / "Config.csv").string();
  struct Case {
    const char* name;
    std::string url;
    // Whether the case runs under the live config.
    bool live;
    bool requested;  // sent to the transport (unscripted: 404)
  };
  // The same plain http host appears twice, live and in development, and only the live one is
  // refused. The ftp pair shows that for another scheme the environment makes no difference.
  const std::vector<Case> cases{
      {"https", "https://catalogue.example.com/Config.csv?v=1", true, true},
      {"plain http elsewhere, live", "http://catalogue.example.com/Config.csv?v=1", true, false},
      {"plain http elsewhere, development", "http://catalogue.example.com/Config.csv", false, true},
      {"plain http to 127.0.0.1", "http://127.0.0.1:8080/Config.csv", true, true},
      {"plain http to localhost", "http://localhost/Config.csv", true, true},
      {"ftp, live", "ftp://catalogue.example.com/Config.csv", true, false},
      {"ftp, development", "ftp://catalogue.example.com/Config.csv", false, false},
      {"gopher", "gopher://catalogue.example.com/", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CatalogueDevice d(c.url);
    // Nothing is scripted, so a request that is sent is answered with 404. All cases therefore end
    // in an error, and the number of requests tells a refusal from a failed download.
    auto transport = std::make_shared<Web::FakeTransport>(d.device);
    Web::WebTransport::Set(transport);
    // The argument is true for the development environment, hence the negation; the assertion
    // below checks that the switch took effect.
    Halcyra::Core::Config::Require().SetEnvConfig(!c.live);
    ASSERT_EQ(Halcyra::Core::Config::Require().IsLiveConfig(), c.live);
    // The selected environment's own addresses (a debug build's is the test one).
    Testing::SetConfigField("_classroomConfigOnlineUrl", c.url);
    // Both addresses get the same value, so the case does not depend on whether the build counts
    // as debug.
    Testing::SetConfigField("_classroomConfigOnlineUrlTest", c.url);
    const auto error = d.Load();
    ASSERT_TRUE(error);
    // A refused address must be stopped before the transport sees it.
    EXPECT_EQ(transport->Requests().size(), c.requested ? 1u : 0u)
        << (transport->Requests().empty() ? std::string() : transport->Requests()[0].url);
    if (!c.requested) {
      // The message leaves the query out. For an address without one, find gives npos and substr
      // keeps the whole text.
      EXPECT_EQ(*error, "The activity catalogue address " + c.url.substr(0, c.url.find('?')) +
                            " is refused: https is required.");
    }
  }
  // The pack's own file, in the live build too.
  CatalogueDevice d(file);
  // False selects the live environment, where the rule is strictest.
  Halcyra::Core::Config::Require().SetEnvConfig(false);
  // Here the load has to succeed, which shows that a file address is not only let through but also
  // read to its rows.
  EXPECT_EQ(d.Load(), std::nullopt);
  EXPECT_EQ(d.service->Activities()->size(), static_cast<std::size_t>(kCatalogueRows));
}

}  // namespace
}  // namespace Dedoreruz::Lessons
