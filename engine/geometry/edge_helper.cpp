/*
 * Turns a triangle index list into directed edges, reduces them to the outline and chains that
 * outline end to start. The three steps are meant to run in that order, each returning a new list
 * and leaving its input untouched. Finding the boundary relies on neighbouring triangles walking
 * their shared edge in opposite directions.
 */
#include "engine/geometry/edge_helper.h"

#include "platform/runtime/exceptions.h"

namespace Halcyra::Lib::Util {

std::vector<EdgeHelper::Edge> EdgeHelper::GetEdges(std::span<const std::int32_t> indices) {
  std::vector<Edge> result;
  const std::size_t n = indices.size();
  for (std::size_t i = 0; i < n; i += 3) {
    if (i + 2 >= n) throw System::IndexOutOfRangeException();
    const auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
    const auto t = static_cast<std::int32_t>(i);
    result.emplace_back(a, b, t);
    result.emplace_back(b, c, t);
    result.emplace_back(c, a, t);
  }
  return result;
}

std::vector<EdgeHelper::Edge> EdgeHelper::FindBoundary(const std::vector<Edge>& edges) {
  std::vector<Edge> result = edges;
  for (long long i = static_cast<long long>(result.size()) - 1; i > 0; --i) {
    for (long long n = i - 1; n >= 0; --n) {
      const auto iu = static_cast<std::size_t>(i);
      const auto nu = static_cast<std::size_t>(n);
      if (result[iu].VertexIndex1 == result[nu].VertexIndex2 &&
          result[iu].VertexIndex2 == result[nu].VertexIndex1) {
        // The higher position goes first so that nu stays valid. Two entries are gone, so i drops
        // twice, here and in the loop header: after removing 3 and 1, old entry 2 sits at 1, the
        // next i.
        result.erase(result.begin() + static_cast<std::ptrdiff_t>(iu));
        result.erase(result.begin() + static_cast<std::ptrdiff_t>(nu));
        --i;
        break;
      }
    }
  }
  return result;
}

std::vector<EdgeHelper::Edge> EdgeHelper::SortEdges(const std::vector<Edge>& edges) {
  std::vector<Edge> result = edges;
  // The last edge needs no search. An edge without a successor leaves the next one where it is, so
  // separate loops simply follow each other.
  for (std::size_t i = 0; i + 2 < result.size(); ++i) {
    for (std::size_t n = i + 1; n < result.size(); ++n) {
      if (result[i].VertexIndex2 == result[n].VertexIndex1) {
        if (n != i + 1) std::swap(result[n], result[i + 1]);
        break;
      }
    }
  }
  return result;
}

}  // namespace Halcyra::Lib::Util
