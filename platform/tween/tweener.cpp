/*
 * Computes two motions that come back to where they began: a damped sine offset and a walk through
 * random points. Create builds a pooled tween and registers it; when it starts, the getter is read
 * once for the origin, and from then on ApplyEased turns an eased position into a value for the
 * setter. The shake does its random drawing at the start, so its steps just interpolate between
 * stored points.
 */
#include "platform/tween/tweener.h"

#include <algorithm>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/object_pool.h"

namespace Tweening {

PunchTweener::PunchTweener(Getter getter, Setter setter, Eng::Vector3 punch, float duration,
                           int vibrato, float elasticity)
    : _getter(std::move(getter)),
      _setter(std::move(setter)),
      _punch(punch),
      _vibrato(vibrato),
      _elasticity(elasticity) {
  // The duration is kept twice, in seconds and in nanoseconds, and the two must be set together;
  // the shake's start reads the seconds.
  _duration = duration;
  _durationNs = Eng::DurationToNanos(duration);
}

std::shared_ptr<PunchTweener> PunchTweener::Create(Getter getter, Setter setter,
                                                   Eng::Vector3 punch, float duration,
                                                   int vibrato, float elasticity) {
  auto tween = Eng::MakePooled<PunchTweener>(std::move(getter), std::move(setter), punch,
                                              duration, vibrato, elasticity);
  // Registering needs the shared pointer, which does not exist yet inside the constructor.
  Register(tween);
  return tween;
}

// With vibrato 10, t = 0.15 and elasticity 0.5, the sine is -1, cut to -0.5, and the result is
// punch * 0.85 * -0.5 = -0.425 * punch. At t = 1 the factor 1 - t is 0, so the offset vanishes
// whatever the sine gives.
Eng::Vector3 PunchTweener::Offset(Eng::Vector3 punch, float t, int vibrato,
                                     float elasticity) {
  float s = Eng::EngineMath::Sin(Eng::EngineMath::PI * static_cast<float>(vibrato) * t);
  if (s < 0.0f) s *= elasticity;
  return punch * ((1.0f - t) * s);
}

void PunchTweener::ApplyEased(float eased) {
  _setter(_origin + Offset(_punch, eased, _vibrato, _elasticity));
}

ShakeTweener::ShakeTweener(Getter getter, Setter setter, float duration, Eng::Vector3 strength,
                           int vibrato, float randomness, bool snapping, bool fadeOut)
    : _getter(std::move(getter)),
      _setter(std::move(setter)),
      _strength(strength),
      _vibrato(vibrato),
      _randomness(randomness),
      _snapping(snapping),
      _fadeOut(fadeOut) {
  _duration = duration;
  _durationNs = Eng::DurationToNanos(duration);
}

std::shared_ptr<ShakeTweener> ShakeTweener::Create(Getter getter, Setter setter, float duration,
                                                   Eng::Vector3 strength, int vibrato,
                                                   float randomness, bool snapping,
                                                   bool fadeOut) {
  auto tween = Eng::MakePooled<ShakeTweener>(std::move(getter), std::move(setter), duration,
                                              strength, vibrato, randomness, snapping, fadeOut);
  Register(tween);
  return tween;
}

void ShakeTweener::Startup() {
  const Eng::Vector3 origin = _getter();
  // At least one segment: vibrato 10 over 0.03 s rounds to 0, and the walk is then origin to
  // origin with no offset drawn.
  const int n = std::max(1, Eng::EngineMath::RoundToInt(static_cast<float>(_vibrato) * _duration));
  auto& random = Eng::Device::Current().VisualRandom();
  _points.clear();
  _points.push_back(origin);
  float angle = 0.0f;
  for (int k = 1; k < n; ++k) {
    // Each direction builds on the last one. From 90 degrees with a randomness of 30, the next
    // lies between -120 and -60, roughly the opposite side.
    angle = k == 1 ? random.Range(0.0f, 360.0f)
                   : angle - 180.0f + random.Range(-_randomness, _randomness);
    // For n = 5 the factors are 0.8, 0.6, 0.4 and 0.2.
    const float factor = _fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(n) : 1.0f;
    const float rad = angle * Eng::EngineMath::Deg2Rad;
    Eng::Vector3 offset(Eng::EngineMath::Cos(rad) * _strength.x * factor,
                           Eng::EngineMath::Sin(rad) * _strength.y * factor, 0.0f);
    // Measured from the origin, not from the previous point, so the walk cannot drift away.
    _points.push_back(origin + offset);
  }
  _points.push_back(origin);
}

void ShakeTweener::ApplyEased(float eased) {
  if (_points.size() < 2) return;
  const int segments = static_cast<int>(_points.size()) - 1;
  // Clamped because an overshooting ease leaves 0 to 1 and would index outside the points.
  const float scaled = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(segments);
  // At eased = 1 with 5 segments, scaled is 5; the limit gives i = 4 and u = 1, which is the last
  // point.
  int i = std::min(segments - 1, static_cast<int>(scaled));
  const float u = scaled - static_cast<float>(i);
  Eng::Vector3 p = Eng::Vector3::LerpUnclamped(_points[static_cast<std::size_t>(i)],
                                                     _points[static_cast<std::size_t>(i) + 1], u);
  if (_snapping) p = detail::Snap(p);
  _setter(p);
}

}  // namespace Tweening
