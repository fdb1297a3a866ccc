/*
 * Keeps focus, network reachability, opened addresses and the deep link in one slot of the current
 * device, whose initial values are the headless defaults. Setters and events work on that same
 * slot, so a handler hears only the device that was current when it subscribed.
 */
#include "platform/engine/device/application_state.h"

#include <utility>

#include "platform/engine/device/device.h"

namespace Eng {

namespace {
struct StateSlot {
  bool focused = true;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  System::Event<bool> focusChanged;
  std::vector<std::string> openedUrls;
  std::string absoluteUrl;
  System::Event<const std::string&> deepLinkActivated;
};
StateSlot& State() { return Device::Current().Slot<StateSlot>(); }
}  // namespace

const char* ToString(NetworkReachability value) {
  switch (value) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "";
}

bool ApplicationState::IsFocused() { return State().focused; }

void ApplicationState::SetFocus(bool focused) {
  auto& state = State();
  if (state.focused == focused) return;
  // Stored before the raise, so a handler reading IsFocused sees the new value, and one setting
  // the same focus again stops at the check above.
  state.focused = focused;
  state.focusChanged.Raise(focused);
}

System::Event<bool>& ApplicationState::FocusChanged() { return State().focusChanged; }

NetworkReachability ApplicationState::InternetReachability() { return State().reachability; }
void ApplicationState::SetInternetReachability(NetworkReachability value) {
  State().reachability = value;
}

void ApplicationState::OpenURL(const std::string& url) { State().openedUrls.push_back(url); }
const std::vector<std::string>& ApplicationState::OpenedUrls() { return State().openedUrls; }

const std::string& ApplicationState::AbsoluteURL() { return State().absoluteUrl; }
void ApplicationState::SetAbsoluteURL(std::string url) { State().absoluteUrl = std::move(url); }

void ApplicationState::ActivateDeepLink(const std::string& url) {
  auto& state = State();
  // There is no equality check as in SetFocus: the same link activated twice raises the event
  // twice.
  state.absoluteUrl = url;
  state.deepLinkActivated.Raise(url);
}

System::Event<const std::string&>& ApplicationState::DeepLinkActivated() {
  return State().deepLinkActivated;
}

}  // namespace Eng
