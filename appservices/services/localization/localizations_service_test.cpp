// The localizations service: stored dates, the rewrite from the build, and
// downloads from the local HTTP server that replace the table only when the
// new file reads as a table.
#include "appservices/services/localization/localizations_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "appservices/app_services_types.h"
#include "core/services/service_container.h"
#include "engine/storage/storage_service.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/web/test_http_server.h"
#include "ui/localization/localization_test_support.h"

namespace GameLib::Code::Localizations {

// The service's private steps, for the tests (the application starts none).
struct LocalizationsServiceTestAccess {
  // Opens the private steps to the tests. Each forwards its arguments unchanged, so a test sees
  // exactly what the service returns.
  static System::DateTime Local(LocalizationsService& s, const std::string& id) { return s.GetLocalUpdateTime(id); }
  static bool FromBuild(LocalizationsService& s, Quarn::Engine::Localization::ILocalizatorTextsProvider& p) {
    return s.CheckLocalizationFileFromBuild(p);
  }
  static bool FromUrl(LocalizationsService& s,
                      std::shared_ptr<Quarn::Engine::Localization::ILocalizatorTextsProvider> p,
                      const std::string& url, System::DateTime date, std::function<void(bool)> done) {
    return s.UpdateLocalizationFileFromUrl(std::move(p), url, date, std::move(done));
  }
};

namespace {

using Access = LocalizationsServiceTestAccess;
using Quarn::Engine::Localization::CsvLocalizatorTextsProvider;
using Quarn::Engine::Localization::Testing::LocalizationDevice;
using Web::Testing::ServedAnswer;
using Web::Testing::TestHttpServer;

// Three header rows, then one text. The two tables differ only in the text of Hello, so comparing
// the whole file shows which of them is on disk.
const char* kGoodTable = "Key,English\ntag,en\nrtl,False\nHello,Hello\n";
const char* kNewTable = "Key,English\ntag,en\nrtl,False\nHello,Hi there\n";

// The reason is "Not Found" for every status but 200, so pass a 404 when the answer should be a
// refusal.
ServedAnswer Body(std::string body, int status = 200) {
  ServedAnswer answer;
  answer.status = status;
  answer.reason = status == 200 ? "OK" : "Not Found";
  answer.body = std::move(body);
  return answer;
}

// Each test starts with a fresh service and one provider, "Tests", whose built-in table is
// kGoodTable dated BuildDate. No table file has been written by the service at that point; tests
// that need one call FromBuild first.
class LocalizationsServiceTest : public ::testing::Test {
 protected:
  // The storage goes into the container before Initialize, because Initialize creates the stored
  // setting on the default storage and saves an empty map there at once.
  LocalizationsServiceTest() {
    Quarn::AppServices::RegisterAppServicesTypes();
    storage = std::make_shared<Quarn::Storage::StorageService>();
    Quarn::Service::ServiceContainer::Add<Quarn::Storage::IStorageService>(
        Quarn::Service::ServiceContainer::PermanentLayerId, storage);
    provider = localization.AddProvider("Tests", std::string(kGoodTable));
    provider->SetUpdateDate(BuildDate());
    service = std::make_shared<LocalizationsService>();
    service->Initialize();
  }
  static System::DateTime BuildDate() { return System::DateTime(2025, 6, 1, 12, 0, 0); }
  std::string Table() { return Eng::File::ReadAllText(provider->FilePath()); }
  // Starts a download and steps the device until it ends: its report
  // (true: failed), or none when nothing started.
  std::optional<bool> Download(const std::string& url, System::DateTime date) {
    // Three outcomes are kept apart: no value when nothing started, false for a replaced table,
    // true for a failure. A test can thus tell a skipped download from a failed one.
    std::optional<bool> failed;
    bool started = Access::FromUrl(*service, SharedProvider(), url, date, [&](bool f) { failed = f; });
    if (!started) return std::nullopt;
    // The limit is five seconds of real time, not device time, because the local server answers in
    // real time. Each pass steps one frame so the device can move the download on, then sleeps 1
    // ms to let the server work.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!failed && std::chrono::steady_clock::now() < until) {
      localization.device.StepFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(failed.has_value()) << "the download never ended";
    return failed;
  }
  std::shared_ptr<CsvLocalizatorTextsProvider> SharedProvider() {
    // The engine owns the data asset; the service only borrows it.
    return std::shared_ptr<CsvLocalizatorTextsProvider>(provider.Get(), [](CsvLocalizatorTextsProvider*) {});
  }
  std::vector<std::string> Errors() { return localization.device.Log().Messages(Eng::LogType::Error); }

