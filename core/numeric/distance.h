#pragma once
// Distance measurements and comparisons over the engine's float vectors (in
// the XY plane, the XZ plane or in 2D), integer coordinates and fixed-point
// vectors. The comparisons square the limit instead of taking roots. Float
// sums are dy * dy + dx * dx (or dz * dz + dx * dx), each product rounded
// before the sum; integer sums wrap in 32 bits; fixed-point ones are FInt's.
//
// C++ shape: the model has float and fixed-point forms of Square and Get over
// two Integer2 that differ only in their result; here the float forms are
// SquareFloat and GetFloat. Out and ref parameters are reference parameters.
#include "core/numeric/fint.h"
#include "core/numeric/integer2.h"
#include "core/numeric/scalar2.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace Quarn::Distance {

// ---- float forms ----
// |dx| > distance, or else |dy| > distance.
bool AnyAxisIsMoreXY(const Eng::Vector3& pos1, const Eng::Vector3& pos2, float distance);
float GetXZ(const Eng::Vector3& vecA, const Eng::Vector3& vecB);
bool XYIsLessOrEqual(const Eng::Vector3& vecA, const Eng::Vector3& vecB, float distance);
// resultDistance = the XY distance; resultDistance <= distance.
bool XYIsLessOrEqual(const Eng::Vector3& vecA, const Eng::Vector3& vecB, float distance,
                     float& resultDistance);
bool XZIsLessOrEqual(const Eng::Vector3& vecA, const Eng::Vector3& vecB, float distance);
bool XYIsMore(const Eng::Vector3& vecA, const Eng::Vector3& vecB, float distance);
bool XZIsMore(const Eng::Vector3& vecA, const Eng::Vector3& vecB, float distance);
bool IsLessOrEqual(const Eng::Vector2& vecA, const Eng::Vector2& vecB, float distance);
bool IsLessOrEqual(const Eng::Vector2& vecA, const Eng::Vector2& vecB, float distance,
                   float& sqDistance);
bool IsMore(const Eng::Vector2& vecA, const Eng::Vector2& vecB, float distance);
bool IsMore(const Eng::Vector2& vecA, const Eng::Vector2& vecB, float distance,
            float& sqDeltaDistance);
// The distance from p to the segment v-w (0 for a segment of length 0).
float PointToLineDistance(const Eng::Vector2& v, const Eng::Vector2& w, const Eng::Vector2& p);

// ---- integer forms (s = dx * dx + dy * dy, wrapping in 32 bits) ----
float SquareFloat(const Integer2& a, const Integer2& b);
FInt Square(const Integer2& a, const Integer2& b);
// The double square root of s, as a float.
float GetFloat(const Integer2& a, const Integer2& b);
// MathUtil::Sqrt of s.
FInt Get(const Integer2& a, const Integer2& b);

// ---- fixed-point forms (sq = d.Y * d.Y + d.X * d.X, d = a - b) ----
void Get(const Scalar2& a, const Scalar2& b, FInt& distance);
// delta = end - start; distance = the squared distance (no root).
void SquareAndDelta(const Scalar2& start, const Scalar2& end, FInt& distance, Scalar2& delta);
void Square(const Scalar2& a, const Scalar2& b, FInt& result);
bool SquareIsLessOrEqual(const Scalar2& a, const Scalar2& b, FInt reference);
bool SquareIsLessOrEqual(const Scalar2& a, const Scalar2& b, FInt reference, FInt& distanceSquare);
bool SquareTryGetLess(const Scalar2& a, const Scalar2& b, FInt reference, FInt& squareDistance);
// The old squareDistance is the reference; it is always overwritten with sq.
bool SquareTryGetLess(const Scalar2& a, const Scalar2& b, FInt& squareDistance);
// When sq < value (<= value): value = sq and true; else value unchanged.
bool SquareTryGetLessOnly(const Scalar2& a, const Scalar2& b, FInt& value);
bool SquareTryGetLessOrEqualOnly(const Scalar2& a, const Scalar2& b, FInt& value);
// min <= sq <= max.
bool SquareIsInRange(const Scalar2& a, const Scalar2& b, FInt min, FInt max);
bool SquareIsInRange(const Scalar2& a, const Scalar2& b, FInt min, FInt max, FInt& squareDistance);
// True when the remaining offset points across or against lastDelta, or has
// grown; otherwise lastDelta = the remaining offset and false.
bool IfReachedDestination(const Scalar2& current, const Scalar2& dest, Scalar2& lastDelta);

}  // namespace Quarn::Distance
