#pragma once
// What the engines' test scenes share: a camera like the course's (an
// orthographic camera of size 5 at (0, 0, -10) with a 2-D raycaster) on a
// 1000 x 1000 screen, so that 100 pixels are one world unit, the screen's
// centre is (0, 0) and a screen point's world point lies at z = -10, and an
// event system for simulated pointers.
#include "platform/engine/device/screen.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/event_system.h"

namespace Halcyra::Velmora::EngineTesting {

// The screen point of a world point of the test camera.
inline Eng::Vector3 Screen(float x, float y) { return Eng::Vector3(500 + 100 * x, 500 + 100 * y, 0); }

inline Eng::Handle<Eng::Camera> MakeCamera() {
  Eng::Screen::SetResolution(1000, 1000);
  auto cameraObject = Eng::SceneObject::Create("Camera");
  cameraObject->GetTransform()->SetPosition({0, 0, -10});
  auto camera = cameraObject->AddComponent<Eng::Camera>();
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(5.0f);
  cameraObject->AddComponent<Eng::Physics2DRaycaster>();
  Eng::SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
  return camera;
}

}  // namespace Halcyra::Velmora::EngineTesting
