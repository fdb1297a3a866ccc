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

::Engine::Vector3 SetX(::Engine::Vector3 vec, float value);
::Engine::Vector3 SetY(::Engine::Vector3 vec, float value);
::Engine::Vector3 SetZ(::Engine::Vector3 vec, float value);
::Engine::Vector3 SetXY(::Engine::Vector3 vec, ::Engine::Vector2 xy);
::Engine::Vector3 AddX(::Engine::Vector3 vec, float value);
::Engine::Vector3 AddY(::Engine::Vector3 vec, float value);
::Engine::Vector3 AddZ(::Engine::Vector3 vec, float value);
::Engine::Vector2 XY(::Engine::Vector3 vec);
::Engine::Vector2 XZ(::Engine::Vector3 vec);
// Top (0, 0, 1), Right (1, 0, 0), Bottom (0, 0, -1), Left (-1, 0, 0), else 0.
::Engine::Vector3 VectorFromSide(Side side);
bool IsLessThanEpsilon(::Engine::Vector3 point, float epsilon);
bool IsNan(::Engine::Vector3 vector);
// |normalize(pointB - pointA) x (point - pointA)|.
float DistanceToLine(::Engine::Vector3 point, ::Engine::Vector3 pointA, ::Engine::Vector3 pointB);
::Engine::Vector3 RotateAroundPoint(::Engine::Vector3 point, ::Engine::Vector3 pivot, ::Engine::Quaternion angle);
// "x|y|z" (empty parts dropped, parts trimmed) read as floats with the
// invariant number format; fewer than three parts throws
// IndexOutOfRangeException, a part that is no number FormatException.
::Engine::Vector3 ReadFromString(std::string_view text);
// The boxes overlap or touch in X and Y; Z is not compared.
bool Test(::Engine::Vector3 aabbMinA, ::Engine::Vector3 aabbMaxA, ::Engine::Vector3 aabbMinB,
          ::Engine::Vector3 aabbMaxB);
// Engine draws in [-1, 1] for x, y, z in that order.
::Engine::Vector3 One();
// Engine draws in [-range, range].
::Engine::Vector3 One(float range);

}  // namespace Quarn::Vector3Util
