#pragma once
// Callback objects and callback kinds with by-reference parameters.
//
// The callback objects are abstract classes with a single Invoke, used where
// an algorithm takes a visitor object rather than a function value (grid
// walks, the island finder's polygon output, the best-element search).
// The callback kinds are function values whose named parameters are the
// caller's variables (passed by reference), so the callee may replace them.
#include <functional>

namespace Quarn {

// --- callback objects ---

template <class T1>
class ActionCallback {
 public:
  virtual ~ActionCallback() = default;
  virtual void Invoke(T1 param1) = 0;
};

// param2 is the caller's variable.
template <class T1, class T2>
class ActionCallbackRefP2 {
 public:
  virtual ~ActionCallbackRefP2() = default;
  virtual void Invoke(T1 param1, T2& param2) = 0;
};

// FuncCallback<T1, R> and FuncCallback<T1, T2, R>: the last type argument is
// the result.
template <class... Ts>
class FuncCallback;

template <class T1, class R>
class FuncCallback<T1, R> {
 public:
  virtual ~FuncCallback() = default;
  virtual R Invoke(T1 param1) = 0;
};

template <class T1, class T2, class R>
class FuncCallback<T1, T2, R> {
 public:
  virtual ~FuncCallback() = default;
  virtual R Invoke(T1 param1, T2 param2) = 0;
};

// param2 is the caller's variable.
template <class T1, class T2, class R>
class FuncCallbackRefP2 {
 public:
  virtual ~FuncCallbackRefP2() = default;
  virtual R Invoke(T1 param1, T2& param2) = 0;
};

// param3 is the caller's variable; param1 and param2 are passed by value.
template <class T1, class T2, class T3, class R>
class FuncCallbackRefP1P2P3 {
 public:
  virtual ~FuncCallbackRefP1P2P3() = default;
  virtual R Invoke(T1 param1, T2 param2, T3& param3) = 0;
};

// --- callback kinds (function values) ---

// ActionRefP2<T1, T2> and ActionRefP2<T1, T2, T3>: T2 by reference.
template <class T1, class T2, class... T3>
using ActionRefP2 = std::function<void(T1, T2&, T3...)>;
// T3 by reference.
template <class T1, class T2, class T3>
using ActionRefP3 = std::function<void(T1, T2, T3&)>;
// T2 and T3 by reference.
template <class T1, class T2, class T3>
using ActionRefP2P3 = std::function<void(T1, T2&, T3&)>;
// T2 by reference.
template <class T1, class T2, class R>
using FuncRefP2 = std::function<R(T1, T2&)>;
// T2 an out argument: the function writes it through the reference.
template <class T1, class T2, class R>
using FuncOutP2 = std::function<R(T1, T2&)>;
// T3 by reference.
template <class T1, class T2, class T3, class R>
using FuncRefP3 = std::function<R(T1, T2, T3&)>;
// T2 and T3 by reference.
template <class T1, class T2, class T3, class R>
using FuncRefP2P3 = std::function<R(T1, T2&, T3&)>;
// T5 by reference.
template <class T1, class T2, class T3, class T4, class T5, class R>
using FuncRefP5 = std::function<R(T1, T2, T3, T4, T5&)>;

}  // namespace Quarn
