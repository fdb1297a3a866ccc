/*
 * Drives the text-document, streamed-file, file-name and local-image helpers end to end and checks
 * callbacks, files on disk and log lines together. Most tests fetch from a local HTTP server in
 * real time: they start a download, then pump device frames until a callback has recorded its
 * result. Where exact byte counts or time-outs matter, a scripted transport replaces the server
 * and a fixed number of frames is enough. Callbacks write into locals captured by reference, so
 * each test has to see its downloads end, or cancel them, before those locals go out of scope.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset_test_support.h"
#include "engine/assets/downloads.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/render/image_test_support.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/scene/scene.h"
#include "platform/web/fake_transport.h"
#include "platform/web/test_http_server.h"

namespace Quarn::Downloading {
namespace {

using ::Assets::Code::Core::Model::CurrentDownloadOperationStateHttpStream;
using Status = ::Assets::Code::Core::Model::ICurrentDownloadOperationState::OperationStatus;
using Web::Testing::ServedAnswer;
using Web::Testing::TestHttpServer;

// Steps frames until done() holds or the wall-clock limit passes. The short sleep leaves time for
// the server's side to progress between frames. The last check after the loop counts a condition
// met by the final step. With a done that stays false it serves as a plain wait: 0.2 seconds
// becomes 200 ms of stepping.
bool Pump(Eng::Device& device, const std::function<bool()>& done, double seconds = 5) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    device.StepFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

ServedAnswer Answer(std::string body) {
  ServedAnswer answer;
  answer.body = std::move(body);
  return answer;
}

// Repeating digits, so Bytes(12) is "012345678901". The content depends on the position: a lost or
// swapped 131072-byte fragment shifts the digits by 2 (131072 % 10) and a whole-body comparison
// notices it.
std::string Bytes(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += static_cast<char>('0' + i % 10);
  return out;
}

// The device is declared before the server, so it is built first and destroyed last.
class DownloadTest : public ::testing::Test {
 protected:
  Assets::Testing::LoaderDevice d;
  TestHttpServer server;
  std::string Folder() const { return Eng::Application::PersistentDataPath(); }
  // Routines need a live behaviour to run on; the component type does not matter here. It is made
  // on first use and shared by later calls in the same test.
  Eng::Handle<Eng::Behaviour> Runner() {
    if (!_runner) _runner = Eng::SceneObject::Create("Runner")->AddComponent<Assets::AssetCatalogLoaderInformer>();
    return _runner;
  }

 private:
  Eng::Handle<Eng::Behaviour> _runner;
};

TEST_F(DownloadTest, TheUserFolderCopyIsKeptCurrent) {
  // Mixes a "\n", a lone "\r" and a "\n\r" in one body. Each must become exactly one "\r\n", so
  // the "\n\r" before the 3 must not turn into two line breaks.
  server.Serve("/Config.csv", Answer("id,name\n1,Ann\r2,Bea\n\r3,Cy"));
  std::vector<std::string> trace;
  // Clears the trace first, so each expectation below covers one run only. An ASSERT inside a
  // lambda leaves just the lambda: after a failure here the test body still goes on.
  auto run = [&] {
    trace.clear();
    auto routine = AssetDownloaderUtil::DownloadTextDocumentInUserFolderRoutine(
        server.Url("/Config.csv"), "Config.csv",
        [&](bool existed, const std::string& text) { trace.push_back("update " + std::to_string(existed) + " " + text); },
        [&](const std::string&) { trace.push_back("up to date"); },
        [&](float p) { trace.push_back("progress " + std::to_string(static_cast<int>(p))); },
        [&](const std::string& e) { trace.push_back("error " + e); }, true);
    auto handle = Runner()->StartRoutine(std::move(routine));
    ASSERT_TRUE(Pump(d.device, [&] { return handle.IsFinished(); }));
  };
  const std::string normalised = "id,name\r\n1,Ann\r\n2,Bea\r\n3,Cy";
  run();
  EXPECT_EQ(trace, (std::vector<std::string>{"progress 0", "progress 1", "update 0 " + normalised}));
  const std::string file = Folder() + "/Config.csv";
  EXPECT_EQ(Eng::File::ReadAllText(file), normalised);
  // The file starts with the mark, yet ReadAllText above returned the text without it. That is
  // what lets the next run find the saved copy equal to the downloaded text.
  EXPECT_EQ(Eng::File::ReadAllBytes(file)[0], 0xEF) << "UTF-8 with its mark";
  // Same answer again. The update callback only records, so the copy compared here was saved by
  // the routine itself.
  run();
  EXPECT_EQ(trace, (std::vector<std::string>{"progress 0", "progress 1", "up to date"}));
  server.Serve("/Config.csv", Answer("id,name\n1,Dan"));
  run();
  EXPECT_EQ(trace, (std::vector<std::string>{"progress 0", "progress 1", "update 1 id,name\r\n1,Dan"}));
  EXPECT_EQ(Eng::File::ReadAllText(file), "id,name\r\n1,Dan");

  // The request succeeds, so progress still reaches 1, but neither the update nor the up-to-date
  // callback follows.
  server.Serve("/Config.csv", Answer(""));
  run();
  EXPECT_EQ(trace, (std::vector<std::string>{"progress 0", "progress 1"})) << "an empty document changes nothing";
  // A failed status ends the routine before progress 1, and the error text is the status line. The
  // file check after the run covers the empty document too: both must leave the earlier "1,Dan"
  // text in place.
  server.Serve("/Config.csv", [] {
    ServedAnswer gone;
    gone.status = 503;
    gone.reason = "Service Unavailable";
    return gone;
  }());
  run();
  EXPECT_EQ(trace, (std::vector<std::string>{"progress 0", "error HTTP/1.1 503 Service Unavailable"}));
  EXPECT_EQ(Eng::File::ReadAllText(file), "id,name\r\n1,Dan");
}

TEST_F(DownloadTest, TheSynchronousFormComparesOnlyWhenAsked) {
  server.Serve("/a.txt", Answer("one\ntwo"));
  const std::string path = Folder() + "/docs/a.txt";
  std::vector<std::string> trace;
  // This form writes nothing itself, so the callback has to save. Without that, the second call
  // below would find no file and report "update 0" instead of "up to date".
  auto update = [&](bool existed, const std::string& text) {
    trace.push_back("update " + std::to_string(existed));
    AssetDownloaderUtil::SaveTextInUserFolder(path, text);
  };
  auto upToDate = [&] { trace.push_back("up to date"); };
  // Three calls on the same text: no file yet gives "update 0"; an equal file gives "up to date";
  // with the comparison off, the equal file is still reported as "update 1". No frame is stepped,
  // so the server must answer while this thread is blocked in the call.
  AssetDownloaderUtil::DownloadTextDocument(server.Url("/a.txt"), path, update, upToDate, true);
  AssetDownloaderUtil::DownloadTextDocument(server.Url("/a.txt"), path, update, upToDate, true);
  AssetDownloaderUtil::DownloadTextDocument(server.Url("/a.txt"), path, update, upToDate, false);
  EXPECT_EQ(trace, (std::vector<std::string>{"update 0", "up to date", "update 1"}));
  server.Serve("/empty", Answer(""));
  AssetDownloaderUtil::DownloadTextDocument(server.Url("/empty"), path, update, upToDate, true);
  EXPECT_EQ(trace.size(), 3u);
  // Nothing is served at this address. There is no error callback in this form, so the failure has
  // to come out as an exception.
  EXPECT_THROW(AssetDownloaderUtil::DownloadTextDocument(server.Url("/missing"), path, update, upToDate, true),
               Web::WebException);
}

TEST_F(DownloadTest, AStreamedFileDownloadReportsProgressAndAppearsWhenComplete) {
  // 300000 bytes are two full fragments of 131072 and a rest of 37856, hence the three or more
  // progress events expected below. The server's 65536-byte pieces are smaller than a fragment, so
  // the client has to gather several pieces for each one.
  const std::string body = Bytes(300000);
  ServedAnswer big = Answer(body);
  big.pieceSize = 65536;
  big.pieceDelayMs = 1;
  server.Serve("/files/big.bin", big);
  // The outer optional tells whether the end callback ran, the inner one holds its error text. A
  // plain optional could not tell "not ended yet" from "ended without an error".
  std::optional<std::optional<std::string>> ended;
  std::vector<float> progress;
  // The address carries a query (a signed link): it is asked for as given and
  // logged without it.
  auto state = DownloadUtils::DownloadFile(server.Url("/files/big.bin?token=s3cret&user=7"),
                                           Folder() + "/big.bin", true,
                                           [&](const std::optional<std::string>& e) { ended = e; });
  ASSERT_TRUE(state);
  // Subscribed after the download has started but before a frame is stepped; the count below
  // relies on no progress having been raised by then.
  state->ProgressChanged().Subscribe([&](float p) { progress.push_back(p); });
  EXPECT_EQ(state->Status(), Status::Downloading);
  ASSERT_TRUE(Pump(d.device, [&] { return ended.has_value(); }));
  EXPECT_FALSE(ended->has_value());
  EXPECT_EQ(state->Status(), Status::Done);
  EXPECT_EQ(state->DownloadedBites(), 300000);
  EXPECT_EQ(Eng::File::ReadAllText(Folder() + "/big.bin"), body);
  EXPECT_FALSE(Eng::File::Exists(Folder() + "/big.bin.part"));
  ASSERT_GE(progress.size(), 3u) << "fragments of 128 KiB";
  EXPECT_EQ(progress.back(), 1.0f);
  // The finished state lets go of its request.
  EXPECT_EQ(state->WebClient(), nullptr);
  // Reads the first two info messages by index, so anything that logs at this level earlier in the
  // test would break these checks.
  auto logs = d.device.Log().Messages(Eng::LogType::Log);
  EXPECT_EQ(logs[0], "DownloadFilePath: " + Folder() + "/big.bin");
  EXPECT_EQ(logs[1], "DownloadFileUrl: " + server.Url("/files/big.bin"));
  EXPECT_EQ(server.Requests().back(), "GET /files/big.bin?token=s3cret&user=7 HTTP/1.1");
  for (const auto& entry : d.device.Log().Entries())
    EXPECT_EQ(entry.message.find("s3cret"), std::string::npos) << entry.message;

  // The file exists now: a checked download ends at once, with no request.
  const auto requests = server.Requests().size();
  std::optional<std::optional<std::string>> again;
  EXPECT_EQ(DownloadUtils::DownloadFile(server.Url("/files/big.bin"), Folder() + "/big.bin", true,
                                        [&](const std::optional<std::string>& e) { again = e; }),
            nullptr);
  ASSERT_TRUE(again.has_value());
  EXPECT_FALSE(again->has_value());
  EXPECT_EQ(server.Requests().size(), requests);
}

TEST_F(DownloadTest, FailedAndTruncatedDownloadsLeaveNoFile) {
  // The connection closes after 132072 of 200000 bytes, 1000 past the first full fragment, so the
  // failure comes when a whole fragment can already have arrived.
  ServedAnswer cut = Answer(Bytes(200000));
  cut.pieceSize = 65536;
  cut.closeAfter = 131072 + 1000;
  server.Serve("/cut.bin", cut);
  // Without a content length the download is refused with its own error, even though the body
  // itself would arrive.
  ServedAnswer noLength = Answer("data");
  noLength.contentLength = false;
  server.Serve("/nolength.bin", noLength);
  // Here the transfer itself completes and only the status is bad; the error text then quotes the
  // status, the reason and the body.
  ServedAnswer refused = Answer("no");
  refused.status = 403;
  refused.reason = "Forbidden";
  server.Serve("/refused.bin", refused);

  // Ends are collected in a vector so that a second end callback would show. The callbacks hold a
  // reference to the Run, which therefore has to outlive its download.
  struct Run {
    std::shared_ptr<CurrentDownloadOperationStateHttpStream> state;
    std::vector<std::optional<std::string>> ends;
  };
  // Puts an old file at the path and turns the existence check off, so the download goes ahead.
  // That the path is empty afterwards shows the old file is removed and not put back on failure.
  // The query and fragment must be missing from the error texts compared below.
  auto start = [&](const std::string& name, Run& run) {
    Eng::File::WriteAllText(Folder() + "/" + name, "old");
    run.state = DownloadUtils::DownloadFile(server.Url("/" + name + "?sig=abc#part"),
                                            Folder() + "/" + name, false,
                                            [&run](const std::optional<std::string>& e) { run.ends.push_back(e); });
  };
  Run cutRun, lengthRun, refusedRun;
  start("cut.bin", cutRun);
  start("nolength.bin", lengthRun);
  start("refused.bin", refusedRun);
  ASSERT_TRUE(Pump(d.device, [&] {
    return !cutRun.ends.empty() && !lengthRun.ends.empty() && !refusedRun.ends.empty();
  }));
  Pump(d.device, [] { return false; }, 0.2);  // no late second end
  for (Run* run : {&cutRun, &lengthRun, &refusedRun}) {
    ASSERT_EQ(run->ends.size(), 1u);
    ASSERT_TRUE(run->ends[0].has_value());
    EXPECT_EQ(run->state->Status(), Status::Error);
    EXPECT_EQ(run->state->Error(), *run->ends[0]);
    EXPECT_FALSE(Eng::File::Exists(run->state->FilePath())) << run->state->FilePath();
    EXPECT_FALSE(Eng::File::Exists(run->state->PartPath()));
  }
  // Only the fixed prefix is compared, since the rest is the transport's own wording.
  EXPECT_TRUE(cutRun.ends[0]->starts_with("Request Finished with Error! ")) << *cutRun.ends[0];
  EXPECT_EQ(*lengthRun.ends[0],
            "DownloadError: Url doesn't contain content-length URl: " + server.Url("/nolength.bin"));
  EXPECT_EQ(*refusedRun.ends[0],
            "Request finished Successfully, but the server sent an error. Status Code: 403-Forbidden Message: no");
  // Searched rather than indexed, because three downloads ran at once and their order of ending is
  // not fixed. The address appears twice in this line: once in the error text and once appended by
  // the log.
  auto errors = d.device.Log().Messages(Eng::LogType::Error);
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "DownloadAsync.Error = " + *lengthRun.ends[0] + " URl: " + server.Url("/nolength.bin")),
            errors.end());

  // A later checked download does not take anything for a complete file.
  cut.closeAfter = SIZE_MAX;
  server.Serve("/cut.bin", cut);
  std::optional<std::optional<std::string>> retried;
  // With the check on, a leftover from the cut attempt would end this call at once as a success
  // and return no state.
  auto state = DownloadUtils::DownloadFile(server.Url("/cut.bin"), Folder() + "/cut.bin", true,
                                           [&](const std::optional<std::string>& e) { retried = e; });
  ASSERT_TRUE(state) << "no leftover file was found";
  ASSERT_TRUE(Pump(d.device, [&] { return retried.has_value(); }));
  EXPECT_EQ(Eng::File::Length(Folder() + "/cut.bin"), 200000);
}

TEST_F(DownloadTest, MalformedAddressesEndAtOnceAndCancelledDownloadsReportNothing) {
  // In turn: empty, not an address, well formed but relative, and a space in the host.
  for (const std::string url : {"", "not a url", "relative/path.bin", "http://exa mple.com/x"}) {
    int calls = 0;
    // Starts with a text, so the test can tell a callback that passed none from one that never
    // ran. No frame is stepped: the callback has to run inside the call.
    std::optional<std::string> error = "unset";
    EXPECT_EQ(DownloadUtils::DownloadFile(url, Folder() + "/x.bin", false,
                                          [&](const std::optional<std::string>& e) {
                                            ++calls;
                                            error = e;
                                          }),
              nullptr);
    EXPECT_EQ(calls, 1) << url;
    EXPECT_FALSE(error.has_value()) << url;
  }
  // The answer is held back 150 ms, so the request is still running when it is cancelled one frame
  // later. The 0.4 second wait then outlasts the delay and would catch a late end callback.
  ServedAnswer slow = Answer(Bytes(1000));
  slow.delayMs = 150;
  server.Serve("/slow.bin", slow);
  int ends = 0;
  auto state = DownloadUtils::DownloadFile(server.Url("/slow.bin"), Folder() + "/slow.bin", false,
                                           [&](const std::optional<std::string>&) { ++ends; });
  d.device.StepFrame();
  state->CancelDownloadAsync();
  Pump(d.device, [] { return false; }, 0.4);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(state->Status(), Status::Downloading) << "the status stays after a cancel";
  EXPECT_FALSE(Eng::File::Exists(Folder() + "/slow.bin"));
}

TEST_F(DownloadTest, FileNamesFromAddresses) {
  struct Case {
    const char* url;
    const char* name;  // nullptr: the hashed fallback
  };
  // An escaped space stays "%20" in the file name; it is not decoded. The fallback names have 25
  // characters: 9 for "download-" and 16 hex digits.
  const Case cases[] = {
      {"https://cdn.test/files/voice.ogg", "voice.ogg"},
      {"https://cdn.test/files/voice.ogg?sig=abc&exp=1", "voice.ogg"},
      {"https://cdn.test/a%20b.png#frag", "a%20b.png"},
      {"https://cdn.test/files/", nullptr},
      {"https://cdn.test/..", nullptr},
      {"https://cdn.test/C:evil", nullptr},
  };
  for (const auto& c : cases) {
    const std::string name = DownloadUtils::SafeFileName(c.url);
    if (c.name)
      EXPECT_EQ(name, c.name) << c.url;
    else
      EXPECT_TRUE(name.starts_with("download-") && name.size() == 25) << c.url << " -> " << name;
  }
  // The hash covers the whole address, so two addresses that both end in "/" do not share one
  // local file.
  EXPECT_NE(DownloadUtils::SafeFileName("https://cdn.test/x/"), DownloadUtils::SafeFileName("https://cdn.test/y/"));

  server.Serve("/voice.ogg", Answer("ogg"));
  std::string created;
  std::optional<std::optional<std::string>> ended;
  DownloadUtils::DownloadFile(
      server.Url("/voice.ogg?token=1"), "Sounds", [&](const std::string& path) { created = path; },
      [&](const std::optional<std::string>& e) { ended = e; });
  // Checked before any frame is pumped: the path callback runs inside the call.
  EXPECT_EQ(created, Folder() + "/Sounds/voice.ogg");
  ASSERT_TRUE(Pump(d.device, [&] { return ended.has_value(); }));
  EXPECT_EQ(Eng::File::ReadAllText(created), "ogg");
}

TEST(DownloadStateTest, ProgressOfPartialFragmentsAndTimeOutsThroughTheFakeTransport) {
  Assets::Testing::LoaderDevice d;
  auto fake = std::make_shared<Web::FakeTransport>(d.device);
  // From here on requests are answered from the script instead of the network, so counting frames
  // replaces waiting.
  Web::WebTransport::Set(fake);
  const std::string folder = Eng::Application::PersistentDataPath();
  Web::FakeAnswer half = Web::FakeAnswer::Text(Bytes(300));
  // 150 of 300 bytes arrive before the cut. This partial fragment must still be counted, giving
  // progress 0.5, although the download then fails.
  half.cutAfter = 150;
  fake->Script("https://cdn.test/half.bin", half);
  std::vector<std::string> ends;
  auto state = DownloadUtils::DownloadFile("https://cdn.test/half.bin", folder + "/half.bin", false,
                                           [&](const std::optional<std::string>& e) { ends.push_back(e.value_or("")); });
  std::vector<std::pair<std::int64_t, float>> seen;
  // Reads the byte count inside the handler, so the pair also shows that the count is updated
  // before the event is raised.
  state->ProgressChanged().Subscribe([&](float p) { seen.emplace_back(state->DownloadedBites(), p); });
  d.device.StepFrames(3);
  EXPECT_EQ(seen, (std::vector<std::pair<std::int64_t, float>>{{150, 0.5f}}));
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0], "Request Finished with Error! transfer closed with 150 bytes remaining to read\n");

  fake->Script("https://cdn.test/slow.bin",
               Web::FakeAnswer::Failure(Web::TransferEnd::ProcessingTimedOut, "Operation timed out"));
  fake->Script("https://cdn.test/far.bin",
               Web::FakeAnswer::Failure(Web::TransferEnd::ConnectionTimedOut, "Connection timed out"));
  ends.clear();
  // Success is recorded as an empty string, which is how the zero-length case below is read.
  auto record = [&](const std::optional<std::string>& e) { ends.push_back(e.value_or("")); };
  // The returned states are dropped at once, yet both end callbacks must still arrive: a running
  // download does not need its caller to keep it alive. The texts are fixed for each kind of
  // time-out and do not quote the scripted message.
  DownloadUtils::DownloadFile("https://cdn.test/slow.bin", folder + "/slow.bin", false, record);
  DownloadUtils::DownloadFile("https://cdn.test/far.bin", folder + "/far.bin", false, record);
  d.device.StepFrames(2);
  EXPECT_EQ(ends, (std::vector<std::string>{"Processing the request Timed Out!", "Connection Timed Out!"}));
  // Index 0 is the half.bin request, the first one made on this transport.
  const auto& request = fake->Requests()[0];
  EXPECT_TRUE(request.streaming);
  EXPECT_EQ(request.fragmentSize, 131072u);
  EXPECT_EQ(request.timeoutSeconds, 30.0);
  EXPECT_FALSE(request.caching);

  // An empty body is a success and still leaves an empty file, but progress stays 0 since there is
  // no length to divide by.
  fake->Script("https://cdn.test/zero.bin", Web::FakeAnswer::Text(""));
  ends.clear();
  auto zero = DownloadUtils::DownloadFile("https://cdn.test/zero.bin", folder + "/zero.bin", false, record);
  d.device.StepFrames(2);
  EXPECT_EQ(ends, (std::vector<std::string>{""}));
  EXPECT_EQ(zero->Status(), Status::Done);
  EXPECT_EQ(zero->Progress(), 0.0f) << "never divided by a zero length";
  EXPECT_TRUE(Eng::File::Exists(folder + "/zero.bin"));
}

TEST(DownloadStateTest, TheRuntimeClientKind) {
  Assets::Testing::LoaderDevice d;
  TestHttpServer server;
  server.Serve("/f.bin", Answer(Bytes(5000)));
  const std::string path = Eng::Application::PersistentDataPath() + "/f.bin";
  // Held by a shared_ptr because the base class hands out shared pointers to itself. Init comes
  // first, since it sets the path and makes the client; the end callback is set before the start.
  auto state = std::make_shared<Halcyra::App::CurrentDownloadOperationState>();
  std::optional<std::optional<std::string>> ended;
  state->Init(*System::Uri::TryCreate(server.Url("/f.bin")), path);
  state->SetOnEndDownload([&](const std::optional<std::string>& e) { ended = e; });
  state->DownloadAsync();
  ASSERT_TRUE(Pump(d.device, [&] { return ended.has_value(); }));
  EXPECT_EQ(state->Status(), Status::Done);
  EXPECT_EQ(state->Progress(), 1.0f);
  EXPECT_EQ(Eng::File::Length(path), 5000);
}

TEST_F(DownloadTest, LocalImagesLoadIntoTextures) {
  const std::string png = Folder() + "/photo one.png";
  const std::string text = Folder() + "/notes.png";
  const std::string missing = Folder() + "/missing.png";
  Eng::File::WriteAllBytes(png, Eng::Testing::PngFile(16, 9));
  // An image name with text content: the file opens, and only decoding fails.
  Eng::File::WriteAllText(text, "no image");
  d.device.Log().Clear();

  struct Case {
    std::string path;
    int width;  // 0: none expected
    std::vector<std::string> log;
  } cases[] = {
      {png, 16, {}},
      {text, 0, {"Cannot decode the texture: not a PNG or JPEG image"}},
      {missing, 0, {"Cannot open the file '" + missing + "'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    int calls = 0;
    Eng::Handle<Eng::Texture2D> got;
    auto routine = Runner()->StartRoutine(DownloadUtils::LoadTexture(c.path, [&](auto texture) {
      ++calls;
      got = texture;
    }));
    EXPECT_EQ(calls, 0) << "not inside the call";
    d.device.StepFrame();
    EXPECT_TRUE(routine.IsFinished());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(static_cast<bool>(got), c.width != 0);
    if (got) {
      EXPECT_EQ(got->Width(), c.width);
      EXPECT_EQ(got->Height(), 9);
    }
    // Load failures are expected at the info level, and the error log has to stay empty. The clear
    // at the end of each pass keeps one case's messages out of the next.
    EXPECT_EQ(d.device.Log().Messages(Eng::LogType::Log), c.log);
    EXPECT_TRUE(d.device.Log().Messages(Eng::LogType::Error).empty());
    d.device.Log().Clear();
  }

  // The view form: the texture, then none after a failure; a view that went
  // in the meantime is left alone.
  auto view = Eng::SceneObject::Create("View")->AddComponent<Eng::RawImage>();
  Runner()->StartRoutine(DownloadUtils::LoadTexture(png, view));
  d.device.StepFrame();
  ASSERT_TRUE(view->Texture());
  EXPECT_EQ(view->Texture()->Width(), 16);
  // The view still shows the 16-pixel texture from the load before; a failed load has to remove
  // it, not leave it standing.
  Runner()->StartRoutine(DownloadUtils::LoadTexture(missing, view));
  d.device.StepFrame();
  EXPECT_FALSE(view->Texture());
  // The view is destroyed between the start of the routine and the frame that completes it. The
  // routine must notice the dead handle and finish without an exception in the log.
  auto routine = Runner()->StartRoutine(DownloadUtils::LoadTexture(png, view));
  Eng::Object::DestroyImmediate(view->Owner());
  ASSERT_FALSE(view);
  d.device.StepFrame();
  EXPECT_TRUE(routine.IsFinished());
  EXPECT_TRUE(d.device.Log().Messages(Eng::LogType::Exception).empty());
}

}  // namespace
}  // namespace Quarn::Downloading
