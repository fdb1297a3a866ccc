#pragma once
// What the operating system tells the application about its situation: whether
// it has the focus, how the network can be reached, the address it was opened
// with and the links it is handed while it runs, and the URL opener.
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

  // The address the application was opened with (empty when it was opened
  // without one), and the latest deep link once one arrived. Headless: set
  // by tests and programs before start-up.
  static const std::string& AbsoluteURL();
  static void SetAbsoluteURL(std::string url);
  // A link handed to the running application: it becomes the absolute
  // address, then DeepLinkActivated is raised with it (the device current).
  static void ActivateDeepLink(const std::string& url);
  static System::Event<const std::string&>& DeepLinkActivated();
};

}  // namespace Eng
