#include "engine/engine_integration_types.h"

#include "core/core_types.h"
#include "engine/animation/animator_parameters.h"
#include "engine/animation/animator_state_behaviours.h"
#include "engine/assets/asset_catalog_loader.h"
#include "engine/assets/asset_reference.h"
#include "engine/assets/data_assets.h"
#include "engine/assets/downloads.h"
#include "engine/assets/precacher.h"
#include "engine/behaviours/draggable_camera.h"
#include "engine/behaviours/draggable_object.h"
#include "engine/behaviours/parallax.h"
#include "engine/behaviours/small_behaviours.h"
#include "engine/behaviours/spawning.h"
#include "engine/behaviours/tile_generators.h"
#include "engine/effects/effect_kinds.h"
#include "engine/effects/effect_texts.h"
#include "engine/effects/geometry_hit_effect.h"
#include "engine/effects/visual_effect.h"
#include "engine/engine_time_helper.h"
#include "engine/geometry/procedural_components.h"
#include "engine/geometry/rope_2d.h"
#include "engine/pooling/pooled_component.h"
#include "engine/pooling/scene_object_container.h"
#include "engine/sound/sound_components.h"
#include "engine/sound/sound_player.h"
#include "engine/storage/file_storage_service.h"
#include "engine/storage/storage_service.h"
#include "engine/storage/stored_setting.h"
#include "engine/tasks/composite_tasks.h"
#include "engine/tasks/container_task.h"
#include "engine/tasks/progress_bar.h"
#include "engine/tasks/task_host.h"
#include "engine/tasks/transform_smooth_task.h"
#include "engine/util/device_util.h"
#include "engine/util/scene_loader.h"
#include "platform/anim/skeleton.h"
#include "platform/engine/assets/asset_catalog.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tweens.h"

namespace Quarn::Engine {

SYSTEM_TYPE_REGISTRATION(RegisterEngineIntegrationTypes, "Quarn.Engine", module,
                         Eng::RegisterEngineTypes, Quarn::RegisterCoreTypes,
                         Tweening::RegisterTweenTypes, Eng::RegisterAssetCatalogTypes,
                         Anim::RegisterAnimTypes) {
  module.Types<Halcyra::Lib::Util::EngineTimeHelper, Halcyra::Lib::Util::EndOfFrameWait,
               SceneLoader, PooledComponent, SceneObjectContainer>();
  module.GenericDefinition("Quarn.Engine.ComponentContainer`1");

  // The task runner and the task kinds.
  module.Types<Vimo::ITask, Vimo::IContainerTask, Vimo::ITargetableTask, Vimo::ITransformTask,
               Vimo::IOmitStartTask, Vimo::INormalizedTime, Vimo::Task, Vimo::TaskHostComponent,
               Vimo::DurationTask, Vimo::WaitTask, Vimo::OmitStartTask, Vimo::PairTask,
               Vimo::SequencePairTask, Vimo::SequenceTask, Vimo::ConditionalTaskCancellerTask,
               Vimo::TaskSwitcherTask, Vimo::ContainerTask, Vimo::DurationContainerTask,
               Vimo::TransformSmoothTask, Tasks::ProgressBar>();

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

  // Sound.
  module.Types<Quarn::Sound::Sound::SoundData, Quarn::Sound::Sound::SoundSetting,
               Quarn::Sound::Sound, Quarn::Sound::AudioClipSound, Quarn::Sound::RandomSound,
               Quarn::Sound::AudioTask, Quarn::Sound::SoundPlayer, Quarn::Sound::SoundCycle,
               Quarn::Sound::SoundPlayBase, Quarn::Sound::OnClickSoundPlay,
               Quarn::Sound::OnPointerDownSoundPlay, Quarn::Sound::OnClickBumpScale,
               Quarn::Sound::PingObject, Quarn::Sound::PingObjectOnEnable,
               ::AudioSpectrumDataAnimatorBooleanSwitcher>();

  // Small behaviours.
  module.GenericDefinition("Halcyra.Lib.ComponentEventReporters.Reporter`1");
  module.Types<Halcyra::Lib::ComponentEventReporters::UpdateRepoter,
               Halcyra::Lib::ComponentEventReporters::FixedUpdateReporter, ::Rotator, ::Rotor3d,
               ::FixedRotation, Halcyra::Lib::Util::ConstantMovement, ::RandomSprite,
               ::RenderQueueSetter, Halcyra::Lib::Util::SortingLayerSetter,
               Halcyra::Lib::Util::ToggleActive, Halcyra::Lib::Util::DelayedEventExecution,
               Halcyra::Lib::Animation::DelayedEngineEvent,
               Halcyra::Lib::Animation::DelayedEngineEventBehaviour,
               Halcyra::Lib::Util::RandomTriggerSwitcher, ::RichText_TextHyperLinkIndexHandler>();

  // Ropes and procedural meshes.
  module.Types<::GenerateLineFromSpline, Quarn::Components::Rope2D,
               Quarn::Components::Rope2DLineRenderer, ::Liquid, ::RoundDistortedRectangle,
               ::MeshVertexColorModifyer, Halcyra::Lib::Effects::PolygonCollider2DMeshGenerator>();

  // Storage and stored settings.
  module.Types<Quarn::Storage::IStorageService, Quarn::Storage::StorageService,
               Code::Lib::Quarn::Storage::FileStorageService, Settings::IStoredSetting>();
  module.Add(System::DescribeGenericDefinition("Quarn.Engine.Settings.StoredSetting`1"));

  // The catalogue loader, asset references, data assets, the version record,
  // downloads and warm-up.
  module.Types<Quarn::Assets::AssetCatalogLoader, Quarn::Assets::AssetCatalogLoaderInformer>();
  module.GenericDefinition("Quarn.Assets.AssetReferenceField`1");
  module.Types<AssetReference<>>();
  module.GenericDefinition("Quarn.Engine.AssetReference`1");
  module.Types<SceneObjectReference, AudioClipReference, MaterialReference, TextAssetReference,
               TextureReference, Texture2DReference, SpriteReference, DataAssetReference,
               SceneReference>();
  module.GenericDefinition("Quarn.Engine.DataAssetSingleton`1");
  module.Types<DataAssetLocationAware>();
  module.Enum<SearchOption>("System.IO.SearchOption",
                            {{"TopDirectoryOnly", SearchOption::TopDirectoryOnly},
                             {"AllDirectories", SearchOption::AllDirectories}});
  module.GenericDefinition("Quarn.Engine.AssetsFolderCollector`1");
  module.Types<SceneObjectAssetCollector, TextAssetsCollector, DataAssetWithChildren,
               ChildAssetProperty<>>();
  module.GenericDefinition("Quarn.Engine.ChildAssetProperty`1");
  module.GenericDefinition("Quarn.Engine.EventChildAssetProperty`1");
  module.GenericDefinition("Quarn.Engine.EventChildAssetProperty`2");
  module.GenericDefinition("Quarn.Engine.EventChildAssetProperty`3");
  module.GenericDefinition("Quarn.Engine.BaseChildAssetEvent`1");
  module.Types<Halcyra::Lib::DataAssets::ChildAsset, Halcyra::Lib::DataAssets::ParentAsset<>>();
  module.GenericDefinition("Halcyra.Lib.DataAssets.ParentAsset`1");
  module.Types<Halcyra::Lib::Util::SpriteRef, Halcyra::Lib::Util::AudioClipRef,
               Halcyra::Lib::Util::SpriteReplacer, Halcyra::Core::Lib::Util::BundleReference,
               VersionInfo::RevisionInfo, VersionInfo, Mirovast::Lib::Localization::LocalizedFlags,
               Quarn::Components::Services::AssetDownloaderComponent::AssetEntry,
               Quarn::Components::Services::AssetDownloaderComponent, Quarn::IPrecachable,
               Quarn::PrecachableDataAsset, Quarn::Precacher>();

  // Visual effects and effect texts.
  module.Types<Effects::IEffectEmitter, Effects::IVisualEffect, Effects::VisualEffect,
               Effects::AnimationEffect, Effects::AnimatorParticleEffect>();
  using EmitMode = Effects::ParticleEffect::EmitMode;
  module.Enum<EmitMode>("Quarn.Engine.Effects.ParticleEffect+EmitMode",
                        {{"UntilStop", EmitMode::UntilStop},
                         {"EmitTime", EmitMode::EmitTime},
                         {"EmitOnce", EmitMode::EmitOnce}});
  module.Types<Effects::ParticleEffect, Effects::TemplateEffect>();
  using PieceState = Effects::GeometryHitEffect::_State;
  module.Enum<PieceState>("Quarn.Engine.Effects.GeometryHitEffect+_State",
                          {{"Falling", PieceState::Falling},
                           {"Disappearing", PieceState::Disappearing}});
  module.Types<Effects::GeometryHitEffect, Effects::GeometryHitEffect::FountainGeometryEffectTask,
               Pelagon::EnablerEffect, Effects::EffectField, Effects::EffectsField,
               Vimo::FlyUpTextComponent, Vimo::TextFromEffectArgument, ::TextEffect>();

  // Tile generators, parallax and spawning.
  module.GenericDefinition("Halcyra.Lib.TileGenerator.HorizontalTileGenerator`2");
  module.Types<Halcyra::Lib::TileGenerator::SceneObjectHorizontalTileGenerator,
               Halcyra::Lib::TileGenerator::SceneHorizontalTileGenerator,
               Halcyra::Lib::Util::ParallaxLayer, Halcyra::Lib::Util::EndlessVerticalMoveArea,
               Halcyra::Calypto::Components::ParallaxLayerComponent,
               Halcyra::Lib::Spawning::SpawnLayout, Halcyra::Lib::Spawning::SpawnSystemData,
               Halcyra::Lib::Spawning::SpawnInfo, Halcyra::Lib::Spawning::SpawnSystem,
               Halcyra::Lib::Util::SpawnHelper, Halcyra::Lib::Util::SpawnOnClick>();

  // Animator state behaviours, parameter sets and animator components.
  module.Types<Halcyra::Lib::Animation::AnimatorStateSetBoolBehaviour,
               Halcyra::Lib::Animation::AnimatorStateSetFloatBehaviour,
               Halcyra::Lib::Animation::AnimatorStateSetIntBehaviour,
               Halcyra::Lib::Animation::AnimatorStateSetTriggerBehaviour,
               Halcyra::Lib::Animation::AnimatorStateReactorBehaviour,
               Halcyra::Lib::Animation::AnimatorStateRangeReactorBehaviour,
               Halcyra::Lib::Animation::AnimatorStateFloatTweenBehaviour,
               Halcyra::Lib::Animation::AnimatorStateExitSetLayerWeightBehaviour,
               Halcyra::Lib::Animation::SetParameterOnEnterStateMachineBehaviour,
               Halcyra::Lib::Animation::SetParameterOnExitStateMachineBehaviour,
               Halcyra::Lib::Animation::RandomParameterOnEnterStateMachineBehaviour,
               Halcyra::Lib::Animation::ValueAndChance,
               Halcyra::Lib::Animation::RandomChancedIntParameterOnEnterStateMachineBehaviour,
               Halcyra::Lib::Animation::RandomChancedParameterTriggerOnEnterStateMachineBehaviour,
               Halcyra::Lib::Animation::RandomTimeOnEnterStateMachineBehaviour,
               Halcyra::Lib::Animation::ResetPoseBehaviour>();
  using DisableMode = Halcyra::Lib::Animation::DisableMode;
  module.Enum<DisableMode>("Halcyra.Lib.Animation.DisableMode",
                           {{"OnExit", DisableMode::OnExit}, {"OnEnter", DisableMode::OnEnter}});
  module.Types<Halcyra::Lib::Animation::SkeletonSlotDisablerBehaviour,
               Halcyra::Lib::Animation::AnimatorStateReactorHandler>();
  module.GenericDefinition("Quarn.Engine.Animations.AnimatorParameter`1");
  module.Types<Animations::AnimatorParameterBool, Animations::AnimatorParameterInt,
               Animations::AnimatorParameterFloat, Animations::AnimatorTrigger,
               Animations::AnimatorParameterSet, Animations::AnimatorParameterTriggerSet,
               Animations::AnimatorParameterTriggerIntSet, Animations::AnimatorParametersSet,
               Animations::AnimatorParameterSetCallback,
               Animations::AnimatorParameterRandomSetCallback, AnimatorEventCallback,
               AnimatorEventProperty,
               Halcyra::Lib::SceneObjects::AnimatorIntegerSetter,
               Halcyra::Lib::Animation::AnimatorIntegerRandomFromArraySetter,
               Halcyra::Lib::Animation::AnimatorIntegerRandomFromRangeSetter,
               Halcyra::Lib::Animation::AnimatorSetBool,
               Halcyra::Lib::Animation::AnimatorUpdateFloats,
               Halcyra::Lib::Animation::AnimationParameterRandomizer, ::MaterialOffsetAnimator>();
}

}  // namespace Quarn::Engine
