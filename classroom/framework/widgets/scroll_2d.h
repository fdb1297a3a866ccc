#pragma once
// World-space widgets of the classroom activities, part 2: the 2-D scroll
// view and its endless loop layouts.
#include <utility>
#include <vector>

#include "appservices/numbers/number_base.h"
#include "engine/sound/sound.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/interface_ref.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/event.h"

namespace Halcyra::App::Classroom::Activities::UI2D {

class HorizontalLoopLayoutGroup2D;

// Scrolls a content transform of world-space objects along its allowed axes
// while the child drags it. When scrolling ends it re-bases the content
// (the content goes back to its rest point and its children take the
// offset, so nothing moves on screen) and, with centring on, glides the
// child nearest to the rest point there (a short drag is carried on by
// twice the minimum swipe first). It also glides on request to a point or
// to a number of a number drum, and moves at once by a delta (a conveyor).
//
// Events: OnScroll and Scrolling (the content's local position) on every
// move; OnEndScroll and ScrollEnd (the centred child's index, -1 for none)
// when scrolling ends. A glide is one routine of this component; a new drag
// or glide ends it without events. Disabling the component stops only the
// drag callbacks.
//
// Online, a watching device's scroll item disables the component, marks it
// mirrored, moves the content and places every child at the playing
// device's world positions (PlaceMirroredChildren, which raises
// ChildrenMirrored with where each child stood), and replays the end by
// invoking OnEndScroll with the playing device's index.
class Scroll2D : public Eng::Behaviour,
                 public Eng::IBeginDragHandler,
                 public Eng::IDragHandler,
                 public Eng::IEndDragHandler {
  SYSTEM_CLASS(Scroll2D, "Halcyra.App.Classroom.Activities.UI2D.Scroll2D", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_content", &Scroll2D::_content)
        .Field("_horizontal", &Scroll2D::_horizontal)
        .Field("_vertical", &Scroll2D::_vertical)
        .Field("_centering", &Scroll2D::_centering)
        .Field("_minSwipeDelta", &Scroll2D::_minSwipeDelta)
        .Field("_eventCamera", &Scroll2D::_eventCamera)
        .Field("_maxDelta", &Scroll2D::_maxDelta)
        .Field("_smoothTime", &Scroll2D::_smoothTime)
        .Field("_maxSpeed", &Scroll2D::_maxSpeed)
        .Field("minDelta", &Scroll2D::minDelta)
        .Field("OnScroll", &Scroll2D::OnScroll)
        .Field("OnEndScroll", &Scroll2D::OnEndScroll);
  }

 public:
  class IntParamEngineEvent : public Eng::EngineEvent<int> {};
  using NumberRef = Eng::InterfaceRef<Halcyra::Gamelib::Numbers::INumberWithPosition>;

  Eng::EngineEvent<> OnScroll;
  IntParamEngineEvent OnEndScroll;
  System::Event<Scroll2D*, Eng::Vector3> Scrolling;
  System::Event<Scroll2D*, int> ScrollEnd;
  // A child the synchroniser placed, and the world position it stood at
  // before.
  struct MirroredMove {
    Eng::Transform* child = nullptr;
    Eng::Vector3 from;
  };
  System::Event<const std::vector<MirroredMove>&> ChildrenMirrored;

  void OnBeginDrag(const Eng::PointerEventDataPtr& eventData) override;
  void OnDrag(const Eng::PointerEventDataPtr& eventData) override;
  void OnEndDrag(const Eng::PointerEventDataPtr& eventData) override;

  // Glides so that the world point, moving with the content, comes to the
  // rest point.
  void MoveToPosition(Eng::Vector3 position);
  // Glides a horizontal number drum so that the number comes to the rest
  // point, the shorter way round when the drum has fewer cells than numbers.
  void MoveToNumber(const std::vector<NumberRef>& numbers, const HorizontalLoopLayoutGroup2D& numbersLayout,
                    int maxNumber, int number);
  // Moves the content by delta at once (no axis filter), and re-bases it
  // once it ran beyond the largest offset.
  void MoveImmediate(Eng::Vector3 delta);
  void Stop(bool centered);
  // Re-bases the content; with centring, the nearest child (else none).
  Eng::Handle<Eng::Transform> Centering(Eng::Vector3& delta);
  // Puts the content at the world position and raises OnScroll only.
  void SetScrollPos(Eng::Vector3 pos);
  void SetEventCamera(Eng::Handle<Eng::Camera> camera) { _eventCamera = std::move(camera); }

  // On a watching device the playing device's scroll decides where the
  // content and its children are: the loop layouts then wrap their children
  // only as the mirrored positions say, never from their own scroll events,
  // and a mirrored scroll does not glide by itself (a request to glide, made
  // alike on every device, only ends a glide: the playing device's glide
  // arrives with its positions and its end). Marking it mirrored ends its
  // own glide without events.
  bool IsMirrored() const { return _mirrored; }
  void SetMirrored(bool mirrored);
  // Puts children of the content at the playing device's world positions,
  // then raises ChildrenMirrored once.
  void PlaceMirroredChildren(const std::vector<std::pair<Eng::Transform*, Eng::Vector3>>& placements);

  const Eng::Handle<Eng::Transform>& Content() const { return _content; }
  int SelectedChild() const { return _selectedChild; }

 private:
  // Moves the content's world position; without adapting, the axes that may
  // not scroll and z are dropped first.
  void MoveContent(Eng::Vector3 move, bool adapted);
  void MoveToPositionInternal(Eng::Vector3 position);
  Eng::Routine Glide(Eng::Vector3 delta, bool centered);

  Eng::Handle<Eng::Transform> _content;
  bool _horizontal = false;
  bool _vertical = false;
  bool _centering = false;
  float _minSwipeDelta = 0.0f;
  Eng::Handle<Eng::Camera> _eventCamera;
  int _selectedChild = -1;
  float _maxDelta = 100.0f;
  Eng::Vector3 _currentVelocity;
  float _smoothTime = 0.1f;
  float _maxSpeed = 15.0f;
  // The glide ends when the squared remaining distance is at most this.
  float minDelta = 0.02f;
  bool _mirrored = false;
};

// Lays children out at a fixed step on a scroll's content and makes the row
// endless: on every scroll event a child farther than the largest distance
// from the rest point along the axis jumps by a whole cycle to the other
// side and says so (OnPositionChanged: index, and whether it jumped back
// from the positive end). A move sound plays while the scroll keeps moving
// (it stops 0.1 to 0.2 s after the last scroll event) and a stop sound when
// scrolling ends.
//
// While its scroll is mirrored (a watching device) the layout moves no
// child itself: a child that the synchroniser moved by more than half a
// cycle along the axis has jumped on the playing device, and the layout
// says so as the playing device's did. Several jumps of one placement are
// told in the order the playing device's came: the child nearest to the end
// it left by first.
class BaseLoopLayoutGroup2D : public Eng::Behaviour {
  SYSTEM_CLASS(BaseLoopLayoutGroup2D, "Halcyra.App.Classroom.Activities.UI2D.BaseLoopLayoutGroup2D",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Abstract()
        .Field("_step", &BaseLoopLayoutGroup2D::_step)
        .Field("_maxDelta", &BaseLoopLayoutGroup2D::_maxDelta)
        .Field("_scroll", &BaseLoopLayoutGroup2D::_scroll)
        .Field("_scrollMoveSound", &BaseLoopLayoutGroup2D::_scrollMoveSound)
        .Field("_scrollStopSound", &BaseLoopLayoutGroup2D::_scrollStopSound)
        .Field("_transform", &BaseLoopLayoutGroup2D::_transform);
  }

