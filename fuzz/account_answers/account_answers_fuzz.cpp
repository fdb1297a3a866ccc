// The account server's answers, through the real commands and the real
// service: each input starts one command (guest sign-up, token refresh,
// e-mail sign-up or sign-in, the challenge's answer, the subscription, the
// user login or update) and answers every request the service then sends,
// that command's tries and whatever token work follows a 401, from the
// input's records, then with refused connections once they run out.
//
// Input: byte 0 picks the command; then records of
//   [status: 1 byte, from kStatuses][content type: 1 byte][length: 2 bytes LE][body]
// In a body, "$T" stands for a secret: inside the value of a member the
// log masks (a token, a session, an e-mail address, ...) of a JSON body, or
// anywhere in a body that is not JSON.
//
// Properties:
// - the command completes exactly once, and the service then settles
//   (nothing left started, waiting for a retry or queued);
// - no log line holds a secret: neither those the device holds (tokens, the
//   refresh token, the JWT, the challenge session, the e-mail address and
//   the answer given) nor those the answers carry;
// - nothing escapes the frame.
//
// One device for the run, a second per frame (retries come after five
// frames), its files on the memory file system; every input starts from the
// same account state.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appservices/remote/remote_test_support.h"
#include "fuzz/fuzz.h"

namespace {

using namespace Halcyra::Gamelib::RemoteServices;
using namespace Halcyra::Gamelib::RemoteServices::Testing;
using namespace Halcyra::Gamelib::RemoteServices::Commands;
using Halcyra::Gamelib::Account::UserDataBase;

// Every secret this input plants holds the mark; the mark is taken out of
// the input first, so only a planted secret can bring it into a log.
const std::string kMark = "Zq9secret";
const int kStatuses[] = {200, 200, 201, 304, 400, 401, 404, 405, 500, 502, 0 /* no answer */};
const char* const kContentTypes[] = {"application/json", "text/html; charset=utf-8", ""};

struct Record {
  int status;
  std::string contentType;
  std::string body;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// "$T" becomes a secret where the log must never show it.
std::string PlantSecrets(const std::string& raw) {
  std::string body = Replace(raw, kMark, "Zq9xxxxxx");
  Json json;
  try {
    json = Json::parse(body);
  } catch (const std::exception&) {
    return Replace(body, "$T", "tok-" + kMark);
  }
  std::function<void(Json&)> walk = [&](Json& j) {
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.value().is_string() && LogMask::SecretMembers().count(it.key()))
          it.value() = Replace(it.value().get<std::string>(), "$T", "tok-" + kMark);
        else
          walk(it.value());
      }
    } else if (j.is_array()) {
      for (auto& item : j) walk(item);
    }
  };
  walk(json);
  try {
    return json.dump();
  } catch (const std::exception&) {  // text that is not UTF-8
    return body;
  }
}

std::vector<Record> Records(const std::uint8_t* data, std::size_t size) {
  std::vector<Record> out;
  std::size_t pos = 0;
  while (pos + 4 <= size && out.size() < 16) {
    Record r;
    r.status = kStatuses[data[pos] % std::size(kStatuses)];
    r.contentType = kContentTypes[data[pos + 1] % std::size(kContentTypes)];
    std::size_t length = data[pos + 2] | (static_cast<std::size_t>(data[pos + 3]) << 8);
    pos += 4;
    length = std::min(length, size - pos);
    r.body = PlantSecrets(std::string(reinterpret_cast<const char*>(data + pos), length));
    pos += length;
    out.push_back(std::move(r));
  }
  return out;
}

struct Fixture {
  RemoteDevice d{nullptr, Options()};
  std::shared_ptr<HeldTransport> transport = std::make_shared<HeldTransport>(d.Device());
  Fixture() {
    d.Device().Log().SetLimit(4096);
    Web::WebTransport::Set(transport);
    Reset();
    d.Start();
  }
  // A second per frame; the device's files on the memory file system (the
  // secure store is written whenever a token changes).
  static Eng::DeviceOptions Options() {
    Eng::DeviceOptions o;
    o.frameDelta = 1.0;
    o.persistentDataPath = Fuzz::ScratchFolder() / "device";
    return o;
  }
  void GiveTokens() {
    auto tokens = std::make_shared<Halcyra::Gamelib::Account::AccessTokensCollection>();
    tokens->AccessToken = "access-" + kMark;
    tokens->IdToken = "id-" + kMark;
    tokens->ExpiresInSec = 3600;
    d.auth->SetAccessTokens(tokens);
  }
  void Reset() {
    GiveTokens();
    d.auth->SetRefreshToken("refresh-" + kMark);
    d.auth->SetJwtAccessToken("jwt-" + kMark);
    d.auth->SetEmailChallengeSessionData("sess-" + kMark, "user-1");
  }
  bool Settled() const {
    return d.service->StartedCommands().empty() && d.service->DelayedCommands().empty() &&
           d.service->QueuedCommands().empty();
  }
};

