#pragma once
// The conveyor activity's controller and state.
//
//   set-up   the state: the one object template (no draw), the controller
//            from it. OnInit: the bees (animator "Index" = their index),
//            then an attempt's fruits (CreateItems), the machine's "Number"
//            = Target, the intro
//   attempt  CreateItems: the fruit set drawn from [0, Fruits), the
//            controller registered for mirroring (the start press), one
//            fruit per position in order (each draws its appear delay and
//            is registered, a drag item), the sets' template fruits
//            hidden, a hint after 6 s
//   choose   a fruit's release: its bee (the first left of MiddleOfTree, else
//            the second) colours it, the start button is armed at the first
//            one, a hint after 6 s. A coloured fruit falls onto the belt
//            (FruitFallAudioClip when it lands)
//   start    the press (once per attempt): "GateOpen" and "Button", the
//            press clip, the belt at speed 1, the door 2 up in 0.2 s, every
//            fruit locked, the gate opened to the nearest chosen fruit in
//            EnterZone (looked for every 0.1 s until one is there)
//   count    each fruit in the machine: the belt stops, the number spoken,
//            "LampGreen" (up to Target) or "LampRed"; 1 s later the next one
//            is let in, or the verdict; too few chosen: the machine counts
//            on to Target in red, 1 s apart, then the verdict
//   verdict  DoWork: the gate closes, every fruit hides, a mistake unless
//            exactly Target were chosen, "Work" and the jam or garbage clip;
//            2 s later the machine rests. Right: ready to complete,
//            "LampGreen", the jar slides out 6 units in 4 s (the belt
//            backwards at 0.4) and the activity completes; a right-answer
//            phrase and the heroes' right answer. Wrong: the garbage 0.5 s
//            later, the heroes' wrong answer, a wrong-answer phrase then the
//            task again, and 4 s later a fresh attempt (Restart)
//   hint     a tap hand, after the delay and again every cycle: on a fruit
//            not chosen (a random key each, the smallest), or on the start
//            button once Target fruits are chosen
//
// Every draw comes from the engine's generator in this order, on every
// device: set-up (fruit set, the appear delays, the hint's keys), the
// hint's keys at each choice, the phrases and the heroes' right answer at
// the verdict, and each restart's set-up. Every delayed step is owned by
// the controller and runs on unscaled time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/conveyor/velmora_conveyor_activity.h"
#include "velmora/math/conveyor/velmora_conveyor_item_controller.h"

