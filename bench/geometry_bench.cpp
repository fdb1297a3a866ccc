// Geometry costs: a quad rebuilt into a pooled mesh (the path that must not
// allocate once warm), ear clipping of convex and concave rings, the
// constrained triangulation of an outline with holes, grid islands into a
// mesh buffer, and arc-length points of a Bezier curve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The core numeric headers name the platform as Engine:: inside namespace
// Quarn, so they come before anything that declares Quarn::Engine.
#include "engine/geometry/mesh_buffer.h"
#include "engine/engine_integration_types.h"
#include "engine/geometry/geometry_util.h"
#include "engine/geometry/p2t.h"
#include "engine/geometry/shape_pool.h"
#include "platform/engine/render/bezier_curve.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene.h"

namespace {

using Eng::Vector2;
using Quarn::Engine::GeometryUtil;

struct Fixture {
  Eng::Device device;
  Eng::Device::Scope scope{device};
  Fixture() { Quarn::Engine::RegisterEngineIntegrationTypes(); }
};

std::vector<Vector2> Ring(int n, bool star) {
  std::vector<Vector2> points;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * 3.14159265358979 * i / n;
    const double r = star && (i % 2) ? 0.5 : 1.0;
    points.emplace_back(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)));
  }
  return points;
}

void BM_CreateQuadOnPooledMesh(benchmark::State& state) {
  Fixture f;
  auto mesh = GeometryUtil::GetMesh();
  float x = 0;
  for (auto _ : state) {
    GeometryUtil::CreateQuad(*mesh, x, x + 1, 0, 1, 0, 1, 0, 1, true);
    x += 0.001f;
  }
  benchmark::DoNotOptimize(mesh->Bounds());
}
BENCHMARK(BM_CreateQuadOnPooledMesh);

void BM_EarClipping(benchmark::State& state) {
  Fixture f;
  const auto ring = Ring(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(GeometryUtil::Triangulate(ring));
}
BENCHMARK(BM_EarClipping)->Args({64, 0})->Args({64, 1})->Args({256, 1});

void BM_ConstrainedTriangulationWithHoles(benchmark::State& state) {
  Fixture f;
  const int side = static_cast<int>(state.range(0));
  auto polygon = Quarn::Geometry::ShapePool::NewPolygon();
  const float size = static_cast<float>(side) * 2.0f + 1.0f;
  for (Vector2 p : {Vector2(0, 0), Vector2(size, 0), Vector2(size, size), Vector2(0, size)}) polygon->AddPoint(p);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      auto hole = Quarn::Geometry::ShapePool::NewShape();
      const float x0 = 1.0f + 2.0f * static_cast<float>(x), y0 = 1.0f + 2.0f * static_cast<float>(y);
      for (Vector2 p : {Vector2(x0, y0), Vector2(x0, y0 + 1), Vector2(x0 + 1, y0 + 1), Vector2(x0 + 1, y0)})
        hole->AddPoint(p);
      polygon->AddHole(hole);
    }
  }
  for (auto _ : state) {
    polygon->Triangles().clear();
    Poly2Tri::P2T::Triangulate(*polygon);
  }
  state.counters["triangles"] = static_cast<double>(polygon->Triangles().size() / 3);
}
BENCHMARK(BM_ConstrainedTriangulationWithHoles)->Arg(4)->Arg(16);

void BM_GridIslandsIntoMeshBuffer(benchmark::State& state) {
  Fixture f;
  Quarn::MeshBuffer buffer(64, 64);
  const int n = static_cast<int>(state.range(0));
  // Rings of filled tiles: islands with holes.
  auto filled = [](Quarn::Integer2 p, int) { return (p.X % 4 != 2) || (p.Y % 4 != 2); };
  for (auto _ : state)
    Quarn::MeshBufferUtil::FillShapesFromGrid<int>(buffer, Quarn::Integer2(0, 0), Quarn::Integer2(n - 1, n - 1),
                                                   0, filled);
  state.counters["vertices"] = buffer.Verts.Start;
}
BENCHMARK(BM_GridIslandsIntoMeshBuffer)->Arg(16)->Arg(32);

void BM_BezierPointByArcLength(benchmark::State& state) {
  Fixture f;
  auto curve = Eng::SceneObject::Create("Curve")->AddComponent<Eng::BezierCurve>();
  for (int i = 0; i < 10; ++i)
    curve->AddPoint({static_cast<float>(i), static_cast<float>(i % 2), 0}, {-0.3f, 0, 0}, {0.3f, 0, 0});
  float t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(curve->GetPointAt(t));
    t += 0.0001f;
    if (t > 1) t = 0;
  }
}
BENCHMARK(BM_BezierPointByArcLength);

}  // namespace
