#pragma once
// The melt-ice activity's controller and state.
//
//   set-up    the state: ActivityStarted; the environment (its heroes); one
//             of the object templates, drawn from the engine's generator
//             (seeded alike on every device of a lesson); the controller
//             from it. OnInit: the blocks (targets by their Target), the
//             sign hero, the sun (registered for mirroring; on the deciding
//             device it listens to its rotations), the sign's text, the
//             intro, a hint after 6 s
//   rotation  (deciding device only) the first unmelted block the beam hits
//             is heated; none: nothing heated and the hint again after 6 s
//   melting   a target block hides every other unmelted block; the last one
//             finishes the activity (final phrases, the right-answer
//             animation, ready at once, completed 6 s later); before it a
//             short right-answer animation and the hint after 6 s. Any other
//             block is a mistake (wrong-answer animation, the block's word
//             then a wrong-answer phrase, the hint after 3 s), unless every
//             target is already done
//   hint      a hand turning a faded copy of the beam from the sun towards a
//             block not yet melted, picked by the device's own generator
//             (hints are cosmetic and start at moments only the deciding
//             device knows, so they draw nothing from the shared one)
//
// Watching devices run no rotation handling and no heat loop: the heated
// block and its heat reach them through the sun's sync item, and their
// blocks melt with the same hiding, phrases, mistakes and completion.
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/english/melt_ice/velmora_melt_ice_activity.h"
#include "velmora/english/melt_ice/velmora_melt_ice_item_controller.h"
#include "velmora/english/melt_ice/velmora_melt_ice_sun_controller.h"

namespace Halcyra::Velmora::English::Activities::MeltIce {

class VelmoraMeltIceController : public VelmoraActivityController<VelmoraMeltIceActivity> {
  SYSTEM_CLASS(VelmoraMeltIceController, "Halcyra.Velmora.English.Activities.MeltIce.VelmoraMeltIceController",
               VelmoraActivityController<VelmoraMeltIceActivity>)

 public:
  using ItemPtr = std::shared_ptr<VelmoraMeltIceItemController>;
  using Hint = Halcyra::Velmora::Core::Activities::VelmoraRotateTutorialController;
  static constexpr float HintDelay = 6.0f;
  static constexpr float HintDelayAfterMistake = 3.0f;
  static constexpr float HintRepeat = 5.0f;
  static constexpr float CompletionDelay = 6.0f;
  static constexpr const char* RayCopyName = "RayCopy";

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraMeltIceController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraMeltIceHierarchy>& Hierarchy() const { return _hierarchy; }
  const std::vector<ItemPtr>& Items() const { return *_items; }
  const std::shared_ptr<VelmoraMeltIceSunController>& Sun() const { return _sun; }
  // No block is both a target and not completed.
  bool IsAllCompleted() const;
  // The running hint (none between hints).
  const std::shared_ptr<Hint>& Tutorial() const { return _tutorial.Value(); }
  // The wrong-answer phrase played last (empty before the first mistake).
  const std::string& LastWrongAnswer() const { return _lastWrongAnswer; }

  void StartTutorial(float delay);

 protected:
  void OnInit() override;
  // The beam's angle, the heated block, each block's heat, melting and
  // hiding, the sign hero's last animation, the last wrong-answer phrase.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateItems();
  void CreateSun();
  void HandleRotated(VelmoraMeltIceSunController& sun);
  void HandleItemCompleted(VelmoraMeltIceItemController& item);

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraMeltIceHierarchy> _hierarchy;
  Quarn::Disposable::DisposableToken<Hint> _tutorial;
  std::shared_ptr<std::vector<ItemPtr>> _items = std::make_shared<std::vector<ItemPtr>>();
  std::shared_ptr<VelmoraMeltIceSunController> _sun;
  std::shared_ptr<VelmoraHeroController> _signHero;
  std::string _lastWrongAnswer;
};

class VelmoraMeltIceActivityState final : public VelmoraActivityStateBase<VelmoraMeltIceActivity> {
  SYSTEM_CLASS(VelmoraMeltIceActivityState, "Halcyra.Velmora.English.Activities.MeltIce.VelmoraMeltIceActivityState",
               VelmoraActivityStateBase<VelmoraMeltIceActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraMeltIceActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraMeltIceController>& MeltIceController() const { return _controller; }
  // The object template drawn (-1 before Start).
  int ChosenTemplate() const { return _chosenTemplate; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraMeltIceController> _controller;
  int _chosenTemplate = -1;
};

}  // namespace Halcyra::Velmora::English::Activities::MeltIce
