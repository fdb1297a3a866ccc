#pragma once
// Tween kinds: a value between a start and an end (Tweener<T>), a punch
// (a springy offset that returns to the start) and a shake (a walk through
// random offsets that returns to the start).
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/device/duration.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/math/vector4.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/tween/tween.h"
#include "platform/engine/scene/object_pool.h"
#include "platform/runtime/inline_function.h"

namespace Tweening {

namespace detail {
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Eng::Vector2 Lerp(Eng::Vector2 a, Eng::Vector2 b, float t) {
  return Eng::Vector2::LerpUnclamped(a, b, t);
}
inline Eng::Vector3 Lerp(Eng::Vector3 a, Eng::Vector3 b, float t) {
  return Eng::Vector3::LerpUnclamped(a, b, t);
}
inline Eng::Color Lerp(Eng::Color a, Eng::Color b, float t) {
  return Eng::Color::LerpUnclamped(a, b, t);
}
inline float Distance(float a, float b) { return std::fabs(b - a); }
inline float Distance(Eng::Vector2 a, Eng::Vector2 b) { return (b - a).Magnitude(); }
inline float Distance(Eng::Vector3 a, Eng::Vector3 b) { return (b - a).Magnitude(); }
inline float Distance(Eng::Color a, Eng::Color b) {
  return Eng::Vector4(b.r - a.r, b.g - a.g, b.b - a.b, b.a - a.a).Magnitude();
}
// Snapping rounds halves to even, as the engine's Round does.
inline float Snap(float v) { return Eng::EngineMath::Round(v); }
inline Eng::Vector2 Snap(Eng::Vector2 v) { return {Snap(v.x), Snap(v.y)}; }
inline Eng::Vector3 Snap(Eng::Vector3 v) { return {Snap(v.x), Snap(v.y), Snap(v.z)}; }
inline Eng::Color Snap(Eng::Color c) { return c; }
}  // namespace detail

// The getter and setter a tween kind keeps: held inside the tween (not in a
// separate block) when the capture fits, as the makers' transform, colour
// and volume accessors do, so a step reads the tween's own memory.
template <class T>
using ValueGetter = System::InlineFunction<T()>;
template <class T>
using ValueSetter = System::InlineFunction<void(T)>;

// A value from its start (read from the getter when the tween starts) to an
// end, written through the setter.
template <class T>
class Tweener final : public Tween {
 public:
  using Getter = ValueGetter<T>;
  using Setter = ValueSetter<T>;

  Tweener(Getter getter, Setter setter, T endValue, float duration)
      : _setter(std::move(setter)), _getter(std::move(getter)), _endInput(endValue) {
    SetDurationSeconds(duration);
  }

  static std::shared_ptr<Tweener> Create(Getter getter, Setter setter, T endValue, float duration) {
    auto tween = Eng::MakePooled<Tweener>(std::move(getter), std::move(setter), endValue, duration);
    Register(tween);
    return tween;
  }

  // Runs from `value` (or, without one, from the end value) to the value
  // the target has when the tween starts.
  std::shared_ptr<Tweener> From() {
    _from = true;
    _hasFromValue = false;
    return Typed();
  }
  std::shared_ptr<Tweener> From(T value) {
    _from = true;
    _hasFromValue = true;
    _fromValue = value;
    return Typed();
  }
  std::shared_ptr<Tweener> SetSnapping(bool snapping) {
    _snapping = snapping;
    return Typed();
  }
  // Before the start: the end value it will run to.
  std::shared_ptr<Tweener> ChangeEndValue(T value) {
    _endInput = value;
    if (HasStarted()) _end = value;
    return Typed();
  }
  T StartValue() const { return _start; }
  T EndValue() const { return HasStarted() ? _end : _endInput; }

 protected:
  void Startup() override {
    const T current = _getter();
    if (_from) {
      T from = _hasFromValue ? _fromValue : _endInput;
      if (_relative) from = current + from;
      _start = from;
      _end = current;
    } else {
      _start = current;
      _end = _relative ? current + _endInput : _endInput;
    }
    if (_speedBased && !_inSequence) {
      const float speed = _duration;
      const float seconds = speed > 0.0f ? detail::Distance(_start, _end) / speed : 0.0f;
      _durationNs = Eng::DurationToNanos(seconds);
    }
  }
  void ApplyEased(float eased) override {
    T value = detail::Lerp(_start, _end, eased);
    if (_snapping) value = detail::Snap(value);
    _setter(value);
  }

 private:
  std::shared_ptr<Tweener> Typed() { return std::static_pointer_cast<Tweener>(Self()); }
  void SetDurationSeconds(float seconds) {
    _duration = seconds;
    _durationNs = Eng::DurationToNanos(seconds);
  }

  // What a step reads first, then what the start reads.
  Setter _setter;
  T _start{};
  T _end{};
  bool _snapping = false;
  Getter _getter;
  T _endInput{};
  T _fromValue{};
  bool _from = false;
  bool _hasFromValue = false;
};

// offset(t) = punch * (1 - t) * s, with s = sin(pi * vibrato * t) and a
// negative s multiplied by the elasticity; t is the eased position. The
// value returns to its start at the end.
class PunchTweener final : public Tween {
 public:
  using Getter = ValueGetter<Eng::Vector3>;
  using Setter = ValueSetter<Eng::Vector3>;
  PunchTweener(Getter getter, Setter setter, Eng::Vector3 punch, float duration, int vibrato,
               float elasticity);
  static std::shared_ptr<PunchTweener> Create(Getter getter, Setter setter, Eng::Vector3 punch,
                                              float duration, int vibrato, float elasticity);
  Eng::Vector3 Punch() const { return _punch; }
  int Vibrato() const { return _vibrato; }
  float Elasticity() const { return _elasticity; }
  static Eng::Vector3 Offset(Eng::Vector3 punch, float t, int vibrato, float elasticity);

 protected:
  void Startup() override { _origin = _getter(); }
  void ApplyEased(float eased) override;

 private:
  Getter _getter;
  Setter _setter;
  Eng::Vector3 _punch;
  int _vibrato;
  float _elasticity;
  Eng::Vector3 _origin;
};

// n = max(1, round(vibrato * duration)) straight segments through random
// offsets in the x-y plane, back to the start on the last one. The offsets
// are drawn when the tween starts, from the device's visual generator (never
// the shared one): the first direction uniform in [0, 360) degrees, each
// next one turned by 180 +- randomness; with fade-out the k-th offset is
// scaled by 1 - k / n.
class ShakeTweener final : public Tween {
 public:
  using Getter = ValueGetter<Eng::Vector3>;
  using Setter = ValueSetter<Eng::Vector3>;
  ShakeTweener(Getter getter, Setter setter, float duration, Eng::Vector3 strength, int vibrato,
               float randomness, bool snapping, bool fadeOut);
  static std::shared_ptr<ShakeTweener> Create(Getter getter, Setter setter, float duration,
                                              Eng::Vector3 strength, int vibrato,
                                              float randomness, bool snapping, bool fadeOut);
  // The points of the walk (the start first and last), once started.
  const std::vector<Eng::Vector3>& Points() const { return _points; }

 protected:
  void Startup() override;
  void ApplyEased(float eased) override;

 private:
  Getter _getter;
  Setter _setter;
  Eng::Vector3 _strength;
  int _vibrato;
  float _randomness;
  bool _snapping;
  bool _fadeOut;
  std::vector<Eng::Vector3> _points;
};

}  // namespace Tweening
