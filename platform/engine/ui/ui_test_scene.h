#pragma once
// A UI scene for tests of controls that pointers and keys operate: the event
// system and an overlay canvas at the world origin with a graphic
// raycaster, so a screen point is the world point under it. Elements are
// rect transforms with a raycast-target image, placed by their centre in
// screen points.
#include <string>

#include "platform/engine/input/input.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/ui_graphics.h"

namespace Eng::Testing {

struct UiScene {
  Handle<SceneObject> canvasObject;
  Handle<Canvas> canvas;
  Handle<EventSystem> events;

  UiScene() {
    events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvasObject = SceneObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>()->SetSizeDelta({1000, 1000});
    canvas = canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<GraphicRaycaster>();
  }

  // An element of the given size centred on the screen point, under the
  // parent (the canvas by default), with a raycast-target image.
  Handle<SceneObject> Element(const std::string& name, Vector2 centre, Vector2 size,
                              SceneObject* parent = nullptr) {
    auto object = SceneObject::Create(name);
    auto rect = object->AddComponent<RectTransform>();
    object->TransformPtr()->SetParent((parent ? parent : canvasObject.Get())->TransformPtr(), false);
    rect->SetSizeDelta(size);
    object->GetTransform()->SetPosition(Vector3(centre.x, centre.y, 0.0f));
    object->AddComponent<Image>();
    return object;
  }

  // A tap (press, then release in the next frame) at the screen point.
  static void Tap(Vector2 point) { SimulatedInput::Tap(point.x, point.y); }
  // Presses and releases a key in two frames.
  static void Key(KeyCode key) {
    SimulatedInput::KeyDown(key);
    SimulatedInput::KeyUp(key);
  }
};

}  // namespace Eng::Testing
