/*
 * Runs a round in which the player brings a letter onto a zone, and decides what follows each
 * answer. The state passes two prefab paths to the activity start-up and builds the controller
 * from the object template; the controller copies that template, fills its places with letter
 * tiles and reacts to the four events a tile raises. A press locks the tiles until a miss or a
 * wrong landing unlocks them, while a right landing does not. The order of draws from the engine's
 * generator matters, because the devices of a lesson replay the same input and must reach the same
 * letters and phrases.
 */
#include "velmora/english/choose_letter/velmora_choose_letter_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "engine/assets/asset_reference_info.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_shuffle.h"

namespace Halcyra::Velmora::English::Activities::ChooseLetter {

namespace {

// The file name of a reference's path without its extension.
std::string FileStem(const std::string& path) {
  // The directory is cut first, so a dot in a folder name is not taken for the extension:
  // "a.b/Tree" gives "Tree". Only the last dot counts, so "x/Tree.big.prefab" gives "Tree.big".
  const auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// A null reference becomes an empty path, so Start can pass both references on unchecked.
std::string PathOf(const SceneObjectReferencePtr& reference) { return reference ? reference->Path() : std::string(); }

}  // namespace

// ------------------------------------------------------------ description

VelmoraActivityDescription::CatalogAssets VelmoraChooseLetterActivity::GetCatalogAssets() const {
  CatalogAssets assets;
  for (const auto& reference : {EnvironmentPrefab, ObjectPrefab}) {
    // Either prefab may be unset; it is then left out of the list and the other is still reported.
    if (!reference || reference->IsNull()) continue;
    assets.push_back(std::make_shared<Quarn::Assets::AssetReferenceInfo<Eng::SceneObject>>(FileStem(reference->Path())));
  }
  return assets;
}

// ------------------------------------------------------------ state

void VelmoraChooseLetterActivityState::Start() {
  const auto& description = Description();
  _controller = StartActivity<VelmoraChooseLetterController>(
      PathOf(description->EnvironmentPrefab), PathOf(description->ObjectPrefab),
      [](const Eng::Handle<Eng::SceneObject>& objectTemplate) {
        return std::make_shared<VelmoraChooseLetterController>(objectTemplate);
      });
}

// ------------------------------------------------------------ controller

VelmoraChooseLetterController::VelmoraChooseLetterController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  // The two checks in this constructor are what lets the other methods use
  // _hierarchy->CommonHierarchy without testing it again. The optional parts below it, such as the
  // zone, the animator and the speaker button, are tested where they are used.
  if (!objectTemplate) throw System::NullReferenceException("The choose-letter object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraChooseLetterHierarchy>();
  if (!_hierarchy || !_hierarchy->CommonHierarchy)
    throw System::NullReferenceException("The choose-letter object template has no VelmoraChooseLetterHierarchy.");
}

// Without a zone this falls back to a default vector. A drop cannot reach that fallback, since
// HandleLetterDropped tests the zone first, but a tap and the hint can.
Eng::Vector3 VelmoraChooseLetterController::ZonePoint() const {
  const auto& zone = _hierarchy->CommonHierarchy->Zone;
  return zone ? zone->GetTransform()->Position() : Eng::Vector3();
}

void VelmoraChooseLetterController::OnInit() {
  // The first call fetches a callback that may be empty and the second pair of parentheses runs
  // it. This one and NetworkAfterReset bracket the whole set-up, so tile creation and the first
  // hint both fall between them.
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  const auto& common = _hierarchy->CommonHierarchy;
  if (AddSceneObjectRoot()) AddSceneObjectRoot()(common->GetSceneObject());
  // The tiles must exist before StartTutorial, which returns without a hint when _letters is
  // empty. The shuffles also draw from the generator before the hint does, and that order has to
  // stay the same on every device.
  CreateLetters(ActivityDescription()->Target, ActivityDescription()->LettersSet);
  PlayIntroConversation();
  if (_hierarchy->SpeakerButtonHierarchy) {
    _speakerButton = AddDisposable(std::make_shared<SpeakerButtonController>(_hierarchy->SpeakerButtonHierarchy));
    // The click handler holds the player weakly, so the subscription does not prolong its life; a
    // click after the player is gone does nothing.
    std::weak_ptr<VelmoraConversationPlayer> player = ConversationPlayer();
    AddDisposable(_speakerButton->Clicked().Subscribe(
        [player](SpeakerButtonController&, const SpeakerButtonController::ClipReferencePtr& clip) {
          if (auto conversation = player.lock()) conversation->Play(clip);
        }));
  }
  StartTutorial(HintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraChooseLetterController::CreateLetters(const std::string& target, const std::string& lettersSet) {
  const auto places = ShuffledByKeys(_hierarchy->CommonHierarchy->Letters);
  // The whole set is shuffled before the target is taken out, so the number of keys drawn follows
  // the set's length and not how often the target occurs in it.
  std::vector<char> others = ShuffledByKeys(std::vector<char>(lettersSet.begin(), lettersSet.end()));
  // Only the first character of the target is compared with the set, though its tile receives the
  // whole string. Each copy of that character is removed, while repeated other letters stay and
  // can fill several places.
  const char targetLetter = target.empty() ? '\0' : target.front();
  others.erase(std::remove(others.begin(), others.end(), targetLetter), others.end());
  if (places.size() > others.size() + 1) {
    // The template and the set are authored together; a set too short
    // leaves the last places empty rather than reading past its end.
    Quarn::LogUtil::LogError("[VelmoraChooseLetterActivity] " + ActivityDescription()->Name() + " offers " +
                             std::to_string(others.size()) + " letters besides the target for " +
                             std::to_string(places.size()) + " places.");
  }
  // The second bound keeps others[i - 1] in range. With target "b", set "abcd" and 4 places, 3
  // others remain and i runs from 0 to 3; with set "ab" only 1 remains, so i stops at 1 and two
  // places get no tile.
  for (std::size_t i = 0; i < places.size() && i <= others.size(); ++i)
    CreateLetter(places[i], i == 0 ? target : std::string(1, others[i - 1]), i == 0);
  // The cast matters because std::any remembers the exact type stored: the receiver finds a
  // pointer to DisposableBase, not to the tile class.
  if (NetworkAddToSync())
    for (const auto& tile : _letters)
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(tile)));
}

void VelmoraChooseLetterController::CreateLetter(
    const Eng::Handle<DraggableLetter::VelmoraDraggableLetterHierarchy>& place, const std::string& letter,
    bool isTarget) {
  // A null place is skipped, so _letters can be shorter than the list of places.
  if (!place) return;
  auto tile = AddDisposable(std::make_shared<Tile>(place, letter, isTarget, VelmoraContext()->Camera()));
  tile->Taken.Subscribe([this](Tile& t) { HandleLetterTaken(t); });
  tile->Dropped.Subscribe([this](Tile& t) { HandleLetterDropped(t); });
  tile->Clicked.Subscribe([this](Tile& t) { HandleLetterClicked(t); });
  tile->Attached.Subscribe([this](Tile& t) { HandleLetterAttached(t); });
  _letters.push_back(tile);
}

// Applies to the tile in hand as well as to the waiting ones.
void VelmoraChooseLetterController::SetLettersLocked(bool locked) {
  for (const auto& tile : _letters) tile->SetLocked(locked);
}

void VelmoraChooseLetterController::PlayOnce(const Eng::Handle<Eng::AudioClip>& clip) {
  const auto& source = _hierarchy->CommonHierarchy->AudioSource;
  if (source && clip) source->PlayOneShot(clip);
}

void VelmoraChooseLetterController::HandleLetterTaken(Tile& taken) {
  // The playing device's tiles take a press only once the tile attached
  // before has told its answer (the tiles are locked till then); a watching
  // device's clock runs behind, so an attach still running there ends now,
  // its answer (the mistake, the phrase, the fall) coming before the press.
  for (const auto& tile : _letters)
    if (tile.get() != &taken) tile->FinishAttach();
  // This must follow the loop above. An attach finished there can run HandleLetterAttached, which
  // unlocks the tiles and starts a new hint; the lines from here on remove that hint and lock the
  // tiles again.
  _tutorial.DisposeValue();
  _tutorialTile.reset();
  SetLettersLocked(true);
  PlayOnce(_hierarchy->CommonHierarchy->TakeLetterClip);
}

void VelmoraChooseLetterController::HandleLetterDropped(Tile& tile) {
  const auto& common = _hierarchy->CommonHierarchy;
  // The tile's own position is tested, not the pointer's. On a hit the tiles stay locked during
  // the flight, and HandleLetterAttached settles the answer.
  if (common->Zone && common->Zone->OverlapPoint(tile.Position())) {
    PlayOnce(tile.IsTarget() ? common->PutCorrectLetterClip : common->PutWrongLetterClip);
    tile.Attach(ZonePoint(), DropAttachDuration);
    return;
  }
  // The tiles are unlocked at once, while this one is still flying home; a new press stops it
  // where it is.
  tile.MoveBack();
  SetLettersLocked(false);
}

// A tap needs no zone test and no lock of its own, since the tile raises Taken before Clicked.
void VelmoraChooseLetterController::HandleLetterClicked(Tile& tile) { tile.Attach(ZonePoint(), TapAttachDuration); }

void VelmoraChooseLetterController::HandleLetterAttached(Tile& tile) {
  const auto& common = _hierarchy->CommonHierarchy;
  if (!tile.IsTarget()) {
    // Counted before StartTutorial below, which reads Mistakes() to choose the tile it shows.
    AddMistake();
    PlayHeroesAnimation(false);
    const auto& wrongAnswers = VelmoraDescription()->Common->WrongAnswers;
    if (!wrongAnswers.empty()) {
      // The index is used unclamped, so the upper bound of Range has to be exclusive: 3 phrases
      // need 0 to 2. An empty list makes no draw at all.
      const auto& wrong = wrongAnswers[static_cast<std::size_t>(
          Eng::Random::Range(0, static_cast<std::int32_t>(wrongAnswers.size())))];
      _lastWrongAnswer = wrong ? wrong->Name() : std::string();
      if (auto conversation = ConversationPlayer()->Play(wrong)) AddDisposable(conversation);
    }
    // The unlock below covers this tile too, but once moved out it ignores the pointer.
    tile.MoveOut();
    if (_hierarchy->ObjectAnimator)
      AddDisposable(Tweening::TweenPtr(Tweening::ShakePosition(_hierarchy->ObjectAnimator->GetTransform().Get(),
                                                               ShakeDuration, Eng::Vector3(0.1f, 0.0f, 0.0f), 10,
                                                               90.0f, false, true)));
    SetLettersLocked(false);
    StartTutorial(HintDelay);
    return;
  }
  _solved = true;
  PlayOnce(common->PedestalDisappearanceClip);
  if (common->Fx) common->Fx->Play();
  for (const auto& other : _letters) other->Hide();
  if (_hierarchy->ObjectAnimator) _hierarchy->ObjectAnimator->SetTrigger(Eng::Animator::StringToHash(ActionTrigger));
  PlayHeroesAnimation(true);
  if (auto final = ConversationPlayer()->Play(ActivityDescription()->FinalConversation)) AddDisposable(final);
  InvokeReadyToComplete();
  // Completion comes later than the ready signal above, and the pending call is registered with
  // the controller's disposables because it captures this.
  AddDisposable(Tweening::DelayedCall(ActivityDescription()->FinishDelay, [this] { InvokeCompleted(); }, true));
  if (_speakerButton) _speakerButton->Hide(SpeakerHideDuration);
}

void VelmoraChooseLetterController::StartTutorial(float delay) {
  // The old hint goes before anything else, so two never run together, and none is left when there
  // are no tiles.
  _tutorial.DisposeValue();
  _tutorialTile.reset();
  if (_letters.empty()) return;
  // The shared generator: every device starts a hint at the same point of
  // the replayed input (set-up, a wrong landing), and with no mistake yet
  // the tile is a uniform pick among the tiles.
  if (Mistakes() != 0) {
    // CreateLetters makes the target's tile first, so the front is the right answer. This branch
    // makes no draw from the generator.
    _tutorialTile = _letters.front();
  } else {
    const auto index = static_cast<std::size_t>(Eng::Random::Range(0, static_cast<std::int32_t>(_letters.size())));
    _tutorialTile = _letters[std::min(index, _letters.size() - 1)];
  }
  std::weak_ptr<Tile> tile = _tutorialTile;
  auto hint = std::make_shared<Hint>(_hierarchy->CommonHierarchy->TutorialHand, HintRepeat,
                                     _tutorialTile->StartPosition(), ZonePoint());
  hint->AppendUnderlineObject(
      [tile]() -> Eng::Handle<Eng::SceneObject> {
        // The hint holds its tile weakly; if the tile is gone, it gets no copy.
        auto locked = tile.lock();
        if (!locked) return nullptr;
        auto copy = locked->GetCopy();
        if (copy) {
          copy->SetName(GhostName);
          // The copy starts invisible and the two callbacks below fade it in and out. DoFade
          // halves its argument, so t = 0.25 on the way out passes 0.75 and gives an alpha of
          // 0.375.
          Tile::DoFade(copy, 0.0f);
        }
        return copy;
      },
      [](const Eng::Handle<Eng::SceneObject>& copy, float t) { Tile::DoFade(copy, t); },
      [](const Eng::Handle<Eng::SceneObject>& copy, float t) { Tile::DoFade(copy, 1.0f - t); });
  _tutorial.SetValue(AddDisposable(hint));
  hint->Show(delay);
}

void VelmoraChooseLetterController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  // Keys use the creation index. Flags and the start position are recorded, but not the current
  // position of a tile in flight.
  for (std::size_t i = 0; i < _letters.size(); ++i) {
    const auto& tile = _letters[i];
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("letter", tile->Letter());
    entry.Add("target", tile->IsTarget());
    entry.Add("place.x", tile->StartPosition().x);
    entry.Add("locked", tile->IsLocked());
    entry.Add("held", tile->IsHeld());
    entry.Add("movedOut", tile->IsMovedOut());
    entry.Add("hidden", tile->IsHidden());
    digest.AddAll("letter[" + std::to_string(i) + "]", entry);
  }
  digest.Add("solved", _solved);
  // Stays empty when there is no animator or nothing has been played yet.
  std::string animation;
  if (_hierarchy->ObjectAnimator) {
    const auto& history = _hierarchy->ObjectAnimator->History();
    if (!history.empty()) animation = history.back();
  }
  digest.Add("object.animation", animation);
  digest.Add("wrongAnswer", _lastWrongAnswer);
}

void RegisterChooseLetterTypes(System::ModuleBuilder& module) {
  // Registers the tile's types too, so one call covers both sets.
  DraggableLetter::RegisterDraggableLetterTypes(module);
  module.Types<VelmoraChooseLetterActivity, VelmoraChooseLetterCommonHierarchy, VelmoraChooseLetterHierarchy,
               VelmoraChooseLetterController, VelmoraChooseLetterActivityState>();
}

}  // namespace Halcyra::Velmora::English::Activities::ChooseLetter