RemoteCommandPtr StartCommand(Fixture& f, int kind, CommandCallback done) {
  auto& s = *f.d.service;
  const std::string email = "kid-" + kMark + "@example.com";
  switch (kind % 8) {
    case 0: return s.CreateAndStartRemoteCommand<GuestSignUpRemoteCommandV3>({}, done);
    case 1: return s.CreateAndStartRemoteCommand<RefreshTokenRemoteCommand>({}, done);
    case 2:
      return s.CreateAndStartRemoteCommand<EmailSignUpRemoteCommandV3>({{EmailSignUpRemoteCommandV3::EmailParameter, email}},
                                                                       done);
    case 3:
      return s.CreateAndStartRemoteCommand<EmailSignInRemoteCommandV3>({{EmailSignUpRemoteCommandV3::EmailParameter, email}},
                                                                       done);
    case 4:
      return s.CreateAndStartRemoteCommand<AnswerEmailChallengeRemoteCommandV3>(
          {{AnswerEmailChallengeRemoteCommandV3::AnswerParameter, kMark + "-1234"}}, done);
    case 5:
      return s.CreateAndStartRemoteCommand<RemoteCommandEmailSharingV4>(
          {{RemoteCommandEmailSharingV4::EmailParameterName, email},
           {RemoteCommandEmailSharingV4::WindowIdParameterName, std::string("win-1")}},
          done);
    case 6: return s.CreateAndStartRemoteCommand<RemoteCommandUserLogin<UserDataBase>>({}, done);
    default: return s.CreateAndStartRemoteCommand<RemoteCommandUserUpdate<UserDataBase>>({}, done);
  }
}

void Answer(HeldTransport::Held& held, const Record* record) {
  if (!record || record->status == 0) return HeldTransport::Fail(held);
  HeldTransport::Answer(held, record->status, record->body, record->contentType);
}

std::string SeedRecord(int statusIndex, int contentType, const std::string& body) {
  std::string r;
  r += static_cast<char>(statusIndex);
  r += static_cast<char>(contentType);
  r += static_cast<char>(body.size() & 0xFF);
  r += static_cast<char>(body.size() >> 8);
  return r + body;
}

}  // namespace

std::vector<Fuzz::Bytes> FuzzSeeds() {
  const std::string tokens = R"({"refresh_token":"r-$T","access_token":"a-$T","id_token":"i-$T","expires_in":60})";
  const std::string page = "<html>token $T refused</html>";
  std::vector<std::string> seeds{
      std::string(1, '\0') + SeedRecord(0, 0, tokens),
      std::string(1, '\1') + SeedRecord(5, 0, R"({"message":"expired"})") + SeedRecord(0, 0, tokens),
      std::string(1, '\2') + SeedRecord(0, 0, R"({"email_challenge_session":"$T","user_name":"u"})"),
      std::string(1, '\3') + SeedRecord(8, 1, page) + SeedRecord(9, 2, page) + SeedRecord(8, 0, R"({"message":"$T"})"),
      std::string(1, '\3') + SeedRecord(5, 0, R"({"message":"x"})") + SeedRecord(0, 0, tokens) +
          SeedRecord(0, 0, R"({"email_challenge_session":"s","user_name":"u"})"),
      std::string(1, '\4') + SeedRecord(4, 0, R"({"message":"wrong","email_challenge_session":"$T","user_name":"u"})"),
      std::string(1, '\4') + SeedRecord(0, 0, tokens.substr(0, tokens.size() - 1) + R"(,"email":"$T@x"})"),
      std::string(1, '\5') + SeedRecord(0, 0, "{}"),
      std::string(1, '\6') + SeedRecord(0, 0, R"({"country":"DE","tags":["t"],"userProperties":{"a":"1"}})"),
      std::string(1, '\7') + SeedRecord(3, 2, "") + SeedRecord(10, 0, ""),
      std::string(1, '\3') + SeedRecord(0, 0, "{\"email_challenge_session\": "),
  };
  std::vector<Fuzz::Bytes> out;
  for (const auto& s : seeds) out.push_back(Fuzz::FromText(s));
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture f;
  if (size == 0) return 0;
  const auto records = Records(data + 1, size - 1);
  f.Reset();
  f.transport->ForgetFinished();
  f.d.Device().Log().Clear();
  int completions = 0;
  std::size_t next = 0;
  StartCommand(f, data[0], [&](const RemoteCommandPtr&) { ++completions; });
  // Each refresh that reads as nothing is followed by the next one ten
  // seconds later, so the records can hold the command for up to 16 x 10
  // frames; refused connections then end it (three tries, five seconds
  // apart, and the queue is cleared).
  for (int frame = 0; frame < 320 && completions == 0; ++frame) {
    for (auto& held : f.transport->Waiting()) Answer(*held, next < records.size() ? &records[next++] : nullptr);
    f.d.Device().StepFrame();
  }
  Fuzz::Require(completions == 1, "the command completes");
  // Tokens back (no more token work), every later request refused.
  f.GiveTokens();
  for (int frame = 0; frame < 120 && !(f.Settled() && f.transport->Waiting().empty()); ++frame) {
    for (auto& held : f.transport->Waiting()) Answer(*held, nullptr);
    f.d.Device().StepFrame();
  }
  Fuzz::Require(f.Settled(), "the service settles");
  Fuzz::Require(completions == 1, "a command completes once");
  for (const auto& line : f.d.AllLines())
    Fuzz::Require(line.find(kMark) == std::string::npos, "no log line holds a secret", line);
  return 0;
}
