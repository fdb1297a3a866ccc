#pragma once
// The constrained Delaunay triangulation behind P2T: a polygon given as one
// list of points (the outline ring, then each hole ring, then free interior
// points), triangulated with every ring edge (the last point of a ring
// joined to its first) kept as a constraint. Only interior triangles are
// reported: inside the outline and outside every hole.
//
// It is implemented with CGAL in constrained_triangulation_cgal.cpp, the
// only file that includes CGAL's headers.
#include <functional>
#include <span>
#include <string>

#include "platform/engine/math/vector2.h"
#include "platform/runtime/exceptions.h"

namespace Poly2Tri {

// A polygon the triangulation cannot take: ring edges that cross or
// overlap, an outline or hole of fewer than three points, a point that is
// not finite. The message says which. (A ring edge may run through another
// point: it is split there.)
class TriangulationException : public System::InvalidOperationException {
 public:
  explicit TriangulationException(std::string message)
      : System::InvalidOperationException(std::move(message)) {}
  const char* TypeName() const noexcept override { return "Poly2Tri.TriangulationException"; }
};

namespace detail {

// `points` holds the rings one after another (their sizes in `ringSizes`,
// the outline first), then the free points. Calls addTriangle(a, b, c) with
// point numbers for every interior triangle, its corners counter-clockwise
// with y up, in the triangulation's own deterministic order. Repeated
// positions are one vertex, reported under the first number that gave it.
void TriangulateConstrained(std::span<const Eng::Vector2> points, std::span<const int> ringSizes,
                            const std::function<void(int, int, int)>& addTriangle);

}  // namespace detail
}  // namespace Poly2Tri
