/*
 * Deals the ball packs to the machines, answers their taps and ends the activity once the right
 * machine has fired. Each machine reports through three events: Tapping leads to CatchUp, Selected
 * sends the rivals away, and Loaded builds the firing sequence. A callback near that sequence's
 * end calls HandleSetCompleted, which either schedules the completion or brings the unused
 * machines back with a new hint. The handlers share _loaders, whose order is fixed at set-up, and
 * _firingRun, through which a later tap can land a firing that is still running.
 */
#include "velmora/math/tennis/velmora_tennis_controller.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_catch_up.h"
#include "velmora/core/activities/velmora_shuffle.h"

namespace Halcyra::Velmora::Math::Activities::Tennis {

namespace {

// The transform's move to a point known only when the move starts.
Tweening::TweenPtr MoveToLater(Eng::Transform* transform, std::shared_ptr<Eng::Vector3> target, float duration) {
  // The start point stays empty until the first update and is then kept, so the move begins
  // wherever the transform stands at that moment. The target is shared because an earlier callback
  // of the same sequence fills it in. From x = 2 to a target at x = 6, t = 0.25 gives 2 + 4 * 0.25
  // = 3.
  auto from = std::make_shared<std::optional<Eng::Vector3>>();
  return Tweening::Virtual(0.0f, 1.0f, duration, [transform, target, from](float t) {
    if (!*from) *from = transform->Position();
    transform->SetPosition(**from + (*target - **from) * t);
  });
}

}  // namespace

// ------------------------------------------------------------ state

void VelmoraTennisActivityState::Start() {
  _controller = StartMathActivity<VelmoraTennisController>(*this, "VelmoraTennisActivity");
}

// ------------------------------------------------------------ controller

std::int32_t VelmoraTennisController::NumberId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Number");
  return hash;
}
std::int32_t VelmoraTennisController::CorrectId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Correct");
  return hash;
}

VelmoraTennisController::VelmoraTennisController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The tennis object template is missing.");
  _activitySceneObject = Eng::Instantiate(*objectTemplate);
  AddDisposable(_activitySceneObject);
  _hierarchy = _activitySceneObject->GetComponent<VelmoraTennisHierarchy>();
  if (!_hierarchy) throw System::NullReferenceException("The tennis object template has no VelmoraTennisHierarchy.");
  // The hand goes with the controller (disposed before the machines).
  AddDisposable([this] { DisposeHint(); });
}

// CreateLoaders gives the right pack to k = 0, so only the front entry needs checking. The list is
// empty when no pack has the target count. The used flag is set at the tap, so this turns true
// before the balls are fired.
bool VelmoraTennisController::IsSolved() const {
  return !_loaders.empty() && _loaders.front()->IsTarget() && _loaders.front()->IsCompleted();
}

float VelmoraTennisController::SpeedOf() const {
  const float speed = ActivityDescription()->Speed;
  // Every firing duration is divided by it: a tempo that is not positive
  // would stop or reverse the firing.
  return speed > 0.0f ? speed : 1.0f;
}

// The machines must exist before the hint, which picks from _loaders. Both steps draw random keys,
// so swapping them would change what each draw decides. The two reset hooks are optional and
// enclose the whole set-up, including the registration of the machines.
void VelmoraTennisController::OnInit() {
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  CreateLoaders();
  PlayIntroConversation();
  if (const auto& racket = _hierarchy->RocketAnimator) racket->SetInteger(NumberId(), ActivityDescription()->TargetNumber);
  StartTutorial(FirstHintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraTennisController::CreateLoaders() {
  const auto& description = ActivityDescription();
  const auto target = description->TargetNumber;
  const auto machines = ShuffledByKeys(_hierarchy->Loaders);
  const auto packs = ShuffledByKeys(_hierarchy->Packs);
  // Without a match this stays null, others stays empty and every machine ends up hidden. The
  // packs are already in random order, so taking the first match is a random choice among several
  // packs with the right count.
  Eng::Handle<VelmoraTennisBallPackHierarchy> targetPack;
  for (const auto& pack : packs)
    if (pack && pack->Target() == target) {
      targetPack = pack;
      break;
    }
  std::vector<Eng::Handle<VelmoraTennisBallPackHierarchy>> others;
  if (targetPack)
    for (const auto& pack : packs)
      if (pack && pack->Target() != target && pack->BallTypeIndex != targetPack->BallTypeIndex) others.push_back(pack);
  // No kind twice among the packs the other machines get.
  for (std::size_t i = 0; i + 1 < machines.size() && i < others.size(); ++i) {
    const auto kind = others[i]->BallTypeIndex;
    others.erase(std::remove_if(others.begin() + static_cast<std::ptrdiff_t>(i) + 1, others.end(),
                                [kind](const auto& pack) { return pack->BallTypeIndex == kind; }),
                 others.end());
  }
  // This has to come before the loaders are made, because each loader's constructor switches its
  // own pack on again. Packs that are not dealt stay hidden.
  for (const auto& pack : _hierarchy->Packs)
    if (pack) pack->GetSceneObject()->SetActive(false);
  // One machine takes the right pack, so three machines need two others. A shortage is logged, and
  // set-up goes on with the machines that can be filled.
  if (!targetPack || others.size() + 1 < machines.size())
    Quarn::LogUtil::LogError(System::Format(
        "[VelmoraTennisActivity] {0}: its template has {1} for {2} machines; the machines without one are hidden.",
        description->Name(),
        targetPack ? System::Format("{0} packs of other counts and kinds", others.size())
                   : System::Format("no pack of {0} balls", target),
        machines.size()));
  const float speed = SpeedOf();
  for (std::size_t k = 0; k < machines.size(); ++k) {
    const auto& machine = machines[k];
    if (!machine) continue;
    const auto pack = k == 0 ? targetPack : (k - 1 < others.size() ? others[k - 1] : nullptr);
    if (!pack || !targetPack) {
      machine->GetSceneObject()->SetActive(false);
      continue;
    }
    auto loader = std::make_shared<VelmoraTennisLoaderController>(machine, pack, k == 0, speed);
    // The subscriptions are made before the loader joins the list. A loader raises Tapping ahead
    // of Selected, so CatchUp has finished with the earlier tap before HandleLoaderSelected reads
    // any positions.
    AddDisposable(loader->Tapping().Subscribe([this](VelmoraTennisLoaderController&) { CatchUp(); }));
    AddDisposable(loader->Selected().Subscribe(
        [this](VelmoraTennisLoaderController& selected) { HandleLoaderSelected(selected); }));
    AddDisposable(
        loader->Loaded().Subscribe([this](VelmoraTennisLoaderController& loaded) { HandleLoaderLoaded(loaded); }));
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(loader)));
    _loaders.push_back(loader);
    AddDisposable(loader);
  }
}

void VelmoraTennisController::DisposeHint() {
  if (_tutorialHand) _tutorialHand->Dispose();
  _tutorialHand = nullptr;
  _hintLoader = nullptr;
}

// Replaces any running hint. Used machines are left out, so after one wrong tap among three
// machines the choice is between two. With none left, no hand is made and no key is drawn.
void VelmoraTennisController::StartTutorial(float delay) {
  DisposeHint();
  std::vector<LoaderPtr> waiting;
  for (const auto& loader : _loaders)
    if (!loader->IsCompleted()) waiting.push_back(loader);
  if (waiting.empty()) return;
  _hintLoader = ShuffledByKeys(waiting).front();
  _tutorialHand = std::make_shared<Hand>(_hierarchy->TutorialHand);
  AddDisposable(_tutorialHand);
  _tutorialHand->Show(_hintLoader->TutorialHand(), delay);
}

// When no phrase name comes back, the last phrase is left as it was.
void VelmoraTennisController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

VelmoraTennisController::LoaderPtr VelmoraTennisController::Find(const VelmoraTennisLoaderController& loader) const {
  const auto found =
      std::find_if(_loaders.begin(), _loaders.end(), [&loader](const LoaderPtr& p) { return p.get() == &loader; });
  return found == _loaders.end() ? nullptr : *found;
}

// This runs while the tapped machine is still unused, since its flag is set only after the
// Selected event; that is why it is excluded by address as well. Its position is read before it
// drives off, so the others part around the place where it stood.
void VelmoraTennisController::HandleLoaderSelected(VelmoraTennisLoaderController& loader) {
  _firing = true;
  if (auto found = Find(loader)) _tapped.push_back(found);
  DisposeHint();
  const Eng::Vector3 from = loader.Position();
  for (const auto& other : _loaders)
    if (other.get() != &loader && !other->IsCompleted()) other->MoveOut(from);
}

// Builds the whole firing as one sequence. At speed 1 a ball takes 0.3 + 0.4 + 0.4398 + 0.2932 =
// 1.433 s, so three balls take about 4.3 s; at speed 2 they take half that. The racket's resting
// place is read before the run moves it.
void VelmoraTennisController::HandleLoaderLoaded(VelmoraTennisLoaderController& loader) {
  const auto& racketAnimator = _hierarchy->RocketAnimator;
  Eng::Transform* racket = racketAnimator ? racketAnimator->GetTransform().Get() : nullptr;
  const Eng::Vector3 rest = racket ? racket->Position() : Eng::Vector3::Zero();
  const bool right = loader.IsTarget();
  const float s = SpeedOf();
  loader.ShowCannon();
  if (racketAnimator) {
    racketAnimator->SetFloat(VelmoraTennisLoaderController::Speed(), s);
    racketAnimator->SetBool(CorrectId(), right);
  }
  auto sequence = Tweening::NewSequence();
  VelmoraTennisLoaderController* machine = &loader;
  const auto targets = _hierarchy->BallTargets;
  for (int j = 0; j < loader.BallsCount(); ++j) {
    // These points carry the draw from the first callback to the later steps of the same ball. The
    // draw happens when the ball's turn comes, not while the sequence is built. Each ball has its
    // own pair, so one ball's draw cannot overwrite another's.
    auto ballTarget = std::make_shared<Eng::Vector3>();
    auto racketTarget = std::make_shared<Eng::Vector3>();
    sequence->AppendCallback([targets, right, ballTarget, racketTarget] {
      const auto ordered = ShuffledByKeys(targets);
      // With no usable first point both targets keep their default value, and the sequence still
      // runs to its end.
      if (ordered.empty() || !ordered.front()) return;
      *ballTarget = ordered.front()->Position();
      // A court with one point: the racket goes there too.
      const auto& miss = ordered.size() > 1 && ordered[1] ? ordered[1] : ordered.front();
      *racketTarget = right ? *ballTarget : miss->Position();
    });
    sequence->AppendInterval(BallWait / s);
    // The ball leaves as the racket sets off, because the racket's move is appended right after
    // this callback. The spoken number is one-based while the ball index is zero-based: j = 0 says
    // 1.
    sequence->AppendCallback([this, machine, j, ballTarget, right] {
      PlayNumberConversation(j + 1);
      machine->LaunchBall(j, *ballTarget, right);
    });
    if (racket) {
      sequence->Append(MoveToLater(racket, racketTarget, RacketMove / s));
      sequence->AppendCallback([racketAnimator, racketTarget] {
        if (racketAnimator) racketAnimator->SetTrigger(racketTarget->x < 0.0f ? "ShootLeft" : "ShootRight");
      });
    } else {
      // Without a racket the same time passes, so the balls keep their rhythm.
      sequence->AppendInterval(RacketMove / s);
    }
    sequence->AppendInterval(AfterShot / s);
    sequence->AppendInterval(AfterShotRest / s);
  }
  // The set ends before the racket's return is played, so the next hint or the completion delay
  // does not wait for that move.
  sequence->AppendCallback([this, machine] { HandleSetCompleted(*machine); });
  if (racket) sequence->Append(Tweening::Move(racket, rest, RacketBack));
  AddDisposable(Tweening::TweenPtr(sequence));
  _firingRun = sequence;
  // The idle delay is not scaled by the speed. At speed 1 five balls take 7.165 s, so the heroes
  // go idle after 5 s while balls are still being fired.
  if (right) {
    PlayHeroesAnimation(true);
    AddDisposable(Tweening::DelayedCall(IdleDelay, [this] { PlayHeroesAnimation(std::string("Idle")); }, true));
    InvokeReadyToComplete();
  }
}

// The order matters: landing the loading raises Loaded, which creates the firing run to be landed
// next, and that run's end starts the rolls back that FinishMoves then lands. Taken the other way
// round, each step would miss the work started by the one after it.
void VelmoraTennisController::CatchUp() {
  // The loading's end starts the firing, the firing's end the rolls back.
  for (const auto& loader : _loaders) loader->FinishLoading();
  LandNow(_firingRun);
  for (const auto& loader : _loaders) loader->FinishMoves();
}

void VelmoraTennisController::HandleSetCompleted(VelmoraTennisLoaderController& loader) {
  loader.Hide();
  _firing = false;
  const auto& common = VelmoraDescription()->Common;
  // The right machine returns early, so the others are not rolled back. They stopped listening
  // when they rolled out, and only MoveBack makes them listen again, so no further tap follows.
  if (loader.IsTarget()) {
    PlayPhrase(common->RightAnswers);
    AddDisposable(Tweening::DelayedCall(CompleteDelay, [this] { InvokeCompleted(); }, true));
    return;
  }
  // The machine just used is skipped because its flag is set, as are those used up by earlier
  // wrong taps.
  for (const auto& other : _loaders)
    if (other.get() != &loader && !other->IsCompleted()) other->MoveBack();
  PlayHeroesAnimation(std::string(VelmoraHeroController::WrongAnswer1));
  PlayPhrase(common->WrongAnswers);
  StartTutorial(FirstHintDelay);
}

int VelmoraTennisController::IndexOf(const VelmoraTennisLoaderController* loader) const {
  if (!loader) return -1;
  const auto found =
      std::find_if(_loaders.begin(), _loaders.end(), [loader](const LoaderPtr& p) { return p.get() == loader; });
  return found == _loaders.end() ? -1 : static_cast<int>(found - _loaders.begin());
}

// Machines are listed in set-up order and taps by their index in it: a tap on machine 2 followed
// by one on machine 0 gives "2 0". A missing pack is recorded as an empty name and kind -1, so the
// entry keeps its shape.
void VelmoraTennisController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _loaders.size(); ++i) {
    const auto& loader = _loaders[i];
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("machine", loader->Hierarchy()->GetSceneObject()->Name());
    entry.Add("pack", loader->Pack() ? loader->Pack()->GetSceneObject()->Name() : std::string());
    entry.Add("kind", loader->Pack() ? loader->Pack()->BallTypeIndex : -1);
    entry.Add("balls", loader->BallsCount());
    entry.Add("target", loader->IsTarget());
    entry.Add("used", loader->IsCompleted());
    digest.AddAll("machine[" + std::to_string(i) + "]", entry);
  }
  std::string order;
  for (const auto& loader : _tapped) order += (order.empty() ? "" : " ") + std::to_string(IndexOf(loader.get()));
  digest.Add("tapped", order);
  const auto& racket = _hierarchy->RocketAnimator;
  digest.Add("racketNumber", racket ? racket->GetInteger(NumberId()) : 0);
}

void RegisterTennisTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraTennisActivity, VelmoraTennisBallPackHierarchy, VelmoraTennisLoaderHierarchy,
               VelmoraTennisHierarchy, VelmoraTennisLoaderController, VelmoraTennisController,
               VelmoraTennisActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::Tennis
