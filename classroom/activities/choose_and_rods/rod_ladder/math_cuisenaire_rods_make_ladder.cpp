/*
 * Keeps the ladder as a list of which rod stands on each place, PlacedDropPoints in the choice
 * set, and drives dealing, swapping, judging, endings and the guided correction from it. Showing
 * the activity wires the drag callbacks; each reset clears locks, colours and the monkey, then
 * deals a new order. An accepted answer is judged by the first place whose rod is not its own, and
 * a coroutine plays the ending before completion is passed on. The second failure walks the places
 * in order, locking all but the two rods to be swapped. Rod and place indices both start at 0, and
 * -1 stands for none.
 */
#include "classroom/activities/choose_and_rods/rod_ladder/math_cuisenaire_rods_make_ladder.h"

#include <cmath>

#include "core/collections/array_ext_random.h"
#include "core/log_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "lessons/platform/sync/state_digest.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;
using ThisActivity = MathCuisenaireRodsMakeLadder;

namespace {
// The endings wait for the monkey's animator to reach a state at most this
// long (a template whose monkey never gets there would hold the lesson).
constexpr float kMonkeyStateWait = 3.0f;

// The sprites of the rod's children whose names start with "block", in child order.
std::vector<Eng::SpriteRenderer*> Blocks(const Eng::Handle<MathChooseVariantActivity::Choice>& rod) {
  std::vector<Eng::SpriteRenderer*> blocks;
  // An empty handle gives an empty list, so callers can loop over the result without checking the
  // rod first.
  if (!rod) return blocks;
  for (auto* child : rod->GetTransform()->ChildrenRaw())
    if (child->Owner()->Name().starts_with("block"))
      if (auto sprite = child->Owner()->GetComponent<Eng::SpriteRenderer>()) blocks.push_back(sprite.Get());
  return blocks;
}

std::string ColorText(const Eng::Color& c) {
  return System::Format("{0} {1} {2} {3}", c.r, c.g, c.b, c.a);
}
}  // namespace


// --- show and reset ----------------------------------------------------------------------------

void ThisActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                          const std::shared_ptr<Data::ClassroomActivityData>& data) {
  _choiceSet.SetDropPoints(_dropPoints);
  MathChooseVariantActivity::OnShow(viewController, config, data);
  // A mismatch is only logged and the show goes on, which is why Shuffle, the locks and the digest
  // work from the real vector sizes instead of kRods.
  if (static_cast<int>(_columns.size()) != kRods || static_cast<int>(_dropPoints.size()) != kRods)
    Quarn::LogUtil::LogError(this, System::Format("The ladder needs {0} rods and {0} places; the template has {1} and {2}.",
                                                  kRods, _columns.size(), _dropPoints.size()));
  auto indexOf = [this](Choice* rod) {
    for (std::size_t k = 0; k < _columns.size(); ++k)
      if (_columns[k].Get() == rod) return static_cast<int>(k);
    return -1;
  };
  // The first callback silences the tutorial and the help hand, the second starts the help hand's
  // wait again outside the work on mistakes, the third settles a returning rod, and the last
  // accepts a drop that is merely near another rod.
  MathChooseVariantActivity::InitializeSwappableChoices(
      _choiceSet, _columns,
      [this](int, Choice*) {
        StopTutorialCoroutine();
        StopNextHelpHand();
      },
      [this](int, Choice*) {
        if (!IsWorkingOnMistakes()) StartWaitingNextHelpHand(10.0f, 1.5f);
      },
      [this](int rod, Choice*) {
        StopNextHelpHand();
        // Once the return glide ends, the rod glides once more to its place
        // (it may have changed while the rod was coming back).
        StartRoutine([](ThisActivity* self, int k) -> Eng::Routine {
          // The lambda takes self and k as parameters instead of capturing them: parameters are
          // copied into the coroutine's frame, while captures would die with the temporary lambda
          // at the first wait.
          co_await Eng::Seconds(kGlideDuration);
          const auto i = static_cast<std::size_t>(k);
          // Checked after the wait, since the rod may be gone by then. A negative index turns into
          // a huge unsigned one and ends here too.
          if (i >= self->_columns.size() || !self->_columns[i]) co_return;
          auto move = Tweening::LocalMove(self->_columns[i]->GetTransform().Get(),
                                          self->_choiceSet.InitialPositions[i], kGlideDuration);
          move->SetEase(Tweening::Ease::InOutCubic);
        }(this, rod));
      },
      [this, indexOf](int place, Choice* dragged) {
        const auto d = static_cast<std::size_t>(place);
        if (d >= _choiceSet.PlacedDropPoints.size()) return false;
        const int standing = _choiceSet.PlacedDropPoints[d];
        // An empty place never matches, and neither does the dragged rod's own place, where the
        // distance to itself would be 0 and count as near.
        if (standing < 0 || standing == indexOf(dragged) || !_columns[static_cast<std::size_t>(standing)] || !dragged)
          return false;
        // Only the world x counts, so a rod released high above its target still swaps: 0.45 to
        // the side is near enough, 0.55 is not.
        const float x = _columns[static_cast<std::size_t>(standing)]->GetTransform()->Position().x;
        return std::fabs(x - dragged->GetTransform()->Position().x) < 0.5f;
      },
      true);
}

void ThisActivity::ResetStateInternal() {
  MathChooseVariantActivity::ResetStateInternal();
  if (_mathpath) _mathpath->HideAll();
  if (_monkey1) {
    _monkey1->SetTrigger("Reset");
    _monkey1->SetInteger("WrongRodIndex", 0);
  }
  // Both lock lists are cleared and sized before the loop below, because ApplyLock reads
  // _columnLocked to decide whether a rod can be dragged.
  _choiceSet.DisabledDropPoints.assign(_dropPoints.size(), false);
  _columnLocked.assign(_columns.size(), false);
  for (int k = 0; k < static_cast<int>(_columns.size()); ++k) {
    ApplyLock(k);
    for (auto* block : Blocks(_columns[static_cast<std::size_t>(k)])) block->SetColor(Eng::Color::White());
  }
  Shuffle();
}

void ThisActivity::Shuffle() {
  std::vector<int> rods;
  for (int k = 0; k < static_cast<int>(_columns.size()); ++k) rods.push_back(k);
  // Places left over when there are fewer rods than places keep -1, which PlaceWrong counts as
  // wrong.
  _choiceSet.PlacedDropPoints.assign(_dropPoints.size(), -1);
  for (std::size_t d = 0; d < _dropPoints.size() && !rods.empty(); ++d) {
    // Drawing removes the rod from the list, so no rod is dealt twice. The draw comes before the
    // check for missing objects, so a gap in the template does not change how many random numbers
    // a device uses.
    const int a = Quarn::Collections::ArrayExt::RemoveRandom(rods);
    _choiceSet.PlacedDropPoints[d] = a;
    const auto i = static_cast<std::size_t>(a);
    if (!_columns[i] || !_dropPoints[d]) continue;
    Eng::Transform* t = _columns[i]->GetTransform().Get();
    const Eng::Vector3 world = _dropPoints[d]->Position();
    // Stored in the space of the rod's parent, because the glides are local moves; a world
    // position would be wrong under a moved or scaled parent.
    _choiceSet.InitialPositions[i] = t->Parent() ? t->Parent()->InverseTransformPoint(world) : world;
  }
  for (std::size_t k = 0; k < _columns.size(); ++k) {
    if (!_columns[k]) continue;
    Eng::Transform* t = _columns[k]->GetTransform().Get();
    // A rod already at its new home needs no glide. For the others the old tween is killed first,
    // so that two tweens never pull the same rod to different places.
    if (t->LocalPosition() == _choiceSet.InitialPositions[k]) continue;
    if (_choiceSet.Choicetweens[k]) _choiceSet.Choicetweens[k]->Kill();
    _choiceSet.Choicetweens[k] = Tweening::LocalMove(t, _choiceSet.InitialPositions[k], kHomeDuration);
  }
}

// --- the ladder --------------------------------------------------------------------------------

int ThisActivity::RodOn(int place) const {
  // Out of range reads the same as an empty place, so callers can pass any index and need only
  // handle -1.
  const auto d = static_cast<std::size_t>(place);
  return place >= 0 && d < _choiceSet.PlacedDropPoints.size() ? _choiceSet.PlacedDropPoints[d] : -1;
}

int ThisActivity::GetFailIndex() const {
  // For the order 0 2 1 3 4 place 0 is right and place 1 holds rod 2, so the result is 1. Later
  // wrong places are not reported.
  for (int d = 0; d < static_cast<int>(_dropPoints.size()); ++d)
    if (PlaceWrong(d)) return d;
  return -1;
}

std::vector<Eng::Color> ThisActivity::BlockColors(int column) const {
  std::vector<Eng::Color> colors;
  if (column < 0 || column >= static_cast<int>(_columns.size())) return colors;
  for (auto* block : Blocks(_columns[static_cast<std::size_t>(column)])) colors.push_back(block->Color());
  return colors;
}

Eng::Routine ThisActivity::ColoriseColumn(int index) {
  if (index >= 1 && index - 1 < static_cast<int>(_levelClips.size()))
    Quarn::Sound::SoundUtil::PlayOnce(_levelClips[static_cast<std::size_t>(index - 1)]);
  if (index < 0 || index >= static_cast<int>(_columns.size())) co_return;
  // A rod without a configured colour is painted white, the same as after a reset, but still takes
  // its time block by block.
  const Eng::Color color = index < static_cast<int>(_columnColors.size())
                               ? _columnColors[static_cast<std::size_t>(index)]
                               : Eng::Color::White();
  for (auto* block : Blocks(_columns[static_cast<std::size_t>(index)])) {
    block->SetColor(color);
    // The wait also follows the last block, so a rod of three blocks takes 0.6 s and a caller that
    // awaits this goes on only after that.
    co_await Eng::Seconds(0.2f);
  }
}

void ThisActivity::GlowColumn(int column) {
  // Rejects -1, so the result of RodOn can be passed straight in even when the place is empty.
  if (column < 0 || column >= static_cast<int>(_columns.size()) || !_columns[static_cast<std::size_t>(column)]) return;
  std::vector<Eng::SpriteRenderer*> sprites;
  for (const auto& sprite : _columns[static_cast<std::size_t>(column)]->GetComponentsInChildren<Eng::SpriteRenderer>(true))
    sprites.push_back(sprite.Get());
  TweenUtil::GlowOutlineAndStay(sprites, 2.0f, 0.4f);
}

// Replaces all earlier locks, so each walkthrough step can call it without unlocking first. With
// the order 3 4 0 2 1 and the call (0, 3, 0), rods 3 and 0 stay draggable; rod 0 stands on place
// 2, so places 0 and 2 take drops.
void ThisActivity::LockAllColumnsExcluding(int index, int column1, int column2) {
  _columnLocked.assign(_columns.size(), true);
  for (int k = 0; k < static_cast<int>(_columns.size()); ++k) {
    _columnLocked[static_cast<std::size_t>(k)] = k != column1 && k != column2;
    ApplyLock(k);
  }
  const int where = _choiceSet.GetDropPointIndexFromChoiceIndex(index);
  _choiceSet.DisabledDropPoints.assign(_dropPoints.size(), true);
  for (const int d : {index, where})
    if (d >= 0 && d < static_cast<int>(_dropPoints.size())) _choiceSet.DisabledDropPoints[static_cast<std::size_t>(d)] = false;
}

// Expects a valid column, and _columnLocked must be updated before the call.
void ThisActivity::ApplyLock(int column) {
  const auto& rod = _columns[static_cast<std::size_t>(column)];
  if (rod) rod->SetEnabled(IsOfflineOrMaster() && !Locked(column));
}

void ThisActivity::OnMonkeyFun() { Quarn::Sound::SoundUtil::PlayOnce(_monkeyFunClip); }
void ThisActivity::OnMonkeySad() { Quarn::Sound::SoundUtil::PlayOnce(_monkeySadClip); }
void ThisActivity::OnMonkeyJump() { Quarn::Sound::SoundUtil::PlayOnce(_monkeyJumpClip); }

// --- answer and endings ------------------------------------------------------------------------

ThisActivity::ResultType ThisActivity::CheckResult() {
  return GetFailIndex() == -1 ? ResultType::Completed : ResultType::Failed;
}

namespace {
// Until the animator is in the state, at most kMonkeyStateWait seconds.
Eng::Routine WaitForState(const Eng::Object* owner, Eng::Handle<Eng::Animator> animator, std::string state) {
  float waited = 0.0f;
  // An empty handle ends the wait at once, so an ending without a monkey still completes.
  while (animator && !Eng::Animator::IsInState(animator.Get(), state, 0)) {
    if (waited >= kMonkeyStateWait) {
      Quarn::LogUtil::LogWarning(owner, "The monkey did not reach the state " + state + " within " +
                                            System::Format("{0}", kMonkeyStateWait) + " s; the ending goes on.");
      co_return;
    }
    co_await Eng::NextFrame{};
    waited += Eng::Time::DeltaTime();
  }
}
}  // namespace

void ThisActivity::UpdateResult(Action onComplete) {
  // The null callback holds completion back; the real one travels through AfterCompleted or
  // AfterFailed and is called when the ending has played.
  ClassroomActivityBase::UpdateResult(nullptr);
  if (CheckResult() == ResultType::Completed) {
    Result()->Result = ResultType::Completed;
    StartRoutine(AfterCompleted(std::move(onComplete)));
  } else {
    OnFailResultBegan();
    Result()->Result = ResultType::Failed;
    StartRoutine(AfterFailed(GetFailIndex(), std::move(onComplete)));
  }
}

// With rods of 1 to 5 blocks, the 15 blocks take 3 s after the first second, so the monkey jumps
// at about 4 s.
Eng::Routine ThisActivity::AfterCompleted(Action onComplete) {
  co_await Eng::Seconds(1.0f);
  for (int k = 0; k < static_cast<int>(_columns.size()); ++k) co_await ColoriseColumn(k);
  if (_monkey1) _monkey1->SetTrigger("Jump");
  co_await WaitForState(this, _monkey1, "Happy_loop");
  co_await Eng::Seconds(1.0f);
  if (onComplete) onComplete();
}

Eng::Routine ThisActivity::AfterFailed(int failIndex, Action onComplete) {
  co_await Eng::Seconds(1.0f);
  if (_monkey1) {
    // Shifted by one because 0 is the reset value: a first wrong place of 2 sets 3, while the
    // state awaited below is named with the unshifted 2. The integer is set before the trigger so
    // that the jump starts with it in place.
    _monkey1->SetInteger("WrongRodIndex", failIndex + 1);
    _monkey1->SetTrigger("Jump");
  }
  co_await WaitForState(this, _monkey1, "Sad_loop_pos_" + std::to_string(failIndex));
  // The rod that glows is the one standing on the wrong place, not the one that belongs there: in
  // 0 2 1 3 4 it is rod 2.
  GlowColumn(RodOn(failIndex));
  co_await Eng::Seconds(1.4f);
  ClassroomActivityBase::UpdateResult(std::move(onComplete));
}

// --- work on mistakes --------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key, float pause) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, pause, false);
}

Eng::Routine ThisActivity::Step(int number, float pause) {
  // The number fills the template's {0}, so step 3 plays the key ending in Mis2_3.
  return Say(System::Format(_columnsOneAudioNameTemplate, number), pause);
}

void ThisActivity::PathMark(int element) {
  if (!_mathpath) return;
  _mathpath->Highlight(element, false);
  _mathpath->Ping(element);
}

Eng::Routine ThisActivity::OnFirstFail() { co_await Say(_weNeedToSwapColumnsAudioName, 0.0f); }

Eng::Routine ThisActivity::OnSecondFail() {
  co_await Say(_letsHelpMonkeyAudioName, 0.3f);
  if (_mathpath) _mathpath->Show();
  PathMark(0);
  if (_monkey1) {
    _monkey1->SetBool("JumpWait", true);
    _monkey1->SetTrigger("Jump");
  }
  // The last place needs no turn: once rods 0 to 3 are home, rod 4 can only be on place 4. Place i
  // uses the phrases 3i+1 to 3i+3, so places 0 to 2 cover 1 to 9, place 3 has only 10, and 11
  // closes the walk.
  for (int i = 0; i < kRods - 1; ++i) {
    co_await ColoriseColumn(i);
    if (PlaceWrong(i)) {
      co_await Step(3 * i + 1, 2.0f);
      if (i <= 2) co_await Step(3 * i + 2, 2.0f);
      // Read before the wait, because the child's swap changes it. Earlier places are already
      // right, so rod i stands further along and the swap cannot disturb them: 3 4 0 2 1 becomes 0
      // 4 3 2 1, then 0 1 3 2 4, then 0 1 2 3 4.
      const int standing = RodOn(i);
      GlowColumn(i);
      GlowColumn(standing);
      LockAllColumnsExcluding(i, standing, i);
      // The condition is true while the place is still wrong, and the walk goes on once it turns
      // false.
      co_await WaitingForPlayerActionRoutine([this, i] { return PlaceWrong(i); }, 0.3f);
    }
    if (i <= 2) {
      co_await Step(3 * i + 3, 2.0f);
      if (_monkey1) _monkey1->SetBool("JumpWait", false);
    }
    PathMark(i + 1);
    if (i <= 2) {
      // Separates the two writes of JumpWait; within one frame the true would overwrite the false
      // before the animator could act on it.
      co_await Eng::EndOfFrame{};
      if (_monkey1) _monkey1->SetBool("JumpWait", true);
      co_await PlayNumberSoundRoutine(i + 1, 1.0f);
    }
  }
  PathMark(5);
  co_await ColoriseColumn(kRods - 1);
  co_await Step(11, 0.3f);
  for (int k = 0; k < kRods; ++k) {
    PathMark(k);
    co_await PlayNumberSoundRoutine(k, 0.0f);
  }
  // Released just before the last number, which is why 5 is spoken outside the loop.
  if (_monkey1) _monkey1->SetBool("JumpWait", false);
  PathMark(5);
  co_await PlayNumberSoundRoutine(5, 0.0f);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

Eng::Routine ThisActivity::DuringRewindRoutine() {
  // The number path is hidden completely before the base rewind begins.
  if (_mathpath) co_await _mathpath->HideRoutine();
  co_await MathChooseVariantActivity::DuringRewindRoutine();
}

// --- tutorial ----------------------------------------------------------------------------------

Eng::Routine ThisActivity::Explanation() {
  if (_handStart && _handTarget)
    co_await WaitMovingHandRoutineOnce(_handStart->Position(), _handTarget->Position(), 1.0f, 0.7f);
}

Eng::Routine ThisActivity::TutorialCoroutine() {
  co_await StandardInactivityTutorialCoroutine([this] { return Explanation(); }, 5.0f);
}

bool ThisActivity::StopTutorialCoroutine() {
  const bool stopped = MathChooseVariantActivity::StopTutorialCoroutine();
  // The hand is stopped only if a tutorial was really running, so a hand shown for another reason
  // is left alone.
  if (stopped) StopMovingHand();
  return stopped;
}

// --- digest ------------------------------------------------------------------------------------

void ThisActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (int d = 0; d < static_cast<int>(_dropPoints.size()); ++d) {
    digest.Add("place[" + std::to_string(d) + "]", static_cast<std::int32_t>(RodOn(d)));
    digest.Add("place[" + std::to_string(d) + "].locked",
               static_cast<std::size_t>(d) < _choiceSet.DisabledDropPoints.size() &&
                   _choiceSet.DisabledDropPoints[static_cast<std::size_t>(d)]);
  }
  for (int k = 0; k < static_cast<int>(_columns.size()); ++k) {
    const auto& rod = _columns[static_cast<std::size_t>(k)];
    if (!rod) continue;
    const std::string name = "rod[" + std::to_string(k) + "]";
    // Uses the recorded lock rather than the draggable's enabled state, which also depends on
    // whether this device is the playing one and would differ between the two copies.
    digest.Add(name + ".locked", Locked(k));
    std::string colors;
    for (const auto& c : BlockColors(k)) colors += (colors.empty() ? "" : ", ") + ColorText(c);
    digest.Add(name + ".blocks", colors);
  }
  if (_monkey1) digest.Add("monkey.wrongRod", static_cast<std::int32_t>(_monkey1->GetInteger("WrongRodIndex")));
}

}  // namespace Halcyra::App::Classroom::Activities
