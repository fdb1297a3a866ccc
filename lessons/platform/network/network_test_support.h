#pragma once
// Devices on one in-process room harness, each with its serializer over the
// lesson wire table and its network service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/services/service_container.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/lessons_test_support.h"
#include "lessons/platform/network/network_service.h"
#include "platform/engine/device/engine_log.h"
#include "platform/room/room_harness.h"

namespace Dedoreruz::Testing {

// What the tests read of an error state.
struct ShownError {
  std::string TitleKey;
  std::string MessageKey;
  std::optional<std::string> MessageInfo;
  bool HasButton = false;
};

// The error state the current device shows, if any.
inline std::optional<ShownError> CurrentError() {
  auto error = std::dynamic_pointer_cast<::Lessons::States::ErrorGameState>(::Lessons::AppController::State());
  if (!error) return std::nullopt;
  return ShownError{error->TitleKey, error->MessageKey, error->MessageInfo, error->OnConfirm != nullptr};
}

// Devices that start the application from the test content with a launch
// address (by default one that connects nothing: playerType=EMPTY).
class NetworkServiceRig : public ::testing::Test {
 protected:
  static constexpr const char* kIdle = "lessons://app/?playerType=EMPTY";

  Eng::Device& Add(const std::string& name, const std::string& launchAddress = kIdle,
                   const std::function<void()>& configure = nullptr) {
    auto& device = h.AddDevice(name);
    Eng::Device::Scope scope(device);
    RegisterLessonsPlatformTypes();
    if (configure) configure();
    StartApplication(launchAddress);
    Network::NetworkService::Instance();
    h.Client(h.Count() - 1).SetNickName(name);
    return device;
  }
  Eng::Device& D(std::size_t i) { return h.Device(i); }
  Net::RoomClient& C(std::size_t i) { return h.Client(i); }
  Network::NetworkService& S(std::size_t i) {
    Eng::Device::Scope scope(D(i));
    return *Network::NetworkService::Instance();
  }
  std::optional<ShownError> Error(std::size_t i) {
    Eng::Device::Scope scope(D(i));
    return CurrentError();
  }
  // The messages logged on a device, in order.
  std::vector<std::string> Log(std::size_t i) {
    std::vector<std::string> lines;
    for (const auto& entry : D(i).Log().Entries()) lines.push_back(entry.message);
    return lines;
  }
  bool Logged(std::size_t i, const std::string& line) {
    for (const auto& l : Log(i))
      if (l == line) return true;
    return false;
  }
  bool Run(const std::function<bool()>& until, int frames = 30) { return h.RunUntil(until, frames); }

  Net::RoomHarness h{[] {
    Net::RoomHarness::Options options;
    options.contentPath = LessonTestContent();
    return options;
  }()};
};

}  // namespace Dedoreruz::Testing
