#pragma once
// World-space widgets of the classroom activities, part 3: the 2-D slider
// and the shrinking row layout.
#include <vector>

#include "engine/sound/sound.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/event.h"

namespace Halcyra::App::Classroom::Activities::UI2D {

// A handle sliding along world X between two ends, mapped to a value range.
// A touch (pointer down, each drag) sets the target X under the pointer;
// each frame the handle glides there with a smooth, speed-limited motion and
// reports the value; a release of a whole-number slider moves the target on
// to the nearest whole value. SetValue jumps at once.
//
// Online, a watching device's slider item drives the handle through the
// target (Move, or TargetPositionX and IsMoving directly), so it glides with
// the same smoothing; it disables the box collider so the child cannot
// touch it there.
class HorizontalSlider2D : public Eng::Behaviour,
                           public Eng::IPointerDownHandler,
                           public Eng::IDragHandler,
                           public Eng::IPointerUpHandler {
  SYSTEM_CLASS(HorizontalSlider2D, "Halcyra.App.Classroom.Activities.UI2D.HorizontalSlider2D",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_handle", &HorizontalSlider2D::_handle)
        .Field("_minValue", &HorizontalSlider2D::_minValue)
        .Field("_maxValue", &HorizontalSlider2D::_maxValue)
        .Field("_onValueChanged", &HorizontalSlider2D::_onValueChanged)
        .Field("_wholeNumbers", &HorizontalSlider2D::_wholeNumbers)
        .Field("_minHandlePositionX", &HorizontalSlider2D::_minHandlePositionX)
        .Field("_maxHandlePositionX", &HorizontalSlider2D::_maxHandlePositionX)
        .Field("_sliderMoveSound", &HorizontalSlider2D::_sliderMoveSound)
        .Field("_eventCamera", &HorizontalSlider2D::_eventCamera)
        .Field("_smoothTime", &HorizontalSlider2D::_smoothTime)
        .Field("_maxSpeed", &HorizontalSlider2D::_maxSpeed)
        .Field("_epsilon", &HorizontalSlider2D::_epsilon);
  }

 public:
  class FloatParamEngineEvent : public Eng::EngineEvent<float> {};

  void OnPointerDown(const Eng::PointerEventDataPtr& eventData) override;
  void OnDrag(const Eng::PointerEventDataPtr& eventData) override;
  void OnPointerUp(const Eng::PointerEventDataPtr& eventData) override;

  void SetValue(float value);
  void SetMinMaxValue(float min, float max);
  // A new target starts the travel (no sound).
  void Move(float posX);

  Eng::Vector3 HandlePosition() const;
  float MaxHandlePositionX() const { return _maxHandlePositionX; }
  float MinValue() const { return _minValue; }
  float MaxValue() const { return _maxValue; }
  FloatParamEngineEvent& OnValueChanged() { return _onValueChanged; }

  // The travel, for the online slider item.
  float TargetPositionX() const { return _targetPositionX; }
  void SetTargetPositionX(float x) { _targetPositionX = x; }
  bool IsMoving() const { return _isMoving; }
  void SetIsMoving(bool moving);
  // The travel ends now: the handle at its target, the value and the move
  // reported as at its arrival. Nothing while the handle rests. A travel
  // joins the running moves of the activity the slider belongs to.
  void Land();

  // The value range mapped onto the handle ends, and back (rounded to the
  // nearest whole value, halves to even, with whole numbers).
  float CalculatePositionX(float value) const;
  float CalculateValue(float x) const;

  System::Event<HorizontalSlider2D*, float> Moved;

 protected:
  void Update() override;

 private:
  void Touch(const Eng::PointerEventDataPtr& eventData);
  void StopMoveSound();
  // The handle starts to travel (it joins the activity's running moves).
  void StartTravel();

  Eng::Handle<Eng::Transform> _handle;
  float _minValue = 0.0f;
  float _maxValue = 1.0f;
  bool _wholeNumbers = false;
  float _minHandlePositionX = 0.0f;
  float _maxHandlePositionX = 0.0f;
  FloatParamEngineEvent _onValueChanged;
  Eng::Handle<Quarn::Sound::Sound> _sliderMoveSound;
  Eng::Handle<Eng::Camera> _eventCamera;
  bool _isMoving = false;
  float _targetPositionX = 0.0f;
  Quarn::Sound::AudioInfo _sliderMovingSoundInfo;
  float _currentVelocity = 0.0f;
  float _smoothTime = 0.1f;
  float _maxSpeed = 30.0f;
  float _epsilon = 0.002f;
};

// Lays its children out in one row centred on its origin, one step apart;
// the step shrinks when the row would be wider than the largest distance
// between the first and last centres, and below the smallest step the
// children shrink with it.
class HorizontalLayoutGroup2D : public Eng::Behaviour {
  SYSTEM_CLASS(HorizontalLayoutGroup2D, "Halcyra.App.Classroom.Activities.UI2D.HorizontalLayoutGroup2D",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_defaultStep", &HorizontalLayoutGroup2D::_defaultStep)
        .Field("_minStep", &HorizontalLayoutGroup2D::_minStep)
        .Field("_maxDelta", &HorizontalLayoutGroup2D::_maxDelta);
  }

 public:
  // An index below the count places that child again (the template is not
  // used); otherwise a new child is made from the template at the end.
  Eng::Handle<Eng::SceneObject> AddChild(int index, const Eng::SceneObject& templateObject);
  void RemoveChildren(int count);

  int ChildrenCount() const { return _childrenCount; }
  float CurrentStep() const { return _step; }
  Eng::Vector3 ChildScale() const { return _childScale; }
  const std::vector<Eng::Handle<Eng::Transform>>& Children() const { return _children; }

 protected:
  void Awake() override;

 private:
  void Place(int index);
  Eng::Transform* Parent();

  float _defaultStep = 1.0f;
  float _minStep = 0.0f;
  float _maxDelta = 0.0f;
  Eng::Handle<Eng::Transform> _transform;
  std::vector<Eng::Handle<Eng::Transform>> _children;
  int _childrenCount = 0;
  Eng::Vector3 _childScale{1.0f, 1.0f, 1.0f};
  float _step = 0.0f;
};

}  // namespace Halcyra::App::Classroom::Activities::UI2D
