/*
 * Turns the verdict on a drawn path into reactions of the object and the characters. An object
 * holds no reference to the characters: the caller passes them in, and the object hands them its
 * trigger name through Play. PlayWrong with an object goes the other way first, calling the
 * object's SetWrong, which calls back into Play on the same characters. AnimationPlayed then
 * reports the end of a reaction, from an animator state for the embedded characters and from a
 * timer for the standard ones.
 */
#include "velmora/math/find_the_way/velmora_find_the_way_items.h"

#include <utility>

#include "engine/animation/animator_state_behaviours.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::FindWayToObjects {

// ------------------------------------------------------------ object

VelmoraFindWayToObjectsItemController::VelmoraFindWayToObjectsItemController(
    Eng::Handle<VelmoraFindWayToObjectsItemHierarchy> hierarchy, std::int32_t targetNumber)
    : _hierarchy(std::move(hierarchy)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  // Decided once here, so a later change to Count does not alter the answer.
  _isTarget = _hierarchy->Count == targetNumber;
}

Eng::Vector3 VelmoraFindWayToObjectsItemController::Position() const { return _hierarchy->GetTransform()->Position(); }

bool VelmoraFindWayToObjectsItemController::HasPoint(Eng::Vector3 position) const {
  const auto& collider = _hierarchy->Collider2D;
  // An object without a collider is never hit.
  return collider && collider->OverlapPoint(Eng::Vector2(position.x, position.y));
}

std::vector<Eng::Vector3> VelmoraFindWayToObjectsItemController::GetPath() const {
  std::vector<Eng::Vector3> points;
  const auto& curve = _hierarchy->PathCurve;
  if (!curve) return points;
  points.reserve(PathSteps + 1);
  // The inclusive bound gives both ends of the road: i = 0 is 0, i = 15 is 0.5, i = 30 is 1.
  // Without the casts, integer division would give 0 for every point but the last.
  for (int i = 0; i <= PathSteps; ++i)
    points.push_back(curve->GetPointAt(static_cast<float>(i) / static_cast<float>(PathSteps)));
  return points;
}

void VelmoraFindWayToObjectsItemController::SetWrong(IVelmoraFindWayCharactersController& characters) {
  characters.Play(_hierarchy->AnimationTriggerName);
  if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(_hierarchy->AnimationTriggerName);
}

void VelmoraFindWayToObjectsItemController::SetCompleted(IVelmoraFindWayCharactersController& characters) {
  // Comes before the completed check so that a repeated right path still plays a reaction.
  SetWrong(characters);
  if (_isCompleted) return;
  // Set before Completed is raised, so a handler that reads IsCompleted already sees true.
  _isCompleted = true;
  if (const auto& road = _hierarchy->RoadSpriteRenderer) AddDisposable(Tweening::Fade(road.Get(), 0.0f, RoadFade));
  _completed.Raise(*this);
}

// ------------------------------------------------------------ embedded characters

std::int32_t VelmoraFindWayEmbeddedCharactersController::Wrong() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Wrong");
  return hash;
}

VelmoraFindWayEmbeddedCharactersController::VelmoraFindWayEmbeddedCharactersController(
    Eng::Handle<Eng::Animator> characters)
    : _characters(std::move(characters)) {
  if (!_characters) throw System::ArgumentNullException("characters");
  // Each matching reactor raises the event by itself.
  for (const auto& reactor : _characters->GetBehaviours<Halcyra::Lib::Animation::AnimatorStateReactorBehaviour>())
    if (reactor->Tag() == EndTag)
      AddDisposable(reactor->InRange.Subscribe([this](const Eng::AnimatorStateInfo&) { AnimationPlayed().Raise(); }));
}

void VelmoraFindWayEmbeddedCharactersController::Play(const std::string& triggerName) {
  NoteReaction("Play " + triggerName);
  _characters->SetTrigger(triggerName);
}

void VelmoraFindWayEmbeddedCharactersController::PlayWrong(VelmoraFindWayToObjectsItemController* item) {
  if (item) {
    item->SetWrong(*this);
    // Noted after SetWrong, whose call to Play has just recorded "Play" with the same trigger; the
    // other order would leave that text in LastReaction.
    NoteReaction("PlayWrong " + item->Hierarchy()->AnimationTriggerName);
    return;
  }
  NoteReaction("PlayWrong");
  _characters->SetTrigger(Wrong());
}

// ------------------------------------------------------------ standard characters

VelmoraFindWayStandardCharactersController::VelmoraFindWayStandardCharactersController(std::function<void()> playWrong,
                                                                                       std::function<void()> playRight)
    : _playWrong(std::move(playWrong)), _playRight(std::move(playRight)) {}

void VelmoraFindWayStandardCharactersController::EndAfter(float seconds) {
  AddDisposable(Tweening::DelayedCall(seconds, [this] { AnimationPlayed().Raise(); }, true));
}

void VelmoraFindWayStandardCharactersController::Play(const std::string& triggerName) {
  NoteReaction("Play " + triggerName);
  if (triggerName == "Wrong") {
    if (_playWrong) _playWrong();
  } else if (_playRight) {
    _playRight();
  }
  // Timed even when the chosen action is empty, so the reaction still ends.
  EndAfter(RightDuration);
}

void VelmoraFindWayStandardCharactersController::PlayWrong(VelmoraFindWayToObjectsItemController* item) {
  if (item) item->SetWrong(*this);
  NoteReaction(item ? "PlayWrong " + item->Hierarchy()->AnimationTriggerName : std::string("PlayWrong"));
  EndAfter(WrongDuration);
}

}  // namespace Halcyra::Velmora::Math::Activities::FindWayToObjects
