// The widget tests' scene, activity and number cell (widgets_test_support.h).
#include "classroom/framework/testing/widgets_test_support.h"

#include <cmath>
#include <cstdio>

#include "classroom/framework/classroom_framework_types.h"
#include "classroom/framework/testing/classroom_test_support.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/ui/event_system.h"

namespace Tests::Classroom::Widgets {

// SetUpWidgetScene calls this before it creates any object, so the test types are registered by
// the time a scene uses them.
SYSTEM_TYPE_REGISTRATION(RegisterWidgetTestTypes, "Tests.Classroom.Widgets", module,
                         Tests::Classroom::RegisterClassroomTestTypes) {
  module.Types<TestChooseActivity, TestNumberCell>();
}

Eng::Vector3 TestNumberCell::Position() const { return GetTransform()->Position(); }

void SetUpWidgetScene() {
  RegisterWidgetTestTypes();
  Eng::Screen::SetResolution(1000, 1000);
  // The order given here is the layer order, so sprites on "Drag" draw over those on "Default".
  Eng::SortingLayer::SetLayers({"Default", "Drag"});
  auto camera = Eng::SceneObject::Create("Camera");
  // Ten units back on z keeps objects placed at z = 0 in front of the camera.
  camera->GetTransform()->SetPosition({0, 0, -10});
  camera->AddComponent<Eng::Camera>();
  camera->AddComponent<Eng::Physics2DRaycaster>();
  Eng::SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
}

Eng::Handle<Eng::SceneObject> Spawn(const std::string& path) {
  auto source = Eng::Resources::Load<Eng::SceneObject>(path);
  // A missing template stops the test with its path in the message, instead of a null source being
  // dereferenced below.
  if (!source) throw std::runtime_error("no template " + path);
  return Eng::Instantiate(*source);
}

// Formats with two decimals for text comparison. A tiny negative such as -0.001 prints as "-0.00"
// and is turned into "0.00", so the sign of a rounded zero can't make two results differ.
std::string Num(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
  std::string s = buffer;
  if (s == "-0.00") s = "0.00";
  return s;
}

}  // namespace Tests::Classroom::Widgets
