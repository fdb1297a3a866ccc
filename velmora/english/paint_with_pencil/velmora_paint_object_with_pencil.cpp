/*
 * Runs an activity in which pencils are dragged onto pictures, or pictures are tapped, to paint
 * those that match a target letter. The state draws one object template and starts the controller,
 * which builds pencils and pictures from it and reacts to their signals. A drop or tap leads to a
 * scribble, then the picture reports itself painted, then the pencil reports its return. One busy
 * flag spans that path and blocks taps until the return clears it. At most one hint is kept at a
 * time, and it is dropped when a pencil is taken or a tap is accepted.
 */
#include "velmora/english/paint_with_pencil/velmora_paint_object_with_pencil.h"

#include <algorithm>

#include "core/log_util.h"
#include "engine/assets/asset_reference_info.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil {

namespace {

// A null reference becomes an empty path, so Start can pass it on without a check of its own.
std::string PathOf(const SceneObjectReferencePtr& reference) { return reference ? reference->Path() : std::string(); }

}  // namespace

// ------------------------------------------------------------ description

VelmoraActivityDescription::CatalogAssets VelmoraPaintObjectWithPencilActivity::GetCatalogAssets() const {
  CatalogAssets assets;
  AddSceneObjectAsset(assets, EnvironmentPrefab);
  for (const auto& prefab : ObjectPrefabs) AddSceneObjectAsset(assets, prefab);
  return assets;
}

// ------------------------------------------------------------ state

void VelmoraPaintObjectWithPencilActivityState::Start() {
  const auto& description = Description();
  const auto& prefabs = description->ObjectPrefabs;
  // Without this check the draw below would index an empty list. The state then goes on with no
  // controller.
  if (prefabs.empty()) {
    Quarn::LogUtil::LogError(std::string("[VelmoraPaintObjectWithPencil] ") + description->Name() +
                             " has no object template to play.");
    return;
  }
  // Drawn before anything else of the activity, alike on every device.
  _chosenTemplate = Eng::Random::Range(0, static_cast<std::int32_t>(prefabs.size()));
  _controller = StartActivity<VelmoraPaintObjectWithPencilController>(
      PathOf(description->EnvironmentPrefab), PathOf(prefabs[static_cast<std::size_t>(_chosenTemplate)]),
      [](const Eng::Handle<Eng::SceneObject>& objectTemplate) {
        return std::make_shared<VelmoraPaintObjectWithPencilController>(objectTemplate);
      });
}

// ------------------------------------------------------------ controller

