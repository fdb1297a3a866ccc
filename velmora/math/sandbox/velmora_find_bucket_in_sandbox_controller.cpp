/*
 * Builds the sandbox from a copied template and turns events from the scoop and the spots into
 * speech, hero animations, hints and labels. Set-up makes the scoop first, then the spots, and
 * only then the first hint, which needs both. A drag or a tap hands the scoop a spot to dig; the
 * spot later reports its completion, and that handler decides between mistake, progress and
 * finish. Progress is not stored separately: it is counted from the spots' own flags, and row
 * positions, spoken numbers and the end of the activity all follow from that count.
 */
#include "velmora/math/sandbox/velmora_find_bucket_in_sandbox_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox {

namespace {

// The entries in the order of a key drawn for each (RandomKeyOrder), with
// each entry's index in the list.
template <class T>
std::vector<std::pair<T, int>> Shuffled(const std::vector<T>& entries) {
  // Each entry keeps its index in the source list. If the key order comes out as 2, 0, 1 for the
  // list a, b, c, the result is (c, 2), (a, 0), (b, 1).
  std::vector<std::pair<T, int>> result;
  result.reserve(entries.size());
  for (const std::size_t index : RandomKeyOrder(entries.size()))
    result.emplace_back(entries[index], static_cast<int>(index));
  return result;
}

}  // namespace

// ------------------------------------------------------------ state

void VelmoraFindBucketInSandboxState::Start() {
  _controller = StartMathActivity<VelmoraFindBucketInSandboxController>(
      *this, "VelmoraFindBucketInSandboxActivity", &_chosenTemplate);
}

// ------------------------------------------------------------ controller

std::int32_t VelmoraFindBucketInSandboxController::Fly() {
  // Hashed once on first use and kept for later calls.
  static const std::int32_t id = Eng::Animator::StringToHash("Fly");
  return id;
}

VelmoraFindBucketInSandboxController::VelmoraFindBucketInSandboxController(
    Eng::Handle<Eng::SceneObject> objectTemplate) {
  // A missing template, or one without the hierarchy component, stops construction with an
  // exception, so the other methods use _hierarchy without checking it.
  if (!objectTemplate) throw System::NullReferenceException("The sandbox object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraFindBucketInSandboxHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException("The sandbox object template has no VelmoraFindBucketInSandboxHierarchy.");
  // The hint goes with the controller (disposed before the items).
  AddDisposable([this] { DisposeTutorial(); });
}

// Dummies are ignored, so the activity can be complete while some are still buried. With no target
// among the spots this is true at once.
bool VelmoraFindBucketInSandboxController::IsAllCompleted() const {
  return std::none_of(_spots.begin(), _spots.end(),
                      [](const SpotPtr& spot) { return spot->IsTarget() && !spot->IsCompleted(); });
}

int VelmoraFindBucketInSandboxController::CompletedTargets() const {
  return static_cast<int>(std::count_if(_spots.begin(), _spots.end(), [](const SpotPtr& spot) {
    return spot->IsTarget() && spot->IsCompleted();
  }));
}

// The row is centred on x = 0 and its slots are RowStep apart. For Target 3 the first bucket lands
// at -RowStep, the second at 0 and the third at +RowStep. The count must already include the
// bucket being placed: with none counted the result lies one step left of the row.
Eng::Vector3 VelmoraFindBucketInSandboxController::GetFinalPlacePosition() const {
  const float target = static_cast<float>(ActivityDescription()->Target);
  const float k = static_cast<float>(CompletedTargets());
  return Eng::Vector3((1.0f - target) * RowStep * 0.5f + (k - 1.0f) * RowStep, RowY, 0.0f);
}

void VelmoraFindBucketInSandboxController::OnInit() {
  // The before-reset hook runs ahead of any object being registered for sync and the after-reset
  // hook once set-up is done. The scoop is registered before the spots, and the spots in the order
  // they are created.
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  _scoop = std::make_shared<VelmoraFindBucketInSandboxScoopController>(_hierarchy->Scoop, VelmoraContext()->Camera());
  if (NetworkAddToSync())
    NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(_scoop)));
  AddDisposable(_scoop->Dragging.Subscribe([this](VelmoraFindBucketInSandboxScoopDragParams& p) { HandleDrag(p); }));
  AddDisposable(_scoop->Return.Subscribe([this] { HandleScoopReturn(); }));
  AddDisposable(_scoop);
  // The spots must exist before PlayTutorial below, which picks its goal from _spots and shows no
  // hand when that list is empty.
  CreateItems();
  PlayIntroConversation();
  PlayTutorial(FirstHintDelay);
  // Only the template is hidden; ShowNumber switches each copy on again.
  if (_hierarchy->NumberPrefab) _hierarchy->NumberPrefab->SetActive(false);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraFindBucketInSandboxController::CreateItems() {
  // Places, buckets and dummies are shuffled separately and in this order. Swapping the calls
  // would change the layout that a given run of random draws produces.
  const auto places = Shuffled(_hierarchy->PlacesInSandbox);
  const auto buckets = Shuffled(_hierarchy->Buckets);
  const auto dummies = Shuffled(_hierarchy->Dummies);
  // A negative Target is raised to 0 before the cast, which would otherwise turn it into a huge
  // unsigned number.
  const std::size_t target = static_cast<std::size_t>(std::max(0, ActivityDescription()->Target));
  for (std::size_t i = 0; i < places.size(); ++i) {
    const auto& [place, placeIndex] = places[i];
    Eng::Handle<VelmoraFindBucketInSandboxItemHierarchy> hierarchy;
    bool isTarget = false;
    // The places are already shuffled, so giving the first Target of them to buckets spreads the
    // buckets at random. Each bucket is the template's own object, used once, while dummies are
    // copied.
    if (i < target) {
      // The template breaks its contract: the places it can fill are filled.
      if (i >= buckets.size() || !buckets[i].first) {
        Quarn::LogUtil::LogError("[VelmoraFindBucketInSandboxActivity] The object template has fewer than " +
                                 std::to_string(target) + " buckets.");
        break;
      }
      hierarchy = buckets[i].first;
      isTarget = true;
    } else {
      if (dummies.empty()) {
        Quarn::LogUtil::LogError("[VelmoraFindBucketInSandboxActivity] The object template has no dummy.");
        break;
      }
      // Dummies are reused in turn when there are more free places than dummies. With Target 3 and
      // two dummies, places 3, 4 and 5 take dummies 0, 1 and 0.
      const auto& dummy = dummies[(i - target) % dummies.size()].first;
      if (!dummy) continue;
      auto copy = Eng::Instantiate(*dummy->GetSceneObject(), place.Get());
      hierarchy = copy->GetComponent<VelmoraFindBucketInSandboxItemHierarchy>();
      if (!hierarchy) continue;
    }
    // The spot gets a callback rather than a fixed position, because its slot in the row depends
    // on how many buckets have been dug up when it asks.
    auto spot = std::make_shared<VelmoraFindBucketInSandboxItemController>(
        hierarchy, place.Get(), isTarget, [this] { return GetFinalPlacePosition(); });
    AddDisposable(spot->Clicked.Subscribe([this](VelmoraFindBucketInSandboxItemController& s) { HandleItemClicked(s); }));
    AddDisposable(
        spot->Completed.Subscribe([this](VelmoraFindBucketInSandboxItemController& s) { HandleItemCompleted(s); }));
    AddDisposable(spot->LinkedAnimalActivated.Subscribe(
        [this](Eng::Vector3 position, Eng::Handle<Eng::Animator> animal) { HandleLinkedAnimalActivated(position, animal); }));
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(spot)));
    AddDisposable(spot);
    // _spots and _placeIndexes grow together, so the same index in both means the same spot. A
    // skipped place adds to neither, which is why a spot's index can differ from i.
    _spots.push_back(spot);
    _placeIndexes.push_back(placeIndex);
  }
  // Linked animals stay hidden until their bucket reports them through LinkedAnimalActivated.
  for (const auto& bucket : _hierarchy->Buckets)
    if (bucket && bucket->LinkedAnimal) bucket->LinkedAnimal->GetSceneObject()->SetActive(false);
  // The dummy templates are hidden only after the loop has copied them, so the copies are not
  // taken from inactive objects.
  for (const auto& dummy : _hierarchy->Dummies)
    if (dummy) dummy->GetSceneObject()->SetActive(false);
  // Buckets from index Target onwards in the shuffled list were given no spot, so they are hidden.
  for (std::size_t i = target; i < buckets.size(); ++i)
    if (buckets[i].first) buckets[i].first->GetSceneObject()->SetActive(false);
}

// Answers the scoop through params: UnderlineItem is the spot under the pointer, or null when
// there is none. If spots overlap, the one created first wins.
void VelmoraFindBucketInSandboxController::HandleDrag(VelmoraFindBucketInSandboxScoopDragParams& params) {
  DisposeTutorial();
  params.UnderlineItem = nullptr;
  for (const auto& spot : _spots)
    // A spot the scoop already holds for digging counts as dug: the scoop
    // is free on the playing device whenever it drags, so this only keeps a
    // watching device behind it judging the release the same way.
    if (!spot->IsCompleted() && !_scoop->IsQueuedOrDug(spot) && spot->ContainsPoint(params.PointerPosition)) {
      params.UnderlineItem = spot;
      break;
    }
}

void VelmoraFindBucketInSandboxController::HandleScoopReturn() {
  // Once every bucket is dug up the last one's landing ends the activity,
  // wherever the scoop is let go meanwhile (its landing and a return may
  // come in either order on each device's own clock).
  if (_finished || IsAllCompleted()) return;
  PlayTutorial(HintDelayAfterReturn);
}

void VelmoraFindBucketInSandboxController::HandleItemClicked(VelmoraFindBucketInSandboxItemController& spot) {
  DisposeTutorial();
  // The event passes a plain reference but the scoop takes a shared pointer, so Find looks up the
  // owning pointer in _spots.
  _scoop->AddTarget(Find(spot));
}

AudioClipReferencePtr VelmoraFindBucketInSandboxController::RandomOf(
    const std::vector<AudioClipReferencePtr>& clips) const {
  // An empty list gives null, which Speak drops, so a missing set of answers just means less is
  // said.
  if (clips.empty()) return nullptr;
  return clips[static_cast<std::size_t>(Eng::Random::Range(0, static_cast<std::int32_t>(clips.size())))];
}

// Null clips are left out and the rest are played as one phrase. The names are joined for the
// record, for example "three + great", and when no clip remains nothing is played or recorded.
void VelmoraFindBucketInSandboxController::Speak(const std::vector<AudioClipReferencePtr>& clips) {
  std::vector<AudioClipReferencePtr> present;
  std::string names;
  for (const auto& clip : clips) {
    if (!clip) continue;
    present.push_back(clip);
    names += (names.empty() ? "" : " + ") + clip->Name();
  }
  if (present.empty()) return;
  _phrases.push_back(names);
  if (auto playback = ConversationPlayer()->Play(present)) AddDisposable(playback);
}

// Relies on the spot already reporting IsCompleted when it raises Completed, since both the count
// and the check for the end read that flag.
void VelmoraFindBucketInSandboxController::HandleItemCompleted(VelmoraFindBucketInSandboxItemController& spot) {
  const auto& common = VelmoraDescription()->Common;
  if (!spot.IsTarget()) {
    PlayHeroesAnimation(false);
    Speak({RandomOf(common->WrongAnswers)});
    AddMistake();
    // A dummy dug up after the last bucket still counts, but brings no hint.
    if (!_finished) PlayTutorial(HintDelayAfterMistake);
    return;
  }
  ++_bucketSounds;
  if (_hierarchy->AudioSource && _hierarchy->BucketPlacedAudioClip)
    _hierarchy->AudioSource->PlayOneShot(_hierarchy->BucketPlacedAudioClip);
  const int k = CompletedTargets();
  const auto& numbers = ActivityDescription()->Numbers;
  // Entry k - 1 says k, so the third bucket uses numbers[2]. A count beyond the list gives null
  // and no number is spoken.
  const AudioClipReferencePtr number =
      k >= 1 && static_cast<std::size_t>(k) <= numbers.size() ? numbers[static_cast<std::size_t>(k - 1)] : nullptr;
  if (IsAllCompleted()) {
    // Set before the rest of the ending, so that a scoop return or a late dummy from here on
    // brings no new hint.
    _finished = true;
    Speak({number, RandomOf(common->RightAnswers)});
    PlayHeroesAnimation(true);
    // InvokeReadyToComplete below is called at once, while InvokeCompleted waits for
    // CompletionDelay. The spots and the scoop are locked in between.
    AddDisposable(Tweening::DelayedCall(CompletionDelay, [this] { InvokeCompleted(); }, true));
    DisposeTutorial();
    for (const auto& each : _spots) each->Lock();
    _scoop->Lock();
    InvokeReadyToComplete();
  } else {
    PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswerShort));
    Speak({number});
    PlayTutorial(HintDelayAfterRight);
  }
  ShowNumber(spot, k);
}

void VelmoraFindBucketInSandboxController::ShowNumber(const VelmoraFindBucketInSandboxItemController& spot, int k) {
  const auto& prefab = _hierarchy->NumberPrefab;
  if (!prefab) return;
  auto label = Eng::Instantiate(*prefab, _hierarchy->GetTransform().Get());
  AddDisposable(label);
  label->SetActive(true);
  _labels.push_back(label);
  // The label is placed over the bucket's final slot in the row, not over the spot where it was
  // dug up.
  label->GetTransform()->SetPosition(spot.FinalPlacePosition() + Eng::Vector3::Up() * LabelHeight);
  auto text = label->GetComponent<Eng::SceneRichTextLabel>();
  if (!text) return;
  text->SetText(VelmoraActivityHelper::ConvertIntToSpriteSequence(k));
  Eng::Color color = spot.Color();
  // Starts fully transparent in the bucket's colour, so that the fade to 1 brings the label in.
  color.a = 0.0f;
  text->SetColor(color);
  AddDisposable(Tweening::TweenPtr(Tweening::Fade(text.Get(), 1.0f, LabelFadeDuration)));
}

void VelmoraFindBucketInSandboxController::HandleLinkedAnimalActivated(Eng::Vector3 position,
                                                                      const Eng::Handle<Eng::Animator>& animal) {
  if (!animal) return;
  auto object = animal->GetSceneObject();
  const auto body = animal->GetTransform();
  object->SetActive(true);
  body->SetPosition(position + Eng::Vector3::Up() * AnimalLift);
  // The full scale is saved before shrinking because the tween below grows the animal back to
  // exactly this value.
  const Eng::Vector3 own = body->LocalScale();
  body->SetLocalScale(own * AnimalStartScale);
  animal->SetBool(Fly(), true);
  // Uses the count before it is raised, so the first animal gets order 1, the second order 2, and
  // each later one a higher order than those before it.
  if (auto renderer = object->GetComponent<Eng::MeshRenderer>()) renderer->SetSortingOrder(_freedAnimals + 1);
  const auto& positions = _hierarchy->AnimalPositions;
  const std::size_t index = static_cast<std::size_t>(_freedAnimals);
  ++_freedAnimals;
  if (index >= positions.size() || !positions[index]) {
    // Fewer places than animals: this one stays over its bucket.
    Quarn::LogUtil::LogError("[VelmoraFindBucketInSandboxActivity] No place for animal " + std::to_string(index + 1) +
                             ".");
    return;
  }
  // The jump and the growth start together, and the callback that ends the flying animation is
  // appended after them.
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Jump(body.Get(), positions[index]->Position(), AnimalJumpPower, 1, AnimalJumpDuration));
  sequence->Join(Tweening::Scale(body.Get(), own, AnimalGrowDuration)->SetEase(Tweening::Ease::Linear));
  // The callback runs after this method has returned, so it holds its own copy of the handle and
  // checks it before use.
  Eng::Handle<Eng::Animator> handle = animal;
  sequence->AppendCallback([handle] {
    if (handle) handle->SetBool(Fly(), false);
  });
  AddDisposable(Tweening::TweenPtr(sequence));
}

