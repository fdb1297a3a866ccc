/*
 * Builds a board of stickers and numbered places from an instantiated template, judges where each
 * dropped sticker lands and completes the activity when the last one is stuck on. Sticker events
 * drive it: Taken ends the hint, Dropped picks a place and passes it to the paws, and Placed,
 * raised later by the paws' animation, counts towards completion. So what the drops have decided
 * (_sentRight, _takenByRight) is kept apart from what the animation has reached (_placedStickers,
 * a place's busy flag). Hints are chosen from the first kind. Stickers must exist before places,
 * since their number decides how many places are right ones.
 */
#include "velmora/math/number_stickers/velmora_find_number_on_sticker_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_shuffle.h"
#include "velmora/math/number_stickers/sticker_drop_sync_item.h"

namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker {

// ------------------------------------------------------------ state

void VelmoraFindNumberOnStickerActivityState::Start() {
  // The state shares ownership of the controller, so StickersController() gives null until Start
  // has run.
  _controller = StartMathActivity<VelmoraFindNumberOnSticker>(*this, "VelmoraFindNumberOnStickerActivity");
}

// ------------------------------------------------------------ controller

VelmoraFindNumberOnSticker::VelmoraFindNumberOnSticker(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The number stickers object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraFindNumberOnStickerHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException(
        "The number stickers object template has no VelmoraFindNumberOnStickerHierarchy.");
  // Each hint is owned from its start (disposed before the stickers made
  // earlier); the slot and the hint's targets are cleared last.
  AddDisposable([this] { DisposeTutorial(); });
}

// The weak pointer does not keep a hint alive: the result is null once its owners have let it go.
std::shared_ptr<VelmoraFindNumberOnSticker::Hint> VelmoraFindNumberOnSticker::Tutorial() const { return _hint.lock(); }

void VelmoraFindNumberOnSticker::OnInit() {
  // Both reset callbacks are optional. They bracket the whole set-up, so the random draws for the
  // board and the first hint fall between them.
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  // The order matters: CreateTargets reads the sticker count, and StartTutorial picks from both
  // lists, so it comes after them.
  CreateStickers();
  CreateTargets();
  _paws = AddDisposable(std::make_shared<VelmoraFindNumberOnStickersPawsController>(_hierarchy->Paws));
  PlayIntroConversation();
  StartTutorial(FirstHintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraFindNumberOnSticker::CreateStickers() {
  const auto camera = VelmoraContext()->Camera();
  const std::int32_t target = ActivityDescription()->TargetNumber;
  int i = 0;
  for (const auto& hierarchy : _instance->GetComponentsInChildren<VelmoraStickerHierarchy>()) {
    // The back index alternates: stickers 0, 1, 2, 3 get backs 0, 1, 0, 1.
    auto sticker = std::make_shared<VelmoraStickerController>(hierarchy, target, i % 2, camera);
    ++i;
    // Pressing comes before Taken, so a paw turn still queued for this sticker is finished before
    // its new drag begins. The paws are created after the stickers, hence the check.
    AddDisposable(sticker->Pressing.Subscribe([this](VelmoraStickerController& s) {
      if (_paws) _paws->FinishFor(s);
    }));
    AddDisposable(sticker->Taken.Subscribe([this](VelmoraStickerController& s) { HandleStickerTaken(s); }));
    AddDisposable(sticker->Moved.Subscribe([this](VelmoraStickerController& s) { HandleStickerMoved(s); }));
    AddDisposable(sticker->Dropped.Subscribe([this](VelmoraStickerController& s) { HandleStickerDropped(s); }));
    AddDisposable(sticker->Placed.Subscribe([this](VelmoraStickerController& s) { HandleStickerPlaced(s); }));
    // std::any remembers the exact type it was given, so the cast to the base pointer fixes what
    // the receiver has to ask for.
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(sticker)));
    AddDisposable(sticker);
    // These four lists grow together: one index means the same sticker in each of them.
    _items.push_back(sticker);
    _drops.push_back(0);
    _lastPlace.push_back(-1);
    _sentRight.push_back(false);
  }
}

void VelmoraFindNumberOnSticker::CreateTargets() {
  const auto& description = *ActivityDescription();
  const auto places = ShuffledByKeys(_instance->GetComponentsInChildren<VelmoraStickerPlaceHierarchy>());
  const auto others = VelmoraActivityHelper::GetOtherNumbers(description.MaxNumber, {description.TargetNumber});
  for (std::size_t i = 0; i < places.size(); ++i) {
    // The shuffle has already mixed the positions, so taking the first ones is enough. With 3
    // stickers and 5 places, places 0 to 2 show the target and places 3 and 4 draw another number.
    const bool isTarget = i < _items.size();
    std::int32_t number = description.TargetNumber;
    if (!isTarget) {
      // The template promises another number; without one the place shows
      // the target but is no target.
      if (!others.empty())
        number = others[static_cast<std::size_t>(Eng::Random::Range(0, static_cast<std::int32_t>(others.size())))];
    }
    _places.push_back(std::make_shared<VelmoraStickerPlaceController>(places[i], number, isTarget));
    _takenByRight.push_back(false);
  }
}

void VelmoraFindNumberOnSticker::PlayOnce(const Eng::Handle<Eng::AudioClip>& clip) {
  if (!clip) return;
  // The name is recorded even when there is no audio source, so the digest does not depend on
  // whether the clip could be heard.
  _sounds.push_back(clip->Name());
  if (_hierarchy->AudioSource) _hierarchy->AudioSource->PlayOneShot(clip);
}

std::string VelmoraFindNumberOnSticker::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  // When no phrase was played the result is an empty string and _phrases stays as it is.
  auto name = PlayRandomPhrase(phrases);
  if (!name) return {};
  _phrases.push_back(*name);
  return *name;
}

// Also runs when no hint is showing, as at the first StartTutorial. _chosenHint is left alone
// because the digest still reports it.
void VelmoraFindNumberOnSticker::DisposeTutorial() {
  _tutorial.DisposeValue();
  _hintSticker = nullptr;
  _hintPlace = nullptr;
}

void VelmoraFindNumberOnSticker::StartTutorial(float delay) {
  DisposeTutorial();
  // Loose stickers and free places as the drops judged so far leave them,
  // not as the paws' clock does: the keys drawn for them then follow the
  // replayed input on every device.
  std::vector<StickerPtr> loose;
  for (std::size_t i = 0; i < _items.size(); ++i)
    if (!_sentRight[i]) loose.push_back(_items[i]);
  // Both lists are shuffled before the check for empty ones, so the keys drawn depend on the list
  // lengths alone and not on which list ran out.
  const auto stickers = ShuffledByKeys(loose);
  std::vector<PlacePtr> free;
  for (std::size_t i = 0; i < _places.size(); ++i)
    if (!_takenByRight[i]) free.push_back(_places[i]);
  const auto places = ShuffledByKeys(free);
  // Nothing to show: no hand.
  _chosenHint = {-1, -1};
  if (stickers.empty() || places.empty()) return;
  const auto& sticker = stickers.front();
  const auto& place = places.front();
  _chosenHint = {IndexOf(sticker), IndexOf(place)};
  // The hand starts from the sticker's start position, not its current one: after a missed drop
  // the sticker is still gliding back when this runs.
  auto hint = std::make_shared<Hint>(_hierarchy->TutorialHand, HintRepeat, sticker->StartPosition(), place->Position());
  // Held weakly so that the hint's callbacks do not keep the sticker alive; a sticker already gone
  // gives no ghost.
  std::weak_ptr<VelmoraStickerController> weak = sticker;
  hint->AppendUnderlineObject(
      [weak]() -> Eng::Handle<Eng::SceneObject> {
        auto s = weak.lock();
        if (!s) return nullptr;
        auto copy = s->GetCopy();
        VelmoraStickerController::DoFade(copy, 0.0f);
        return copy;
      },
      [](const Eng::Handle<Eng::SceneObject>& copy, float v) { VelmoraStickerController::DoFade(copy, v); },
      [](const Eng::Handle<Eng::SceneObject>& copy, float v) { VelmoraStickerController::DoFade(copy, 1.0f - v); });
  _hintSticker = sticker;
  _hintPlace = place;
  _hint = hint;
  _tutorial.SetValue(AddDisposable(hint));
  hint->Show(delay);
}

