/*
 * Runs one round of dragging animals onto UFOs, from drawing the template to reporting the end.
 * The state's Start picks an object template and builds the controller on it; OnInit then wraps
 * the template's hierarchies in animal and UFO controllers. From there the animals drive the flow:
 * their callbacks come back to the handlers here, which decide whether an animal is seated, sent
 * home or shrunk away, and whether the round is over. Both lists must be filled before a hint is
 * asked for, since StartTutorial picks from them.
 */
#include "velmora/english/place_animal_to_ufo/velmora_place_animal_to_ufo_controller.h"

#include <algorithm>
#include <utility>

#include "engine/assets/asset_reference_info.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_shuffle.h"

namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo {

namespace {

// The file name of a reference's path without its extension.
std::string FileStem(const std::string& path) {
  // The folders are cut off before the dot is looked for, so a dot in a folder name does no harm:
  // "art.v2/Barn" gives "Barn". Only the last dot counts, so "art/Barn.v2.prefab" gives "Barn.v2".
  const auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string PathOf(const SceneObjectReferencePtr& reference) { return reference ? reference->Path() : std::string(); }

}  // namespace

// ------------------------------------------------------------ description

VelmoraActivityDescription::CatalogAssets VelmoraPlaceAnimalToUfoActivity::GetCatalogAssets() const {
  // Entries carry the bare file stem, while Start passes full paths. Two prefabs with the same
  // file name in different folders therefore give two entries with the same name.
  CatalogAssets assets;
  std::vector<SceneObjectReferencePtr> references{EnvironmentPrefab};
  references.insert(references.end(), ObjectPrefabs.begin(), ObjectPrefabs.end());
  for (const auto& reference : references) {
    if (!reference || reference->IsNull()) continue;
    assets.push_back(std::make_shared<Quarn::Assets::AssetReferenceInfo<Eng::SceneObject>>(FileStem(reference->Path())));
  }
  return assets;
}

// ------------------------------------------------------------ state

void VelmoraPlaceStickerActivityState::Start() {
  const auto& description = Description();
  std::string objectPath;
  const auto& prefabs = description->ObjectPrefabs;
  // With no object templates the path stays empty and no number is drawn. Otherwise the draw is
  // used as an index, so the upper bound has to be exclusive: three prefabs give 0, 1 or 2.
  if (!prefabs.empty())
    objectPath = PathOf(prefabs[static_cast<std::size_t>(Eng::Random::Range(0, static_cast<std::int32_t>(prefabs.size())))]);
  // The one kind a live lesson does not mirror: each device plays its own
  // copy from its own input and completes it on its own.
  _controller = StartActivity<VelmoraPlaceAnimalToUfoController>(
      PathOf(description->EnvironmentPrefab), objectPath,
      [](const Eng::Handle<Eng::SceneObject>& objectTemplate) {
        return std::make_shared<VelmoraPlaceAnimalToUfoController>(objectTemplate);
      },
      Mirroring::None);
}

// ------------------------------------------------------------ controller

VelmoraPlaceAnimalToUfoController::VelmoraPlaceAnimalToUfoController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  // Both checks throw here, so the later methods can use _hierarchy and its CommonHierarchy
  // without testing them again. The parts inside CommonHierarchy stay optional and are tested
  // where they are used.
  if (!objectTemplate) throw System::NullReferenceException("The place-animal-to-UFO object template is missing.");
  // The round works on its own copy, because animals are moved, reparented and shrunk, and the
  // template must not change with them.
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraPlaceAnimalToUfoHierarchy>();
  if (!_hierarchy || !_hierarchy->CommonHierarchy)
    throw System::NullReferenceException(
        "The place-animal-to-UFO object template has no VelmoraPlaceAnimalToUfoHierarchy.");
}

bool VelmoraPlaceAnimalToUfoController::IsAllCompleted() const {
  // Wrong animals do not count. With no right animal at all the answer is true from the start, and
  // StartTutorial then shows no hint.
  return std::none_of(_animals.begin(), _animals.end(), [](const AnimalPtr& a) { return a->IsTarget() && !a->IsCompleted(); });
}

bool VelmoraPlaceAnimalToUfoController::IsAllTargetAttached() const {
  // Turns true before IsAllCompleted does: an animal is attached at the drop, but a right one is
  // completed only after its flight and its seated wait.
  return std::none_of(_animals.begin(), _animals.end(),
                      [](const AnimalPtr& a) { return a->IsTarget() && !a->AttachedToUfo(); });
}

void VelmoraPlaceAnimalToUfoController::OnInit() {
  // No network hook and nothing registered for sync: the kind is not
  // mirrored (its state never hands this controller to the sync host).
  const auto& common = _hierarchy->CommonHierarchy;
  // Animals and UFOs come first, as the StartTutorial call at the end reads both lists.
  CreateItems();
  CreateUfos();
  if (common->HeroWithSign) {
    Heroes()->AddHeroes(std::make_shared<VelmoraHeroController>(common->HeroWithSign));
    if (common->HeroWithSign->SignText)
      common->HeroWithSign->SignText->SetText(VelmoraActivityHelper::ConvertToSpriteSequence(ActivityDescription()->Target));
  }
  PlayIntroConversation();
  StartTutorial(HintDelay);
}

void VelmoraPlaceAnimalToUfoController::CreateItems() {
  const std::string& target = ActivityDescription()->Target;
  for (const auto& hierarchy : _hierarchy->ItemHierarchies) {
    // Empty slots are dropped, so an index in _animals can differ from the template's: from {A,
    // null, C}, C becomes _animals[1] and appears in the digest as animal[1].
    if (!hierarchy) continue;
    auto animal = AddDisposable(
        Animal::Create(hierarchy, hierarchy->Target == target, ConversationPlayer(), VelmoraContext()->Camera()));
    // The handlers capture the bare controller, so an animal must not raise them once the
    // controller is gone; AddDisposable puts the animals among the things disposed with it.
    animal->Taken.Subscribe([this](Animal& a) { HandleItemTaken(a); });
    animal->Dropped.Subscribe([this](Animal& a) { HandleItemDropped(a); });
    animal->Completed.Subscribe([this](Animal& a) { HandleItemCompleted(a); });
    animal->AttachCompleted = [this](Animal& a, Ufo& u) { HandleAttachCompleted(a, u); };
    _animals.push_back(animal);
  }
}

void VelmoraPlaceAnimalToUfoController::CreateUfos() {
  for (const auto& hierarchy : _hierarchy->CommonHierarchy->UfoHierarchies)
    if (hierarchy) _ufos.push_back(AddDisposable(std::make_shared<Ufo>(hierarchy)));
}

void VelmoraPlaceAnimalToUfoController::PlayOnce(const Eng::Handle<Eng::AudioClip>& clip) {
  const auto& source = _hierarchy->CommonHierarchy->AudioSource;
  if (source && clip) source->PlayOneShot(clip);
}

void VelmoraPlaceAnimalToUfoController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  // When no phrase comes back, _lastPhrase keeps the one played before.
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

void VelmoraPlaceAnimalToUfoController::HandleItemTaken(Animal&) {
  PlayOnce(_hierarchy->CommonHierarchy->TakeStickerAudioClip);
  _tutorial.DisposeValue();
  _tutorialAnimal.reset();
  _tutorialUfo.reset();
}

void VelmoraPlaceAnimalToUfoController::HandleItemDropped(Animal& animal) {
  // The animal's own position is tested, not the pointer's, so gripping it by an edge does not
  // shift the drop point.
  const Eng::Vector3 p = animal.Position();
  // List order settles overlapping zones: if the animal lies over the second and third UFO and the
  // second is busy, the third takes it.
  for (const auto& ufo : _ufos) {
    if (ufo->IsBusy() || !ufo->IsOver(Eng::Vector2(p.x, p.y))) continue;
    animal.AttachToUfo(*ufo);
    // AttachToUfo has already set the flag, so this drop is counted. With right animals A and B
    // and a wrong C, dropping B after A hides C while B is still flying.
    if (IsAllTargetAttached())
      for (const auto& other : _animals)
        if (!other->AttachedToUfo()) other->Hide();
    // No hint is started here; the completion handler does that once the animal has landed and its
    // outcome is known.
    return;
  }
  animal.Return();
  StartTutorial(HintDelay);
}

void VelmoraPlaceAnimalToUfoController::HandleAttachCompleted(Animal& animal, Ufo& ufo) {
  // Vanish raises Completed before it returns, so HandleItemCompleted runs inside this call. Seat
  // raises it later, from a delayed call.
  if (animal.IsTarget())
    animal.Seat(ufo);
  else
    animal.Vanish();
}

void VelmoraPlaceAnimalToUfoController::HandleItemCompleted(Animal& animal) {
  // The animal sets its own completed flag before raising the event, so the count already includes
  // it. With two right animals the first gives false here and the second true.
  const bool allCompleted = IsAllCompleted();
  const auto& common = _hierarchy->CommonHierarchy;
  if (!animal.IsTarget()) {
    // A wrong animal that lands after the last right one was completed changes nothing: no mistake
    // is added and no new hint starts over the ending.
    if (allCompleted) return;
    PlayHeroesAnimation(false);
    PlayPhrase(VelmoraDescription()->Common->WrongAnswers);
    AddMistake();
    StartTutorial(HintDelayAfterMistake);
    PlayOnce(common->ObjectDisappearanceAudioClip);
    return;
  }
  if (!allCompleted) {
    PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswerShort));
    StartTutorial(HintDelay);
    return;
  }
  _solved = true;
  // The hint has to go before the ending starts, as nothing later in this branch replaces it.
  _tutorial.DisposeValue();
  _tutorialAnimal.reset();
  _tutorialUfo.reset();
  PlayPhrase(VelmoraDescription()->Common->RightAnswers);
  // UFOs that stayed empty leave too, since the busy state is not looked at.
  for (const auto& ufo : _ufos) ufo->FlyAway();
  PlayOnce(common->UfoFlyAwayAudioClip);
  PlayHeroesAnimation(true);
  AddDisposable(Tweening::DelayedCall(FinishDelay, [this] { InvokeCompleted(); }, true));
  InvokeReadyToComplete();
}

void VelmoraPlaceAnimalToUfoController::StartTutorial(float delay) {
  // The old hint is dropped first, so each call restarts the wait and two hints do not run side by
  // side. If the method returns early, the fields are left empty rather than pointing at the
  // previous pair.
  _tutorial.DisposeValue();
  _tutorialAnimal.reset();
  _tutorialUfo.reset();
  if (IsAllCompleted()) return;
  // Right and wrong animals are both candidates, so the hand shows the gesture without giving away
  // the answer.
  std::vector<AnimalPtr> waiting;
  for (const auto& animal : _animals)
    if (!animal->IsCompleted()) waiting.push_back(animal);
  std::vector<UfoPtr> free;
  for (const auto& ufo : _ufos)
    if (!ufo->IsBusy()) free.push_back(ufo);
  // Both picks are drawn even when one list is empty, so a hint asked for
  // while every UFO holds a seated animal shows nothing.
  waiting = ShuffledByKeys(waiting);
  free = ShuffledByKeys(free);
  // Testing this before the shuffles would change how many keys are drawn from the shared
  // generator, and so shift the random picks that follow.
  if (waiting.empty() || free.empty()) return;
  _tutorialAnimal = waiting.front();
  _tutorialUfo = free.front();
  // The ghost factory is stored in the hint, so it holds the animal weakly and gives no ghost if
  // the animal is gone by the time it runs.
  std::weak_ptr<Animal> animal = _tutorialAnimal;
  auto hint = std::make_shared<Hint>(_hierarchy->CommonHierarchy->TutorialHand, HintRepeat, _tutorialAnimal->Transform(),
                                     _tutorialUfo->Position());
  // The ghost starts fully transparent. The two callbacks then run opposite ways: at t = 0.25 the
  // first passes 0.25 to DoFade and the second 0.75.
  hint->AppendUnderlineObject(
      [animal]() -> Eng::Handle<Eng::SceneObject> {
        auto locked = animal.lock();
        if (!locked) return nullptr;
        auto copy = locked->GetCopy();
        if (copy) {
          copy->SetName(GhostName);
          Animal::DoFade(copy, 0.0f);
        }
        return copy;
      },
      [](const Eng::Handle<Eng::SceneObject>& copy, float t) { Animal::DoFade(copy, t); },
      [](const Eng::Handle<Eng::SceneObject>& copy, float t) { Animal::DoFade(copy, 1.0f - t); });
  _tutorial.SetValue(AddDisposable(hint));
  hint->Show(delay);
}

