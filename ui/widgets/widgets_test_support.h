#pragma once
// Test helpers for the widgets: a device with the UI types on a fixed frame
// step, and UI objects on rect transforms.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "ui/ui_types.h"

namespace Quarn::UI::Testing {

using Eng::Handle;
using Eng::RectTransform;
using Eng::SceneObject;
using Eng::Vector2;
using Eng::Vector3;

inline Eng::DeviceOptions WidgetOptions(double frameDelta) {
  auto options = Eng::Testing::FixedStepOptions("widgets");
  options.frameDelta = frameDelta;
  return options;
}

// frameDelta 0.125 s: binary-exact times, so pauses and speeds add up exactly.
class WidgetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterUiTypes(); }
  explicit WidgetsTest(double frameDelta = 0.125) : device(WidgetOptions(frameDelta)), scope(device) {}

  // A UI object of the size (anchors and pivot at the centre unless given),
  // under the parent when there is one, at anchored position (0, 0).
  Handle<RectTransform> MakeRect(const std::string& name, Vector2 size, RectTransform* parent = nullptr,
                                 Vector2 pivot = Vector2(0.5f, 0.5f)) {
    auto object = SceneObject::Create(name);
    auto rect = object->AddComponent<RectTransform>();
    if (parent) rect->SetParent(parent, false);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(Vector2(0.0f, 0.0f));
    return rect;
  }

  Eng::Device device;
  Eng::Device::Scope scope;
};

}  // namespace Quarn::UI::Testing
