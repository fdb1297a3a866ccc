#pragma once
// An animation curve: keyframes (time, value, in and out tangents) joined by
// cubic Hermite segments. Before the first key the curve holds the first
// value, after the last key the last value (clamped wrapping); no keys
// evaluate to 0.
#include <vector>

#include "platform/runtime/described.h"

namespace Eng {

struct Keyframe {
  SYSTEM_STRUCT(Keyframe, "Engine.Keyframe")
  static void Describe(auto& t) {
    t.Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inSlope", &Keyframe::inTangent)
        .Field("outSlope", &Keyframe::outTangent);
  }

  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
  SYSTEM_STRUCT(AnimationCurve, "Engine.AnimationCurve")
  static void Describe(auto& t) { t.Field("m_Curve", &AnimationCurve::m_Curve); }

 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys) : m_Curve(std::move(keys)) {}

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // The same value over [timeStart, timeEnd].
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  float Evaluate(float time) const;
  const std::vector<Keyframe>& Keys() const { return m_Curve; }
  int Length() const { return static_cast<int>(m_Curve.size()); }

  // Serialised field: the keys in time order.
  std::vector<Keyframe> m_Curve;
};

}  // namespace Eng
