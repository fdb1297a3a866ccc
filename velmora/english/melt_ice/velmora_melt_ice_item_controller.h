#pragma once
// One ice block of the melt-ice activity: its heat, its melting and its
// speaker button.
//
//   heat      stored unclamped; the ice animator's "Heat" gets it clamped to
//             [0, 1]; at 1 or more the block completes once: a target block
//             sets its character's "Action" trigger, any other shrinks its
//             character to nothing over 0.3 s and bursts; then the speaker
//             button hides over 0.7 s and Completed is raised
//   hide      the ice and the character shrink to nothing over 0.3 s, the
//             speaker button hides over 0.7 s
#include <memory>
#include <string>

#include "core/disposable/disposable_base.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_heroes.h"
#include "velmora/core/sound/velmora_sound_player.h"
#include "velmora/english/melt_ice/velmora_melt_ice_activity.h"

namespace Halcyra::Velmora::English::Activities::MeltIce {

class VelmoraMeltIceItemController : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraMeltIceItemController,
               "Halcyra.Velmora.English.Activities.MeltIce.VelmoraMeltIceItemController",
               Quarn::Disposable::DisposableBase)

 public:
  using CompletedEvent = System::Event<VelmoraMeltIceItemController&>;
  static constexpr const char* HeatParameter = "Heat";
  static constexpr const char* ActionTrigger = "Action";
  static constexpr float ShrinkDuration = 0.3f;
  static constexpr float SpeakerHideDuration = 0.7f;
  // The trigger "Action", hashed once.
  static std::int32_t Action();

  VelmoraMeltIceItemController(Eng::Handle<VelmoraMeltIceItemHierarchy> hierarchy, bool isTarget,
                               std::shared_ptr<VelmoraConversationPlayer> conversationPlayer);

  bool IsTarget() const { return _isTarget; }
  bool IsCompleted() const { return _isCompleted; }
  // Hidden after another block's character was freed.
  bool IsHidden() const { return _isHidden; }
  float HeatValue() const { return _heat; }
  CompletedEvent& Completed() { return _completed; }
  const Eng::Handle<VelmoraMeltIceItemHierarchy>& Hierarchy() const { return _hierarchy; }
  // The character's world position.
  Eng::Vector3 Position() const;
  // The speaker button's word.
  std::shared_ptr<Quarn::Engine::AudioClipReference> ItemSound() const;

  void SetHeat(float value);
  void Heat(float delta) { SetHeat(_heat + delta); }
  void StartHeating();
  void StopHeating();
  void Hide();
  // Whether a 2-D ray of unlimited length from the origin hits the block's
  // area (among every collider it crosses).
  bool Intersect(Eng::Vector2 origin, Eng::Vector2 direction) const;

 private:
  void ShrinkToNothing(Eng::Transform* transform);

  Eng::Handle<VelmoraMeltIceItemHierarchy> _hierarchy;
  bool _isTarget;
  bool _isCompleted = false;
  bool _isHidden = false;
  float _heat = 0.0f;
  std::shared_ptr<SpeakerButtonController> _speakerButton;
  std::shared_ptr<VelmoraConversationPlayer> _conversationPlayer;
  CompletedEvent _completed;
};

}  // namespace Halcyra::Velmora::English::Activities::MeltIce
