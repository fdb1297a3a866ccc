#pragma once
// Drag and drop of indexed objects onto targets (points or colliders).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/event.h"
#include "platform/tween/tween.h"

namespace Halcyra::App::Classroom::Activities {

// Turns a row of draggable objects into pieces that drop onto targets: a
// list of points (an object lands on the first point, in list order, within
// one world unit of its collider) or a list of 2-D colliders (the first
// that contains the object's position). On release the object glides onto
// the target it hit (or back to its start), and only then the activity
// hears of it: a drop on target j, or a return. A filter may skip targets
// per object.
//
// The begin and end steps hang on the draggables' events, so they run
// wherever a draggable raises them. Online, the playing device's three
// events are carried to the watching devices, whose component is disabled
// and whose replay operations call the activity's callbacks only.
class DragAndDropLogic : public Eng::Behaviour {
  SYSTEM_CLASS(DragAndDropLogic, "Halcyra.App.Classroom.Activities.DragAndDropLogic", Eng::Behaviour)

 public:
  using Draggable = Halcyra::Lib::Util::BaseDraggableObject;
  // (object index, target index): true skips that target for that object.
  using Predicate2Int = std::function<bool(int index, int pointIndex)>;
  using IndexAction = std::function<void(int index)>;
  using DropAction = std::function<void(int index, int pointIndex)>;

  // A glide onto a target, and the wait before its arrival.
  static constexpr float kGlideDuration = 0.42f;
  static constexpr float kGlideWait = 0.43f;
  // How near a released object's collider must be to a target point.
  static constexpr float kPointDistance = 1.0f;

  System::Event<DragAndDropLogic*, int> BeginDragCalled;
  System::Event<DragAndDropLogic*, int, int> DropPointCalled;
  System::Event<DragAndDropLogic*, int> EndDragCalled;

  // Points mode (objects always glide).
  void Initialization(std::vector<Eng::Handle<Draggable>> draggableObjects, std::vector<Eng::Vector2> dropPoints,
                      IndexAction beginDrag, Predicate2Int skipDropPoint, DropAction dropPointFound,
                      IndexAction endDrag, bool zeroLocalDraggableObjectPosition);
  // Colliders mode; without move an object stays where it was released.
  void Initialization(std::vector<Eng::Handle<Draggable>> draggableObjects,
                      std::vector<Eng::Handle<Eng::Collider2D>> dropColliders, bool move, IndexAction beginDrag,
                      Predicate2Int skipDropPoint, DropAction dropPointFound, IndexAction endDrag,
                      bool zeroLocalDraggableObjectPosition);

  // Every glide and end-of-drag routine stopped, every object back at its
  // start with its collider on; then the new target points, when given.
  void ResetState(std::optional<std::vector<Eng::Vector2>> dropPoints = std::nullopt);
  void SetDraggableObjectPosition(int index, Eng::Vector3 position);

  // Every end of drag still waiting for the end of the frame is done now
  // (collider on, the drop or return told), as a begin of drag does for its
  // own object: a watching device that replays an end and judges an accept
  // in one frame judges the copy with that drop in it.
  void CompletePendingEnds();

  // Replays of a playing device's events: the activity's callback only.
  void CallBeginDragCalled(int index);
  void CallDropPointCalled(int index, int j);
  void CallEndDragCalled(int index);

  const std::vector<Eng::Handle<Draggable>>& DraggableObjects() const { return _draggableObjects; }
  const std::vector<Eng::Vector2>& DraggableObjectsPositions() const { return _draggableObjectsPositions; }
  const std::optional<std::vector<Eng::Vector2>>& DropPoints() const { return _dropPoints; }
  // The drop targets (points or colliders) a drop can name.
  std::size_t DropTargetCount() const {
    return _dropPoints ? _dropPoints->size() : _dropColliders ? _dropColliders->size() : 0;
  }
  bool IsRunning(int index) const;
  // Every object still on its way (gliding onto its target or home, or
  // waiting for the end of the frame) arrives now: at its target, collider
  // on, layers back, the drop or the return told once. The lesson runs it
  // on every device before an accept is judged, so a device that replayed
  // the last release only just now judges the same pieces as the one that
  // played it.
  void CompleteRunning();

 private:
  void InitializationInternal(std::vector<Eng::Handle<Draggable>> draggableObjects, IndexAction beginDrag,
                              Predicate2Int skipDropPoint, DropAction dropPointFound, IndexAction endDrag,
                              bool zeroLocalDraggableObjectPosition);
  void OnBeginDrag(int index);
  void OnEndDrag(int index);
  bool Skips(int index, int j) const { return _skipDropPoint && _skipDropPoint(index, j); }
  void Arrive(int index, int target);
  // The end of drag just started joins the activity's running moves: a
  // landing lands its glide or its wait for the end of the frame.
  void JoinMove(int index);
  // The end of the object's drag that waits for the end of the frame, done
  // now (collider on, layers back, the drop or the return told); nothing
  // when none waits.
  void CompletePendingEnd(int index);
  // The object's glide jumps to its end and arrives (collider on, layers
  // back, the drop or the return told once).
  void LandGlide(int index);
  Eng::Routine EndDragRoutine(int index, float x, float y, int target, bool localZero, bool move);

  std::vector<Eng::Handle<Draggable>> _draggableObjects;
  std::vector<Eng::Vector2> _draggableObjectsPositions;
  std::optional<std::vector<Eng::Vector2>> _dropPoints;
  std::optional<std::vector<Eng::Handle<Eng::Collider2D>>> _dropColliders;
  bool _move = true;
  bool _zeroLocalDraggableObjectPosition = false;
  std::vector<Tweening::TweenPtr> _choiceTweens;
  std::vector<Eng::RoutineHandle> _coroutines;
  std::vector<Eng::Handle<Eng::Collider2D>> _colliders;
  // Per object: the target (-1: back to the start) of an end of drag that
  // waits for the end of the frame.
  std::vector<std::optional<int>> _pendingEnds;
  // The pieces whose end waits, in the order the ends were made.
  std::vector<int> _pendingOrder;
  // Per object: the target (-1: the start) of its running end of drag, and
  // when it began (a serial).
  std::vector<int> _runningTargets;
  std::vector<std::uint64_t> _runningSerials;
  std::uint64_t _runningSerial = 0;
  IndexAction _beginDrag;
  DropAction _dropPointFound;
  IndexAction _endDrag;
  Predicate2Int _skipDropPoint;
};

}  // namespace Halcyra::App::Classroom::Activities
