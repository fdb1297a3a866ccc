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
#include "platform/engine/device.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace NumberTests {

class NumberTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::AppServices::RegisterAppServicesTypes(); }

  static ::Engine::DeviceOptions QuarterSecondFrames() {
    ::Engine::DeviceOptions options;
    options.frameDelta = 0.25;
    return options;
  }

  // A clone of the template "Tests/Numbers/<name>" (awake and enabled).
  static ::Engine::Handle<::Engine::SceneObject> Clone(const std::string& name) {
    auto templ = ::Engine::Resources::Load<::Engine::SceneObject>("Tests/Numbers/" + name);
    if (!templ) throw std::runtime_error("missing template " + name);
    return ::Engine::Instantiate(*templ);
  }
  template <class T>
  static ::Engine::Handle<T> Child(const ::Engine::Handle<::Engine::SceneObject>& root, const std::string& path) {
    auto child = root->GetTransform()->Find(path);
    if (!child) throw std::runtime_error("missing child " + path);
    return child->template GetComponent<T>();
  }
  static ::Engine::Handle<::Engine::SceneObject> Object(const ::Engine::Handle<::Engine::SceneObject>& root,
                                                        const std::string& path) {
    auto child = root->GetTransform()->Find(path);
    if (!child) throw std::runtime_error("missing child " + path);
    return child->GetSceneObject();
  }

  ::Engine::Device device{QuarterSecondFrames()};
  ::Engine::Device::Scope scope{device};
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
