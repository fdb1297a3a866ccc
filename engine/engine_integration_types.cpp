/*
 * Builds the "Quarn.Engine" module by handing the registry one ordered list of the integration
 * layer's types. Time, scene and pooling classes go in first, then the task runner with its task
 * kinds, and after that the part functions each add their own group to the same module object. No
 * state is kept here; everything goes into the module that is passed along.
 */
#include "engine/engine_integration_types.h"

#include "core/core_types.h"
#include "engine/engine_integration_parts.h"
#include "engine/engine_time_helper.h"
#include "engine/pooling/pooled_component.h"
#include "engine/pooling/scene_object_container.h"
#include "engine/tasks/composite_tasks.h"
#include "engine/tasks/container_task.h"
#include "engine/tasks/progress_bar.h"
#include "engine/tasks/task_host.h"
#include "engine/tasks/transform_smooth_task.h"
#include "engine/util/scene_loader.h"
#include "platform/anim/skeleton.h"
#include "platform/engine/assets/asset_catalog.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tweens.h"

namespace Quarn::Engine {

// The engine's registration is among those named here because classes in the list declare engine
// classes, such as Eng::Behaviour, as their base.
SYSTEM_TYPE_REGISTRATION(RegisterEngineIntegrationTypes, "Quarn.Engine", module,
                         Eng::RegisterEngineTypes, Quarn::RegisterCoreTypes,
                         Tweening::RegisterTweenTypes, Eng::RegisterAssetCatalogTypes,
                         Anim::RegisterAnimTypes) {
  module.Types<Halcyra::Lib::Util::EngineTimeHelper, Halcyra::Lib::Util::EndOfFrameWait,
               SceneLoader, PooledComponent, SceneObjectContainer>();
  // A generic definition is entered by name alone; the `1 suffix means one type parameter.
  module.GenericDefinition("Quarn.Engine.ComponentContainer`1");

  // The task runner and the task kinds.
  module.Types<Vimo::ITask, Vimo::IContainerTask, Vimo::ITargetableTask, Vimo::ITransformTask,
               Vimo::IOmitStartTask, Vimo::INormalizedTime, Vimo::Task, Vimo::TaskHostComponent,
               Vimo::DurationTask, Vimo::WaitTask, Vimo::OmitStartTask, Vimo::PairTask,
               Vimo::SequencePairTask, Vimo::SequenceTask, Vimo::ConditionalTaskCancellerTask,
               Vimo::TaskSwitcherTask, Vimo::ContainerTask, Vimo::DurationContainerTask,
               Vimo::TransformSmoothTask, Tasks::ProgressBar>();

  // The rest, part by part beside the classes they list.
  detail::RegisterDragTypes(module);
  detail::RegisterSoundTypes(module);
  detail::RegisterSmallBehaviourTypes(module);
  detail::RegisterProceduralTypes(module);
  detail::RegisterStorageTypes(module);
  detail::RegisterAssetTypes(module);
  detail::RegisterEffectTypes(module);
  detail::RegisterTileAndSpawnTypes(module);
  // A new part needs both a declaration in engine_integration_parts.h and a call here, at the same
  // place in the order.
  detail::RegisterAnimationTypes(module);
}

}  // namespace Quarn::Engine
