#pragma once
// The cup of the dice cup activity: the child shakes it by dragging sideways
// over its touch area.
//
//   built     the touch area shown; the shake hint at once; the cup shakes
//             by itself after 10 s without input; its animator's states
//             tagged "PlayCube" rattle the dice
//   press     OnHandlePointerDown (raises PointerDown, screen position):
//             the press's world point kept; the cup's move, the hint and
//             the self-shake timer stop
//   drag      begin and drag both raise Drag and run OnHandleDrag: the
//             cup's offset is the pointer's world x less the press's,
//             within -1 and 1, reached in 0.05 s on the physics step; each
//             time the offset changes side of the middle (0 is the right
//             side) is one crossing, with a rattle
//   release   EndDrag, then OnHandleEndDrag: a last drag step; more than 10
//             crossings in all (never reset) finish the shake, otherwise
//             the hint again and the self-shake in 10 s
//   tap       a press without a drag: Click, then OnHandlePointerClick: the
//             hint again and the self-shake in 10 s
//   self      the hint gone, the area hidden, "Shake" on the animator and
//             2 s later the finish
//   finish    once: the area hidden, ShakeFinished, "Out" on the animator;
//             input after it does nothing
//
// The crossings are counted on the offsets asked (what the input says), not
// on the animated offset, so a device that replays several drags in one
// frame counts as the one that played them, and a watching device whose
// own clock finished the shake before the playing device's last drags
// arrived still counts them (the shake's finish and the self-shake run on
// each device's clock). The cup's taps are mirrored
// too (its own tap item, right after its draggable one), so a tap restarts
// the hint and the self-shake on every device alike. Which rattle plays is
// each device's own draw. The cup raises neither BeginDrag nor PointerUp;
// replaying one is logged once and does nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "platform/engine/scene/camera.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/activities/velmora_sync_item_attribute.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/dice_cup/velmora_find_numbers_cubes_activity.h"

namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes {

class GlassShakerController final : public Quarn::Disposable::DisposableBase,
                                    public DraggableControllerEvents,
                                    public virtual IPointerClickController {
  SYSTEM_CLASS(GlassShakerController, "Halcyra.Velmora.Math.Activities.FindNumbersCubes.GlassShakerController",
               Quarn::Disposable::DisposableBase, IDraggableController, IPointerClickController)
  static void Describe(auto& t);

 public:
  using Hint = Halcyra::Velmora::Core::Activities::Tutorial::VelmoraDrawPathTutorialController;
  static constexpr int CrossingsToFinish = 10;  // more than this
  static constexpr float AutoShakeDelay = 10.0f;
  static constexpr float AutoShakeTime = 2.0f;
  static constexpr float MoveTime = 0.05f;
  static constexpr float HintRepeatAfter = 0.5f;
  static constexpr float HintMoveDuration = 0.1f;  // each move of the shake hint, whatever its length
  static constexpr float AnimatorStep = 0.001f;
  // The animator's parameters, hashed once.
  static std::int32_t PositionParameter();
  static std::int32_t ShakeTrigger();
  static std::int32_t OutTrigger();

  struct Setup {
    Eng::Handle<Eng::Animator> animator;
    Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> zone;
    Eng::Handle<Eng::SceneObject> dragHand;
    std::vector<Eng::Handle<Halcyra::Velmora::RigidBody2DFollower>> followers;
    Eng::Handle<Eng::AudioSource> sound;
    std::vector<Eng::Handle<Eng::AudioClip>> shortSounds;
    Eng::Handle<Eng::Camera> camera;
  };

  // Made (and registered with the synchroniser) when the activity is set
  // up, on every device in the same order; the cup comes with Start.
  explicit GlassShakerController(Setup setup);
  // The cup's arrival: the touch area shown, the shake hint, the self-shake
  // timer; nothing once started or finished.
  void Start();

  bool IsClickDisabled() const override { return _isClickDisabled; }
  void SetIsClickDisabled(bool value) override { _isClickDisabled = value; }
  IPointerClickController::PositionEvent& Click() override { return _click; }
  System::Event<>& ShakeFinished() { return _shakeFinished; }

  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;
  void OnHandlePointerClick(Eng::Vector3 position) override;

  // The animated offset, the last offset asked, the crossings so far.
  float CurrentPosition() const { return _position; }
  float TargetPosition() const { return _target; }
  int Counter() const { return _counter; }
  bool IsFinished() const { return _finished; }
  // Short rattles played so far.
  int Rattles() const { return _rattles; }
  const std::shared_ptr<Hint>& Tutorial() const { return _hint; }
  bool AutoShakeArmed() const;

  void StartTutorial(float delay);
  void ScheduleAutoShake(float delay);
  // A watching device (its own input off): the playing device's input
  // replayed after this device's own clock finished the shake still counts
  // its crossings and offset, as it did on the playing device.
  bool FollowsAfterFinish() const { return IsDragDisabled(); }
  void FinishShake();

 private:
  Eng::Vector3 World(Eng::Vector3 screen) const;
  void StartMoveTo(float offset);
  void HandleUpdatePosition(float value);
  void StartAutoShake();
  void DisposeHint();
  void PlayRandomShort();
  void ShowZone(bool shown);

  Setup _setup;
  float _position = 0.0f;
  float _target = 0.0f;
  int _counter = 0;
  Eng::Vector3 _pointerDownPosition;
  int _lastSign = 1;
  bool _finished = false;
  bool _started = false;
  int _rattles = 0;
  bool _isClickDisabled = false;
  Tweening::TweenPtr _positionTween;
  Tweening::TweenPtr _autoShake;
  std::shared_ptr<Hint> _hint;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  IPointerClickController::PositionEvent _click;
  System::Event<> _shakeFinished;
};

void GlassShakerController::Describe(auto& t) {
  // Online, its taps are mirrored too, right after its drags.
  t.AddAttribute(System::MakeAttribute<VelmoraSyncItemAttribute>(VelmoraSyncItemAttribute::TapsToo{}));
}

}  // namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes
