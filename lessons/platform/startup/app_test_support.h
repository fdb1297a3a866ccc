#pragma once
// Shared by the lesson application's tests: a device on the application's
// content pack (content/Dedoreruz), the environment configuration's stored
// settings changed the way content sets them, the catalogue served by a
// loopback HTTP server, and stepping until something holds.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "appservices/config/config.h"
#include "classroom/framework/classroom_framework_types.h"
#include "lessons/platform/lessons_platform_types.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/type_registry.h"
#include "platform/web/test_http_server.h"

namespace Dedoreruz::Testing {

// The types the application's content pack names: this library's and the
// classroom framework's (the pack's classroom descriptors and collector).
inline void RegisterContentPackTypes() { Halcyra::App::Classroom::RegisterClassroomFrameworkTypes(); }

// The application's content root (its own project table keeps it apart from
// the test content around it).
inline std::filesystem::path LessonContentPath() {
  return Eng::Device::DefaultContentPath() / "Dedoreruz";
}

inline std::string ReadContentFile(const std::string& relative) {
  std::ifstream in(LessonContentPath() / relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline Eng::DeviceOptions LessonDeviceOptions(std::string name, std::filesystem::path persistent = {}) {
  Eng::DeviceOptions options;
  options.name = std::move(name);
  options.contentPath = LessonContentPath();
  options.persistentDataPath = std::move(persistent);
  return options;
}

// The environment configuration the content's main configuration selects.
inline DedoreruzSpecificConfig& SpecificConfig() {
  auto* config = AppContext::SpecificConfig();
  if (!config) throw System::NullReferenceException();
  return *config;
}

// Sets a stored field of the environment configuration by its registered
// name, as content does.
template <class V>
void SetConfigField(const std::string& field, V value) {
  auto& config = SpecificConfig();
  const auto* member = System::TypeOf<DedoreruzSpecificConfig>().FindMember(field);
  if (!member) throw System::ArgumentException("no field " + field);
  member->SetValue(&config, std::any(std::move(value)));
}

// Steps the device about once a millisecond until `done` holds or the time
// is up (loopback HTTP answers arrive on other threads).
inline bool Pump(Eng::Device& device, const std::function<bool()>& done, double seconds = 10) {
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    device.StepFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// The catalogue text of the content pack, served at "/catalogue/Config.csv".
struct CatalogueServer {
  CatalogueServer() { Serve(ReadContentFile("Catalogue/Config.csv")); }
  void Serve(std::string body, int status = 200, std::string reason = "OK") {
    Web::Testing::ServedAnswer answer;
    answer.status = status;
    answer.reason = std::move(reason);
    answer.body = std::move(body);
    server.Serve("/catalogue/Config.csv", std::move(answer));
  }
  std::string Url() const { return server.Url("/catalogue/Config.csv"); }
  Web::Testing::TestHttpServer server;
};

}  // namespace Dedoreruz::Testing
