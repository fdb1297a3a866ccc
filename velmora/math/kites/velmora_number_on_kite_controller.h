#pragma once
// One kite of the kites activity: a press-and-release item.
//
//   input    the button's pointer-up (first touch or mouse) gives the
//            pointer's screen position (z = 0) and its dragging flag to
//            OnHandlePointerUp unless IsDragDisabled (set on watching
//            devices); a press released on the kite is a tap whether or not
//            the finger moved
//   replay   OnHandlePointerUp: PointerUp(position, flag), the button's
//            pointer-up handlers removed (the kite reacts once), then
//            Selected(kite). The kite raises no other pointer events
//   marks    right: scale 1.2 in 0.3 s while the text turns the right colour
//            in 0.5 s, then back to 1 in 0.2 s; "Selection" 1. Wrong: the
//            fly-away after a 1 s shake
//   fly-away with a delay: a push to the left by 0.2 and back (vibrato 10,
//            no elasticity) over the delay while the text turns the wrong
//            colour, then FlyAwayStarted; "Selection" 2 at once. Then to
//            (10 x, 10, 0) in 1.2 s while shrinking to nothing
//   merge    MoveToCenter: out along its star direction to 7 units in 0.5 s
//            (in-cubic) growing to 1.2, to the origin in 0.5 s (linear)
//            back to 1; then hidden, or, for the kite with the mascot,
//            KiteMerged, the first final path in 1.5 s, the mascot seated
//            (PimboOnKite), the second path in 1.5 s
//
// Every move and sequence is owned by the kite and runs on unscaled time.
#include <cstdint>
#include <memory>

#include "core/disposable/disposable_base.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/math/kites/velmora_pick_number_on_kite_activity.h"

namespace Halcyra::Velmora::Math::Activities::Kites {

class VelmoraNumberOnKiteController final : public Quarn::Disposable::DisposableBase,
                                            public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraNumberOnKiteController, "Halcyra.Velmora.Math.Activities.Kites.VelmoraNumberOnKiteController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  using SelectedEvent = System::Event<VelmoraNumberOnKiteController&>;
  using SignalEvent = System::Event<>;
  static constexpr std::int32_t GreenSelection = 1;
  static constexpr std::int32_t RedSelection = 2;
  static constexpr float MarkScale = 1.2f;
  static constexpr float MarkGrowDuration = 0.3f;
  static constexpr float MarkColorDuration = 0.5f;
  static constexpr float MarkShrinkDuration = 0.2f;
  static constexpr float WrongFlyAwayDelay = 1.0f;
  static constexpr float PushDistance = 0.2f;
  static constexpr int PushVibrato = 10;
  static constexpr float FlyAwayDuration = 1.2f;
  static constexpr float FlyAwayFactor = 10.0f;
  static constexpr float StarRadius = 7.0f;
  static constexpr float StarScale = 1.2f;
  static constexpr float StarDuration = 0.5f;
  static constexpr float GatherDuration = 0.5f;
  static constexpr float FinalPathDuration = 1.5f;
  // The animator parameters, hashed once.
  static std::int32_t ColorId();
  static std::int32_t SelectionId();
  static std::int32_t OnKiteId();
  static std::int32_t MouthOpenedId();

  // Shows the number, listens to the button's pointer-up and draws the
  // kite's colour (1 to 6) from the engine's generator.
  VelmoraNumberOnKiteController(Eng::Handle<VelmoraNumberOnKiteHierarchy> hierarchy, std::int32_t number,
                                bool target);

  bool Target() const { return _target; }
  bool Marked() const { return _marked; }
  std::int32_t Number() const { return _number; }
  // Whether the button still takes the pointer-up.
  bool Reacts() const { return _reacts; }
  Eng::Vector3 Position() const { return _transform->Position(); }
  Eng::Transform* KiteTransform() const { return _transform.Get(); }
  const Eng::Handle<VelmoraNumberOnKiteHierarchy>& Hierarchy() const { return _hierarchy; }

  SelectedEvent& Selected() { return _selected; }
  SignalEvent& FlyAwayStarted() { return _flyAwayStarted; }
  SignalEvent& KiteMerged() { return _kiteMerged; }
  SignalEvent& PimboOnKite() { return _pimboOnKite; }

  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

  void Mark();
  // The kite takes no more releases (the activity is over).
  void StopReacting() { RemoveHandlers(); }
  void FlyAway(float delay);
  // Out to the star point `degrees` from straight up, in to the origin; the
  // kite that carries the mascot then flies the two final paths.
  void MoveToCenter(float degrees, const std::vector<Eng::Handle<Eng::BezierCurve>>& finalPaths,
                    const Eng::Handle<VelmoraHeroHierarchy>& pimbo);

 private:
  void HandlePointerUp(const Eng::PointerEventDataPtr& e);
  void RemoveHandlers();
  Tweening::TweenPtr FollowPath(const Eng::Handle<Eng::BezierCurve>& path, bool turnOnFirstUpdate);
  void SeatPimbo(const Eng::Handle<VelmoraHeroHierarchy>& pimbo);

  Eng::Handle<VelmoraNumberOnKiteHierarchy> _hierarchy;
  Eng::Handle<Eng::Transform> _transform;
  std::int32_t _number;
  bool _target;
  bool _marked = false;
  bool _reacts = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  SelectedEvent _selected;
  SignalEvent _flyAwayStarted;
  SignalEvent _kiteMerged;
  SignalEvent _pimboOnKite;
};

}  // namespace Halcyra::Velmora::Math::Activities::Kites
