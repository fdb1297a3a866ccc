#pragma once
// The dice cup activity's controller and state.
//
//   set-up   the state: the environment (its heroes), the one object
//            template, the controller. OnInit: the dice in a random order,
//            the slots in a random order, the other numbers (1 to MaxNumber
//            without TargetNumber) in a random order (each order a key per
//            entry from the engine's generator, in that sequence); die i
//            shows TargetNumber when i < TargetCount (a target), otherwise
//            the other number at i modulo their count, and rests at the
//            i-th slot; each die registered for mirroring; the intro; the
//            cup's touch area hidden, and 2 s later the cup (registered too)
//   shaken   the drop sound; 2 s later the find-the-number phrase, the
//            spring sound, and every die tappable, gliding to its slot
//   tap      the click sound and the die's glow. A target with targets
//            left: "RightAnswer_Short". The last target: the hint gone, the
//            other dice shrink away (no longer tappable), "RightAnswer_1", a
//            right-answer phrase, ready to complete, completed 3 s later.
//            Any other die: "WrongAnswer_1", a wrong-answer phrase, the tap
//            hint at once; no mistake is counted
//   hint     a tap hand on the first die still tappable in an order drawn
//            with a key per die
//
// Every draw of the game (orders, rattle intervals, phrases, hint dice)
// comes from the engine's generator, in set-up order and then in the order
// of the replayed taps; which rattle sound plays is each device's own draw.
// A die tap replayed on a device that has not let the dice out yet lets
// them out first (the shake finished, the dice tappable), so the tap is
// judged as on the playing device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/dice_cup/glass_shaker_controller.h"
#include "velmora/math/dice_cup/velmora_find_numbers_cubes_activity.h"
#include "velmora/math/dice_cup/velmora_find_numbers_cubes_item_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes {

class VelmoraFindNumbersCubesController final : public VelmoraActivityController<VelmoraFindNumbersCubesActivity> {
  SYSTEM_CLASS(VelmoraFindNumbersCubesController,
               "Halcyra.Velmora.Math.Activities.FindNumbersCubes.VelmoraFindNumbersCubesController",
               VelmoraActivityController<VelmoraFindNumbersCubesActivity>)

 public:
  using ItemPtr = std::shared_ptr<VelmoraFindNumbersCubesItemController>;
  using Hand = Halcyra::Velmora::Core::Activities::VelmoraClickTutorialHandController;
  static constexpr float DragZoneDelay = 2.0f;
  static constexpr float DiceOutDelay = 2.0f;
  static constexpr float CompleteDelay = 3.0f;

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraFindNumbersCubesController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraFindNumbersCubesHierarchy>& Hierarchy() const { return _hierarchy; }
  // The dice in their drawn order.
  const std::vector<ItemPtr>& Items() const { return _items; }
  // The other numbers in their drawn order.
  const std::vector<int>& OtherNumbers() const { return _otherNumbers; }
  // The cup (none in the first 2 s).
  // The cup once it has come (none before).
  std::shared_ptr<GlassShakerController> Glass() const { return _glassStarted ? _glass : nullptr; }
  // The dice are out and tappable.
  bool AreDiceOut() const { return _diceOut; }
  // Every target die has been tapped.
  bool IsSolved() const { return _solved; }
  const std::shared_ptr<Hand>& TutorialHand() const { return _tutorialHand; }
  const ItemPtr& HintItem() const { return _hintItem; }
  // The last phrase, one-shot sound and hero trigger of the game (empty
  // before any).
  const std::string& LastPhrase() const { return _lastPhrase; }
  const std::string& LastSound() const { return _lastSound; }
  const std::string& LastReaction() const { return _lastReaction; }

  void CreateGlass();
  void EnableDragZone();
  void HandleShakeFinished();
  void HandleSelected(VelmoraFindNumbersCubesItemController& item);
  void StartTutorial(float delay);

 protected:
  void OnInit() override;
  // Each die's number, target flag, slot, tapped and hiding flags; the
  // cup's crossings and asked offset; the hint's die, the last phrase and
  // hero trigger, whether it is solved.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateItems();
  void LetDiceOut();
  void BeforeFirstTap();
  void PlayOneShot(const Eng::Handle<Eng::AudioClip>& clip);
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  void PlayReaction(const std::string& trigger);
  void DisposeHint();
  int IndexOf(const ItemPtr& item) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraFindNumbersCubesHierarchy> _hierarchy;
  std::vector<ItemPtr> _items;
  std::vector<int> _otherNumbers;
  std::shared_ptr<GlassShakerController> _glass;
  bool _glassStarted = false;
  Tweening::TweenPtr _diceOutCall;
  bool _diceOut = false;
  bool _solved = false;
  std::shared_ptr<Hand> _tutorialHand;
  ItemPtr _hintItem;
  std::string _lastPhrase;
  std::string _lastSound;
  std::string _lastReaction;
};

class VelmoraFindNumbersCubesActivityState final : public VelmoraActivityStateBase<VelmoraFindNumbersCubesActivity> {
  SYSTEM_CLASS(VelmoraFindNumbersCubesActivityState,
               "Halcyra.Velmora.Math.Activities.FindNumbersCubes.VelmoraFindNumbersCubesActivityState",
               VelmoraActivityStateBase<VelmoraFindNumbersCubesActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraFindNumbersCubesActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraFindNumbersCubesController>& FindNumbersCubesController() const { return _controller; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraFindNumbersCubesController> _controller;
};

// The folder's classes, in the registry.
void RegisterFindNumbersCubesTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes
