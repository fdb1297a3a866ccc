#pragma once
// The callback kinds shared by the draggables, the animator reactor and the
// scene tile generator: a callback taking its sender, and one taking one
// argument. Events of these kinds are System::Event<T> (subscribed and
// unsubscribed in the usual way, raised in subscription order).
#include <functional>

#include "platform/runtime/event.h"

namespace Halcyra::Lib::Util {

template <class T>
using GenericSenderDelegate = std::function<void(T)>;
template <class T>
using GenericArgDelegate = std::function<void(T)>;

template <class T>
using GenericSenderEvent = System::Event<T>;
template <class T>
using GenericArgEvent = System::Event<T>;

}  // namespace Halcyra::Lib::Util