 public:
  System::Event<int, bool> OnPositionChanged;

  // Once per object: the children's parent (its own transform unless set),
  // and the scroll's events joined.
  void Initialization();
  Eng::Handle<Eng::SceneObject> AddChild(int index, const Eng::SceneObject& templateObject);
  void RemoveChildren(int maxCount);
  // The move sound stopped at once, and every routine of the layout.
  void Stop();

  float Step() const { return _step; }
  int ChildrenCount() const { return _childrenCount; }
  const std::vector<Eng::Handle<Eng::Transform>>& Children() const { return _children; }
  bool IsScrollMovingSoundPlaying() const { return _isScrollMovingSoundPlaying; }

  virtual Eng::Vector3 CalculateChildLocalPosition(int index) const = 0;
  virtual float CalculateDelta(Eng::Vector3 childLocalPosition) const = 0;
  virtual Eng::Vector3 CalculateNewChildLocalPosition(Eng::Vector3 childLocalPosition, float sign) const = 0;

 protected:
  BaseLoopLayoutGroup2D() = default;
  void Awake() override { Initialization(); }
  void OnDestroy() override;
  Eng::Transform* LayoutTransform() const;

  float _step = 1.0f;
  float _maxDelta = 0.0f;
  int _childrenCount = 0;

 private:
  void ScrollHandler();
  void EndScrollHandler(int index);
  void FollowMirroredChildren(const std::vector<Scroll2D::MirroredMove>& moves);
  Eng::Routine SoundWatch();

  Eng::Handle<Scroll2D> _scroll;
  Eng::Handle<Quarn::Sound::Sound> _scrollMoveSound;
  Eng::Handle<Quarn::Sound::Sound> _scrollStopSound;
  Eng::Handle<Eng::Transform> _transform;
  std::vector<Eng::Handle<Eng::Transform>> _children;
  Quarn::Sound::AudioInfo _scroolMovingSoundInfo;
  bool _isScrollMoving = false;
  bool _isScrollMovingSoundPlaying = false;
  bool inited = false;
  System::SubscriptionPtr _scrollSubscription;
  System::SubscriptionPtr _endScrollSubscription;
  System::SubscriptionPtr _mirroredSubscription;
};

class HorizontalLoopLayoutGroup2D : public BaseLoopLayoutGroup2D {
  SYSTEM_CLASS(HorizontalLoopLayoutGroup2D,
               "Halcyra.App.Classroom.Activities.UI2D.HorizontalLoopLayoutGroup2D", BaseLoopLayoutGroup2D)
  static void Describe(auto& t) { t.Field("_startX", &HorizontalLoopLayoutGroup2D::_startX); }

 public:
  float StartX() const { return _startX; }
  Eng::Vector3 CalculateChildLocalPosition(int index) const override;
  float CalculateDelta(Eng::Vector3 childLocalPosition) const override;
  Eng::Vector3 CalculateNewChildLocalPosition(Eng::Vector3 childLocalPosition, float sign) const override;

 private:
  float _startX = 0.0f;
};

class VerticalLoopLayoutGroup2D : public BaseLoopLayoutGroup2D {
  SYSTEM_CLASS(VerticalLoopLayoutGroup2D, "Halcyra.App.Classroom.Activities.UI2D.VerticalLoopLayoutGroup2D",
               BaseLoopLayoutGroup2D)
  static void Describe(auto& t) { t.Field("_startY", &VerticalLoopLayoutGroup2D::_startY); }

 public:
  Eng::Vector3 CalculateChildLocalPosition(int index) const override;
  float CalculateDelta(Eng::Vector3 childLocalPosition) const override;
  Eng::Vector3 CalculateNewChildLocalPosition(Eng::Vector3 childLocalPosition, float sign) const override;

 private:
  float _startY = 0.0f;
};

}  // namespace Halcyra::App::Classroom::Activities::UI2D
