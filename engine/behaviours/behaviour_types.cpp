// Part of the engine integration layer's registration (module
// "Quarn.Engine", engine_integration_types.cpp calls the parts in order).
#include "engine/engine_integration_parts.h"

#include "engine/behaviours/draggable_camera.h"
#include "engine/behaviours/draggable_object.h"
#include "engine/behaviours/parallax.h"
#include "engine/behaviours/small_behaviours.h"
#include "engine/behaviours/spawning.h"
#include "engine/behaviours/tile_generators.h"
#include "engine/geometry/procedural_components.h"
#include "engine/geometry/rope_2d.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::detail {

// Types takes nothing but type arguments, so names, bases and fields have to come from the classes
// themselves. A new behaviour needs its header included above and a place in this list; the
// compiler does not notice when one is left out.
void RegisterDragTypes(System::ModuleBuilder& module) {
  // Draggable and clickable objects, and the cameras.
  module.Types<Halcyra::Lib::Util::BaseDraggableObject, Halcyra::Lib::Util::DraggableObject,
               Halcyra::Lib::Util::DraggableObjectForButton,
               Halcyra::Lib::Util::DraggableEventTrigger, Halcyra::Lib::Util::DraggableBehaviour,
               Halcyra::Lib::Util::SimpleDraggableBehaviour,
               Halcyra::Lib::Util::SimpleClickableBehaviour,
               Halcyra::Lib::Util::ColliderEventTrigger, Halcyra::Lib::Cameras::DraggableCamera,
               Halcyra::Lib::Cameras::BoundedDraggableObject, Halcyra::Lib::Cameras::BoundedCamera,
               Halcyra::Lib::Cameras::BoundedBlickMover, Halcyra::Lib::Cameras::Anchor2Camera,
               Quarn::Components::CameraOrthographicSizeSetter, Quarn::Components::LookAtCamera>();
}

// A class template is not a type and cannot stand in the list below, so the open generic is
// entered by name alone. The suffix `1 gives its number of type parameters.
void RegisterSmallBehaviourTypes(System::ModuleBuilder& module) {
  // Small behaviours.
  module.GenericDefinition("Halcyra.Lib.ComponentEventReporters.Reporter`1");
  // The leading :: picks classes of the global namespace; without it the lookup would start in
  // Quarn::Engine::detail and its enclosing namespaces. UpdateRepoter has to be spelled as the
  // class is declared.
  module.Types<Halcyra::Lib::ComponentEventReporters::UpdateRepoter,
               Halcyra::Lib::ComponentEventReporters::FixedUpdateReporter, ::Rotator, ::Rotor3d,
               ::FixedRotation, Halcyra::Lib::Util::ConstantMovement, ::RandomSprite,
               ::RenderQueueSetter, Halcyra::Lib::Util::SortingLayerSetter,
               Halcyra::Lib::Util::ToggleActive, Halcyra::Lib::Util::DelayedEventExecution,
               Halcyra::Lib::Animation::DelayedEngineEvent,
               Halcyra::Lib::Animation::DelayedEngineEventBehaviour,
               Halcyra::Lib::Util::RandomTriggerSwitcher, ::RichText_TextHyperLinkIndexHandler>();
}

// Mixes classes of the global namespace with two others, so each entry is written with its full
// qualification.
void RegisterProceduralTypes(System::ModuleBuilder& module) {
  // Ropes and procedural meshes.
  module.Types<::GenerateLineFromSpline, Quarn::Components::Rope2D,
               Quarn::Components::Rope2DLineRenderer, ::Liquid, ::RoundDistortedRectangle,
               ::MeshVertexColorModifyer, Halcyra::Lib::Effects::PolygonCollider2DMeshGenerator>();
}

// The generic here has two type parameters, hence `2. RegisterBackdropAndSpawnTypes names the same
// eleven classes but spells out their fields, while this list relies on what each class says of
// itself.
void RegisterTileAndSpawnTypes(System::ModuleBuilder& module) {
  // Tile generators, parallax and spawning.
  module.GenericDefinition("Halcyra.Lib.TileGenerator.HorizontalTileGenerator`2");
  // Behaviours, data assets and the plain SpawnInfo go through the same call, since no common base
  // is asked for.
  module.Types<Halcyra::Lib::TileGenerator::SceneObjectHorizontalTileGenerator,
               Halcyra::Lib::TileGenerator::SceneHorizontalTileGenerator,
               Halcyra::Lib::Util::ParallaxLayer, Halcyra::Lib::Util::EndlessVerticalMoveArea,
               Halcyra::Calypto::Components::ParallaxLayerComponent,
               Halcyra::Lib::Spawning::SpawnLayout, Halcyra::Lib::Spawning::SpawnSystemData,
               Halcyra::Lib::Spawning::SpawnInfo, Halcyra::Lib::Spawning::SpawnSystem,
               Halcyra::Lib::Util::SpawnHelper, Halcyra::Lib::Util::SpawnOnClick>();
}

}  // namespace Quarn::Engine::detail
