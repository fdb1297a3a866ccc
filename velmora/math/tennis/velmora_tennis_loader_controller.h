#pragma once
// One ball machine of the tennis activity: a press-and-release item.
//
//   set-up   its pack shown at PackCenter (a child of it, keeping its world
//            place); the machine's position kept as its start; it listens to
//            LoadButton's pointer-up
//   input    the pointer-up gives the pointer's screen position (z = 0) and
//            its dragging flag to OnHandlePointerUp unless IsDragDisabled
//            (set on watching devices)
//   replay   OnHandlePointerUp: PointerUp(position, flag), Tapping (the
//            activity lands what its own clock still runs of an earlier
//            tap: a playing device's machine listens only once that is
//            over), the button no longer heard, Selected(machine), the right
//            or wrong clip, then LoadBalls. The machine raises no other
//            pointer events; their replays fail
//   load     each ball jumps into BallPosition (height 3, one jump, 0.25 s;
//            "Loading" and the load clip 0.1 s in) and is hidden; the
//            machine drives to x = 0 at 5 units a second; "Speed" is set and
//            Loaded raised. The machine is used from the tap on
//   moves    MoveOut: 15 units away from the tapped machine in 0.7 s, deaf;
//            MoveBack: to its start in 0.7 s, then listening again; Hide:
//            3 units down in 0.5 s
//   shot     LaunchBall: "ShootLeft" / "ShootCenter" / "ShootRight" by the
//            landing point's x (below -1, between, above 1), the shot clip;
//            the ball (sorting order -20, shown) flies to the point in
//            0.8398 / s shrinking to 0.3 in 1 / s, then back to the origin
//            growing to 6, spinning twice and fading (right), or on along
//            its line to 1.5 times as far, shrinking to 0.2 and fading
//            (wrong), each in 0.5 / s; then it is hidden
//
// Every tween is owned by the machine; s is the description's Speed.
#include <cstdint>
#include <memory>

#include "core/disposable/disposable_base.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/math/tennis/velmora_tennis_activity.h"

namespace Halcyra::Velmora::Math::Activities::Tennis {

class VelmoraTennisLoaderController final : public Quarn::Disposable::DisposableBase,
                                            public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraTennisLoaderController, "Halcyra.Velmora.Math.Activities.Tennis.VelmoraTennisLoaderController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  using LoaderEvent = System::Event<VelmoraTennisLoaderController&>;
  static constexpr float MoveDuration = 0.7f;
  static constexpr float MoveOutDistance = 15.0f;
  static constexpr float JumpPower = 3.0f;
  static constexpr float JumpDuration = 0.25f;
  static constexpr float LoadingAt = 0.1f;
  static constexpr float DriveSpeed = 5.0f;
  static constexpr float HideDistance = 3.0f;
  static constexpr float HideDuration = 0.5f;
  static constexpr int BallSortingOrder = -20;
  static constexpr float FlyDuration = 0.8398f;
  static constexpr float FlyScale = 0.3f;
  static constexpr float FlyScaleDuration = 1.0f;
  static constexpr float ReturnDuration = 0.5f;
  static constexpr float ReturnScale = 6.0f;
  static constexpr float ReturnSpin = 720.0f;
  static constexpr float ReturnFadeDelay = 0.4f;
  static constexpr float ReturnFadeDuration = 0.1f;
  static constexpr float MissFactor = 1.5f;
  static constexpr float MissScale = 0.2f;
  // The animator parameter "Speed", hashed once.
  static std::int32_t Speed();

  VelmoraTennisLoaderController(Eng::Handle<VelmoraTennisLoaderHierarchy> hierarchy,
                                Eng::Handle<VelmoraTennisBallPackHierarchy> pack, bool isTarget, float speed);

  bool IsTarget() const { return _isTarget; }
  bool IsCompleted() const { return _isCompleted; }
  // Whether the button is heard now.
  bool Listening() const { return _listening; }
  Eng::Vector3 Position() const { return _transform->Position(); }
  Eng::Vector3 StartPosition() const { return _startPosition; }
  std::int32_t BallsCount() const { return _pack ? _pack->Target() : 0; }
  Eng::Transform* TutorialHand() const { return _hierarchy->PackCenter.Get(); }
  const Eng::Handle<VelmoraTennisLoaderHierarchy>& Hierarchy() const { return _hierarchy; }
  const Eng::Handle<VelmoraTennisBallPackHierarchy>& Pack() const { return _pack; }

  LoaderEvent& Tapping() { return _tapping; }
  LoaderEvent& Selected() { return _selected; }
  LoaderEvent& Loaded() { return _loaded; }

  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

  void LoadBalls();
  void ShowCannon();
  void LaunchBall(int currentBallIndex, Eng::Vector3 position, bool correct);
  void MoveOut(Eng::Vector3 from);
  void MoveBack();
  void Hide();
  // The loading and the rolls away and back that still run end at once,
  // with their Loaded and the listening again.
  void FinishLoading();
  void FinishMoves();

 private:
  void HandlePointerUp(const Eng::PointerEventDataPtr& e);
  void Listen();
  void StopListening();
  void PlayOneShot(const Eng::Handle<Eng::AudioClip>& clip);

  Eng::Handle<VelmoraTennisLoaderHierarchy> _hierarchy;
  Eng::Handle<Eng::Transform> _transform;
  Eng::Handle<VelmoraTennisBallPackHierarchy> _pack;
  Eng::Vector3 _startPosition;
  float _speed;
  bool _isTarget;
  bool _isCompleted = false;
  bool _listening = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  LoaderEvent _tapping;
  LoaderEvent _selected;
  LoaderEvent _loaded;
  Tweening::TweenPtr _loading;
  Tweening::TweenPtr _moveOut;
  Tweening::TweenPtr _moveBack;
};

}  // namespace Halcyra::Velmora::Math::Activities::Tennis
