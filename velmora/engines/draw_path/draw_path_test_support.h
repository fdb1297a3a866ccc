#pragma once
// Test support of the path drawing engine: a scene with an orthographic
// camera of size 5 at (0, 0, -10) on a 1000 x 1000 screen (100 pixels are one
// world unit, the screen's centre is (0, 0), a world point of a screen point
// lies at z = -10), an event system, and the drawing zone (an 8 x 8 collider
// at the origin) under an activity root; its engine notes the path events.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets/content.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/event_system.h"
#include "velmora/engines/draw_path/velmora_draw_path_controller.h"
#include "velmora/engines/engine_test_scene.h"

namespace Halcyra::Velmora::Core::Activities::DrawPath::Testing {

using Controller = VelmoraDrawPathController<int>;
using Lines = std::vector<std::string>;

using EngineTesting::Screen;

// The camera, the event system and the drawing zone under an activity root.
struct DrawScene {
  DrawScene() {
    camera = EngineTesting::MakeCamera();
    root = Eng::SceneObject::Create("Activity");
    auto zone = Eng::SceneObject::Create("DrawZone");
    zone->GetTransform()->SetParent(root->GetTransform(), false);
    zone->AddComponent<Eng::BoxCollider2D>()->SetSize({8, 8});
    hierarchy = zone->AddComponent<VelmoraDrawPathHierarchy>();
    hierarchy->DraggableBehaviour = zone->AddComponent<Halcyra::Lib::Util::SimpleDraggableBehaviour>();
    hierarchy->DrawPrefab = Eng::Content::ParseTemplate(R"({"template": {"name": "Dot"}})", "dot");
    hierarchy->DrawingSound = Eng::Resources::Load<Eng::AudioClip>("Velmora/Voice/English/VM_Number_1_English");
  }

  std::shared_ptr<Controller> Make() {
    auto controller = std::make_shared<Controller>(hierarchy, camera);
    controller->BeginDraw.Subscribe([this](const Controller::StatePtr&) { events.push_back("BeginDraw"); });
    controller->Draw.Subscribe([this](const Controller::StatePtr&) { events.push_back("Draw"); });
    controller->EndDraw.Subscribe([this](const Controller::StatePtr&) { events.push_back("EndDraw"); });
    return controller;
  }

  Eng::Handle<Eng::Camera> camera;
  Eng::Handle<Eng::SceneObject> root;
  Eng::Handle<VelmoraDrawPathHierarchy> hierarchy;
  Lines events;
};

}  // namespace Halcyra::Velmora::Core::Activities::DrawPath::Testing
