#pragma once
// Devices on one in-process room harness, each with its serializer over the
// lesson wire table and its network service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lessons/platform/lessons_test_support.h"
#include "lessons/platform/network/network_app_links.h"
#include "lessons/platform/network/network_service.h"
#include "platform/engine/device/engine_log.h"
#include "platform/room/room_harness.h"

namespace Dedoreruz::Testing {

class NetworkServiceRig : public ::testing::Test {
 protected:
  Eng::Device& Add(const std::string& name) {
    auto& device = h.AddDevice(name);
    Eng::Device::Scope scope(device);
    InstallLessonSerializer();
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
  Network::detail::RoomServiceConfig& Config(std::size_t i) {
    Eng::Device::Scope scope(D(i));
    return Network::detail::CurrentRoomServiceConfig();
  }
  std::optional<Network::detail::ShownError> Error(std::size_t i) {
    Eng::Device::Scope scope(D(i));
    return Network::detail::LastShownError();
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

  Net::RoomHarness h;
};

}  // namespace Dedoreruz::Testing