  // Declared first, so it exists before the constructor body uses it and is destroyed after the
  // service, which is declared last and goes first.
  LocalizationDevice localization{Eng::Testing::FixedStepOptions()};
  TestHttpServer server;
  std::shared_ptr<Quarn::Storage::StorageService> storage;
  Eng::Handle<CsvLocalizatorTextsProvider> provider;
  std::shared_ptr<LocalizationsService> service;
};

TEST_F(LocalizationsServiceTest, TheFirstRunStoresAnEmptyMapAndEveryTableIsOld) {
  EXPECT_EQ(storage->Get(LocalizationsService::kUpdateTimeKey), "{}");
  // An id without an entry reads as the earliest date, so any real build or server date counts as
  // newer.
  EXPECT_EQ(Access::Local(*service, "Tests"), System::DateTime());
  EXPECT_EQ(service->LogName(), "LocalizationsService");
}

TEST_F(LocalizationsServiceTest, TheBuildTableIsWrittenOnceAndItsDatePlusFiveSecondsKept) {
  // The local date is still the earliest one, so the build date of 12:00:00 is newer and the file
  // is written.
  EXPECT_TRUE(Access::FromBuild(*service, *provider));
  EXPECT_EQ(Table(), kGoodTable);
  const System::DateTime stored = BuildDate().AddSeconds(5);
  EXPECT_EQ(Access::Local(*service, "Tests"), stored);
  // Pins the stored form: a JSON object from provider id to a UTC date with seven decimals.
  // 12:00:00 plus five seconds gives 12:00:05.
  EXPECT_EQ(storage->Get(LocalizationsService::kUpdateTimeKey), "{\"Tests\":\"2025-06-01T12:00:05.0000000Z\"}");
  // Now the build date 12:00:00 is compared with the stored 12:00:05 and is no longer newer.
  EXPECT_FALSE(Access::FromBuild(*service, *provider)) << "the same build never rewrites again";

  // A server table dated within those five seconds, or at the stored date,
  // starts nothing.
  EXPECT_EQ(Download(server.Url("/t.csv"), BuildDate().AddSeconds(3)), std::nullopt);
  // Equal dates start nothing either: a download needs a local date strictly before the announced
  // one.
  EXPECT_EQ(Download(server.Url("/t.csv"), stored), std::nullopt);
  // The server saw no request, so the date check comes before any network traffic.
  EXPECT_TRUE(server.Requests().empty());

  // The stored dates survive a new service (the next run).
  auto next = std::make_shared<LocalizationsService>();
  // The second service shares only the storage with the first, so the date it reads must have been
  // saved already.
  next->Initialize();
  EXPECT_EQ(Access::Local(*next, "Tests"), stored);
}

TEST_F(LocalizationsServiceTest, ANewerServerTableReplacesTheLocalOne) {
  Access::FromBuild(*service, *provider);
  server.Serve("/tables/tests.csv", Body(kNewTable));
  const System::DateTime announced(2025, 7, 1, 0, 0, 0);
  // False means the download did not fail. July 1 is later than the stored June 1 12:00:05, so it
  // starts.
  EXPECT_EQ(Download(server.Url("/tables/tests.csv?token=secret"), announced), false);
  EXPECT_EQ(Table(), kNewTable);
  EXPECT_FALSE(Eng::File::Exists(provider->FilePath() + ".tmp"));
  // The date kept is the announced one plus five seconds, not the time of the download.
  EXPECT_EQ(Access::Local(*service, "Tests"), announced.AddSeconds(5));
  const auto lines = localization.device.Log().Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[LocalizationsService] Localization updated from server: Tests"),
            lines.end());
}

TEST_F(LocalizationsServiceTest, AFailedOrMalformedDownloadLeavesTheTableAndItsDate) {
  Access::FromBuild(*service, *provider);
  const System::DateTime stored = Access::Local(*service, "Tests");
  // Each body fails in its own way: a refused request, no content, a single row that is no header,
  // a missing third header row, a flag that is neither true nor false, and a quote that is never
  // closed.
  server.Serve("/missing.csv", Body("gone", 404));
  server.Serve("/empty.csv", Body(""));
  server.Serve("/page.csv", Body("<html>maintenance</html>\n"));
  server.Serve("/short.csv", Body("Key,English\ntag,en\n"));
  server.Serve("/badflag.csv", Body("Key,English\ntag,en\nrtl,maybe\nHello,Hi\n"));
  server.Serve("/quotes.csv", Body("Key,English\n\"tag,en\n"));
  struct Case {
    std::string url;
    std::string logged;
  };
  // The first case carries a query and expects the log without it, so a token in an address stays
  // out of the log. The last two show that an unusable address still counts as started and reports
  // a failure.
  const std::vector<Case> cases = {
      {server.Url("/missing.csv?token=secret"), server.Url("/missing.csv")},
      {server.Url("/empty.csv"), server.Url("/empty.csv")},
      {server.Url("/page.csv"), server.Url("/page.csv")},
      {server.Url("/short.csv"), server.Url("/short.csv")},
      {server.Url("/badflag.csv"), server.Url("/badflag.csv")},
      {server.Url("/quotes.csv"), server.Url("/quotes.csv")},
      {"", ""},
      {"not an address", "not an address"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, or an earlier case's error line could satisfy the search below.
    localization.device.Log().Clear();
    // A stale file from an earlier attempt must not be taken for the download.
    Eng::File::WriteAllText(provider->FilePath() + ".tmp", kNewTable);
    // 2026 is later than the stored date, and a failure does not move that date, so every case in
    // the loop really attempts its download.
    EXPECT_EQ(Download(c.url, System::DateTime(2026, 1, 1, 0, 0, 0)), true) << c.url;
    EXPECT_EQ(Table(), kGoodTable) << c.url;
    EXPECT_EQ(Access::Local(*service, "Tests"), stored) << c.url;
    EXPECT_FALSE(Eng::File::Exists(provider->FilePath() + ".tmp")) << c.url;
    const auto errors = Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Can't update localization file Tests : " + c.logged),
              errors.end())
        << c.url;
  }
}

TEST_F(LocalizationsServiceTest, TheUpdateRoutineWithNothingStartedEndsAfterOneTenthOfASecond) {
  auto host = Eng::SceneObject::Create("Host")->AddComponent<Eng::Testing::Tracer>();
  for (bool wait : {false, true}) {
    // Both modes take the same time here. Without waiting there is one 0.1 s wait; with waiting,
    // no update was started, so only the closing 0.1 s remains.
    auto handle = host->StartRoutine(service->TryToUpdateLocalizations(nullptr, wait));
    localization.device.StepFrames(4);  // 0.08 s
    EXPECT_FALSE(handle.IsFinished()) << wait;
    // Six frames of 0.02 s make 0.12 s, just past the 0.1 s wait.
    localization.device.StepFrames(2);
    EXPECT_TRUE(handle.IsFinished()) << wait;
  }
}

}  // namespace
}  // namespace GameLib::Code::Localizations
