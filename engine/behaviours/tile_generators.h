#pragma once
// Endless horizontal backdrops: a strip of tiles that keeps the camera's
// view covered with randomly chosen tiles and recycles tiles that scrolled
// out of view. Two kinds: tiles cloned from template objects, and tiles made
// from whole scenes loaded additively (the loaded scenes stay as templates).
//
// Filling the strip (on Awake, in Init and every late update):
//  1. Without a camera: nothing while the generator's scene is not loaded;
//     otherwise the first camera under the scene's roots (inactive objects
//     included). None: the warning "Scene '<name>' Root count = '<n>'", and
//     the next frame tries again.
//  2. w = ScaledTileWidth(); cells left = floor(A.x / w) - ExtraTiles and
//     right = ceil(B.x / w) + ExtraTiles, A and B the world points of the
//     viewport corners (0, 0) and (1, 1), both shifted by
//     floor((start x - current x) / w): cells are counted in the generator's
//     own frame.
//  3. Every cell from left to right without a tile gets a source: one not
//     used by a neighbouring tile when Tiles has more entries than there are
//     neighbours (a random pick among the distinct other sources), else any
//     entry (a random index). A tile outside the range with that source is
//     moved there (the lowest position first); otherwise a new tile is made.
// Tiles are never destroyed while the generator lives.
//
// Beyond the model: a strip without sources, or whose tile width is zero or
// not finite, makes no tiles; a range whose cells do not fit 32-bit integers
// is skipped for that frame (the arithmetic cannot overflow); when repeated
// entries of Tiles leave no source that differs from the neighbours, any
// entry is picked (a random index).
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/collections/array_ext_random.h"
#include "core/collections/ordered_map.h"
#include "engine/assets/asset_reference.h"
#include "engine/generic_delegates.h"
#include "engine/util/extensions.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/equality.h"
#include "platform/runtime/format.h"

namespace Halcyra::Lib::TileGenerator {

namespace detail {
template <class T>
bool IsNone(const T& source) {
  if constexpr (requires { source.IsAssigned(); }) {
    return !source.IsAssigned();
  } else {
    return source == nullptr;
  }
}
}  // namespace detail

template <class TTile, class TSource>
class HorizontalTileGenerator : public Eng::Behaviour {
 public:
  class Tile {
   public:
    Tile(TTile content, TSource source) : Content(std::move(content)), Source(std::move(source)) {}
    std::int32_t Position = 0;  // the cell index
    TTile Content;
    TSource Source;
  };
  using TilePtr = std::shared_ptr<Tile>;

  // Editor-set.
  std::vector<TSource> Tiles;
  Eng::Vector2 TileSize;  // x: the tile width in world units
  std::int32_t ExtraTiles = 0;

  // The editor-set fields, which each generator lists as its own (this
  // generic base is not a registered class: its closed types would name the
  // generators being registered).
  static void DescribeGenerator(auto& t) {
    t.Field("Tiles", &HorizontalTileGenerator::Tiles)
        .Field("TileSize", &HorizontalTileGenerator::TileSize)
        .Field("ExtraTiles", &HorizontalTileGenerator::ExtraTiles);
  }

  // TileSize.x / the generator's lossy scale x.
  float ScaledTileWidth() const { return TileSize.x / Owner()->TransformPtr()->LossyScale().x; }

  // Uses this camera, records the start offset and fills the view at once.
  void Init(Eng::Camera* camera) {
    _cachedCamera = camera;
    _lastOffset = Owner()->TransformPtr()->Position().x;
    UpdateTiles();
  }

  // The first tile at that cell, or none.
  TilePtr TileAt(std::int32_t position) const {
    for (const auto& tile : _currentTiles)
      if (tile->Position == position) return tile;
    return nullptr;
  }
  // That tile's source, or none.
  TSource SourceAt(std::int32_t position) const {
    auto tile = TileAt(position);
    return tile ? tile->Source : TSource{};
  }
  // A new tile of the source placed at the cell; not added to the current
  // tiles.
  TilePtr CreateTile(const TSource& source, std::int32_t position) {
    auto tile = std::make_shared<Tile>(CreateInstance(source), source);
    MoveTileTo(*tile, position);
    return tile;
  }
  // Position = the cell; x = ScaledTileWidth() * cell; the caption is the
  // cell's decimal text.
  void MoveTileTo(Tile& tile, std::int32_t position) {
    tile.Position = position;
    SetX(tile.Content, ScaledTileWidth() * static_cast<float>(position));
    SetCaption(tile.Content, std::to_string(position));
  }

