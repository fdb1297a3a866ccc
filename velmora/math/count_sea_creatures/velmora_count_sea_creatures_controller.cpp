/*
 * Runs one round of a counting game: it lays out nets of creatures, lets the player drag one into
 * the water and judges the net that opens. Each net reports back through events, and the handlers
 * here turn them into sounds, locks, hints, mistakes and completion. A drop in the water locks the
 * nets at once, but the answer is judged only when the creatures have landed. A wrong answer then
 * unlocks the nets still unopened, while a right one leaves them locked and schedules the
 * completion.
 */
#include "velmora/math/count_sea_creatures/velmora_count_sea_creatures_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "engine/util/extensions.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures {

namespace {

// The entries in the order of a key drawn for each (RandomKeyOrder).
template <class T>
std::vector<T> Shuffled(const std::vector<T>& entries) {
  // RandomKeyOrder supplies indices, not entries: with A, B, C and the order 2, 0, 1 the result is
  // C, A, B.
  std::vector<T> result;
  result.reserve(entries.size());
  for (const std::size_t index : RandomKeyOrder(entries.size())) result.push_back(entries[index]);
  return result;
}

}  // namespace

// ------------------------------------------------------------ state

void VelmoraCountSeaCreaturesState::Start() {
  _controller = StartMathActivity<VelmoraCountSeaCreaturesController>(
      *this, "VelmoraCountSeaCreaturesActivity", &_chosenTemplate);
}

// ------------------------------------------------------------ controller

std::int32_t VelmoraCountSeaCreaturesController::WaterFx() {
  static const std::int32_t id = Eng::Animator::StringToHash("WaterFx");
  return id;
}

VelmoraCountSeaCreaturesController::VelmoraCountSeaCreaturesController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The count-sea-creatures object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraCountSeaCreaturesHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException(
        "The count-sea-creatures object template has no VelmoraCountSeaCreaturesHierarchy.");
}

// The nets must exist before the hint is asked for, because PlayTutorial picks from _packs and
// shows nothing when that list is empty. The two network hooks enclose the set-up, so the nets are
// added to the sync between them.
void VelmoraCountSeaCreaturesController::OnInit() {
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  CreatePacks();
  PlayIntroConversation();
  PlayTutorial(FirstHintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraCountSeaCreaturesController::CreatePacks() {
  for (const auto& pack : _hierarchy->Packs)
    if (pack) pack->GetSceneObject()->SetActive(false);
  const auto places = Shuffled(_hierarchy->PackPositions);
  std::vector<std::size_t> placeIndex(_hierarchy->PackPositions.size());
  // Where each shuffled place sits in the template's list (for the digest).
  for (std::size_t i = 0; i < places.size(); ++i)
    placeIndex[i] = static_cast<std::size_t>(
        std::find(_hierarchy->PackPositions.begin(), _hierarchy->PackPositions.end(), places[i]) -
        _hierarchy->PackPositions.begin());
  const auto animals = Shuffled(_hierarchy->Animals);

  const std::int32_t target = ActivityDescription()->Target;
  Eng::Handle<VelmoraCountSeaCreaturesPackHierarchy> right;
  std::vector<Eng::Handle<VelmoraCountSeaCreaturesPackHierarchy>> wrong;
  for (const auto& pack : _hierarchy->Packs) {
    if (!pack) continue;
    // Only the first net with the target count becomes the right one. A further net with that
    // count goes into neither list and stays hidden, so the shore holds a single right answer.
    // With nets of 3, 5 and 4 and a target of 5, right is the 5 and wrong holds 3 and 4.
    if (pack->Target() == target) {
      if (!right) right = pack;
    } else {
      wrong.push_back(pack);
    }
  }
  if (!right) {
    // Nothing to find: the template breaks its contract; no net plays.
    Quarn::LogUtil::LogError("[VelmoraCountSeaCreaturesActivity] The object template has no net of " +
                             std::to_string(target) + " creatures.");
  }

  const auto camera = VelmoraContext()->Camera();
  for (std::size_t i = 0; right && i < places.size(); ++i) {
    const auto& hierarchy = i == 0 ? right : (i - 1 < wrong.size() ? wrong[i - 1] : nullptr);
    // A template short of wrong nets fills the places it can.
    if (!hierarchy) break;
    // More places than creature kinds leave the later nets without creatures; no kind is repeated.
    const auto& animal = i < animals.size() ? animals[i] : nullptr;
    auto pack = AddDisposable(std::make_shared<VelmoraCountSeaCreaturesPackController>(
        hierarchy, places[i].Get(), animal, i == 0, camera));
    AddDisposable(pack->Taken.Subscribe([this](VelmoraCountSeaCreaturesPackController& p) { HandlePackTaken(p); }));
    AddDisposable(pack->Dropped.Subscribe([this](VelmoraCountSeaCreaturesPackController& p) { HandlePackDropped(p); }));
    AddDisposable(
        pack->FishReleased.Subscribe([this](VelmoraCountSeaCreaturesPackController& p) { HandleFishReleased(p); }));
    // An opening landed here raises FishReleased at once, so a wrong answer's unlocking and new
    // hint are done before the late take goes on.
    AddDisposable(pack->TakenLate.Subscribe([this](VelmoraCountSeaCreaturesPackController&) {
      for (const auto& other : _packs) other->FinishOpening();
    }));
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(pack)));
    // _packs and _places grow together, so an index means the same net in both; AddStateDigest
    // relies on that.
    _packs.push_back(pack);
    _places.push_back(static_cast<int>(placeIndex[i]));
  }
  for (const auto& animal : _hierarchy->Animals)
    if (animal) animal->GetSceneObject()->SetActive(false);
}

// The name is recorded even when there is no audio source, so the digest still reports the sound
// that was due. A missing clip leaves no entry.
void VelmoraCountSeaCreaturesController::PlayOnce(const Eng::Handle<Eng::AudioClip>& clip) {
  if (!clip) return;
  _sounds.push_back(clip->Name());
  if (_hierarchy->AudioSource) _hierarchy->AudioSource->PlayOneShot(clip);
}

void VelmoraCountSeaCreaturesController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

// Opened nets are skipped, so the unlocking after a wrong answer cannot make a used net draggable
// again.
void VelmoraCountSeaCreaturesController::SetPackLocked(bool locked) {
  for (const auto& pack : _packs)
    if (!pack->Completed()) pack->SetLocked(locked);
}

void VelmoraCountSeaCreaturesController::HandlePackTaken(VelmoraCountSeaCreaturesPackController&) {
  _tutorial.DisposeValue();
  _hintPack = nullptr;
  PlayOnce(_hierarchy->TakePackAudioClip);
}

void VelmoraCountSeaCreaturesController::HandlePackDropped(VelmoraCountSeaCreaturesPackController& pack) {
  const Eng::Vector3 position = pack.Position();
  // The test uses the net's own position, not the pointer's, and ignores z. Without a drop zone
  // each drop counts as a miss.
  if (_hierarchy->DropZone && _hierarchy->DropZone->OverlapPoint(Eng::Vector2(position.x, position.y))) {
    PlayOnce(_hierarchy->PutAudioClip);
    // This keeps a second net from being taken while the first answer is pending. The dropped net
    // is locked here too, and ReleaseFish then makes its lock permanent.
    SetPackLocked(true);
    pack.ReleaseFish(_hierarchy->AnimalPositions);
    return;
  }
  pack.MoveBack();
  PlayTutorial(HintDelayAfterMiss);
}