VelmoraPaintObjectWithPencilController::VelmoraPaintObjectWithPencilController(
    Eng::Handle<Eng::SceneObject> objectTemplate) {
  // Checked before the template is dereferenced for instantiation. The checks further down let the
  // other methods use _hierarchy and its Common without testing them again.
  if (!objectTemplate) throw System::NullReferenceException("The paint-with-pencil object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraPaintObjectWithPencilHierarchy>();
  if (!_hierarchy || !_hierarchy->Common)
    throw System::NullReferenceException(
        "The paint-with-pencil object template has no VelmoraPaintObjectWithPencilHierarchy with its Common.");
}

// Only targets count: a wrong picture left white does not hold up completion. With no targets at
// all this is true from the start, so ProcessPaint paints nothing and no hint follows a return.
bool VelmoraPaintObjectWithPencilController::IsAllCompleted() const {
  return std::none_of(_items.begin(), _items.end(),
                      [](const ItemPtr& item) { return item->IsTarget() && !item->IsPainted(); });
}

void VelmoraPaintObjectWithPencilController::OnInit() {
  // This hook and the one at the end of the method bracket the whole set-up, so pencils and
  // pictures are registered for mirroring between them. Both may be unset and are tested before
  // the call.
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  const auto& common = _hierarchy->Common;
  for (const auto& pencilHierarchy : common->Pencils) {
    // Empty slots are skipped, so positions in _pencils, which the state digest reports, count
    // only the pencils really made.
    if (!pencilHierarchy) continue;
    auto pencil = std::make_shared<PencilController>(pencilHierarchy, VelmoraContext()->Camera(), common);
    AddDisposable(pencil->Selected.Subscribe([this](PencilController& p) { HandlePencilSelected(p); }));
    AddDisposable(pencil->Dropped.Subscribe([this](PencilController& p) { HandlePencilDropped(p); }));
    AddDisposable(pencil->Returned.Subscribe([this] { HandlePencilReturned(); }));
    // std::any remembers the exact static type it was given, so the cast to the base pointer is
    // needed: a receiver asking for the base type would not find a pencil pointer.
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(pencil)));
    _pencils.push_back(AddDisposable(pencil));
  }
  if (!_pencils.empty()) {
    _selectedPencil = _pencils.front();
    // Selected directly and not through HandlePencilSelected, which would also mark the controller
    // busy and refuse taps until some pencil had returned.
    _selectedPencil->SetSelected(true);
  }
  const std::string& target = ActivityDescription()->Target;
  for (const auto& itemHierarchy : _hierarchy->Items) {
    if (!itemHierarchy) continue;
    // A picture is right when its own Target string equals the activity's exactly. This is settled
    // once here and does not change during play.
    auto item = std::make_shared<ItemController>(itemHierarchy, itemHierarchy->Target == target, ConversationPlayer());
    AddDisposable(item->Selected.Subscribe([this](ItemController& i) { HandleItemSelected(i); }));
    AddDisposable(item->Painted.Subscribe([this](ItemController& i) { HandleItemPainted(i); }));
    // A tap the activity would refuse is not taken, nor sent.
    item->SetTakesTaps([this] { return !_currentPencilBusy && _selectedPencil; });
    // A tap on a picture starts a scribble: mirrored like the pencils, so
    // that the watching device paints the same picture.
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(item)));
    _items.push_back(AddDisposable(item));
  }
  PlayIntroConversation();
  if (common->Rindle) {
    if (Heroes()) Heroes()->AddHeroes({Eng::Handle<VelmoraHeroHierarchy>(common->Rindle.Get())});
    if (common->Rindle->SignText)
      common->Rindle->SignText->SetText(VelmoraActivityHelper::ConvertToSpriteSequence(ActivityDescription()->Target));
  }
  if (NetworkAfterReset()) NetworkAfterReset()();
}

// Signals hand over a plain reference, while the controller stores and compares shared pointers.
// This finds the owning pointer by address, and gives null for a pencil that is not in the list.
VelmoraPaintObjectWithPencilController::PencilPtr VelmoraPaintObjectWithPencilController::PencilOf(
    const PencilController& pencil) const {
  for (const auto& p : _pencils)
    if (p.get() == &pencil) return p;
  return nullptr;
}

VelmoraPaintObjectWithPencilController::ItemPtr VelmoraPaintObjectWithPencilController::ItemOf(
    const ItemController& item) const {
  for (const auto& i : _items)
    if (i.get() == &item) return i;
  return nullptr;
}

// Runs as soon as a pencil is taken, before it is known where it will be dropped. The busy flag
// set here is cleared only in HandlePencilReturned, so every way a pencil can be let go has to end
// in its Returned signal.
void VelmoraPaintObjectWithPencilController::HandlePencilSelected(PencilController& pencil) {
  _selectedPencil = PencilOf(pencil);
  _currentPencilBusy = true;
  _tutorial.DisposeValue();
  _tutorialTarget = nullptr;
  for (const auto& p : _pencils) p->SetSelected(p.get() == &pencil);
}

void VelmoraPaintObjectWithPencilController::HandlePencilDropped(PencilController& pencil) {
  Eng::Debug::Log("Dropped");
  // The first match in list order wins when areas overlap. Pictures already being painted or
  // finished are no longer white, so a drop on one of them counts as a drop on nothing and sends
  // the pencil back.
  for (const auto& item : _items) {
    if (item->IsWhite() && item->IsOver(pencil)) {
      ProcessPaint(pencil, item);
      return;
    }
  }
  pencil.Return(0.0f);
}