void VelmoraPlaceAnimalToUfoController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  // Entries are keyed by list position, so two digests can be compared only if both lists were
  // built in the same order.
  for (std::size_t i = 0; i < _animals.size(); ++i) {
    const auto& animal = _animals[i];
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("target", animal->IsTarget());
    entry.Add("held", animal->IsHeld());
    entry.Add("attached", animal->AttachedToUfo());
    entry.Add("hidden", animal->IsHidden());
    digest.AddAll("animal[" + std::to_string(i) + "]", entry);
  }
  for (std::size_t i = 0; i < _ufos.size(); ++i) digest.Add("ufo[" + std::to_string(i) + "].busy", _ufos[i]->IsBusy());
}

void RegisterPlaceAnimalToUfoTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraPlaceAnimalToUfoActivity, VelmoraPlaceAnimalToUfoUfoHierarchy,
               VelmoraPlaceAnimalToUfoItemHierarchy, VelmoraPlaceAnimalToUfoCommonHierarchy,
               VelmoraPlaceAnimalToUfoHierarchy, VelmoraPlaceAnimalToUfoUfoController,
               VelmoraPlaceAnimalToUfoItemController, VelmoraPlaceAnimalToUfoController,
               VelmoraPlaceStickerActivityState>();
}

}  // namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo
