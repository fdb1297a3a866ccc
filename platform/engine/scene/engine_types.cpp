#include "platform/engine/scene/engine_types.h"

#include "platform/engine/animation/animator_controller.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/render/geometry_types.h"
#include "platform/engine/physics/interaction_types.h"
#include "platform/engine/ui/ui_control_types.h"
#include "platform/engine/render/material.h"
#include "platform/engine/math/value_types.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/ui_behaviour.h"
#include "platform/engine/ui/ui_canvas_scaler.h"
#include "platform/engine/ui/ui_dropdown.h"
#include "platform/engine/animation/animation_curve.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

SYSTEM_TYPE_REGISTRATION(RegisterEngineTypes, "Engine", module) {
  module.Struct<Vector2>("Engine.Vector2",
                         [](auto& t) { t.Field("x", &Vector2::x).Field("y", &Vector2::y); });
  module.Struct<Vector3>("Engine.Vector3", [](auto& t) {
    t.Field("x", &Vector3::x).Field("y", &Vector3::y).Field("z", &Vector3::z);
  });
  module.Struct<Vector4>("Engine.Vector4", [](auto& t) {
    t.Field("x", &Vector4::x).Field("y", &Vector4::y).Field("z", &Vector4::z).Field("w", &Vector4::w);
  });
  module.Struct<Vector2Int>("Engine.Vector2Int", [](auto& t) {
    t.Field("x", &Vector2Int::x).Field("y", &Vector2Int::y);
  });
  module.Struct<Vector3Int>("Engine.Vector3Int", [](auto& t) {
    t.Field("x", &Vector3Int::x).Field("y", &Vector3Int::y).Field("z", &Vector3Int::z);
  });
  module.Struct<Quaternion>("Engine.Quaternion", [](auto& t) {
    t.Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w);
  });
  module.Struct<Color>("Engine.Color", [](auto& t) {
    t.Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a);
  });
  module.Struct<Color32>("Engine.Color32", [](auto& t) {
    t.Field("r", &Color32::r).Field("g", &Color32::g).Field("b", &Color32::b).Field("a", &Color32::a);
  });
  module.Struct<Rect>("Engine.Rect", [](auto& t) {
    t.Property("x", &Rect::X, &Rect::SetX)
        .Property("y", &Rect::Y, &Rect::SetY)
        .Property("width", &Rect::Width, &Rect::SetWidth)
        .Property("height", &Rect::Height, &Rect::SetHeight);
  });
  module.Struct<Bounds>("Engine.Bounds", [](auto& t) {
    t.Property("center", &Bounds::Center, &Bounds::SetCenter)
        .Property("size", &Bounds::Size, &Bounds::SetSize);
  });

  module.Class<Object, System::Object>("Engine.Object", [](auto& t) { t.Abstract(); });
  module.Class<SceneObject, Object>("Engine.SceneObject");
  module.Class<Component, Object>("Engine.Component", [](auto& t) { t.Abstract(); });
  module.Class<Behaviour, Component>("Engine.Behaviour", [](auto& t) { t.Abstract(); });
  module.Class<Transform, Component>("Engine.Transform");
  module.Class<DataAsset, Object>("Engine.DataAsset", [](auto& t) { t.Abstract(); });
  module.Class<TextAsset, Object>("Engine.TextAsset");
  module.Class<Shader, Object>("Engine.Shader");
  module.Class<Material, Object>("Engine.Material");
  module.Class<Texture, Object>("Engine.Texture", [](auto& t) { t.Abstract(); });
  module.Class<Texture2D, Texture>("Engine.Texture2D");
  module.Class<Sprite, Object>("Engine.Sprite");
  module.Types<RawImage, UIBehaviour>();
  detail::RegisterInteractionTypes(module);
  detail::RegisterGeometryTypes(module);
  detail::RegisterAnimationTypes(module);
  detail::RegisterCanvasScalerTypes(module);
  detail::RegisterUiTextLayoutTypes(module);
  detail::RegisterUiControlTypes(module);
  detail::RegisterAnimationCurveTypes(module);
}

}  // namespace Eng
