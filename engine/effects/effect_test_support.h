#pragma once
// A device on a fixed step for the effect tests: the static pool's holder
// and the "Effects" container made as start-up makes them, templates parsed
// from text, and the lines of every End an effect raises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/effects/visual_effect.h"
#include "engine/engine_integration_types.h"
#include "engine/pooling/static_pool.h"
#include "engine/tasks/task_host.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene_object.h"

namespace Quarn::Engine::Effects::Testing {

class EffectFixture : public ::testing::Test {
 protected:
  explicit EffectFixture(double frameDelta = 0.25) : device(Options(frameDelta)), scope(device) {
    RegisterEngineIntegrationTypes();
    Quarn::Pooling::StaticPool::Initialize();
    VisualEffect::CreateContainerForEffects();
  }
  static Eng::DeviceOptions Options(double frameDelta) {
    auto options = Eng::Testing::FixedStepOptions("effects");
    options.frameDelta = frameDelta;
    return options;
  }

  // The component T of the root of a template given as its node's JSON.
  template <class T>
  Eng::Handle<T> Template(const std::string& node) {
    auto root = Eng::Content::ParseTemplate(R"({"template": )" + node + "}",
                                                 "content/Tests/Effect.json");
    return root->template GetComponent<T>();
  }
  void Frames(int count = 1) { device.StepFrames(count); }
  std::vector<std::string> Errors() {
    auto errors = device.Log().Messages(Eng::LogType::Error);
    for (auto& line : device.Log().Messages(Eng::LogType::Exception)) errors.push_back(line);
    return errors;
  }

  // "<label> ended" / "<label> cancelled" for every End of the watched tasks.
  struct EndLog {
    std::vector<std::string> lines;
    void Watch(Vimo::ITask& task, const std::string& label) {
      task.End().Subscribe([this, label](Vimo::ITask&, const Vimo::TaskContext&, bool cancelled) {
        lines.push_back(label + (cancelled ? " cancelled" : " ended"));
      });
    }
  };

  // The copy an emission started (through the emission's callback).
  template <class T>
  Eng::Handle<T> EmitOne(T& templateEffect, Eng::Vector3 position = {},
                              std::optional<Eng::Quaternion> rotation = {},
                              const Vimo::TaskContext& context = {}) {
    Eng::Handle<T> started;
    templateEffect.Emit(position, rotation, context, [&started](const Vimo::TaskRef& task) {
      started = Eng::Handle<T>(task.As<T>());
    });
    return started;
  }

  Eng::Device device;
  Eng::Device::Scope scope;
};

}  // namespace Quarn::Engine::Effects::Testing
