#pragma once
// Callbacks that may be absent.
#include <functional>
#include <utility>

namespace Quarn::Extensions {

// Invokes the callback with the arguments when it is present; nothing when
// it is absent (an empty function or a null pointer).
template <class Callback, class... Args>
void SafeInvoke(const Callback& callback, Args&&... args) {
  if constexpr (requires { static_cast<bool>(callback); }) {
    if (!static_cast<bool>(callback)) return;
  }
  std::invoke(callback, std::forward<Args>(args)...);
}

}  // namespace Quarn::Extensions
