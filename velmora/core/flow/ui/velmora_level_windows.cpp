/*
 * Drives the buttons shown during a level and the result view at its end. In the level window,
 * clicks are turned into calls on the level's signals, and signals coming back show or hide the
 * pass button or the whole window; these links last until Close. The result view picks its look,
 * text and star fill from a star count in Init. It then moves on through the controller's
 * NextAction, either after a set time or when the next button is pressed.
 */
#include "velmora/core/flow/ui/velmora_level_windows.h"

#include "platform/engine/device/engine_log.h"
#include "platform/tween/tweens.h"
#include "velmora/core/context/velmora_context_provider.h"

namespace Halcyra::Velmora::Core::Ui {

namespace {
void SetVisible(const Eng::Component* component, bool visible) {
  if (component) component->GetSceneObject()->SetActive(visible);
}
void SetVisible(const Eng::Handle<Eng::SceneObject>& object, bool visible) {
  if (object) object->SetActive(visible);
}
}  // namespace

// ------------------------------------------------------------ level window

void VelmoraLevelWindowController::Initialize(const std::shared_ptr<LevelVelmoraStateSignals>& signals,
                                              int activityCount) {
  // With no activities nothing is wired, so the buttons stay as the template has them.
  // Subscriptions are only ever added here: a second call without Close between would make one
  // click count twice.
  if (activityCount == 0 || !signals) return;
  auto* informer = Informer();
  if (!informer) return;
  // The click handlers hold the signals weakly, so a window left open does not keep a finished
  // level's signals alive; a click after they are gone does nothing.
  std::weak_ptr<LevelVelmoraStateSignals> weakSignals = signals;
  if (informer->BackButton)
    _subscriptions.push_back(informer->BackButton->OnClick().Subscribe([weakSignals] {
      if (auto s = weakSignals.lock()) s->InvokeBackButtonClicked();
    }));
  if (informer->PassButton)
    _subscriptions.push_back(informer->PassButton->OnClick().Subscribe([weakSignals] {
      if (auto s = weakSignals.lock()) s->InvokePassButtonClicked();
    }));
  if (VelmoraUiDebugFlags::DisableHud()) {
    SetVisible(informer->BackButton.Get(), false);
    SetVisible(informer->PassButton.Get(), false);
  }
  Eng::Handle<AdvancedButton> pass = informer->PassButton;
  // The flag is read again at every signal; without that, an activity becoming ready would bring
  // back the button hidden above.
  _subscriptions.push_back(signals->ActivityStarted.Subscribe([pass] {
    if (!VelmoraUiDebugFlags::DisableHud()) SetVisible(pass.Get(), false);
  }));
  _subscriptions.push_back(signals->ActivityReadyToComplete.Subscribe([pass] {
    if (!VelmoraUiDebugFlags::DisableHud()) SetVisible(pass.Get(), true);
  }));
  Eng::Handle<Eng::SceneObject> window = informer->SceneObject();
  _subscriptions.push_back(signals->ContentPaused.Subscribe([window](bool paused) { SetVisible(window, paused); }));
}

void VelmoraLevelWindowController::Close() {
  // The handlers go before the base class closes, so a signal raised during closing cannot reach
  // them.
  for (auto& subscription : _subscriptions) subscription->Dispose();
  _subscriptions.clear();
  WindowController::Close();
}

// ------------------------------------------------------------ result view

void VelmoraLevelResultViewInformer::Awake() {
  Halcyra::Gamelib::Informers::WindowInformer<VelmoraLevelResultViewController>::Awake();
  if (_nextButton) {
    Eng::Handle<VelmoraLevelResultViewInformer> self(this);
    _nextButton->OnClick().Subscribe([self] {
      if (self) self->OnNextButtonPressedHandler();
    });
  }
}

void VelmoraLevelResultViewInformer::GetIndividualStarsPercent(
    float starsPercent, int starsCount, const std::function<void(int, float)>& onStarPercentCalculated) {
  if (!onStarPercentCalculated || starsCount <= 0) return;
  if (starsPercent <= 0) {
    for (int i = 0; i < starsCount; ++i) onStarPercentCalculated(i, 0.0f);
    return;
  }
  const float a = 1.0f / static_cast<float>(starsCount);
  for (int i = 0; i < starsCount; ++i) {
    const float low = a * static_cast<float>(i);
    float value;
    if (starsPercent <= low)
      value = 0.0f;
    else if (starsPercent - low > a)
      value = 1.0f;
    else
      value = (starsPercent - low) / a;
    onStarPercentCalculated(i, value);
  }
}

void VelmoraLevelResultViewInformer::Init(int stars) {
  SetVisible(_winObj, stars > 1);
  SetVisible(_loseObj, stars < 2);
  if (_lomi && _lomi->AnimationState())
    _lomi->AnimationState()->SetAnimation(0, stars == 1 ? OneStarAnimation : MoreStarsAnimation, true);
  if (_audioSource) _audioSource->PlayOneShot(_winSound);
  // Keys start at one star, so 2 stars use key 1. A count outside the list is logged and the text
  // left alone, but the stars and the timer still run.
  if (stars >= 1 && stars <= static_cast<int>(_textsKeys.size())) {
    if (_text) _text->SetKey(_textsKeys[static_cast<std::size_t>(stars - 1)]);
  } else {
    Eng::Debug::LogError("The result view has no text for " + std::to_string(stars) + " stars.", this);
  }
  // The total is out of 3 whatever the number of images: 2 stars give 0.667, which fills two of
  // three images.
  ShowStars(static_cast<float>(stars) / 3.0f, TimeForStar);
  Eng::Handle<VelmoraLevelResultViewInformer> self(this);
  Tweening::DelayedCall(_showDuration, [self] {
    if (self) self->RunNextAction();
  })->SetTarget(static_cast<const Eng::Object*>(this));
}

void VelmoraLevelResultViewInformer::ShowStars(float starsPercent, float timeForStar) {
  GetIndividualStarsPercent(starsPercent, static_cast<int>(_stars.size()), [&](int i, float percent) {
    const auto index = static_cast<std::size_t>(i);
    const auto& image = _stars[index];
    if (percent > 0) {
      const Eng::Handle<Eng::AudioClip> sound = index < _starSounds.size() ? _starSounds[index] : nullptr;
      // Star i waits i × timeForStar, so each begins as the one before it ends; a partly filled
      // star takes the full time too.
      FillStar(image, sound, percent, timeForStar, timeForStar * static_cast<float>(i));
    } else if (image) {
      image->SetFillAmount(0.0f);
    }
  });
}

void VelmoraLevelResultViewInformer::FillStar(const Eng::Handle<Eng::Image>& image,
                                              const Eng::Handle<Eng::AudioClip>& sound, float percent, float time,
                                              float delay) {
  if (!image) return;
  // The callbacks keep their own copies of the handles and check them at each use, because the
  // tween runs on after this call and the image may be gone by then.
  auto tween = Tweening::To<float>(
      [image] { return image ? image->FillAmount() : 0.0f; },
      [image](float value) {
        if (image) image->SetFillAmount(value);
      },
      percent, time);
  tween->SetTarget(static_cast<const Eng::Object*>(image.Get()));
  tween->SetDelay(delay);
  Eng::Handle<Eng::AudioSource> source = _audioSource;
  tween->OnStart([source, sound] {
    if (source) source->PlayOneShot(sound);
  });
}

void VelmoraLevelResultViewInformer::RunNextAction() {
  auto controller = Controller();
  // Both the timer and the button end up here, and a press does not stop the timer; once the
  // controller is closed, the later of the two does nothing.
  if (!controller || controller->IsClosed()) return;
  if (controller->NextAction) controller->NextAction();
}

void VelmoraLevelResultViewInformer::OnNextButtonPressedHandler() { RunNextAction(); }

void VelmoraLevelResultViewController::Init(int stars) {
  if (auto* informer = Informer()) informer->Init(stars);
}

}  // namespace Halcyra::Velmora::Core::Ui
