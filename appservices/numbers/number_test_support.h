#pragma once
// Shared fixture of the number visual tests: a device with quarter-second
// frames (so tween steps are exact in binary), the library's types, and
// clones of the templates under content/Tests/Numbers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "appservices/app_services_types.h"
#include "appservices/numbers/number_base.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace NumberTests {

class NumberTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::AppServices::RegisterAppServicesTypes(); }

  static Eng::DeviceOptions QuarterSecondFrames() {
    Eng::DeviceOptions options;
    options.frameDelta = 0.25;
    return options;
  }

  // A clone of the template "Tests/Numbers/<name>" (awake and enabled).
  static Eng::Handle<Eng::SceneObject> Clone(const std::string& name) {
    auto templ = Eng::Resources::Load<Eng::SceneObject>("Tests/Numbers/" + name);
    if (!templ) throw std::runtime_error("missing template " + name);
    return Eng::Instantiate(*templ);
  }
  template <class T>
  static Eng::Handle<T> Child(const Eng::Handle<Eng::SceneObject>& root, const std::string& path) {
    auto child = root->GetTransform()->Find(path);
    if (!child) throw std::runtime_error("missing child " + path);
    return child->template GetComponent<T>();
  }
  static Eng::Handle<Eng::SceneObject> Object(const Eng::Handle<Eng::SceneObject>& root,
                                                        const std::string& path) {
    auto child = root->GetTransform()->Find(path);
    if (!child) throw std::runtime_error("missing child " + path);
    return child->GetSceneObject();
  }

  Eng::Device device{QuarterSecondFrames()};
  Eng::Device::Scope scope{device};
};

// Every Changed a number raised: (sender, value).
struct ChangedLog {
  std::vector<std::pair<Halcyra::Gamelib::Numbers::NumberBase*, int>> raised;
  System::SubscriptionPtr subscription;

  explicit ChangedLog(Halcyra::Gamelib::Numbers::NumberBase& number) {
    subscription = number.Changed.Subscribe(
        [this](Halcyra::Gamelib::Numbers::NumberBase* sender, int value) { raised.emplace_back(sender, value); });
  }
  std::vector<int> Values() const {
    std::vector<int> values;
    for (const auto& entry : raised) values.push_back(entry.second);
    return values;
  }
};

}  // namespace NumberTests
