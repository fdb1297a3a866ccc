#pragma once
// The kites activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); the
//            one object template; the controller from it (with a hero
//            controller of its own for the template's mascot). OnInit: the
//            kites found among the template's children, sorted by a random
//            float each (drawn in the order they were found); the first
//            CountTargetNumbers carry TargetNumber, each other one a number
//            drawn from 0..MaxNumber without the target; per kite the number
//            (others only), then its colour; every kite registered for
//            mirroring in that order; the hint (6 s), then the intro
//   tap      each kite reacts once. Right: the right-kite sound, the kite
//            lights up; with targets left the hint moves to the next one
//            (6 s). The last right one: "RightAnswer_1" on the heroes, the
//            hint gone, the finish, a right-answer phrase, ready to complete.
//            Wrong: the wrong-kite sound, "WrongAnswer_1" on the heroes and
//            the mascot, a wrong-answer phrase, the kite shakes and flies
//            off (its fly-away sound after 1 s), the hint again (6 s), a
//            mistake
//   finish   the unmarked kites fly off at once (no sound); the right kites
//            in tap order spread to 0, 360/n, 2*360/n ... degrees from
//            straight up and gather, the first tapped one carrying the
//            mascot on the final paths; the fly-together sound; the
//            completion 6 s after the last right tap
//   hint     a tap hand on the first kite in set-up order that is a target
//            and not yet tapped
//
// Every draw (the order, numbers, colours, phrases) comes from the engine's
// generator, in set-up order and then in the order of the replayed taps, so
// every device of a lesson makes the same draws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/kites/velmora_number_on_kite_controller.h"
#include "velmora/math/kites/velmora_pick_number_on_kite_activity.h"

namespace Halcyra::Velmora::Math::Activities::Kites {

class VelmoraPickNumberOnKiteController final : public VelmoraActivityController<VelmoraPickNumberOnKiteActivity> {
  SYSTEM_CLASS(VelmoraPickNumberOnKiteController,
               "Halcyra.Velmora.Math.Activities.Kites.VelmoraPickNumberOnKiteController",
               VelmoraActivityController<VelmoraPickNumberOnKiteActivity>)

 public:
  using ItemPtr = std::shared_ptr<VelmoraNumberOnKiteController>;
  using Hand = Halcyra::Velmora::Core::Activities::VelmoraClickTutorialHandController;
  static constexpr float HintDelay = 6.0f;
  static constexpr float CompleteDelay = 6.0f;

  // Instantiates the object template (owned), takes its hierarchy and makes
  // the mascot's hero controller.
  explicit VelmoraPickNumberOnKiteController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraPickNumberOnKiteHierarchy>& Hierarchy() const { return _hierarchy; }
  const std::shared_ptr<VelmoraHeroController>& Pimbo() const { return _pimbo; }
  // Every kite, in set-up (shuffled) order.
  const std::vector<ItemPtr>& Items() const { return _items; }
  // The right kites, in the order they were tapped.
  const std::vector<ItemPtr>& RightItems() const { return _rightItems; }
  // The running hint hand and the kite it points at (none without a hint).
  const std::shared_ptr<Hand>& TutorialHand() const { return _tutorialHand; }
  const ItemPtr& HintItem() const { return _hintItem; }
  // The last kite sound played for a tap and the last phrase (empty before
  // any).
  const std::string& LastTapSound() const { return _lastTapSound; }
  const std::string& LastPhrase() const { return _lastPhrase; }
  // Whether every target kite has been tapped.
  bool Finished() const;

  void StartTutorial();
  void HandleNumberOnKiteSelected(VelmoraNumberOnKiteController& kite);
  void HandleFlyAwayStarted();
  void PlayFinishAndComplete();

 protected:
  void OnInit() override;
  // Each kite's number, target, marked, reacts, colour and selection, the
  // right kites in tap order, the hint's kite, the last tap sound and
  // phrase.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  bool CanBePlayed(std::size_t kites) const;
  void CreateItems();
  void PlaySound(const Eng::Handle<Eng::AudioClip>& clip);
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  void DisposeHint();
  int IndexOf(const VelmoraNumberOnKiteController* item) const;

  Eng::Handle<Eng::SceneObject> _activitySceneObject;
  Eng::Handle<VelmoraPickNumberOnKiteHierarchy> _hierarchy;
  std::shared_ptr<VelmoraHeroController> _pimbo;
  std::vector<ItemPtr> _items;
  std::vector<ItemPtr> _rightItems;
  std::shared_ptr<Hand> _tutorialHand;
  ItemPtr _hintItem;
  std::string _lastTapSound;
  std::string _lastPhrase;
};

class VelmoraPickNumberOnKiteActivityState final : public VelmoraActivityStateBase<VelmoraPickNumberOnKiteActivity> {
  SYSTEM_CLASS(VelmoraPickNumberOnKiteActivityState,
               "Halcyra.Velmora.Math.Activities.Kites.VelmoraPickNumberOnKiteActivityState",
               VelmoraActivityStateBase<VelmoraPickNumberOnKiteActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraPickNumberOnKiteActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraPickNumberOnKiteController>& KitesController() const { return _controller; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraPickNumberOnKiteController> _controller;
};

// The folder's classes, in the registry.
void RegisterKitesTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::Kites
