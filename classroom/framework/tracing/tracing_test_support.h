#pragma once
// Test support of the number tracing tests: a shown tracing activity on one
// device (the test content's template with the application's digits), and
// the scripted pointer input that traces a digit's strokes.
#include <memory>
#include <string>
#include <vector>

#include "classroom/framework/testing/classroom_test_support.h"
#include "classroom/framework/tracing/math_drawing_number_activity.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Tests::Classroom::Tracing {

using Halcyra::App::Classroom::Activities::MathDrawingNumberActivity;
using Layer = Halcyra::App::Classroom::Activities::DrawingNumber::MathDrawingNumberLayerComponent;

// One recorded input of a layer: (stopDrag, isFirstPress, world point, validate).
struct TracingInput {
  bool stopDrag = false;
  bool isFirstPress = false;
  Eng::Vector3 point;
  bool validate = false;
};

// A device with the classroom service, a level screen and the tracing
// activity shown for "number" (no property when empty).
struct TracingDevice {
  explicit TracingDevice(const std::string& number, const std::string& name = "device");
  ~TracingDevice();

  Eng::Device device;
  std::unique_ptr<Eng::Device::Scope> scope;
  std::shared_ptr<TestClassroomService> service;
  std::shared_ptr<Halcyra::App::Classroom::Level::UI::ClassroomLevelViewController> view;
  Eng::Handle<MathDrawingNumberActivity> activity;

  Layer& LayerOf(std::size_t digit) const;
  // The screen pixel of a world point through the activity's camera.
  Eng::Vector2 Screen(Eng::Vector3 world) const;
  // Presses at the first point of the layer's strokes and drags through
  // `samples` points along each stroke in order (lifting between strokes),
  // one pointer change per frame, then steps until the release is read.
  void TracePointer(Layer& layer, int samples = 60, float from = 0.0f, float to = 1.0f);
  // Queued pointer changes through world points, then frames until they are read.
  void PointerPath(const std::vector<Eng::Vector3>& points, bool release = true);
};

}  // namespace Tests::Classroom::Tracing
