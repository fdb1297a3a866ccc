/*
 * Runs one picture from its template to completion. A tap on the picture becomes a world point,
 * the point picks an unpainted area, and that area's Painted event decides the heroes' reaction,
 * the phrase, the mistake, the next hint and the tap sound. Drops report through Selected, which
 * sets _selectedPainter, the link between palette and picture. The hint is a cycle of its own:
 * PlayTutorial places its hands and arms a timer that calls it again until every area is painted.
 * Areas must exist before drops, because selecting the first drop already asks for a hint.
 */
#include "velmora/math/colour_by_number/velmora_color_by_number_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/ui/event_system.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_shuffle.h"

namespace Halcyra::Velmora::Math::Activities::ColorByNumber {

namespace {

const char* const kLogPrefix = "[VelmoraColorByNumberActivity] ";

// Compares by address, so two entries with the same number stay distinct. A null or unlisted entry
// gives -1, which the hint indexes and the digest use for "none".
template <class P>
int IndexIn(const std::vector<P>& list, const typename P::element_type* entry) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == entry) return static_cast<int>(i);
  return -1;
}

}  // namespace

// ------------------------------------------------------------ state

void VelmoraColorByNumberActivityState::Start() {
  _controller =
      StartMathActivity<VelmoraColorByNumberController>(*this, "VelmoraColorByNumberActivity", &_chosenTemplate);
}

// ------------------------------------------------------------ controller

VelmoraColorByNumberController::VelmoraColorByNumberController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The colour-by-number picture template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraColorByNumberHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException("The colour-by-number picture template has no VelmoraColorByNumberHierarchy.");
  // The hints and their timer go with the controller (each is also owned
  // by it; this clears what the tokens and the hint indexes say).
  AddDisposable([this] { DisposeHints(); });
}

bool VelmoraColorByNumberController::AllPainted() const {
  // True for an empty list as well. It counts the area being painted right now, since TryPaint
  // sets the completed flag before it raises Painted.
  return std::all_of(_items.begin(), _items.end(), [](const ItemPtr& item) { return item->IsCompleted(); });
}

void VelmoraColorByNumberController::OnInit() {
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  // The controller itself takes the picture's taps.
  if (NetworkAddToSync()) {
    // shared_from_this needs a shared_ptr that already owns the controller, so this cannot move
    // into the constructor.
    std::shared_ptr<IPointerClickController> self =
        std::dynamic_pointer_cast<IPointerClickController>(Quarn::Disposable::IObservableDisposable::shared_from_this());
    NetworkAddToSync()(std::any(self));
  }
  CreateItems();
  CreatePainters();
  if (const auto& zone = _hierarchy->DrawZone)
    AddDisposable(zone->PointerClick.Subscribe([this](const Eng::PointerEventDataPtr& e) { HandleDrawZoneClicked(e); }));
  PlayIntroConversation();
  // Replaces the hint that the first drop's selection asked for. Both calls draw keys from the
  // engine's generator, so dropping either one shifts every later draw.
  PlayTutorial(HintDelay, false);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraColorByNumberController::CreateItems() {
  for (const auto& hierarchy : _hierarchy->Items) {
    // Null entries are left out, so indexes count the areas that exist: Items of A, null, B gives
    // B index 1 in the hint and the digest.
    if (!hierarchy) continue;
    auto item = AddDisposable(std::make_shared<VelmoraColorByNumberItemController>(hierarchy));
    AddDisposable(item->Painted().Subscribe([this](bool correct) { HandleItemPainted(correct); }));
    _items.push_back(item);
  }
}

void VelmoraColorByNumberController::CreatePainters() {
  for (const auto& hierarchy : _hierarchy->Painters) {
    if (!hierarchy) continue;
    auto painter = AddDisposable(std::make_shared<VelmoraColorByNumberPainterController>(hierarchy));
    // Subscribed before the first Select below. Otherwise that selection would go unheard and
    // _selectedPainter would stay null, leaving taps on the picture without effect.
    AddDisposable(painter->Selected().Subscribe(
        [this](VelmoraColorByNumberPainterController& selected, bool byPlayer) {
          HandlePainterSelected(selected, byPlayer);
        }));
    _painters.push_back(painter);
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(painter)));
  }
  if (_painters.empty()) {
    Quarn::LogUtil::LogError(std::string(kLogPrefix) + "The picture has no paint drop: no area can be painted.");
    return;
  }
  const auto r = Eng::Random::Range(0, static_cast<std::int32_t>(_painters.size()));
  // The false keeps this selection silent: no spoken number and no select sound, but the hint is
  // still asked for.
  _painters[static_cast<std::size_t>(r)]->Select(false);
}

void VelmoraColorByNumberController::HandleDrawZoneClicked(const Eng::PointerEventDataPtr& e) {
  // The flag stops taps from this device's surface only. A direct call to OnHandlePointerClick, as
  // for a replayed tap, passes it by.
  if (_isClickDisabled) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  const Eng::Vector3 screen(p.x, p.y, 0.0f);
  const auto& camera = VelmoraContext()->Camera();
  OnHandlePointerClick(camera ? camera->ScreenToWorldPoint(screen) : screen);
}

void VelmoraColorByNumberController::OnHandlePointerClick(Eng::Vector3 position) {
  // Raised before any test, so listeners also hear taps that hit no area or come while no drop is
  // selected.
  _click.Raise(position);
  if (!_selectedPainter) return;
  // At most one area is painted per tap, the first match in list order. Painted areas are passed
  // over, so where shapes overlap a tap can still reach an unpainted one behind a finished one.
  for (const auto& item : _items)
    if (!item->IsCompleted() && item->Contains(position)) {
      // Keeps the area alive through its own Painted handlers.
      auto painted = item;
      painted->TryPaint(*_selectedPainter);
      return;
    }
}

void VelmoraColorByNumberController::HandlePainterSelected(VelmoraColorByNumberPainterController& painter,
                                                           bool byPlayer) {
  // Deselect raises no event, so this does not come back here. The new drop has already marked
  // itself selected by now.
  if (_selectedPainter && _selectedPainter.get() != &painter) _selectedPainter->Deselect();
  const int index = IndexIn(_painters, &painter);
  if (index >= 0) _selectedPainter = _painters[static_cast<std::size_t>(index)];
  if (byPlayer) {
    const auto& numbers = ActivityDescription()->Numbers;
    const auto number = painter.Number();
    // The number is itself the index: a drop with number 3 needs at least four entries in Numbers.
    if (number >= 0 && static_cast<std::size_t>(number) < numbers.size())
      PlayPhrase(numbers[static_cast<std::size_t>(number)]);
    else
      Quarn::LogUtil::LogError(std::string(kLogPrefix) + "No spoken number " + std::to_string(number) + " in " +
                               ActivityDescription()->Name() + ".");
  }
  PlayTutorial(HintDelay, false);
}

void VelmoraColorByNumberController::HandleItemPainted(bool correct) {
  const auto& common = VelmoraDescription()->Common;
  // _lastPhrase keeps its former value when no phrase was played.
  auto drawPhrase = [this](const std::vector<AudioClipReferencePtr>& phrases) {
    if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
  };
  if (correct && !AllPainted()) {
    PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswerShort));
    PlayTutorial(HintDelay, false);
  } else if (correct) {
    // No new hint follows the last area, so the hands and the restart timer have to be cleared
    // here.
    DisposeHints();
    PlayHeroesAnimation(true);
    drawPhrase(common->RightAnswers);
    InvokeReadyToComplete();
    PlayFinishAnimation();
  } else {
    PlayHeroesAnimation(false);
    drawPhrase(common->WrongAnswers);
    AddMistake();
    // The phrase above is drawn before the hint's keys. Both take from the shared generator, so
    // their order must be the same on every device.
    PlayTutorial(0.0f, true);
  }
  PlayTap(correct ? _hierarchy->DrawCorrectAudioClip : _hierarchy->DrawIncorrectAudioClip);
}

void VelmoraColorByNumberController::PlayFinishAnimation() {
  if (_hierarchy->ColoredObject) _hierarchy->ColoredObject->SetActive(true);
  if (_hierarchy->DrawZone) _hierarchy->DrawZone->Owner()->SetActive(false);
  // Owned by the controller, so disposing it also drops the pending call, which captures this.
  AddDisposable(Tweening::DelayedCall(CompletionDelay, [this] { InvokeCompleted(); }, true));
}

void VelmoraColorByNumberController::DisposeHints() {
  _hand1.DisposeValue();
  _hand2.DisposeValue();
  _restarter.DisposeValue();
  _hintArea = -1;
  _hintPainter = -1;
}

// The hands go at once, while the old timer stays until SetValue replaces it at the end or the
// branch without a target disposes it. Callers therefore need no DisposeHints first.
void VelmoraColorByNumberController::PlayTutorial(float delay, bool activeFirst, bool byTimer) {
  _hand1.DisposeValue();
  _hand2.DisposeValue();
  _hintArea = -1;
  _hintPainter = -1;
  // The restart timer fires on each device's own clock: its keys are the
  // device's own, so the engine's generator stays in step across devices.
  auto key = [byTimer] { return byTimer ? Eng::Device::Current().VisualRandom().Value() : Eng::Random::Value(); };
  auto firstUnpainted = [](const std::vector<ItemPtr>& order) -> ItemPtr {
    for (const auto& item : order)
      if (!item->IsCompleted()) return item;
    return nullptr;
  };
  ItemPtr target;
  if (activeFirst && _selectedPainter) {
    std::vector<ItemPtr> sameNumber;
    // Painted areas stay in the list and are skipped after the shuffle, so the number of keys
    // drawn does not depend on them. With 12 areas, 3 of the selected number, 3 keys are drawn,
    // and 12 more if those 3 are all painted.
    for (const auto& item : _items)
      if (item->Number() == _selectedPainter->Number()) sameNumber.push_back(item);
    target = firstUnpainted(ShuffledByKeys(sameNumber, key));
  }
  if (!target) {
    // Cleared because the new target may need another drop: this brings back the palette hand and
    // the lag of the area hand.
    activeFirst = false;
    target = firstUnpainted(ShuffledByKeys(_items, key));
  }
  if (!target) {
    // Every area is painted: there is nothing to point at.
    if (!_loggedNoHint) Quarn::LogUtil::Log(std::string(kLogPrefix) + "No unpainted area left: no hint.");
    _loggedNoHint = true;
    _restarter.DisposeValue();
    return;
  }
  _hintArea = IndexIn(_items, target.get());
  auto areaHand = AddDisposable(std::make_shared<Hand>(_hierarchy->TutorialHand));
  _hand2.SetValue(areaHand);
  // Without activeFirst the palette hand leads, so the child sees the drop before the area: a
  // delay of 0 gives the drop at 0 s and the area at 2 s. After a mistake the right drop is
  // already held and the area hand comes at once.
  areaHand->ShowOnce(target->GetHintClickPosition(), activeFirst ? delay : delay + AreaHandLag);
  if (!activeFirst) {
    // The first drop with the number wins. If none has it, only the area hand shows and
    // _hintPainter stays -1.
    for (const auto& painter : _painters)
      if (painter->Number() == target->Number()) {
        _hintPainter = IndexIn(_painters, painter.get());
        auto paletteHand = AddDisposable(std::make_shared<Hand>(_hierarchy->TutorialHand));
        _hand1.SetValue(paletteHand);
        paletteHand->ShowOnce(painter->GetHintClickPosition(), delay);
        break;
      }
  }
  // Each call arms the next one, which is what keeps the hint repeating. The repeat passes
  // activeFirst as false, so the preference for the selected number lasts for one hint.
  _restarter.SetValue(
      AddDisposable(Tweening::DelayedCall(RestartDelay, [this] { PlayTutorial(0.0f, false, true); }, true)));
}

void VelmoraColorByNumberController::PlayPhrase(const AudioClipReferencePtr& phrase) {
  _lastPhrase = phrase ? phrase->Name() : std::string();
  if (auto playback = ConversationPlayer()->Play(phrase)) AddDisposable(playback);
}

void VelmoraColorByNumberController::PlayTap(const Eng::Handle<Eng::AudioClip>& clip) {
  // Noted even when there is no audio source, so the digest tells which sound the tap called for.
  _lastTapSound = clip ? clip->Name() : std::string();
  if (_hierarchy->AudioSource && clip) _hierarchy->AudioSource->PlayOneShot(clip);
}

// The hint's area and drop are left out on purpose: after a restart they come from each device's
// own generator and may differ between devices in step.
void VelmoraColorByNumberController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _items.size(); ++i) {
    Dedoreruz::Classroom::StateDigest area;
    area.Add("number", _items[i]->Number());
    area.Add("completed", _items[i]->IsCompleted());
    digest.AddAll("area[" + std::to_string(i) + "]", area);
  }
  for (std::size_t i = 0; i < _painters.size(); ++i) {
    Dedoreruz::Classroom::StateDigest drop;
    drop.Add("number", _painters[i]->Number());
    drop.Add("selected", _painters[i]->IsSelected());
    digest.AddAll("drop[" + std::to_string(i) + "]", drop);
  }
  digest.Add("selectedDrop", IndexIn(_painters, _selectedPainter.get()));
  digest.Add("tapSound", _lastTapSound);
  digest.Add("phrase", _lastPhrase);
  digest.Add("finished", _hierarchy->ColoredObject ? _hierarchy->ColoredObject->ActiveSelf() : false);
}

void RegisterColorByNumberTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraColorByNumberActivity, VelmoraColorByNumberItemHierarchy, VelmoraColorByNumberPainterHierarchy,
               VelmoraColorByNumberHierarchy, VelmoraColorByNumberItemController,
               VelmoraColorByNumberPainterController, VelmoraColorByNumberController,
               VelmoraColorByNumberActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::ColorByNumber
