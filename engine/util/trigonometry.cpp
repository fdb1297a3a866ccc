/*
 * Plain angle arithmetic without state: differences between angles, triangle angles from side
 * lengths, and wrapping by a single turn.
 */
#include "engine/util/trigonometry.h"

#include <cmath>

namespace Quarn::Engine {

namespace {
float Acos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
}  // namespace

// From 6 to 1 the end lies past the wrap, so one turn is added: 1 + 6.283186 - 6 = 1.283186.
float Trigonometry::GetAngleDelta(float angleStart, float angleEnd) {
  if (angleStart < angleEnd) return angleEnd - angleStart;
  return angleEnd + kTwoPi - angleStart;
}

float Trigonometry::GetTriangleAngle(float sideA0, float sideA1, float sideOpposite) {
  // Sides 3 and 4 opposite 5 give (16 + 9 - 25) / 24 = 0, a right angle.
  return Acos((sideA1 * sideA1 + sideA0 * sideA0 - sideOpposite * sideOpposite) /
              (2.0f * sideA0 * sideA1));
}

void Trigonometry::GetTriangleAngles(float sideAB, float sideBC, float sideCA, float& angleA,
                                     float& angleB) {
  angleA = Acos((sideAB * sideAB + sideCA * sideCA - sideBC * sideBC) / (2.0f * sideAB * sideCA));
  angleB = Acos((sideAB * sideAB + sideBC * sideBC - sideCA * sideCA) / (2.0f * sideAB * sideBC));
}

// 190 becomes -170, but 750 becomes only 390.
float Trigonometry::DegreeClip(float angle) {
  if (angle > 180.0f) return angle - 360.0f;
  if (angle < -180.0f) return angle + 360.0f;
  return angle;
}

float Trigonometry::RadianClip(float angle) {
  if (angle > kPi) return angle - kTwoPi;
  if (angle < -kPi) return angle + kTwoPi;
  return angle;
}

}  // namespace Quarn::Engine
