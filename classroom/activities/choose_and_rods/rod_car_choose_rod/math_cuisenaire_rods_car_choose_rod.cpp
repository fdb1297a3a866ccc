/*
 * Runs a task in which the child scrolls a strip of batteries and drags the one whose value equals
 * the correct answer into a slot. OnShow limits the value range, clones one battery per value and
 * wires the drag callbacks, and ResetStateInternal puts the pieces back and picks a start battery.
 * The battery of value v sits at index v - _minNumber in both battery lists, and the methods that
 * turn values into indices depend on this. Arrow taps step the strip on the playing device, which
 * sends the target's index to the others. UpdateResult plays a short scene before it passes the
 * result to the base class, and the two fail routines give spoken help.
 */
#include "classroom/activities/choose_and_rods/rod_car_choose_rod/math_cuisenaire_rods_car_choose_rod.h"

#include "classroom/activities/choose_and_rods/choice_set_digest.h"
#include <algorithm>

#include "classroom/activities/task_data.h"
#include "core/network/network_sender_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_layout.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;

constexpr float kHomeTween = 0.42f;


void Trigger(const Eng::Handle<Eng::Animator>& animator, const std::string& name) {
  if (animator) animator->SetTrigger(name);
}

// Gives a null handle both for a null object and for one whose transform is not a RectTransform.
Eng::Handle<Eng::RectTransform> RectOf(const Eng::Handle<Eng::SceneObject>& object) {
  if (!object) return nullptr;
  return Eng::Handle<Eng::RectTransform>(dynamic_cast<Eng::RectTransform*>(object->TransformPtr()));
}
}  // namespace

MathCuisenaireRodsCarChooseRod::MathCuisenaireRodsCarChooseRod()
    : _howManyCubesAreOnCarAudioName("Classroom_Math_Block2_Cuisenaire_Rods_Car_ChooseRod_Mis1"),
      _nowFindBatteryWithSuitableNumberAudioName("Classroom_Math_Block2_Cuisenaire_Rods_Car_ChooseRod_Mis1_1"),
      _letsSeeHowManyCubesAreOnCarAudioName("Classroom_Math_Block2_Cuisenaire_Rods_Car_ChooseRod_Mis2"),
      _howDoYouThinkHowManyAudioName("Classroom_Math_Block2_Cuisenaire_Rods_Car_ChooseRod_Mis2_1"),
      _howManyCubesInBatteryNowAudioName("Classroom_Math_Block2_Cuisenaire_Rods_Car_ChooseRod_Mis2_2"),
      _thisBatteryIsLessThanWeNeedAudioName("Classroom_Math_Block2_Cuisenaire_Rods_Car_ChooseRod_Mis2_3"),
      _thisBatteryIsMoreThanWeNeedAudioName("Classroom_Math_Block2_Cuisenaire_Rods_Car_ChooseRod_Mis2_4"),
      _thisBatteryIsJustWhatWeNeedAudioName("Classroom_Math_Block2_Cuisenaire_Rods_Car_ChooseRod_Mis2_5") {
  // The value sent is the index of the battery the strip is heading for, not a direction. While
  // NetworkIsPlayingActor is not set, the sender check below answers false for everyone and no
  // arrow is obeyed.
  _arrowPressedPipe = Quarn::Network::NetworkPipe<>::CreateForValue<MathCuisenaireRodsCarChooseRod, std::int32_t>(
      [](MathCuisenaireRodsCarChooseRod& activity, const std::int32_t& value) { activity.OnArrowReceived(value); },
      Quarn::Network::SendTarget::Others);
  // Arrows are obeyed from the playing device alone (the sender the room
  // names, whatever the message says).
  _arrowPressedPipe->SetAcceptedSender(
      [this](std::int32_t actor) { return NetworkIsPlayingActor && NetworkIsPlayingActor(actor); });
}

// Keeps the trolley's world position before any tween has moved it. The reset returns the trolley
// there and the drive away is measured from it.
void MathCuisenaireRodsCarChooseRod::Awake() {
  MathChooseVariantActivity::Awake();
  if (_trolley) _trolleyPositionInitial = _trolley->Position();
}

