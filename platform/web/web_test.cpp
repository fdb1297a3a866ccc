/*
 * Exercises the web layer from end to end: the main-thread queue, the curl transport against a
 * loopback server, the loading of the curl library, and the fake transport. The curl tests share a
 * fixture with a device and a server; they script an answer, send, and then pump frames, because
 * asynchronous results are delivered while the device steps. The fake transport needs no pumping
 * by the clock, so its tests count exact frames. Blocking downloads return their result without
 * any stepping.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/render/image_test_support.h"
#include "platform/engine/device/main_thread_queue.h"
#include "platform/web/curl_library.h"
#include "platform/web/curl_transport.h"
#include "platform/web/fake_transport.h"
#include "platform/web/http_request.h"
#include "platform/web/test_http_server.h"
#include "platform/web/web_client.h"
#include "platform/web/web_request.h"

namespace Web {
namespace {

using Testing::ServedAnswer;
using Testing::TestHttpServer;

// Steps the device (one frame per millisecond or so) until `done` holds or
// the wall-clock limit passes.
bool Pump(Eng::Device& device, const std::function<bool()>& done, double seconds = 5) {
  // The limit is cut to whole milliseconds, so 0.3 becomes 300. The steady clock keeps it
  // unaffected by changes of the system time.
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  // The condition is tested before the step, so one that already holds costs no frame.
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    device.StepFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One last look, for a condition that became true in the final step or sleep.
  return done();
}

// The defaults give a plain 200 answer sent at once; closeAfter at SIZE_MAX means the connection
// is not cut short.
ServedAnswer Answer(std::string body, int delayMs = 0, std::size_t pieceSize = 0, int pieceDelayMs = 0,
                    std::size_t closeAfter = SIZE_MAX) {
  ServedAnswer answer;
  answer.body = std::move(body);
  answer.delayMs = delayMs;
  answer.pieceSize = pieceSize;
  answer.pieceDelayMs = pieceDelayMs;
  answer.closeAfter = closeAfter;
  return answer;
}

Request Get(std::string url, bool streaming = false, std::size_t fragmentSize = 131072) {
  Request request;
  request.url = std::move(url);
  request.streaming = streaming;
  request.fragmentSize = fragmentSize;
  return request;
}

// Letter i is 'a' + i % 26, so a 4096-byte fragment is followed by one starting with 'o' (4096 %
// 26 = 14). A lost or swapped fragment therefore changes the text, which a run of one letter would
// hide.
std::string Repeat(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += static_cast<char>('a' + i % 26);
  return out;
}

// Posts from a worker wait for the next frame, keep their order, and survive a throwing neighbour,
// whose exception goes to the device's log.
TEST(MainThreadQueueTest, PostsFromOtherThreadsRunInTheDispatchPhaseInOrder) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  auto queue = Eng::MainThreadQueue::Current();
  std::vector<std::string> trace;
  // Both hooks are registered before anything is posted, yet the posts are expected first in the
  // trace: the queue is emptied ahead of the Dispatch hooks.
  device.AddPhaseHook(Eng::FramePhase::Dispatch, [&](Eng::Device&) { trace.push_back("room"); });
  device.AddPhaseHook(Eng::FramePhase::Start, [&](Eng::Device&) { trace.push_back("start"); });
  std::thread worker([&] {
    queue->Post([&] {
      EXPECT_EQ(Eng::Device::Current().CurrentPhase(), Eng::FramePhase::Dispatch);
      trace.push_back("one");
    });
    queue->Post([] { throw System::InvalidOperationException("broken"); });
    queue->Post([&] { trace.push_back("two"); });
  });
  // Joining first means that all three posts are queued and that no other thread touches the trace
  // while it is checked.
  worker.join();
  EXPECT_TRUE(trace.empty()) << "nothing runs inside Post";
  device.StepFrame();
  EXPECT_EQ(trace, (std::vector<std::string>{"one", "two", "room", "start"}));
  auto errors = device.Log().Messages(Eng::LogType::Exception);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "System.InvalidOperationException: broken");
}

// The queue is shared and can outlive its device; a late Post must then neither run nor pile up.
TEST(MainThreadQueueTest, PostsAfterTheDeviceIsGoneAreDropped) {
  std::shared_ptr<Eng::MainThreadQueue> queue;
  {
    Eng::Device device;
    queue = Eng::MainThreadQueue::Of(device);
  }
  bool ran = false;
  queue->Post([&] { ran = true; });
  EXPECT_EQ(queue->PendingCount(), 0u);
  EXPECT_FALSE(ran);
}

// ------------------------------------------------------------ real client

class CurlTest : public ::testing::Test {
 protected:
  // The order of these members matters: they are destroyed in reverse, so the server stops first
  // and the scope ends before the device it refers to.
  Eng::Device device;
  Eng::Device::Scope scope{device};
  TestHttpServer server;
};

// Sends a good and a missing address side by side. An error status still counts as an answer, so
// the missing one ends as ProtocolError with its body readable.
TEST_F(CurlTest, AnEngineRequestGetsTextAndErrorStatuses) {
  auto doc = Answer("line one\nline two");
  doc.headers = {{"X-Jwt-Token", "t1"}};
  server.Serve("/doc.txt", doc);
  auto ok = WebRequest::Get(server.Url("/doc.txt"));
  ok->SendWebRequest();
  auto missing = WebRequest::Get(server.Url("/nothing"));
  missing->SendWebRequest();
  EXPECT_FALSE(ok->IsDone()) << "answers come in a later dispatch";
  ASSERT_TRUE(Pump(device, [&] { return ok->IsDone() && missing->IsDone(); }));
  EXPECT_EQ(ok->GetResult(), WebRequest::Result::Success);
  EXPECT_EQ(ok->Text(), "line one\nline two");
  EXPECT_EQ(ok->ResponseCode(), 200);
  // The server sent "X-Jwt-Token"; the lookup ignores case.
  EXPECT_EQ(ok->GetResponseHeader("x-jwt-token"), std::optional<std::string>("t1"));
  EXPECT_FALSE(ok->Error().has_value());
  EXPECT_EQ(missing->GetResult(), WebRequest::Result::ProtocolError);
  EXPECT_EQ(missing->Error(), std::optional<std::string>("HTTP/1.1 404 Not Found"));
  EXPECT_EQ(missing->Text(), "missing");
  auto heads = server.RequestHeads();
  ASSERT_EQ(heads.size(), 2u);
  // The test sets no such header, so the client must add it itself.
  EXPECT_NE(heads[0].find("Cache-Control: no-cache"), std::string::npos);
}

TEST_F(CurlTest, AStreamedRequestDeliversFragmentsOfTheConfiguredSize) {
  const std::string body = Repeat(10000);
  // The server writes pieces of 3000 bytes, 5 ms apart, which do not line up with the 4096-byte
  // fragments asked for below. The client has to regroup them.
  server.Serve("/big.bin", Answer(body, 0, 3000, 5));
  std::string received;
  std::vector<HttpRequestStates> states;
  std::vector<std::size_t> sizes;
  auto request = HttpRequest::Create(server.Url("/big.bin"), [&](HttpRequest& r, HttpResponse* response) {
    // The callback runs while the body is still coming in as well as at the end, so the first
    // state seen is Processing and the last Finished.
    states.push_back(r.State());
    ASSERT_NE(response, nullptr);
    for (auto& fragment : response->GetStreamedFragments()) {
      sizes.push_back(fragment.size());
      received.append(fragment.begin(), fragment.end());
    }
  });
  request->SetUseStreaming(true);
  request->SetStreamFragmentSize(4096);
  request->Send();
  EXPECT_EQ(request->State(), HttpRequestStates::Queued);
  ASSERT_TRUE(Pump(device, [&] { return request->State() == HttpRequestStates::Finished; }));
  EXPECT_EQ(received, body);
  // 4096 + 4096 + 1808 = 10000: full fragments, then the remainder.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{4096, 4096, 1808}));
  EXPECT_EQ(states.back(), HttpRequestStates::Finished);
  EXPECT_EQ(states.front(), HttpRequestStates::Processing);
  EXPECT_TRUE(request->Response()->IsSuccess());
  EXPECT_TRUE(request->Response()->IsStreamingFinished());
  EXPECT_EQ(request->Response()->GetFirstHeaderValue("content-length"), std::optional<std::string>("10000"));
}

// Three ways to fail at once: a body that breaks off, an answer slower than the timeout, and a
// port with no listener. The timeout has a state of its own; the others are errors with a text.
TEST_F(CurlTest, TruncatedSlowAndRefusedTransfersEndAsErrors) {
  // Content-Length still announces 5000 bytes but the connection closes after 1200, hence the 3800
  // missing bytes in the error below.
  server.Serve("/cut", Answer(Repeat(5000), 0, 0, 0, 1200));
  server.Serve("/slow", Answer("late", 3000));
  auto cut = HttpRequest::Create(server.Url("/cut"), nullptr);
  cut->SetUseStreaming(true);
  cut->Send();
  auto slow = HttpRequest::Create(server.Url("/slow"), nullptr);
  slow->SetTimeout(0.3);
  slow->Send();
  // A port nobody listens on.
  std::uint16_t closedPort;
  {
    // A second server obtains a port and gives it up again at the end of this block.
    TestHttpServer other;
    closedPort = other.Port();
  }
  auto refused = HttpRequest::Create("http://127.0.0.1:" + std::to_string(closedPort) + "/x", nullptr);
  refused->Send();
  // Accepts any final state, so a transfer that ends in the wrong way fails a check below with its
  // state shown, instead of running into the time limit.
  auto done = [](const std::shared_ptr<HttpRequest>& r) {
    return r->State() != HttpRequestStates::Queued && r->State() != HttpRequestStates::Processing;
  };
  ASSERT_TRUE(Pump(device, [&] { return done(cut) && done(slow) && done(refused); }, 4));
  EXPECT_EQ(cut->State(), HttpRequestStates::Error);
  EXPECT_NE(cut->Exception()->find("3800 bytes remaining"), std::string::npos) << *cut->Exception();
  EXPECT_EQ(slow->State(), HttpRequestStates::TimedOut);
  EXPECT_EQ(refused->State(), HttpRequestStates::Error);
  EXPECT_FALSE(refused->Exception()->empty());
}

TEST_F(CurlTest, ARequestSendsItsMethodHeadersAndBodyWhole) {
  // 40009 bytes in all: 7 before the letters and 2 after. The server's copy is compared with it in
  // full.
  const std::string body = "{\"a\": \"" + Repeat(40000) + "\"}";
  // The POST answers are used up in order, while GET on the same path has its own and does not
  // take one away. The query is not part of the lookup, so "/api?x=1" finds them too.
  server.Script("POST", "/api", {Answer("first"), Answer("second")});
  server.Serve("GET", "/api", Answer("got"));
  auto post = HttpRequest::Create(server.Url("/api?x=1"), nullptr);
  post->SetMethod("POST");
  post->SetHeader("Content-Type", "text/plain");
  post->SetHeader("content-type", "application/json");  // replaces, whatever the case
  post->SetHeader("X-Token", "t");
  post->SetRawData(body);
  post->Send();
  // Waiting for this POST before sending more makes it certain that it gets "first" and is
  // received[0].
  ASSERT_TRUE(Pump(device, [&] { return post->State() == HttpRequestStates::Finished; }));
  EXPECT_EQ(post->Response()->DataAsText(), "first");
  auto again = HttpRequest::Create(server.Url("/api"), nullptr);
  again->SetMethod("POST");
  again->Send();
  auto get = HttpRequest::Create(server.Url("/api"), nullptr);
  get->Send();
  ASSERT_TRUE(Pump(device, [&] {
    return again->State() == HttpRequestStates::Finished && get->State() == HttpRequestStates::Finished;
  }));
  EXPECT_EQ(again->Response()->DataAsText(), "second");
  EXPECT_EQ(get->Response()->DataAsText(), "got");

  const auto received = server.Received();
  ASSERT_EQ(received.size(), 3u);
  const auto& r = received[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/api?x=1");
  EXPECT_EQ(r.path, "/api");
  EXPECT_EQ(r.query, "x=1");
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
  EXPECT_EQ(r.Header("x-token"), "t");
  EXPECT_EQ(r.body, body);
  // The second POST and the GET were sent together: either may come first.
  const auto& getSeen = received[1].method == "GET" ? received[1] : received[2];
  const auto& againSeen = received[1].method == "GET" ? received[2] : received[1];
  EXPECT_EQ(getSeen.method, "GET");
  EXPECT_EQ(getSeen.body, "");
  EXPECT_EQ(againSeen.method, "POST");
}

// The server reads the request and closes without a byte of answer, which must end as an error and
// not as an empty success.
TEST_F(CurlTest, AConnectionDroppedBeforeTheAnswerIsAnError) {
  auto dropped = Answer("never");
  dropped.dropBeforeAnswer = true;
  server.Serve("/drop", dropped);
  auto request = HttpRequest::Create(server.Url("/drop"), nullptr);
  request->Send();
  ASSERT_TRUE(Pump(device, [&] {
    return request->State() != HttpRequestStates::Queued && request->State() != HttpRequestStates::Processing;
  }));
  EXPECT_EQ(request->State(), HttpRequestStates::Error);
  // Exactly one: the request did arrive, and the client did not send it a second time.
  EXPECT_EQ(server.ReceivedCount(), 1u);
}

// Aborting differs by level. A raw transfer falls silent and its onComplete never runs, whereas
// HttpRequest calls its callback once with the state Aborted.
TEST_F(CurlTest, AbortedTransfersCallNothingMore) {
  server.Serve("/slow", Answer("late", 200));
  int completions = 0;
  TransferCallbacks callbacks;
  callbacks.onComplete = [&](const TransferResult&) { ++completions; };
  auto transfer = WebTransport::Send(Get(server.Url("/slow")), callbacks);
  transfer->Abort();
  EXPECT_TRUE(transfer->IsFinished());
  // Goes to the same 200 ms address after the aborted transfer. Once this one is done, the first
  // would have had time to answer too, so zero completions means something.
  auto later = WebRequest::Get(server.Url("/slow"));
  later->SendWebRequest();
  ASSERT_TRUE(Pump(device, [&] { return later->IsDone(); }));
  EXPECT_EQ(completions, 0);

  int calls = 0;
  auto request = HttpRequest::Create(server.Url("/slow"), [&](HttpRequest& r, HttpResponse*) {
    ++calls;
    EXPECT_EQ(r.State(), HttpRequestStates::Aborted);
  });
  request->Send();
  request->Abort();
  ASSERT_TRUE(Pump(device, [&] { return calls > 0; }));
  // The condition never holds, so this pumps for the whole 300 ms, longer than the server's 200 ms
  // delay. A late answer would appear as a second call.
  Pump(device, [] { return false; }, 0.3);
  EXPECT_EQ(calls, 1);
}

TEST_F(CurlTest, TheBlockingDownloadAndItsFailures) {
  server.Serve("/a.csv", Answer("id,name\r\n1,Ann"));
  auto client = WebClient::Create();
  EXPECT_EQ(client->DownloadString(server.Url("/a.csv")), "id,name\r\n1,Ann");
  // Caught by hand rather than with EXPECT_THROW because the text is checked as well; FAIL ends
  // the test if nothing was thrown.
  try {
    client->DownloadString(server.Url("/none"));
    FAIL();
  } catch (const WebException& e) {
    EXPECT_STREQ(e.what(), "The remote server returned an error: (404) Not Found.");
  }
  // A server that speaks plain HTTP fails the certificate-checked handshake.
  const std::string https = "https://127.0.0.1:" + std::to_string(server.Port()) + "/a.csv";
  EXPECT_THROW(client->DownloadString(https), WebException);
  // Only http and https are spoken.
  EXPECT_THROW(client->DownloadString("ftp://127.0.0.1:" + std::to_string(server.Port()) + "/a"),
               WebException);
}

// Runs a complete and a broken download side by side. The first must end under its final name; the
// second must leave neither the file nor its ".part" behind.
TEST_F(CurlTest, AFileDownloadAppearsOnlyWhenComplete) {
  const std::string folder = Eng::Application::PersistentDataPath();
  // Four pieces of 50000 bytes, 2 ms apart, give the progress event several chances to run.
  server.Serve("/whole.bin", Answer(Repeat(200000), 0, 50000, 2));
  // Same size announced, but the connection closes halfway, after bytes have already reached the
  // part file.
  server.Serve("/cut.bin", Answer(Repeat(200000), 0, 50000, 0, 100000));
  auto whole = WebClient::Create();
  auto cut = WebClient::Create();
  std::vector<int> percents;
  std::optional<AsyncCompletedEventArgs> wholeDone, cutDone;
  whole->DownloadProgressChanged.Subscribe(
      [&](const DownloadProgressChangedEventArgs& e) { percents.push_back(e.ProgressPercentage); });
  whole->DownloadFileCompleted.Subscribe([&](const AsyncCompletedEventArgs& e) { wholeDone = e; });
  cut->DownloadFileCompleted.Subscribe([&](const AsyncCompletedEventArgs& e) { cutDone = e; });
  whole->DownloadFileAsync(server.Url("/whole.bin"), folder + "/whole.bin");
  cut->DownloadFileAsync(server.Url("/cut.bin"), folder + "/cut.bin");
  EXPECT_TRUE(whole->IsBusy());
  ASSERT_TRUE(Pump(device, [&] { return wholeDone && cutDone; }));
  EXPECT_FALSE(wholeDone->Error.has_value());
  EXPECT_EQ(Eng::File::Length(folder + "/whole.bin"), 200000);
  EXPECT_FALSE(Eng::File::Exists(folder + "/whole.bin.part"));
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.back(), 100);
  ASSERT_TRUE(cutDone->Error.has_value());
  EXPECT_FALSE(Eng::File::Exists(folder + "/cut.bin"));
  EXPECT_FALSE(Eng::File::Exists(folder + "/cut.bin.part"));
}

TEST_F(CurlTest, FileAddressesAreReadFromTheDisk) {
  // The space in the name must be written as %20 in the address, so the test also covers the
  // decoding of file paths.
  const std::string path = Eng::Application::PersistentDataPath() + "/local file.txt";
  Eng::File::WriteAllText(path, "local");
  auto request = WebRequest::Get("file://" + Eng::Path::GetDirectoryName(path) + "/local%20file.txt");
  request->SendWebRequest();
  auto missing = WebRequest::Get("file:///no/such/file");
  missing->SendWebRequest();
  // A single frame is enough for an address on the disk; no pumping by the clock is needed.
  device.StepFrame();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Text(), "local");
  EXPECT_EQ(missing->GetResult(), WebRequest::Result::ConnectionError);
}

// Without libcurl in the process a request fails like an unreachable
// server, naming the library, and nothing crashes; a transport whose
// library does load still works beside it.
TEST_F(CurlTest, AMissingClientLibraryFailsEachRequestWithItsName) {
  // The server could answer this path, so the failures below come from the library alone. The
  // received count of 0 further down confirms that nothing reached it.
  server.Serve("/doc.txt", Answer("text"));
  const std::string missing = "libcurl-missing-for-test.so.4";
  WebTransport::Set(std::make_shared<CurlTransport>(device, missing));
  const std::string expected = "The HTTP client library '" + missing + "' could not be loaded: ";

  std::vector<TransferResult> results;
  TransferCallbacks callbacks;
  callbacks.onComplete = [&](const TransferResult& result) { results.push_back(result); };
  auto transfer = WebTransport::Send(Get(server.Url("/doc.txt")), callbacks);
  // Even a failure known from the start is not reported inside Send, so callers see the same order
  // of events as with a real transfer.
  EXPECT_TRUE(results.empty()) << "the failure comes in a later dispatch";
  EXPECT_FALSE(transfer->IsFinished());
  ASSERT_TRUE(Pump(device, [&] { return !results.empty(); }));
  EXPECT_EQ(results[0].end, TransferEnd::ConnectionError);
  EXPECT_TRUE(results[0].error.starts_with(expected)) << results[0].error;
  EXPECT_NE(results[0].error.find(missing + ": cannot open shared object file"), std::string::npos)
      << results[0].error;
  EXPECT_TRUE(transfer->IsFinished());

  // The blocking path has no later dispatch to wait for: the same error comes back as the return
  // value.
  const TransferResult blocking = WebTransport::SendBlocking(Get(server.Url("/doc.txt")));
  EXPECT_EQ(blocking.end, TransferEnd::ConnectionError);
  EXPECT_TRUE(blocking.error.starts_with(expected)) << blocking.error;

  auto request = WebRequest::Get(server.Url("/doc.txt"));
  request->SendWebRequest();
  ASSERT_TRUE(Pump(device, [&] { return request->IsDone(); }));
  EXPECT_EQ(request->GetResult(), WebRequest::Result::ConnectionError);
  try {
    WebClient::Create()->DownloadString(server.Url("/doc.txt"));
    ADD_FAILURE() << "no exception";
  } catch (const WebException& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  EXPECT_EQ(server.ReceivedCount(), 0u);

  // A new transport with the default library, on the same device: the earlier load failure must
  // not stick.
  WebTransport::Set(std::make_shared<CurlTransport>(device));
  auto ok = WebRequest::Get(server.Url("/doc.txt"));
  ok->SendWebRequest();
  ASSERT_TRUE(Pump(device, [&] { return ok->IsDone(); }));
  EXPECT_EQ(ok->Text(), "text");
}

// The loader's own errors: a library that is not there, and one that loads
// but is not libcurl.
TEST(CurlLibraryTest, LoadFailuresNameTheLibraryAndTheReason) {
  // Turns a load into a text that can be compared: the exception's message, or "loaded" when
  // nothing was thrown.
  auto message = [](const std::string& name) {
    try {
      CurlLibrary::Load(name);
    } catch (const System::InvalidOperationException& e) {
      return std::string(e.what());
    }
    return std::string("loaded");
  };
  const std::string absent = message("libno-such-curl.so.9");
  EXPECT_TRUE(absent.starts_with("The HTTP client library 'libno-such-curl.so.9' could not be loaded: "))
      << absent;
  // The math library does load but has no curl functions, so the failure comes from looking up the
  // first symbol and not from opening the file.
  const std::string other = message("libm.so.6");
  EXPECT_TRUE(other.starts_with("The HTTP client library 'libm.so.6' could not be loaded: "
                                "no function curl_global_init ("))
      << other;
  EXPECT_TRUE(other.ends_with("libm.so.6: undefined symbol: curl_global_init).")) << other;
  const CurlApi& first = CurlLibrary::Load(CurlTransport::kDefaultLibrary);
  // Comparing addresses shows that both calls return the same function table.
  EXPECT_EQ(&first, &CurlLibrary::Load(CurlTransport::kDefaultLibrary)) << "loaded once";
  EXPECT_NE(first.easy_init, nullptr);
}

// Sends four requests through one frame: an image, a text and a 404 as texture requests, and the
// same image as a plain GET, to show when a texture is made.
TEST(WebRequestTextureTest, ATextureRequestReadsTheAnswerAsAnImage) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  auto fake = std::make_shared<FakeTransport>(device);
  WebTransport::Set(fake);
  // Width and height differ, so swapping them would be noticed.
  const std::string png = Eng::Testing::AsText(Eng::Testing::PngFile(12, 34));
  fake->Script("https://example.test/a.png", FakeAnswer::Text(png));
  fake->Script("https://example.test/a.txt", FakeAnswer::Text("no image"));
  fake->Script("https://example.test/gone.png", FakeAnswer::Text("", 404, "Not Found"));

  auto image = WebRequest::GetTexture("https://example.test/a.png");
  auto text = WebRequest::GetTexture("https://example.test/a.txt");
  auto gone = WebRequest::GetTexture("https://example.test/gone.png");
  auto plain = WebRequest::Get("https://example.test/a.png");
  // Goes through pointers to the four variables, so no reference is copied.
  for (auto* r : {&image, &text, &gone, &plain}) (*r)->SendWebRequest();
  EXPECT_FALSE(image->Texture()) << "nothing before the answer";
  device.StepFrame();

  ASSERT_EQ(image->GetResult(), WebRequest::Result::Success);
  ASSERT_TRUE(image->Texture());
  EXPECT_EQ(image->Texture()->Width(), 12);
  EXPECT_EQ(image->Texture()->Height(), 34);
  // The texture keeps the encoded file bytes as they were received.
  EXPECT_EQ(image->Texture()->ImageData(), Eng::Testing::PngFile(12, 34));
  EXPECT_EQ(image->Error(), std::nullopt);

  EXPECT_EQ(text->GetResult(), WebRequest::Result::DataProcessingError);
  EXPECT_EQ(text->Error(), "Cannot decode the texture: not a PNG or JPEG image");
  EXPECT_FALSE(text->Texture());
  // The failed decoding leaves the answer's body in place.
  EXPECT_EQ(text->Text(), "no image");

  EXPECT_EQ(gone->GetResult(), WebRequest::Result::ProtocolError);
  EXPECT_EQ(gone->Error(), "HTTP/1.1 404 Not Found");
  EXPECT_FALSE(gone->Texture());

  EXPECT_EQ(plain->GetResult(), WebRequest::Result::Success);
  EXPECT_FALSE(plain->Texture()) << "only texture requests make textures";
}

// -------------------------------------------------------------- fake

TEST(FakeTransportTest, ScriptedAnswersInOrderWithDelaysAndOneFragmentPerFrame) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  auto fake = std::make_shared<FakeTransport>(device);
  WebTransport::Set(fake);
  // Two answers for three requests: the last one repeats, so the third request gets "done" again.
  fake->Script("GET", "https://example.test/cmd",
               {FakeAnswer::Text("busy", 503, "Service Unavailable"), FakeAnswer::Text("done")});
  FakeAnswer slow = FakeAnswer::Text("0123456789");
  slow.delayFrames = 2;
  fake->Script("https://example.test/slow", slow);

  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    auto r = WebRequest::Get("https://example.test/cmd");
    r->SendWebRequest();
    device.StepFrame();
    seen.push_back(std::to_string(r->ResponseCode()) + " " + r->Text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"503 busy", "200 done", "200 done"}));

  std::vector<std::string> events;
  TransferCallbacks callbacks;
  callbacks.onHeaders = [&](const Response& r) { events.push_back("h" + std::to_string(r.statusCode)); };
  callbacks.onData = [&](Bytes b) { events.push_back(std::string(b.begin(), b.end())); };
  callbacks.onComplete = [&](const TransferResult& r) { events.push_back(TransferEndName(r.end)); };
  // The returned handle is not kept, and the events are still expected. With fragments of 4, the
  // 10 characters arrive as 4, 4 and 2.
  WebTransport::Send(Get("https://example.test/slow", true, 4), callbacks);
  std::vector<std::size_t> perFrame;
  for (int i = 0; i < 6; ++i) {
    device.StepFrame();
    // Records the running total of events after each frame, which shows in which frame each one
    // came.
    perFrame.push_back(events.size());
  }
  EXPECT_EQ(events, (std::vector<std::string>{"h200", "0123", "4567", "89", "Finished"}));
  // Two frames of delay bring nothing. The third brings the headers and "0123", the fourth "4567",
  // the fifth "89" together with the end, and the sixth nothing more.
  EXPECT_EQ(perFrame, (std::vector<std::size_t>{0, 0, 2, 3, 5, 5}));
  // Three requests from the loop and the streamed one, which is therefore at index 3.
  ASSERT_EQ(fake->Requests().size(), 4u);
  EXPECT_TRUE(fake->Requests()[3].streaming);
}

}  // namespace
}  // namespace Web