void VelmoraPaintObjectWithPencilController::HandleItemSelected(ItemController& item) {
  // The playing device took the tap with its pencil free: a watching device
  // whose clock runs behind lands its pencil's scribble and flight first.
  if (_currentPencilBusy && IsSlave())
    for (const auto& pencil : _pencils) pencil->FinishMoves();
  // Tested after the landing above, because a pencil that has landed clears the flag through its
  // Returned signal. The hint is removed only below this line, so a refused tap leaves it running.
  if (_currentPencilBusy || !_selectedPencil) return;
  _tutorial.DisposeValue();
  _tutorialTarget = nullptr;
  // The selected pencil must stay visible, as it does the painting. The faded ones come back in
  // HandlePencilReturned.
  for (const auto& p : _pencils)
    if (p != _selectedPencil) p->Fade(0.0f);
  ProcessPaint(*_selectedPencil, ItemOf(item));
}

void VelmoraPaintObjectWithPencilController::ProcessPaint(PencilController& pencil, const ItemPtr& item) {
  if (IsAllCompleted() || !item) return;
  // After a drag the flag is already set, but on the tap path no pencil was taken, so this is
  // where it becomes busy.
  _currentPencilBusy = true;
  pencil.BeginPaint(item);
}

// The flag is cleared first, so taps are accepted again from here on. The new hint replaces the
// one started when the picture was painted, so its delay counts from the return. Once all targets
// are painted no further hint is started.
void VelmoraPaintObjectWithPencilController::HandlePencilReturned() {
  _currentPencilBusy = false;
  for (const auto& p : _pencils) p->Show();
  if (!IsAllCompleted()) StartTutorial(HintDelay);
}

void VelmoraPaintObjectWithPencilController::PlayOwned(
    const std::vector<VelmoraConversationPlayer::ClipReferencePtr>& clips) {
  // Play may give back nothing, in which case there is nothing to own. Otherwise the conversation
  // is tied to the controller's lifetime.
  if (auto conversation = ConversationPlayer()->Play(clips)) AddDisposable(conversation);
}

void VelmoraPaintObjectWithPencilController::HandleItemPainted(ItemController& item) {
  const auto& common = VelmoraDescription()->Common;
  if (item.IsTarget()) {
    // Relies on the picture already counting as painted when it raises Painted. Otherwise the last
    // right picture would be taken for an earlier one and the activity would not complete.
    if (IsAllCompleted()) {
      std::vector<VelmoraConversationPlayer::ClipReferencePtr> clips{ActivityDescription()->LetterConversation,
                                                                    item.ItemAudioClipReference()};
      // An empty list would leave nothing to index, so the praise is then left out and only the
      // letter and the word are spoken.
      if (!common->RightAnswers.empty())
        clips.push_back(common->RightAnswers[static_cast<std::size_t>(
            Eng::Random::Range(0, static_cast<std::int32_t>(common->RightAnswers.size())))]);
      PlayOwned(clips);
      PlayHeroesAnimation(true);
      StartFinishAnimation();
      InvokeReadyToComplete();
    } else {
      // The explicit std::string selects the form that takes a trigger name; a bare character
      // pointer would convert to bool more readily and select the right-or-wrong form used
      // elsewhere.
      PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswerShort));
      PlayOwned({ActivityDescription()->LetterConversation, item.ItemAudioClipReference()});
      StartTutorial(HintDelay);
    }
    return;
  }
  const auto& hierarchy = _hierarchy->Common;
  if (hierarchy->AudioSource && hierarchy->ObjectDisappearanceClip)
    hierarchy->AudioSource->PlayOneShot(hierarchy->ObjectDisappearanceClip);
  PlayHeroesAnimation(false);
  std::vector<VelmoraConversationPlayer::ClipReferencePtr> clips{item.ItemAudioClipReference()};
  if (!common->WrongAnswers.empty())
    clips.push_back(common->WrongAnswers[static_cast<std::size_t>(
        Eng::Random::Range(0, static_cast<std::int32_t>(common->WrongAnswers.size())))]);
  PlayOwned(clips);
  // Counted before the hint is started, because StartTutorial reads the count: the second mistake
  // already limits its own hint to right pictures.
  AddMistake();
  StartTutorial(HintDelayAfterMistake);
}

void VelmoraPaintObjectWithPencilController::StartFinishAnimation() {
  // Held among the controller's disposables, so a controller that is disposed during the wait does
  // not report completion afterwards.
  AddDisposable(Tweening::DelayedCall(CompletionDelay, [this] { InvokeCompleted(); }, true));
}

