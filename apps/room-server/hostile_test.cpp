// The room-server process under hostile and stuck clients: descriptors
// running out, a flood of connections, connections that never say Hello
// from the devices' own address, a member that never reads while another
// floods it, a connection whose writes are stuck and one that goes silent
// mid-frame. Each case ends with the same server serving a real
// lesson (two devices, a room, an event) and its peak memory bounded.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/lesson-demo/child_process.h"
#include "platform/room/loopback.h"
#include "platform/room/room_test_support.h"

namespace Net::Testing {
namespace {

using Clock = std::chrono::steady_clock;

bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
  auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < until) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pred();
}

// One room-server process on a free loopback port, its log (--verbose) in a
// file, optionally with a lower descriptor limit.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args, rlim_t maxFiles = 0) {
    char logName[] = "/tmp/room-server-log-XXXXXX";
    int logFd = mkstemp(logName);
    _logPath = logName;
    int out[2];
    if (logFd < 0 || pipe(out) != 0) return;
    args.insert(args.begin(), {ROOM_SERVER_PATH, "--port", "0", "--verbose"});
    _pid = fork();
    if (_pid == 0) {
      dup2(out[1], 1);
      dup2(logFd, 2);
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      if (maxFiles) {
        rlimit r{maxFiles, maxFiles};
        setrlimit(RLIMIT_NOFILE, &r);
      }
      // Under AddressSanitizer, freed memory is held back for a while; keep
      // that small so the peak measures what the server holds.
      std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
      asan += (asan.empty() ? "" : ":") + std::string("quarantine_size_mb=4");
      setenv("ASAN_OPTIONS", asan.c_str(), 1);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    close(logFd);
    _out = out[0];
    std::string text;
    auto until = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < until && _port == 0) {
      pollfd p{_out, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      auto n = read(_out, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
      auto at = text.find("listening on 127.0.0.1:");
      if (at != std::string::npos && text.find('\n', at) != std::string::npos)
        _port = static_cast<std::uint16_t>(std::stoi(text.substr(at + 23)));
    }
  }
  ~ServerProcess() {
    if (_pid > 0) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
    }
    if (_out >= 0) close(_out);
    if (!_logPath.empty()) unlink(_logPath.c_str());
  }

  std::uint16_t Port() const { return _port; }
  std::string Log() const {
    std::ifstream in(_logPath);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::size_t Count(const std::string& text) const {
    auto log = Log();
    std::size_t n = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  bool WaitForLog(const std::string& text, int timeoutMs = 10000) const {
    return WaitFor([&] { return Count(text) > 0; }, timeoutMs);
  }
  // From /proc: "VmRSS" now, "VmHWM" the peak, in KiB.
  long Memory(const char* key) const {
    std::ifstream in("/proc/" + std::to_string(_pid) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(key, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    return -1;
  }
  // SIGTERM, then the exit status; 0 when it stopped as it should.
  int Stop() {
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t _pid = -1;
  int _out = -1;
  std::uint16_t _port = 0;
  std::string _logPath;
};

// A bare socket that speaks the protocol by hand, or misbehaves.
class RawClient {
 public:
  RawClient(std::uint16_t port, const char* source = nullptr, int receiveBuffer = 0) {
    _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);  // not inherited by the lesson-client processes
    if (_fd < 0) return;
    if (receiveBuffer) setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (source) {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      inet_pton(AF_INET, source, &a.sin_addr);
      if (bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        Drop();
        return;
      }
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (connect(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Drop();
  }
  ~RawClient() { Drop(); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Ok() const { return _fd >= 0; }
  bool SendBytes(const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (_fd >= 0 && sent < bytes.size()) {
      auto n = send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return sent == bytes.size();
  }
  bool Send(const C2R::Message& m) {
    auto body = Encode(m);
    std::vector<std::uint8_t> bytes(4);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(body.size() >> (8 * i));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return SendBytes(bytes);
  }
  // The next whole frame, or none (closed, or nothing within the time).
  std::optional<R2C::Message> Read(int timeoutMs = 5000) {
    std::uint8_t header[4];
    if (!ReadExactly(header, 4, timeoutMs)) return std::nullopt;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(header[i]) << (8 * i);
    Frame body(n);
    if (!ReadExactly(body.data(), n, timeoutMs)) return std::nullopt;
    return DecodeR2C(body);
  }
  template <class M>
  bool ReadUntil(int timeoutMs = 5000) {
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
      auto m = Read(timeoutMs);
      if (!m) return false;
      if (std::holds_alternative<M>(*m)) return true;
    }
    return false;
  }
  // The server ended the connection: reading (and discarding) meets its end.
  bool ClosedByServer(int timeoutMs) {
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[65536];
    while (_fd >= 0 && Clock::now() < until) {
      pollfd p{_fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      auto n = recv(_fd, buf, sizeof buf, 0);
      if (n <= 0) return true;
    }
    return false;
  }
  void Drop() {
    if (_fd >= 0) close(_fd);
    _fd = -1;
  }
  int Fd() const { return _fd; }

 private:
  bool ReadExactly(std::uint8_t* out, std::size_t n, int timeoutMs) {
    std::size_t got = 0;
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (_fd >= 0 && got < n && Clock::now() < until) {
      pollfd p{_fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      auto r = recv(_fd, out + got, n - got, 0);
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return got == n;
  }
  int _fd = -1;
};

// How many of the clients the server closes within the time (each one seen
// closed is dropped here too); the others stay as they are.
// Once `expected` are closed, it looks a little longer for any more.
int CountClosed(std::vector<std::unique_ptr<RawClient>>& clients, int expected, int timeoutMs) {
  int closed = 0;
  auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool settling = false;
  char buf[4096];
  while (Clock::now() < until) {
    if (closed >= expected && !settling) {
      settling = true;
      until = std::min(until, Clock::now() + std::chrono::milliseconds(200));
    }
    std::vector<pollfd> fds;
    std::vector<RawClient*> owners;
    for (auto& c : clients)
      if (c->Ok()) {
        fds.push_back({c->Fd(), POLLIN, 0});
        owners.push_back(c.get());
      }
    if (fds.empty() || poll(fds.data(), fds.size(), 20) <= 0) continue;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      if (recv(fds[i].fd, buf, sizeof buf, 0) <= 0) {
        owners[i]->Drop();
        ++closed;
      }
    }
  }
  return closed;
}

C2R::Hello Hello(const std::string& nick) {
  C2R::Hello h;
  h.GameVersion = "1";
  h.NickName = nick;
  return h;
}

// A raw member of room `room`: hello, then create (or join) it.
std::unique_ptr<RawClient> Member(std::uint16_t port, const std::string& room, bool create,
                                  int receiveBuffer = 0) {
  auto c = std::make_unique<RawClient>(port, nullptr, receiveBuffer);
  if (!c->Ok() || !c->Send(Hello("raw")) || !c->ReadUntil<R2C::Welcome>()) return nullptr;
  if (create) {
    C2R::CreateRoom m;
    m.Name = room;
    if (!c->Send(m)) return nullptr;
  } else if (!c->Send(C2R::JoinRoom{room})) {
    return nullptr;
  }
  if (!c->ReadUntil<R2C::RoomJoined>()) return nullptr;
  return c;
}

C2R::RaiseEvent BigEvent(std::size_t bytes) {
  C2R::RaiseEvent e;
  e.Code = 1;
  e.Content = Value(Bytes(bytes, 0x5A));
  e.Receivers = ReceiverGroup::Others;
  return e;
}

// Two devices over the loopback transport: the teacher creates a room, the
// pupil joins it and receives the teacher's event. Empty when it all worked,
// else what went wrong.
std::string PlayALesson(std::uint16_t port, const std::string& room = "Math_1") {
  std::vector<std::unique_ptr<Eng::Device>> devices;
  std::vector<std::unique_ptr<Recorder>> recs;
  for (auto* name : {"teacher", "pupil"}) {
    Eng::DeviceOptions o;
    o.name = name;
    devices.push_back(std::make_unique<Eng::Device>(o));
    LoopbackTransport::Options t;
    t.port = port;
    t.pingMs = 100;  // never silent, whatever the server's timeout
    auto& c = RoomClient::Of(*devices.back());
    c.SetTransport(std::make_shared<LoopbackTransport>(t));
    c.SetGameVersion("1");
    c.SetNickName(name);
    recs.push_back(std::make_unique<Recorder>(*devices.back()));
  }
  auto& teacher = RoomClient::Of(*devices[0]);
  auto& pupil = RoomClient::Of(*devices[1]);
  auto until = [&](const std::function<bool()>& pred) {
    auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
      if (pred()) return true;
      for (auto& d : devices) d->StepFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  };
  auto has = [&](std::size_t i, const std::string& line) {
    for (auto& l : recs[i]->log)
      if (l == line) return true;
    return false;
  };
  auto logs = [&] {
    return "teacher: " + ::testing::PrintToString(recs[0]->log) +
           "\npupil: " + ::testing::PrintToString(recs[1]->log);
  };
  if (!teacher.Connect() || !pupil.Connect()) return "could not start";
  if (!until([&] { return teacher.IsInLobby() && pupil.IsInLobby(); })) return "no lobby\n" + logs();
  RoomOptions options;
  options.MaxPlayers = 2;
  if (!teacher.CreateRoom(room, options)) return "no room";
  if (!until([&] { return teacher.IsInRoom(); })) return "room not created\n" + logs();
  if (!pupil.JoinRoom(room)) return "no join";
  if (!until([&] { return pupil.IsInRoom() && has(0, "player entered 2"); }))
    return "not joined\n" + logs();
  if (!teacher.SendRoomEvent(7, "hello", {ReceiverGroup::Others, {}})) return "no event";
  if (!until([&] { return has(1, "event 7 from 1: string \"hello\""); }))
    return "event not received\n" + logs();
  teacher.Disconnect();
  pupil.Disconnect();
  until([&] { return has(0, "disconnected ClientRequest") && has(1, "disconnected ClientRequest"); });
  return "";
}

// The peak, in MiB, a server may reach in these tests: a few times its queue
// bound, far below what the hostile traffic would take if it were kept.
constexpr long kPeakBoundKiB = 96 * 1024;

TEST(RoomServerUnderHostileClients, DescriptorsRunningOutPauseAcceptingAndItResumes) {
#ifdef ROOM_SERVER_SANITIZED
  // UBSan's type checks probe memory through a pipe the first time they meet
  // a type; with no descriptor left that fails and they report false type
  // errors, so the sanitizer build cannot run a server out of descriptors.
  GTEST_SKIP() << "needs free descriptors under UBSan; runs in the plain build";
#endif
  ServerProcess server({}, 48);
  ASSERT_NE(server.Port(), 0);
  std::vector<std::unique_ptr<RawClient>> hogs;
  for (int i = 0; i < 80; ++i) hogs.push_back(std::make_unique<RawClient>(server.Port()));
  ASSERT_TRUE(server.WaitForLog("accept failed (Too many open files); retrying")) << server.Log();
  // Still stuck while they stay: the server keeps trying, quietly.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(server.Count("accept failed"), 1u);
  hogs.clear();
  ASSERT_TRUE(server.WaitForLog("accepting again after")) << server.Log();
  EXPECT_EQ(PlayALesson(server.Port()), "");
  EXPECT_LT(server.Memory("VmHWM"), kPeakBoundKiB);
  EXPECT_EQ(server.Stop(), 0) << server.Log();
}

// A connection that says Hello and is welcomed, from the address; none when
// the server refused it.
// A refused connection is closed at once; an admitted one may wait long for
// its Welcome on a loaded machine, and counting it refused (and closing it)
// would let the next one in.
std::unique_ptr<RawClient> Welcomed(std::uint16_t port, const char* source) {
  auto c = std::make_unique<RawClient>(port, source);
  if (!c->Ok() || !c->Send(Hello("raw")) || !c->ReadUntil<R2C::Welcome>(15000)) return nullptr;
  return c;
}

TEST(RoomServerUnderHostileClients, AFloodOfConnectionsMeetsTheLimitsAndOthersAreServed) {
  ServerProcess server({"--max-connections", "300", "--max-per-address", "200"});
  ASSERT_NE(server.Port(), 0);
  // From the lesson's own address, 1000 connections that never say Hello,
  // each announcing a frame of 1 MiB and sending a few bytes of it: only 64
  // may wait for their Hello at once, so each one past them closes the one
  // that has waited longest.
  std::vector<std::unique_ptr<RawClient>> flood;
  std::vector<std::uint8_t> partial{0x00, 0x00, 0x10, 0x00, 1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 1000; ++i) {
    flood.push_back(std::make_unique<RawClient>(server.Port()));
    if (flood.back()->Ok()) flood.back()->SendBytes(partial);
  }
  EXPECT_EQ(CountClosed(flood, 936, 5000), 936);
  EXPECT_EQ(server.Count("connection 1 closed before its Hello to make room: 64 connections are waiting for "
                         "theirs (the most there may be); more may follow"),
            1u)
      << server.Log();
  EXPECT_EQ(server.Count("closed before its Hello to make room"), 1u) << "logged once while it lasts";
  // The same address is served while the flood holds its 64.
  EXPECT_EQ(PlayALesson(server.Port()), "");
  flood.clear();

  // Connections that say Hello meet the limits: 200 from one address...
  std::vector<std::unique_ptr<RawClient>> welcomed;
  int refused = 0;
  for (int i = 0; i < 250; ++i) {
    if (auto c = Welcomed(server.Port(), "127.0.0.2")) welcomed.push_back(std::move(c));
    else ++refused;
  }
  EXPECT_EQ(welcomed.size(), 200u);
  EXPECT_EQ(refused, 50);
  EXPECT_EQ(server.Count("connection from 127.0.0.2 refused: the limit per address is reached"), 1u) << server.Log();
  // ...another address is served while they hold their 200...
  EXPECT_EQ(PlayALesson(server.Port()), "");
  // ...and up to the overall limit, then nobody (once the lesson's own
  // connections have gone).
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int more = 0;
  refused = 0;
  for (int i = 0; i < 150; ++i) {
    if (auto c = Welcomed(server.Port(), "127.0.0.3")) {
      welcomed.push_back(std::move(c));
      ++more;
    } else {
      ++refused;
    }
  }
  EXPECT_EQ(more, 100);
  EXPECT_EQ(refused, 50);
  EXPECT_EQ(server.Count("refused: the connection limit is reached"), 1u) << server.Log();
  welcomed.clear();
  EXPECT_EQ(PlayALesson(server.Port(), "Math_2"), "");
  EXPECT_LT(server.Memory("VmHWM"), kPeakBoundKiB);
  EXPECT_EQ(server.Stop(), 0) << server.Log();
}

// Connections from 127.0.0.1 that never say Hello and ping every 100 ms,
// kept at `count` on a thread of their own: each one the server closes is
// opened again, at most 20 every 50 ms.
class HelloLessCrowd {
 public:
  HelloLessCrowd(std::uint16_t port, int count) : _port(port), _count(count) {
    _thread = std::thread([this] { Run(); });
  }
  ~HelloLessCrowd() {
    _stop = true;
    _thread.join();
  }
  int Opened() const { return _opened.load(); }
  int Reopened() const { return _reopened.load(); }

 private:
  void Run() {
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < _count && !_stop; ++i) {
      crowd.push_back(std::make_unique<RawClient>(_port));
      ++_opened;
    }
    std::uint32_t token = 0;
    char buf[4096];
    while (!_stop) {
      int budget = 20;
      for (auto& c : crowd) {
        if (c->Ok()) {
          pollfd p{c->Fd(), POLLIN, 0};
          if (poll(&p, 1, 0) > 0 && recv(c->Fd(), buf, sizeof buf, MSG_DONTWAIT) <= 0) c->Drop();
        }
        if (!c->Ok() && budget > 0) {
          --budget;
          c = std::make_unique<RawClient>(_port);
          ++_reopened;
        }
        if (c->Ok() && token % 2 == 0) c->Send(C2R::Ping{token});
      }
      ++token;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  std::uint16_t _port;
  int _count;
  std::atomic<bool> _stop{false};
  std::atomic<int> _opened{0}, _reopened{0};
  std::thread _thread;
};

TEST(RoomServerUnderHostileClients, ConnectionsThatNeverSayHelloLockNoDeviceOutOfTheirAddress) {
  // The default limits (1024 in all, 512 per address, 64 waiting for their
  // Hello); the Hello deadline shortened to keep the test short.
  ServerProcess server({"--hello-timeout-ms", "1500"});
  ASSERT_NE(server.Port(), 0);
  // Pings do not keep a connection that has not said Hello.
  {
    RawClient pinging(server.Port());
    ASSERT_TRUE(pinging.Ok());
    const auto opened = Clock::now();
    bool closed = false;
    for (std::uint32_t i = 0; i < 40 && !closed; ++i) {
      pinging.Send(C2R::Ping{i});
      closed = pinging.ClosedByServer(100);
    }
    EXPECT_TRUE(closed);
    EXPECT_GE(Clock::now() - opened, std::chrono::milliseconds(1400));
    EXPECT_EQ(server.Count("connection 1: no Hello within 1500 ms, closed"), 1u) << server.Log();
  }
  // 600 of them from the devices' own address, more than the 512 that
  // address may open, held while a teacher and a pupil play a lesson.
  HelloLessCrowd crowd(server.Port(), 600);
  ASSERT_TRUE(WaitFor([&] { return crowd.Opened() == 600; }, 10000));
  EXPECT_EQ(PlayALesson(server.Port()), "");
  // Later, when the first of the crowd have met their deadline and others
  // took their places, again.
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));
  EXPECT_EQ(PlayALesson(server.Port(), "Math_2"), "");
  // The crowd's connections made room for each other (and for the devices)
  // long before their deadline.
  EXPECT_GT(crowd.Reopened(), 0);
  EXPECT_GE(server.Count("closed before its Hello to make room"), 1u) << server.Log();
  EXPECT_EQ(server.Count("refused:"), 0u) << "the crowd never filled the limits";
  EXPECT_LT(server.Memory("VmHWM"), kPeakBoundKiB);
  EXPECT_EQ(server.Stop(), 0) << server.Log();
}

// A whole lesson against the server: the teacher's device and the pupil's,
// each the whole application as a lesson-client process with a scripted
// child, from 127.0.0.1: lesson-client's short lesson (the ten frame's two
// difficulties, then three cards of one: five levels), answers mixed. ""
// when both devices finish it and the pupil's recorded its five levels,
// else what went wrong and their last lines.
std::string PlayAWholeLesson(std::uint16_t port) {
  auto args = [&](const std::string& name, const std::string& address) {
    return std::vector<std::string>{"--port", std::to_string(port), "--address", address, "--name", name};
  };
  Demo::ChildProcess teacher(LESSON_CLIENT_PATH, args("teacher", "lessons://app/?playerType=TEACHER"));
  std::unique_ptr<Demo::ChildProcess> pupil;
  bool teacherDone = false, pupilDone = false;
  int pupilLevels = 0;
  std::string failure;
  std::vector<std::string> last;
  auto keep = [&](const std::string& who, const std::string& line) {
    last.push_back(who + ": " + line);
    if (last.size() > 12) last.erase(last.begin());
  };
  const auto until = Clock::now() + std::chrono::minutes(4);
  while (!(teacherDone && pupilDone) && failure.empty()) {
    if (Clock::now() > until) failure = "not finished within 4 minutes";
    for (const auto& line : teacher.ReadLines()) {
      keep("teacher", line);
      if (line.rfind("link: ", 0) == 0 && !pupil)
        pupil = std::make_unique<Demo::ChildProcess>(LESSON_CLIENT_PATH, args("pupil", line.substr(6)));
      else if (line == "finished")
        teacherDone = true;
      else if (line.rfind("failed: ", 0) == 0)
        failure = "the teacher's device " + line;
    }
    if (pupil) {
      for (const auto& line : pupil->ReadLines()) {
        keep("pupil", line);
        // The teacher's device holds its victory view until the pupil's has
        // recorded its levels.
        if (line.rfind("level-results: ", 0) == 0)
          teacher.WriteLine("pupil-results " + line.substr(15));
        else if (line.rfind("level: ", 0) == 0)
          ++pupilLevels;
        else if (line == "finished")
          pupilDone = true;
        else if (line.rfind("failed: ", 0) == 0)
          failure = "the pupil's device " + line;
      }
    }
    if (failure.empty() && !teacherDone && teacher.Poll()) failure = "the teacher's device ended early";
    if (failure.empty() && pupil && !pupilDone && pupil->Poll()) failure = "the pupil's device ended early";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  teacher.Close();
  if (pupil) pupil->Close();
  teacher.Wait();
  if (pupil) pupil->Wait();
  if (failure.empty() && pupilLevels != 5) failure = std::to_string(pupilLevels) + " levels recorded, not 5";
  if (failure.empty()) return "";
  for (const auto& line : last) failure += "\n  " + line;
  return failure;
}

TEST(RoomServerUnderHostileClients, ATeacherAndAPupilPlayALessonToItsEndAmongSixHundredHelloLessConnections) {
  // The server as the devices meet it (every default: 5 s to say Hello, 64
  // waiting for theirs at once, 512 from one address).
  ServerProcess server({});
  ASSERT_NE(server.Port(), 0);
  HelloLessCrowd crowd(server.Port(), 600);
  ASSERT_TRUE(WaitFor([&] { return crowd.Opened() == 600; }, 10000));
  EXPECT_EQ(PlayAWholeLesson(server.Port()), "");
  // Again once the crowd's first connections are past their Hello deadline.
  std::this_thread::sleep_for(std::chrono::milliseconds(5500));
  EXPECT_EQ(PlayAWholeLesson(server.Port()), "");
  EXPECT_GT(crowd.Reopened(), 0) << "the crowd was kept up while the lessons played";
  EXPECT_EQ(server.Count("refused:"), 0u) << "the crowd never filled the limits";
  EXPECT_EQ(server.Stop(), 0) << server.Log();
}

TEST(RoomServerUnderHostileClients, AMemberThatNeverReadsIsDisconnectedAtItsQueueBound) {
  ServerProcess server({});
  ASSERT_NE(server.Port(), 0);
  auto deaf = Member(server.Port(), "Flood", true, 4096);
  ASSERT_TRUE(deaf);
  auto loud = Member(server.Port(), "Flood", false);
  ASSERT_TRUE(loud);
  // 256 MiB of events for the member that reads nothing.
  auto event = BigEvent(32 * 1024);
  for (int i = 0; i < 8192; ++i) ASSERT_TRUE(loud->Send(event)) << i;
  ASSERT_TRUE(server.WaitForLog(
      "send queue past 8388608 bytes (the client is not reading), disconnected"))
      << server.Log();
  EXPECT_TRUE(deaf->ClosedByServer(5000));
  // The one that floods is still in the room and sees the other leave.
  EXPECT_TRUE(loud->ReadUntil<R2C::PlayerLeft>());
  EXPECT_EQ(PlayALesson(server.Port()), "");
  EXPECT_LT(server.Memory("VmHWM"), kPeakBoundKiB);
  EXPECT_EQ(server.Stop(), 0) << server.Log();
}

TEST(RoomServerUnderHostileClients, AStuckWriteIsClosedAtItsDeadlineAndASilentDropIsLoggedOnce) {
  ServerProcess server({"--write-timeout-ms", "1500", "--silence-timeout-ms", "400"});
  ASSERT_NE(server.Port(), 0);
  auto stuck = Member(server.Port(), "Stuck", true, 4096);
  ASSERT_TRUE(stuck);
  auto other = Member(server.Port(), "Stuck", false);
  ASSERT_TRUE(other);
  // Below the queue bound, but more than the socket buffers take: the write
  // to `stuck` stops moving. It also falls silent, and is dropped for that
  // first; its writes still cannot finish, so the deadline closes it.
  auto event = BigEvent(64 * 1024);
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(other->Send(event));
  // A connection that announces a frame and stops in the middle of it.
  RawClient halfway(server.Port());
  ASSERT_TRUE(halfway.SendBytes({0x00, 0x01, 0x00, 0x00, 7, 7, 7}));
  std::thread keepAlive([&] {  // `other` keeps talking, so only the others fall silent
    for (int i = 0; i < 30; ++i) {
      other->Send(C2R::Ping{static_cast<std::uint32_t>(i)});
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  ASSERT_TRUE(server.WaitForLog("connection 1: write stuck for more than 1500 ms, closed"))
      << server.Log();
  EXPECT_TRUE(halfway.ClosedByServer(2000));
  keepAlive.join();
  EXPECT_EQ(server.Count("connection 1: silent, dropped"), 1u) << server.Log();
  EXPECT_EQ(server.Count("connection 3: silent, dropped"), 1u) << server.Log();
  EXPECT_EQ(server.Count("connection 2: silent"), 0u) << server.Log();
  EXPECT_TRUE(stuck->ClosedByServer(2000));
  EXPECT_EQ(PlayALesson(server.Port()), "");
  EXPECT_LT(server.Memory("VmHWM"), kPeakBoundKiB);
  EXPECT_EQ(server.Stop(), 0) << server.Log();
}

}  // namespace
}  // namespace Net::Testing
