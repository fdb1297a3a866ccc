/*
 * Sets up one device showing a tracing activity and turns world-space paths into queued pointer
 * input. The constructor opens the device scope before it builds the service, view and activity,
 * so all three are made inside it. TracePointer samples each stroke and hands the points to
 * PointerPath, which converts them to pixels, queues them and steps frames until the queue is
 * empty.
 */
#include "classroom/framework/tracing/tracing_test_support.h"

#include "classroom/framework/classroom_framework_types.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/instantiate.h"

namespace Tests::Classroom::Tracing {

TracingDevice::TracingDevice(const std::string& number, const std::string& name)
    : device(Eng::Testing::FixedStepOptions(name)) {
  scope = std::make_unique<Eng::Device::Scope>(device);
  service = InstallTestClassroomService();
  view = CreateLevelView(1);
  auto source = Eng::Resources::Load<MathDrawingNumberActivity>("Tests/Classroom/Tracing/DrawingNumberActivity");
  activity = Eng::Instantiate(*source->Owner())->GetComponent<MathDrawingNumberActivity>();
  auto data = std::make_shared<ClassroomActivityData>();
  data->Config = "DrawingNumberActivity";
  data->Properties = Halcyra::App::Classroom::Data::NewPropertyDictionary(true);
  if (!number.empty()) data->Properties->Set("number", number);
  activity->Show(view, nullptr, data);
  device.StepFrame();
}

// Closes the scope ahead of the members: by declaration order alone, activity, view and service
// would be destroyed first, still inside it.
TracingDevice::~TracingDevice() { scope.reset(); }

Layer& TracingDevice::LayerOf(std::size_t digit) const {
  return *activity->DrawingDescriptors().at(digit)->DrawingLayer();
}

Eng::Vector2 TracingDevice::Screen(Eng::Vector3 world) const {
  const Eng::Vector3 s = activity->Camera()->WorldToScreenPoint(world);
  return {s.x, s.y};
}

void TracingDevice::PointerPath(const std::vector<Eng::Vector3>& points, bool release) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Eng::Vector2 s = Screen(points[i]);
    if (i == 0) Eng::SimulatedInput::PointerDown(s.x, s.y);
    else Eng::SimulatedInput::PointerMove(s.x, s.y);
  }
  if (release) Eng::SimulatedInput::PointerUp();
  device.RunUntil([] { return Eng::SimulatedInput::Pending() == 0; }, 10000);
  device.StepFrame();
}

void TracingDevice::TracePointer(Layer& layer, int samples, float from, float to) {
  for (const auto& curve : layer.Lines()) {
    std::vector<Eng::Vector3> points;
    // Both ends are included, so 60 samples give 61 points, and k = 30 lies halfway between from
    // and to. samples divides the step and must be above zero.
    for (int k = 0; k <= samples; ++k)
      points.push_back(curve->GetPointAt(from + (to - from) * static_cast<float>(k) / static_cast<float>(samples)));
    PointerPath(points);
  }
}

}  // namespace Tests::Classroom::Tracing
