/*
 * Connects the bowls and the mixer through their events and decides what follows an attempt. A
 * release locks the bowls, the pour's end hands the bowl's result to the mixer, and the mixer's
 * two events give the verdict and then either complete the activity or start a round trip with new
 * sets. The verdict is kept in _completed from the pour's end, since both mixer handlers branch on
 * it. _roundTrip holds the half of the trip started last, which lets CatchUp land it. _bowls and
 * _berryKinds share one index, and CreateBowls must fill both before any set is dealt.
 */
#include "velmora/math/berries_in_mixer/velmora_count_berries_in_mixer_controller.h"

#include <string>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_catch_up.h"
#include "velmora/core/activities/velmora_shuffle.h"

namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer {

namespace {

constexpr const char* kLogTag = "[VelmoraCountBerriesInMixerActivity] ";

}  // namespace

// ------------------------------------------------------------ state

void VelmoraCountBerriesInMixerState::Start() {
  _controller = StartMathActivity<VelmoraCountBerriesInMixerController>(*this, "VelmoraCountBerriesInMixerActivity",
                                                                        &_chosenTemplate);
}

// ------------------------------------------------------------ controller

VelmoraCountBerriesInMixerController::VelmoraCountBerriesInMixerController(
    Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The berries-in-the-mixer object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraCountBerriesInMixerHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException(
        "The berries-in-the-mixer object template has no VelmoraCountBerriesInMixerHierarchy.");
}

void VelmoraCountBerriesInMixerController::OnInit() {
  // The hook is a callable that may be empty, hence the test before the call. The bowls register
  // for mirroring between this hook and NetworkAfterReset.
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  CreateBowls();
  CreateBerrySets();
  PlayIntroConversation();
  if (_hierarchy->Mixer) {
    _mixer = std::make_shared<VelmoraCountBerriesInMixerMixerController>(_hierarchy->Mixer);
    _mixer->ShowHint(ActivityDescription()->Target);
    AddDisposable(_mixer->JuiceReady.Subscribe([this] { HandleJuiceReady(); }));
    AddDisposable(_mixer->AnimationCompleted.Subscribe([this] { HandleAnimationCompleted(); }));
    AddDisposable(_mixer);
  } else {
    Quarn::LogUtil::LogError(std::string(kLogTag) + "The object template has no mixer.");
  }
  PlayTutorial(HintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

// Null template entries are skipped, so an index into _bowls can differ from the one in the
// template's list: with entries A, null, B, bowl B has index 1. _berryKinds is sized from _bowls
// and follows that same numbering.
void VelmoraCountBerriesInMixerController::CreateBowls() {
  for (const auto& hierarchy : _hierarchy->Bowls) {
    if (!hierarchy) continue;
    auto bowl = std::make_shared<VelmoraCountBerriesInMixerBowlController>(hierarchy);
    AddDisposable(bowl->Pressing.Subscribe([this] { CatchUp(); }));
    AddDisposable(bowl->Tilted.Subscribe([this](bool right) { HandleBowlTilted(right); }));
    AddDisposable(bowl->BerryFault.Subscribe([this] { HandleBerryFault(); }));
    AddDisposable(
        bowl->AllBerriesFault.Subscribe([this](const BerriesFaultResult& result) { HandleAllBerriesFault(result); }));
    _bowls.push_back(bowl);
    // std::any gives a value back only as the exact type stored, so the pointer is converted to
    // the base class first; a receiver can then ask for one type whatever was registered.
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(bowl)));
    AddDisposable(bowl);
  }
  _berryKinds.assign(_bowls.size(), -1);
}

// All three shuffles run before the template is checked, so a template that fails the check has
// still used up the same draws. Example with Target 3 and sets of 3, 5, 3 and 4 items: the right
// set is the first 3 in template order and needs no draw; if the shuffle gives 3, 4, 5, 3, the
// wrong set is the one of 4.
void VelmoraCountBerriesInMixerController::CreateBerrySets() {
  const auto bowls = ShuffledByKeys(_bowls);
  std::vector<int> kinds(_hierarchy->Berries.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = static_cast<int>(i);
  const auto berries = ShuffledByKeys(kinds);
  const std::int32_t target = ActivityDescription()->Target;

  Eng::Handle<VelmoraCountBerriesInMixerSetHierarchy> right;
  for (const auto& set : _hierarchy->Sets)
    if (set && set->Count() == target) {
      right = set;
      break;
    }
  const auto sets = ShuffledByKeys(_hierarchy->Sets);
  Eng::Handle<VelmoraCountBerriesInMixerSetHierarchy> wrong;
  for (const auto& set : sets)
    if (set && set->Count() != target) {
      wrong = set;
      break;
    }
  if (!right || !wrong || bowls.size() < 2 || berries.size() < 2) {
    // The template breaks its contract: no bowl is filled.
    Quarn::LogUtil::LogError(std::string(kLogTag) + "The object template needs two bowls, two berry kinds, a set of " +
                             std::to_string(target) + " berries and a set of another count.");
    // Leaves before either fill, so there is never a right bowl without a wrong one; _berryKinds
    // keeps its earlier values.
    return;
  }
  // The bowl comes from the shuffled list, so IndexOf finds its place in _bowls. With _bowls A, B
  // shuffled to B, A, the right set goes to B and its kind is stored in _berryKinds[1].
  auto fill = [this](const BowlPtr& bowl, const VelmoraCountBerriesInMixerSetHierarchy& set, int kind, bool isRight) {
    bowl->AddBerries(set, _hierarchy->Berries[static_cast<std::size_t>(kind)], isRight);
    _berryKinds[static_cast<std::size_t>(IndexOf(bowl.get()))] = kind;
  };
  // The kinds are distinct indices, so taking entries 0 and 1 gives the two bowls different berry
  // templates. A third bowl would get no berries here.
  fill(bowls[0], *right, berries[0], true);
  fill(bowls[1], *wrong, berries[1], false);
}

// When no phrase comes back, _lastPhrase keeps the previous one.
void VelmoraCountBerriesInMixerController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

void VelmoraCountBerriesInMixerController::PlayTutorial(float delay) {
  _tutorial.DisposeValue();
  _hintBowl = nullptr;
  if (_bowls.empty()) return;
  auto hint = std::make_shared<Hint>(_hierarchy->TutorialHand);
  _tutorial.SetValue(AddDisposable(hint));
  // The bowl is drawn now, not when the delay ends, which keeps the draw at a fixed place in the
  // order of draws. Its position is also read now, so the bowls must already stand at their
  // places; MoveBowlBack therefore calls this only after the moves.
  _hintBowl = ShuffledByKeys(_bowls).front();
  hint->Show(_hintBowl->Position(), delay);
}

void VelmoraCountBerriesInMixerController::MoveBowlBack() {
  auto sequence = Tweening::NewSequence();
  // Join runs the bowls side by side, and the appended callback waits for all of them.
  for (const auto& bowl : _bowls) sequence->Join(bowl->MoveBack());
  sequence->AppendCallback([this] {
    if (_mixer) _mixer->ShowHint(ActivityDescription()->Target);
    PlayTutorial(HintDelay);
  });
  sequence->SetUpdate(true);
  AddDisposable(Tweening::TweenPtr(sequence));
  // Replaces the way out, whose callback led here, so the next pass of CatchUp finds the way back.
  _roundTrip = sequence;
}

// Lands one stage per pass and looks again, because landing a stage starts the next. After a wrong
// pour still being watched: pass 1 the pour, 2 the mixer, 3 the way out, 4 the way back, and pass
// 5 finds nothing and stops. The limit of 8 leaves room for that and keeps the loop finite.
void VelmoraCountBerriesInMixerController::CatchUp() {
  // Each step may start the next: the pour's end the mixer, the mixer's end
  // the bowls' way out, that the way back.
  for (int step = 0; step < 8; ++step) {
    bool landed = false;
    for (const auto& bowl : _bowls)
      if (bowl->Tracking()) {
        bowl->FinishPour();
        landed = true;
      }
    if (landed) continue;
    if (_mixer && _mixer->IsAnimating()) {
      _mixer->FinishAnimation();
      continue;
    }
    // _roundTrip is not cleared when a trip ends, so the pointer alone does not show that one is
    // running.
    if (_roundTrip && _roundTrip->IsActive()) {
      LandNow(_roundTrip);
      continue;
    }
    break;
  }
}

void VelmoraCountBerriesInMixerController::HandleBowlTilted(bool) {
  // Locks the other bowls too, so an attempt has one pour. The verdict passed in is not used here;
  // it arrives again with the pour's result.
  for (const auto& bowl : _bowls) bowl->SetLocked();
  if (_mixer) _mixer->HideHint();
  _tutorial.DisposeValue();
  _hintBowl = nullptr;
}

void VelmoraCountBerriesInMixerController::HandleBerryFault() {
  if (_mixer) _mixer->PlayBerryFault();
}

void VelmoraCountBerriesInMixerController::HandleAllBerriesFault(const BerriesFaultResult& result) {
  // Must be set before the mixer starts, as the handlers of both its events read it.
  _completed = result.Result;
  if (_mixer) _mixer->Start(result);
}

void VelmoraCountBerriesInMixerController::HandleJuiceReady() {
  const auto& common = VelmoraDescription()->Common;
  if (_completed) {
    // The phrase is drawn before the heroes' right answer, which draws as well; swapping the two
    // calls would change which values each gets.
    PlayPhrase(common->RightAnswers);
    PlayHeroesAnimation(true);
    InvokeReadyToComplete();
    return;
  }
  PlayHeroesAnimation(false);
  PlayPhrase(common->WrongAnswers);
}

void VelmoraCountBerriesInMixerController::HandleAnimationCompleted() {
  if (_completed) {
    InvokeCompleted();
    return;
  }
  AddMistake();
  auto sequence = Tweening::NewSequence();
  for (const auto& bowl : _bowls) sequence->Join(bowl->MoveOut());
  sequence->AppendCallback([this] {
    // New berries are placed relative to where the bowl is now, so the fill belongs between the
    // two moves. Done before the way out had ended, it would put them among the old berries that
    // MoveOut removes.
    CreateBerrySets();
    MoveBowlBack();
  });
  sequence->SetUpdate(true);
  AddDisposable(Tweening::TweenPtr(sequence));
  _roundTrip = sequence;
}

// Compares addresses. CreateBowls stores no null, so a null bowl gives -1, which is how the digest
// shows that no hint is running.
int VelmoraCountBerriesInMixerController::IndexOf(const VelmoraCountBerriesInMixerBowlController* bowl) const {
  for (std::size_t i = 0; i < _bowls.size(); ++i)
    if (_bowls[i].get() == bowl) return static_cast<int>(i);
  return -1;
}

void VelmoraCountBerriesInMixerController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _bowls.size(); ++i) {
    const auto& bowl = _bowls[i];
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("target", bowl->IsTarget());
    entry.Add("berries", static_cast<std::int32_t>(bowl->Berries().size()));
    entry.Add("kind", _berryKinds[i]);
    entry.Add("pressed", bowl->Pressed());
    entry.Add("locked", bowl->Locked());
    digest.AddAll("bowl[" + std::to_string(i) + "]", entry);
  }
  digest.Add("hint", IndexOf(_hintBowl.get()));
  digest.Add("phrase", _lastPhrase);
  digest.Add("completed", _completed);
}

void RegisterCountBerriesInMixerTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraCountBerriesInMixerActivity, VelmoraCountBerriesInMixerSetHierarchy,
               VelmoraCountBerriesInMixerBerryHierarchy, VelmoraCountBerriesInMixerBowlHierarchy,
               VelmoraCountBerriesInMixerMixerHierarchy, VelmoraCountBerriesInMixerHierarchy,
               VelmoraCountBerriesInMixerBowlController, VelmoraCountBerriesInMixerMixerController,
               VelmoraCountBerriesInMixerController, VelmoraCountBerriesInMixerState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer
