#pragma once
// Composite formatting as the runtime library does it:
//   System::Format("{0} has {1:F2} points, {2,-6}|", name, score, tag)
// Items are {index[,alignment][:format]}; "{{" and "}}" are literal braces.
// Numbers use the invariant texts of number_format.h, booleans "True" and
// "False", an absent string (nullopt or nullptr) the empty text. Objects are
// formatted by a member ToString() (or ToString(format)), or by a free
// ToString(value) found by argument-dependent lookup (enumerations).
// A bad item or an index past the arguments throws FormatException.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/runtime/number_format.h"

namespace System {

class FormatArg {
 public:
  FormatArg(bool v) : _kind(Kind::Bool) { _i = v; }
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T> &&
             !std::is_same_v<T, char>)
  FormatArg(T v) : _kind(sizeof(T) <= 4 ? Kind::Int32 : Kind::Int64) {
    _i = v;
  }
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>)
  FormatArg(T v) : _kind(sizeof(T) <= 4 ? Kind::UInt32 : Kind::UInt64) {
    _u = v;
  }
  FormatArg(char c) : _kind(Kind::Char) { _i = c; }
  FormatArg(float v) : _kind(Kind::Single) { _f = v; }
  FormatArg(double v) : _kind(Kind::Double) { _d = v; }
  FormatArg(const char* s) : _kind(Kind::String), _s(s ? std::string_view(s) : std::string_view()) {}
  FormatArg(std::string_view s) : _kind(Kind::String), _s(s) {}
  FormatArg(const std::string& s) : _kind(Kind::String), _s(s) {}
  FormatArg(const std::optional<std::string>& s)
      : _kind(Kind::String), _s(s ? std::string_view(*s) : std::string_view()) {}
  FormatArg(std::nullptr_t) : _kind(Kind::String) {}

  template <class T>
    requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<const T&, std::string_view> &&
             (requires(const T& t) { { t.ToString() } -> std::convertible_to<std::string>; } ||
              requires(const T& t) { { ToString(t) } -> std::convertible_to<std::string>; }))
  FormatArg(const T& value) : _kind(Kind::Object), _obj(&value) {
    _fn = [](const void* p, std::string_view format) -> std::string {
      const T& t = *static_cast<const T*>(p);
      if constexpr (requires { { t.ToString(format) } -> std::convertible_to<std::string>; }) {
        if (!format.empty()) return t.ToString(format);
      }
      if constexpr (requires { { t.ToString() } -> std::convertible_to<std::string>; }) {
        return t.ToString();
      } else {
        (void)format;
        return ToString(t);
      }
    };
  }

  std::string Text(std::string_view format) const;

 private:
  enum class Kind { Bool, Char, Int32, Int64, UInt32, UInt64, Single, Double, String, Object };
  Kind _kind;
  union {
    std::int64_t _i;
    std::uint64_t _u;
    float _f;
    double _d;
  };
  std::string_view _s;
  const void* _obj = nullptr;
  std::string (*_fn)(const void*, std::string_view) = nullptr;
};

std::string FormatList(std::string_view pattern, const FormatArg* args, std::size_t count);

// A custom formatter consulted for every item before its default rendering:
// it gets the item's format (none when the item has no ":") and argument and
// returns the item's text, or nullopt to leave the default rendering.
class ICustomFormatter {
 public:
  virtual ~ICustomFormatter() = default;
  virtual std::optional<std::string> Format(std::optional<std::string_view> format,
                                            const FormatArg& arg) const = 0;
};

std::string FormatList(std::string_view pattern, const FormatArg* args, std::size_t count,
                       const ICustomFormatter* formatter);

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatList(pattern, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatList(pattern, list, sizeof...(Args));
  }
}

template <class... Args>
std::string Format(const ICustomFormatter& formatter, std::string_view pattern,
                   const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatList(pattern, nullptr, 0, &formatter);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatList(pattern, list, sizeof...(Args), &formatter);
  }
}

}  // namespace System
