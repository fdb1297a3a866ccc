/*
 * Checks curve evaluation against hand-worked values: an empty curve, a straight line inside and
 * outside its keys, an eased segment and a constant.
 */
#include "platform/engine/animation/animation_curve.h"

#include <gtest/gtest.h>

namespace Eng {
namespace {

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndClampsOutside) {
  AnimationCurve none;
  EXPECT_EQ(none.Evaluate(0.5f), 0.0f);

  auto line = AnimationCurve::Linear(0, 0.5f, 1, 1.5f);
  struct Case {
    float time, value;
  };
  for (const Case c : {Case{-1, 0.5f}, Case{0, 0.5f}, Case{0.25f, 0.75f}, Case{0.5f, 1.0f}, Case{1, 1.5f},
                       Case{2, 1.5f}})
    EXPECT_NEAR(line.Evaluate(c.time), c.value, 1e-6f) << c.time;

  // Flat tangents: the smooth step 3t^2 - 2t^3 between the keys.
  AnimationCurve ease({Keyframe{0, 0, 0, 0}, Keyframe{2, 4, 0, 0}});
  // Time 0.5 in a span of 2 gives t = 0.25, so t2 is 0.0625, t3 is 0.015625 and the expected value
  // is 0.625.
  EXPECT_NEAR(ease.Evaluate(0.5f), 4 * (3 * 0.0625f - 2 * 0.015625f), 1e-6f);
  EXPECT_NEAR(ease.Evaluate(1.0f), 2.0f, 1e-6f);
  EXPECT_NEAR(AnimationCurve::Constant(0, 1, 3).Evaluate(0.3f), 3.0f, 1e-6f);
}

}  // namespace
}  // namespace Eng
