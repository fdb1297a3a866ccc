#pragma once
// A small classroom activity of our own, to run lessons before the number
// activities exist: a piece shows a number, a row of targets shows numbers,
// and the child drags the piece onto the target with the same number.
//
//   task      properties "min" and "max" (the number range, default 1 to
//             5) and "tries" (wrong answers before the activity ends
//             failed, default 2); at every reset the number and the
//             targets' numbers are drawn from the engine's shared
//             generator (seeded alike on every device of a lesson), the
//             number first, then the slot that shows it, then the other
//             targets' numbers (distinct)
//   drag      the piece follows the pointer (its draggable is what the
//             lesson's synchroniser mirrors); released within
//             SnapDistance of a target it sits on that target, else it
//             goes back to its start
//   result    on no target: not solved; on the right target: Completed;
//             on another: Failed (the mascot is sad; the activity is tried
//             again until "tries" wrong answers were given)
//   voice     welcome, then the task and the number (the classroom number
//             phrase); the success phrase on a right answer
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classroom/framework/level/view/classroom_activity_base.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/runtime/type_registry.h"

namespace Lessons::Games::Demo {

class DragToTargetActivity final : public Halcyra::App::Classroom::Level::View::ClassroomActivityBase {
  SYSTEM_CLASS(DragToTargetActivity, "Lessons.Games.Demo.DragToTargetActivity",
               Halcyra::App::Classroom::Level::View::ClassroomActivityBase)

 public:
  static constexpr float SnapDistance = 1.0f;

  static void Describe(auto& t) {
    using C = DragToTargetActivity;
    t.Field("_piece", &C::_piece)
        .Field("_pieceLabel", &C::_pieceLabel)
        .Field("_targets", &C::_targets)
        .Field("_targetLabels", &C::_targetLabels);
  }

  // --- what the task is (the scripted child and the tests read it) ---
  std::int32_t Number() const { return _number; }
  const std::vector<std::int32_t>& TargetNumbers() const { return _targetNumbers; }
  // The target the piece sits on; none while it sits on none.
  std::optional<std::int32_t> PlacedTarget() const { return _placed; }
  std::int32_t WrongAnswers() const { return _wrongAnswers; }
  std::int32_t Tries() const { return _tries; }
  // Resets since the object was made (each draws a new task).
  std::int32_t Resets() const { return _resets; }
  const Eng::Handle<Halcyra::Lib::Util::BaseDraggableObject>& Piece() const { return _piece; }
  // The world position of target i (none outside the row).
  std::optional<Eng::Vector3> TargetPosition(std::int32_t i) const;
  // The index of the target showing the number (none when no target does).
  std::optional<std::int32_t> TargetOf(std::int32_t number) const;

  // --- the activity base ---
  bool CanBeFailedComplete() const override { return _wrongAnswers >= _tries; }
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Halcyra::App::Classroom::Data::ClassroomActivityData>& data) override;
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  void OnTaskExplanationCompleted() override;

 protected:
  void Awake() override;

 private:
  void OnPieceReleased();
  void DrawTask();

  Eng::Handle<Halcyra::Lib::Util::BaseDraggableObject> _piece;
  Eng::Handle<Eng::SceneRichTextLabel> _pieceLabel;
  std::vector<Eng::Handle<Eng::Transform>> _targets;
  std::vector<Eng::Handle<Eng::SceneRichTextLabel>> _targetLabels;

  std::int32_t _min = 1;
  std::int32_t _max = 5;
  std::int32_t _tries = 2;
  std::int32_t _number = 0;
  std::vector<std::int32_t> _targetNumbers;
  std::optional<std::int32_t> _placed;
  std::int32_t _wrongAnswers = 0;
  std::int32_t _resets = 0;
  Eng::Vector3 _pieceStart;
  System::SubscriptionPtr _released;
};

}  // namespace Lessons::Games::Demo
