#pragma once
// The tennis activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); the
//            one object template; the controller from it. OnInit: the
//            machines, then the packs, each ordered by a random key per
//            entry; the right pack is the first with TargetNumber balls,
//            the others those of another count and kind, no kind twice
//            among the first (machines - 1); every pack hidden; machine k
//            gets the right pack for k = 0, else other pack k - 1, and is
//            registered for mirroring in that order; the intro; the
//            racket's "Number"; the hint (6 s)
//   tap      the hint gone, every other unused machine rolls away; when the
//            machine has loaded: "ShowGun", the racket's "Speed" and
//            "Correct"; per ball j (s = Speed): the ball targets reordered
//            by a key each (the ball's the first, the racket's the first on
//            the right machine, the second on another), 0.3 / s, the number
//            j + 1 spoken and the ball fired, the racket to its target in
//            0.4 / s, its "ShootLeft" (target x < 0) or "ShootRight",
//            0.4398 / s and 0.2932 / s; then the set's end and the racket
//            back in 0.5 s
//   right    at the firing's start the heroes' right answer, "Idle" 5 s
//            later, ready to complete; at the end the machine sinks, a
//            right-answer phrase, the completion 3 s later
//   wrong    at the end the machine sinks, the other unused machines roll
//            back, "WrongAnswer_1" on the heroes, a wrong-answer phrase,
//            the hint again (6 s); no mistake is counted
//   hint     a tap hand on the pack of an unused machine, chosen by a
//            random key each
//   catch up a tap first lands what still runs of the tap before (the
//            loading, the firing with its draws, the set's end, the machines'
//            rolls): the playing device's machines listen only once all of
//            it is over, and a watching device's clock runs behind
//
// Every draw comes from the engine's generator, in set-up order and then in
// the order of the replayed taps, so every device makes the same draws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/tennis/velmora_tennis_activity.h"
#include "velmora/math/tennis/velmora_tennis_loader_controller.h"

namespace Halcyra::Velmora::Math::Activities::Tennis {

class VelmoraTennisController final : public VelmoraActivityController<VelmoraTennisActivity> {
  SYSTEM_CLASS(VelmoraTennisController, "Halcyra.Velmora.Math.Activities.Tennis.VelmoraTennisController",
               VelmoraActivityController<VelmoraTennisActivity>)

 public:
  using LoaderPtr = std::shared_ptr<VelmoraTennisLoaderController>;
  using Hand = Halcyra::Velmora::Core::Activities::VelmoraClickTutorialHandController;
  static constexpr float FirstHintDelay = 6.0f;
  static constexpr float BallWait = 0.3f;
  static constexpr float RacketMove = 0.4f;
  static constexpr float AfterShot = 0.4398f;
  static constexpr float AfterShotRest = 0.2932f;
  static constexpr float RacketBack = 0.5f;
  static constexpr float IdleDelay = 5.0f;
  static constexpr float CompleteDelay = 3.0f;
  // The racket's animator parameters, hashed once.
  static std::int32_t NumberId();
  static std::int32_t CorrectId();

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraTennisController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraTennisHierarchy>& Hierarchy() const { return _hierarchy; }
  // The machines in set-up (shuffled) order: the right one first.
  const std::vector<LoaderPtr>& Loaders() const { return _loaders; }
  // The running hint and the machine it points at (none without a hint).
  const std::shared_ptr<Hand>& TutorialHand() const { return _tutorialHand; }
  const LoaderPtr& HintLoader() const { return _hintLoader; }
  // The machines tapped, in order.
  const std::vector<LoaderPtr>& Tapped() const { return _tapped; }
  // The last phrase drawn (empty before any).
  const std::string& LastPhrase() const { return _lastPhrase; }
  // The right machine has been tapped.
  bool IsSolved() const;
  // A tapped machine is still loading or firing.
  bool IsFiring() const { return _firing; }

 protected:
  void OnInit() override;
  // Each machine's pack (kind and balls), target and used flags, the
  // machines tapped in order and the racket's number: the consequences of
  // the input, not the firing's clock.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateLoaders();
  void StartTutorial(float delay);
  void DisposeHint();
  void HandleLoaderSelected(VelmoraTennisLoaderController& loader);
  void HandleLoaderLoaded(VelmoraTennisLoaderController& loader);
  void HandleSetCompleted(VelmoraTennisLoaderController& loader);
  void CatchUp();
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  LoaderPtr Find(const VelmoraTennisLoaderController& loader) const;
  int IndexOf(const VelmoraTennisLoaderController* loader) const;
  float SpeedOf() const;

  Eng::Handle<Eng::SceneObject> _activitySceneObject;
  Eng::Handle<VelmoraTennisHierarchy> _hierarchy;
  std::vector<LoaderPtr> _loaders;
  std::vector<LoaderPtr> _tapped;
  std::shared_ptr<Hand> _tutorialHand;
  LoaderPtr _hintLoader;
  std::string _lastPhrase;
  bool _firing = false;
  Tweening::TweenPtr _firingRun;
};

class VelmoraTennisActivityState final : public VelmoraActivityStateBase<VelmoraTennisActivity> {
  SYSTEM_CLASS(VelmoraTennisActivityState, "Halcyra.Velmora.Math.Activities.Tennis.VelmoraTennisActivityState",
               VelmoraActivityStateBase<VelmoraTennisActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraTennisActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraTennisController>& TennisController() const { return _controller; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraTennisController> _controller;
};

// The folder's classes, in the registry.
void RegisterTennisTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::Tennis
