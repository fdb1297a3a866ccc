#pragma once
// Helpers over the engine's 3D float vectors: component edits, a side's
// direction in the XZ plane (Top toward +Z), distance to a line, rotation
// about a pivot, text parsing and random vectors from the engine's shared
// generator.
#include <string_view>

#include "core/numeric/side.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace Quarn::Vector3Util {

inline constexpr float Minimum = 1e-5f;

Eng::Vector3 SetX(Eng::Vector3 vec, float value);
Eng::Vector3 SetY(Eng::Vector3 vec, float value);
Eng::Vector3 SetZ(Eng::Vector3 vec, float value);
Eng::Vector3 SetXY(Eng::Vector3 vec, Eng::Vector2 xy);
Eng::Vector3 AddX(Eng::Vector3 vec, float value);
Eng::Vector3 AddY(Eng::Vector3 vec, float value);
Eng::Vector3 AddZ(Eng::Vector3 vec, float value);
Eng::Vector2 XY(Eng::Vector3 vec);
Eng::Vector2 XZ(Eng::Vector3 vec);
// Top (0, 0, 1), Right (1, 0, 0), Bottom (0, 0, -1), Left (-1, 0, 0), else 0.
Eng::Vector3 VectorFromSide(Side side);
bool IsLessThanEpsilon(Eng::Vector3 point, float epsilon);
bool IsNan(Eng::Vector3 vector);
// |normalize(pointB - pointA) x (point - pointA)|.
float DistanceToLine(Eng::Vector3 point, Eng::Vector3 pointA, Eng::Vector3 pointB);
Eng::Vector3 RotateAroundPoint(Eng::Vector3 point, Eng::Vector3 pivot, Eng::Quaternion angle);
// "x|y|z" (empty parts dropped, parts trimmed) read as floats with the
// invariant number format; fewer than three parts throws
// IndexOutOfRangeException, a part that is no number FormatException.
Eng::Vector3 ReadFromString(std::string_view text);
// The boxes overlap or touch in X and Y; Z is not compared.
bool Test(Eng::Vector3 aabbMinA, Eng::Vector3 aabbMaxA, Eng::Vector3 aabbMinB,
          Eng::Vector3 aabbMaxB);
// Engine draws in [-1, 1] for x, y, z in that order.
Eng::Vector3 One();
// Engine draws in [-range, range].
Eng::Vector3 One(float range);

}  // namespace Quarn::Vector3Util
