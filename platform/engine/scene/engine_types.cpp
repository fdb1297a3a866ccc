/*
 * Registers the engine's own types under the module name "Engine", so that code working through
 * the type registry can find them by name or by type. The body runs from top to bottom: classes
 * and value types go in through Types, enums through Enum with a hand-written text for each value,
 * and the UI control groups through helpers that get the same module object. Position in this body
 * is part of the behaviour, because type scans follow it; a new type therefore needs a deliberate
 * place, not just any free line.
 */
#include "platform/engine/scene/engine_types.h"

#include "platform/engine/animation/animation_curve.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/animation/animator_controller.h"
#include "platform/engine/animation/legacy_animation.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/math/value_types.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/physics/effectors_2d.h"
#include "platform/engine/physics/joints_2d.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/bezier_curve.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/render/text_mesh.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/ui_behaviour.h"
#include "platform/engine/ui/ui_canvas_scaler.h"
#include "platform/engine/ui/ui_control_types.h"
#include "platform/engine/ui/ui_dropdown.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/engine/ui/ui_layout_element.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

// The order is the one scans find the engine's types in.
SYSTEM_TYPE_REGISTRATION(RegisterEngineTypes, "Engine", module) {
  // Value types.
  module.Types<Vector2, Vector3, Vector4, Vector2Int, Vector3Int, Quaternion, Color, Color32, Rect,
               Bounds>();

  // The object model, assets.
  module.Types<Object, SceneObject, Component, Behaviour, Transform, DataAsset, TextAsset, Shader, Material,
               Texture, Texture2D, Sprite, RawImage, UIBehaviour>();

  // Renderers, cameras, colliders, audio, the event system.
  module.Types<Renderer>();
  // An enum is registered with its full name and pairs of text and enumerator. The texts are
  // string literals that do not follow a rename of the C++ enumerator, so both halves of a pair
  // have to be kept in step by hand.
  module.Enum<SpriteMaskInteraction>("Engine.SpriteMaskInteraction",
                                     {{"None", SpriteMaskInteraction::None},
                                      {"VisibleInsideMask", SpriteMaskInteraction::VisibleInsideMask},
                                      {"VisibleOutsideMask", SpriteMaskInteraction::VisibleOutsideMask}});
  // These two stand in a call of their own ahead of the colliders. Merging them into another list
  // would move them in the scan order.
  module.Types<ConstantForce2D, SurfaceEffector2D>();
  // The base Collider2D is listed ahead of the box, circle and polygon colliders, and
  // BaseRaycaster ahead of Physics2DRaycaster, so a scan meets the general type first.
  module.Types<SpriteRenderer, SortingGroup, Camera, Collider2D, BoxCollider2D, CircleCollider2D,
               PolygonCollider2D, BaseRaycaster, Physics2DRaycaster, AudioClip, AudioMixer,
               AudioMixerGroup, AudioSource, EventSystem, EventTrigger>();

  // Meshes, rect transforms, canvases and UI graphics, bodies, curves.
  module.Types<Mesh, MeshFilter, RectTransform, MeshRenderer, LineRenderer>();
  // This name has the extra segment "Rendering", unlike the other enums registered here, which sit
  // directly under "Engine.". A look-up by "Engine.CompareFunction" would not match this entry.
  module.Enum<CompareFunction>("Engine.Rendering.CompareFunction",
                               {{"Disabled", CompareFunction::Disabled},
                                {"Never", CompareFunction::Never},
                                {"Less", CompareFunction::Less},
                                {"Equal", CompareFunction::Equal},
                                {"LessEqual", CompareFunction::LessEqual},
                                {"Greater", CompareFunction::Greater},
                                {"NotEqual", CompareFunction::NotEqual},
                                {"GreaterEqual", CompareFunction::GreaterEqual},
                                {"Always", CompareFunction::Always}});
  // The numeric values come from the enumerators themselves, so reordering the pairs here does not
  // change what a text such as "WorldSpace" stands for.
  module.Enum<RenderMode>("Engine.RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                                {"WorldSpace", RenderMode::WorldSpace}});
  module.Types<Canvas, ScrollRect>();
  module.Enum<RigidbodyType2D>("Engine.RigidbodyType2D", {{"Dynamic", RigidbodyType2D::Dynamic},
                                                          {"Kinematic", RigidbodyType2D::Kinematic},
                                                          {"Static", RigidbodyType2D::Static}});
  // The 2D and 3D bodies are separate types with separate entries; the body type enum registered
  // just above belongs to the 2D one.
  module.Types<BoxCollider, Rigidbody2D, Rigidbody, Physics2DSettings>();
  // ILayoutElement and ICanvasRaycastFilter are registered next to the graphics classes, before
  // Image and Text.
  module.Types<CanvasRenderer, ILayoutElement, ICanvasRaycastFilter, Graphic, MaskableGraphic,
               Image, Text>();
  module.Types<HingeJoint2D, BezierPoint, BezierCurve>();

  // Animators and their controllers, particles, legacy animations, texts.
  using PT = AnimatorControllerParameterType;
  // The alias only shortens the pairs. The registered name is the string, which has to stay the
  // full one.
  module.Enum<PT>("Engine.AnimatorControllerParameterType",
                  {{"Float", PT::Float}, {"Int", PT::Int}, {"Bool", PT::Bool}, {"Trigger", PT::Trigger}});
  using CM = AnimatorConditionMode;
  // The spelling here is "Equals", while CompareFunction above has "Equal"; a text valid for one
  // enum need not be valid for the other.
  module.Enum<CM>("Engine.AnimatorConditionMode",
                  {{"If", CM::If},
                   {"IfNot", CM::IfNot},
                   {"Greater", CM::Greater},
                   {"Less", CM::Less},
                   {"Equals", CM::Equals},
                   {"NotEqual", CM::NotEqual}});
  using EP = AnimationEventParameterType;
  // Unlike the controller parameters above, this enum has None and String but neither Bool nor
  // Trigger, so the two lists are not interchangeable.
  module.Enum<EP>("Engine.AnimationEventParameterType",
                  {{"None", EP::None}, {"Int", EP::Int}, {"Float", EP::Float}, {"String", EP::String}});
  module.Enum<AnimatorUpdateMode>(
      "Engine.AnimatorUpdateMode",
      {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
  // The parts come before the types built around them: parameters, conditions and transitions
  // first, AnimatorController and Animator last.
  module.Types<AnimatorControllerParameter, AnimatorCondition, AnimatorStateTransition,
               StateMachineBehaviour, AnimationEvent, AnimatorState, AnimatorControllerLayer,
               AnimationClip, AnimatorController, Animator>();
  module.Enum<ParticleSystemStopBehavior>(
      "Engine.ParticleSystemStopBehavior",
      {{"StopEmittingAndClear", ParticleSystemStopBehavior::StopEmittingAndClear},
       {"StopEmitting", ParticleSystemStopBehavior::StopEmitting}});
  module.Types<ParticleSystem, ParticleSystemRenderer, LegacyAnimationClip, Animation, TextMesh,
               RichTextLabel, SceneRichTextLabel>();

  // The UI controls register in their own folder.
  detail::RegisterCanvasScalerTypes(module);
  // The helpers add to the same module at the point of the call, so their types come after
  // SceneRichTextLabel and before Keyframe in the scan order. Swapping the calls would reorder
  // them.
  detail::RegisterUiTextLayoutTypes(module);
  detail::RegisterUiControlTypes(module);

  // The curve types close the module's order, after whatever the UI helpers have added.
  module.Types<Keyframe, AnimationCurve>();
}

}  // namespace Eng
