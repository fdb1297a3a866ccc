#pragma once
// The engine's colours: Color has four float channels (nominally 0..1),
// Color32 four bytes. Color to Color32 takes each channel to
// round(clamp01(c) * 255) with halves to even; Color32 to Color divides by 255.
// `==` on Color is approximate (as Vector4), Equals exact.
#include <cstdint>

#include "platform/engine/math/engine_math.h"
#include "platform/engine/math/vector4.h"
#include "platform/runtime/described.h"

namespace Eng {

struct Color32;

struct Color {
  SYSTEM_STRUCT(Color, "Engine.Color")
  static void Describe(auto& t) {
    t.Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a);
  }

  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr explicit Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr explicit operator Vector4() const { return {r, g, b, a}; }

  static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  // The engine's yellow is a warm one: RGB 255, 235, 4.
  static constexpr Color Yellow() { return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}; }
  static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color Grey() { return Gray(); }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  // 0 r, 1 g, 2 b, 3 a; any other index throws IndexOutOfRangeException.
  float& operator[](int index);
  float operator[](int index) const;

  // 0.299 r + 0.587 g + 0.114 b.
  float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  float MaxColorComponent() const { return EngineMath::Max(EngineMath::Max(r, g), b); }

  bool Equals(const Color& other) const;
  std::int32_t GetHashCode() const;

  // Per channel a + (b - a) * t, t clamped to [0, 1].
  static Color Lerp(Color a, Color b, float t);
  static Color LerpUnclamped(Color a, Color b, float t);
};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(Color x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
constexpr Color operator*(float d, Color x) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
constexpr Color operator/(Color x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
inline bool operator==(Color x, Color y) { return Vector4(x) == Vector4(y); }
inline bool operator!=(Color x, Color y) { return !(x == y); }

struct Color32 {
  SYSTEM_STRUCT(Color32, "Engine.Color32")
  static void Describe(auto& t) {
    t.Field("r", &Color32::r)
        .Field("g", &Color32::g)
        .Field("b", &Color32::b)
        .Field("a", &Color32::a);
  }

  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
      : r(r_), g(g_), b(b_), a(a_) {}
  Color32(Color c);  // NOLINT: implicit by design
  operator Color() const {  // NOLINT: implicit by design
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  std::uint8_t& operator[](int index);
  std::uint8_t operator[](int index) const;

  // Per channel a + (b - a) * t truncated toward zero, t clamped to [0, 1].
  static Color32 Lerp(Color32 a, Color32 b, float t);
  static Color32 LerpUnclamped(Color32 a, Color32 b, float t);

  friend constexpr bool operator==(Color32 x, Color32 y) = default;
};

}  // namespace Eng
