#pragma once
// Reading position, rotation and scale out of 4x4 transform matrices
// (column 3 the translation, columns 0-2 the scaled axes), building and
// scaling matrices, applying one to a transform, and small rectangle edits
// (each returns a changed copy).
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/transform.h"

namespace Quarn::Engine {

class MatrixUtil {
 public:
  MatrixUtil() = delete;
  using Matrix4x4 = Eng::Matrix4x4;
  using Quaternion = Eng::Quaternion;
  using Rect = Eng::Rect;
  using Vector2 = Eng::Vector2;
  using Vector3 = Eng::Vector3;

  static const Quaternion IdentityQuaternion;
  static const Matrix4x4 IdentityMatrix;

  static Rect AddX(Rect rect, float x);
  static Rect Add(Rect rect, Vector2 value);
  static Rect SetWidth(Rect rect, float value);
  static Rect SetHeight(Rect rect, float value);

  // (m03, m13, m23).
  static Vector3 Position(const Matrix4x4& matrix);
  static Vector3 PositionFromMatrix(const Matrix4x4& matrix) { return Position(matrix); }
  static Vector3 ExtractTranslationFromMatrix(const Matrix4x4& matrix) { return Position(matrix); }
  // The look rotation of column 2 (forward) with column 1 as the up hint.
  static Quaternion Rotation(const Matrix4x4& matrix);
  static Quaternion RotationFromMatrix(const Matrix4x4& matrix) { return Rotation(matrix); }
  static Quaternion ExtractRotationFromMatrix(const Matrix4x4& matrix) { return Rotation(matrix); }
  // The lengths of columns 0, 1, 2 as four-component vectors (row 3 included).
  static Vector3 ScaleFromMatrix(const Matrix4x4& matrix);
  // The by-reference form of the application: the same lengths.
  static Vector3 ExtractScaleFromMatrixRef(const Matrix4x4& matrix) { return ScaleFromMatrix(matrix); }
  // The by-value form: the same lengths, x negated when the matrix mirrors
  // (the normalised cross product of the x and y axes differs from the
  // normalised z axis by the engine's approximate vector equality).
  static Vector3 ExtractScaleFromMatrix(const Matrix4x4& matrix);

  // Rows 0-2 of columns 0, 1, 2 multiplied by scale.x, .y, .z.
  static void ScaleMatrix(Matrix4x4& matrix, Vector3 scale);
  // The identity with rows 0-2 of columns 0, 1, 2 replaced by the axes.
  static void MatrixFrom(Matrix4x4& matrix, Vector3 xAxis, Vector3 yAxis, Vector3 zAxis);
  static Matrix4x4 TranslationMatrix(Vector3 offset);
  static void DecomposeMatrix(const Matrix4x4& matrix, Vector3& localPosition,
                              Quaternion& localRotation, Vector3& localScale);
  // Local position, then local rotation, then local scale (lengths only).
  static void SetTransformFromMatrixLocal(Eng::Transform& transform, const Matrix4x4& matrix);
  // World position, then world rotation, then the mirror-aware scale as
  // the local scale.
  static void SetTransformFromMatrix(Eng::Transform& transform, const Matrix4x4& matrix);
};

}  // namespace Quarn::Engine