// Clears the hint and its goal together, so _hintSpot is set only while a hint exists. Calling it
// with no hint is harmless.
void VelmoraFindBucketInSandboxController::DisposeTutorial() {
  if (_tutorial) _tutorial->Dispose();
  _tutorial = nullptr;
  _hintSpot = nullptr;
}

// Replaces any current hint, so at most one exists at a time. The goal is drawn from all spots not
// yet dug up, dummies included, so the hand does not give away where the buckets are.
void VelmoraFindBucketInSandboxController::PlayTutorial(float delay) {
  DisposeTutorial();
  std::vector<SpotPtr> undug;
  for (const auto& spot : _spots)
    if (!spot->IsCompleted()) undug.push_back(spot);
  const auto order = RandomKeyOrder(undug.size());
  // Nothing left under the sand: no hand.
  if (order.empty()) return;
  _hintSpot = undug[order.front()];
  // The path has two points, from the scoop to the chosen spot, read now and not updated if the
  // scoop moves later.
  std::vector<Eng::Vector3> contour{_scoop->HintHandPosition(), _hintSpot->HintHandPosition()};
  _tutorial = std::make_shared<Tutorial>(std::vector<std::vector<Eng::Vector3>>{std::move(contour)},
                                         _hierarchy->TutorialHand, 0, HintRepeatAfter);
  _tutorial->SetMoveDuration(HintMoveDuration);
  _tutorial->Show(delay);
}

// Compares addresses, not contents, and returns null for a spot that is not in _spots.
VelmoraFindBucketInSandboxController::SpotPtr VelmoraFindBucketInSandboxController::Find(
    const VelmoraFindBucketInSandboxItemController& spot) const {
  for (const auto& each : _spots)
    if (each.get() == &spot) return each;
  return nullptr;
}

// Gives -1 for null or an unknown spot, so a digest with "hint" at -1 means that no hint is set.
int VelmoraFindBucketInSandboxController::IndexOf(const SpotPtr& spot) const {
  if (!spot) return -1;
  const auto found = std::find(_spots.begin(), _spots.end(), spot);
  return found == _spots.end() ? -1 : static_cast<int>(found - _spots.begin());
}

// Writes the visible state as named values. "place" is the index in the template's own list,
// before shuffling, and "phrase" holds only the latest spoken phrase, or an empty text before the
// first.
void VelmoraFindBucketInSandboxController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _spots.size(); ++i) {
    const auto& spot = _spots[i];
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("name", spot->Name());
    entry.Add("place", _placeIndexes[i]);
    entry.Add("target", spot->IsTarget());
    entry.Add("dug", spot->IsCompleted());
    entry.Add("tappable", spot->IsClickable());
    digest.AddAll("spot[" + std::to_string(i) + "]", entry);
  }
  digest.Add("found", CompletedTargets());
  digest.Add("hint", IndexOf(_hintSpot));
  digest.Add("phrase", _phrases.empty() ? std::string() : _phrases.back());
  digest.Add("labels", static_cast<int>(_labels.size()));
  digest.Add("animals", _freedAnimals);
  // The scoop is created in OnInit, so a digest taken before that reports it as not locked.
  digest.Add("locked", _scoop ? _scoop->IsLocked() : false);
}

void RegisterFindBucketInSandboxTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraFindBucketInSandboxActivity, VelmoraFindBucketInSandboxItemHierarchy,
               VelmoraFindBucketInSandboxScoopHierarchy, VelmoraFindBucketInSandboxHierarchy,
               VelmoraFindBucketInSandboxItemController, VelmoraFindBucketInSandboxScoopController,
               VelmoraFindBucketInSandboxController, VelmoraFindBucketInSandboxState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox
