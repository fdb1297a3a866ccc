/*
 * Describes the engine's visual, collider, audio and event classes to a module builder, in one
 * function that keeps no state of its own. A described class is given with its base and a type
 * name, and its fields as pairs of a name and a member pointer. Renderer and Collider2D are
 * entered before the classes derived from them, so keep a base above its derived classes when
 * adding one.
 */
#include "platform/engine/physics/interaction_types.h"

#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/ui/selectable.h"
#include "platform/runtime/type_registry.h"

namespace Eng::detail {

void RegisterInteractionTypes(System::ModuleBuilder& module) {
  // Abstract, so it serves only as a base. The sorting and material fields are entered here once,
  // and SpriteRenderer below adds just its own four.
  module.Class<Renderer, Behaviour>("Engine.Renderer", [](auto& t) {
    t.Abstract()
        .Field("_sortingLayerName", &Renderer::_sortingLayerName)
        .Field("_sortingOrder", &Renderer::_sortingOrder)
        .Field("_sharedMaterials", &Renderer::_sharedMaterials);
  });
  // The strings repeat the enumerators' spelling; a new enumerator needs its own pair here to have
  // a name.
  module.Enum<SpriteMaskInteraction>("Engine.SpriteMaskInteraction",
                                     {{"None", SpriteMaskInteraction::None},
                                      {"VisibleInsideMask", SpriteMaskInteraction::VisibleInsideMask},
                                      {"VisibleOutsideMask", SpriteMaskInteraction::VisibleOutsideMask}});
  module.Class<SpriteRenderer, Renderer>("Engine.SpriteRenderer", [](auto& t) {
    t.Field("_color", &SpriteRenderer::_color)
        .Field("_sprite", &SpriteRenderer::_sprite)
        .Field("_size", &SpriteRenderer::_size)
        .Field("_maskInteraction", &SpriteRenderer::_maskInteraction);
  });
  // Derives from Behaviour and not from Renderer, so it has to enter its own two sorting fields.
  module.Class<SortingGroup, Behaviour>("Engine.Rendering.SortingGroup", [](auto& t) {
    t.Field("_sortingLayerName", &SortingGroup::_sortingLayerName)
        .Field("_sortingOrder", &SortingGroup::_sortingOrder);
  });
  module.Class<Camera, Behaviour>("Engine.Camera", [](auto& t) {
    t.Field("_orthographic", &Camera::_orthographic)
        .Field("_orthographicSize", &Camera::_orthographicSize)
        .Field("_fieldOfView", &Camera::_fieldOfView)
        .Field("_nearClipPlane", &Camera::_nearClipPlane)
        .Field("_farClipPlane", &Camera::_farClipPlane)
        .Field("_rect", &Camera::_rect)
        .Field("_depth", &Camera::_depth)
        .Field("_cullingMask", &Camera::_cullingMask)
        .Field("_aspect", &Camera::_aspect);
  });
  // The trigger flag and offset belong to the abstract base; the box, circle and polygon below add
  // only what gives their shape.
  module.Class<Collider2D, Behaviour>("Engine.Collider2D", [](auto& t) {
    t.Abstract().Field("_isTrigger", &Collider2D::_isTrigger).Field("_offset", &Collider2D::_offset);
  });
  module.Class<BoxCollider2D, Collider2D>("Engine.BoxCollider2D",
                                          [](auto& t) { t.Field("_size", &BoxCollider2D::_size); });
  module.Class<CircleCollider2D, Collider2D>(
      "Engine.CircleCollider2D", [](auto& t) { t.Field("_radius", &CircleCollider2D::_radius); });
  module.Class<PolygonCollider2D, Collider2D>(
      "Engine.PolygonCollider2D", [](auto& t) { t.Field("_paths", &PolygonCollider2D::_paths); });
  module.Types<BaseRaycaster, Physics2DRaycaster>();
  // The clip and the two mixer classes derive from Object, not Behaviour, and are entered without
  // fields.
  module.Class<AudioClip, Object>("Engine.AudioClip");
  module.Class<AudioMixer, Object>("Engine.Audio.AudioMixer");
  module.Class<AudioMixerGroup, Object>("Engine.Audio.AudioMixerGroup");
  module.Class<AudioSource, Behaviour>("Engine.AudioSource", [](auto& t) {
    t.Field("_clip", &AudioSource::_clip)
        .Field("_volume", &AudioSource::_volume)
        .Field("_pitch", &AudioSource::_pitch)
        .Field("_loop", &AudioSource::_loop)
        .Field("_mute", &AudioSource::_mute)
        .Field("_output", &AudioSource::_output);
  });
  module.Types<EventSystem, EventTrigger>();
}

}  // namespace Eng::detail