void MathCuisenaireRodsCarChooseRod::SetLightning(bool on) {
  if (_batterySlotDeviceAnimator) _batterySlotDeviceAnimator->SetBool("Lightning", on);
}

// The order matters: the limits are settled first, then the old batteries go, then the new ones
// are cloned, laid out and handed to the choice set. Problems in the task data are reported and
// the showing goes on.
void MathCuisenaireRodsCarChooseRod::OnShow(const ViewControllerPtr& viewController,
                                            const Eng::Handle<Descriptor>& config,
                                            const std::shared_ptr<Data::ClassroomActivityData>& data) {
  _choiceSet->SetDropPoints({_dropPoint});
  MathChooseVariantActivity::OnShow(viewController, config, data);
  // Every value of the range needs its battery template (element v - 1).
  const int templates = static_cast<int>(_batteryItemPrefab.size());
  // A minimum of 0 would make the first template index 0 + 0 - 1 = -1, so it is raised to 1.
  if (_minNumber < 1) {
    ReportTaskData(this, "minNumber", std::to_string(_minNumber) + " is below 1 (no battery for it)");
    _minNumber = 1;
  }
  // With 10 templates a maximum of 12 becomes 10, since value 12 would ask for element 11.
  if (_maxNumber > templates) {
    ReportTaskData(this, "maxNumber",
                   std::to_string(_maxNumber) + " is past the last battery (" + std::to_string(templates) + ")");
    _maxNumber = templates;
  }
  // Comes after the two limits above because either can change the order of the pair. A minimum of
  // 7 with a maximum of 5 gives 7..7, one battery, where the count would otherwise be -1.
  if (_maxNumber < _minNumber) {
    ReportTaskData(this, "maxNumber", std::to_string(_maxNumber) + " is below minNumber " + std::to_string(_minNumber));
    _maxNumber = _minNumber;
  }
  // This is a report alone: the answer keeps its value, unlike the two limits.
  if (_correctAnswer < _minNumber || _correctAnswer > _maxNumber)
    ReportTaskData(this, "number",
                   std::to_string(_correctAnswer) + " is outside " + std::to_string(_minNumber) + ".." +
                       std::to_string(_maxNumber));
  _choiceSet->CorrectAnswer = _correctAnswer;
  if (_trainDice) _trainDice->SetCurrentNumber(_correctAnswer);

  // The previous showing's batteries go.
  if (_dragged) Eng::Object::Destroy(_dragged->Owner());
  // A battery being dragged hangs under the viewport and not in this strip, which is why it is
  // destroyed separately above. The loop can go by index because the children leave their parent
  // later, not during the walk.
  if (_batteryScrollContents)
    for (int c = 0; c < _batteryScrollContents->ChildCount(); ++c)
      if (auto child = _batteryScrollContents->GetChild(c)) {
        // Out of the strip's layout now; swept at the end of the frame.
        child->Owner()->SetActive(false);
        Eng::Object::Destroy(child->Owner());
      }
  // Has to happen before the lists are cleared, since they hold the handles by which the old
  // draggables are named to the synchroniser.
  if (IsOnline && NetworkIgnoreSync) {
    if (_dragged) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_dragged.Get()));
    for (const auto& old : _batteriesDraggable)
      if (old) NetworkIgnoreSync(Eng::Handle<Eng::Object>(old.Get()));
  }
  for (const auto& old : _batteries)
    if (old) Eng::Object::Destroy(old.Get());
  _dragged = nullptr;
  _batteries.clear();
  _batteriesDraggable.clear();

  // Both ends count: 3..7 gives 7 - 3 + 1 = 5 batteries.
  const int count = _maxNumber - _minNumber + 1;
  for (int k = 0; k < count; ++k) {
    // For a minimum of 3, k = 0 takes element 2, the template of value 3.
    const auto& prefab = _batteryItemPrefab[static_cast<std::size_t>(_minNumber + k - 1)];
    Eng::Handle<Eng::SceneObject> clone;
    if (prefab) clone = Eng::Instantiate(*prefab, _batteryScrollContents.Get(), false);
    if (clone) Eng::Debug::Log("Cloned", clone.Get());
    // A missing template still adds a null entry to both lists. Skipping it would shift the later
    // batteries away from index v - _minNumber.
    _batteries.push_back(clone);
    _batteriesDraggable.push_back(clone ? clone->GetComponentInChildren<Choice>(true) : nullptr);
  }
  // Forces the layout now, so that the new batteries have their places in the strip before the
  // choice set receives them.
  if (auto content = dynamic_cast<Eng::RectTransform*>(_batteryScrollContents.Get()))
    Eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);

  // The callbacks hold a handle and test it on entry, because a drag or tween may end after the
  // activity is gone.
  Eng::Handle<MathCuisenaireRodsCarChooseRod> self(this);
  _choiceSet->InitializeChoices(
      _batteriesDraggable,
      [self](int, Choice* o) {
        if (!self) return;
        if (!self->_choiceSet->IsAnySlotSet()) self->SetLightning(false);
        self->_dragged = Eng::Handle<Choice>(o);
        // Out of the strip's contents, the battery no longer moves with the strip. The true keeps
        // its world position, so it doesn't jump under the finger.
        if (o && self->_batteryScrollViewport) o->Owner()->TransformPtr()->SetParent(self->_batteryScrollViewport, true);
        self->StopTutorialCoroutine();
        self->StopNextHelpHand();
      },
      [self](int, Choice*) {
        if (!self) return;
        self->SetLightning(true);
        // Outside the work on mistakes a filled slot just starts the wait for the help hand.
        // During it the battery is judged at once, and a wrong one makes the characters react.
        if (!self->IsWorkingOnMistakes()) {
          if (self->_choiceSet->IsAllSlotsSet()) self->StartWaitingNextHelpHand(10.0f, 1.5f);
        } else if (self->CheckResult() != ResultType::Completed) {
          Trigger(self->_monkey1, "Sad");
          self->TobbleNono();
        }
      },
      [self](int i, Choice* o) {
        if (!self) return;
        self->StopNextHelpHand();
        if (!self->_choiceSet->IsAnySlotSet()) self->SetLightning(false);
        const auto& tween = self->_choiceSet->Choicetweens[static_cast<std::size_t>(i)];
        Eng::Handle<Choice> object(o);
        // Runs when the flight home has ended, or at once if there is no tween. Until then
        // _dragged stays set, so OnShow can still find and destroy a battery in flight. The
        // battery is held by handle since it may be gone by that time.
        auto arrived = [self, i, object] {
          if (!self) return;
          self->_dragged = nullptr;
          self->PlaceBatteryHome(i, object.Get());
        };
        if (tween) tween->OnComplete(arrived);
        else arrived();
      },
      nullptr, 1.0f, true);
}

// Hangs the draggable back under its own clone, keeping its place on screen, and then slides it to
// its initial local position. Does nothing for a null object, an index outside the list or a
// battery that was not cloned. Both the return callback and the reset use it.
void MathCuisenaireRodsCarChooseRod::PlaceBatteryHome(int k, Choice* object) {
  const auto i = static_cast<std::size_t>(k);
  if (!object || i >= _batteries.size() || !_batteries[i]) return;
  Eng::Transform* t = object->Owner()->TransformPtr();
  t->SetParent(_batteries[i]->TransformPtr(), true);
  // The old tween is stopped before its entry is overwritten, otherwise two tweens would pull at
  // the same transform.
  TweenUtil::TryKill(_choiceSet->Choicetweens[i]);
  _choiceSet->Choicetweens[i] =
      Moves().Join(
          Tweening::LocalMove(t, _choiceSet->InitialPositions[i], kHomeTween)->SetEase(Tweening::Ease::InOutCubic));
}

// Hands over two functions, one telling whether the strip is still moving and one that ends the
// move at once. It is called after the strip has been given its target. Both hold the snapper by
// handle and test it, as it may be gone when they run.
void MathCuisenaireRodsCarChooseRod::JoinStripMove() {
  Eng::Handle<Quarn::Engine::UI::ScrollViewElementSnapperHorizontal> snapper = _scrollViewElementSnapper;
  if (!snapper) return;
  Moves().Join([snapper] { return snapper && snapper->IsSnapping(); },
               [snapper] {
                 if (snapper) snapper->SnapNow();
               });
}

// Returns an index into _batteries, not a value, or -1 if the strip has no target or the target is
// none of the batteries. OnArrowReceived turns down -1.
std::int32_t MathCuisenaireRodsCarChooseRod::StripTarget() const {
  const auto target = _scrollViewElementSnapper ? _scrollViewElementSnapper->SnapTarget() : nullptr;
  for (std::size_t k = 0; k < _batteries.size(); ++k)
    if (target && _batteries[k] && _batteries[k]->TransformPtr() == target.Get()) return static_cast<std::int32_t>(k);
  return -1;
}

void MathCuisenaireRodsCarChooseRod::ResetStateInternal() {
  MirrorChoiceSet(*this, _choiceSet);
  SetLightning(false);
  // A drive or hop still running would overwrite the position set on the next line, so it is
  // stopped first.
  TweenUtil::TryKill(_trolleyTween);
  if (_trolley) _trolley->SetPosition(_trolleyPositionInitial);
  std::vector<int> variants;
  // The values are listed in battery order, for example 3, 4, 5, 6, 7 for the range 3..7, so that
  // entry k belongs to battery k.
  for (int v = _minNumber; v <= _maxNumber; ++v) variants.push_back(v);
  ResetVariants(*_choiceSet, _batteriesDraggable, std::move(variants), nullptr,
                [this](Choice* object, int k) { PlaceBatteryHome(k, object); });
  int start = _minNumber;
  bool found = false;
  // Draws again while the start equals the answer, so the strip does not open on the solution. The
  // number of draws is limited because a range such as 4..4 with answer 4 holds no other value. In
  // that case the last draw is used and a report is made.
  for (int draw = 0; draw < kMaxDraws && !found; ++draw) {
    start = Eng::Random::Range(_minNumber, _maxNumber + 1);
    found = start != _correctAnswer;
  }
  if (!found)
    ReportTaskData(this, "minNumber", "no battery other than " + std::to_string(_correctAnswer) + " to start on");
  // Start value 5 with a minimum of 3 is battery 2.
  const auto index = static_cast<std::size_t>(start - _minNumber);
  if (_scrollViewElementSnapper && index < _batteries.size()) {
    _scrollViewElementSnapper->CenterToItem(RectOf(_batteries[index]));
    JoinStripMove();
  }
}

// Returns a value, not an index: battery 2 with a minimum of 3 gives 5. The result is -1 when the
// strip shows none of the batteries.
int MathCuisenaireRodsCarChooseRod::SelectedBattery() const {
  if (!_scrollViewElementSnapper) return -1;
  auto item = _scrollViewElementSnapper->CenteredItem();
  // While the strip is moving there may be no centred item, so the battery it is heading for
  // counts instead.
  if (!item) item = _scrollViewElementSnapper->SnapTarget();
  for (std::size_t k = 0; k < _batteries.size(); ++k)
    if (item && _batteries[k] && _batteries[k]->TransformPtr() == item.Get()) return static_cast<int>(k) + _minNumber;
  return -1;
}

void MathCuisenaireRodsCarChooseRod::OnArrowTapped(int direction) {
  // Set before the check for a watching device, so that the tutorial there also knows the arrows
  // have been used.
  _onArrowTapped = true;
  // A watching device's strip goes where the playing device's goes (the
  // arrows' mirrored clicks step nothing there).
  if (IsSlave || !_scrollViewElementSnapper) return;
  if (direction == 1) _scrollViewElementSnapper->SelectNext();
  else if (direction == -1) _scrollViewElementSnapper->SelectPrevious();
  else return;
  // Reached after a real step alone; any direction other than 1 or -1 has already returned, and
  // nothing is sent for it.
  JoinStripMove();
  // Where a step goes depends on how far the strip has moved since the last
  // one, on this device's clock: the battery it goes to travels.
  if (IsMaster()) Quarn::Network::NetworkSenderUtil::SendValue(_arrowPressedPipe, StripTarget());
}

void MathCuisenaireRodsCarChooseRod::OnArrowReceived(int index) {
  // The playing device steps its own strip; it neither follows nor sends on
  // what it receives.
  if (!IsSlave) {
    Eng::Debug::LogWarning(System::Format("[{0}] Dropped an arrow message: this device plays the activity",
                                          System::TypeNameOf(*this)),
                           this);
    return;
  }
  _onArrowTapped = true;
  if (!_scrollViewElementSnapper) return;
  // Turns down -1, which the sender gives when its strip has no target, as well as an index past
  // the end or a battery that was not cloned here.
  if (index < 0 || static_cast<std::size_t>(index) >= _batteries.size() || !_batteries[static_cast<std::size_t>(index)]) {
    Eng::Debug::LogWarning(System::Format("[{0}] The strip has no battery {1}; the arrow message moves nothing",
                                          System::TypeNameOf(*this), index),
                           this);
    return;
  }
  // Goes straight to the named battery instead of stepping, so the strip ends at the same place
  // even if it was somewhere else before.
  _scrollViewElementSnapper->CenterToItem(RectOf(_batteries[static_cast<std::size_t>(index)]));
  JoinStripMove();
}

// An empty slot reads as a negative value, so with a positive answer it counts as Failed.
MathCuisenaireRodsCarChooseRod::ResultType MathCuisenaireRodsCarChooseRod::CheckResult() {
  return ValueInSlot() == _correctAnswer ? ResultType::Completed : ResultType::Failed;
}

// Writes the result first and then starts the scene for it. The base class gets onComplete when
// that scene ends, so completion is delayed by the scene's length.
void MathCuisenaireRodsCarChooseRod::UpdateResult(Action onComplete) {
  StopTutorialCoroutine();
  Trigger(_batterySlotDeviceAnimator, "Rod");
  if (CheckResult() == ResultType::Completed) {
    Result()->Result = ResultType::Completed;
    StartRoutine(AfterCompleted(std::move(onComplete)));
  } else {
    OnFailResultBegan();
    Result()->Result = ResultType::Failed;
    StartRoutine(AfterFailed(std::move(onComplete)));
  }
}

// The trolley leaves after 0.8 s and drives for 3 s, so it has arrived about 1 s before the base
// class is called at 4.8 s.
Eng::Routine MathCuisenaireRodsCarChooseRod::AfterCompleted(Action onComplete) {
  co_await Eng::Seconds(0.4f);
  Quarn::Sound::SoundUtil::PlayOnce(_monkeyFunClip);
  Trigger(_monkey1, "Fun");
  co_await Eng::Seconds(0.4f);
  TobbleFun();
  if (_trolley) {
    TweenUtil::TryKill(_trolleyTween);
    // The goal is measured from the initial position, not the current one, so it is the same point
    // even if a hop was cut short.
    _trolleyTween = Tweening::Move(_trolley.Get(), _trolleyPositionInitial + Eng::Vector3(-15.0f, 0.0f, 0.0f), 3.0f)
                        ->SetEase(Tweening::Ease::InQuad);
  }
  co_await Eng::Seconds(4.0f);
  ClassroomActivityBase::UpdateResult(std::move(onComplete));
}

// Takes about 1.9 s in all. The hop of 0.3 s fits into the 0.7 s wait that follows it, so it is
// over before the sad reactions begin.
Eng::Routine MathCuisenaireRodsCarChooseRod::AfterFailed(Action onComplete) {
  co_await Eng::Seconds(0.4f);
  if (_trolley) {
    // One jump of power 0.2 in 0.3 s onto the start position's values (local).
    Eng::Handle<Eng::Transform> trolley = _trolley;
    const Eng::Vector3 from = trolley->LocalPosition();
    const Eng::Vector3 to = _trolleyPositionInitial;
    TweenUtil::TryKill(_trolleyTween);
    _trolleyTween = Tweening::Virtual(0.0f, 1.0f, 0.3f, [trolley, from, to](float s) {
      if (!trolley) return;
      Eng::Vector3 p = from + (to - from) * s;
      // The factor 4s(1 - s) is 0 at both ends and 1 in the middle. The height added is 0.15 at s
      // = 0.25 and 0.2 at s = 0.5, on top of the straight move.
      p.y += 0.2f * 4.0f * s * (1.0f - s);
      trolley->SetLocalPosition(p);
    });
  }
  co_await Eng::Seconds(0.7f);
  Quarn::Sound::SoundUtil::PlayOnce(_monkeySadClip);
  Trigger(_monkey1, "Sad");
  co_await Eng::Seconds(0.4f);
  TobbleSad();
  co_await Eng::Seconds(0.4f);
  ClassroomActivityBase::UpdateResult(std::move(onComplete));
}

// Asks how many cubes there are, says the correct number itself and ends by making the slot glow.
Eng::Routine MathCuisenaireRodsCarChooseRod::OnFirstFail() {
  co_await PlayLocalizedSoundRoutine(_howManyCubesAreOnCarAudioName, nullptr, false, false, 0.3f, false);
  co_await PlayNumberSoundRoutine(_correctAnswer, 0.3f);
  co_await PlayLocalizedSoundRoutine(_nowFindBatteryWithSuitableNumberAudioName, nullptr, false, false, 0.3f, false);
  if (_dropPoint) TweenUtil::GlowOutline(_dropPoint->Owner(), 2.0f, 0.4f, 0.0f, "Outline", 3);
}

// Hides the children Outline_1 to Outline_value of one battery; a name that isn't found is passed
// over. A negative index becomes a huge unsigned number and is caught by the size check.
void MathCuisenaireRodsCarChooseRod::DeactivateBatteryCubesOutline(int index, int value) {
  const auto i = static_cast<std::size_t>(index);
  if (i >= _batteriesDraggable.size() || !_batteriesDraggable[i]) return;
  for (int j = 1; j <= value; ++j)
    if (auto outline = _batteriesDraggable[i]->Owner()->TransformPtr()->Find(System::Format("Outline_{0}", j)))
      outline->Owner()->SetActive(false);
}

