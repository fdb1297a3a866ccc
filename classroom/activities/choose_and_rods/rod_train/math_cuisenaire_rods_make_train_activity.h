#pragma once
// Rod train: empty rails along the yellow rod (5 units), an inventory with
// one rod (a wagon) of each length from 1 up, and a monkey. The child
// builds a train on the rails, from the rod's start, exactly as long as
// the yellow rod and of exactly "number" wagons: an inventory rod dragged
// onto the rails (or tapped) adds a wagon of its length at the train's end;
// a train wagon dragged back onto the inventory leaves, and the train closes
// the gap. A wagon that would make the train longer than the yellow rod is
// refused with an error sound. On success the monkey rides the first wagon
// as the train drives away. The work on mistakes differs by "number".
//
// Online both drag logics and every wagon's picture, outline and back stay
// out of mirroring; the wagons' draggables are mirrored, so each device
// runs its own train from the playing device's drags.
#include <cstdint>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/numberpath/number_props.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/props/activity_props.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathCuisenaireRodsMakeTrainActivity : public MathNumberActivity {
  SYSTEM_CLASS(MathCuisenaireRodsMakeTrainActivity,
               "Halcyra.App.Classroom.Activities.MathCuisenaireRodsMakeTrainActivity", MathNumberActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathCuisenaireRodsMakeTrain",
                                           "Classroom/Activities/ChooseAndRods/MathCuisenaireRodsMakeTrain"};
  using Draggable = Halcyra::Lib::Util::BaseDraggableObject;

  static void Describe(auto& t) {
    using C = MathCuisenaireRodsMakeTrainActivity;
    t.Field("_trainWagons", &C::_trainWagons)
        .Field("_inventoryWagons", &C::_inventoryWagons)
        .Field("_rails", &C::_rails)
        .Field("_inventory", &C::_inventory)
        .Field("_yellowRodLength", &C::_yellowRodLength)
        .Field("_yellowRodStart", &C::_yellowRodStart)
        .Field("_trainWagonsStep", &C::_trainWagonsStep)
        .Field("_currentWagonNumberText", &C::_currentWagonNumberText)
        .Field("_arm", &C::_arm)
        .Field("_monkey", &C::_monkey)
        .Field("_railOutlines", &C::_railOutlines)
        .Field("_wagonTakeSound", &C::_wagonTakeSound)
        .Field("_wagonPutSound", &C::_wagonPutSound)
        .Field("_errorSound", &C::_errorSound)
        .Field("_monkeySounds", &C::_monkeySounds)
        .Field("_backlight", &C::_backlight)
        .Field("_firstFailExplanationPhrases", &C::_firstFailExplanationPhrases)
        .Method("PlayMonkeyInteraction", &C::PlayMonkeyInteraction);
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetState(ResultType result) override;
  void ResetStateInternal() override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  bool IsCompleted() override;

  // A tap on the monkey (bound by the view template).
  void PlayMonkeyInteraction();
  // Inventory rod `w` (length w + 1) added at the train's end (a drop on
  // the rails or a tap); refused with the error sound when too long.
  void PutInventoryWagon(int w);
  // Train wagon `t` back to the inventory; the wagons behind it close up.
  void ReturnTrainWagon(int t);

  // The number asked, the train's wagons in order with their lengths, the
  // count and length, the monkey's and the arm's state.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the demo's child.
  const std::vector<Eng::Handle<Wagon>>& TrainWagons() const { return _trainWagons; }
  const std::vector<Eng::Handle<Wagon>>& InventoryWagons() const { return _inventoryWagons; }
  std::int32_t ActiveTrainWagonsCount() const { return _activeTrainWagonsCount; }
  std::int32_t ActiveTrainWagonsSum() const { return _activeTrainWagonsSum; }
  std::int32_t YellowRodLength() const { return _yellowRodLength; }
  // The centre of a wagon of length n that follows a train of length s.
  Eng::Vector3 PlacingPosition(std::int32_t s, std::int32_t n) const;
  // The lengths of the train's wagons, in order.
  std::vector<std::int32_t> TrainLengths() const;
  const Eng::Handle<Eng::Animator>& Monkey() const { return _monkey; }
  const Eng::Handle<Eng::Transform>& Arm() const { return _arm; }
  const Eng::Handle<Eng::Collider2D>& Rails() const { return _rails; }
  const Eng::Handle<Eng::Collider2D>& InventoryArea() const { return _inventory; }

 protected:
  void Awake() override;

 private:
  Eng::Routine MoveWagon(Eng::Handle<Wagon> wagon, Eng::Vector3 target, bool local, int slot,
                         MathNumberActivity::Tweens* tweens, float duration);
  void StartMove(bool train, int slot, Eng::Vector3 target, bool local);
  void StopWagonMove(bool train, int slot);
  Eng::Routine CompletCoroutine();
  // The walkthrough's operations.
  void PutTrainWagon(std::int32_t n);
  Eng::Routine FadeTrainWagons();
  Eng::Routine BlinkInventoryWagons(std::int32_t target, std::int32_t min, std::int32_t max);
  Eng::Routine EmptyRailsCounting();
  Eng::Routine BuildingWithWhiteRods();
  Eng::Routine Demonstration(std::vector<std::int32_t> lengths, const std::string& before);
  Eng::Routine Walkthrough5();
  Eng::Routine Walkthrough4();
  Eng::Routine Walkthrough3();
  Eng::Routine Walkthrough2();
  Eng::Routine Play(const std::string& key);
  void Queue(const std::string& key, bool interrupt = false);
  void GlowOutline(const Eng::Handle<Wagon>& wagon, Tweening::TweenPtr& tween);
  void StopOutline(const Eng::Handle<Wagon>& wagon, Tweening::TweenPtr& tween);
  void SetInventoryColliders(bool on, int except = -1);
  void SetTrainColliders(bool on);
  void GlowRailMark(int mark);
  void StopRailMark(int mark);
  static void FadeOut(const Eng::Handle<Wagon>& wagon);
  static void RestoreAlpha(const Eng::Handle<Wagon>& wagon);
  bool Interaction();
  const std::string& Mis2(int k) const;

  std::vector<Eng::Handle<Wagon>> _trainWagons;
  std::vector<Eng::Handle<Wagon>> _inventoryWagons;
  Eng::Handle<Eng::Collider2D> _rails;
  Eng::Handle<Eng::Collider2D> _inventory;
  std::int32_t _yellowRodLength = 5;
  Eng::Handle<Eng::Transform> _yellowRodStart;
  float _trainWagonsStep = 1.0f;
  Eng::Handle<Eng::RichTextLabel> _currentWagonNumberText;
  Eng::Handle<Eng::Transform> _arm;
  Eng::Handle<Eng::Animator> _monkey;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _railOutlines;
  Eng::Handle<Sound> _wagonTakeSound;
  Eng::Handle<Sound> _wagonPutSound;
  Eng::Handle<Sound> _errorSound;
  Eng::Handle<MonkeySounds> _monkeySounds;
  Eng::Handle<Sound> _backlight;
  std::vector<std::string> _firstFailExplanationPhrases;
  // "Classroom_Math_Block2_Cuisenaire_Rods_MakeTrain_Mis2" (index 0), then
  // its endings _1 to _16 (index k).
  std::vector<std::string> _mis2;

  std::vector<Eng::Handle<Draggable>> _inventoryDraggableObjects;
  std::vector<Eng::Handle<Draggable>> _trainDraggableObjects;
  Eng::Handle<DragAndDropLogic> _inventoryDragAndDropLogic;
  Eng::Handle<DragAndDropLogic> _trainDragAndDropLogic;
  MathNumberActivity::Tweens _inventoryMoveTweens;
  MathNumberActivity::Routines _inventoryMoveCoroutines;
  MathNumberActivity::Tweens _trainMoveTweens;
  MathNumberActivity::Routines _trainMoveCoroutines;
  std::int32_t _activeTrainWagonsCount = 0;
  std::int32_t _activeTrainWagonsSum = 0;
  Eng::Vector3 _monkeyPosition;
  Eng::Handle<Eng::Transform> _monkeyParent;
  bool _isPointFound = false;
  bool _isBeginDrag = false;
  bool _isTrainWagonPointFound = false;
  bool _isTrainWagonBeginDrag = false;
  MathNumberActivity::Tweens _inventoryWagonTweens;
  MathNumberActivity::Tweens _trainWagonTweens;
  MathNumberActivity::Tweens _tweens;
};

}  // namespace Halcyra::App::Classroom::Activities
