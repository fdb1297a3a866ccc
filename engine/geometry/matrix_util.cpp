/*
 * Takes transform matrices apart into position, rotation and scale, builds simple ones, and writes
 * the parts to a transform. Two scale readings exist: plain column lengths, used by
 * DecomposeMatrix and the local setter, and a version with a negative x for mirrored matrices,
 * used by the world setter. The rotation is read the same way in both.
 */
#include "engine/geometry/matrix_util.h"

#include "platform/engine/math/vector4.h"

namespace Quarn::Engine {

using Eng::Vector4;

const Eng::Quaternion MatrixUtil::IdentityQuaternion = Eng::Quaternion::Identity();
const Eng::Matrix4x4 MatrixUtil::IdentityMatrix = Eng::Matrix4x4::Identity();

Eng::Rect MatrixUtil::AddX(Rect rect, float x) {
  rect.SetX(rect.X() + x);
  return rect;
}

Eng::Rect MatrixUtil::Add(Rect rect, Vector2 value) {
  rect.SetX(rect.X() + value.x);
  rect.SetY(rect.Y() + value.y);
  return rect;
}

Eng::Rect MatrixUtil::SetWidth(Rect rect, float value) {
  rect.SetWidth(value);
  return rect;
}

Eng::Rect MatrixUtil::SetHeight(Rect rect, float value) {
  rect.SetHeight(value);
  return rect;
}

Eng::Vector3 MatrixUtil::Position(const Matrix4x4& matrix) {
  return {matrix.m03, matrix.m13, matrix.m23};
}

Eng::Quaternion MatrixUtil::Rotation(const Matrix4x4& matrix) {
  // Column 0 is not read, so a mirror along x leaves the rotation unchanged and has to be carried
  // by the sign of the scale.
  const Vector3 forward(matrix.m02, matrix.m12, matrix.m22);
  const Vector3 upwards(matrix.m01, matrix.m11, matrix.m21);
  return Quaternion::LookRotation(forward, upwards);
}

Eng::Vector3 MatrixUtil::ScaleFromMatrix(const Matrix4x4& matrix) {
  return {matrix.GetColumn(0).Magnitude(), matrix.GetColumn(1).Magnitude(),
          matrix.GetColumn(2).Magnitude()};
}

Eng::Vector3 MatrixUtil::ExtractScaleFromMatrix(const Matrix4x4& matrix) {
  Vector3 scale = ScaleFromMatrix(matrix);
  const Vector3 x(matrix.m00, matrix.m10, matrix.m20);
  const Vector3 y(matrix.m01, matrix.m11, matrix.m21);
  const Vector3 z(matrix.m02, matrix.m12, matrix.m22);
  // Without a mirror, x cross y points along z. Axes (-1, 0, 0), (0, 1, 0), (0, 0, 1) give (0, 0,
  // -1), so x becomes -1. The axes must be perpendicular for a difference to mean a mirror.
  if (Vector3::Cross(x, y).Normalized() != z.Normalized()) scale.x = -scale.x;
  return scale;
}

void MatrixUtil::ScaleMatrix(Matrix4x4& matrix, Vector3 scale) {
  // Multiplying whole columns scales along the matrix's own axes; the translation in column 3
  // stays as it was.
  matrix.m00 *= scale.x;
  matrix.m10 *= scale.x;
  matrix.m20 *= scale.x;
  matrix.m01 *= scale.y;
  matrix.m11 *= scale.y;
  matrix.m21 *= scale.y;
  matrix.m02 *= scale.z;
  matrix.m12 *= scale.z;
  matrix.m22 *= scale.z;
}

void MatrixUtil::MatrixFrom(Matrix4x4& matrix, Vector3 xAxis, Vector3 yAxis, Vector3 zAxis) {
  // Resets row 3 and column 3 as well, so no earlier translation survives.
  matrix = IdentityMatrix;
  matrix.m00 = xAxis.x;
  matrix.m10 = xAxis.y;
  matrix.m20 = xAxis.z;
  matrix.m01 = yAxis.x;
  matrix.m11 = yAxis.y;
  matrix.m21 = yAxis.z;
  matrix.m02 = zAxis.x;
  matrix.m12 = zAxis.y;
  matrix.m22 = zAxis.z;
}

Eng::Matrix4x4 MatrixUtil::TranslationMatrix(Vector3 offset) {
  Matrix4x4 matrix = IdentityMatrix;
  matrix.m03 = offset.x;
  matrix.m13 = offset.y;
  matrix.m23 = offset.z;
  return matrix;
}

void MatrixUtil::DecomposeMatrix(const Matrix4x4& matrix, Vector3& localPosition,
                                 Quaternion& localRotation, Vector3& localScale) {
  localPosition = Position(matrix);
  localRotation = ExtractRotationFromMatrix(matrix);
  // Lengths carry no sign: the mirrored axes (-1, 1, 1) come back as scale (1, 1, 1).
  localScale = ExtractScaleFromMatrixRef(matrix);
}

void MatrixUtil::SetTransformFromMatrixLocal(Eng::Transform& transform, const Matrix4x4& matrix) {
  Vector3 position, scale;
  Quaternion rotation;
  DecomposeMatrix(matrix, position, rotation, scale);
  transform.SetLocalPosition(position);
  transform.SetLocalRotation(rotation);
  transform.SetLocalScale(scale);
}

void MatrixUtil::SetTransformFromMatrix(Eng::Transform& transform, const Matrix4x4& matrix) {
  transform.SetPosition(Position(matrix));
  transform.SetRotation(ExtractRotationFromMatrix(matrix));
  // The parents' scale is not divided out, so the world scale matches the matrix only under
  // parents of unit scale.
  transform.SetLocalScale(ExtractScaleFromMatrix(matrix));
}

}  // namespace Quarn::Engine