// Counts the car's cubes aloud, then has the child try batteries until one matches. Each try is
// counted cube by cube and judged aloud, and a wrong battery is sent back before the next
// question.
Eng::Routine MathCuisenaireRodsCarChooseRod::OnSecondFail() {
  co_await PlayLocalizedSoundRoutine(_letsSeeHowManyCubesAreOnCarAudioName, nullptr, false, false, 0.3f, false);
  std::vector<Eng::Handle<Eng::Transform>> cubes;
  if (_trainDice) cubes = _trainDice->Items();
  const int shown = _trainDice ? _trainDice->CurrentNumber() : 0;
  // Stops at the smaller of the dice's number and its list of cubes, so a number above the list's
  // size reads nothing past its end.
  for (int i = 0; i < shown && static_cast<std::size_t>(i) < cubes.size(); ++i) {
    if (cubes[static_cast<std::size_t>(i)]) TweenUtil::PingAndOutline(cubes[static_cast<std::size_t>(i)]->Owner());
    co_await PlayNumberSoundRoutine(i + 1, 0.3f);
  }
  co_await Eng::Seconds(1.0f);
  for (int i = 0; i < shown && static_cast<std::size_t>(i) < cubes.size(); ++i)
    if (cubes[static_cast<std::size_t>(i)]) TweenUtil::DeactivateOutline(cubes[static_cast<std::size_t>(i)]->Owner());
  co_await PlayLocalizedSoundRoutine(_howDoYouThinkHowManyAudioName, nullptr, false, false, 0.3f, false);
  for (;;) {
    // Holds the loop while the slot is empty, which ValueInSlot shows by a negative number.
    co_await WaitingForPlayerActionRoutine([this] { return ValueInSlot() < 0; }, 0.3f);
    co_await PlayLocalizedSoundRoutine(_howManyCubesInBatteryNowAudioName, nullptr, false, false, 0.3f, false);
    const int v = ValueInSlot();
    co_await PlayNumberSoundRoutine(v, 0.3f);
    const int index = v - _minNumber;
    const auto i = static_cast<std::size_t>(index);
    Eng::Handle<Choice> battery = i < _batteriesDraggable.size() ? _batteriesDraggable[i] : nullptr;
    // The outlines come on 0.2 s apart and stay lit, so a battery of 5 takes about a second to
    // count.
    for (int j = 1; j <= v && battery; ++j) {
      TweenUtil::GlowOutlineAndStay(battery->Owner(), 2.0f, 0.4f, System::Format("Outline_{0}", j));
      co_await Eng::Seconds(0.2f);
    }
    const std::string& verdict = v < _correctAnswer   ? _thisBatteryIsLessThanWeNeedAudioName
                                 : v > _correctAnswer ? _thisBatteryIsMoreThanWeNeedAudioName
                                                      : _thisBatteryIsJustWhatWeNeedAudioName;
    co_await PlayLocalizedSoundRoutine(verdict, nullptr, false, false, 0.3f, false);
    // The way out of the loop. It comes before the clearing below, so the right battery keeps its
    // outlines while the number is said once more.
    if (v == _correctAnswer) break;
    DeactivateBatteryCubesOutline(index, v);
    if (battery) {
      // Synchronisation is switched off just around this tap, because the routine makes it and not
      // the child. It is switched on again at once so that later drags of the battery are
      // mirrored.
      if (NetworkSetSyncEnabled) NetworkSetSyncEnabled(Eng::Handle<Eng::Object>(battery.Get()), false);
      battery->CallTap();
      if (NetworkSetSyncEnabled) NetworkSetSyncEnabled(Eng::Handle<Eng::Object>(battery.Get()), true);
    }
    co_await PlayLocalizedSoundRoutine(_howDoYouThinkHowManyAudioName, nullptr, false, false, 0.3f, false);
  }
  co_await PlayNumberSoundRoutine(_correctAnswer, 0.3f);
  DeactivateBatteryCubesOutline(_correctAnswer - _minNumber, _correctAnswer);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

// The explanation is passed as a function, so its choice between the hand and the arrow is made
// when it is called and not when the wait begins.
Eng::Routine MathCuisenaireRodsCarChooseRod::TutorialCoroutine() {
  co_await WaitActivity(
      5.0f, Predicate([this] { return _choiceSet->IsAllSlotsSet(); }),
      std::function<Eng::Routine()>([this] { return ExplanationRoutine(); }), Action(), 5.0f);
}

Eng::Routine MathCuisenaireRodsCarChooseRod::ExplanationRoutine() {
  // Shows the drag into the slot once the right battery is in view or the arrows have been used.
  // Otherwise the child is pointed to the right arrow for two seconds, since the strip has to be
  // moved first.
  if (SelectedBattery() == _correctAnswer || _onArrowTapped) {
    const Eng::Vector3 from = _batteryChoicePoint ? _batteryChoicePoint->Position() : Eng::Vector3{};
    const Eng::Vector3 to = _dropPoint ? _dropPoint->Position() : Eng::Vector3{};
    co_await WaitMovingHandRoutineOnce(from, to, 1.0f, 0.7f);
    co_return;
  }
  ShowHelpHand(_rightArrow ? _rightArrow->Position() : Eng::Vector3{}, 0.5f);
  co_await Eng::Seconds(2.0f);
  StopHelpHand();
}

// Also stops the moving hand, which ExplanationRoutine may have started. The hand is left alone if
// no tutorial was running, and the caller gets the base class's answer unchanged.
bool MathCuisenaireRodsCarChooseRod::StopTutorialCoroutine() {
  const bool running = MathChooseVariantActivity::StopTutorialCoroutine();
  if (running) StopMovingHand();
  return running;
}

// Adds what can differ between two devices: the choices, the value shown on the strip (-1 for
// none), the slot's light and the trolley's position. The light is read back from the animator, so
// it reflects the last SetLightning.
void MathCuisenaireRodsCarChooseRod::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  AddChoiceSetDigest(digest, *_choiceSet);
  digest.Add("strip", static_cast<std::int32_t>(SelectedBattery()));
  digest.Add("lightning", _batterySlotDeviceAnimator && _batterySlotDeviceAnimator->GetBool("Lightning"));
  if (_trolley) digest.AddPoint("car", _trolley->Position().x, _trolley->Position().y);
}

}  // namespace Halcyra::App::Classroom::Activities
