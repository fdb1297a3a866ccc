#pragma once
// The two windows of the stand-alone course flow in which the child
// chooses where to play: the section selection window (one animated item
// per section of the course and a home button that leaves the course) and
// the level selection window (a frame with a home button over the level
// map, which the level selection state owns). Each is a controller and
// informer pair; the informer is the component on the window's template.
//
// A section item reacts once: a tap plays its icon's "Tap" animation and
// the flow moves to the section 2 s later (at once when the icon has no
// animator); further taps do nothing. A coming-soon section only plays the
// animation, on every tap.
#include <memory>
#include <vector>

#include "appservices/controllers/controller_factory.h"
#include "appservices/controllers/window.h"
#include "core/disposable/disposable_base.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/localization/localized_text.h"
#include "ui/widgets/advanced_button.h"
#include "velmora/core/context/velmora_context_provider.h"
#include "velmora/core/context/velmora_signals.h"

namespace Halcyra::Velmora::Core::Ui {

using Halcyra::App::Components::UI::AdvancedButton;

class VelmorasSelectSectionWindowController;
class VelmoraSelectLevelWindowController;

// The section item template's parts.
class SelectSectionItemHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(SelectSectionItemHierarchy, "Halcyra.Velmora.Core.Ui.SelectSectionItemHierarchy", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using C = SelectSectionItemHierarchy;
    t.Field("LocalizedLabel", &C::LocalizedLabel)
        .Field("LocalizedLabelShadow", &C::LocalizedLabelShadow)
        .Field("Button", &C::Button);
  }
  SelectSectionItemHierarchy() { SetReceivesFrameCalls(false); }

  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> LocalizedLabel;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> LocalizedLabelShadow;
  Eng::Handle<AdvancedButton> Button;
};

// One section of the course in the section selection window.
class SelectSectionItemController : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(SelectSectionItemController, "Halcyra.Velmora.Core.Ui.SelectSectionItemController",
               Quarn::Disposable::DisposableBase)

 public:
  static constexpr float TapDelay = 2.0f;
  // The animator parameter id of "Tap".
  static std::int32_t TapTrigger();

  // Owns the instance (activated here) and puts the section's icon in it.
  SelectSectionItemController(SectionHandle description, Eng::Handle<Eng::SceneObject> instance);

  System::Event<const SectionHandle&>& Clicked() { return _clicked; }
  const SectionHandle& Description() const { return _description; }
  const Eng::Handle<Eng::SceneObject>& Instance() const { return _instance; }
  // The animator of the section's icon, or none.
  const Eng::Handle<Eng::Animator>& IconAnimator() const { return _animator; }

 private:
  void HandleClicked();

  System::Event<const SectionHandle&> _clicked;
  SectionHandle _description;
  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<SelectSectionItemHierarchy> _hierarchy;
  std::shared_ptr<VelmoraContextProvider> _velmoraContent;
  Eng::Handle<Eng::Animator> _animator;
  System::SubscriptionPtr _clickSubscription;
  // Reset when the item is disposed; its callbacks check it.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class VelmoraSelectSectionWindowInformer
    : public Halcyra::Gamelib::Informers::WindowInformer<VelmorasSelectSectionWindowController> {
  SYSTEM_CLASS(VelmoraSelectSectionWindowInformer, "Halcyra.Velmora.Core.Ui.VelmoraSelectSectionWindowInformer",
               Halcyra::Gamelib::Informers::ComponentInformerBase)

 public:
  static void Describe(auto& t) {
    using C = VelmoraSelectSectionWindowInformer;
    t.Field("HomeButton", &C::HomeButton).Field("ContentPanel", &C::ContentPanel).Field("ItemPrefab", &C::ItemPrefab);
  }

  Eng::Handle<AdvancedButton> HomeButton;
  // The items are created under it.
  Eng::Handle<Eng::RectTransform> ContentPanel;
  // The section item template, kept (hidden) inside the window.
  Eng::Handle<Eng::SceneObject> ItemPrefab;
};

class VelmorasSelectSectionWindowController
    : public Halcyra::Gamelib::Controllers::WindowController<VelmoraSelectSectionWindowInformer,
                                                              VelmorasSelectSectionWindowController> {
  SYSTEM_CLASS(VelmorasSelectSectionWindowController, "Halcyra.Velmora.Core.Ui.VelmorasSelectSectionWindowController",
               Halcyra::Gamelib::Controllers::ControllerBase<VelmoraSelectSectionWindowInformer>,
               Halcyra::Gamelib::Controllers::IWindowController)

 public:
  static void Describe(auto& t) {
    using Halcyra::Gamelib::Controllers::ControllerFactory;
    t.AddAttribute(ControllerFactory::For<VelmoraSelectSectionWindowInformer>())
        .AddAttribute(ControllerFactory::Constructor<VelmorasSelectSectionWindowController,
                                                     VelmoraSelectSectionWindowInformer>());
  }

  // The home button leaves the course (GameExited); one item per section of
  // the course, in order, each sending SectionSelected; the host adds its
  // own interface. The section the child came back from is not marked.
  void Show(const SectionHandle& sectionDescription);
  // Disposes the items, then closes the window.
  void Close() override;

  const std::vector<std::shared_ptr<SelectSectionItemController>>& Items() const { return _items; }

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  // Hides the item template.
  explicit VelmorasSelectSectionWindowController(VelmoraSelectSectionWindowInformer* informer);

 private:
  std::shared_ptr<VelmoraContextProvider> _velmoraContext;
  std::vector<std::shared_ptr<SelectSectionItemController>> _items;
  std::vector<System::SubscriptionPtr> _subscriptions;
};

class VelmoraSelectLevelWindowInformer
    : public Halcyra::Gamelib::Informers::WindowInformer<VelmoraSelectLevelWindowController> {
  SYSTEM_CLASS(VelmoraSelectLevelWindowInformer, "Halcyra.Velmora.Core.Ui.VelmoraSelectLevelWindowInformer",
               Halcyra::Gamelib::Informers::ComponentInformerBase)

 public:
  static void Describe(auto& t) { t.Field("HomeButton", &VelmoraSelectLevelWindowInformer::HomeButton); }
  Eng::Handle<AdvancedButton> HomeButton;
};

class VelmoraSelectLevelWindowController
    : public Halcyra::Gamelib::Controllers::WindowController<VelmoraSelectLevelWindowInformer,
                                                              VelmoraSelectLevelWindowController> {
  SYSTEM_CLASS(VelmoraSelectLevelWindowController, "Halcyra.Velmora.Core.Ui.VelmoraSelectLevelWindowController",
               Halcyra::Gamelib::Controllers::ControllerBase<VelmoraSelectLevelWindowInformer>,
               Halcyra::Gamelib::Controllers::IWindowController)

 public:
  static void Describe(auto& t) {
    using Halcyra::Gamelib::Controllers::ControllerFactory;
    t.AddAttribute(ControllerFactory::For<VelmoraSelectLevelWindowInformer>())
        .AddAttribute(
            ControllerFactory::Constructor<VelmoraSelectLevelWindowController, VelmoraSelectLevelWindowInformer>());
  }

  // The home button leaves the section (SectionExited); the host adds its
  // own interface. The level is not used by the window.
  void Show(const SectionHandle& sectionDescription, const LevelHandle& levelDescription);
  void Close() override;

  const SectionHandle& SectionDescription() const { return _sectionDescription; }

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit VelmoraSelectLevelWindowController(VelmoraSelectLevelWindowInformer* informer);

 private:
  std::shared_ptr<VelmoraContextProvider> _velmoraContext;
  SectionHandle _sectionDescription;
  std::vector<System::SubscriptionPtr> _subscriptions;
};

}  // namespace Halcyra::Velmora::Core::Ui