void VelmoraCountSeaCreaturesController::HandleFishReleased(VelmoraCountSeaCreaturesPackController& pack) {
  const auto& common = VelmoraDescription()->Common;
  if (pack.IsTarget()) {
    _solved = true;
    PlayOnce(_hierarchy->RightAudioClip);
    pack.PlayFinishAnimation();
    PlayHeroesAnimation(true);
    PlayPhrase(common->RightAnswers);
    _tutorial.DisposeValue();
    _hintPack = nullptr;
    InvokeReadyToComplete();
    // The delay leaves time for the animations and the phrase. The call is registered for disposal
    // so that it does not outlive the controller it captures.
    AddDisposable(Tweening::DelayedCall(CompletionDelay, [this] { InvokeCompleted(); }, true));
    return;
  }
  PlayOnce(_hierarchy->WrongAudioClip);
  if (_hierarchy->WaterAnimator) Halcyra::Lib::Extensions::Extensions::TrySetTrigger(*_hierarchy->WaterAnimator, WaterFx());
  pack.MoveOut();
  PlayHeroesAnimation(false);
  PlayPhrase(common->WrongAnswers);
  AddMistake();
  PlayTutorial(HintDelayAfterMistake);
  SetPackLocked(false);
}

void VelmoraCountSeaCreaturesController::PlayTutorial(float delay) {
  _tutorial.DisposeValue();
  _hintPack = nullptr;
  // One key is drawn for each unopened net and the lowest wins: keys 0.7, 0.2 and 0.5 pick the
  // second net, and in a tie the earlier net is taken. A different number of draws here would
  // shift all later draws from the generator.
  std::vector<std::pair<float, PackPtr>> keyed;
  for (const auto& pack : _packs)
    if (!pack->Completed()) keyed.emplace_back(Eng::Random::Value(), pack);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (keyed.empty()) return;
  _hintPack = keyed.front().second;
  const Eng::Vector3 water =
      _hierarchy->DropZone ? _hierarchy->DropZone->GetTransform()->Position() : Eng::Vector3();
  auto hint = std::make_shared<Hint>(_hierarchy->TutorialHand, HintRepeat, _hintPack->Transform(), water);
  std::weak_ptr<VelmoraCountSeaCreaturesPackController> weak = _hintPack;
  hint->AppendUnderlineObject(
      [weak]() -> Eng::Handle<Eng::SceneObject> {
        auto pack = weak.lock();
        if (!pack) return nullptr;
        auto copy = pack->GetCopy();
        // The ghost starts invisible. Of the two callbacks below, the first passes t on and the
        // second 1 - t, so at t = 0.25 the net sprite's alpha is 0.075 in the one and 0.225 in the
        // other.
        VelmoraCountSeaCreaturesPackController::DoFade(copy, 0.0f);
        return copy;
      },
      [](const Eng::Handle<Eng::SceneObject>& copy, float t) { VelmoraCountSeaCreaturesPackController::DoFade(copy, t); },
      [](const Eng::Handle<Eng::SceneObject>& copy, float t) {
        VelmoraCountSeaCreaturesPackController::DoFade(copy, 1.0f - t);
      });
  _tutorial.SetValue(AddDisposable(hint));
  hint->Show(delay);
}

// A null pack matches no entry, so the digest shows -1 while there is no hint.
int VelmoraCountSeaCreaturesController::IndexOf(const VelmoraCountSeaCreaturesPackController* pack) const {
  for (std::size_t i = 0; i < _packs.size(); ++i)
    if (_packs[i].get() == pack) return static_cast<int>(i);
  return -1;
}

void VelmoraCountSeaCreaturesController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _packs.size(); ++i) {
    const auto& pack = _packs[i];
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("target", pack->IsTarget());
    entry.Add("place", _places[i]);
    entry.Add("creatures", pack->AnimalName());
    entry.Add("held", pack->Held());
    entry.Add("opened", pack->Completed());
    digest.AddAll("net[" + std::to_string(i) + "]", entry);
  }
  digest.Add("hint", IndexOf(_hintPack.get()));
  digest.Add("sound", _sounds.empty() ? std::string() : _sounds.back());
  digest.Add("phrase", _lastPhrase);
}

void RegisterCountSeaCreaturesTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraCountSeaCreaturesActivity, VelmoraCountSeaCreaturesAnimalHierarchy,
               VelmoraCountSeaCreaturesPackHierarchy, VelmoraCountSeaCreaturesHierarchy,
               VelmoraCountSeaCreaturesAnimalController, VelmoraCountSeaCreaturesPackController,
               VelmoraCountSeaCreaturesController, VelmoraCountSeaCreaturesState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures
