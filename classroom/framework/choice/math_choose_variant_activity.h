#pragma once
// The base of the drag-a-choice activities and its choice sets.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "classroom/framework/level/view/classroom_activity_base.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/event.h"
#include "platform/tween/tween.h"

namespace Halcyra::App::Classroom::Activities {

// An activity that shows a few choices carrying numbers and asks the child
// to drag (or tap) the right one onto a drop point. It reads the task
// numbers ("number", "minNumber", "maxNumber") when shown, and offers the
// shared operations on its choice sets: random or fixed variants, and the
// swap-mode wiring.
//
// Random variants draw from the engine's shared generator in a fixed order
// (the correct choice's index first, then, choice by choice, up to 100
// values for each wrong one), so every device of a live lesson, seeded
// alike, draws the same variants.
class MathChooseVariantActivity : public Level::View::ClassroomActivityBase {
  SYSTEM_CLASS(MathChooseVariantActivity, "Halcyra.App.Classroom.Activities.MathChooseVariantActivity",
               Level::View::ClassroomActivityBase)
  static void Describe(auto& t) {
    t.Abstract()
        .Field("_dropPoint", &MathChooseVariantActivity::_dropPoint)
        .Field("_correctAnswer", &MathChooseVariantActivity::_correctAnswer)
        .Field("_minNumber", &MathChooseVariantActivity::_minNumber)
        .Field("_maxNumber", &MathChooseVariantActivity::_maxNumber);
  }

 public:
  using Choice = Halcyra::Lib::Util::DraggableObject;
  using ChoiceObjects = std::vector<Eng::Handle<Choice>>;
  // (choice index, the choice's draggable)
  using ChoiceCallback = std::function<void(int, Choice*)>;
  // (drop point index, the choice's draggable): true counts the drop point as hit.
  using CollisionCheck = std::function<bool(int, Choice*)>;
  // (choice object, choice index) and (choice object, value).
  using ObjectCallback = std::function<void(Choice*, int)>;

  // A drag of at most this long is a tap (the single-precision 0.1).
  static constexpr float kTapSeconds = 0.1f;
  static constexpr float kPickUpScale = 1.22f;
  static constexpr float kPickUpDuration = 0.2f;
  static constexpr float kGlideDuration = 0.42f;
  static constexpr float kHomeDuration = 0.6f;
  static constexpr int kSortingRaise = 100;
  static constexpr int kMaxDraws = 100;

  // One group of choices and drop points: which choice lies on which drop
  // point, the values the choices carry, their homes, and the wiring of the
  // choices' drags (pick up, tap or drag, snap onto a drop point, push the
  // occupant home, or return home).
  class ChoiceSet final {
    SYSTEM_CLASS(ChoiceSet, "Halcyra.App.Classroom.Activities.MathChooseVariantActivity+ChoiceSet",
                 System::Object)
    static void Describe(auto& t) {
      t.Field("dropPoints", &ChoiceSet::dropPoints)
          .Field("PlacedDropPoints", &ChoiceSet::PlacedDropPoints)
          .Field("ChoiceVariants", &ChoiceSet::ChoiceVariants)
          .Field("CorrectAnswer", &ChoiceSet::CorrectAnswer)
          .Field("CorrectAnswerIndex", &ChoiceSet::CorrectAnswerIndex)
          .Field("InitialPositions", &ChoiceSet::InitialPositions)
          .Field("InitialScales", &ChoiceSet::InitialScales)
          .Field("IsSlave", &ChoiceSet::IsSlave)
          .Property("IsAllSlotsSet", &ChoiceSet::IsAllSlotsSet)
          .Property("IsAnySlotSet", &ChoiceSet::IsAnySlotSet)
          .Property("DropPoint1Value", &ChoiceSet::DropPoint1Value);
    }

   public:
    ChoiceSet();
    ChoiceSet(const ChoiceSet&) = delete;
    ChoiceSet& operator=(const ChoiceSet&) = delete;

    const std::vector<Eng::Handle<Eng::Transform>>& DropPoints() const { return dropPoints; }
    // Every entry of PlacedDropPoints 0 until Reset or the wiring runs.
    void SetDropPoints(std::vector<Eng::Handle<Eng::Transform>> points);

    std::vector<Eng::Handle<Eng::Transform>> dropPoints;
    // The choice on each drop point; -1 = empty.
    std::vector<int> PlacedDropPoints;
    // Skipped by every drop search (a tap may still fill them).
    std::vector<bool> DisabledDropPoints;
    std::vector<int> ChoiceVariants;
    int CorrectAnswer = 0;
    int CorrectAnswerIndex = 0;
    // Each choice's home (local position) and scale when wired.
    std::vector<Eng::Vector3> InitialPositions;
    std::vector<Eng::Vector3> InitialScales;
    std::vector<Tweening::TweenPtr> Choicetweens;
    bool IsSlave = false;
    // The last drag's start and end (this device's clock when playing, the
    // received times when watching).
    std::optional<System::DateTime> _beginDragTime;
    std::optional<System::DateTime> _endTime;
    // Raised on the playing (or an offline) device.
    System::Event<System::DateTime> BeginDrag;
    System::Event<System::DateTime> EndDrag;

    bool IsAllSlotsSet() const;
    bool IsAnySlotSet() const;
    int DropPoint1Value() const { return GetValueInDropPoint(0); }

    // Drag mode: a tap fills the first empty drop point, a drag snaps to the
    // nearest drop point within collisionDistance (the first of equally near
    // ones), anything else goes home.
    void InitializeChoices(const ChoiceObjects& choiceObjects, ChoiceCallback onDragStart,
                           ChoiceCallback onEndDragCorrect, ChoiceCallback onEndDragNotCorrect,
                           CollisionCheck additionalCollisionCheck, float collisionDistance,
                           bool resetScaleOnEndDrag);
    // Every drop point empty and enabled (variants and homes kept).
    void Reset();
    int GetValueInDropPoint(int index) const;
    bool IsValueSelectedForDropPoint(int index) const;
    int GetChoiceIndexForValue(int value) const;
    int GetDropPointIndexFromChoiceIndex(int index) const;
    // A watching device stores the playing device's drag times.
    void CallBeginDrag(System::DateTime time) { _beginDragTime = time; }
    void CallEndDrag(System::DateTime time) { _endTime = time; }

    void PlaceItemOnDropPoint(int choice, int dropPoint);
    void PlaceItemOnDefaultPosition(int choice);

    const ChoiceObjects& ChoiceObjectsList() const { return _choiceObjects; }
    bool SortingRaised(int choice) const;

   private:
    friend class MathChooseVariantActivity;

    // The arrays for the choices, Reset, the homes and scales recorded and
    // the drags' subscribers replaced by the given steps.
    void Wire(const ChoiceObjects& choiceObjects, ChoiceCallback onDragStart, ChoiceCallback onEndDragCorrect,
              ChoiceCallback onEndDragNotCorrect, CollisionCheck additionalCollisionCheck, bool resetScaleOnEndDrag,
              bool swap);
    void EnsureChoiceArrays(std::size_t count);
    bool Disabled(std::size_t dropPoint) const;
    Choice* DraggableOf(int choice) const;
    Eng::Transform* ObjectTransform(int choice) const;
    void RaiseSorting(int choice);
    std::function<void()> SortingRestore(int choice);
    void KillTween(int choice);
    // The choice's tween joins the running moves of the activity it
    // belongs to (a landing puts it where it glides).
    void JoinMove(int choice);
    void JoinScale(int choice, const Tweening::TweenPtr& move);
    void PickUp(int choice, bool recordTime);
    void Release(int choice);
    void SwapRelease(int choice);
    // A world position as a local position of the choice's parent.
    Eng::Vector3 ToHome(int choice, Eng::Vector3 world) const;

    ChoiceObjects _choiceObjects;
    std::vector<Eng::Handle<Choice>> _draggables;
    std::vector<Eng::Handle<Eng::BoxCollider2D>> _colliders;
    std::vector<bool> sortingState;
    std::vector<int> draggingFromPlacedPosition;
    ChoiceCallback _onDragStart;
    ChoiceCallback _onEndDragCorrect;
    ChoiceCallback _onEndDragNotCorrect;
    CollisionCheck _additionalCollisionCheck;
    float _collisionDistance = 0.0f;
    bool _resetScaleOnEndDrag = false;
    // Handlers and tween callbacks hold it weakly: they do nothing once the
    // set is gone.
    std::shared_ptr<ChoiceSet*> _alive;
  };

  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;

  // Random variants, shown by the default data callback (the value as
  // decimal text in the rich-text label below the choice).
  static void ResetVariants(ChoiceSet& choiceSet, const ChoiceObjects& choiceObjects, int minNumber, int maxNumber,
                            ObjectCallback resetCallback, std::vector<int>* usedNumbers = nullptr);
  // The correct choice's index drawn in [0, choices); the correct answer on
  // it; each other choice the first of up to 100 draws in [min, max] not
  // used yet (a choice whose draws all hit used values keeps its previous
  // variant and label). A given list of used numbers is used and extended
  // as it is.
  static void ResetVariantsWithRandomChoices(ChoiceSet& choiceSet, const ChoiceObjects& choiceObjects, int minNumber,
                                             int maxNumber, ObjectCallback setDataCallback,
                                             ObjectCallback resetCallback, std::vector<int>* usedNumbers = nullptr);
  // Fixed variants (one draw still picks CorrectAnswerIndex).
  static void ResetVariants(ChoiceSet& choiceSet, const ChoiceObjects& choiceObjects, std::vector<int> choiceVariants,
                            ObjectCallback setDataCallback, ObjectCallback resetCallback);
  // Swap mode: choice j starts on drop point j; a drop exchanges two choices
  // and both homes follow.
  static void InitializeSwappableChoices(ChoiceSet& choiceSet, const ChoiceObjects& choiceObjects,
                                         ChoiceCallback onDragStart, ChoiceCallback onEndDragCorrect,
                                         ChoiceCallback onEndDragNotCorrect, CollisionCheck additionalCollisionCheck,
                                         bool resetScaleOnEndDrag);
  // The default data callback.
  static void SetDefaultData(Choice* object, int value);
  // Online: the set takes the activity's slave flag and is handed to the
  // synchroniser, whose item carries the playing device's drag times to the
  // watchers; a drag of at most kTapSeconds is a tap, and timed on a
  // watcher's own clock a drag it replays in one frame would be one. Called
  // at every reset, for the same sets in the same order on every device;
  // offline nothing.
  static void MirrorChoiceSet(Level::View::ClassroomActivityBase& activity, const std::shared_ptr<ChoiceSet>& set);

  int CorrectAnswer() const { return _correctAnswer; }
  int MinNumber() const { return _minNumber; }
  int MaxNumber() const { return _maxNumber; }
  const Eng::Handle<Eng::Transform>& DropPoint() const { return _dropPoint; }

  using ClassroomActivityBase::CheckResult;

 protected:
  // Completed when the first drop point holds the correct answer.
  ResultType CheckResult(ChoiceSet& choiceSet) const;

  Eng::Handle<Eng::Transform> _dropPoint;
  int _correctAnswer = 0;
  int _minNumber = 0;
  int _maxNumber = 0;

 private:
  static void PutHome(ChoiceSet& choiceSet, const ChoiceObjects& choiceObjects, int k,
                      const ObjectCallback& resetCallback);
};

}  // namespace Halcyra::App::Classroom::Activities
