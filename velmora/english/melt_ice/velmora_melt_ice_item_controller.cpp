/*
 * Turns the heat given to one ice block into what the child sees and hears. Heat arrives through
 * SetHeat, directly or as an increment from Heat, and the call that first brings it to 1 plays the
 * block's ending and raises Completed. StartHeating and StopHeating drive the heating particles
 * and leave the stored heat alone. Hide is a separate way out: it neither completes the block nor
 * raises the event.
 */
#include "velmora/english/melt_ice/velmora_melt_ice_item_controller.h"

#include <algorithm>

#include "core/log_util.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::English::Activities::MeltIce {

std::int32_t VelmoraMeltIceItemController::Action() {
  static const std::int32_t hash = Eng::Animator::StringToHash(ActionTrigger);
  return hash;
}

VelmoraMeltIceItemController::VelmoraMeltIceItemController(Eng::Handle<VelmoraMeltIceItemHierarchy> hierarchy,
                                                           bool isTarget,
                                                           std::shared_ptr<VelmoraConversationPlayer> conversationPlayer)
    : _hierarchy(std::move(hierarchy)), _isTarget(isTarget), _conversationPlayer(std::move(conversationPlayer)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  if (_hierarchy->SpeakerButtonHierarchy) {
    _speakerButton = AddDisposable(std::make_shared<SpeakerButtonController>(_hierarchy->SpeakerButtonHierarchy));
    // Held weakly so that the click subscription does not itself keep the player alive; once the
    // player is gone, a click does nothing.
    std::weak_ptr<VelmoraConversationPlayer> player = _conversationPlayer;
    AddDisposable(_speakerButton->Clicked().Subscribe(
        [player](SpeakerButtonController&, const SpeakerButtonController::ClipReferencePtr& clip) {
          if (auto conversation = player.lock()) conversation->Play(clip);
        }));
  }
}

Eng::Vector3 VelmoraMeltIceItemController::Position() const {
  return _hierarchy->BodyTransform ? _hierarchy->BodyTransform->Position() : _hierarchy->GetTransform()->Position();
}

std::shared_ptr<Quarn::Engine::AudioClipReference> VelmoraMeltIceItemController::ItemSound() const {
  return _hierarchy->SpeakerButtonHierarchy ? _hierarchy->SpeakerButtonHierarchy->LinkedSound : nullptr;
}

// Accepts null, so callers can pass optional parts unchecked.
void VelmoraMeltIceItemController::ShrinkToNothing(Eng::Transform* transform) {
  if (!transform) return;
  AddDisposable(Tweening::Scale(transform, 0.0f, ShrinkDuration));
}

// With 0.99 stored, Heat(0.02) arrives here as 1.01: the animator gets 1, the field keeps 1.01 and
// the block completes.
void VelmoraMeltIceItemController::SetHeat(float value) {
  _heat = value;
  const auto& ice = _hierarchy->Ice;
  if (ice && ice->Ice) ice->Ice->SetFloat(HeatParameter, std::clamp(value, 0.0f, 1.0f));
  // A block melts once, whatever heat a later replay still brings.
  if (value < 1.0f || _isCompleted) return;
  if (_isTarget) {
    if (_hierarchy->Body) _hierarchy->Body->SetTrigger(Action());
  } else {
    ShrinkToNothing(_hierarchy->BodyTransform.Get());
    if (ice && ice->BoomPs) ice->BoomPs->Play();
  }
  // Set before the event is raised, so a handler already sees the block as completed, and one that
  // sends more heat cannot complete it again.
  _isCompleted = true;
  if (_speakerButton) _speakerButton->Hide(SpeakerHideDuration);
  _completed.Raise(*this);
}

void VelmoraMeltIceItemController::StartHeating() {
  const auto& ice = _hierarchy->Ice;
  if (ice && ice->HeatPs && !ice->HeatPs->IsPlaying()) ice->HeatPs->Play();
  Quarn::LogUtil::Log(std::string("Start heating"));
}

void VelmoraMeltIceItemController::StopHeating() {
  const auto& ice = _hierarchy->Ice;
  if (ice && ice->HeatPs) ice->HeatPs->Stop();
  Quarn::LogUtil::Log(std::string("Stop heating"));
}

void VelmoraMeltIceItemController::Hide() {
  _isHidden = true;
  const auto& ice = _hierarchy->Ice;
  if (ice && ice->Ice) ShrinkToNothing(ice->Ice->GetTransform().Get());
  ShrinkToNothing(_hierarchy->BodyTransform.Get());
  if (_speakerButton) _speakerButton->Hide(SpeakerHideDuration);
}

bool VelmoraMeltIceItemController::Intersect(Eng::Vector2 origin, Eng::Vector2 direction) const {
  const auto& area = _hierarchy->Area;
  if (!area) return false;
  // The area may lie behind another collider, so the first hit is not enough. Completion and
  // hiding are not looked at here; a caller that wants to skip such blocks has to check them
  // itself.
  for (const auto& hit : Eng::Physics2D::RaycastAll(origin, direction))
    if (hit.collider == area) return true;
  return false;
}

}  // namespace Halcyra::Velmora::English::Activities::MeltIce
