#pragma once
// The berries-in-the-mixer activity's controller and state.
//
//   set-up   the state: one of the object templates, drawn from the
//            engine's generator; the controller from it. OnInit: a bowl
//            controller per bowl in template order, each registered for
//            mirroring; the berry sets (a key per bowl, then a key per
//            berry template, stably sorted: the first shuffled bowl gets
//            the first set of Target items with the first shuffled berry
//            kind; then a key per set, and the second shuffled bowl gets
//            the first shuffled set of another count with the second kind);
//            the intro; the mixer shows the target; a hint after 2 s
//   tip      a bowl released: every bowl locked, the mixer's hint off, the
//            hand gone; the berries fall, one sound per frame in which the
//            count below the mixer line changed; once all are below it the
//            mixer blends (2.6 s) and drains (3.3 s right, 1.2 s wrong)
//   juice    right: a right-answer phrase, the heroes' right answer, ready
//            to complete; the completion when the mixer is done. Wrong: the
//            heroes' wrong answer, a wrong-answer phrase; when the mixer is
//            done a mistake, the bowls out (2 s), new sets, the bowls back
//            (2 s), the hint label and a hint 2 s later; the round trip
//            runs on the frame clock
//   hint     a tapping hand at a bowl drawn by a key each (right or wrong
//            alike), after the delay, repeating until disposed
//   catch up a press on a bowl first lands what still runs of the attempt
//            before (the pour, the mixer, the round trip): a watching
//            device's clock runs behind the pupil's, whose bowls take a
//            press only once all of it is over, so the new sets and the
//            hint are drawn before the press there too
//
// Every draw (template, shuffles, hint bowls, phrases, the heroes' right
// answer) comes from the engine's generator in the order of the replayed
// input, so every device of a lesson makes the same draws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/berries_in_mixer/velmora_count_berries_in_mixer_activity.h"
#include "velmora/math/berries_in_mixer/velmora_count_berries_in_mixer_bowl_controller.h"
#include "velmora/math/berries_in_mixer/velmora_count_berries_in_mixer_mixer_controller.h"

namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer {

class VelmoraCountBerriesInMixerController final : public VelmoraActivityController<VelmoraCountBerriesInMixerActivity> {
  SYSTEM_CLASS(VelmoraCountBerriesInMixerController,
               "Halcyra.Velmora.Math.Activities.CountBerriesInMixer.VelmoraCountBerriesInMixerController",
               VelmoraActivityController<VelmoraCountBerriesInMixerActivity>)

 public:
  using BowlPtr = std::shared_ptr<VelmoraCountBerriesInMixerBowlController>;
  using Hint = Halcyra::Velmora::Core::Activities::VelmoraClickTutorialHandController;
  static constexpr float HintDelay = 2.0f;

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraCountBerriesInMixerController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraCountBerriesInMixerHierarchy>& Hierarchy() const { return _hierarchy; }
  // The bowls in template order.
  const std::vector<BowlPtr>& Bowls() const { return _bowls; }
  const std::shared_ptr<VelmoraCountBerriesInMixerMixerController>& Mixer() const { return _mixer; }
  const std::shared_ptr<Hint>& Tutorial() const { return _tutorial.Value(); }
  // The bowl the running hint points at (none between hints).
  const BowlPtr& HintBowl() const { return _hintBowl; }
  // The last pour was the right bowl.
  bool Completed() const { return _completed; }
  // The berry template each bowl was filled with last (-1: none), in bowl order.
  const std::vector<int>& BerryKinds() const { return _berryKinds; }
  const std::string& LastPhrase() const { return _lastPhrase; }

  void CreateBowls();
  void CreateBerrySets();
  void PlayTutorial(float delay);
  void MoveBowlBack();
  void HandleBowlTilted(bool right);
  void HandleBerryFault();
  void HandleAllBerriesFault(const BerriesFaultResult& result);
  void HandleJuiceReady();
  void HandleAnimationCompleted();
  void CatchUp();

 protected:
  void OnInit() override;
  // Each bowl's set (right or not, its size and berry kind), whether it is
  // pressed or locked, the hint's bowl, the last phrase and the last pour's
  // answer. The pour's end is timed from the press alike on every device
  // (the bowl controller says how), so what follows it comes on the same
  // frame after the input everywhere.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  int IndexOf(const VelmoraCountBerriesInMixerBowlController* bowl) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraCountBerriesInMixerHierarchy> _hierarchy;
  Quarn::Disposable::DisposableToken<Hint> _tutorial;
  std::shared_ptr<VelmoraCountBerriesInMixerMixerController> _mixer;
  std::vector<BowlPtr> _bowls;
  std::vector<int> _berryKinds;
  BowlPtr _hintBowl;
  // The bowls' round trip running (out, then back).
  Tweening::TweenPtr _roundTrip;
  std::string _lastPhrase;
  bool _completed = false;
};

class VelmoraCountBerriesInMixerState final : public VelmoraActivityStateBase<VelmoraCountBerriesInMixerActivity> {
  SYSTEM_CLASS(VelmoraCountBerriesInMixerState,
               "Halcyra.Velmora.Math.Activities.CountBerriesInMixer.VelmoraCountBerriesInMixerState",
               VelmoraActivityStateBase<VelmoraCountBerriesInMixerActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraCountBerriesInMixerState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraCountBerriesInMixerController>& BerriesController() const { return _controller; }
  // The object template drawn (-1 before Start).
  std::int32_t ChosenTemplate() const { return _chosenTemplate; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraCountBerriesInMixerController> _controller;
  std::int32_t _chosenTemplate = -1;
};

// The folder's classes, in the registry.
void RegisterCountBerriesInMixerTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer
