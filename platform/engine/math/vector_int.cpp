/*
 * Implements the parts of the integer vectors that need a branch, an exception or more than a line
 * of arithmetic, together with the division helper their `/` operators call. Const indexing
 * forwards to the mutable indexer, so the index check and its message exist once per type.
 * Distances subtract as integers and only then move to float.
 */
#include "platform/engine/math/vector_int.h"

#include <limits>
#include <string>

#include "platform/runtime/exceptions.h"

namespace Eng {

std::int32_t MathDetail::CheckedDiv(std::int32_t a, std::int32_t b) {
  if (b == 0) throw System::DivideByZeroException();
  // Dividing INT32_MIN by -1 overflows, which is undefined in C++, so -1 is handled as a wrapping
  // negation. Other values get the ordinary quotient: 7 gives -7.
  if (b == -1) return WrapNeg(a);
  return a / b;
}

namespace {
// Shifts as unsigned so that bits pushed past the top are simply dropped; n must be 0 to 31.
std::int32_t Shl(std::int32_t v, int n) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << n);
}
}  // namespace

// ---------------------------------------------------------------- Vector2Int

std::int32_t& Vector2Int::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default:
      throw System::IndexOutOfRangeException("Invalid Vector2Int index addressed: " +
                                             std::to_string(index) + "!");
  }
}
std::int32_t Vector2Int::operator[](int index) const {
  // Casting const away is harmless here because the mutable overload only picks a component and
  // the value is copied out at once.
  return const_cast<Vector2Int&>(*this)[index];
}

// The lower bound is applied first, so the upper one wins if they cross: x = 5 with min 10 and max
// 3 goes to 10, then to 3.
void Vector2Int::Clamp(Vector2Int min, Vector2Int max) {
  x = EngineMath::Max(min.x, x);
  x = EngineMath::Min(max.x, x);
  y = EngineMath::Max(min.y, y);
  y = EngineMath::Min(max.y, y);
}

// (3, 5) gives 3 ^ 20 = 23. Different vectors can collide: (4, 0) and (0, 1) both give 4.
std::int32_t Vector2Int::GetHashCode() const { return x ^ Shl(y, 2); }

float Vector2Int::Distance(Vector2Int a, Vector2Int b) {
  // Subtracting before the cast keeps small gaps between large coordinates: 16777217 - 16777216 is
  // 1, while both would round to the same float.
  const float dx = static_cast<float>(MathDetail::WrapSub(a.x, b.x));
  const float dy = static_cast<float>(MathDetail::WrapSub(a.y, b.y));
  return EngineMath::Sqrt(dx * dx + dy * dy);
}
Vector2Int Vector2Int::Min(Vector2Int a, Vector2Int b) {
  return {EngineMath::Min(a.x, b.x), EngineMath::Min(a.y, b.y)};
}
Vector2Int Vector2Int::Max(Vector2Int a, Vector2Int b) {
  return {EngineMath::Max(a.x, b.x), EngineMath::Max(a.y, b.y)};
}
Vector2Int Vector2Int::Scale(Vector2Int a, Vector2Int b) { return a * b; }
Vector2Int Vector2Int::FloorToInt(Vector2 v) {
  return {EngineMath::FloorToInt(v.x), EngineMath::FloorToInt(v.y)};
}
Vector2Int Vector2Int::CeilToInt(Vector2 v) {
  return {EngineMath::CeilToInt(v.x), EngineMath::CeilToInt(v.y)};
}
Vector2Int Vector2Int::RoundToInt(Vector2 v) {
  return {EngineMath::RoundToInt(v.x), EngineMath::RoundToInt(v.y)};
}

// ---------------------------------------------------------------- Vector3Int

std::int32_t& Vector3Int::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default:
      throw System::IndexOutOfRangeException("Invalid Vector3Int index addressed: " +
                                             std::to_string(index) + "!");
  }
}
std::int32_t Vector3Int::operator[](int index) const {
  return const_cast<Vector3Int&>(*this)[index];
}

void Vector3Int::Clamp(Vector3Int min, Vector3Int max) {
  x = EngineMath::Min(max.x, EngineMath::Max(min.x, x));
  y = EngineMath::Min(max.y, EngineMath::Max(min.y, y));
  z = EngineMath::Min(max.z, EngineMath::Max(min.z, z));
}

// Mixes x with y rotated left by 4 bits and z rotated right by 4, so no bits of y or z are lost.
// The shifts are unsigned because a signed right shift would smear the sign bit. (1, 2, 3) gives 1
// ^ 0x20 ^ 0x30000000 = 0x30000021.
std::int32_t Vector3Int::GetHashCode() const {
  const auto uy = static_cast<std::uint32_t>(y);
  const auto uz = static_cast<std::uint32_t>(z);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) ^ (uy << 4) ^ (uy >> 28) ^
                                   (uz >> 4) ^ (uz << 28));
}

float Vector3Int::Distance(Vector3Int a, Vector3Int b) {
  const float dx = static_cast<float>(MathDetail::WrapSub(a.x, b.x));
  const float dy = static_cast<float>(MathDetail::WrapSub(a.y, b.y));
  const float dz = static_cast<float>(MathDetail::WrapSub(a.z, b.z));
  return EngineMath::Sqrt(dx * dx + dy * dy + dz * dz);
}
Vector3Int Vector3Int::Min(Vector3Int a, Vector3Int b) {
  return {EngineMath::Min(a.x, b.x), EngineMath::Min(a.y, b.y), EngineMath::Min(a.z, b.z)};
}
Vector3Int Vector3Int::Max(Vector3Int a, Vector3Int b) {
  return {EngineMath::Max(a.x, b.x), EngineMath::Max(a.y, b.y), EngineMath::Max(a.z, b.z)};
}
Vector3Int Vector3Int::Scale(Vector3Int a, Vector3Int b) { return a * b; }
Vector3Int Vector3Int::FloorToInt(Vector3 v) {
  return {EngineMath::FloorToInt(v.x), EngineMath::FloorToInt(v.y), EngineMath::FloorToInt(v.z)};
}
Vector3Int Vector3Int::CeilToInt(Vector3 v) {
  return {EngineMath::CeilToInt(v.x), EngineMath::CeilToInt(v.y), EngineMath::CeilToInt(v.z)};
}
Vector3Int Vector3Int::RoundToInt(Vector3 v) {
  return {EngineMath::RoundToInt(v.x), EngineMath::RoundToInt(v.y), EngineMath::RoundToInt(v.z)};
}

}  // namespace Eng
