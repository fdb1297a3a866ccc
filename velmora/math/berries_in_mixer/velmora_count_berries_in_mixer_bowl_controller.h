#pragma once
// The bowls and berries of the berries-in-the-mixer activity.
//
// A bowl is a draggable controller whose positions are screen points (the
// tilt follows the pointer's sideways movement in pixels):
//
//   press     PointerDown; Pressing first (the activity lands what its own
//             clock still runs of the last attempt: on a playing device
//             nothing, a press comes only to a free bowl); the berries
//             become dynamic and settle under
//             gravity; the bowl counts the physics steps they take until
//             all of them are below the mixer line
//   drag      Drag; while pressed, a movement of d pixels towards the side
//             the bowl faces (the sign of its local x scale) tilts it to
//             d / 100 (clamped to 0..1); the tilt never decreases
//   release   PointerUp; the tilt runs on to 1 in (1 - tilt) s, the take
//             sound, Tilted (whether it holds the right set), the pour
//             watched frame by frame from the next frame: BerryFault
//             whenever the count of berries below the mixer line (world y
//             1.0) changes, AllBerriesFault once all of them are below it
//             and as much frame time has passed since the press as the
//             physics steps they needed take (below)
//   MoveOut   10 units up in 2 s with its berries; then the berries
//             removed and the tilt back to 0
//   MoveBack  to its start in 2 s with its new berries, then its handlers
//             back
//
// Keeping the devices of a lesson in step: each device runs the pour on
// its own physics, whose fixed steps fall on other frames of each device
// (they began at other frames), and a watching device replays the press
// after its frame's physics where the playing device took it before. The
// berries' physics is the same on both (the same bodies from the same
// places, step by step), so the steps S they take until all of them are
// below the line are the same; the pour ends at the first watched frame
// at least S + 1 fixed deltas of frame time after the press, by which every
// device has run those S steps and counted them (at the next step's
// start). The round trip runs on the frame clock for
// the same reason: both devices deal the new sets on the same frame.
//
// Begin-drag and end-drag are never raised: their replay entries fail.
#include <cstdint>
#include <memory>
#include <vector>

#include "appservices/services/proxy/engine_event_proxy.h"
#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/math/berries_in_mixer/velmora_count_berries_in_mixer_activity.h"

namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer {

class VelmoraCountBerriesInMixerBowlController;

// What a finished pour tells the mixer.
struct BerriesFaultResult {
  // The bowl held the right set.
  bool Result = false;
  std::int32_t LiquidColorIndex = 0;
  Eng::Color DropsColor = Eng::Color::White();
  VelmoraCountBerriesInMixerBowlController* Bowl = nullptr;
};

class VelmoraCountBerriesInMixerBowlController final : public Quarn::Disposable::DisposableBase,
                                                       public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraCountBerriesInMixerBowlController,
               "Halcyra.Velmora.Math.Activities.CountBerriesInMixer.VelmoraCountBerriesInMixerBowlController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  // One berry in a bowl; it owns its object.
  class BerryController final : public Quarn::Disposable::DisposableBase {
   public:
    static constexpr float MixerLine = 1.0f;
    static constexpr float BottomLine = -2.3f;
    static constexpr float HideDuration = 0.2f;

    // Places the berry and its body at the point; the body is kinematic.
    BerryController(Eng::Handle<VelmoraCountBerriesInMixerBerryHierarchy> hierarchy, Eng::Vector3 position);

    const Eng::Handle<VelmoraCountBerriesInMixerBerryHierarchy>& Hierarchy() const { return _hierarchy; }
    Eng::Vector3 Position() const { return _transform ? _transform->Position() : Eng::Vector3(); }
    // Below the mixer line.
    bool InMixer() const { return Position().y < MixerLine; }
    bool Hiding() const { return _hideInProgress; }
    std::int32_t LiquidColorIndex() const { return _hierarchy->LiquidColorIndex; }
    Eng::Color Color() const { return _hierarchy->Color; }

    // The body becomes dynamic.
    void AllowDrop();
    // A move by the offset in `duration` seconds on the physics step.
    Tweening::TweenPtr DoMove(Eng::Vector3 offset, float duration);
    // Hides the berry when it is at or below the bottom line.
    void HideIfNearBottom();
    // Scales to 0 in 0.2 s, then deactivates.
    void Hide();

   private:
    Eng::Handle<VelmoraCountBerriesInMixerBerryHierarchy> _hierarchy;
    Eng::Handle<Eng::Transform> _transform;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _hideInProgress = false;
  };
  using BerryPtr = std::shared_ptr<BerryController>;

  static constexpr float FullTiltPixels = 100.0f;
  static constexpr float MoveDistance = 10.0f;
  static constexpr float MoveDuration = 2.0f;
  static std::int32_t Tilt();

  // Records the start position, installs the handlers and looks up the
  // layer's per-frame service.
  explicit VelmoraCountBerriesInMixerBowlController(Eng::Handle<VelmoraCountBerriesInMixerBowlHierarchy> hierarchy);

  System::Event<> Pressing;
  System::Event<bool> Tilted;
  System::Event<> BerryFault;
  System::Event<const BerriesFaultResult&> AllBerriesFault;

  const Eng::Handle<VelmoraCountBerriesInMixerBowlHierarchy>& Hierarchy() const { return _hierarchy; }
  Eng::Vector3 Position() const { return _transform ? _transform->Position() : Eng::Vector3(); }
  Eng::Vector3 StartPosition() const { return _startPosition; }
  const std::vector<BerryPtr>& Berries() const { return _berries; }
  bool IsTarget() const { return _isTarget; }
  float TiltValue() const { return _tilt; }
  bool Pressed() const { return _drag; }
  bool Locked() const { return _locked; }
  bool Tracking() const { return _engineEventSubscription.Value() != nullptr; }
  // The physics steps the berries took since the press until all of them
  // were below the mixer line (-1: not yet, or not pressed).
  std::int32_t FallSteps() const { return _fallSteps; }
  std::int32_t BerriesInMixer() const { return _berriesInMixer; }
  std::int32_t LiquidColorIndex() const { return _liquidColorIndex; }
  Eng::Color DropsColor() const { return _dropsColor; }

  // --- IDraggableController (screen points) ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

  void Subscribe();
  void SetLocked();
  // A berry of the template per item of the set, at the bowl's position
  // plus the item's local position.
  void AddBerries(const VelmoraCountBerriesInMixerSetHierarchy& set, const Eng::Handle<Eng::SceneObject>& berry,
                  bool right);
  void StartTracking();
  void HandleUpdated();
  // A pour still watched ends at once: AllBerriesFault now, whatever the
  // berries' physics has reached (a watching device whose clock runs behind
  // when the pupil's next attempt arrives).
  void FinishPour();
  Tweening::SequencePtr MoveOut();
  Tweening::SequencePtr MoveBack();
  void RemoveBerries();
  void HideBerriesNearBottom();
  void HideAllBerries();

 private:
  void HandlePointerDown(const Eng::PointerEventDataPtr& e);
  void HandlePointerDrag(const Eng::PointerEventDataPtr& e);
  void HandlePointerUp(const Eng::PointerEventDataPtr& e);
  void SetTilt(float tilt);
  // Counts the berries' physics steps since the press (each fixed step,
  // before its physics) until all of them are below the line.
  void HandleFixedUpdated();
  bool PourTimeReached() const;

  Eng::Handle<VelmoraCountBerriesInMixerBowlHierarchy> _hierarchy;
  Eng::Handle<Eng::Transform> _transform;
  Eng::Vector3 _startPosition;
  std::vector<BerryPtr> _berries;
  std::shared_ptr<Halcyra::Gamelib::Core::EngineEventProxy> _engineEvent;
  Quarn::Disposable::DisposableToken<> _engineEventSubscription;
  Quarn::Disposable::DisposableToken<> _fallSubscription;
  Quarn::Disposable::DisposableToken<> _tiltTween;
  bool _isTarget = false;
  std::int32_t _liquidColorIndex = 0;
  Eng::Color _dropsColor = Eng::Color::White();
  float _dragX = 0.0f;
  float _tilt = 0.0f;
  bool _drag = false;
  bool _locked = false;
  std::int32_t _berriesInMixer = 0;
  // The press's frame time (scaled nanoseconds), the physics steps taken
  // since (with dynamic berries) and those until all were below the line.
  std::int64_t _pressNanos = 0;
  std::int32_t _stepsSincePress = 0;
  std::int32_t _fallSteps = -1;
  std::int64_t _releaseFrame = -1;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer
