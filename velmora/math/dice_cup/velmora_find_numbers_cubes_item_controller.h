#pragma once
// One die of the dice cup activity: a tap item.
//
//   built     its face (Sprites[number - 1]) and slot fixed; it rattles:
//             every interval (drawn once, 0.15 to 0.5 s, unscaled) a short
//             rattle when its body touches more than at the last look
//   enabled   (SetEnabled, once the cup is out) the rattle stops, the tap
//             area shows and takes taps, no gravity, drags 2, the body
//             shrinks to 0.8 in 0.5 s (then the layer "ClickableOnly", where
//             its colliders only take taps: they become triggers) and
//             every physics step it is pushed toward its slot and turned
//             upright
//   tap       the button's click (unless IsClickDisabled, set on watching
//             devices) gives its screen position to OnHandlePointerClick
//   replay    OnHandlePointerClick: Click(position), no longer active, tap
//             area hidden, Selected(die); a die already tapped ignores it.
//             A die replayed before it was enabled (a watching device that
//             has not yet let the dice out) first asks BeforeFirstTap to let
//             them out
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "platform/engine/math/vector2.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/math/dice_cup/velmora_find_numbers_cubes_activity.h"

namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes {

class VelmoraFindNumbersCubesItemController final : public Quarn::Disposable::DisposableBase,
                                                    public virtual IPointerClickController {
  SYSTEM_CLASS(VelmoraFindNumbersCubesItemController,
               "Halcyra.Velmora.Math.Activities.FindNumbersCubes.VelmoraFindNumbersCubesItemController",
               Quarn::Disposable::DisposableBase, IPointerClickController)

 public:
  using SelectedEvent = System::Event<VelmoraFindNumbersCubesItemController&>;
  static constexpr float MinRattleInterval = 0.15f;
  static constexpr float MaxRattleInterval = 0.5f;
  static constexpr float EnabledScale = 0.8f;
  static constexpr float ShrinkTime = 0.5f;
  static constexpr float GlowHalfPeriod = 0.7f;
  static constexpr float HideTime = 1.0f;
  static constexpr float EnabledDrag = 2.0f;

  struct Setup {
    Eng::Handle<VelmoraFindNumbersCubesItemHierarchy> hierarchy;
    bool isTarget = false;
    std::int32_t number = 0;
    Eng::Handle<Eng::Sprite> face;
    // The slot's index in the template's Slots and its world position.
    std::int32_t slotIndex = -1;
    Eng::Vector2 slot;
    Eng::Handle<Eng::AudioSource> sound;
    std::vector<Eng::Handle<Eng::AudioClip>> shortSounds;
  };

  // Draws the rattle interval from the engine's generator.
  explicit VelmoraFindNumbersCubesItemController(Setup setup);

  bool IsTarget() const { return _setup.isTarget; }
  std::int32_t Number() const { return _setup.number; }
  std::int32_t SlotIndex() const { return _setup.slotIndex; }
  Eng::Vector2 SlotPosition() const { return _setup.slot; }
  float RattleInterval() const { return _rattleInterval; }
  // Can be tapped now.
  bool IsActive() const { return _isActive; }
  bool IsEnabled() const { return _enabled; }
  bool IsTapped() const { return _tapped; }
  bool IsHiding() const { return _hiding; }
  // Short rattles played so far.
  int Rattles() const { return _rattles; }
  const Eng::Handle<VelmoraFindNumbersCubesItemHierarchy>& Hierarchy() const { return _setup.hierarchy; }
  // Where the die is.
  Eng::Transform* Position() const;

  bool IsClickDisabled() const override { return _isClickDisabled; }
  void SetIsClickDisabled(bool value) override { _isClickDisabled = value; }
  PositionEvent& Click() override { return _click; }
  SelectedEvent& Selected() { return _selected; }
  void OnHandlePointerClick(Eng::Vector3 position) override;
  void SetBeforeFirstTap(std::function<void()> callback) { _beforeFirstTap = std::move(callback); }

  void SetEnabled();
  // The glow in the die's colour (target or not), pulsing.
  void EnableGlow();
  // Shrinks away in 1 s, then its object is deactivated.
  void Hide();
  // One look at the body's contacts (what the rattle timer runs).
  void CheckCollisions();

 private:
  void HandlePointerClicked(const Eng::PointerEventDataPtr& e);
  void Replace(Tweening::TweenPtr& slot, Tweening::TweenPtr tween);
  void PushToSlot();

  Setup _setup;
  float _rattleInterval = 0.0f;
  int _lastContacts = 0;
  int _rattles = 0;
  bool _isActive = false;
  bool _enabled = false;
  bool _tapped = false;
  bool _hiding = false;
  bool _isClickDisabled = false;
  Tweening::TweenPtr _rattle;
  Tweening::TweenPtr _scale;
  Tweening::TweenPtr _glide;
  Tweening::TweenPtr _glow;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  std::function<void()> _beforeFirstTap;
  PositionEvent _click;
  SelectedEvent _selected;
};

}  // namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes
