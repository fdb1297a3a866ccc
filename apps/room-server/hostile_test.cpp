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
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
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
#include "platform/room/raw_client.h"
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
                                  int receiveBuffer = 0, const char* source = nullptr) {
  auto c = std::make_unique<RawClient>(port, source, receiveBuffer);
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

  // Connections in rooms (none of them gives way) meet the limits: 200
  // from one address...
  std::vector<std::unique_ptr<RawClient>> welcomed;
  int refused = 0;
  int rooms = 0;
  auto member = [&](const char* source) {
    auto c = Member(server.Port(), "R" + std::to_string(++rooms), true, 0, source);
    if (!c) {
      ++refused;
      return false;
    }
    welcomed.push_back(std::move(c));
    return true;
  };
  for (int i = 0; i < 250; ++i) member("127.0.0.2");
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
  for (int i = 0; i < 150; ++i) more += member("127.0.0.3") ? 1 : 0;
  EXPECT_EQ(more, 100);
  EXPECT_EQ(refused, 50);
  EXPECT_EQ(server.Count("refused: the connection limit is reached"), 1u) << server.Log();
  EXPECT_EQ(server.Count("closed to make room: the"), 0u) << "a connection in a room never gives way";
  welcomed.clear();
  EXPECT_EQ(PlayALesson(server.Port(), "Math_2"), "");
  EXPECT_LT(server.Memory("VmHWM"), kPeakBoundKiB);
  EXPECT_EQ(server.Stop(), 0) << server.Log();
}

// Connections from 127.0.0.1 kept at `count` on a thread of their own, each
// one the server closes (or refuses) opened again, at most 20 every 50 ms.
// Each pings every `pingMs`; with `hello`, each says Hello first and then
// joins nothing, else it never says Hello. What the server sends them is
// read and dropped.
class Crowd {
 public:
  Crowd(std::uint16_t port, int count, bool hello, int pingMs)
      : _port(port), _count(count), _hello(hello), _pingMs(pingMs) {
    _thread = std::thread([this] { Run(); });
  }
  ~Crowd() {
    _stop = true;
    _thread.join();
  }
  int Opened() const { return _opened.load(); }
  int Reopened() const { return _reopened.load(); }

