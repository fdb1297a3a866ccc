/*
 * Builds simple two-key curves and evaluates a curve by finding the segment around a time and
 * blending its two keys.
 */
#include "platform/engine/animation/animation_curve.h"

namespace Eng {

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
  // Equal times would divide by zero below, so a single key holds valueStart everywhere.
  if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
  float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve({Keyframe{timeStart, valueStart, 0, tangent},
                         Keyframe{timeEnd, valueEnd, tangent, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({Keyframe{timeStart, value, 0, 0}, Keyframe{timeEnd, value, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
  if (m_Curve.empty()) return 0;
  if (time <= m_Curve.front().time) return m_Curve.front().value;
  if (time >= m_Curve.back().time) return m_Curve.back().value;
  // The clamps above leave a time strictly inside the curve, so with sorted keys the search stops
  // at a valid index.
  std::size_t i = 1;
  while (i < m_Curve.size() && m_Curve[i].time < time) ++i;
  const Keyframe& a = m_Curve[i - 1];
  const Keyframe& b = m_Curve[i];
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float t = (time - a.time) / span;
  float t2 = t * t, t3 = t2 * t;
  float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t;
  float h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  // Tangents are slopes per unit of time, hence the factor span to bring them to the 0 to 1 range
  // of t.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace Eng
