/*
 * Makes and places the tiles of two horizontal generators, one cloning template objects and one
 * cloning the roots of additively loaded scenes. A scene that is not loaded yet yields an empty
 * tile at once; SceneLoaded fills it later and records the scene, and later requests for that
 * source are cloned straight from the record. The records live on the current device, shared by
 * the scene generators there, until OnDestroy unloads them.
 */
#include "engine/behaviours/tile_generators.h"

#include "engine/engine_util.h"
#include "engine/util/scene_loader.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/instantiate.h"

namespace Halcyra::Lib::TileGenerator {

using Eng::Handle;
using Eng::SceneObject;

namespace {

// Sets the local x to x divided by the tile's lossy scale, which combines its own scale with its
// parents': x 10 at scale 2 becomes local x 5. The x scale must not be zero.
void SetTileX(const Handle<SceneObject>& tile, float x) {
  auto* t = tile->TransformPtr();
  const Eng::Vector3 local = t->LocalPosition();
  t->SetLocalPosition({x / t->LossyScale().x, local.y, local.z});
}

// Clones every root of the scene under the tile (local values), activating
// each clone.
void CloneRoots(const Eng::Scene& scene, SceneObject& tile, bool deactivateRoots) {
  for (const auto& root : scene.GetRootObjects()) {
    if (!root) continue;
    auto clone = Eng::Instantiate(*root, tile.TransformPtr(), false);
    // Roots of an already used scene are inactive, and a clone takes that over, so it must be
    // switched on.
    clone->SetActive(true);
    if (deactivateRoots) root->SetActive(false);
  }
}

}  // namespace

// --- template objects ------------------------------------------------------------

void SceneObjectHorizontalTileGenerator::SetX(const Handle<SceneObject>& tile, float x) { SetTileX(tile, x); }

Handle<SceneObject> SceneObjectHorizontalTileGenerator::CreateInstance(const Handle<SceneObject>& source) {
  if (!source) throw System::ArgumentException("The Object you want to instantiate is null.", "source");
  return Quarn::Engine::EngineUtil::Clone(*source, Owner()->TransformPtr(), true);
}

void SceneObjectHorizontalTileGenerator::SetCaption(const Handle<SceneObject>& tile, const std::string& addName) {
  tile->SetName("->" + addName);
  // Moving the tile last makes the sibling order follow the order in which captions are set.
  tile->TransformPtr()->SetAsLastSibling();
}

// --- scenes ----------------------------------------------------------------------------

namespace {
struct LoadedTilesSlot {
  SceneHorizontalTileGenerator::LoadedTileMap map;
};
}  // namespace

SceneHorizontalTileGenerator::LoadedTileMap& SceneHorizontalTileGenerator::LoadedTiles() {
  return Eng::Device::Current().Slot<LoadedTilesSlot>().map;
}

void SceneHorizontalTileGenerator::SetX(const Handle<SceneObject>& tile, float x) { SetTileX(tile, x); }

void SceneHorizontalTileGenerator::SetCaption(const Handle<SceneObject>& tile, const std::string& addName) {
  tile->SetName("->" + addName);
}

Handle<SceneObject> SceneHorizontalTileGenerator::CreateTile(const Eng::Scene& scene) {
  auto tile = SceneObject::Create(scene.Name());
  tile->TransformPtr()->SetParent(Owner()->TransformPtr(), true);
  CloneRoots(scene, *tile, false);
  return tile;
}

Handle<SceneObject> SceneHorizontalTileGenerator::CreateInstance(const SceneReferencePtr& source) {
  if (!source || source->Path().empty()) throw System::ArgumentNullException("source");
  auto& loaded = LoadedTiles();
  if (auto found = loaded.find(source); found != loaded.end()) return CreateTile(found->second);

  auto tile = SceneObject::Create(source->Path());
  tile->TransformPtr()->SetParent(Owner()->TransformPtr(), false);
  // Counted before the load starts, so that the callback finds its own load in the count whenever
  // it runs.
  ++_sceneLoadCounter;
  // The callback gets handles, because generator and tile may be destroyed while the scene loads.
  Handle<SceneHorizontalTileGenerator> self(this);
  Quarn::Engine::SceneLoader::Instance()->LoadScene(
      source->Path(), [self, tile, source](Eng::Scene scene) { SceneLoaded(self, tile, source, scene); },
      Eng::LoadSceneMode::Additive, true);
  return tile;
}

void SceneHorizontalTileGenerator::SceneLoaded(Handle<SceneHorizontalTileGenerator> generator,
                                               Handle<SceneObject> tile, const SceneReferencePtr& source,
                                               const Eng::Scene& scene) {
  auto& loaded = LoadedTiles();
  if (loaded.find(source) == loaded.end()) loaded.Add(source, scene);
  if (tile) {
    CloneRoots(scene, *tile, true);
  } else {
    // The tile is gone but the scene stays loaded, so its roots must still be hidden.
    for (const auto& root : scene.GetRootObjects())
      if (root) root->SetActive(false);
  }
  if (!generator) return;
  --generator->_sceneLoadCounter;
  // Listeners get the number of this generator's loads still running; 0 means this was the last.
  generator->OnSceneLoaded.Raise(generator->_sceneLoadCounter);
}

void SceneHorizontalTileGenerator::OnDestroy() {
  auto& loaded = LoadedTiles();
  for (const auto& entry : loaded) Eng::SceneManager::UnloadSceneAsync(entry.second);
  // Emptied so that a later request loads the scene again instead of cloning from an unloaded one.
  loaded.clear();
}

}  // namespace Halcyra::Lib::TileGenerator
