/*
 * Shows a necklace with a gap at one end and lets the child drag in the numbered bead that is one
 * more or one less than its neighbour. OnShow reads the direction and number range, and
 * ResetStateInternal then builds what the other methods rely on: loose beads, fixed necklace beads
 * and the gap's index. Drag callbacks change shadows, scale and help hand, while UpdateResult
 * judges the number in the drop point and starts an ending. After a second failure, dice count out
 * the necklace before the child tries again. Necklace values all follow from the correct answer
 * and the gap's index.
 */
#include "classroom/activities/choose_and_rods/choose_bead_one_more_one_less/math_choose_bead_one_more_one_less_activity.h"

#include "classroom/activities/choose_and_rods/choice_set_digest.h"
#include <algorithm>

#include "classroom/activities/task_data.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "core/collections/array_ext_random.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;
using ThisActivity = MathChooseBeadOneMoreOneLessActivity;
using Gamelib::Numbers::Dice;

namespace {
// Gives null when the object, the child or its sprite is missing, so callers test the result and
// leave out that effect.
Eng::SpriteRenderer* ChildSprite(Eng::SceneObject* object, const std::string& name) {
  if (!object) return nullptr;
  auto child = object->TransformPtr()->Find(name);
  return child ? child->Owner()->GetComponent<Eng::SpriteRenderer>().Get() : nullptr;
}

// A prefab without the named child is left as it is.
void SetChildActive(Eng::SceneObject* object, const std::string& name, bool active) {
  if (!object) return;
  if (auto child = object->TransformPtr()->Find(name)) child->Owner()->SetActive(active);
}

// The search includes inactive children, so a label that is still hidden gets its number too.
void SetLabel(Eng::SceneObject* object, int value) {
  if (!object) return;
  if (auto label = object->GetComponentInChildren<Eng::RichTextLabel>(true)) label->SetText(std::to_string(value));
}

template <class T>
T* At(const std::vector<Eng::Handle<T>>& list, int index) {
  // Any index outside the list, negative ones included, gives null. Callers can pass a computed
  // place and test the result instead of checking the range themselves.
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)].Get()
                                                                     : nullptr;
}
}  // namespace


// --- show and reset ----------------------------------------------------------------------------

void ThisActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                          const std::shared_ptr<Data::ClassroomActivityData>& data) {
  MathChooseVariantActivity::OnShow(viewController, config, data);
  _isOneLess = GetPropertyBool("oneLess", false);
  // The default minimum is two below the answer but at least 1: answer 5 gives 3, answer 2 gives
  // 1.
  _minNumber = GetPropertyInt("minNumber", std::max(_correctAnswer - 2, 1));
  _choiceSet->CorrectAnswer = _correctAnswer;
  // There is a single drop point, so its value alone decides the result.
  _choiceSet->SetDropPoints({_dropPoint});
  const std::size_t places = _choicePositions.size();
  // The lists are parallel, one entry per place. A mismatch is reported and the activity goes on,
  // so later loops check their own bounds.
  if (places < 3 || _variants.size() != places || _bearessBeads.size() != places ||
      _crystalDicePositions.size() != places)
    ReportTaskData(this, "number", "the necklace needs three places or more, one of each kind per choice position");
  // The fixed beads count down from the answer: answer 2 gives 0 and 1 before the gap, while
  // answer 1 would start at -1.
  if (!_isOneLess && _correctAnswer < 2)
    ReportTaskData(this, "number", "one more than the necklace needs " + std::to_string(_correctAnswer) +
                                       " to be 2 or more");
}

// Picks a random bead prefab not yet used this round. Once all are used, colours repeat. The
// caller records the pick, and must allow for an empty one.
Eng::Handle<Eng::SceneObject> ThisActivity::GetNewVariant() {
  namespace ArrayExt = Quarn::Collections::ArrayExt;
  // Compares the prefab and ignores the number stored with it.
  auto used = [this](const Eng::Handle<Eng::SceneObject>& prefab) {
    return std::any_of(_usedColorVariants.begin(), _usedColorVariants.end(),
                       [&prefab](const auto& entry) { return entry.second == prefab; });
  };
  auto pick = ArrayExt::RandomExcept(_beadPrefabs, std::function<bool(const Eng::Handle<Eng::SceneObject>&)>(used));
  if (!pick) pick = ArrayExt::Random(_beadPrefabs);
  return pick;
}

// Rebuilds the round: removes the old beads, creates the loose ones, gives them numbers, then
// fills the necklace around the gap. It can run repeatedly, so everything left from the previous
// round is cleared first.
void ThisActivity::ResetStateInternal() {
  MathChooseVariantActivity::ResetStateInternal();
  MirrorChoiceSet(*this, _choiceSet);
  if (_animator) {
    _animator->SetTrigger("Reset");
    // A trigger still pending from the last ending would otherwise play after the reset.
    _animator->ResetTrigger("Right");
    _animator->ResetTrigger("Wrong");
  }
  // Must come before the beads are destroyed below, while the handles still refer to them.
  if (IsOnline && NetworkIgnoreSync) {
    for (const auto& bead : _choices) NetworkIgnoreSync(Eng::Handle<Eng::Object>(bead.Get()));
    for (const auto& bead : _necklaceBeadsMock) NetworkIgnoreSync(Eng::Handle<Eng::Object>(bead.Get()));
  }
  _usedColorVariants.clear();
  for (const auto& bead : _choices)
    if (bead) Eng::Object::Destroy(bead->Owner());
  for (const auto& bead : _necklaceBeadsMock)
    if (bead) Eng::Object::Destroy(bead.Get());
  const std::size_t places = _choicePositions.size();
  // Full-length lists of empty handles keep index equal to place, even when a bead can't be
  // created.
  _choices.assign(places, Eng::Handle<Choice>{});
  _necklaceBeadsMock.assign(places, Eng::Handle<Eng::SceneObject>{});
  _correctObject = {};

  for (std::size_t i = 0; i < places; ++i) {
    auto prefab = GetNewVariant();
    // Recorded before the skip below, so that entry i belongs to place i. The 0 is a placeholder
    // until the numbers are drawn.
    _usedColorVariants.emplace_back(0, prefab);
    if (!prefab || !_choicePositions[i]) continue;
    auto bead = Eng::Instantiate(*prefab, _choicePositions[i].Get());
    bead->SetActive(true);
    // Loose beads lie flat: the hanging shadow is invisible and the flat one visible. Necklace
    // beads get the reverse.
    if (auto* shadow = ChildSprite(bead.Get(), "Shadow")) shadow->SetColor(Eng::Color(1, 1, 1, 0));
    if (auto* flat = ChildSprite(bead.Get(), "ShadowFlat")) flat->SetColor(Eng::Color(1, 1, 1, kShadowAlpha));
    if (auto sprite = bead->GetComponentInChildren<Eng::SpriteRenderer>(true)) sprite->SetSortingOrder(4);
    // One above the sprite, so the mesh is drawn over the bead.
    if (auto mesh = bead->GetComponentInChildren<Eng::MeshRenderer>(true)) mesh->SetSortingOrder(5);
    _choices[i] = bead->GetComponent<Choice>();
  }
  // The callbacks hold a handle and test it before use, so a late call does nothing once the
  // activity is gone.
  Eng::Handle<ThisActivity> self(this);
  _choiceSet->InitializeChoices(
      _choices,
      [self](int index, Choice* bead) {
        if (self) self->OnBeadDragStart(index, bead);
      },
      [self](int index, Choice* bead) {
        if (self) self->OnBeadPlaced(index, bead);
      },
      [self](int index, Choice* bead) {
        if (self) self->OnBeadReturned(index, bead);
      },
      nullptr, 1.0f, false);
  ResetVariants(*_choiceSet, _choices, _minNumber, _maxNumber, [this](Choice* bead, int index) {
    if (!bead) return;
    if (auto* home = At(_choicePositions, index)) bead->GetTransform()->SetPosition(home->Position());
  });
  // The numbers exist only now, so the placeholders are replaced. The first entries are the loose
  // beads; necklace beads are appended after them.
  for (std::size_t i = 0; i < places && i < _choiceSet->ChoiceVariants.size(); ++i)
    _usedColorVariants[i].first = _choiceSet->ChoiceVariants[i];

  // One less leaves the gap at the left end, one more at the third place. With answer 5 the
  // necklace reads gap, 6, 7 or 3, 4, gap.
  _correctPlaceIndex = _isOneLess ? 0 : 2;
  for (std::size_t j = 0; j < _variants.size() && j < places; ++j) {
    auto* place = _variants[j].Get();
    if (!place) continue;
    // The gap gets the drop point and an outline in place of a numbered bead.
    if (static_cast<int>(j) == _correctPlaceIndex) {
      if (_dropPoint) _dropPoint->SetPosition(place->Position());
      if (_beadContour) {
        _necklaceBeadsMock[j] = Eng::Instantiate(*_beadContour, place);
        _necklaceBeadsMock[j]->SetActive(true);
      }
      continue;
    }
    auto prefab = GetNewVariant();
    // The distance from the gap is added to the answer. For one more with answer 5, place 0 gives
    // 0 + 5 - 2 = 3 and place 1 gives 4.
    const int value = static_cast<int>(j) + _correctAnswer - _correctPlaceIndex;
    // Appending keeps later picks away from this colour. Three places need five prefabs, three
    // loose and two fixed, for all to differ.
    _usedColorVariants.emplace_back(value, prefab);
    if (!prefab) continue;
    auto bead = Eng::Instantiate(*prefab, place);
    bead->SetActive(true);
    _necklaceBeadsMock[j] = bead;
    if (auto* shadow = ChildSprite(bead.Get(), "Shadow")) shadow->SetColor(Eng::Color(1, 1, 1, kShadowAlpha));
    SetChildActive(bead.Get(), "ShadowFlat", false);
    // A necklace bead is scenery. Its drag component and collider go at once, so it can't be
    // picked up even in this frame.
    if (auto draggable = bead->GetComponent<Choice>()) Eng::Object::DestroyImmediate(draggable.Get());
    if (auto collider = bead->GetComponent<Eng::BoxCollider2D>()) Eng::Object::DestroyImmediate(collider.Get());
    if (IsOnline && NetworkIgnoreSync) NetworkIgnoreSync(Eng::Handle<Eng::Object>(bead.Get()));
    SetLabel(bead.Get(), value);
  }
}

// --- drags -------------------------------------------------------------------------------------

void ThisActivity::SetBearLadyCollider(bool enabled) {
  // Switched off when a drag starts and on again when the bead is placed or returned. Both endings
  // must do so, or the collider stays off.
  if (!_animator) return;
  if (auto collider = _animator->Owner()->GetComponent<Eng::BoxCollider2D>()) collider->SetEnabled(enabled);
}

void ThisActivity::OnBeadDragStart(int, Choice* bead) {
  Quarn::Sound::SoundUtil::PlayOnce(_beadTakeClip);
  if (bead) {
    // Both shadows fade while the bead is in the air. Placing brings back the hanging one,
    // returning the flat one.
    if (auto* flat = ChildSprite(bead->Owner(), "ShadowFlat")) Tweening::Fade(flat, 0.0f, 0.22f);
    if (auto* shadow = ChildSprite(bead->Owner(), "Shadow")) Tweening::Fade(shadow, 0.0f, 0.22f);
  }
  SetBearLadyCollider(false);
  StopNextHelpHand();
}

void ThisActivity::OnBeadPlaced(int index, Choice* bead) {
  Quarn::Sound::SoundUtil::PlayOnce(_beadPutClip);
  if (bead) {
    // Remembered for the success ending, which moves this bead together with the fixed ones.
    _correctObject = Eng::Handle<Eng::SceneObject>(bead->Owner());
    const float s = At(_variants, index) ? At(_variants, index)->LocalScale().x : 1.0f;
    Tweening::Scale(bead->GetTransform().Get(), Eng::Vector3(s, s, s), 0.42f);
    if (auto* shadow = ChildSprite(bead->Owner(), "Shadow")) Tweening::Fade(shadow, kShadowAlpha, 0.22f);
  }
  // While working on mistakes, a wrong bead gets an immediate reaction, and the waiting help hand
  // below isn't started.
  if (IsWorkingOnMistakes() && CheckResult() != ResultType::Completed) TobbleNono();
  SetBearLadyCollider(true);
  if (!IsWorkingOnMistakes()) {
    StopTutorialCoroutine();
    StartWaitingNextHelpHand(10.0f, 1.5f);
  }
}

void ThisActivity::OnBeadReturned(int index, Choice* bead) {
  Quarn::Sound::SoundUtil::PlayOnce(_beadPutClip);
  if (bead) {
    // A negative index turns into a huge unsigned one, fails the range test and falls back to
    // scale 1.
    const auto i = static_cast<std::size_t>(index);
    const Eng::Vector3 scale = i < _choiceSet->InitialScales.size() ? _choiceSet->InitialScales[i] : Eng::Vector3(1, 1, 1);
    Tweening::Scale(bead->GetTransform().Get(), scale, 0.42f);
    if (auto* flat = ChildSprite(bead->Owner(), "ShadowFlat")) Tweening::Fade(flat, kShadowAlpha, 0.22f);
  }
  SetBearLadyCollider(true);
  StopNextHelpHand();
}

// --- answer and endings ------------------------------------------------------------------------

ThisActivity::ResultType ThisActivity::CheckResult() {
  // Compares the number in the gap, not which bead object lies there.
  return _choiceSet->DropPoint1Value() == _correctAnswer ? ResultType::Completed : ResultType::Failed;
}

void ThisActivity::OnTaskExplanationCompleted() {
  MathChooseVariantActivity::OnTaskExplanationCompleted();
  if (!_bubblePoint) return;
  ShowBubbleWithTidInWorldPosition(_bubblePoint->Position(), Level::UI::BubbleDirectionType::Right,
                                   _isOneLess ? "Classroom_Math_Block1_Make_Mathrack_OneMoreOneLess_Activity_Less1"
                                              : "Classroom_Math_Block1_Make_Mathrack_OneMoreOneLess_Activity_More1",
                                   0.6f, nullptr);
}

void ThisActivity::HideBubble() {
  if (ViewController()) ViewController()->HideBubble(nullptr);
}

// The base call gets no callback, because onComplete belongs to the ending that is started below.
// Passing it here as well would report completion before the ending has played.
void ThisActivity::UpdateResult(Action onComplete) {
  HideBubble();
  MathChooseVariantActivity::UpdateResult(nullptr);
  if (CheckResult() == ResultType::Completed) {
    Result()->Result = ResultType::Completed;
    TobbleFun();
    StartRoutine(AfterCompletedCoroutineJumpSuccess(_animator, std::move(onComplete)));
  } else {
    OnFailResultBegan();
    Result()->Result = ResultType::Failed;
    TobbleSad();
    StartRoutine(FailedEnding(std::move(onComplete)));
  }
}

// Moves the finished necklace onto the bear's own bead places, then plays her reaction. The
// callback runs about 7 s after the start: 2 s of movement and 5 s of animation.
Eng::Routine ThisActivity::AfterCompletedCoroutineJumpSuccess(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  for (std::size_t i = 0; i < _necklaceBeadsMock.size(); ++i) {
    Eng::Handle<Eng::SceneObject> object = _necklaceBeadsMock[i];
    // At the gap the outline is hidden and the child's bead takes its turn in the move.
    if (static_cast<int>(i) == _correctPlaceIndex) {
      if (object) object->SetActive(false);
      object = _correctObject;
    }
    auto* target = At(_bearessBeads, static_cast<int>(i));
    if (!object || !target) continue;
    SetChildActive(object.Get(), "Shadow", false);
    Eng::Transform* t = object->TransformPtr();
    // Parented first, so that local position zero and scale 1 mean the target's own spot.
    t->SetParent(target);
    Tweening::LocalMove(t, Eng::Vector3{}, 2.0f)->SetEase(Tweening::Ease::InOutCubic);
    Tweening::Scale(t, Eng::Vector3(1, 1, 1), 2.0f)->SetEase(Tweening::Ease::InOutCubic);
  }
  // Equal to the length of the tweens above; if one changes, change the other.
  co_await Eng::Seconds(2.0f);
  Quarn::Sound::SoundUtil::PlayOnce(_bearWomanHappy);
  if (animator) animator->SetTrigger("Right");
  co_await Eng::Seconds(5.0f);
  if (onComplete) onComplete();
}

Eng::Routine ThisActivity::FailedEnding(Action onComplete) {
  Quarn::Sound::SoundUtil::PlayOnce(_bearWomanAngry);
  if (_animator) _animator->SetTrigger("Wrong");
  co_await Eng::Seconds(4.0f);
  HideBubble();
  // Here the base receives the callback, after the 4 s reaction.
  MathChooseVariantActivity::UpdateResult(std::move(onComplete));
}

// --- work on mistakes --------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
}

Eng::Routine ThisActivity::OnFirstFail() {
  if (_animator) _animator->SetTrigger("Unhappy");
  Quarn::Sound::SoundUtil::PlayOnce(_bearCount);
  co_await Eng::NextFrame{};
}

// Outlines the first pips one after another and says 1, 2, 3 and so on. It stops at the dice's
// item count and does nothing without a dice. The outlines stay lit for the caller to clear.
Eng::Routine ThisActivity::CountDice(Dice* dice, int pips) {
  if (!dice) co_return;
  const auto items = dice->Items();
  for (int j = 0; j < pips && j < static_cast<int>(items.size()); ++j) {
    if (items[static_cast<std::size_t>(j)])
      TweenUtil::PingAndGlowOutlineAndStay(items[static_cast<std::size_t>(j)].Get(), 0.1f, 2.0f, "Outline");
    co_await PlayNumberSoundRoutine(j + 1, 0.0f);
    co_await Eng::Seconds(0.2f);
  }
}

Eng::Routine ThisActivity::OnSecondFail() {
  if (_animator) _animator->SetTrigger("Unhappy");
  Quarn::Sound::SoundUtil::PlayOnce(_bearCount);
  co_await Say(_isOneLess ? _letsUnderstandWhatOneLessMeansAudioName : _letsUnderstandWhatOneMoreMeansAudioName);
  _dice.clear();
  const int places = static_cast<int>(_variants.size());
  for (int step = 0; step < places; ++step) {
    // Either way the gap is explained last. With three places and answer 5, one more visits 3, 4,
    // 5 and one less visits 7, 6, 5.
    const int i = _isOneLess ? places - 1 - step : step;
    const int value = _correctAnswer + i - _correctPlaceIndex;
    if (i == _correctPlaceIndex && At(_necklaceBeadsMock, i)) TweenUtil::PingObject(At(_necklaceBeadsMock, i), 0.2f);
    Dice* dice = nullptr;
    if (_crystalDicePrefab && At(_crystalDicePositions, i)) {
      auto clone = Eng::Instantiate(*_crystalDicePrefab->Owner(), At(_crystalDicePositions, i));
      clone->SetActive(true);
      auto handle = clone->GetComponent<Dice>();
      dice = handle.Get();
      dice->SetCurrentNumber(value);
      _dice.push_back(handle);
      // Up to 5 the dice uses the first backing, from 6 the second.
      SetChildActive(clone.Get(), value < 6 ? "Back_1" : "Back_2", true);
    }
    // Without a dice this is 0, so nothing is counted but the phrases still follow.
    const int pips = dice ? dice->CurrentNumber() : 0;
    if (step == 0) {
      co_await CountDice(dice, pips);
      co_await Eng::Seconds(0.4f);
    } else if (!_isOneLess) {
      // The last pip is held back and revealed after the phrase. For 4, the count is 1, 2, 3, then
      // "one more", then 4 with its own outline.
      Eng::Transform* last = dice && pips > 0 ? dice->Items()[static_cast<std::size_t>(pips - 1)].Get() : nullptr;
      if (last) last->Owner()->SetActive(false);
      co_await CountDice(dice, pips - 1);
      co_await Say(_andOneMoreAudioName);
      if (last) {
        last->Owner()->SetActive(true);
        TweenUtil::PingAndGlowOutlineAndStay(last, 0.1f, 2.0f, "Outline2");
      }
      co_await PlayNumberSoundRoutine(pips, 0.0f);
      co_await Eng::Seconds(0.4f);
    } else {
      co_await CountDice(dice, pips);
      co_await Say(_andOneLessAudioName);
      co_await PlayNumberSoundRoutine(pips + 1, 0.0f);
      co_await Eng::Seconds(0.4f);
    }
  }
  // The outlines were left on through all the counts and are cleared together here.
  for (const auto& dice : _dice) {
    if (!dice) continue;
    for (const auto& pip : dice->Items())
      if (pip) TweenUtil::DeactivateOutline(pip->Owner());
  }
  const int correct = _choiceSet->GetChoiceIndexForValue(_correctAnswer);
  Choice* bead = At(_choices, correct);
  if (bead) TweenUtil::PingAndOutline(static_cast<Eng::Component*>(bead));
  co_await Say(_thisIsCorrectBeadAudioName);
  co_await Eng::Seconds(0.4f);
  co_await PlayNumberSoundRoutine(_correctAnswer, 0.0f);
  // Not awaited, unlike the phrases before it, so waiting for the child's move begins at once.
  PlayLocalizedSound(_nowPlaceTheCorrectBeadAudioName, nullptr, false, false, false);
  co_await WaitingForPlayerCorrectActionRoutine();
  if (bead) TweenUtil::DeactivateOutline(bead->Owner());
  co_await Eng::Seconds(0.4f);
  co_await TryWithoutMeAndRewind(Rewind(), std::nullopt);
}

// Takes the dice away pip by pip, 0.1 s apart, before the base's rewind. The list is emptied so no
// handles to destroyed dice remain.
Eng::Routine ThisActivity::Rewind() {
  co_await Eng::Seconds(1.0f);
  for (const auto& dice : _dice) {
    if (!dice) continue;
    for (const auto& pip : dice->Items()) {
      if (pip) Eng::Object::Destroy(pip->Owner());
      co_await Eng::Seconds(0.1f);
    }
    // Tested again because the dice may have gone during the waits above.
    if (dice) Eng::Object::Destroy(dice->Owner());
  }
  _dice.clear();
  co_await MathChooseVariantActivity::DuringRewindRoutine();
}

// --- tutorial ----------------------------------------------------------------------------------

Eng::Routine ThisActivity::TutorialExplanation() {
  auto* place = At(_variants, _correctPlaceIndex);
  if (_moveHandStart && place) co_await WaitMovingHandRoutineOnce(_moveHandStart->Position(), place->Position(), 1.0f, 0.7f);
}

// Draws attention in steps: the loose beads after 5 s, the gap's outline 2.3 s later, then a hand
// moving from its start to the gap. After that the standard inactivity tutorial takes over.
Eng::Routine ThisActivity::TutorialCoroutine() {
  co_await Eng::Seconds(5.0f);
  for (const auto& bead : _choices)
    if (bead) TweenUtil::PingAndGlowOutline(static_cast<Eng::Component*>(bead.Get()), 0.1f, 3.0f);
  co_await Eng::Seconds(2.3f);
  if (auto* contour = At(_necklaceBeadsMock, _correctPlaceIndex))
    if (auto glow = contour->GetComponentInChildren<Eng::SpriteRenderer>(true))
      TweenUtil::GlowOutlineAndStay(glow.Get(), 2.0f, nullptr, 0.4f);
  if (auto* place = At(_variants, _correctPlaceIndex); place && _moveHandStart)
    co_await WaitMovingHandRoutineOnce(_moveHandStart->Position(), place->Position(), 2.0f, 0.7f);
  // A function that makes a new routine, so the explanation can be run more than once.
  std::function<Eng::Routine()> explanation = [this] { return TutorialExplanation(); };
  co_await StandardInactivityTutorialCoroutine(explanation, 5.0f);
}

// Clears outlines and the moving hand only if the base really stopped a tutorial, so calling it at
// each placed bead does no harm.
bool ThisActivity::StopTutorialCoroutine() {
  const bool stopped = MathChooseVariantActivity::StopTutorialCoroutine();
  if (stopped) {
    for (const auto& bead : _choices)
      if (bead) TweenUtil::DeactivateOutline(bead->Owner());
    StopMovingHand();
  }
  return stopped;
}

// Adds the direction and the gap's place to the choice set, so two devices differing in either
// have different digests.
void MathChooseBeadOneMoreOneLessActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  AddChoiceSetDigest(digest, *_choiceSet);
  digest.Add("oneLess", _isOneLess);
  digest.Add("outline", static_cast<std::int32_t>(_correctPlaceIndex));
}

}  // namespace Halcyra::App::Classroom::Activities
