/*
 * Checks the completion callback of WebRequest against a scripted fake transport, with time moved
 * on by stepping the device. Each callback writes down what it sees, so the tests can tell when it
 * ran, how often, and that the result was already there. They cover success, an error status, an
 * abort, a removed callback and a callback that gives up the last reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/web/fake_transport.h"
#include "platform/web/web_request.h"

namespace Web {
namespace {

TEST(WebRequestCompletedTest, TheCallbackRunsOnceAfterTheResultIsSet) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  auto fake = std::make_shared<FakeTransport>(device);
  WebTransport::Set(fake);
  fake->Script("https://example.test/ok", FakeAnswer::Text("body"));
  fake->Script("https://example.test/slow", [] {
    auto answer = FakeAnswer::Text("late");
    answer.delayFrames = 3;
    return answer;
  }());

  std::vector<std::string> seen;
  auto ok = WebRequest::Get("https://example.test/ok");
  ok->SetCompleted([&](WebRequest& r) { seen.push_back("ok " + std::string(r.IsDone() ? "done " : "") + r.Text()); });
  ok->SendWebRequest();
  EXPECT_TRUE(seen.empty()) << "never inside the send";
  // No answer is scripted for this address; the fake then answers 404.
  auto missing = WebRequest::Get("https://example.test/missing");
  missing->SetCompleted([&](WebRequest& r) { seen.push_back(r.Error().value_or("")); });
  missing->SendWebRequest();
  auto aborted = WebRequest::Get("https://example.test/slow");
  aborted->SetCompleted([&](WebRequest& r) { seen.push_back(r.Error().value_or("")); });
  aborted->SendWebRequest();
  auto detached = WebRequest::Get("https://example.test/ok");
  detached->SetCompleted([&](WebRequest&) { seen.push_back("detached"); });
  detached->SendWebRequest();
  detached->SetCompleted(nullptr);

  // One frame completes the undelayed requests, while the slow one, delayed by 3 frames, is still
  // running and can be aborted.
  device.StepFrame();
  EXPECT_EQ(seen, (std::vector<std::string>{"ok done body", "HTTP/1.1 404 Not Found"}));
  aborted->Abort();
  aborted->Abort();
  // Five frames go past the 3-frame delay, so a late answer or a second report would show up here.
  device.StepFrames(5);
  EXPECT_EQ(seen, (std::vector<std::string>{"ok done body", "HTTP/1.1 404 Not Found", "Request aborted"}));
}

TEST(WebRequestCompletedTest, TheCallbackMayDropTheLastReference) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  auto fake = std::make_shared<FakeTransport>(device);
  WebTransport::Set(fake);
  fake->Script("https://example.test/ok", FakeAnswer::Text("body"));
  auto request = WebRequest::Get("https://example.test/ok");
  std::string text;
  request->SetCompleted([&](WebRequest& r) {
    text = r.Text();
    // Drops the test's only reference while Finish is still running; Finish holds its own until
    // the callback returns.
    request.reset();
  });
  request->SendWebRequest();
  device.StepFrame();
  EXPECT_EQ(text, "body");
  EXPECT_EQ(request, nullptr);
}

}  // namespace
}  // namespace Web
