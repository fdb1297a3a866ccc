#pragma once
// The engine's 2-D rectangle: a position (its minimum corner, y up) and a
// size. Setting XMin/YMin keeps the opposite edge; setting XMax/YMax keeps
// the minimum edge. Contains includes the minimum edges and excludes the
// maximum ones. `==` compares the four values exactly.
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/described.h"

namespace Eng {

struct Rect {
  SYSTEM_STRUCT(Rect, "Engine.Rect")
  static void Describe(auto& t) {
    t.Property("x", &Rect::X, &Rect::SetX)
        .Property("y", &Rect::Y, &Rect::SetY)
        .Property("width", &Rect::Width, &Rect::SetWidth)
        .Property("height", &Rect::Height, &Rect::SetHeight);
  }

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float width, float height)
      : _x(x), _y(y), _width(width), _height(height) {}
  constexpr Rect(Vector2 position, Vector2 size)
      : _x(position.x), _y(position.y), _width(size.x), _height(size.y) {}

  static constexpr Rect Zero() { return {}; }
  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  float X() const { return _x; }
  void SetX(float v) { _x = v; }
  float Y() const { return _y; }
  void SetY(float v) { _y = v; }
  float Width() const { return _width; }
  void SetWidth(float v) { _width = v; }
  float Height() const { return _height; }
  void SetHeight(float v) { _height = v; }

  Vector2 Position() const { return {_x, _y}; }
  void SetPosition(Vector2 v) {
    _x = v.x;
    _y = v.y;
  }
  Vector2 Size() const { return {_width, _height}; }
  void SetSize(Vector2 v) {
    _width = v.x;
    _height = v.y;
  }
  Vector2 Center() const { return {_x + _width / 2.0f, _y + _height / 2.0f}; }
  void SetCenter(Vector2 c) {
    _x = c.x - _width / 2.0f;
    _y = c.y - _height / 2.0f;
  }
  Vector2 Min() const { return {XMin(), YMin()}; }
  void SetMin(Vector2 v) {
    SetXMin(v.x);
    SetYMin(v.y);
  }
  Vector2 Max() const { return {XMax(), YMax()}; }
  void SetMax(Vector2 v) {
    SetXMax(v.x);
    SetYMax(v.y);
  }

  float XMin() const { return _x; }
  void SetXMin(float v) {
    const float oldMax = XMax();
    _x = v;
    _width = oldMax - _x;
  }
  float YMin() const { return _y; }
  void SetYMin(float v) {
    const float oldMax = YMax();
    _y = v;
    _height = oldMax - _y;
  }
  float XMax() const { return _width + _x; }
  void SetXMax(float v) { _width = v - _x; }
  float YMax() const { return _height + _y; }
  void SetYMax(float v) { _height = v - _y; }

  void Set(float x, float y, float width, float height) {
    _x = x;
    _y = y;
    _width = width;
    _height = height;
  }

  // xMin <= x < xMax and yMin <= y < yMax.
  bool Contains(Vector2 point) const {
    return point.x >= XMin() && point.x < XMax() && point.y >= YMin() && point.y < YMax();
  }
  bool Contains(Vector3 point) const { return Contains(Vector2(point.x, point.y)); }
  // allowInverse: a negative width or height counts as its mirror image.
  bool Contains(Vector3 point, bool allowInverse) const;
  // The interiors intersect (touching edges do not overlap).
  bool Overlaps(const Rect& other) const {
    return other.XMax() > XMin() && other.XMin() < XMax() && other.YMax() > YMin() &&
           other.YMin() < YMax();
  }
  bool Overlaps(const Rect& other, bool allowInverse) const;

  // (0,0) is the minimum corner and (1,1) the maximum one.
  static Vector2 NormalizedToPoint(const Rect& rect, Vector2 normalized);
  static Vector2 PointToNormalized(const Rect& rect, Vector2 point);

  friend bool operator==(const Rect& a, const Rect& b) {
    return a._x == b._x && a._y == b._y && a._width == b._width && a._height == b._height;
  }
  friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

 private:
  float _x = 0.0f;
  float _y = 0.0f;
  float _width = 0.0f;
  float _height = 0.0f;
};

}  // namespace Eng