  // Every tile made so far, in creation order.
  const std::vector<TilePtr>& CurrentTiles() const { return _currentTiles; }
  Eng::Handle<Eng::Camera> CachedCamera() const { return _cachedCamera; }

 protected:
  HorizontalTileGenerator() = default;

  virtual void SetX(const TTile& tile, float x) = 0;
  virtual TTile CreateInstance(const TSource& source) = 0;
  virtual void SetCaption(const TTile& tile, const std::string& addName) = 0;

  void Awake() override {
    _lastOffset = Owner()->TransformPtr()->Position().x;
    UpdateTiles();
  }
  void LateUpdate() override { UpdateTiles(); }

  void UpdateTiles() {
    if (!_cachedCamera) {
      const Eng::Scene scene = Owner()->GetScene();
      if (!scene.IsLoaded()) return;
      _cachedCamera = Extensions::Extensions::TryFindInScene<Eng::Camera>(scene);
      if (!_cachedCamera) {
        Eng::Debug::LogWarning(System::Format("Scene '{0}' Root count = '{1}'", scene.Name(), scene.RootCount()));
        return;
      }
    }
    if (Tiles.empty()) return;
    const float w = ScaledTileWidth();
    if (w == 0.0f || !std::isfinite(w)) return;
    const Eng::Vector3 a = _cachedCamera->ViewportToWorldPoint({0.0f, 0.0f, 0.0f});
    const Eng::Vector3 b = _cachedCamera->ViewportToWorldPoint({1.0f, 1.0f, 0.0f});
    const float x = Owner()->TransformPtr()->Position().x;
    const double shift = std::floor(static_cast<double>((_lastOffset - x) / w));
    const double left = std::floor(static_cast<double>(a.x / w)) - ExtraTiles + shift;
    const double right = std::ceil(static_cast<double>(b.x / w)) + ExtraTiles + shift;
    constexpr double kMin = static_cast<double>(INT32_MIN);
    constexpr double kMax = static_cast<double>(INT32_MAX);
    if (!(left >= kMin && left <= kMax && right >= kMin && right <= kMax)) return;
    if (right < left) return;
    const auto first = static_cast<std::int32_t>(left);
    const auto last = static_cast<std::int32_t>(right);
    for (std::int64_t cell = first; cell <= last; ++cell) {
      const auto v = static_cast<std::int32_t>(cell);
      if (TileAt(v)) continue;
      const TSource picked = PickSource(v);
      FillCell(picked, v, first, last);
    }
  }

  std::vector<TilePtr> _currentTiles;
  float _lastOffset = 0.0f;
  Eng::Handle<Eng::Camera> _cachedCamera;

 private:
  TSource PickSource(std::int32_t v) const {
    std::vector<TSource> neighbours;
    for (std::int64_t n : {static_cast<std::int64_t>(v) - 1, static_cast<std::int64_t>(v) + 1}) {
      if (n < INT32_MIN || n > INT32_MAX) continue;
      TSource s = SourceAt(static_cast<std::int32_t>(n));
      if (!detail::IsNone(s)) neighbours.push_back(std::move(s));
    }
    if (neighbours.size() < Tiles.size()) {
      const bool anyOther = std::any_of(Tiles.begin(), Tiles.end(), [&](const TSource& s) {
        return std::none_of(neighbours.begin(), neighbours.end(),
                            [&](const TSource& n) { return System::DefaultEquals(s, n); });
      });
      if (anyOther) return Quarn::Collections::ArrayExt::RandomExcept(Tiles, neighbours);
    }
    return Quarn::Collections::ArrayExt::Random(Tiles);
  }