namespace Halcyra::Velmora::Math::Activities::Conveyor {

class VelmoraConveyorController final : public VelmoraActivityController<VelmoraConveyorActivity>,
                                        public virtual IPointerClickController {
  SYSTEM_CLASS(VelmoraConveyorController, "Halcyra.Velmora.Math.Activities.Conveyor.VelmoraConveyorController",
               VelmoraActivityController<VelmoraConveyorActivity>, IPointerClickController)

 public:
  using ItemPtr = std::shared_ptr<VelmoraConveyorItemController>;
  using BeePtr = std::shared_ptr<VelmoraConveyorBeeController>;
  using Hand = Halcyra::Velmora::Core::Activities::VelmoraClickTutorialHandController;
  static constexpr float HintDelay = 6.0f;
  static constexpr float WaitStep = 0.1f;
  static constexpr float DoorLift = 2.0f;
  static constexpr float DoorDuration = 0.2f;
  static constexpr float CountDuration = 1.0f;
  static constexpr float WorkDuration = 2.0f;
  static constexpr float GarbageDelay = 0.5f;
  static constexpr float RestartDelay = 4.0f;
  static constexpr float BeltFactor = -2.0f;
  static constexpr float PotStartX = -5.0f;
  static constexpr float PotTravel = 6.0f;
  static constexpr float PotDuration = 4.0f;
  static constexpr float BackwardsSpeed = -0.4f;
  // The machine's animator parameters, hashed once.
  static std::int32_t NumberId();
  static std::int32_t GateOpenId();
  static std::int32_t ButtonId();
  static std::int32_t SpeedId();
  static std::int32_t WorkId();
  static std::int32_t LampGreenId();
  static std::int32_t LampRedId();

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraConveyorController(Eng::Handle<Eng::SceneObject> objectTemplate);

  bool IsClickDisabled() const override { return _isClickDisabled; }
  void SetIsClickDisabled(bool value) override { _isClickDisabled = value; }
  PositionEvent& Click() override { return _click; }
  // The start press, local or replayed: taken once per attempt.
  void OnHandlePointerClick(Eng::Vector3 position) override;

  const Eng::Handle<VelmoraConveyorHierarchy>& Hierarchy() const { return _hierarchy; }
  const std::vector<BeePtr>& Bees() const { return _bees; }
  // The fruits of the current attempt, in position order.
  const std::vector<ItemPtr>& Items() const { return _items; }
  std::int32_t ClickedItems() const { return _clickedItems; }
  std::int32_t EnteredItems() const { return _enteredItems; }
  std::int32_t SelectedFruitIndex() const { return _selectedFruitIndex; }
  // Attempts begun (1 after set-up).
  std::int32_t Attempt() const { return _attempt; }
  // Whether the start button is armed (a fruit chosen, not yet pressed).
  bool StartArmed() const { return static_cast<bool>(_startSubscription); }
  bool Started() const { return _started; }
  // The verdict of the attempt: 0 none yet, 1 jam, -1 garbage.
  std::int32_t Verdict() const { return _verdict; }
  // The running hint and its target: a fruit's index, -2 the start button,
  // -1 none.
  const std::shared_ptr<Hand>& TutorialHand() const { return _tutorialHand; }
  std::int32_t HintTarget() const { return _hintTarget; }
  // The one-shot clips and the machine's spoken numbers, in order; the last
  // phrase played.
  const std::vector<std::string>& Sounds() const { return _sounds; }
  const std::vector<std::int32_t>& SpokenNumbers() const { return _spoken; }
  const std::string& LastPhrase() const { return _lastPhrase; }

 protected:
  void OnInit() override;
  // The attempt, the fruit set, each fruit's chosen, locked and listening
  // flags, the chosen count, the start, the verdict, the hint's target and
  // the last phrase: what follows from the input.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateBees();
  void CreateItems();
  void HandleItemClicked(VelmoraConveyorItemController& item);
  void HandleConveyorPointerClicked(const Eng::PointerEventDataPtr& e);
  void AllowNearest();
  void HandleDropped();
  void HandleEnteredInMachine(const ItemPtr& currentItem);
  void DoWork();
  void Restart();
  void SetConveyorSpeed(float speed);
  void StartTutorial(float delay);
  void DisposeHint();
  void PlayOnce(const Eng::Handle<Eng::AudioClip>& clip);
  void SpeakNumber(std::int32_t number);
  const AudioClipReferencePtr& Pick(const std::vector<AudioClipReferencePtr>& phrases);
  void DisposeItems();
  void Later(float delay, std::function<void()> step);
  ItemPtr Find(const VelmoraConveyorItemController& item) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraConveyorHierarchy> _hierarchy;
  std::vector<BeePtr> _bees;
  std::vector<ItemPtr> _items;
  std::int32_t _clickedItems = 0;
  std::int32_t _enteredItems = 0;
  std::int32_t _selectedFruitIndex = -1;
  std::int32_t _attempt = 0;
  std::int32_t _verdict = 0;
  std::shared_ptr<Hand> _tutorialHand;
  std::int32_t _hintTarget = -1;
  bool _busy = false;
  bool _started = false;
  bool _isClickDisabled = false;
  System::SubscriptionPtr _startSubscription;
  PositionEvent _click;
  std::vector<std::string> _sounds;
  std::vector<std::int32_t> _spoken;
  std::string _lastPhrase;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class VelmoraConveyorActivityState final : public VelmoraActivityStateBase<VelmoraConveyorActivity> {
  SYSTEM_CLASS(VelmoraConveyorActivityState, "Halcyra.Velmora.Math.Activities.Conveyor.VelmoraConveyorActivityState",
               VelmoraActivityStateBase<VelmoraConveyorActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraConveyorActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraConveyorController>& ConveyorController() const { return _controller; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraConveyorController> _controller;
};

// The folder's classes, in the registry.
void RegisterConveyorTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::Conveyor
