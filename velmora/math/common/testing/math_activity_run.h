#pragma once
// A math activity kind started offline on a test device, for the kinds'
// rules tests: the course's math context, a level pack holding the
// description's templates (loaded from the kind's content folder by file
// name), the completions reported ("successful N" / "failed N") and the
// ready-to-complete signals counted.
//
//   Testing::VelmoraDevice d("device", seed);
//   MathActivityRun<MyActivity, MyState> run("Velmora/Math/Activities/My/", "My_3", "Velmora/Math/Levels/L");
//   run.Start();          // or Start(seed): the engine's generator seeded just before
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/animation/animator.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Testing {

// The order of `count` entries by a key drawn for each from the engine's
// generator, in list order, equal keys keeping their order: what a kind's
// set-up shuffle or hint choice gives, for tests that replay the draws.
inline std::vector<std::size_t> KeyOrder(std::size_t count) {
  std::vector<std::pair<float, std::size_t>> keyed;
  for (std::size_t i = 0; i < count; ++i) keyed.emplace_back(Eng::Random::Value(), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::size_t> order;
  for (const auto& entry : keyed) order.push_back(entry.second);
  return order;
}

template <class Description, class State>
struct MathActivityRun {
  // On the current device, whose course context `provider` is.
  MathActivityRun(std::shared_ptr<DedoreruzVelmoraContextProvider> contextProvider, const std::string& folder,
                  const std::string& name, const std::string& levelPath)
      : provider(std::move(contextProvider)) {
    description = Eng::Resources::Load<Description>(folder + name);
    levelPack = std::make_shared<MemoryPack>();
    auto add = [&](const SceneObjectReferencePtr& reference) {
      if (!reference || reference->IsNull()) return;
      levelPack->assets[reference->Path()] = Eng::Resources::Load<Eng::SceneObject>(folder + Math::Activities::FileStem(reference->Path()));
    };
    add(description->EnvironmentPrefab);
    add(description->ObjectPrefab);
    for (const auto& prefab : description->ObjectPrefabs) add(prefab);
    level = Eng::Resources::Load<VelmoraLevelDescription>(levelPath);
    context = std::make_shared<LevelVelmoraStateContext>(provider, level, levelPack);
    provider->Signals()->ActivityCompleted.Subscribe(
        [this](const SectionHandle&, const LevelHandle&, const ActivityHandle&,
               const VelmoraSignals::ActivityResultPtr& result) {
          reports.push_back(std::string(result->Successful ? "successful " : "failed ") +
                            std::to_string(result->Mistakes));
        });
    context->Signals()->ActivityReadyToComplete.Subscribe([this] { ++readyToComplete; });
  }

  // The signals hold this object: it stays where it was made.
  MathActivityRun(const MathActivityRun&) = delete;
  MathActivityRun& operator=(const MathActivityRun&) = delete;

  // The state from the factory, started; with a seed, the engine's
  // generator is seeded just before (so a test can replay the draws).
  std::shared_ptr<State> Start(std::optional<std::int32_t> seed = std::nullopt) {
    state = std::dynamic_pointer_cast<State>(context->ActivityStateFactory().CreateState(description));
    if (seed) Eng::Random::InitState(*seed);
    context->StateMachine().ChangeState(state);
    return state;
  }

  // What was set on an animator ("SetTrigger X", "SetFloat Y 1", ...), in
  // order.
  static std::vector<std::string> Animations(const Eng::Handle<Eng::Animator>& animator) {
    std::vector<std::string> lines;
    if (animator)
      for (const auto& entry : animator->History())
        if (entry.rfind("Set", 0) == 0) lines.push_back(entry);
    return lines;
  }
  // The same of every hero of the started state, hero by hero.
  std::vector<std::string> HeroAnimations() const {
    std::vector<std::string> lines;
    if (state)
      for (const auto& hero : state->HeroControllers())
        for (const auto& entry : Animations(hero->Hierarchy()->Animator)) lines.push_back(entry);
    return lines;
  }

  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
  Eng::Handle<Description> description;
  std::shared_ptr<MemoryPack> levelPack;
  LevelHandle level;
  std::shared_ptr<LevelVelmoraStateContext> context;
  std::shared_ptr<State> state;
  std::vector<std::string> reports;
  int readyToComplete = 0;
};

}  // namespace Halcyra::Velmora::Testing
