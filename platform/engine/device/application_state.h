#pragma once
// What the operating system tells the application about its situation: whether
// it has the focus, how the network can be reached, and the URL opener.
//
// A headless device starts focused and reachable through a local area network
// (a desktop's answers). Tests and programs change the answers per device:
// SetFocus raises FocusChanged at once (with the device current) when the
// value changes, as the engine's focus callback does; components that want the
// callback subscribe while enabled. OpenURL has no browser behind it: it
// records the address (OpenedUrls) and writes nothing else.
#include <string>
#include <vector>

#include "platform/runtime/event.h"

namespace Eng {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};
// The value's name ("NotReachable", ...).
const char* ToString(NetworkReachability value);

struct ApplicationState {
  static bool IsFocused();
  // Raises FocusChanged(focused) when the value changes; nothing otherwise.
  static void SetFocus(bool focused);
  static System::Event<bool>& FocusChanged();

  static NetworkReachability InternetReachability();
  static void SetInternetReachability(NetworkReachability value);

  // Hands the address to the system's URL opener (the browser or a handling
  // app). Headless: recorded only.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& OpenedUrls();
};

}  // namespace Eng
