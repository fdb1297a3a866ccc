#pragma once
// Test support of the tracing engine: an orthographic camera of size 5 at
// (0, 0, -10) on a 1000 x 1000 screen (100 pixels are one world unit, the
// screen's centre is (0, 0), and a screen point's world point lies at
// z = -10, the plane of the curves), the draw zone, a white pen, a dot and a
// start dot (with an inactive number label), and straight lines made in
// code.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets/content.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/event_system.h"
#include "velmora/engines/draw_by_contour/draw_by_contour_controller.h"
#include "velmora/engines/engine_test_scene.h"

namespace Halcyra::Velmora::Core::Activities::DrawObject::Testing {

using EngineTesting::Screen;

struct TraceScene {
  TraceScene() {
    camera = EngineTesting::MakeCamera();
    auto zoneObject = Eng::SceneObject::Create("DrawZone");
    zoneObject->GetTransform()->SetPosition({0, 0, -10});
    zoneObject->AddComponent<Eng::BoxCollider2D>()->SetSize({9, 9});
    zone = zoneObject->AddComponent<Halcyra::Lib::Util::SimpleDraggableBehaviour>();
    pen = Eng::Content::ParseTemplate(
        R"({"template": {"name": "Pen", "components": [{"type": "Engine.SpriteRenderer",
            "fields": {"_color": {"r": 0.2, "g": 0.4, "b": 1, "a": 1}}}]}})",
        "pen");
    dot = Eng::Content::ParseTemplate(R"({"template": {"name": "Dot"}})", "dot");
    startDot = Eng::Content::ParseTemplate(
        R"({"template": {"name": "StartDot", "children": [{"name": "Label", "active": false,
            "components": [{"type": "Engine.RichTextLabel"}]}]}})",
        "startDot");
  }

  // A straight line from a to b (world x, y; z = -10) with the spacing and
  // the sampling given.
  DrawObjectLineDescription Line(Eng::Vector2 a, Eng::Vector2 b, float distance, std::int32_t segments) {
    auto object = Eng::SceneObject::Create("Line" + std::to_string(curves.size()));
    object->GetTransform()->SetPosition({0, 0, -10});
    auto curve = object->AddComponent<Eng::BezierCurve>();
    curve->AddPoint(Eng::Vector3(a.x, a.y, 0));
    curve->AddPoint(Eng::Vector3(b.x, b.y, 0));
    curves.push_back(curve);
    DrawObjectLineDescription line;
    line.BezierCurve = curve;
    line.Distance = distance;
    line.SegmentCount = segments;
    return line;
  }

  std::shared_ptr<DrawByContourController> Make(const std::shared_ptr<ContourController>& contour,
                                                bool allowFinishPainting = false) {
    auto controller = std::make_shared<DrawByContourController>(
        contour, zone, pen, camera, std::make_shared<DrawByContourAccuracySettings>(), allowFinishPainting);
    controller->DrawCompleted.Subscribe(
        [this](DrawByContourController::DrawResult result) { results.push_back(static_cast<int>(result)); });
    return controller;
  }

  Eng::Handle<Eng::Camera> camera;
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> zone;
  Eng::Handle<Eng::SceneObject> pen;
  Eng::Handle<Eng::SceneObject> dot;
  Eng::Handle<Eng::SceneObject> startDot;
  std::vector<Eng::Handle<Eng::BezierCurve>> curves;
  std::vector<int> results;
};

}  // namespace Halcyra::Velmora::Core::Activities::DrawObject::Testing
