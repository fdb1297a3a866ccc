// The one file that includes CGAL (its headers are slow to compile): the
// constrained Delaunay triangulation of constrained_triangulation.h.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <deque>
#include <vector>

#include "engine/geometry/constrained_triangulation.h"
#include "platform/runtime/number_format.h"

namespace Poly2Tri::detail {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
struct FaceInfo {
  int nesting = -1;  // constraint crossings from the outside; -1: not reached yet
};
using FaceBaseInfo = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceBaseInfo>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Crossing or overlapping constraints throw instead of being resolved by
// new intersection points (which would have no number). A constraint may
// run through a point: it is split there.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::No_constraint_intersection_tag>;

std::string PointText(int index, Eng::Vector2 p) {
  return std::to_string(index) + " (" + System::FormatSingle(p.x, "R") + ", " +
         System::FormatSingle(p.y, "R") + ")";
}

// Marks every face with its nesting level: 0 outside the outline, 1 inside
// it, 2 inside a hole, and so on (a flood fill that counts the constraint
// edges crossed from the infinite face).
void MarkNesting(Cdt& cdt) {
  std::deque<Cdt::Face_handle> frontier;
  auto fill = [&](Cdt::Face_handle start, int level, std::deque<Cdt::Edge>& border) {
    std::deque<Cdt::Face_handle> queue{start};
    while (!queue.empty()) {
      Cdt::Face_handle f = queue.front();
      queue.pop_front();
      if (f->info().nesting != -1) continue;
      f->info().nesting = level;
      for (int i = 0; i < 3; ++i) {
        Cdt::Face_handle n = f->neighbor(i);
        if (n->info().nesting != -1) continue;
        if (cdt.is_constrained(Cdt::Edge(f, i)))
          border.emplace_back(f, i);
        else
          queue.push_back(n);
      }
    }
  };
  std::deque<Cdt::Edge> border;
  fill(cdt.infinite_face(), 0, border);
  while (!border.empty()) {
    Cdt::Edge e = border.front();
    border.pop_front();
    Cdt::Face_handle n = e.first->neighbor(e.second);
    if (n->info().nesting == -1) fill(n, e.first->info().nesting + 1, border);
  }
}

}  // namespace

void TriangulateConstrained(std::span<const Eng::Vector2> points, std::span<const int> ringSizes,
                            const std::function<void(int, int, int)>& addTriangle) {
  int ringTotal = 0;
  for (std::size_t r = 0; r < ringSizes.size(); ++r) {
    if (ringSizes[r] < 3)
      throw TriangulationException(
          "Triangulation failed: " + std::string(r == 0 ? "the outline" : "hole " + std::to_string(r - 1)) +
          " has " + std::to_string(ringSizes[r]) + " points; a ring needs at least 3");
    ringTotal += ringSizes[r];
  }
  if (ringTotal > static_cast<int>(points.size()))
    throw TriangulationException("Triangulation failed: the rings have more points than were given");

  Cdt cdt;
  std::vector<Cdt::Vertex_handle> handles(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Eng::Vector2 p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      throw TriangulationException("Triangulation failed: point " + PointText(static_cast<int>(i), p) +
                                   " is not finite");
    const std::size_t before = cdt.number_of_vertices();
    handles[i] = cdt.insert(Cdt::Point(p.x, p.y));
    // A repeated position keeps the number it first had.
    if (cdt.number_of_vertices() > before) handles[i]->info() = static_cast<int>(i);
  }

  int start = 0;
  for (int size : ringSizes) {
    for (int k = 0; k < size; ++k) {
      const int a = start + k;
      const int b = start + (k + 1) % size;
      if (handles[static_cast<std::size_t>(a)] == handles[static_cast<std::size_t>(b)]) continue;
      try {
        cdt.insert_constraint(handles[static_cast<std::size_t>(a)], handles[static_cast<std::size_t>(b)]);
      } catch (const Cdt::Intersection_of_constraints_exception&) {
        throw TriangulationException("Triangulation failed: the ring edge from point " +
                                     PointText(a, points[static_cast<std::size_t>(a)]) + " to point " +
                                     PointText(b, points[static_cast<std::size_t>(b)]) +
                                     " crosses or overlaps another ring edge");
      }
    }
    start += size;
  }

  if (cdt.dimension() < 2) return;  // every point on one line: no triangle
  MarkNesting(cdt);
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
    if (f->info().nesting != 1) continue;
    addTriangle(f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info());
  }
}

}  // namespace Poly2Tri::detail
