#pragma once
// Angle helpers in radians (and degrees where named). The constants are the
// floats nearest the decimals 6.283186 (2 pi) and 3.141593 (pi), one unit in
// the last place above the floats nearest 2 pi and pi. Arc cosines are
// taken in double and rounded to float once; sides that form no triangle
// give NaN.
namespace Quarn::Engine {

class Trigonometry {
 public:
  Trigonometry() = delete;

  static constexpr float kTwoPi = 6.283186f;
  static constexpr float kPi = 3.141593f;

  // The forward (counter-clockwise) angle from start to end; equal angles
  // give a full turn.
  static float GetAngleDelta(float angleStart, float angleEnd);
  // The angle between sides A0 and A1, opposite sideOpposite (law of cosines).
  static float GetTriangleAngle(float sideA0, float sideA1, float sideOpposite);
  // The angles at A and B of the triangle with sides AB, BC and CA.
  static void GetTriangleAngles(float sideAB, float sideBC, float sideCA, float& angleA,
                                float& angleB);
  // One shift of 360 into (-180, 180] at most.
  static float DegreeClip(float angle);
  // One shift of kTwoPi toward [-kPi, kPi] at most.
  static float RadianClip(float angle);
};

}  // namespace Quarn::Engine
