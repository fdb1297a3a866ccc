#pragma once
// Edges of a triangle list: all of them, the boundary ones (used by one
// triangle only), and the boundary chained into loops. Every operation
// returns a new list and leaves its input unchanged.
#include <cstdint>
#include <span>
#include <vector>

namespace Halcyra::Lib::Util {

class EdgeHelper {
 public:
  EdgeHelper() = delete;

  struct Edge {
    std::int32_t VertexIndex1 = 0;
    std::int32_t VertexIndex2 = 0;
    // The position of the triangle's first value in the index array.
    std::int32_t TriangleIndex = 0;
    Edge() = default;
    Edge(std::int32_t vertexIndex1, std::int32_t vertexIndex2, std::int32_t triangleIndex)
        : VertexIndex1(vertexIndex1), VertexIndex2(vertexIndex2), TriangleIndex(triangleIndex) {}
    friend bool operator==(const Edge&, const Edge&) = default;
  };

  // (a, b), (b, c), (c, a) of every triangle; a last partial triangle is an
  // index-out-of-range error.
  static std::vector<Edge> GetEdges(std::span<const std::int32_t> indices);
  // Removes every pair of opposite edges (shared inner edges).
  static std::vector<Edge> FindBoundary(const std::vector<Edge>& edges);
  // Reorders the edges so that each one's second vertex is the next one's
  // first where possible.
  static std::vector<Edge> SortEdges(const std::vector<Edge>& edges);
};

}  // namespace Halcyra::Lib::Util
