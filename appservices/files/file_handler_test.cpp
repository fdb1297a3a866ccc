/*
 * Exercises the file handlers from address to loaded data against a scripted web transport and a
 * device that is stepped by hand. The fixture installs the transport and owns a storage that
 * creates the handlers; a test scripts the answers, starts or caches a handler, steps frames and
 * then compares events, log lines, requests and files on disk. Because time moves only with the
 * device, retry pauses can be checked exactly. The handler's log serves as a record of its steps,
 * and reading it through the fixture also empties it, so the order of those reads matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appservices/files/file_handler.h"
#include "appservices/files/remote_file_storage.h"
#include "appservices/services/services_test_support.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/runtime/exceptions.h"
#include "platform/web/fake_transport.h"

namespace Halcyra::Gamelib::Core::Files {
namespace {

using Stage = FileHandler::FileReadyStage;

constexpr const char* kUrl = "https://cdn.example/content/a.bundle";

// The 26-letter cycle does not fit evenly into power-of-two block sizes, so blocks that were lost
// or swapped would change the text.
std::string Body(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += static_cast<char>('a' + i % 26);
  return out;
}

class FileHandlerTest : public ::testing::Test {
 protected:
  // The transport is replaced before any test body runs, so no handler gets to send a real
  // request.
  FileHandlerTest() : fake(std::make_shared<Web::FakeTransport>(d.device)) { Web::WebTransport::Set(fake); }

  // The handler's log lines without the "[FileHandler][<url>] " prefix.
  std::vector<std::string> HandlerLines(const std::string& url = kUrl) {
    std::vector<std::string> lines;
    const std::string prefix = "[FileHandler][" + url + "] ";
    for (const auto& line : d.Logs())
      if (line.starts_with(prefix)) lines.push_back(line.substr(prefix.size()));
    // Clears the device's whole log, not just the lines returned. Each call therefore reports what
    // happened since the last one, and lines of other handlers are lost with it.
    d.device.Log().Clear();
    return lines;
  }
  std::size_t Downloads(const std::string& url = kUrl) {
    std::size_t n = 0;
    for (const auto& request : fake->Requests())
      if (request.url == url && request.streaming) ++n;
    return n;
  }
  std::int64_t Nanos() { return d.device.Clock().UnscaledNanos(); }
  void RunUntilReady(const std::shared_ptr<FileHandler>& handler) {
    ASSERT_TRUE(d.device.RunUntil([&] { return handler->IsReady(); }, 50));
  }

  // The transport is built on the device and so must be declared after it. The storage comes last
  // and is destroyed first, which lets its handlers cancel their downloads while both still exist.
  Quarn::AppServices::Testing::ServicesDevice d;
  std::shared_ptr<Web::FakeTransport> fake;
  RemoteBundleStorage storage{"bundles"};
};

// The hash goes before the last extension only, so "a.tar.gz" with h1 becomes "a.tar_h1.gz". The
// slash inside "?sig=abc/def" must not be taken for a path separator. The later cases hide
// separators, dots or control characters behind percent escapes or in the hash, and each must end
// in the fallback name.
TEST(FileHandlerNames, CacheFileNamesComeFromTheLastPathComponent) {
  struct Case {
    std::string url;
    std::optional<std::string> hash;
    std::string expected;  // "" : a hashed fallback name
  } cases[] = {
      {"https://cdn.example/content/a.bundle", std::nullopt, "a.bundle"},
      {"https://cdn.example/content/a.bundle", "h1", "a_h1.bundle"},
      {"https://cdn.example/content/manifest", "h1", "manifest_h1"},
      {"https://cdn.example/content/a.tar.gz", "h1", "a.tar_h1.gz"},
      {"https://cdn.example/content/a.bundle?sig=abc/def#part", "h1", "a_h1.bundle"},
      {"https://cdn.example/content/my%20file.bin", std::nullopt, "my file.bin"},
      {"jar:file:///app.apk!/assets/b.bundle", std::nullopt, "b.bundle"},
      {"https://cdn.example/content/..%2F..%2Fetc%2Fpasswd", std::nullopt, ""},
      {"https://cdn.example/content/..", std::nullopt, ""},
      {"https://cdn.example/content/%2E%2E", std::nullopt, ""},
      {"https://cdn.example/content/", std::nullopt, ""},
      {"https://cdn.example/content/a%5Cb", std::nullopt, ""},
      {"https://cdn.example/content/a%00b", std::nullopt, ""},
      {"https://cdn.example/content/a.bundle", "../../x", ""},
      {"https://cdn.example/content/a.bundle", "x\ny", ""},
  };
  for (const auto& c : cases) {
    const std::string name = FileHandler::CreateLocalFileName(c.url, c.hash);
    if (c.expected.empty()) {
      // "file-" and 16 hex digits make 21 characters.
      EXPECT_TRUE(name.starts_with("file-") && name.size() == 21) << c.url << " -> " << name;
      EXPECT_EQ(name.find_first_of("/\\."), std::string::npos) << c.url;
      EXPECT_EQ(FileHandler::CreateLocalFileName(c.url, c.hash), name) << "the same name every run";
    } else {
      EXPECT_EQ(name, c.expected) << c.url;
    }
  }
  // Both addresses end in the same refused component, so a fallback made from the component alone
  // would let them share one cache file. The whole address has to enter the name, and so does the
  // hash.
  EXPECT_NE(FileHandler::CreateLocalFileName("https://a/..", std::nullopt),
            FileHandler::CreateLocalFileName("https://b/..", std::nullopt));
  EXPECT_NE(FileHandler::CreateLocalFileName("https://a/..", "h1"),
            FileHandler::CreateLocalFileName("https://a/..", "h2"));
}

TEST_F(FileHandlerTest, OneHandlerPerAddressAndHashInsideThePersistentFolder) {
  const std::string folder = Eng::Application::PersistentDataPath() + "/bundles";
  EXPECT_EQ(storage.CacheDirectory(), folder);
  EXPECT_TRUE(Eng::Directory::Exists(folder));

  auto first = storage.GetFile<BinaryFileHandler>(kUrl, "h1");
  EXPECT_EQ(storage.GetFile<BinaryFileHandler>(kUrl, "h1"), first);
  auto second = storage.GetFile<BinaryFileHandler>(kUrl, "h2");
  EXPECT_NE(second, first);
  EXPECT_EQ(first->LocalFileName(), folder + "/a_h1.bundle");
  EXPECT_EQ(second->LocalFileName(), folder + "/a_h2.bundle");
  auto plain = storage.GetFile<BinaryFileHandler>(kUrl, std::nullopt);
  EXPECT_EQ(plain->LocalFileName(), folder + "/a.bundle");
  // The key already belongs to a BinaryFileHandler, so asking for another kind gives null. No
  // handler is added either: the three counted below are h1, h2 and the one without a hash.
  EXPECT_EQ(storage.GetFile<AssetBundleFileHandler>(kUrl, "h1"), nullptr) << "another kind under the key";
  EXPECT_EQ(storage.Handlers().size(), 3u);
  EXPECT_TRUE(first->IsNotStarted());

  // An absolute folder is accepted when it lies inside the persistent folder.
  // "bundles/../../escape" starts inside and climbs out again, so checking only how a path begins
  // would let it through.
  RemoteFileStorage absolute(folder + "/deeper");
  EXPECT_EQ(absolute.CacheDirectory(), folder + "/deeper");
  for (const std::string outside : {"/tmp/elsewhere", "../escape", "bundles/../../escape"})
    EXPECT_THROW(RemoteFileStorage{outside}, System::ArgumentException) << outside;
}

TEST_F(FileHandlerTest, TwoStartsDownloadOnceAndRunBothActionsInOrder) {
  const std::string body = Body(200000);
  fake->Script(kUrl, Web::FakeAnswer::Text(body));
  auto handler = storage.GetFile<BinaryFileHandler>(kUrl, "h1");
  std::vector<std::string> trace;
  // The listeners are attached before the start, so the trace also holds whatever is raised during
  // the Start call itself.
  handler->CachingProgressChanged().Subscribe(
      [&](IFileHandler&, float p) { trace.push_back("progress " + std::to_string(p)); });
  handler->Cached().Subscribe([&](IFileHandler&) { trace.push_back("cached"); });
  handler->Start(MakeReadyAction([&](IFileHandler& h) { trace.push_back(std::string("ready 1 ") + (&h == handler.get() ? "self" : "?")); }));
  // Start gets as far as Caching before it returns; only the transfer waits for frames.
  EXPECT_EQ(handler->ReadyStage(), Stage::Caching);
  handler->Start(MakeReadyAction([&](IFileHandler&) { trace.push_back("ready 2"); }));
  // A start without an action is still a user, which is why the count below is 3 while two actions
  // run.
  handler->Start(nullptr);
  EXPECT_EQ(handler->UsageCounter(), 3);
  RunUntilReady(handler);

  // The first report is 131072 of 200000 bytes, or 0.65536. The value 1 comes twice: once from the
  // download's own end and once from CachingCompleted, just before Cached is raised.
  EXPECT_EQ(trace, (std::vector<std::string>{"progress 0.655360", "progress 1.000000", "progress 1.000000", "cached",
                                             "ready 1 self", "ready 2"}));
  EXPECT_EQ(Downloads(), 1u);
  ASSERT_TRUE(handler->Data());
  EXPECT_EQ(std::string(handler->Data()->begin(), handler->Data()->end()), body);
  const std::string local = handler->LocalFileName();
  EXPECT_EQ(Eng::File::ReadAllText(local), body);
  EXPECT_FALSE(Eng::File::Exists(local + ".tmp"));
  // Three "Start" lines but a single "Process": the later starts find the handler in Caching and
  // only queue their actions.
  EXPECT_EQ(HandlerLines(), (std::vector<std::string>{"Start", "Process", "Start caching", "Start", "Start",
                                                      "Moved temp file '" + local + ".tmp' to '" + local + "'",
                                                      "Caching completed successful",
                                                      "Load bundle from 'file://" + local + "'", "File loaded"}));
  // A start on a ready handler runs its action at once.
  bool now = false;
  handler->Start(MakeReadyAction([&](IFileHandler&) { now = true; }));
  EXPECT_TRUE(now);
}

TEST_F(FileHandlerTest, AFileCachedInAnEarlierRunIsLoadedWithoutDownloading) {
  auto handler = storage.GetFile<BinaryFileHandler>(kUrl, "h1");
  Eng::File::WriteAllText(handler->LocalFileName(), "kept");
  // The leftover temporary file is not looked at, because the finished file is found first. The
  // log below accordingly has no line about deleting it.
  Eng::File::WriteAllText(handler->LocalFileName() + ".tmp", "torn");
  handler->Start(nullptr);
  RunUntilReady(handler);
  EXPECT_EQ(Downloads(), 0u);
  EXPECT_EQ(std::string(handler->Data()->begin(), handler->Data()->end()), "kept");
  EXPECT_EQ(HandlerLines(), (std::vector<std::string>{"Start", "Process", "Caching completed successful",
                                                      "Load bundle from 'file://" + handler->LocalFileName() + "'",
                                                      "File loaded"}));
}

TEST_F(FileHandlerTest, AStaleTempFileIsDeletedBeforeTheDownload) {
  fake->Script(kUrl, Web::FakeAnswer::Text("new"));
  auto handler = storage.GetFile<BinaryFileHandler>(kUrl, std::nullopt);
  const std::string temp = handler->LocalFileName() + ".tmp";
  Eng::File::WriteAllText(temp, "torn");
  handler->Start(nullptr);
  // The deletion happens within Start, before any frame is stepped. Reading the lines here also
  // clears them.
  EXPECT_EQ(HandlerLines(), (std::vector<std::string>{"Start", "Process", "Delete existing temp file " + temp,
                                                      "Start caching"}));
  RunUntilReady(handler);
  EXPECT_EQ(Eng::File::ReadAllText(handler->LocalFileName()), "new");
}

TEST_F(FileHandlerTest, TheLastOfThreeUsersFreesTheData) {
  fake->Script(kUrl, Web::FakeAnswer::Text("abc"));
  auto handler = storage.GetFile<BinaryFileHandler>(kUrl, std::nullopt);
  // Three starts need three releases. The data has to survive the first two and go with the third.
  for (int i = 0; i < 3; ++i) handler->Start(nullptr);
  RunUntilReady(handler);
  handler->MarkUnused();
  handler->MarkUnused();
  EXPECT_TRUE(handler->IsReady());
  EXPECT_TRUE(handler->Data());
  handler->MarkUnused();
  EXPECT_FALSE(handler->Data());
  EXPECT_EQ(handler->ReadyStage(), Stage::Cached);
  EXPECT_TRUE(Eng::File::Exists(handler->LocalFileName())) << "the cache file stays";
  // One release too many; without the reset to zero the count would be -1, and the next Start
  // would bring it only to 0 and begin no load.
  handler->MarkUnused();
  EXPECT_EQ(handler->UsageCounter(), 0) << "never below zero";

  // The next user loads again from the cache.
  handler->Start(nullptr);
  // The file is already cached, so Start moves straight to Processing. The data was freed and has
  // to be read again, but the download count stays at one.
  EXPECT_EQ(handler->ReadyStage(), Stage::Processing);
  RunUntilReady(handler);
  EXPECT_EQ(std::string(handler->Data()->begin(), handler->Data()->end()), "abc");
  EXPECT_EQ(Downloads(), 1u);
}

TEST_F(FileHandlerTest, CacheDownloadsWithoutLoadingAndALaterStartOnlyLoads) {
  fake->Script(kUrl, Web::FakeAnswer::Text("abc"));
  auto handler = storage.GetFile<BinaryFileHandler>(kUrl, std::nullopt);
  int cached = 0;
  handler->Cached().Subscribe([&](IFileHandler&) { ++cached; });
  handler->Cache();
  ASSERT_TRUE(d.device.RunUntil([&] { return handler->IsCached(); }, 50));
  // A few more frames would give a wrongly started load time to show up.
  d.device.StepFrames(3);
  EXPECT_EQ(handler->ReadyStage(), Stage::Cached);
  EXPECT_FALSE(handler->Data());
  EXPECT_EQ(cached, 1);
  handler->Cache();  // only from NotStarted
  handler->Start(nullptr);
  // The second Cache() did nothing, so this second event comes from Start, which passes through
  // CachingCompleted again for a cached file.
  EXPECT_EQ(cached, 2) << "raised each time the file becomes available";
  RunUntilReady(handler);
  EXPECT_EQ(Downloads(), 1u);
  EXPECT_FALSE(handler->IsNotStarted());
}

// A listener of Cached that starts the handler (a pack that was waiting for
// the file and now opens it): the file is read once.
TEST_F(FileHandlerTest, AStartFromACachedListenerLoadsTheFileOnce) {
  // The fake platform's bundles are JSON texts with a name and a map from asset path to content.
  fake->Script(kUrl, Web::FakeAnswer::Text(R"({"name": "a", "assets": {"Assets/a.txt": "A"}})"));
  auto handler = storage.GetFile<AssetBundleFileHandler>(kUrl, std::nullopt);
  int ready = 0;
  bool started = false;
  handler->Cached().Subscribe([&](IFileHandler& cached) {
    // Starting a cached handler raises Cached again, inside this very call. Without the flag the
    // listener would start the handler again and again without end.
    if (std::exchange(started, true)) return;
    cached.Start(MakeReadyAction([&](IFileHandler&) { ++ready; }));
  });
  handler->Cache();
  RunUntilReady(handler);
  // The additional frames would bring out a second load begun by the outer CachingCompleted, which
  // must stop once it sees that the stage has moved on.
  d.device.StepFrames(3);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(handler->UsageCounter(), 1);
  const auto lines = HandlerLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Load bundle from 'file://" + handler->LocalFileName() + "'"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Bundle loaded"), 1);
}

TEST_F(FileHandlerTest, CheckFindsCachedAndBuildLocalFiles) {
  auto missing = storage.GetFile<BinaryFileHandler>(kUrl, "none");
  missing->Check();
  EXPECT_TRUE(missing->IsNotStarted());

  auto present = storage.GetFile<BinaryFileHandler>(kUrl, "here");
  Eng::File::WriteAllText(present->LocalFileName(), "x");
  int events = 0;
  present->Cached().Subscribe([&](IFileHandler&) { ++events; });
  // Check only changes the stage: a listener hears nothing, even though the file is available from
  // here on.
  present->Check();
  EXPECT_EQ(present->ReadyStage(), Stage::Cached);
  EXPECT_EQ(events, 0);

  auto local = storage.GetFile<BinaryFileHandler>("file:///build/a.bin", std::nullopt);
  local->Check();
  EXPECT_TRUE(local->IsCached());
  EXPECT_TRUE(HandlerLines().empty());
}

TEST_F(FileHandlerTest, FailedDownloadsAreRetriedAfterGrowingPauses) {
  // A 404 is a completed transfer, yet it must be handled like a broken connection. Two failures
  // and a success are enough to see the pause double once.
  fake->Script("GET", kUrl,
               {Web::FakeAnswer::Text("gone", 404, "Not Found"), Web::FakeAnswer::Text("gone", 404, "Not Found"),
                Web::FakeAnswer::Text("abc")});
  auto handler = storage.GetFile<BinaryFileHandler>(kUrl, std::nullopt);
  std::vector<std::string> errors;
  std::vector<double> errorTimes;
  handler->NetworkErrorOccured().Subscribe([&](IFileHandler&, const std::string& error) {
    errors.push_back(error);
    errorTimes.push_back(d.Now());
  });
  // Start sends the first request before it returns, so its time is taken beforehand and the count
  // read after Start already includes it. The loop then records only the retries, which gives
  // three times in all.
  std::vector<double> requestTimes{d.Now()};
  handler->Start(nullptr);
  std::size_t seen = fake->Requests().size();
  for (int frame = 0; frame < 400 && !handler->IsReady(); ++frame) {
    d.device.StepFrame();
    if (fake->Requests().size() != seen) {
      seen = fake->Requests().size();
      requestTimes.push_back(d.Now());
    }
  }
  ASSERT_TRUE(handler->IsReady());
  const std::string error =
      "Request finished Successfully, but the server sent an error. Status Code: 404-Not Found Message: gone";
  EXPECT_EQ(errors, (std::vector<std::string>{error, error}));
  ASSERT_EQ(requestTimes.size(), 3u);
  // The pause runs from the moment the error is raised to the next request, not from one request
  // to the next.
  EXPECT_DOUBLE_EQ(requestTimes[1] - errorTimes[0], 1.0);
  EXPECT_DOUBLE_EQ(requestTimes[2] - errorTimes[1], 2.0);
  const auto lines = HandlerLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Downloading completed with error='" + error + "'"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Start caching"), 3);
}

TEST_F(FileHandlerTest, RetryPausesDoubleUpToAMinute) {
  // Eight failures reach the limit and go one step beyond it, which shows that the pause stays at
  // 60 s.
  std::vector<Web::FakeAnswer> answers(8, Web::FakeAnswer::Failure(Web::TransferEnd::ConnectionError, "refused"));
  answers.push_back(Web::FakeAnswer::Text("abc"));
  fake->Script("GET", kUrl, answers);
  auto handler = storage.GetFile<BinaryFileHandler>(kUrl, std::nullopt);
  std::vector<std::int64_t> errorTimes, pauses;
  handler->NetworkErrorOccured().Subscribe([&](IFileHandler&, const std::string&) { errorTimes.push_back(Nanos()); });
  handler->Cache();
  std::size_t seen = fake->Requests().size();
  // The pauses add up to 183 s of device time, so the frame limit has to be far larger than in the
  // other tests.
  for (int frame = 0; frame < 12000 && !handler->IsCached(); ++frame) {
    d.device.StepFrame();
    if (fake->Requests().size() != seen) {
      seen = fake->Requests().size();
      // Working in whole nanoseconds and dividing to milliseconds allows an exact comparison,
      // without rounding errors that grow with the clock.
      pauses.push_back((Nanos() - errorTimes.back()) / 1000000);  // ms
    }
  }
  ASSERT_TRUE(handler->IsCached());
  EXPECT_EQ(pauses, (std::vector<std::int64_t>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000}));
  handler->CancelCache();
  EXPECT_TRUE(handler->IsCached()) << "cancel only while caching";
}

TEST_F(FileHandlerTest, CancelCacheStopsTheDownloadAndTheRetries) {
  // Cancelled while the download runs: nothing more is heard of it.
  Web::FakeAnswer slow = Web::FakeAnswer::Text("abc");
  // The answer needs five frames and the cancel comes after two, so the transfer is certainly
  // still pending.
  slow.delayFrames = 5;
  fake->Script(kUrl, slow);
  auto handler = storage.GetFile<BinaryFileHandler>(kUrl, std::nullopt);
  int errors = 0, cached = 0;
  handler->NetworkErrorOccured().Subscribe([&](IFileHandler&, const std::string&) { ++errors; });
  handler->Cached().Subscribe([&](IFileHandler&) { ++cached; });
  handler->Cache();
  d.device.StepFrames(2);
  handler->CancelCache();
  EXPECT_TRUE(handler->IsNotStarted());
  // Long enough for the answer to arrive had the transfer gone on. An empty list of active
  // transfers shows that it was stopped and not merely ignored.
  d.device.StepFrames(20);
  EXPECT_EQ(errors + cached, 0);
  EXPECT_FALSE(Eng::File::Exists(handler->LocalFileName()));
  EXPECT_EQ(fake->ActiveCount(), 0u);

  // Cancelled in the pause after a failure: no retry starts.
  const std::string other = "https://cdn.example/content/c.bundle";
  auto failing = storage.GetFile<BinaryFileHandler>(other, std::nullopt);
  fake->Script(other, Web::FakeAnswer::Failure(Web::TransferEnd::ConnectionError, "refused"));
  failing->NetworkErrorOccured().Subscribe([&](IFileHandler&, const std::string&) { ++errors; });
  failing->Cache();
  // The counter is still 0 from the first half, so 1 means that this handler has failed and is now
  // waiting out its first pause.
  ASSERT_TRUE(d.device.RunUntil([&] { return errors == 1; }, 20));
  const std::size_t before = fake->Requests().size();
  failing->CancelCache();
  // Goes past the first pause of 1 s. A timer left alive would send a request here and raise the
  // count compared below.
  d.device.Advance(5);
  EXPECT_EQ(fake->Requests().size(), before);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(failing->IsNotStarted());
  // The stage is NotStarted by now, so a second cancel must change nothing.
  failing->CancelCache();  // only while caching
  EXPECT_TRUE(failing->IsNotStarted());
}

TEST_F(FileHandlerTest, ADroppedStorageLeavesNoPartialFile) {
  const std::string url = "https://cdn.example/content/big.bin";
  fake->Script(url, Web::FakeAnswer::Text(Body(300000)));
  std::string folder;
  {
    RemoteFileStorage dropped("dropped");
    folder = dropped.CacheDirectory();
    // The storage alone keeps this handler, so leaving the block destroys it while the body is
    // still arriving.
    dropped.GetFile<BinaryFileHandler>(url, std::nullopt)->Cache();
    d.device.StepFrames(2);
    // The one file is the temporary one; nothing has been moved to the final name yet.
    EXPECT_EQ(Eng::Directory::GetFiles(folder).size(), 1u) << "the download is under way";
  }
  d.device.StepFrames(10);
  // The handler's destructor cancels its download, and the partial file has to disappear with it.
  EXPECT_TRUE(Eng::Directory::GetFiles(folder).empty());
  EXPECT_EQ(fake->ActiveCount(), 0u);
}

TEST_F(FileHandlerTest, BuildLocalAddressesAreLoadedDirectly) {
  const std::string jar = "jar:file:///app.apk!/assets/data.bin";
  fake->Script(jar, Web::FakeAnswer::Text("inside"));
  auto handler = storage.GetFile<BinaryFileHandler>(jar, std::nullopt);
  handler->Start(nullptr);
  RunUntilReady(handler);
  EXPECT_EQ(std::string(handler->Data()->begin(), handler->Data()->end()), "inside");
  // A single plain request to the address itself: nothing is copied, so the cache folder stays
  // empty.
  ASSERT_EQ(fake->Requests().size(), 1u);
  EXPECT_FALSE(fake->Requests()[0].streaming) << "a load, not a download";
  EXPECT_TRUE(Eng::Directory::GetFiles(storage.CacheDirectory()).empty());
  EXPECT_EQ(HandlerLines(jar), (std::vector<std::string>{"Start", "Process", "Caching completed successful",
                                                         "Load bundle from '" + jar + "'", "File loaded"}));
}

TEST_F(FileHandlerTest, AFailedLoadLeavesTheHandlerProcessing) {
  // No answer is scripted for this address, and the fake transport then replies with 404.
  const std::string jar = "jar:file:///app.apk!/assets/missing.bin";
  auto handler = storage.GetFile<BinaryFileHandler>(jar, std::nullopt);
  bool ready = false;
  handler->Start(MakeReadyAction([&](IFileHandler&) { ready = true; }));
  d.device.StepFrames(5);
  EXPECT_FALSE(ready);
  // Unlike a download, a load is not tried again. The handler stays in Processing and the waiting
  // action does not run.
  EXPECT_EQ(handler->ReadyStage(), Stage::Processing);
  EXPECT_EQ(d.Errors(), (std::vector<std::string>{"Error when loading file from cache '" + jar +
                                                  "' HTTP/1.1 404 Not Found"}));
}

TEST_F(FileHandlerTest, UnsubscribedActionsDoNotRun) {
  fake->Script(kUrl, Web::FakeAnswer::Text("abc"));
  auto handler = storage.GetFile<BinaryFileHandler>(kUrl, std::nullopt);
  std::vector<int> ran;
  auto first = MakeReadyAction([&](IFileHandler&) { ran.push_back(1); });
  handler->Start(first);
  handler->Start(MakeReadyAction([&](IFileHandler&) { ran.push_back(2); }));
  // Removes the action but not the user: the count stays at 2, so the file is still loaded for the
  // second action.
  handler->Unsubscribe(first);
  RunUntilReady(handler);
  EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(FileHandlerTest, BundlesLoadFindAssetsAndUnloadWithTheLastUser) {
  const std::string other = "https://cdn.example/content/b.bundle";
  fake->Script(kUrl, Web::FakeAnswer::Text(
                         R"({"name": "a", "assets": {"Assets/Letters/a.txt": "A", "Assets/Shared/s.txt": "from a"}})"));
  fake->Script(other, Web::FakeAnswer::Text(R"({"name": "b", "assets": {"Assets/Shared/s.txt": "from b"}})"));
  auto a = storage.GetFile<AssetBundleFileHandler>(kUrl, std::nullopt);
  auto b = storage.GetFile<AssetBundleFileHandler>(other, std::nullopt);
  // Before the load there is no bundle to ask, and the answer is simply false; nothing is started
  // by the question.
  EXPECT_FALSE(a->ContainsAssetWithName("Assets/Letters/a.txt"));
  EXPECT_EQ(storage.LoadAsset<Eng::TextAsset>("Assets/Shared/s.txt"), nullptr);
  // Started in the opposite order to their creation, so the check below can tell whether the
  // storage searches by creation or by loading. It finds "from a", although b was loaded first.
  b->Start(nullptr);
  RunUntilReady(b);
  a->Start(nullptr);
  RunUntilReady(a);
  EXPECT_TRUE(a->ContainsAssetWithName("Assets/Letters/a.txt"));
  EXPECT_FALSE(a->ContainsAssetWithName("Assets/Letters/b.txt"));
  auto letter = a->LoadAsset<Eng::TextAsset>("Assets/Letters/a.txt");
  ASSERT_TRUE(letter);
  EXPECT_EQ(letter->Text(), "A");
  EXPECT_EQ(storage.LoadAsset<Eng::TextAsset>("Assets/Shared/s.txt")->Text(), "from a")
      << "the first handler created wins";
  EXPECT_EQ(storage.LoadAsset<Eng::TextAsset>("Assets/None.txt"), nullptr);
  EXPECT_EQ(HandlerLines(), (std::vector<std::string>{"Start", "Process", "Start caching",
                                                      "Moved temp file '" + a->LocalFileName() + ".tmp' to '" +
                                                          a->LocalFileName() + "'",
                                                      "Caching completed successful",
                                                      "Load bundle from 'file://" + a->LocalFileName() + "'",
                                                      "Bundle loaded"}));

  // A second handle to the bundle, kept to show that holding one does not keep the bundle alive.
  auto bundle = a->AssetBundle();
  a->MarkUnused();
  EXPECT_EQ(a->AssetBundle(), nullptr);
  EXPECT_EQ(HandlerLines(), std::vector<std::string>{"Bundle unloaded"});
  // The destroyed objects are checked after a frame has passed, whereas the handler itself gives
  // up its bundle at once.
  d.device.StepFrame();
  EXPECT_FALSE(bundle);
  EXPECT_FALSE(letter) << "its objects go with it";
  // The first handler no longer has a bundle, so the search goes on to the second, which holds the
  // same path.
  EXPECT_EQ(storage.LoadAsset<Eng::TextAsset>("Assets/Shared/s.txt")->Text(), "from b");
}

TEST_F(FileHandlerTest, AFileThatIsNoBundleIsReportedAndNotReady) {
  fake->Script(kUrl, Web::FakeAnswer::Text("not a bundle"));
  auto handler = storage.GetFile<AssetBundleFileHandler>(kUrl, std::nullopt);
  handler->Start(nullptr);
  // Enough frames for both the download and the load. The download succeeds; only the decoding
  // fails, so the file stays in the cache and no retry follows.
  d.device.StepFrames(6);
  EXPECT_EQ(handler->ReadyStage(), Stage::Processing);
  const auto lines = HandlerLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Cannot decode the asset bundle");
}

TEST_F(FileHandlerTest, TheFakeBundleHandlerIsReadyAtOnce) {
  FakeAssetBundleFileHandler handler;
  EXPECT_EQ(handler.CachingProgress(), 1.0f);
  EXPECT_FALSE(handler.IsNotStarted());
  EXPECT_TRUE(handler.IsCached());
  // Cached from the beginning, but ready only between the first Start and the last MarkUnused.
  EXPECT_FALSE(handler.IsReady());
  EXPECT_TRUE(handler.ContainsAssetWithName("anything"));
  EXPECT_EQ(handler.AssetBundle(), nullptr);
  // The typed LoadAsset goes through LoadAssetObject, so the exception comes out of it as well.
  EXPECT_THROW(handler.LoadAsset<Eng::TextAsset>("x"), System::NotSupportedException);
  int ready = 0, cached = 0;
  // The comparison checks that listeners receive this handler itself, seen through its interface.
  handler.Cached().Subscribe([&](IFileHandler& h) { cached += &h == &handler; });
  handler.Start(MakeReadyAction([&](IFileHandler&) { ++ready; }));
  handler.Start(nullptr);
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(handler.IsReady());
  handler.Cache();
  EXPECT_EQ(cached, 1);
  // Two starts were made, the one without an action included, so the first release must leave the
  // handler ready.
  handler.MarkUnused();
  EXPECT_TRUE(handler.IsReady());
  handler.MarkUnused();
  handler.MarkUnused();
  EXPECT_FALSE(handler.IsReady());
  handler.Start(nullptr);
  EXPECT_TRUE(handler.IsReady()) << "the count went back to 0, not below";
  handler.MarkUnused();
  EXPECT_FALSE(handler.IsReady());
}

}  // namespace
}  // namespace Halcyra::Gamelib::Core::Files
