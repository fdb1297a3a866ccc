#pragma once
// The sun of the melt-ice activity: a hero whose beam the child turns by
// dragging sideways (one world unit turns it by 10 degrees, within +-60),
// and which heats the block its beam hits.
//
//   input     press: the drag starts at the pointer's world point (raised as
//             PointerDown); begin, drag and end all turn the beam by the
//             pointer's sideways movement (raised as Drag with the world
//             point); release: PointerUp with the screen point, the drag
//             ends. The sun never raises BeginDrag or EndDrag; replaying one
//             is logged once and does nothing
//   heating   SetHeatingItem changes the heated block: clearing stops the
//             heating and raises HeatingItemSet(-1) twice; a block heated
//             when none was starts it; moving from one block to another
//             starts and stops nothing. Heating fades the heating sound in
//             and, unless the sun is a watcher's copy (IsSlave), heats the
//             block by 0.02 every 0.05 s of unscaled time (HeatTick with the
//             new heat) until it completes
//   replay    OnSetHeatingItem(index) and OnHeat(value) do on a watcher what
//             HeatingItemSet and HeatTick reported on the playing device; an
//             index outside the blocks is logged and dropped
//
// Angles and heat are single precision.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/activities/velmora_heroes.h"
#include "velmora/core/activities/velmora_sync_item_attribute.h"
#include "velmora/english/melt_ice/velmora_melt_ice_item_controller.h"

namespace Halcyra::Velmora::English::Activities::MeltIce {

class VelmoraMeltIceSunController : public VelmoraHeroController, public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraMeltIceSunController, "Halcyra.Velmora.English.Activities.MeltIce.VelmoraMeltIceSunController",
               VelmoraHeroController, IDraggableController)
  // Online, besides its draggable item the sun gets an item that mirrors
  // the heated block and the heat.
  static void Describe(auto& t);

 public:
  using ItemPtr = std::shared_ptr<VelmoraMeltIceItemController>;
  using Items = std::shared_ptr<std::vector<ItemPtr>>;
  static constexpr float IdleVolumeRatio = 0.1f;
  static constexpr float DegreesPerUnit = 10.0f;
  static constexpr float MaxAngle = 60.0f;
  static constexpr float HeatStep = 0.02f;
  static constexpr float HeatInterval = 0.05f;

  VelmoraMeltIceSunController(Eng::Handle<VelmoraMeltIceSunHierarchy> hierarchy, Eng::Handle<Eng::Camera> camera);

  System::Event<VelmoraMeltIceSunController&> Rotated;
  System::Event<float> HeatTick;
  System::Event<std::int32_t> HeatingItemSet;

  // Set on watching devices: no heat loop runs here.
  bool IsSlave() const { return _isSlave; }
  void SetIsSlave(bool value) { _isSlave = value; }
  const ItemPtr& HeatedItem() const { return _heatedItem; }
  // The heated block's index in the list, or -1.
  std::int32_t HeatedIndex() const;
  // The beam's local z rotation in degrees, in (-180, 180].
  float Angle() const;
  const Eng::Handle<VelmoraMeltIceSunHierarchy>& SunHierarchy() const { return _sunHierarchy; }
  Eng::Transform* RayTransform() const { return _rayTransform.Get(); }

  void SetHeatingItem(const ItemPtr& item);
  bool IsInRay(const VelmoraMeltIceItemController& item) const;
  void OnSetHeatingItem(std::int32_t index);
  void OnHeat(float value);
  // The blocks the sun heats (the list it shares with the activity).
  void OnNetworkSetItems(Items items) { _items = std::move(items); }
  // The world point of the beam's local (0, -5, 0), where the hint starts.
  Eng::Vector3 RayPosition() const;
  // A copy of the beam for the hint, that cannot be dragged.
  Eng::Handle<Eng::SceneObject> GetRayCopy() const;
  // The beam's sprite alpha := 0.7 x alpha, its particles' start alpha :=
  // 0.4 x alpha.
  static void DoFade(const Eng::Handle<Eng::SceneObject>& beam, float alpha);
  // The beam to (1.5, 1.5, 2) over 1 s.
  void MakeRayShorter();

  // --- IDraggableController (world points; PointerUp: screen points) ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

 private:
  Eng::Vector3 WorldPoint(const Eng::PointerEventDataPtr& e) const;
  void OnLocalPointerDown(const Eng::PointerEventDataPtr& e);
  void OnLocalDrag(const Eng::PointerEventDataPtr& e);
  void OnLocalPointerUp(const Eng::PointerEventDataPtr& e);
  void StartHeating();
  void StopHeating();
  void ProcessHeat();
  void FadeHeatingSound(float volume, float duration);

  Eng::Handle<VelmoraMeltIceSunHierarchy> _sunHierarchy;
  Eng::Handle<Eng::Transform> _rayTransform;
  Eng::Handle<Eng::Camera> _camera;
  Quarn::Disposable::DisposableToken<> _heating;
  Quarn::Disposable::DisposableToken<> _heatingSound;
  bool _drag = false;
  float _baseVolume = 1.0f;
  Eng::Vector3 _lastPointerPosition;
  ItemPtr _heatedItem;
  Items _items = std::make_shared<std::vector<ItemPtr>>();
  bool _isSlave = false;
};

// The sun's own sync item (melt_ice_sun_sync_item.h), for a live lesson's
// partner synchroniser.
VelmoraSyncItemAttribute::Made MakeSunSyncItem(const std::shared_ptr<IDraggableController>& sun);

void VelmoraMeltIceSunController::Describe(auto& t) {
  t.AddAttribute(System::MakeAttribute<VelmoraSyncItemAttribute>(&MakeSunSyncItem));
}

}  // namespace Halcyra::Velmora::English::Activities::MeltIce
