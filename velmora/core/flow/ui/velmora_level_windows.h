#pragma once
// The level window (a heads-up frame over the running activities with a
// back button and a pass button) and the level result view (one to three
// stars that fill one after another, the mascot's reaction, a next button;
// it moves on by itself after its show duration). Controller and informer
// pairs of the window framework.
//
// The pass button is hidden from the start of each activity until the
// activity reports that it is ready to complete. Stars fill 0.5 s each, the
// n-th starting 0.5 s × n after the view opens, each with its own sound.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appservices/controllers/controller_factory.h"
#include "appservices/controllers/window.h"
#include "platform/anim/skeleton.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/localization/localized_text.h"
#include "ui/widgets/advanced_button.h"
#include "velmora/core/context/velmora_signals.h"

namespace Halcyra::Velmora::Core::Ui {

using Halcyra::App::Components::UI::AdvancedButton;

class VelmoraLevelWindowController;
class VelmoraLevelResultViewController;

class VelmoraLevelWindowInformer
    : public Halcyra::Gamelib::Informers::WindowInformer<VelmoraLevelWindowController> {
  SYSTEM_CLASS(VelmoraLevelWindowInformer, "Halcyra.Velmora.Core.Ui.VelmoraLevelWindowInformer",
               Halcyra::Gamelib::Informers::ComponentInformerBase)

 public:
  static void Describe(auto& t) {
    t.Field("BackButton", &VelmoraLevelWindowInformer::BackButton)
        .Field("PassButton", &VelmoraLevelWindowInformer::PassButton);
  }
  Eng::Handle<AdvancedButton> BackButton;
  Eng::Handle<AdvancedButton> PassButton;
};

class VelmoraLevelWindowController
    : public Halcyra::Gamelib::Controllers::WindowController<VelmoraLevelWindowInformer, VelmoraLevelWindowController> {
  SYSTEM_CLASS(VelmoraLevelWindowController, "Halcyra.Velmora.Core.Ui.VelmoraLevelWindowController",
               Halcyra::Gamelib::Controllers::ControllerBase<VelmoraLevelWindowInformer>,
               Halcyra::Gamelib::Controllers::IWindowController)

 public:
  static void Describe(auto& t) {
    using Halcyra::Gamelib::Controllers::ControllerFactory;
    t.AddAttribute(ControllerFactory::For<VelmoraLevelWindowInformer>())
        .AddAttribute(ControllerFactory::Constructor<VelmoraLevelWindowController, VelmoraLevelWindowInformer>());
  }

  using WindowController::Initialize;
  // Wires the buttons to the level signals (back: BackButtonClicked, pass:
  // PassButtonClicked) and the pass button's visibility to the activities;
  // while paused (ContentPaused) the window is active exactly when the
  // pause flag is set. An activity count of 0 leaves the window unwired.
  void Initialize(const std::shared_ptr<LevelVelmoraStateSignals>& signals, int activityCount);
  // Drops the wiring, then closes the window.
  void Close() override;

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit VelmoraLevelWindowController(VelmoraLevelWindowInformer* informer) : WindowController(informer) {}

 private:
  std::vector<System::SubscriptionPtr> _subscriptions;
};

class VelmoraLevelResultViewInformer
    : public Halcyra::Gamelib::Informers::WindowInformer<VelmoraLevelResultViewController> {
  SYSTEM_CLASS(VelmoraLevelResultViewInformer, "Halcyra.Velmora.Core.Ui.VelmoraLevelResultViewInformer",
               Halcyra::Gamelib::Informers::ComponentInformerBase)

 public:
  static constexpr float TimeForStar = 0.5f;
  static constexpr const char* OneStarAnimation = "Stars_one";
  static constexpr const char* MoreStarsAnimation = "Stars_two_and_more";

  static void Describe(auto& t) {
    using C = VelmoraLevelResultViewInformer;
    t.Field("_winObj", &C::_winObj)
        .Field("_loseObj", &C::_loseObj)
        .Field("_stars", &C::_stars)
        .Field("_text", &C::_text)
        .Field("_lomi", &C::_lomi)
        .Field("_showDuration", &C::_showDuration)
        .Field("_textsKeys", &C::_textsKeys)
        .Field("_audioSource", &C::_audioSource)
        .Field("_starSounds", &C::_starSounds)
        .Field("_winSound", &C::_winSound)
        .Field("_nextButton", &C::_nextButton)
        .Method("OnNextButtonPressedHandler", &C::OnNextButtonPressedHandler);
  }

  // Shows the result of 1 to 3 stars: the good or poor object, the
  // mascot's animation, the opening sound, the star count's text, the
  // filling stars; after the show duration (unscaled time) the
  // controller's next action, when the view is still open.
  void Init(int stars);
  // The next button: the controller's next action, once, while the view is
  // open.
  void OnNextButtonPressedHandler();

  // For each of the starsCount stars (index i, width a = 1 / starsCount,
  // low = a × i): 0 at or below low, 1 above low + a, else the share of
  // its width; every star 0 when starsPercent is 0 or less.
  static void GetIndividualStarsPercent(float starsPercent, int starsCount,
                                        const std::function<void(int, float)>& onStarPercentCalculated);

  const std::vector<Eng::Handle<Eng::Image>>& Stars() const { return _stars; }
  float ShowDuration() const { return _showDuration; }

 protected:
  // Wires the next button.
  void Awake() override;

 private:
  void ShowStars(float starsPercent, float timeForStar);
  void FillStar(const Eng::Handle<Eng::Image>& image, const Eng::Handle<Eng::AudioClip>& sound, float percent,
                float time, float delay);
  void RunNextAction();

  Eng::Handle<Eng::SceneObject> _winObj;
  Eng::Handle<Eng::SceneObject> _loseObj;
  std::vector<Eng::Handle<Eng::Image>> _stars;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> _text;
  Eng::Handle<Anim::SkeletonAnimation> _lomi;
  float _showDuration = 3.0f;
  std::vector<std::string> _textsKeys;
  Eng::Handle<Eng::AudioSource> _audioSource;
  std::vector<Eng::Handle<Eng::AudioClip>> _starSounds;
  Eng::Handle<Eng::AudioClip> _winSound;
  Eng::Handle<AdvancedButton> _nextButton;
};

class VelmoraLevelResultViewController
    : public Halcyra::Gamelib::Controllers::WindowController<VelmoraLevelResultViewInformer,
                                                              VelmoraLevelResultViewController> {
  SYSTEM_CLASS(VelmoraLevelResultViewController, "Halcyra.Velmora.Core.Ui.VelmoraLevelResultViewController",
               Halcyra::Gamelib::Controllers::ControllerBase<VelmoraLevelResultViewInformer>,
               Halcyra::Gamelib::Controllers::IWindowController)

 public:
  static void Describe(auto& t) {
    using Halcyra::Gamelib::Controllers::ControllerFactory;
    t.AddAttribute(ControllerFactory::For<VelmoraLevelResultViewInformer>())
        .AddAttribute(
            ControllerFactory::Constructor<VelmoraLevelResultViewController, VelmoraLevelResultViewInformer>());
  }

  // What to do when the child moves on (set by the owner).
  std::function<void()> NextAction;

  // The star count (1 to 3) to the informer's Init.
  void Init(int stars);
  void CommandNext() {
    if (NextAction) NextAction();
  }

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit VelmoraLevelResultViewController(VelmoraLevelResultViewInformer* informer) : WindowController(informer) {}
};

}  // namespace Halcyra::Velmora::Core::Ui
