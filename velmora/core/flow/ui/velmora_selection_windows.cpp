/*
 * Builds the section and level selection windows and turns their button clicks into signals of the
 * course context. Show fills a window and subscribes its buttons; Close drops those subscriptions
 * before the base class closes the window. In the section window each item raises its own click
 * event, which the window forwards as the chosen section. Click handlers of the windows capture
 * the signals object and not the controller, while the items' callbacks capture the item and check
 * a liveness token first.
 */
#include "velmora/core/flow/ui/velmora_selection_windows.h"

#include "core/services/service_container.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Core::Ui {

namespace {
// Looks the provider up by its layer key on each call; the controllers and items keep the result
// from their construction.
std::shared_ptr<VelmoraContextProvider> LayerProvider() {
  return Quarn::Service::ServiceContainer::GetService<VelmoraContextProvider>(VelmoraConstants::VelmoraLayer);
}

void SetVisible(const Eng::Component* component, bool visible) {
  if (component) component->GetSceneObject()->SetActive(visible);
}
}  // namespace

// ------------------------------------------------------------ section item

std::int32_t SelectSectionItemController::TapTrigger() { return Eng::Animator::StringToHash("Tap"); }

// Label, button and icon are each optional, but an instance without the hierarchy component is
// refused. A null section gives an empty label key, no icon and an item that ignores taps.
SelectSectionItemController::SelectSectionItemController(SectionHandle description,
                                                         Eng::Handle<Eng::SceneObject> instance)
    : _description(std::move(description)), _instance(std::move(instance)) {
  if (!_instance) throw System::ArgumentNullException("instance");
  // Resetting the only strong reference makes the weak copies held by the callbacks expire, so a
  // late callback returns before it touches the item.
  AddDisposable([this] { _alive.reset(); });
  _hierarchy = _instance->GetComponent<SelectSectionItemHierarchy>();
  if (!_hierarchy) throw System::NullReferenceException("The section item has no SelectSectionItemHierarchy.");
  if (_hierarchy->Button) {
    std::weak_ptr<bool> alive = _alive;
    _clickSubscription = _hierarchy->Button->OnClick().Subscribe([this, alive] {
      if (!alive.expired()) HandleClicked();
    });
    AddDisposable(_clickSubscription);
  }
  const std::string key = _description ? _description->NameTid : std::string();
  if (_hierarchy->LocalizedLabel) _hierarchy->LocalizedLabel->SetKey(key);
  if (_hierarchy->LocalizedLabelShadow) _hierarchy->LocalizedLabelShadow->SetKey(key);
  _instance->SetActive(true);
  AddDisposable(_instance);

  _velmoraContent = LayerProvider();
  // If any part of this lookup fails, the item stays usable without an icon. The animator is then
  // empty, and a tap raises Clicked at once.
  Eng::Handle<Eng::SceneObject> icon;
  if (_description && _velmoraContent && _velmoraContent->CommonResources() &&
      _velmoraContent->CommonResources()->TryLoadAsset<Eng::SceneObject>(_description->Icon->Path(), icon)) {
    auto iconInstance = Eng::Instantiate(*icon, _instance->TransformPtr());
    _animator = iconInstance->GetComponentInChildren<Eng::Animator>(true);
  }
}

void SelectSectionItemController::HandleClicked() {
  if (!_description) return;
  // Leaves the click subscription in place, so every further tap plays the animation again and
  // Clicked is never raised.
  if (_description->IsComingSoon) {
    if (_animator) _animator->SetTrigger(TapTrigger());
    return;
  }
  // Dropped before the delay starts; otherwise a second tap within the 2 s would raise Clicked
  // twice.
  if (_clickSubscription) _clickSubscription->Dispose();
  if (!_animator) {
    // Handlers get a local copy, because one of them may close the window and release this item
    // along with its description.
    auto section = _description;
    _clicked.Raise(section);
    return;
  }
  _animator->SetTrigger(TapTrigger());
  std::weak_ptr<bool> alive = _alive;
  // The pending call belongs to the item, so closing the window during the 2 s disposes it too,
  // and no section is chosen afterwards.
  AddDisposable(Tweening::DelayedCall(TapDelay, [this, alive] {
    if (alive.expired()) return;
    auto section = _description;
    _clicked.Raise(section);
  }));
}

// ------------------------------------------------------------ section window

VelmorasSelectSectionWindowController::VelmorasSelectSectionWindowController(
    VelmoraSelectSectionWindowInformer* informer)
    : WindowController(informer) {
  // Copies are made from this hidden template, and the item's constructor activates each of them.
  if (informer && informer->ItemPrefab) informer->ItemPrefab->SetActive(false);
  _velmoraContext = LayerProvider();
}

// Appends to the lists that Close empties, so each Show is paired with one Close. Without a course
// description, template or content panel the window opens with no items, but the home button still
// works.
void VelmorasSelectSectionWindowController::Show(const SectionHandle& sectionDescription) {
  (void)sectionDescription;  // the section the child came back from is not marked
  auto* informer = Informer();
  if (!informer) return;
  auto signals = _velmoraContext->Signals();
  if (informer->HomeButton) {
    _subscriptions.push_back(informer->HomeButton->OnClick().Subscribe([signals] { signals->SendGameExited(); }));
    if (VelmoraUiDebugFlags::DisableHud()) SetVisible(informer->HomeButton.Get(), false);
  }
  const auto& description = _velmoraContext->Description();
  _items.reserve(description ? description->Sections.size() : 0);
  if (description && informer->ItemPrefab && informer->ContentPanel)
    for (const auto& section : description->Sections) {
      auto instance = Eng::Instantiate(*informer->ItemPrefab, informer->ContentPanel.Get());
      auto item = std::make_shared<SelectSectionItemController>(section, instance);
      item->Clicked().Subscribe([signals](const SectionHandle& clicked) {
        auto chosen = clicked;
        signals->SendSectionSelected(chosen);
      });
      _items.push_back(std::move(item));
    }
  _velmoraContext->VelmoraApplicationSpecificContext()->AddSpecialUI(informer->Transform());
}

// Home button subscriptions go first and the base class closes last, so no click is handled while
// the window is being taken down.
void VelmorasSelectSectionWindowController::Close() {
  for (auto& subscription : _subscriptions) subscription->Dispose();
  _subscriptions.clear();
  // Disposed after the list is emptied: an item may be the caller.
  auto items = std::move(_items);
  _items.clear();
  for (auto& item : items) item->Dispose();
  WindowController::Close();
}

// ------------------------------------------------------------ level window

VelmoraSelectLevelWindowController::VelmoraSelectLevelWindowController(VelmoraSelectLevelWindowInformer* informer)
    : WindowController(informer) {
  _velmoraContext = LayerProvider();
}

void VelmoraSelectLevelWindowController::Show(const SectionHandle& sectionDescription,
                                              const LevelHandle& levelDescription) {
  (void)levelDescription;
  _sectionDescription = sectionDescription;
  auto* informer = Informer();
  if (!informer) return;
  if (informer->HomeButton) {
    if (VelmoraUiDebugFlags::DisableHud()) SetVisible(informer->HomeButton.Get(), false);
    auto signals = _velmoraContext->Signals();
    // The handler holds its own copy of the section, so the exit signal names the section this
    // Show was given.
    auto section = _sectionDescription;
    _subscriptions.push_back(
        informer->HomeButton->OnClick().Subscribe([signals, section] { signals->SendSectionExited(section); }));
  }
  _velmoraContext->VelmoraApplicationSpecificContext()->AddSpecialUI(informer->Transform());
}

// Unsubscribes before closing, so the home button cannot send SectionExited for a window that is
// already going away.
void VelmoraSelectLevelWindowController::Close() {
  for (auto& subscription : _subscriptions) subscription->Dispose();
  _subscriptions.clear();
  WindowController::Close();
}

}  // namespace Halcyra::Velmora::Core::Ui
