#include "engine/engine_integration_types.h"

#include "core/core_types.h"
#include "engine/animation/animation_types.h"
#include "engine/behaviours/backdrop_types.h"
#include "engine/behaviours/behaviour_types.h"
#include "engine/effects/effect_types.h"
#include "engine/engine_time_helper.h"
#include "engine/geometry/geometry_component_types.h"
#include "engine/pooling/pooled_component.h"
#include "engine/pooling/scene_object_container.h"
#include "engine/tasks/composite_tasks.h"
#include "engine/tasks/container_task.h"
#include "engine/tasks/progress_bar.h"
#include "engine/tasks/task_host.h"
#include "engine/tasks/transform_smooth_task.h"
#include "engine/util/scene_loader.h"
#include "platform/engine/assets/asset_catalog.h"
#include "platform/anim/skeleton.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tweens.h"

namespace Quarn::Engine {

void RegisterStorageTypes(System::ModuleBuilder& module);
void RegisterAssetTypes(System::ModuleBuilder& module);

SYSTEM_TYPE_REGISTRATION(RegisterEngineIntegrationTypes, "Quarn.Engine", module,
                         Eng::RegisterEngineTypes, Quarn::RegisterCoreTypes,
                         Tweening::RegisterTweenTypes, Eng::RegisterAssetCatalogTypes,
                         Anim::RegisterAnimTypes) {
  module.Class<Halcyra::Lib::Util::EngineTimeHelper, Eng::Behaviour>(
      "Halcyra.Lib.Util.EngineTimeHelper");
  module.Class<Halcyra::Lib::Util::EndOfFrameWait, Eng::Behaviour>(
      "Halcyra.Lib.Util.EndOfFrameWait");
  module.Class<SceneLoader, Eng::Behaviour>("Quarn.Engine.SceneLoader");

  // Pools and containers.
  module.Class<PooledComponent, Eng::Behaviour, Quarn::Pooling::IPoolable>(
      "Quarn.Engine.PooledComponent",
      [](auto& t) { t.Field("DestroyOnReturn", &PooledComponent::DestroyOnReturn); });
  module.Class<SceneObjectContainer, Quarn::Pooling::Pooled>(
      "Quarn.Engine.SceneObjectContainer");
  module.GenericDefinition("Quarn.Engine.ComponentContainer`1");

  // The task runner.
  module.Interface<Vimo::ITask>("Vimo.ITask");
  module.Interface<Vimo::IContainerTask, Vimo::ITask>("Vimo.IContainerTask");
  module.Interface<Vimo::ITargetableTask, Vimo::ITask>("Vimo.ITargetableTask");
  module.Interface<Vimo::ITransformTask, Vimo::ITask>("Vimo.ITransformTask");
  module.Interface<Vimo::IOmitStartTask, Vimo::ITask>("Vimo.IOmitStartTask");
  module.Interface<Vimo::INormalizedTime, Vimo::ITask>("Vimo.INormalizedTime");
  module.Class<Vimo::Task, Eng::DataAsset, Vimo::ITask, Quarn::Pooling::IPoolable>("Vimo.Task");
  module.Class<Vimo::TaskHostComponent, Eng::Behaviour>("Vimo.TaskHostComponent");

  // Task kinds.
  module.Class<Vimo::DurationTask, Vimo::Task>(
      "Vimo.DurationTask", [](auto& t) { t.Field("_duration", &Vimo::DurationTask::_duration); });
  module.Class<Vimo::WaitTask, Vimo::DurationTask>("Vimo.WaitTask");
  module.Class<Vimo::OmitStartTask, Vimo::Task, Vimo::IOmitStartTask>(
      "Vimo.OmitStartTask",
      [](auto& t) { t.Field("_omitStart", &Vimo::OmitStartTask::_omitStart); });
  module.Class<Vimo::PairTask, Vimo::Task, Vimo::IContainerTask>("Vimo.PairTask");
  module.Class<Vimo::SequencePairTask, Vimo::Task, Vimo::IContainerTask>("Vimo.SequencePairTask");
  module.Class<Vimo::SequenceTask, Vimo::Task, Vimo::IContainerTask>("Vimo.SequenceTask");
  module.Class<Vimo::ConditionalTaskCancellerTask, Vimo::Task>(
      "Vimo.ConditionalTaskCancellerTask");
  module.Class<Vimo::TaskSwitcherTask, Vimo::Task>("Vimo.TaskSwitcherTask");
  module.Class<Vimo::ContainerTask, SceneObjectContainer, Vimo::ITask>(
      "Vimo.ContainerTask");
  module.Class<Vimo::DurationContainerTask, Vimo::ContainerTask>(
      "Vimo.DurationContainerTask",
      [](auto& t) { t.Field("Duration", &Vimo::DurationContainerTask::Duration); });
  using Smooth = Vimo::TransformSmoothTask;
  module.Class<Smooth, Vimo::Task, Vimo::ITransformTask, Vimo::ITargetableTask>(
      "Vimo.TransformSmoothTask", [](auto& t) {
        t.Field("_transform", &Smooth::_transform)
            .Field("_endRotation", &Smooth::_endRotation)
            .Field("_targetPosition", &Smooth::_targetPosition)
            .Field("_targetScale", &Smooth::_targetScale)
            .Field("_applyPosition", &Smooth::_applyPosition)
            .Field("_applyRotation", &Smooth::_applyRotation)
            .Field("_applyScale", &Smooth::_applyScale)
            .Field("_smoothTime", &Smooth::_smoothTime)
            .Field("_isLocal", &Smooth::_isLocal);
      });
  module.Class<Tasks::ProgressBar, Eng::Behaviour>("Quarn.Engine.Tasks.ProgressBar", [](auto& t) {
    t.Field("_barMaskTransform", &Tasks::ProgressBar::_barMaskTransform)
        .Field("_fillAmount", &Tasks::ProgressBar::_fillAmount);
  });
  Halcyra::Lib::detail::RegisterInteractionBehaviourTypes(module);
  detail::RegisterGeometryComponentTypes(module);
  RegisterStorageTypes(module);
  RegisterAssetTypes(module);
  detail::RegisterEffectTypes(module);
  Halcyra::Lib::detail::RegisterBackdropAndSpawnTypes(module);
  Halcyra::Lib::Animation::detail::RegisterAnimationBehaviourTypes(module);
}

}  // namespace Quarn::Engine