// Events pass a plain reference, while the paws' queue needs shared ownership. This finds the
// owning pointer by address, or null for a sticker not on this board.
VelmoraFindNumberOnSticker::StickerPtr VelmoraFindNumberOnSticker::Find(const VelmoraStickerController& sticker) const {
  for (const auto& item : _items)
    if (item.get() == &sticker) return item;
  return nullptr;
}

void VelmoraFindNumberOnSticker::HandleStickerTaken(VelmoraStickerController& sticker) {
  DisposeTutorial();
  _paws->Taken(sticker);
  PlayOnce(_hierarchy->StickerTakeAudioClip);
}

void VelmoraFindNumberOnSticker::HandleStickerMoved(VelmoraStickerController& sticker) { _paws->Moved(sticker); }

void VelmoraFindNumberOnSticker::HandleStickerDropped(VelmoraStickerController& sticker) {
  PlayOnce(_hierarchy->StickerPutAudioClip);
  const auto item = Find(sticker);
  const int index = IndexOf(item);
  PlacePtr chosen;
  // Three outcomes: no verdict means the drop is judged here, -1 means judged as a miss, and 0 or
  // more is an index into _places. Each drop consumes one verdict, so they must arrive in the
  // order of the drops.
  if (const auto verdict = sticker.TakePlayerVerdict()) {
    // A watching device: the playing device judged the drop (which places
    // are free follows the paws' clock there).
    if (*verdict >= 0 && static_cast<std::size_t>(*verdict) < _places.size())
      chosen = _places[static_cast<std::size_t>(*verdict)];
    else if (*verdict != -1)
      Quarn::LogUtil::LogWarning("[VelmoraFindNumberOnSticker] A drop judged onto place " + std::to_string(*verdict) +
                                 ", which the board does not have, is judged as none.");
  } else {
    const Eng::Vector3 position = sticker.Position();
    for (const auto& place : _places) {
      if (place->IsBusy()) continue;
      const Eng::Vector3 offset = place->Position() - position;
      // The first match wins, not the nearest. An offset of (0.6, 0.5, 0) gives 0.61 and is near;
      // (0.7, 0.5, 0) gives 0.74 and is not.
      if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z < PlaceDistanceSquared) {
        chosen = place;
        break;
      }
    }
  }
  // Called for a miss too, with -1, since IndexOf gives that for a null place.
  sticker.JudgedOnto(IndexOf(chosen));
  if (index >= 0) {
    // These records must be updated before StartTutorial below, which reads them; otherwise the
    // hint could offer the sticker or place just used.
    ++_drops[static_cast<std::size_t>(index)];
    _lastPlace[static_cast<std::size_t>(index)] = IndexOf(chosen);
    if (chosen && chosen->IsTarget()) _sentRight[static_cast<std::size_t>(index)] = true;
  }
  if (chosen && chosen->IsTarget()) _takenByRight[static_cast<std::size_t>(IndexOf(chosen))] = true;
  if (!chosen) {
    sticker.MoveBack();
    StartTutorial(HintDelay);
    _paws->Dropped();
    return;
  }
  // Must come before OnPlace: this marks the place busy, and an idle paw frees a wrong place again
  // inside OnPlace. The other way round, the wrong place would stay busy.
  sticker.MoveToPlace(*chosen);
  if (!chosen->IsTarget()) {
    PlayHeroesAnimation(false);
    _wrongPhrases.push_back(PlayPhrase(VelmoraDescription()->Common->WrongAnswers));
    AddMistake();
    // With 3 stickers, the first and second right ones give 1 < 3 and 2 < 3 and bring a new hint.
    // The third gives 3 < 3, so nothing happens here and the finish waits for HandleStickerPlaced.
    StartTutorial(HintDelay);
  } else if (std::count(_sentRight.begin(), _sentRight.end(), true) < static_cast<std::ptrdiff_t>(_items.size())) {
    // A right step unless it is the last sticker's: counted by the drops
    // judged, not by the paws' clock (what is stuck on by now).
    StartTutorial(HintDelay);
    PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswerShort));
  }
  if (item) _paws->OnPlace(item, chosen);
}

void VelmoraFindNumberOnSticker::HandleStickerPlaced(VelmoraStickerController&) {
  ++_placedStickers;
  // Counts stickers the paws have really stuck on, which lags behind the drops. Testing for
  // equality runs the finish once, at the last sticker.
  if (_placedStickers != static_cast<int>(_items.size())) return;
  PlayHeroesAnimation(true);
  PlayPhrase(VelmoraDescription()->Common->RightAnswers);
  // No hand over the finished board.
  DisposeTutorial();
  // Owned by the controller because the callback holds a raw this. Ready-to-complete is announced
  // at once, completion after the delay.
  AddDisposable(Tweening::DelayedCall(CompletionDelay, [this] { InvokeCompleted(); }, true));
  InvokeReadyToComplete();
}

int VelmoraFindNumberOnSticker::IndexOf(const StickerPtr& sticker) const {
  for (std::size_t i = 0; i < _items.size(); ++i)
    if (_items[i] == sticker) return static_cast<int>(i);
  return -1;
}

int VelmoraFindNumberOnSticker::IndexOf(const PlacePtr& place) const {
  if (!place) return -1;
  for (std::size_t i = 0; i < _places.size(); ++i)
    if (_places[i] == place) return static_cast<int>(i);
  return -1;
}

void VelmoraFindNumberOnSticker::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _places.size(); ++i) {
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("number", _places[i]->Number());
    entry.Add("target", _places[i]->IsTarget());
    digest.AddAll("place[" + std::to_string(i) + "]", entry);
  }
  for (std::size_t i = 0; i < _items.size(); ++i) {
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("drops", _drops[i]);
    entry.Add("place", _lastPlace[i]);
    digest.AddAll("sticker[" + std::to_string(i) + "]", entry);
  }
  // Taken from _chosenHint because _hintSticker and _hintPlace are cleared as soon as a sticker is
  // taken.
  digest.Add("hintSticker", _chosenHint.first);
  digest.Add("hintPlace", _chosenHint.second);
  std::string sounds;
  for (const auto& sound : _sounds) sounds += (sounds.empty() ? "" : ",") + sound;
  digest.Add("sounds", sounds);
  std::string phrases;
  // The right-answer phrase is left out: it is played when the paws finish, a moment that differs
  // between devices.
  for (const auto& phrase : _wrongPhrases) phrases += (phrases.empty() ? "" : ",") + phrase;
  digest.Add("wrongPhrases", phrases);
}

void RegisterFindNumberOnStickerTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraFindNumberOnStickerActivity, VelmoraFindNumberOnStickerPawHierarchy, VelmoraStickerHierarchy,
               VelmoraStickerPlaceHierarchy, VelmoraFindNumberOnStickerHierarchy, VelmoraStickerController,
               VelmoraFindNumberOnStickersPawsController, VelmoraFindNumberOnSticker,
               VelmoraFindNumberOnStickerActivityState>();
  RegisterStickerSyncTypes(module);
}

}  // namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker
