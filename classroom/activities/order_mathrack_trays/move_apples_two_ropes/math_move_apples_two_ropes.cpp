/*
 * Runs a task in which the child slides apples left on two ropes until both left counts together
 * make the wanted number. OnShow reads the task data and picks the number, and ResetStateInternal
 * deals the apples; after that, count changes from the ropes redraw the badges. On accept,
 * UpdateResult judges the ropes through CheckResult and starts the success or the failure ending.
 * The fail routines talk the child through the task, locking and freeing single apples, and the
 * walkthroughs end in a rewind that deals afresh. The ropes' left counts are the shared state
 * behind these steps.
 */
#include "classroom/activities/order_mathrack_trays/move_apples_two_ropes/math_move_apples_two_ropes.h"

#include <algorithm>

#include "classroom/activities/order_mathrack_trays/rope_digest.h"
#include "classroom/activities/task_data.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/physics/rigidbody_2d.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Level::View::WaitUntil;
using Level::View::WaitWhile;
using Quarn::Engine::TweenUtil;
// World units an apple drops, both in the failure ending and in the rewind.
constexpr float kFallDistance = 15.0f;
}  // namespace

// These are lookup keys for recorded phrases, not the spoken words; the help routines pass them on
// when their step comes.
MathMoveApplesTwoRopes::MathMoveApplesTwoRopes()
    : _moveHowManyApplesMoneyWantsAudioName("Classroom_Math_Block1_Move_Apples_ByBubble_Mathrack_2"),
      _howDoYouThinkAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_WithNumber_Mis2_1"),
      _letsUseBothRopesAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_OneNumberDifferentOptions_Mis1"),
      _monkeyNeedsApplesAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_OneNumberDifferentOptions_Mis2"),
      _moveApplesToTheLeftAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_OneNumberDifferentOptions_Mis2_1"),
      _moveApplesToTheRightAudioName("Classroom_Math_Block1_Move_Apples_ByBubble_Mathrack_2_Right"),
      _excellentThisIsRightNumberOfApplesAudioName("Classroom_Math_Block1_Move_Apples_ByBubble_Mathrack_Mis2_2"),
      _fourPlusOneIsFiveAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_OneNumberDifferentOptions_Mis2_2"),
      _twoPlusThreeIsFiveAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_OneNumberDifferentOptions_Mis2_3"),
      _canWeRemoveFromUpperAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_WithNumber_Mis2_3"),
      _ofCourseWeCanAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_WithNumber_Mis2_2"),
      _goodJobNowAddOnLowerRopeAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_WithNumber_Mis2_4"),
      _thatAllSimpleNowTryWithoutMeAudioName("Classroom_Math_Block1_Move_Apples_ByBubble_Mathrack_Mis2_2"),
      _letsCountApplesTogetherAudioName("Classroom_Math_Block1_Choose_Number_ByBubble_Box_Mis2"),
      _howManyApplesTillFiveAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_WithGivenApples_Mis1"),
      _lessThanFiveAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_WithGivenApples_Mis1_1"),
      _moreThanFiveRemoveByOneAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_WithGivenApples_Mis2_More"),
      _letsAddApplesOnAnyRopeOneAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_WithGivenApples_Mis2"),
      _letsCountHowManyApplesWeAddedAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_WithGivenApples_Mis2_2"),
      _howManyApplesWereAtBeginningAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_WithGivenApples_Mis2_3"),
      _howManyApplesWeAddedAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_WithGivenApples_Mis2_4"),
      _andTogetherTheyAreFiveAudioName("Classroom_Math_Block2_Move_Apples_TwoRopes_WithGivenApples_Mis2_5") {}

void MathMoveApplesTwoRopes::Awake() {
  ClassroomActivityBase::Awake();
  // Read before any flip, because a flip drives the scale through 0. The upper badge's value
  // serves both badges when they open again.
  if (_roundNumberUpper) _scaleXInitial = _roundNumberUpper->LocalScale().x;
  // A handle instead of a bare this: a rope may still report after the activity is gone, and the
  // test in the callback then drops the event.
  Eng::Handle<MathMoveApplesTwoRopes> self(this);
  for (const auto& row : {_abacusRowUpper, _abacusRowLower})
    if (row)
      row->LeftCountChanged.Subscribe([self](AbacusRow* r, Quarn::ChangedEventArgument<int> change) {
        if (self) self->AbacusRowOnLeftCountChanged(r, change);
      });
}

// The current device's clock; the walkthroughs measure their five-second reminders with it.
float MathMoveApplesTwoRopes::Now() const { return Eng::Device::Current().Clock().Time(); }

// Bad task data is reported but does not stop the activity. Only maxNumber and leftSideStartMax
// are also corrected, because the steps that use them need a valid range.
void MathMoveApplesTwoRopes::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                                    const std::shared_ptr<Data::ClassroomActivityData>& data) {
  ClassroomActivityBase::OnShow(viewController, config, data);
  _leftSideStartMax = GetPropertyInt("leftSideStartMax", 0);
  _useBothRopes = GetPropertyBool("useBothRopes", false);
  _useNumberPatterns = GetPropertyBool("useNumberPatterns", false);
  // The upper bound is exclusive, so this gives 0, 1 or 2. It is drawn even without number
  // patterns; moving it would shift the later draws of a seeded run.
  _pattenType = static_cast<Kind>(Eng::Random::Range(0, 3));
  if (_useNumberPatterns) {
    const std::int32_t minNumber = GetPropertyInt("minNumber", 0);
    std::int32_t maxNumber = GetPropertyInt("maxNumber", 0);
    if (maxNumber < minNumber) {
      ReportTaskData(this, "maxNumber",
                     std::to_string(maxNumber) + " is below minNumber " + std::to_string(minNumber));
      // Keeps the range of the draw below from being empty: minNumber 7 with maxNumber 3 becomes 7
      // to 7, so the answer is 7.
      maxNumber = minNumber;
    }
    // The + 1 makes maxNumber itself reachable: 3 and 5 give Range(3, 6), so 3, 4 or 5.
    _correctAnswer = Eng::Random::Range(minNumber, maxNumber + 1);
    // A card shows 1 .. 10.
    if (_correctAnswer < 1 || _correctAnswer > 10)
      ReportTaskData(this, "minNumber", "the drawn number " + std::to_string(_correctAnswer) +
                                            " is outside what a card shows (1..10)");
  } else {
    _correctAnswer = GetPropertyInt("number", 0);
  }
  // Checked for a drawn number as well as a given one, so a drawn 25 is reported twice: once for
  // the card and once for the two ropes of ten.
  if (_correctAnswer < 0 || _correctAnswer > 2 * kApplesPerRope)
    ReportTaskData(this, "number", std::to_string(_correctAnswer) + " is outside 0..20");
  if (_leftSideStartMax > kApplesPerRope) {
    // Both ropes share the given apples; a rope holds ten.
    ReportTaskData(this, "leftSideStartMax", std::to_string(_leftSideStartMax) + " is more than a rope holds (10)");
    // CreateApples may put the whole share on one rope. Without this limit a value of 12 could ask
    // for 12 apples on the left and -2 on the right.
    _leftSideStartMax = kApplesPerRope;
  }
  // A report is enough here, because the success ending skips an apple that has no place to fly
  // to.
  if (static_cast<std::int32_t>(_appleBasketPositions.size()) < std::min(_correctAnswer, 2 * kApplesPerRope))
    ReportTaskData(this, "number", "the basket has " + std::to_string(_appleBasketPositions.size()) + " places");
}

// --- set-up ---------------------------------------------------------------------

void MathMoveApplesTwoRopes::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  // A missing label gives "(none)" and a missing card below gives -1, so an absent part differs
  // from an empty text or a real number.
  const auto text = [](const Eng::Handle<Eng::SceneRichTextLabel>& label) {
    return label ? label->Text() : std::string("(none)");
  };
  digest.Add("answer", _correctAnswer);
  digest.Add("card.kind", static_cast<std::int32_t>(_pattenType));
  for (std::size_t i = 0; i < _dices.size(); ++i)
    digest.Add("card[" + std::to_string(i) + "]", _dices[i] ? _dices[i]->CurrentNumber() : -1);
  Ropes::AddRopeDigest(digest, "upper", _abacusRowUpper.Get());
  Ropes::AddRopeDigest(digest, "lower", _abacusRowLower.Get());
  digest.Add("upper.badge", text(_roundNumberTextUpper));
  digest.Add("lower.badge", text(_roundNumberTextLower));
}

void MathMoveApplesTwoRopes::ResetStateInternal() {
  // The apples come first, because both badges show the left counts that were just dealt.
  CreateApples();
  ShowNumberUpper();
  ShowNumberLower();
}

void MathMoveApplesTwoRopes::CreateApples() {
  // The given apples are split at random but keep their sum: with 5, an upper share of 2 leaves 3
  // for the lower rope. Below 1 nothing is drawn and all twenty apples start on the right.
  int u = 0, l = 0;
  if (_leftSideStartMax >= 1) {
    u = Eng::Random::Range(0, _leftSideStartMax + 1);
    l = _leftSideStartMax - u;
  }
  if (_abacusRowUpper) _abacusRowUpper->SetItems(_apples, u, kApplesPerRope - u);
  if (_abacusRowLower) _abacusRowLower->SetItems(_apples, l, kApplesPerRope - l);
}

void MathMoveApplesTwoRopes::ShowNumberUpper() {
  ShowRoundNumber(Left(_abacusRowUpper), _roundNumberUpper, _roundNumberTextUpper);
}

void MathMoveApplesTwoRopes::ShowNumberLower() {
  ShowRoundNumber(Left(_abacusRowLower), _roundNumberLower, _roundNumberTextLower);
}

void MathMoveApplesTwoRopes::ShowRoundNumber(int count, const Eng::Handle<Eng::Transform>& badge,
                                             const Eng::Handle<Eng::SceneRichTextLabel>& label) {
  if (!badge) return;
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::ScaleX(badge.Get(), 0.0f, 0.2f));
  Eng::Handle<MathMoveApplesTwoRopes> self(this);
  // The text changes 0.2 s in, while the badge has no width, so the swap is not seen. The count is
  // the one from the time of the call, so two quick moves each flip to their own number.
  sequence->AppendCallback([self, label, count] {
    if (!self) return;
    if (label) {
      label->SetColor(self->_roundNumberActiveColor);
      label->SetText(std::to_string(count));
    }
    self->PlayClip(self->_numberFlipClip);
  });
  sequence->Append(Tweening::ScaleX(badge.Get(), _scaleXInitial, 0.2f));
  Moves().Join(sequence);
}

void MathMoveApplesTwoRopes::AbacusRowOnLeftCountChanged(AbacusRow* row, Quarn::ChangedEventArgument<int> change) {
  // Without a real change the badge must not flip.
  if (change.OldValue == change.NewValue) return;
  // Outside a walkthrough a moved apple means the child is trying again, so help after a first
  // failure ends and the wait for the helping hand starts over. Inside one this is skipped,
  // because the walkthrough itself waits for these moves. The badges follow in both cases.
  if (!IsWorkingOnMistakes()) {
    if (FailureCounter() == 1) StopWorkOnMistake();
    StartWaitingNextHelpHand(10.0f, 1.5f);
  }
  if (row == _abacusRowUpper.Get()) ShowNumberUpper();
  else if (row == _abacusRowLower.Get()) ShowNumberLower();
}

// --- the bubble -----------------------------------------------------------------

void MathMoveApplesTwoRopes::ShowBubble() {
  // Without a bubble point the bubble is placed at the world's origin.
  const Eng::Vector3 at = _bubblePoint ? _bubblePoint->Position() : Eng::Vector3{};
  if (!_useNumberPatterns) {
    ShowBubbleInWorldPosition(at, Level::UI::BubbleDirectionType::Left, std::to_string(_correctAnswer), std::nullopt,
                              std::nullopt, 1.0f, nullptr);
    return;
  }
  // The bubble is shown again in walkthroughs and after a rewind, so cards from an earlier showing
  // go first; otherwise they would pile up.
  for (auto& card : _dices)
    if (card) Eng::Object::Destroy(card->GetSceneObject().Get());
  _dices.clear();
  const std::vector<BubbleTextUtil::NumbersPattern> none;
  // This text is drawn in a clear colour further down: it is there for its layout, from which the
  // card's place is measured.
  const std::string text = BubbleTextUtil::CreateBubbleText(_patterns ? _patterns->Patterns() : none, 10, "o", 112, 5);
  ShowBubbleInWorldPosition(at, Level::UI::BubbleDirectionType::Left, text, Eng::Color::Clear(),
                            Eng::TextAlignmentOptions::MidlineLeft, 0.66f, nullptr);
  // From here on the bubble is already up, so a missing part merely means that no card appears in
  // it.
  if (!_cardPrefab || !ViewController() || !ViewController()->Informer()) return;
  const auto& bubble = ViewController()->Informer()->Bubble();
  if (!bubble) return;
  auto label = bubble->GetComponentInChildren<Eng::UIRichTextLabel>(true);
  if (!label) return;
  // The text was set just now; without a forced update the character boxes could still describe
  // the old layout.
  label->ForceMeshUpdate();
  // The card sits between the 5th and the 6th dot of the laid-out text.
  Eng::Transform* labelTransform = label->Owner()->TransformPtr();
  // The fallback place, used when the text holds fewer than six dots.
  Eng::Vector3 position = labelTransform->Position();
  const auto boxes = label->CharacterLayout();
  std::vector<Eng::Vector3> centres;
  for (const auto& box : boxes)
    if (box.character == U'o') {
      // The boxes are in the label's own space, so the middle of two opposite corners is turned
      // into a world position before it is stored.
      centres.push_back(labelTransform->TransformPoint((box.bottomLeft + box.topRight) * 0.5f));
      if (centres.size() == 6) break;
    }
  // The list counts from 0, so 4 and 5 are the fifth and sixth dot. With centres at x 4 and 6 the
  // card goes to x 5.
  if (centres.size() == 6) position = (centres[4] + centres[5]) * 0.5f;
  // A child of the label, so the card moves along with the bubble.
  auto card = Quarn::Engine::EngineUtil::Clone(*_cardPrefab, labelTransform, false);
  if (!card) return;
  card->SetInfo(_pattenType, _correctAnswer);
  // Set after the card has its parent, as a world position, to match the dot centres.
  card->Owner()->TransformPtr()->SetPosition(position);
  _dices.push_back(card);
}

void MathMoveApplesTwoRopes::HideBubble() {
  // The cards are this activity's own clones, so they are destroyed here and not left to the view
  // that hides the bubble.
  for (auto& card : _dices)
    if (card) Eng::Object::Destroy(card->GetSceneObject().Get());
  _dices.clear();
  if (ViewController()) ViewController()->HideBubble(nullptr);
}

// --- result ---------------------------------------------------------------------

MathMoveApplesTwoRopes::ResultType MathMoveApplesTwoRopes::CheckResult() {
  const int u = Left(_abacusRowUpper), l = Left(_abacusRowLower);
  // For an answer of 5, 4 and 1 pass in either order, while 5 and 0 pass only when the task does
  // not ask for both ropes.
  if (u + l == _correctAnswer && (!_useBothRopes || (u > 0 && l > 0))) return ResultType::Completed;
  return ResultType::Failed;
}

void MathMoveApplesTwoRopes::UpdateResult(Action onComplete) {
  // Comes first, so that no help, hand or walkthrough routine goes on moving or freeing apples
  // during the ending.
  StopAllRoutines();
  HideBubble();
  if (CheckResult() == ResultType::Completed) {
    Result()->Result = ResultType::Completed;
    if (_animator) _animator->SetTrigger("Fun");
    PlayClip(_monkeyFunClip);
    // The callback travels with the routine and is called at its end, after the result has been
    // stored.
    StartRoutine(AfterCompletedCoroutine(std::move(onComplete)));
  } else {
    OnFailResultBegan();
    Result()->Result = ResultType::Failed;
    if (_animator) _animator->SetTrigger("Sad");
    PlayClip(_monkeySadClip);
    StartRoutine(AfterFailedCoroutine(std::move(onComplete)));
  }
}

Eng::Routine MathMoveApplesTwoRopes::AfterCompletedCoroutine(Action onComplete) {
  PlayClip(_appleFallBagClip);
  // Both counts are taken before the first apple takes off, because the flight moves the very
  // apples they count. The walkthroughs run this ending too, with a null callback.
  const int u = Left(_abacusRowUpper), l = Left(_abacusRowLower);
  auto fly = [this](const Row& row, int index, int place) {
    auto* apple = Apple(row, index);
    // An apple without a basket place is passed over and stays on its rope.
    if (!apple || place < 0 || place >= static_cast<int>(_appleBasketPositions.size()) ||
        !_appleBasketPositions[static_cast<std::size_t>(place)])
      return;
    // Body and collider are switched off before the tween starts, or the physics would pull
    // against the flight.
    if (auto body = apple->GetComponent<Eng::Rigidbody2D>()) body->SetSimulated(false);
    if (auto circle = apple->GetComponent<Eng::CircleCollider2D>()) circle->SetEnabled(false);
    Tweening::Move(apple->TransformPtr(), _appleBasketPositions[static_cast<std::size_t>(place)]->Position(), 1.0f)
        ->SetEase(Tweening::Ease::InOutCubic);
  };
  for (int i = 0; i < u; ++i) fly(_abacusRowUpper, i, i);
  // The lower rope's apples take the places after the upper ones: with 4 and 1, the upper apples
  // fill 0 to 3 and the lower one goes to 4.
  for (int i = 0; i < l; ++i) fly(_abacusRowLower, i, u + i);
  for (const auto& row : {_abacusRowUpper, _abacusRowLower})
    if (row)
      for (const auto& item : row->Items())
        if (item) item->SetEnabled(false);
  // The flight takes 1 s, so the full basket can be seen for about 2.5 s before the lesson goes
  // on.
  co_await Eng::Seconds(3.5f);
  if (onComplete) onComplete();
}

Eng::Routine MathMoveApplesTwoRopes::AfterFailedCoroutine(Action onComplete) {
  ThrowApples();
  PlayClip(_appleFallAwayClip);
  // The fall takes 1 s, so the callback comes while the apples are still on their way down.
  co_await Eng::Seconds(0.2f);
  if (onComplete) onComplete();
}

void MathMoveApplesTwoRopes::MoveDown(Eng::SceneObject* apple) {
  // Apple returns null for an index without an apple, so callers need no check of their own.
  if (!apple) return;
  // The target is taken from where the apple is now, so it falls straight down from any place on
  // the rope.
  Eng::Vector3 end = apple->TransformPtr()->Position();
  end.y -= kFallDistance;
  Tweening::Move(apple->TransformPtr(), end, 1.0f)->SetEase(Tweening::Ease::InCubic);
}

void MathMoveApplesTwoRopes::ThrowApples() {
  for (const auto& row : {_abacusRowUpper, _abacusRowLower}) {
    if (!row) continue;
    // Items on both ropes are switched off before any apple falls, including those that stay on
    // the right.
    for (const auto& item : row->Items())
      if (item) item->SetEnabled(false);
  }
  for (const auto& row : {_abacusRowUpper, _abacusRowLower}) {
    // Read once per rope before its apples start to fall, so the loop's end does not shift while
    // they move.
    const int left = Left(row);
    for (int i = 0; i < left; ++i) MoveDown(Apple(row, i));
  }
}

// --- shared steps ---------------------------------------------------------------

Eng::SceneObject* MathMoveApplesTwoRopes::Apple(const Row& row, int index) const {
  // Callers often pass the left count as the index of the next apple. With ten apples on the left
  // that is 10, one past the end, and the null makes the outline or fall do nothing.
  if (!row || index < 0 || index >= static_cast<int>(row->Items().size())) return nullptr;
  const auto& item = row->Items()[static_cast<std::size_t>(index)];
  return item ? item->Owner() : nullptr;
}

void MathMoveApplesTwoRopes::PlayClip(const Eng::Handle<Eng::AudioClip>& clip) {
  if (clip) Quarn::Sound::SoundUtil::PlayInstance(clip.Get());
}

void MathMoveApplesTwoRopes::Ping(const Row& row, int index, bool clip) {
  // The outline stays on until HideOutline or one of the Deactivate methods clears it. The clip
  // does not depend on the apple being found.
  if (auto* apple = Apple(row, index)) TweenUtil::PingAndGlowOutlineAndStay(apple, 0.1f, 2.0f);
  if (clip) PlayClip(_appleOutlineClip);
}

void MathMoveApplesTwoRopes::Glow(const Row& row, int index, bool clip) {
  if (auto* apple = Apple(row, index)) TweenUtil::GlowOutlineAndStay(apple, 2.0f, 0.4f);
  if (clip) PlayClip(_appleOutlineClip);
}

void MathMoveApplesTwoRopes::HideOutline(const Row& row, int index) {
  if (auto* apple = Apple(row, index)) TweenUtil::DeactivateOutline(apple);
}

void MathMoveApplesTwoRopes::GlowBadge(const Eng::Handle<Eng::Transform>& badge) {
  // Unlike the apples' outlines, the badge's glow has no matching call that clears it, so no
  // walkthrough has to undo it.
  if (badge) TweenUtil::GlowOutline(badge->Owner(), 2.0f, 0.4f, 0.0f);
}

void MathMoveApplesTwoRopes::SetDragActive(const Row& row, bool on) {
  if (!row) return;
  for (int i = 0; i < static_cast<int>(row->Items().size()); ++i) row->SetDragActive(i, on);
}

void MathMoveApplesTwoRopes::SetDragActive(const Row& row, int index, bool on) {
  if (row) row->SetDragActive(index, on);
}

void MathMoveApplesTwoRopes::AllowDragPingAndOutline(int index, const Row& row) {
  if (!row) return;
  // Locking the rope first leaves a single movable apple. Indices count from the left, so passing
  // a left count of 3 frees the fourth apple, the next one to slide over.
  SetDragActive(row, false);
  row->SetDragActive(index, true);
  Ping(row, index, true);
}

void MathMoveApplesTwoRopes::AllowDragPingAndOutlineFromLeft(const Row& row) {
  // Index count - 1 is the last apple on the left, the one that can go back first. With none on
  // the left the rope keeps its drag state.
  if (row && row->LeftCount() > 0) AllowDragPingAndOutline(row->LeftCount() - 1, row);
}

void MathMoveApplesTwoRopes::AllowDragPingAndOutlineFromLeftForBoth() {
  // One apple is free on each rope, so the child chooses which rope to take from.
  AllowDragPingAndOutlineFromLeft(_abacusRowUpper);
  AllowDragPingAndOutlineFromLeft(_abacusRowLower);
}

void MathMoveApplesTwoRopes::DeactivateLeftApplesOutline() {
  for (const auto& row : {_abacusRowUpper, _abacusRowLower}) {
    const int left = Left(row);
    for (int i = 0; i < left; ++i) HideOutline(row, i);
  }
}

// Also reaches apples on the right, which DeactivateLeftApplesOutline leaves glowing, such as the
// next one offered to the child.
void MathMoveApplesTwoRopes::DeactivateApplesOutline() {
  for (const auto& row : {_abacusRowUpper, _abacusRowLower})
    if (row)
      for (int i = 0; i < static_cast<int>(row->Items().size()); ++i) HideOutline(row, i);
}

Eng::Routine MathMoveApplesTwoRopes::CountLeftApples() {
  // One number runs through both ropes: 2 upper and 3 lower apples are counted 1, 2 and then 3, 4,
  // 5. The outlines stay on for the caller to clear.
  int n = 1;
  const int u = Left(_abacusRowUpper);
  for (int i = 0; i < u; ++i) {
    Glow(_abacusRowUpper, i, true);
    // Waiting for the spoken number keeps voice and glow in step, whatever the length of the
    // recording.
    co_await PlayNumberSoundRoutine(n, 0.0f);
    ++n;
    co_await Eng::Seconds(0.3f);
  }
  ShowNumberUpper();
  // Read only after the upper rope has been counted, so the caller should keep the apples locked
  // if they must not move meanwhile.
  const int l = Left(_abacusRowLower);
  for (int i = 0; i < l; ++i) {
    Glow(_abacusRowLower, i, true);
    co_await PlayNumberSoundRoutine(n, 0.0f);
    ++n;
    co_await Eng::Seconds(0.1f);
  }
  ShowNumberLower();
}

// --- tutorial -------------------------------------------------------------------

Eng::Routine MathMoveApplesTwoRopes::TutorialCoroutine() {
  const Eng::Vector3 from = _handStart ? _handStart->Position() : Eng::Vector3{};
  const Eng::Vector3 to = _handTarget ? _handTarget->Position() : Eng::Vector3{};
  co_await WaitInactivity(
      5.0f,
      [this, from, to] {
        // Judged when the child has been idle, not when the tutorial began: ropes that are already
        // right but not yet accepted get no hand.
        if (CheckResult() != ResultType::Completed) StartRoutine(WaitMovingHandRoutineOnce(from, to, 1.0f, 0.7f));
      },
      [this] { StopExplanationRoutine(); });
}

bool MathMoveApplesTwoRopes::StopTutorialCoroutine() {
  const bool stopped = ClassroomActivityBase::StopTutorialCoroutine();
  // The hand runs in a routine of its own, so it is stopped separately, and only if the base
  // really ended a tutorial.
  if (stopped) StopMovingHand();
  return stopped;
}

// --- work on mistakes -----------------------------------------------------------

Eng::Routine MathMoveApplesTwoRopes::OnFirstFail() {
  // The first kind that fits wins here: number patterns, then given apples, then the hint about
  // both ropes.
  if (_useNumberPatterns) {
    co_await PlayLocalizedSoundRoutine(_moveHowManyApplesMoneyWantsAudioName, nullptr, false, false, 0.0f, false);
    co_return;
  }
  if (_leftSideStartMax != 0) {
    // Both ropes are locked during the count, or a moved apple would make the spoken numbers
    // wrong. Both are freed again at the end of this branch.
    SetDragActive(_abacusRowUpper, false);
    SetDragActive(_abacusRowLower, false);
    co_await PlayLocalizedSoundRoutine(_letsCountApplesTogetherAudioName, nullptr, false, false, 0.3f, false);
    co_await CountLeftApples();
    // The two phrases about what is still lacking fit only when too few apples are on the left;
    // after too many, the count alone is given.
    if (_abacusRowUpper && _abacusRowLower &&
        _abacusRowUpper->LeftCount() + _abacusRowLower->LeftCount() < _correctAnswer) {
      co_await PlayLocalizedSoundRoutine(_howManyApplesTillFiveAudioName, nullptr, false, false, 0.2f, false);
      co_await PlayLocalizedSoundRoutine(_lessThanFiveAudioName, nullptr, false, false, 0.2f, false);
    }
    DeactivateLeftApplesOutline();
    SetDragActive(_abacusRowUpper, true);
    SetDragActive(_abacusRowLower, true);
    co_return;
  }
  co_await PlayLocalizedSoundRoutine(_letsUseBothRopesAudioName, nullptr, false, false, 0.0f, false);
}

Eng::Routine MathMoveApplesTwoRopes::OnSecondFail() {
  // These are separate tests, so a task with several of these settings runs the matching
  // walkthroughs one after another, and a task with none runs nothing.
  if (_useNumberPatterns) co_await OnSecondFailTwoRopesWithNumbers();
  if (_useBothRopes) co_await OnSecondFailDifferentOptions();
  if (_leftSideStartMax > 0) co_await OnSecondFailWithGivenApples();
}

Eng::Routine MathMoveApplesTwoRopes::OnSecondFailTwoRopesWithNumbers() {
  const auto& upper = _abacusRowUpper;
  const auto& lower = _abacusRowLower;
  ShowBubble();
  co_await PlayLocalizedSoundRoutine(_moveHowManyApplesMoneyWantsAudioName, nullptr, false, false, 2.0f, false);
  co_await PlayNumberSoundRoutine(_correctAnswer, 0.3f);
  co_await PlayLocalizedSoundRoutine(_howDoYouThinkAudioName, nullptr, false, false, 2.0f, false);
  co_await PlayLocalizedSoundRoutine(_ofCourseWeCanAudioName, nullptr, false, false, 0.0f, false);

  // Locked first, so the number is built on the upper rope alone and l can stay fixed.
  SetDragActive(lower, false);
  int u = Left(upper);
  const int l = Left(lower);
  // These locals are captured by reference below. That holds because the wait is awaited here, so
  // they outlive the callback.
  float reminder = Now();
  Ping(upper, 0, true);
  AllowDragPingAndOutline(u, upper);
  co_await WaitingForPlayerCorrectActionRoutine([this, &u, l, &reminder] {
    const int c = Left(_abacusRowUpper);
    // The remembered count makes the reaction run once per move and not on every pass of the wait.
    if (c != u) {
      u = c;
      // Once the number is reached no further apple is offered, so the child is not led past it.
      if (u != _correctAnswer) AllowDragPingAndOutline(u, _abacusRowUpper);
      ShowNumberUpper();
      PlayNumberSound(u + l, false);
      // The apple that just arrived is at u - 1: when the count goes from 2 to 3, index 2 loses
      // its outline.
      HideOutline(_abacusRowUpper, u - 1);
    }
    // Timed from the last reminder and not from the last move, so it repeats about every 5 s while
    // the step lasts.
    if (Now() - reminder >= 5.0f) {
      PlayLocalizedSound(_moveApplesToTheLeftAudioName, nullptr, false, false, false);
      reminder = Now();
    }
  });

  SetDragActive(upper, false);
  co_await PlayLocalizedSoundRoutine(_excellentThisIsRightNumberOfApplesAudioName, nullptr, false, false, 0.0f, false);
  co_await PlayLocalizedSoundRoutine(_canWeRemoveFromUpperAudioName, nullptr, false, false, 2.0f, false);
  co_await PlayLocalizedSoundRoutine(_ofCourseWeCanAudioName, nullptr, false, false, 0.0f, false);

  // Only the last left apple is freed, so the count can drop by no more than one in this step.
  AllowDragPingAndOutlineFromLeft(upper);
  reminder = Now();
  co_await WaitingForPlayerActionRoutine(
      [this, &u, l, &reminder] {
        const int c = Left(_abacusRowUpper);
        if (c != u) {
          u = c;
          PlayNumberSound(u + l, false);
          // After a drop the apple that left is at the new count: from 5 to 4 it is index 4.
          HideOutline(_abacusRowUpper, u);
          ShowNumberUpper();
        }
        if (Now() - reminder >= 5.0f) {
          PlayLocalizedSound(_moveApplesToTheRightAudioName, nullptr, false, false, false);
          reminder = Now();
        }
        // True means keep waiting. For an answer of 5 the step ends as soon as the upper rope
        // shows 4.
        return u == _correctAnswer;
      },
      0.0f);

  SetDragActive(upper, false);
  PlayLocalizedSound(_goodJobNowAddOnLowerRopeAudioName, nullptr, false, false, false);
  Glow(lower, 0, true);
  // One free apple on the lower rope makes up for the one taken off above: 4 and 1 are 5 again.
  SetDragActive(lower, 0, true);
  co_await WaitingForPlayerCorrectActionRoutine();

  ShowNumberLower();
  HideOutline(lower, 0);
  SetDragActive(lower, 0, false);
  co_await PlayLocalizedSoundRoutine(_excellentThisIsRightNumberOfApplesAudioName, nullptr, false, false, 0.0f, false);

  if (ViewController()) ViewController()->BlinkBubble(3, 3.0f);
  DeactivateLeftApplesOutline();
  // The same flight as after a right answer, but without a callback, so no result is passed on
  // from the walkthrough.
  co_await AfterCompletedCoroutine(nullptr);
  // The rewind shows a fresh bubble at its end, so this one is taken down first.
  HideBubble();
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), _thatAllSimpleNowTryWithoutMeAudioName);
}

Eng::Routine MathMoveApplesTwoRopes::OnSecondFailDifferentOptions() {
  const auto& upper = _abacusRowUpper;
  const auto& lower = _abacusRowLower;
  ShowBubble();
  co_await PlayLocalizedSoundRoutine(_monkeyNeedsApplesAudioName, nullptr, false, false, 0.0f, false);

  // What stays movable is upper 0 to 3 and lower 0, so the step leads to 4 and 1, the first way to
  // make 5.
  for (int i = 4; i <= 9; ++i) SetDragActive(upper, i, false);
  for (int i = 1; i <= 9; ++i) SetDragActive(lower, i, false);
  for (int i = 0; i < 4; ++i) {
    Ping(upper, i, true);
    co_await Eng::Seconds(0.1f);
  }
  Ping(lower, 0, true);
  co_await Eng::Seconds(0.1f);

  PlayLocalizedSound(_moveApplesToTheLeftAudioName, nullptr, false, false, false);
  // Fixed for the whole step: every later look compares with the starting counts, not with the
  // last move.
  const int u0 = Left(upper), l0 = Left(lower);
  co_await WaitingForPlayerCorrectActionRoutine([this, u0, l0] {
    auto follow = [this](const Row& row, int remembered) {
      const int c = Left(row);
      // Apples beyond the starting count lose their outline, and those missing from it glow again.
      // Starting from 0 with 2 now on the left, indices 0 and 1 go dark.
      if (c > remembered)
        for (int a = remembered; a < c; ++a) HideOutline(row, a);
      else if (c < remembered)
        for (int a = c; a < remembered; ++a) Glow(row, a, false);
    };
    follow(_abacusRowUpper, u0);
    follow(_abacusRowLower, l0);
  });

  // The request to move apples may still be playing and would talk over the count that follows.
  StopPlayingAllPhrases();
  for (int i = 0; i < 4; ++i) {
    // Locked as it is counted, so an apple already counted cannot slide back.
    SetDragActive(upper, i, false);
    Ping(upper, i, true);
    co_await PlayNumberSoundRoutine(i + 1, 0.4f);
  }
  SetDragActive(lower, 0, false);
  Ping(lower, 0, true);
  co_await PlayNumberSoundRoutine(5, 0.4f);

  co_await PlayLocalizedSoundRoutine(_excellentThisIsRightNumberOfApplesAudioName, nullptr, false, false, 0.0f, false);

  PlayLocalizedSound(_fourPlusOneIsFiveAudioName, nullptr, false, false, false);
  ShowNumberUpper();
  for (int i = 0; i < 4; ++i) Ping(upper, i, false);
  GlowBadge(_roundNumberUpper);
  co_await Eng::Seconds(0.2f);
  ShowNumberLower();
  Ping(lower, 0, true);
  GlowBadge(_roundNumberLower);
  co_await Eng::Seconds(0.2f);

  if (ViewController()) ViewController()->BlinkBubble(3, 2.0f);
  co_await Eng::Seconds(3.0f);

  co_await PlayLocalizedSoundRoutine(_canWeRemoveFromUpperAudioName, nullptr, false, false, 2.0f, false);
  for (int i = 0; i < 4; ++i) HideOutline(upper, i);
  HideOutline(lower, 0);
  co_await Eng::Seconds(1.0f);

  PlayLocalizedSound(_ofCourseWeCanAudioName, nullptr, false, false, false);
  Glow(upper, 3, false);
  // The fourth apple is the only one freed, turning 4 upper apples into 3.
  SetDragActive(upper, 3, true);
  // True means keep waiting: 4 on the left leave 6 on the right, and the seventh one there ends
  // the step.
  co_await WaitingForPlayerActionRoutine([this] { return _abacusRowUpper && _abacusRowUpper->GetRightCount() < 7; },
                                         0.0f);

  ShowNumberUpper();
  HideOutline(upper, 3);
  SetDragActive(upper, 3, false);
  co_await Eng::Seconds(0.4f);

  PlayLocalizedSound(_goodJobNowAddOnLowerRopeAudioName, nullptr, false, false, false);
  Glow(lower, 1, true);
  // The second lower apple brings the sum back to 5, now as 3 and 2.
  SetDragActive(lower, 1, true);
  // Keeps waiting while fewer than two apples are on the lower left.
  co_await WaitingForPlayerActionRoutine([this] { return Left(_abacusRowLower) < 2; }, 0.0f);

  ShowNumberLower();
  HideOutline(lower, 1);
  // Just the trigger is switched off at this point, so the apple cannot be dragged during the
  // praise; the full lock follows after it.
  if (auto* apple = Apple(lower, 1))
    if (auto trigger = apple->GetComponent<Halcyra::Lib::Util::DraggableEventTrigger>()) trigger->SetEnabled(false);
  co_await Eng::Seconds(0.2f);
  co_await PlayLocalizedSoundRoutine(_excellentThisIsRightNumberOfApplesAudioName, nullptr, false, false, 0.0f, false);
  SetDragActive(lower, 1, false);
  co_await Eng::Seconds(0.2f);

  PlayLocalizedSound(_twoPlusThreeIsFiveAudioName, nullptr, false, false, false);
  // Outlines and badges go rope by rope, so the phrase about 2 and 3 has both groups to point at.
  for (int i = 0; i < 3; ++i) Ping(upper, i, true);
  GlowBadge(_roundNumberUpper);
  co_await Eng::Seconds(0.2f);
  for (int i = 0; i < 2; ++i) Ping(lower, i, true);
  GlowBadge(_roundNumberLower);
  co_await Eng::Seconds(0.2f);

  if (ViewController()) ViewController()->BlinkBubble(3, 2.0f);
  co_await Eng::Seconds(3.0f);
  for (int i = 0; i < 3; ++i) HideOutline(upper, i);
  co_await Eng::Seconds(0.2f);
  for (int i = 0; i < 2; ++i) HideOutline(lower, i);

  co_await AfterCompletedCoroutine(nullptr);
  HideBubble();
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), _thatAllSimpleNowTryWithoutMeAudioName);
}

Eng::Routine MathMoveApplesTwoRopes::OnSecondFailWithGivenApples() {
  ShowBubble();
  co_await PlayLocalizedSoundRoutine(_letsCountApplesTogetherAudioName, nullptr, false, false, 0.0f, false);
  co_await CountLeftApples();
  // Read after the count, as the starting point for the moves that follow.
  int u = Left(_abacusRowUpper), l = Left(_abacusRowLower);
  co_await Eng::Seconds(0.3f);

  // This walkthrough works towards five. Above it apples go back one at a time; with five or fewer
  // the other branch adds them.
  if (u + l > 5) {
    co_await PlayLocalizedSoundRoutine(_moreThanFiveRemoveByOneAudioName, nullptr, false, false, 0.0f, false);
    AllowDragPingAndOutlineFromLeftForBoth();
    co_await WaitingForPlayerCorrectActionRoutine([this, &u, &l] {
      auto follow = [this, &u, &l](const Row& row, int& remembered, bool upper) {
        const int c = Left(row);
        if (c == remembered) return;
        // u and l are updated through the reference before the sum is spoken: from 4 and 3, one
        // upper apple back gives 3 and 3, and "6" is said.
        remembered = c;
        // A move changes which apple is the last on the left, so the free apple has to be picked
        // again on both ropes.
        AllowDragPingAndOutlineFromLeftForBoth();
        PlayNumberSound(u + l, false);
        HideOutline(row, c);
        if (upper) ShowNumberUpper();
        else ShowNumberLower();
      };
      follow(_abacusRowUpper, u, true);
      follow(_abacusRowLower, l, false);
    });
    co_await PlayLocalizedSoundRoutine(_excellentThisIsRightNumberOfApplesAudioName, nullptr, false, false, 0.3f,
                                       false);
  } else {
    co_await PlayLocalizedSoundRoutine(_letsAddApplesOnAnyRopeOneAudioName, nullptr, false, false, 0.3f, false);
    co_await PlayLocalizedSoundRoutine(_moveApplesToTheLeftAudioName, nullptr, false, false, 0.0f, false);
    DeactivateLeftApplesOutline();
    // The given counts are kept, because u and l go on changing and the added apples are counted
    // from here later.
    const int u0 = u, l0 = l;
    float reminder = Now();
    // The next apple of each rope is freed, so the child may add on either one.
    AllowDragPingAndOutline(u, _abacusRowUpper);
    AllowDragPingAndOutline(l, _abacusRowLower);
    co_await WaitingForPlayerCorrectActionRoutine([this, &u, &l, &reminder] {
      auto follow = [this, &u, &l](const Row& row, int& remembered) {
        const int c = Left(row);
        if (c == remembered) return;
        remembered = c;
        AllowDragPingAndOutline(u, _abacusRowUpper);
        AllowDragPingAndOutline(l, _abacusRowLower);
        // A reminder may still be playing, and the new sum should not be spoken on top of it.
        StopPlayingAllPhrases();
        PlayNumberSound(u + l, false);
        // The newly offered apples lie on the right and keep their outline; those already moved
        // lose theirs.
        DeactivateLeftApplesOutline();
      };
      follow(_abacusRowUpper, u);
      follow(_abacusRowLower, l);
      if (Now() - reminder >= 5.0f) {
        PlayLocalizedSound(_moveApplesToTheLeftAudioName, nullptr, false, false, false);
        reminder = Now();
      }
    });
    // The last move has already outlined a next apple on each rope, so the right side must be
    // cleared too.
    DeactivateApplesOutline();
    co_await Eng::Seconds(0.3f);
    co_await PlayLocalizedSoundRoutine(_letsCountHowManyApplesWeAddedAudioName, nullptr, false, false, 0.0f, false);
    DeactivateLeftApplesOutline();
    int n = 1;
    // Covers only what the child added: with 2 given and 4 now on the upper rope, indices 2 and 3
    // are counted as 1 and 2, and the lower rope goes on from there.
    for (int i = u0; i < u; ++i) {
      Ping(_abacusRowUpper, i, true);
      co_await PlayNumberSoundRoutine(n++, 0.0f);
    }
    for (int i = l0; i < l; ++i) {
      Ping(_abacusRowLower, i, true);
      co_await PlayNumberSoundRoutine(n++, 0.0f);
    }
    co_await PlayLocalizedSoundRoutine(_howManyApplesWereAtBeginningAudioName, nullptr, false, false, 0.3f, false);
    co_await PlayNumberSoundRoutine(u0 + l0, 0.3f);
    co_await PlayLocalizedSoundRoutine(_howManyApplesWeAddedAudioName, nullptr, false, false, 0.3f, false);
    // The added share is worked out from the target of five: 3 apples given means 2 added.
    co_await PlayNumberSoundRoutine(5 - (u0 + l0), 0.3f);
    co_await PlayLocalizedSoundRoutine(_andTogetherTheyAreFiveAudioName, nullptr, false, false, 0.3f, false);
  }
  DeactivateLeftApplesOutline();
  co_await AfterCompletedCoroutine(nullptr);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

Eng::Routine MathMoveApplesTwoRopes::DuringRewindRoutine() {
  // Taken once, before anything falls: below these counts outlines are cleared, and from them on
  // the apples drop.
  const int u = Left(_abacusRowUpper), l = Left(_abacusRowLower);
  co_await Eng::Seconds(0.3f);
  for (int i = 0; i < u; ++i) {
    HideOutline(_abacusRowUpper, i);
    co_await Eng::Seconds(0.1f);
  }
  for (int i = 0; i < l; ++i) {
    HideOutline(_abacusRowLower, i);
    co_await Eng::Seconds(0.1f);
  }
  for (const auto& row : {_abacusRowUpper, _abacusRowLower})
    if (row)
      for (const auto& item : row->Items())
        if (item) item->SetEnabled(false);
  // The starts are 0.1 s apart while a fall takes 1 s, so the falls overlap like a wave along the
  // rope.
  for (int i = u; i < kApplesPerRope; ++i) {
    MoveDown(Apple(_abacusRowUpper, i));
    co_await Eng::Seconds(0.1f);
  }
  for (int i = l; i < kApplesPerRope; ++i) {
    MoveDown(Apple(_abacusRowLower, i));
    co_await Eng::Seconds(0.1f);
  }
  // Deals new apples through ResetStateInternal. The pause after it gives the badges, which need
  // 0.4 s to flip, time to settle before the task is shown again.
  ResetState();
  co_await Eng::Seconds(2.0f);
  ShowBubble();
}

void MathMoveApplesTwoRopes::OnCloseAndDestroy() {
  ClassroomActivityBase::OnCloseAndDestroy();
  // A card may still be up if the activity closes during play, so the clones are removed here as
  // well.
  for (auto& card : _dices)
    if (card) Eng::Object::Destroy(card->GetSceneObject().Get());
  _dices.clear();
  if (_abacusRowUpper) _abacusRowUpper->Stop();
  if (_abacusRowLower) _abacusRowLower->Stop();
}

}  // namespace Halcyra::App::Classroom::Activities
