/*
 * Turns the places of the base activity into flowers that hide a number until the finish. A flower
 * is built as each place is set up and fills its leaf when that place is completed. At the finish
 * every flower opens, and one tween sequence then speaks the numbers in ascending order while
 * their pictures jump. The controller keeps the place and flower pairs in set-up order, which both
 * the lookup by place and the state digest rely on. Tweens, playbacks and flowers are handed to
 * AddDisposable, so disposing the owner ends them.
 */
#include "velmora/math/place_right_position_flowers/velmora_place_to_right_position_with_flower_controller.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPositionWithFlower {

namespace {
constexpr const char* kLogTag = "[VelmoraPlaceToRightPositionWithFlowersActivity] ";
}  // namespace

// ------------------------------------------------------------ flower

std::int32_t VelmoraPlaceToRightPositionWithFlowerFlowerController::FillLeaf() {
  // Hashed once on the first call and reused; the text must match the animator's parameter name
  // exactly.
  static const std::int32_t id = Eng::Animator::StringToHash("Fill_leaf");
  return id;
}

std::int32_t VelmoraPlaceToRightPositionWithFlowerFlowerController::OpenFlower() {
  static const std::int32_t id = Eng::Animator::StringToHash("OpenFlower");
  return id;
}

// Place and hierarchy are required, the picture's renderer is optional. Without a renderer the
// transform stays empty, and Jump checks for that.
VelmoraPlaceToRightPositionWithFlowerFlowerController::VelmoraPlaceToRightPositionWithFlowerFlowerController(
    std::shared_ptr<VelmoraPlaceToRightPositionPlaceController> place,
    Eng::Handle<VelmoraPlaceToRightPositionWithFlowerFlowerHierarchy> hierarchy)
    : _place(std::move(place)), _hierarchy(std::move(hierarchy)) {
  if (!_place) throw System::ArgumentNullException("place");
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  const auto& renderer = _hierarchy->SpriteRenderer;
  if (!renderer) return;
  const std::int32_t target = _place->Target();
  // The number itself is the index, so entry 0 belongs to number 0. With four pictures (0 to 3),
  // target 3 gets its picture, while 5 is logged and keeps the sprite the renderer already had.
  if (target >= 0 && static_cast<std::size_t>(target) < _hierarchy->Sprites.size())
    renderer->SetSpriteObject(_hierarchy->Sprites[static_cast<std::size_t>(target)]);
  else
    Quarn::LogUtil::LogError(std::string(kLogTag) + "The flower has no picture of " + std::to_string(target) + ".");
  renderer->SetEnabled(false);
  _numberSpriteTransform = renderer->GetTransform();
  // Read before the scale is zeroed: Open grows the picture back to this value, and the other
  // order would leave it at zero size for good.
  _savedScale = _numberSpriteTransform->LocalScale();
  _numberSpriteTransform->SetLocalScale(Eng::Vector3());
}

// Can run after Open: the last item's arrival starts the finish before its own place reports
// completion.
void VelmoraPlaceToRightPositionWithFlowerFlowerController::ShowLeaf() {
  _leafFilled = true;
  if (_hierarchy->Animator) _hierarchy->Animator->SetBool(FillLeaf(), true);
}

void VelmoraPlaceToRightPositionWithFlowerFlowerController::Open() {
  _open = true;
  if (const auto& renderer = _hierarchy->SpriteRenderer) {
    renderer->SetEnabled(true);
    _numberSpriteTransform->SetLocalScale(Eng::Vector3());
    // OutBack overshoots the saved scale shortly before settling on it.
    AddDisposable(Tweening::Scale(_numberSpriteTransform.Get(), _savedScale, OpenDuration)
                      ->SetEase(Tweening::Ease::OutBack)
                      ->SetUpdate(true));
  }
  if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(OpenFlower());
  if (const auto label = _place->Hierarchy()->Text) {
    auto fade = Tweening::To<float>(
        [label]() { return label ? label->Alpha() : 0.0f; },
        [label](float alpha) {
          // The label is checked on each step because it may be gone before the fade ends.
          if (label) label->SetAlpha(alpha);
        },
        0.0f, LabelFadeDuration);
    fade->SetTarget(static_cast<const Eng::Object*>(label.Get()));
    AddDisposable(fade->SetUpdate(true));
  }
}

// Returns the sequence without keeping it; the caller appends it to its own.
Tweening::SequencePtr VelmoraPlaceToRightPositionWithFlowerFlowerController::Jump() {
  auto sequence = Tweening::NewSequence();
  const auto source = _hierarchy->JumpAudioSource;
  sequence->AppendCallback([source] {
    if (source) source->Play();
  });
  if (_numberSpriteTransform) {
    // Read when the sequence is built, not when it plays, so the way back ends exactly where the
    // picture stood at the finish.
    const Eng::Vector3 start = _numberSpriteTransform->LocalPosition();
    sequence->Append(Tweening::LocalMove(_numberSpriteTransform.Get(), start + Eng::Vector3(JumpDistance, 0.0f, 0.0f),
                                         JumpHalfDuration));
    sequence->Append(Tweening::LocalMove(_numberSpriteTransform.Get(), start, JumpHalfDuration));
  } else {
    // Waits as long as the two moves would take, so a flower without a picture doesn't shift the
    // numbers after it.
    sequence->AppendInterval(2.0f * JumpHalfDuration);
  }
  return sequence;
}

// ------------------------------------------------------------ controller

VelmoraPlaceToRightPositionWithFlowerController::FlowerPtr VelmoraPlaceToRightPositionWithFlowerController::FlowerOf(
    const VelmoraPlaceToRightPositionPlaceController& place) const {
  for (const auto& [candidate, flower] : _flowers)
    if (candidate.get() == &place) return flower;
  return nullptr;
}

void VelmoraPlaceToRightPositionWithFlowerController::OnPlaceInitialized(
    VelmoraPlaceToRightPositionPlaceController& place) {
  // The flower shares ownership of its place, but only a reference arrives here, so the matching
  // pointer is looked up in Places(). A place not listed there gets no flower and is left out of
  // the finish.
  PlacePtr shared;
  for (const auto& candidate : Places())
    if (candidate.get() == &place) shared = candidate;
  auto hierarchy = place.Hierarchy()->GetSceneObject()->GetComponent<VelmoraPlaceToRightPositionWithFlowerFlowerHierarchy>();
  if (!shared || !hierarchy) {
    Quarn::LogUtil::LogError(std::string(kLogTag) + "The place of " + std::to_string(place.Target()) +
                             " is no flower.");
    return;
  }
  auto flower = AddDisposable(std::make_shared<VelmoraPlaceToRightPositionWithFlowerFlowerController>(shared, hierarchy));
  _flowers.emplace_back(shared, flower);
}

void VelmoraPlaceToRightPositionWithFlowerController::OnPlaceCompleted(VelmoraPlaceToRightPositionPlaceController& place) {
  if (auto flower = FlowerOf(place)) flower->ShowLeaf();
}

void VelmoraPlaceToRightPositionWithFlowerController::OnPlayFinishAnimation() {
  // The flowers' finish stands in for the items' "Final".
  for (const auto& entry : _flowers) entry.second->Open();
  std::vector<FlowerPtr> ascending;
  for (const auto& entry : _flowers) ascending.push_back(entry.second);
  // Sorts a copy, leaving the set-up order of _flowers alone; equal numbers keep that order.
  std::stable_sort(ascending.begin(), ascending.end(),
                   [](const FlowerPtr& a, const FlowerPtr& b) { return a->Target() < b->Target(); });
  auto sequence = Tweening::NewSequence();
  sequence->AppendInterval(CountingDelay);
  for (const auto& flower : ascending) {
    const std::int32_t number = flower->Target();
    // Each number takes 0.9 s, jump and gap together, after a 2 s delay: targets 4, 1, 3 are
    // spoken as 1 at 2.0 s, 3 at 2.9 s and 4 at 3.8 s.
    sequence->AppendCallback([this, number] { SpeakNumber(number); });
    sequence->Append(flower->Jump());
    sequence->AppendInterval(CountingGap);
  }
  AddDisposable(sequence->SetUpdate(true));
}

void VelmoraPlaceToRightPositionWithFlowerController::SpeakNumber(std::int32_t number) {
  // Recorded before the clip is looked up, so a number without a clip still counts as spoken.
  _spoken.push_back(number);
  const auto description = ActivityDescription().As<VelmoraPlaceToRightPositionWithFlowersActivity>();
  // A number without its clip stays silent rather than reading past the list.
  if (!description || number < 0 || static_cast<std::size_t>(number) >= description->Numbers.size()) {
    Quarn::LogUtil::LogError(std::string(kLogTag) + "No spoken number " + std::to_string(number) + ".");
    return;
  }
  if (auto playback = ConversationPlayer()->Play(description->Numbers[static_cast<std::size_t>(number)]))
    AddDisposable(playback);
}

void VelmoraPlaceToRightPositionWithFlowerController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  VelmoraPlaceToRightPositionController::AddStateDigest(digest);
  // Entries are keyed by index, so two devices agree only if they set up their flowers in the same
  // order.
  for (std::size_t i = 0; i < _flowers.size(); ++i) {
    const auto& renderer = _flowers[i].second->Hierarchy()->SpriteRenderer;
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("target", _flowers[i].second->Target());
    entry.Add("picture", renderer ? renderer->Sprite() : std::string());
    digest.AddAll("flower[" + std::to_string(i) + "]", entry);
  }
}

// ------------------------------------------------------------ state

void VelmoraPlaceToRightPositionWithFlowersActivityState::Start() {
  _controller = StartMathActivity<VelmoraPlaceToRightPositionWithFlowerController>(
      *this, "VelmoraPlaceToRightPositionWithFlowersActivity");
}

void RegisterPlaceToRightPositionWithFlowerTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraPlaceToRightPositionWithFlowersActivity, VelmoraPlaceToRightPositionWithFlowerFlowerHierarchy,
               VelmoraPlaceToRightPositionWithFlowerFlowerController, VelmoraPlaceToRightPositionWithFlowerController,
               VelmoraPlaceToRightPositionWithFlowersActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPositionWithFlower
