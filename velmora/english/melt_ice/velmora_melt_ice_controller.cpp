/*
 * Runs a round of melt-ice: the state picks an object template, and the controller builds the
 * blocks, the sign hero and the sun from it. A turn of the beam reaches HandleRotated, which tells
 * the sun what to heat; a block that melts comes back through HandleItemCompleted, which decides
 * between progress, mistake and finish. The controller and the sun work on one block list, so a
 * block's index means the same to both. Whether the round is solved is not stored but worked out
 * from the blocks at each question.
 */
#include "velmora/english/melt_ice/velmora_melt_ice_controller.h"

#include <algorithm>

#include "core/log_util.h"
#include "engine/assets/asset_reference_info.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/tween/tweens.h"
#include "velmora/english/melt_ice/melt_ice_sun_sync_item.h"

namespace Halcyra::Velmora::English::Activities::MeltIce {

namespace {

std::string PathOf(const SceneObjectReferencePtr& reference) { return reference ? reference->Path() : std::string(); }

}  // namespace

// ------------------------------------------------------------ description

VelmoraActivityDescription::CatalogAssets VelmoraMeltIceActivity::GetCatalogAssets() const {
  CatalogAssets assets;
  AddSceneObjectAsset(assets, EnvironmentPrefab);
  for (const auto& prefab : ObjectPrefabs) AddSceneObjectAsset(assets, prefab);
  return assets;
}

// ------------------------------------------------------------ state

void VelmoraMeltIceActivityState::Start() {
  const auto& description = Description();
  const auto& prefabs = description->ObjectPrefabs;
  // Returning here leaves _controller unset and keeps the random index below from reading an empty
  // list.
  if (prefabs.empty()) {
    Quarn::LogUtil::LogError(std::string("[VelmoraMeltIceActivity] ") + description->Name() +
                             " has no object template to play.");
    return;
  }
  // Drawn before anything else of the activity, alike on every device.
  _chosenTemplate = Eng::Random::Range(0, static_cast<std::int32_t>(prefabs.size()));
  _controller = StartActivity<VelmoraMeltIceController>(
      PathOf(description->EnvironmentPrefab), PathOf(prefabs[static_cast<std::size_t>(_chosenTemplate)]),
      [](const Eng::Handle<Eng::SceneObject>& objectTemplate) {
        return std::make_shared<VelmoraMeltIceController>(objectTemplate);
      });
}

// ------------------------------------------------------------ controller

VelmoraMeltIceController::VelmoraMeltIceController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The melt-ice object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraMeltIceHierarchy>();
  // Later methods use _hierarchy without a check, so a template lacking it has to stop here.
  if (!_hierarchy) throw System::NullReferenceException("The melt-ice object template has no VelmoraMeltIceHierarchy.");
}

// Hidden is not completed: with two targets, melting the first hides the second, yet this stays
// false until the second melts too. With no target at all it is true from the start, so no hint
// appears and the beam heats nothing.
bool VelmoraMeltIceController::IsAllCompleted() const {
  return std::none_of(_items->begin(), _items->end(),
                      [](const ItemPtr& item) { return item && item->IsTarget() && !item->IsCompleted(); });
}

// The order matters: CreateSun hands over the blocks, so they come first, and StartTutorial
// returns early without a sun. The two optional network hooks enclose the whole set-up, so the sun
// is added to the sync between them.
void VelmoraMeltIceController::OnInit() {
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  CreateItems();
  const auto& common = _hierarchy->Common;
  if (common && common->HeroWithSign) {
    _signHero = std::make_shared<VelmoraHeroController>(Eng::Handle<VelmoraHeroHierarchy>(common->HeroWithSign.Get()));
    if (Heroes()) Heroes()->AddHeroes(_signHero);
  }
  CreateSun();
  if (_sun && Heroes()) Heroes()->AddHeroes(_sun);
  if (common && common->HeroWithSign && common->HeroWithSign->SignText)
    common->HeroWithSign->SignText->SetText(VelmoraActivityHelper::ConvertToSpriteSequence(ActivityDescription()->Target));
  PlayIntroConversation();
  StartTutorial(HintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraMeltIceController::CreateItems() {
  const std::string& target = ActivityDescription()->Target;
  for (const auto& hierarchy : _hierarchy->Items) {
    // Empty entries are skipped, so indexes follow the built list: from {A, empty, B}, B gets
    // index 1.
    if (!hierarchy) continue;
    auto item = AddDisposable(
        std::make_shared<VelmoraMeltIceItemController>(hierarchy, hierarchy->Target == target, ConversationPlayer()));
    item->Completed().Subscribe([this](VelmoraMeltIceItemController& completed) { HandleItemCompleted(completed); });
    _items->push_back(item);
  }
}

void VelmoraMeltIceController::CreateSun() {
  const auto& common = _hierarchy->Common;
  if (!common || !common->Sun) return;
  _sun = std::make_shared<VelmoraMeltIceSunController>(common->Sun, VelmoraContext()->Camera());
  // The sun needs the blocks before it joins the sync, because peers name the heated block by its
  // index.
  _sun->OnNetworkSetItems(_items);
  // A device that is neither offline nor master does not choose a block from the beam's angle; its
  // choice arrives as a replayed index.
  if (IsOfflineOrMaster())
    AddDisposable(_sun->Rotated.Subscribe([this](VelmoraMeltIceSunController& sun) { HandleRotated(sun); }));
  // std::any matches the exact stored type, so the pointer is cast to the base first; an any_cast
  // to the base pointer would fail on the sun's own type.
  if (NetworkAddToSync())
    NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(_sun)));
  AddDisposable(_sun);
}

void VelmoraMeltIceController::HandleRotated(VelmoraMeltIceSunController& sun) {
  if (IsAllCompleted()) {
    sun.SetHeatingItem(nullptr);
    return;
  }
  // List order decides, not distance: if the beam crosses blocks 0 and 2, block 0 is heated.
  // Hidden blocks still count, since a hidden target must remain meltable.
  for (const auto& item : *_items) {
    if (item && !item->IsCompleted() && sun.IsInRay(*item)) {
      sun.SetHeatingItem(item);
      return;
    }
  }
  sun.SetHeatingItem(nullptr);
  StartTutorial(HintDelay);
}

void VelmoraMeltIceController::HandleItemCompleted(VelmoraMeltIceItemController& item) {
  if (item.IsTarget()) {
    // The melted block already counts as completed when its event arrives, so this loop passes
    // over it and the check below can see the last target as done.
    for (const auto& other : *_items)
      if (other && !other->IsCompleted()) other->Hide();
    if (IsAllCompleted()) {
      if (_sun) _sun->MakeRayShorter();
      _tutorial.DisposeValue();
      if (auto final = ConversationPlayer()->Play(ActivityDescription()->FinalConversation)) AddDisposable(final);
      PlayHeroesAnimation(true);
      // Readiness is signalled at once, completion after 6 s of unscaled time. The pending call
      // holds a bare this, so it is tied to the controller's disposables.
      AddDisposable(Tweening::DelayedCall(CompletionDelay, [this] { InvokeCompleted(); }, true));
      InvokeReadyToComplete();
    } else {
      PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswerShort));
      StartTutorial(HintDelay);
    }
    return;
  }
  // A block melting after the finish is no mistake.
  if (IsAllCompleted()) return;
  PlayHeroesAnimation(false);
  // The block's own word plays first; without any wrong-answer phrases it plays alone.
  std::vector<VelmoraConversationPlayer::ClipReferencePtr> phrases{item.ItemSound()};
  const auto& wrongAnswers = VelmoraDescription()->Common->WrongAnswers;
  if (!wrongAnswers.empty()) {
    const auto& wrong = wrongAnswers[static_cast<std::size_t>(
        Eng::Random::Range(0, static_cast<std::int32_t>(wrongAnswers.size())))];
    phrases.push_back(wrong);
    _lastWrongAnswer = wrong ? wrong->Name() : std::string();
  }
  if (auto conversation = ConversationPlayer()->Play(phrases)) AddDisposable(conversation);
  AddMistake();
  StartTutorial(HintDelayAfterMistake);
}

void VelmoraMeltIceController::StartTutorial(float delay) {
  // A running hint is dropped first, so each call restarts the wait.
  _tutorial.DisposeValue();
  if (IsAllCompleted() || !_sun) return;
  std::vector<std::pair<float, ItemPtr>> open;
  for (const auto& item : *_items)
    if (item && !item->IsCompleted()) open.emplace_back(Eng::Device::Current().VisualRandom().Value(), item);
  if (open.empty()) return;
  std::stable_sort(open.begin(), open.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto& common = _hierarchy->Common;
  auto hint = std::make_shared<Hint>(common ? common->TutorialHand : nullptr, HintRepeat, _sun->RayPosition(),
                                     open.front().second->Position());
  // Weak, so that the hint's callbacks do not keep the sun alive.
  std::weak_ptr<VelmoraMeltIceSunController> sun = _sun;
  hint->AppendUnderlineObject(
      [sun]() -> Eng::Handle<Eng::SceneObject> {
        auto locked = sun.lock();
        if (!locked) return nullptr;
        auto copy = locked->GetRayCopy();
        if (copy) {
          copy->SetName(RayCopyName);
          // The copy starts invisible; the callbacks below fade it in with t and out with 1 - t,
          // so t = 0.25 gives 0.25, then 0.75.
          VelmoraMeltIceSunController::DoFade(copy, 0.0f);
        }
        return copy;
      },
      [](const Eng::Handle<Eng::SceneObject>& copy, float t) { VelmoraMeltIceSunController::DoFade(copy, t); },
      [](const Eng::Handle<Eng::SceneObject>& copy, float t) { VelmoraMeltIceSunController::DoFade(copy, 1.0f - t); });
  _tutorial.SetValue(AddDisposable(hint));
  hint->Show(delay);
}

void VelmoraMeltIceController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("ray.angle", _sun ? _sun->Angle() : 0.0f);
  // -1 stands for no heated block, and also for no sun.
  digest.Add("heated", _sun ? _sun->HeatedIndex() : -1);
  for (std::size_t i = 0; i < _items->size(); ++i) {
    const auto& item = (*_items)[i];
    Dedoreruz::Classroom::StateDigest block;
    block.Add("target", item->IsTarget());
    block.Add("heat", item->HeatValue());
    block.Add("completed", item->IsCompleted());
    block.Add("hidden", item->IsHidden());
    digest.AddAll("block[" + std::to_string(i) + "]", block);
  }
  digest.Add("allCompleted", IsAllCompleted());
  std::string animation;
  if (_signHero && _signHero->Hierarchy() && _signHero->Hierarchy()->Animator) {
    const auto& history = _signHero->Hierarchy()->Animator->History();
    if (!history.empty()) animation = history.back();
  }
  digest.Add("signHero.animation", animation);
  digest.Add("wrongAnswer", _lastWrongAnswer);
}

void RegisterMeltIceTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraMeltIceActivity, VelmoraMeltIceIceHierarchy, VelmoraMeltIceItemHierarchy,
               VelmoraMeltIceRayHierarchy, VelmoraMeltIceSunHierarchy, VelmoraMeltIceCommonHierarchy,
               VelmoraMeltIceHierarchy, VelmoraMeltIceItemController, VelmoraMeltIceSunController,
               VelmoraMeltIceController, VelmoraMeltIceActivityState>();
  RegisterMeltIceSyncTypes(module);
}

}  // namespace Halcyra::Velmora::English::Activities::MeltIce
