// A lesson-client device started again on the data folder it kept: the
// teacher's device (against a room-server) starts, shows its lesson link
// and quits; then it starts again on the same folder, once as it left it
// and once with each of its stores damaged in turn (torn, or a link in its
// place). Each time: the warning names the store and where it
// failed, never what it holds; the damaged bytes are kept (set aside as
// "<file>.corrupt" when the store is written again, else left in place);
// the secret the device holds is in no line it prints, and an undamaged
// store keeps it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/lesson-demo/child_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& text, unsigned mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

class RoomServer {
 public:
  RoomServer() : _process(ROOM_SERVER_PATH, {"--port", "0"}) {
    const std::string prefix = "room-server listening on 127.0.0.1:";
    for (int i = 0; i < 500 && _port.empty(); ++i) {
      for (const auto& line : _process.ReadLines())
        if (line.rfind(prefix, 0) == 0) _port = line.substr(prefix.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~RoomServer() {
    _process.Terminate();
    _process.Wait();
  }
  const std::string& Port() const { return _port; }

 private:
  Demo::ChildProcess _process;
  std::string _port;
};

// One run of the teacher's device on the folder: started, up to its lesson
// link, then told to quit. Every line it printed.
// Each run has a seed of its own, so its lesson (named from the device's id
// generator) is a new room.
Lines RunTeacher(const std::string& port, const fs::path& data) {
  static int run = 0;
  Demo::ChildProcess client(LESSON_CLIENT_PATH, {"--port", port, "--address", "lessons://app/?playerType=TEACHER",
                                                 "--name", "teacher", "--seed", std::to_string(++run), "--data",
                                                 data.string()});
  Lines lines;
  bool up = false;
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (!up && Clock::now() < until && !client.Poll()) {
    for (auto& line : client.ReadLines()) {
      if (line.rfind("link: ", 0) == 0 || line.rfind("failed: ", 0) == 0) up = true;
      lines.push_back(std::move(line));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  client.Close();
  client.Wait();
  for (auto& line : client.ReadLines()) lines.push_back(std::move(line));
  return lines;
}

// The warnings and errors its device logged.
Lines LogLines(const Lines& lines) {
  Lines out;
  for (const auto& line : lines)
    if (line.rfind("log: ", 0) == 0) out.push_back(line.substr(5));
  return out;
}

bool Linked(const Lines& lines) {
  for (const auto& line : lines)
    if (line.rfind("link: ", 0) == 0) return true;
  return false;
}

const std::string kSecret = "refresh-Zq9secret";

TEST(LessonClientRestart, ADeviceStartedAgainKeepsItsStoresAndMeetsEachDamagedOneSafely) {
  RoomServer server;
  ASSERT_FALSE(server.Port().empty());
  const fs::path root = fs::temp_directory_path() / ("lesson-client-restart-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path data = root / "teacher";
  const fs::path prefs = data / "preferences.json";
  const fs::path secure = data / "secure_settings.json";
  const fs::path outside = root / "elsewhere.json";
  // A device that signed in once: its refresh token in the secure store.
  fs::create_directories(data);
  const std::string secureText = "{\"Account.RefreshToken\":\"" + kSecret + "\"}";
  WriteFile(secure, secureText, 0600);

  // The first run makes the preferences; a second, on the folder as it was
  // left, finds everything and says nothing about it.
  ASSERT_TRUE(Linked(RunTeacher(server.Port(), data)));
  ASSERT_TRUE(fs::exists(prefs));
  const std::string prefsText = ReadFile(prefs);
  {
    const Lines lines = RunTeacher(server.Port(), data);
    EXPECT_TRUE(Linked(lines));
    EXPECT_EQ(LogLines(lines), Lines{});
    EXPECT_EQ(ReadFile(secure), secureText) << "the secret is kept";
  }

  // {"entries": [{"key": "k", "string": "Zq9secret   : 46 characters, the
  // string never closed: the reader fails at its 47th read, the text's end.
  const std::string tornPrefs = R"({"entries": [{"key": "k", "string": "Zq9secret)";
  // {"Account.RefreshToken": "refresh-Zq9secret : the same, for the secure store.
  const std::string tornSecure = "{\"Account.RefreshToken\": \"" + kSecret;
  struct Case {
    const char* name;
    std::function<void()> damage;
    Lines logged;
    std::function<void()> kept;  // what the damaged store left behind
  };
  const std::vector<Case> cases{
      {"torn preferences", [&] { WriteFile(prefs, tornPrefs); },
       {"The player preferences file '" + prefs.string() +
        "' is corrupt and was ignored: System.FormatException: The text is not JSON (at byte 47)."},
       [&] {
         // Written again at the device's end, the torn file set aside first.
         EXPECT_EQ(ReadFile(prefs.string() + ".corrupt"), tornPrefs);
         EXPECT_NE(ReadFile(prefs), tornPrefs);
       }},
      {"preferences replaced by a link", [&] {
         WriteFile(outside, prefsText);
         fs::remove(prefs);
         fs::create_symlink(outside, prefs);
       },
       {"The player preferences file '" + prefs.string() + "' is a symbolic link; it was not read and is set aside."},
       [&] {
         EXPECT_TRUE(fs::is_symlink(fs::symlink_status(prefs.string() + ".corrupt")));
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(prefs)));
         EXPECT_EQ(ReadFile(outside), prefsText) << "the file the link named is never written";
       }},
      {"torn secure store", [&] { WriteFile(secure, tornSecure, 0600); },
       {"[SecureStorage] The file 'secure_settings.json' does not read; it starts empty."},
       [&] {
         // Nothing wrote the store this run: the torn file is where it was.
         const std::string kept = fs::exists(secure.string() + ".corrupt") ? ReadFile(secure.string() + ".corrupt")
                                                                           : ReadFile(secure);
         EXPECT_EQ(kept, tornSecure);
       }},
      {"secure store replaced by a link", [&] {
         WriteFile(outside, secureText, 0600);
         fs::remove(secure);
         fs::create_symlink(outside, secure);
       },
       {"[SecureStorage] The file 'secure_settings.json' is a symbolic link; it was not read and is set aside."},
       [&] { EXPECT_EQ(ReadFile(outside), secureText); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder as the device left it, then the damage.
    for (const auto& entry : fs::directory_iterator(data)) fs::remove(entry.path());
    fs::remove(outside);
    WriteFile(prefs, prefsText);
    WriteFile(secure, secureText, 0600);
    c.damage();
    const Lines lines = RunTeacher(server.Port(), data);
    EXPECT_TRUE(Linked(lines)) << "the device starts whatever its stores hold";
    EXPECT_EQ(LogLines(lines), c.logged);
    c.kept();
    for (const auto& line : lines) EXPECT_EQ(line.find("Zq9secret"), std::string::npos) << line;
    // The store that was not damaged keeps the secret.
    if (std::string(c.name).find("preferences") != std::string::npos) {
      EXPECT_EQ(ReadFile(secure), secureText);
    }
  }
  fs::remove_all(root);
}

}  // namespace