 private:
  struct Member {
    std::unique_ptr<RawClient> client;
    Clock::time_point pinged;
  };
  Member Open() {
    Member m{std::make_unique<RawClient>(_port), Clock::now()};
    if (_hello && m.client->Ok()) m.client->Send(Hello("crowd"));
    return m;
  }
  void Run() {
    std::vector<Member> crowd;
    for (int i = 0; i < _count && !_stop; ++i) {
      crowd.push_back(Open());
      ++_opened;
    }
    std::uint32_t token = 0;
    char buf[4096];
    while (!_stop) {
      int budget = 20;
      for (auto& m : crowd) {
        auto& c = m.client;
        if (c->Ok()) {
          pollfd p{c->Fd(), POLLIN, 0};
          if (poll(&p, 1, 0) > 0 && recv(c->Fd(), buf, sizeof buf, MSG_DONTWAIT) <= 0) c->Drop();
        }
        if (!c->Ok() && budget > 0) {
          --budget;
          m = Open();
          ++_reopened;
        }
        if (c->Ok() && Clock::now() - m.pinged >= std::chrono::milliseconds(_pingMs)) {
          c->Send(C2R::Ping{token++});
          m.pinged = Clock::now();
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  std::uint16_t _port;
  int _count;
  bool _hello;
  int _pingMs;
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
  Crowd crowd(server.Port(), 600, false, 100);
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
// else what went wrong and their last lines. The seed is both devices'.
std::string PlayAWholeLesson(std::uint16_t port, int seed = 1) {
  auto args = [&](const std::string& name, const std::string& address) {
    return std::vector<std::string>{"--port", std::to_string(port), "--address", address, "--name", name,
                                    "--seed", std::to_string(seed)};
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
  Crowd crowd(server.Port(), 600, false, 100);
  ASSERT_TRUE(WaitFor([&] { return crowd.Opened() == 600; }, 10000));
  EXPECT_EQ(PlayAWholeLesson(server.Port()), "");
  // Again once the crowd's first connections are past their Hello deadline.
  std::this_thread::sleep_for(std::chrono::milliseconds(5500));
  EXPECT_EQ(PlayAWholeLesson(server.Port()), "");
  EXPECT_GT(crowd.Reopened(), 0) << "the crowd was kept up while the lessons played";
  EXPECT_EQ(server.Count("refused:"), 0u) << "the crowd never filled the limits";
  EXPECT_EQ(server.Stop(), 0) << server.Log();
}

// The server as the devices meet it (every default: 512 connections from
// one address, 5 s to join a lobby or a room after the Hello, a connection
// in no room giving way at a limit once it has been there for 250 ms) beside
// 600 connections from the devices' own address that each say Hello, ping
// every 3 s and join nothing, opened again as they are closed: a teacher and
// a pupil play, over the client transport and as two lesson-client
// processes, while the crowd holds every place it can (the crowd's
// connections that sit in no lobby or room for 5 s are closed too, but
// here they give way to the crowd's newer ones first).
TEST(RoomServerUnderHostileClients, ATeacherAndAPupilPlayAmongSixHundredIdleConnectionsThatSaidHello) {
  ServerProcess server({});
  ASSERT_NE(server.Port(), 0);
  Crowd crowd(server.Port(), 600, true, 3000);
  ASSERT_TRUE(WaitFor([&] { return crowd.Opened() == 600; }, 10000));
  ASSERT_TRUE(server.WaitForLog("connection from 127.0.0.1 refused: the limit per address is reached"))
      << "the crowd fills its address's places";
  // The crowd's first connections have sat where they are long enough to
  // give way.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(PlayALesson(server.Port()), "");
  EXPECT_EQ(PlayAWholeLesson(server.Port()), "");
  EXPECT_GE(server.Count("(in no room) closed to make room: the limit per address is reached"), 1u)
      << server.Log();
  // The crowd's connections kept giving way to its own newer ones (long
  // before they had sat for 5 s); again.
  EXPECT_GE(crowd.Reopened(), 100);
  EXPECT_EQ(PlayALesson(server.Port(), "Math_2"), "");
  EXPECT_LT(server.Memory("VmHWM"), kPeakBoundKiB);
  EXPECT_EQ(server.Stop(), 0) << server.Log();
}

// Connections from 127.0.0.1 that never say Hello, opened as fast as
// `perSecond` allows on each of `threads` threads, each keeping at most
// `keep` open: the oldest is closed (reset, so no port waits in TIME_WAIT)
// for each new one.
class Flood {
 public:
  Flood(std::uint16_t port, int threads, int perSecond, std::size_t keep)
      : _port(port), _perSecond(perSecond), _keep(keep) {
    for (int i = 0; i < threads; ++i) _threads.emplace_back([this] { Run(); });
  }
  ~Flood() {
    _stop = true;
    for (auto& t : _threads) t.join();
  }
  long Opened() const { return _opened.load(); }

 private:
  void Run() {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(_port);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    std::deque<int> open;
    const auto start = Clock::now();
    long n = 0;
    while (!_stop) {
      if (open.size() >= _keep) {
        close(open.front());
        open.pop_front();
      }
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      linger reset{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      open.push_back(fd);
      ++_opened;
      std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 * ++n / _perSecond));
    }
    for (int fd : open) close(fd);
  }
  std::uint16_t _port;
  int _perSecond;
  std::size_t _keep;
  std::atomic<bool> _stop{false};
  std::atomic<long> _opened{0};
  std::vector<std::thread> _threads;
};

// A flood of connections that never say Hello, from the devices' own
// address, pushes each other out of the places for connections on their
// way in many times a second: the devices' connections, whose Hello comes
// at once, keep theirs, lesson after lesson.
TEST(RoomServerUnderHostileClients, DevicesPlayWhileAFloodOfNeverHelloConnectionsPushesEachOtherOut) {
  ServerProcess server({});
  ASSERT_NE(server.Port(), 0);
  Flood flood(server.Port(), 2, 4000, 100);
  ASSERT_TRUE(WaitFor([&] { return flood.Opened() > 2000; }, 10000));
  for (int lesson = 0; lesson < 40; ++lesson)
    EXPECT_EQ(PlayALesson(server.Port(), "Math_" + std::to_string(lesson)), "") << "lesson " << lesson << server.Log();
  EXPECT_GT(flood.Opened(), 4000);
  // Logged once until the next Hello: once, or a few times, per lesson.
  EXPECT_GE(server.Count("closed before its Hello to make room: 64 connections are waiting"), 1u) << server.Log();
  EXPECT_LT(server.Memory("VmHWM"), kPeakBoundKiB);
  EXPECT_EQ(server.Stop(), 0) << server.Log();
}

// The full-size check, by hand (not in CI: it loads the machine for
// minutes): the server with every default beside 600 connections that say
// Hello and idle, and a flood of never-Hello connections at about 30,000 a
// second from processes that keep at most 100 open each, while 45 pairs of
// lesson-client processes play whole lessons one after another (each pair
// with a seed of its own, so no lesson's room has the name of the last
// one's, which may still be there for its time to live). Run with
//   room_server_tests --gtest_also_run_disabled_tests --gtest_filter='*FullSize*'
TEST(RoomServerUnderHostileClients, DISABLED_FullSizeIdleAndFloodingConnectionsBesideFortyFiveLessonPairs) {
  ServerProcess server({});
  ASSERT_NE(server.Port(), 0);
  Crowd crowd(server.Port(), 600, true, 3000);
  ASSERT_TRUE(WaitFor([&] { return crowd.Opened() == 600; }, 10000));
  Flood flood(server.Port(), 6, 5000, 100);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = Clock::now();
  const long before = flood.Opened();
  int failed = 0;
  for (int pair = 0; pair < 45; ++pair) {
    const auto failure = PlayAWholeLesson(server.Port(), pair + 1);
    if (!failure.empty()) ++failed;
    EXPECT_EQ(failure, "") << "pair " << pair;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("45 lesson pairs, %d failed, in %.0f s; the flood opened %.0f connections a second; the crowd %d "
              "again\n",
              failed, seconds, static_cast<double>(flood.Opened() - before) / seconds, crowd.Reopened());
  EXPECT_LT(server.Memory("VmHWM"), kPeakBoundKiB);
  EXPECT_EQ(server.Stop(), 0);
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
