#pragma once
// One-shot and switch flags, swapping, and the text duplicates of TextUtil.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text_util.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Util {

enum class Switch : std::int32_t { Pass = 0, On = 1, Off = 2 };

// When the flag is set: clears it and answers true.
inline bool Check(bool& flag) {
  if (!flag) return false;
  flag = false;
  return true;
}
// When the flag is clear: sets it and answers true.
inline bool CheckFalse(bool& flag) {
  if (flag) return false;
  flag = true;
  return true;
}
// Edge detector over a stored flag.
inline Switch CheckSwitch(bool check, bool& flag) {
  if (check && !flag) {
    flag = true;
    return Switch::On;
  }
  if (!check && flag) {
    flag = false;
    return Switch::Off;
  }
  return Switch::Pass;
}

template <class T>
void Swap(T& a, T& b) {
  using std::swap;
  swap(a, b);
}
// The indexes must lie inside the array (IndexOutOfRangeException otherwise).
template <class T>
void Swap(std::vector<T>& array, std::int32_t indexA, std::int32_t indexB) {
  const auto size = static_cast<std::int64_t>(array.size());
  if (indexA < 0 || indexA >= size || indexB < 0 || indexB >= size) {
    throw System::IndexOutOfRangeException();
  }
  using std::swap;
  swap(array[static_cast<std::size_t>(indexA)], array[static_cast<std::size_t>(indexB)]);
}

inline std::string StripHTML(std::string_view text) { return TextUtil::StripHTML(text); }
inline std::string NormalizeLineEndings(std::string_view text) {
  return TextUtil::NormalizeLineEndings(text);
}

}  // namespace Quarn::Util