  void FillCell(const TSource& picked, std::int32_t v, std::int32_t left, std::int32_t right) {
    std::vector<TilePtr> outside;
    for (const auto& tile : _currentTiles)
      if (tile->Position > right || tile->Position < left) outside.push_back(tile);
    std::stable_sort(outside.begin(), outside.end(),
                     [](const TilePtr& x, const TilePtr& y) { return x->Position < y->Position; });
    for (const auto& tile : outside) {
      if (System::DefaultEquals(tile->Source, picked)) {
        MoveTileTo(*tile, v);
        return;
      }
    }
    _currentTiles.push_back(CreateTile(picked, v));
  }
};

// Tiles cloned from template objects under the generator.
class SceneObjectHorizontalTileGenerator
    : public HorizontalTileGenerator<Eng::Handle<Eng::SceneObject>, Eng::Handle<Eng::SceneObject>> {
  SYSTEM_CLASS(SceneObjectHorizontalTileGenerator,
               "Halcyra.Lib.TileGenerator.SceneObjectHorizontalTileGenerator", Eng::Behaviour)
  static void Describe(auto& t) { DescribeGenerator(t); }

 protected:
  // The tile's local position becomes (x / its lossy scale x, local y, local z).
  void SetX(const Eng::Handle<Eng::SceneObject>& tile, float x) override;
  // A clone under the generator with the template's local values. A none
  // template: ArgumentException.
  Eng::Handle<Eng::SceneObject> CreateInstance(
      const Eng::Handle<Eng::SceneObject>& source) override;
  // "->" + the text, and the tile becomes its parent's last child.
  void SetCaption(const Eng::Handle<Eng::SceneObject>& tile, const std::string& addName) override;
};

// Tiles made from scenes: each scene is loaded additively once (through the
// scene loader) and its root objects, deactivated, serve as templates for
// every later tile of that scene. The map of loaded scenes is shared by every
// generator of this kind on the device, keyed by the reference object itself;
// destroying any such generator unloads every scene of it.
class SceneHorizontalTileGenerator
    : public HorizontalTileGenerator<Eng::Handle<Eng::SceneObject>,
                                     std::shared_ptr<Quarn::Engine::SceneReference>> {
  SYSTEM_CLASS(SceneHorizontalTileGenerator,
               "Halcyra.Lib.TileGenerator.SceneHorizontalTileGenerator", Eng::Behaviour)
  static void Describe(auto& t) { DescribeGenerator(t); }

 public:
  using SceneReferencePtr = std::shared_ptr<Quarn::Engine::SceneReference>;
  using LoadedTileMap = Quarn::Collections::OrderedMap<SceneReferencePtr, Eng::Scene>;
  using HorizontalTileGenerator::CreateTile;

  // The device's loaded tile scenes.
  static LoadedTileMap& LoadedTiles();

  // Raised after each tile scene load with the number of loads still pending.
  Halcyra::Lib::Util::GenericArgEvent<int> OnSceneLoaded;
  std::int32_t SceneLoadCounter() const { return _sceneLoadCounter; }

  // A tile of a loaded scene: an object named after the scene under the
  // generator (world position kept) holding an active clone of every root.
  Eng::Handle<Eng::SceneObject> CreateTile(const Eng::Scene& scene);

 protected:
  void SetX(const Eng::Handle<Eng::SceneObject>& tile, float x) override;
  // An empty path (or none): ArgumentNullException "source". A scene not yet
  // loaded gives an empty object named with its path, filled when the load
  // completes.
  Eng::Handle<Eng::SceneObject> CreateInstance(const SceneReferencePtr& source) override;
  // "->" + the text.
  void SetCaption(const Eng::Handle<Eng::SceneObject>& tile, const std::string& addName) override;
  // Starts the unload of every scene of the shared map and empties it.
  void OnDestroy() override;

 private:
  // The load of a tile's scene completed. The generator or the tile may have
  // gone meanwhile: the scene still joins the map (so a generator's end
  // unloads it) and its roots are deactivated; a gone tile gets no clones,
  // a gone generator no count or event.
  static void SceneLoaded(Eng::Handle<SceneHorizontalTileGenerator> generator,
                          Eng::Handle<Eng::SceneObject> tile, const SceneReferencePtr& source,
                          const Eng::Scene& scene);
  std::int32_t _sceneLoadCounter = 0;
};

}  // namespace Halcyra::Lib::TileGenerator
