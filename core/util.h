#pragma once
// One-shot and switch flags, swapping, and the text duplicates of TextUtil.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <any>
#include <type_traits>

#include "core/text_util.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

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

namespace detail {
// The object's address as its registered (most derived) type.
template <class T>
const void* RegisteredAddress(const T& object) {
  if constexpr (std::is_polymorphic_v<T>) {
    return dynamic_cast<const void*>(&object);
  } else {
    return &object;
  }
}
inline const System::MemberInfo* PublicMember(const System::TypeInfo& type, std::string_view name,
                                              System::MemberType kind) {
  for (const System::MemberInfo* m : type.Members()) {
    if (m->MemberType() == kind && m->IsPublic() && !m->IsStatic() && m->Name() == name) return m;
  }
  return nullptr;
}
}  // namespace detail

// The value (in its value-kind form) of the public field of that name of the
// object's registered type. Names come from code, never from outside input.
// A name without such a field fails as the runtime's missing field does
// (NullReferenceException).
template <class T>
std::any GetField(const T& object, std::string_view name) {
  const System::TypeInfo& type = System::GetTypeOf(object);
  const System::MemberInfo* field = detail::PublicMember(type, name, System::MemberType::Field);
  if (!field) throw System::NullReferenceException();
  return field->GetValue(detail::RegisteredAddress(object));
}

// Copies the source's value of the target type's public field of that name
// into the target; without such a field, its public property (read from the
// source, written to the target); else nothing. The source must be of the
// target's type (ArgumentException otherwise).
template <class T, class S>
void CopyFieldOrProperty(T& target, const S& source, std::string_view name) {
  const System::TypeInfo& targetType = System::GetTypeOf(target);
  const System::MemberInfo* member =
      detail::PublicMember(targetType, name, System::MemberType::Field);
  if (!member) member = detail::PublicMember(targetType, name, System::MemberType::Property);
  if (!member) return;
  const System::TypeInfo& sourceType = System::GetTypeOf(source);
  const void* from = sourceType.Upcast(detail::RegisteredAddress(source), targetType);
  if (!from) {
    throw System::ArgumentException("'" + std::string(name) + "' defined on type '" +
                                    targetType.FullName() +
                                    "' is not a member of the source object which is of type '" +
                                    sourceType.FullName() + "'.");
  }
  void* to = const_cast<void*>(detail::RegisteredAddress(target));
  member->SetValue(to, member->GetValue(from));
}

inline std::string StripHTML(std::string_view text) { return TextUtil::StripHTML(text); }
inline std::string NormalizeLineEndings(std::string_view text) {
  return TextUtil::NormalizeLineEndings(text);
}

}  // namespace Quarn::Util
