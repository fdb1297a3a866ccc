/*
 * Ties registered type and field names to C++ classes and member pointers. Each Class call gives
 * the name, a base where there is one, and a lambda that fills in the fields or attributes. The
 * two tile generators share one field helper, because their fields are declared in a class
 * template they derive from.
 */
#include "engine/behaviours/backdrop_types.h"

#include "engine/behaviours/parallax.h"
#include "engine/behaviours/spawning.h"
#include "engine/behaviours/tile_generators.h"
#include "platform/engine/scene/create_asset_menu.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Lib::detail {

namespace {
// A member of a base class template seen as a member of the registered class.
template <class C, class V, class B>
V C::*AsMember(V B::*member) {
  // This conversion compiles only when B is an accessible, unambiguous and non-virtual base of C.
  // V and B are deduced from the argument, so callers name C alone.
  return static_cast<V C::*>(member);
}

// One field list for both generators. Base is found through the class name a template injects into
// itself, which gives the exact specialization without repeating its arguments. The address of
// Base::Tiles has the base in its type, hence AsMember.
template <class Generator>
void TileGeneratorFields(auto& t) {
  using Base = typename Generator::HorizontalTileGenerator;
  t.Field("Tiles", AsMember<Generator>(&Base::Tiles))
      .Field("TileSize", AsMember<Generator>(&Base::TileSize))
      .Field("ExtraTiles", AsMember<Generator>(&Base::ExtraTiles));
}
}  // namespace

void RegisterBackdropAndSpawnTypes(System::ModuleBuilder& module) {
  using namespace Halcyra::Lib::TileGenerator;
  // The generic base cannot be a registered base (its closed types would
  // name the classes being registered), so the generators register under
  // the engine's behaviour with the base's editor-set fields.
  module.GenericDefinition("Halcyra.Lib.TileGenerator.HorizontalTileGenerator`2");
  // The lambda supplies the builder, whose type TileGeneratorFields deduces; the template could
  // not be passed by its bare name.
  module.Class<SceneObjectHorizontalTileGenerator, Eng::Behaviour>(
      "Halcyra.Lib.TileGenerator.SceneObjectHorizontalTileGenerator",
      [](auto& t) { TileGeneratorFields<SceneObjectHorizontalTileGenerator>(t); });
  module.Class<SceneHorizontalTileGenerator, Eng::Behaviour>(
      "Halcyra.Lib.TileGenerator.SceneHorizontalTileGenerator",
      [](auto& t) { TileGeneratorFields<SceneHorizontalTileGenerator>(t); });

  using namespace Halcyra::Lib::Util;
  module.Class<ParallaxLayer, Eng::Behaviour>("Halcyra.Lib.Util.ParallaxLayer", [](auto& t) {
    t.Field("ParallaxFactorX", &ParallaxLayer::ParallaxFactorX)
        .Field("ParallaxFactorY", &ParallaxLayer::ParallaxFactorY);
  });
  module.Class<EndlessVerticalMoveArea, Eng::Behaviour>(
      "Halcyra.Lib.Util.EndlessVerticalMoveArea", [](auto& t) { t.Field("Area", &EndlessVerticalMoveArea::Area); });
  using Halcyra::Calypto::Components::ParallaxLayerComponent;
  // Has the same two factors as ParallaxLayer plus a camera field, and is kept apart from it by
  // its full name.
  module.Class<ParallaxLayerComponent, Eng::Behaviour>(
      "Halcyra.Calypto.Components.ParallaxLayerComponent", [](auto& t) {
        t.Field("ParallaxFactorX", &ParallaxLayerComponent::ParallaxFactorX)
            .Field("ParallaxFactorY", &ParallaxLayerComponent::ParallaxFactorY)
            .Field("_targetCamera", &ParallaxLayerComponent::_targetCamera);
      });

  using namespace Halcyra::Lib::Spawning;
  // Taking the address of _points compiles only while the member is accessible from here.
  module.Class<SpawnLayout, Halcyra::Lib::DataAssets::ChildAsset>(
      "Halcyra.Lib.Spawning.SpawnLayout", [](auto& t) { t.Field("_points", &SpawnLayout::_points); });
  module.Class<SpawnSystemData, Halcyra::Lib::DataAssets::ParentAsset<>>(
      "Halcyra.Lib.Spawning.SpawnSystemData", [](auto& t) {
        // The menu texts come from the class's own constants, so they are changed there.
        t.AddAttribute(
            System::MakeAttribute<Eng::CreateAssetMenuAttribute>(SpawnSystemData::Filename, SpawnSystemData::Menuname));
      });
  // Registered without a base, unlike its neighbours.
  module.Class<SpawnInfo>("Halcyra.Lib.Spawning.SpawnInfo", [](auto& t) {
    t.Field("Layout", &SpawnInfo::Layout).Field("Templates", &SpawnInfo::Templates);
  });
  module.Class<SpawnSystem, Eng::Behaviour>("Halcyra.Lib.Spawning.SpawnSystem", [](auto& t) {
    t.Field("_data", &SpawnSystem::_data).Field("_container", &SpawnSystem::_container);
  });
  // Found through the using directive for Util further up, not the one for Spawning; the
  // registered name says Util too.
  module.Class<SpawnHelper, Eng::Behaviour>("Halcyra.Lib.Util.SpawnHelper", [](auto& t) {
    t.Field("_template", &SpawnHelper::_template).Field("_spawnObjectLifeTime", &SpawnHelper::_spawnObjectLifeTime);
  });
  module.Class<SpawnOnClick, Eng::Behaviour>("Halcyra.Lib.Util.SpawnOnClick", [](auto& t) {
    t.Field("_template", &SpawnOnClick::_template)
        .Field("_spawnObjectLifeTime", &SpawnOnClick::_spawnObjectLifeTime);
  });
}

}  // namespace Halcyra::Lib::detail