void VelmoraPaintObjectWithPencilController::StartTutorial(float delay) {
  Eng::Debug::Log(System::Format("Start tutorial {0:F2}", delay));
  // The old hint and its target are cleared before any early return, so a call that finds nothing
  // to show leaves no stale hint behind.
  _tutorial.DisposeValue();
  _tutorialTarget = nullptr;
  if (_pencils.empty() || _items.empty()) return;
  // The pencil shown in the hint is drawn from all of them and need not be the selected one.
  const auto& pencil = _pencils[static_cast<std::size_t>(Eng::Random::Range(0, static_cast<std::int32_t>(_pencils.size())))];
  std::vector<std::pair<float, ItemPtr>> order;
  order.reserve(_items.size());
  // Each picture gets one random key, painted or not, so the number of draws does not depend on
  // progress. Keys 0.7, 0.2 and 0.5 give the order second, third, first; if the second is painted,
  // the third is chosen.
  for (const auto& item : _items) order.emplace_back(Eng::Random::Value(), item);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  ItemPtr chosen;
  for (const auto& [key, item] : order)
    if (!item->IsPainted() && (Mistakes() <= 1 || item->IsTarget())) {
      chosen = item;
      break;
    }
  // Outside the contract (no picture to point at): no hint.
  if (!chosen) return;
  const Eng::Vector2 from = pencil->Position();
  auto hint = std::make_shared<Hint>(_hierarchy->Common->TutorialHand, HintRepeat, Eng::Vector3(from.x, from.y, 0.0f),
                                     chosen->GetBounds().Center());
  // The hint's callbacks outlive this call, so they hold the pencil weakly and do not keep it
  // alive; if it is gone, no copy is made.
  std::weak_ptr<PencilController> weak = pencil;
  hint->AppendUnderlineObject(
      [weak]() -> Eng::Handle<Eng::SceneObject> {
        auto locked = weak.lock();
        if (!locked) return nullptr;
        auto copy = locked->GetCopy();
        // The copy starts fully faded so that it does not flash up before the fade-in. Of the two
        // fades below, the second runs backwards: at t = 0.25 the first sets 0.25 and the second
        // 0.75.
        PencilController::DoFade(copy, 0.0f);
        return copy;
      },
      [](const Eng::Handle<Eng::SceneObject>& copy, float t) { PencilController::DoFade(copy, t); },
      [](const Eng::Handle<Eng::SceneObject>& copy, float t) { PencilController::DoFade(copy, 1.0f - t); });
  _tutorial.SetValue(AddDisposable(hint));
  // Set only together with a live hint, so a non-null target means there is one. Show comes last,
  // when the hint is fully set up and stored.
  _tutorialTarget = chosen;
  hint->Show(delay);
}

void VelmoraPaintObjectWithPencilController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  // What follows from the mirrored input alone: each device runs its own
  // scribble and return from the replayed drop or tap, so the painted
  // moment and what comes of it may trail by a frame on a watcher.
  for (std::size_t i = 0; i < _items.size(); ++i) {
    Dedoreruz::Classroom::StateDigest picture;
    // White is recorded and not painted, because a picture stops being white as soon as the
    // scribble begins, in direct answer to the input, while painted follows only when the scribble
    // ends.
    picture.Add("target", _items[i]->IsTarget());
    picture.Add("white", _items[i]->IsWhite());
    digest.AddAll("picture[" + std::to_string(i) + "]", picture);
  }
  // Stays -1 when no pencil is selected, which keeps that case apart from the first pencil, index
  // 0.
  int selected = -1;
  for (std::size_t i = 0; i < _pencils.size(); ++i) {
    if (_pencils[i] == _selectedPencil) selected = static_cast<int>(i);
    Dedoreruz::Classroom::StateDigest pencil;
    pencil.Add("selected", _pencils[i]->IsSelected());
    pencil.Add("held", _pencils[i]->IsMoveStarted());
    digest.AddAll("pencil[" + std::to_string(i) + "]", pencil);
  }
  digest.Add("selectedPencil", selected);
}

void RegisterPaintWithPencilTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraPaintObjectWithPencilActivity, VelmoraPaintObjectWithPencilHierarchy,
               VelmoraPaintObjectWithPencilController, VelmoraPaintObjectWithPencilActivityState>();
}

}  // namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil
