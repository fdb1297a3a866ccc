#include "lessons/platform/network/network_app_links.h"

#include "platform/engine/device/device.h"

namespace Dedoreruz::Network::detail {

namespace {
struct LinksSlot {
  RoomServiceConfig config;
  std::optional<ShownError> lastError;
};
LinksSlot& Links() { return Eng::Device::Current().Slot<LinksSlot>(); }
}  // namespace

RoomServiceConfig& CurrentRoomServiceConfig() { return Links().config; }
std::optional<ShownError>& LastShownError() { return Links().lastError; }

void ToErrorState(const std::string& titleKey, const std::string& messageKey,
                  std::optional<std::string> messageInfo, std::function<void()> onButton) {
  Links().lastError = ShownError{titleKey, messageKey, std::move(messageInfo), onButton != nullptr};
}

void ToCheckConnectionErrorState(std::optional<std::string> info) {
  ToErrorState("ZJQ_CheckConnection_Title", "ZJQ_CheckConnection_Description", std::move(info),
               [] {});
}

}  // namespace Dedoreruz::Network::detail
