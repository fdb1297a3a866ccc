/*
 * Runs the classroom level screen as two layers: a controller forwards each request to the
 * window's informer if one exists, and the informer drives scene objects and alpha fades. Presses
 * travel back from the bound buttons through the informer's handlers to the actions set on the
 * controller. Init comes first, because it builds the progress row and finds the size fitter that
 * the FAQ methods use. SetMode then picks the visible buttons from the mode, the spectator flag
 * and the "always disabled" flags, so a flag changed later shows only at the next SetMode.
 * Template parts that are not assigned are skipped.
 */
#include "classroom/framework/level/ui/classroom_level_view.h"

#include "appservices/controllers/ui_controller.h"
#include "classroom/framework/services/classroom_service.h"
#include "core/services/service_container.h"
#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Level::UI {

namespace {

using Quarn::Engine::EngineUtil;
using Quarn::Engine::TweenUtil;

// The alpha of a canvas group over time (the group is the tween's target).
Tweening::TweenPtr FadeGroup(const Eng::Handle<Eng::CanvasGroup>& group, float alpha, float duration) {
  // Both lambdas hold a handle and test it on each call, so a group destroyed during the fade is
  // skipped. With no group at all the tween still runs for its duration, so completion callbacks
  // still arrive.
  auto tween = Tweening::To<float>(
      [group] { return group ? group->Alpha() : 0.0f; },
      [group](float value) {
        if (group) group->SetAlpha(value);
      },
      alpha, duration);
  tween->SetTarget(static_cast<const Eng::Object*>(group.Get()));
  return tween;
}

void SetObjectActive(const Eng::Handle<Eng::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// Switches the whole object that carries the component, not just the component, so everything
// below it appears or disappears too.
template <class C>
void SetComponentObjectActive(const Eng::Handle<C>& component, bool active) {
  if (component) component->Owner()->SetActive(active);
}

// The camera of the UI controller, through which viewport positions become
// world positions of the UI.
Eng::Camera* UiCamera() {
  // The result is null when the controller service is not registered or has no camera. The bubble
  // methods then use the position they were given unchanged.
  const auto ui = Quarn::Service::ServiceContainer::PermanentServices()
                      ->TryGetService<Halcyra::Gamelib::UI::IUIController>();
  return ui ? ui->UICamera().Get() : nullptr;
}

}  // namespace

// --- progress item ----------------------------------------------------------------

Eng::Handle<Eng::CanvasGroup> ClassroomLevelItemInformer::GroupOf(ClassroomLevelState state) const {
  switch (state) {
    case ClassroomLevelState::Empty:
      return _empty;
    case ClassroomLevelState::Passed:
      return _passed;
    case ClassroomLevelState::Completed:
      return _completed;
    case ClassroomLevelState::Failed:
      return _failed;
    case ClassroomLevelState::EndEmpty:
      return _endEmpty;
    case ClassroomLevelState::Current:
      return _current;
  }
  return nullptr;
}

// The state is not stored; it is found by comparing the current group with each state's group. If
// the template assigns one group to two states, the first in this list is reported, for example
// Empty before EndEmpty.
std::optional<ClassroomLevelState> ClassroomLevelItemInformer::State() const {
  if (!_currentGroup) return std::nullopt;
  for (auto state : {ClassroomLevelState::Empty, ClassroomLevelState::Passed, ClassroomLevelState::Completed,
                     ClassroomLevelState::Failed, ClassroomLevelState::EndEmpty, ClassroomLevelState::Current})
    if (GroupOf(state).Get() == _currentGroup.Get()) return state;
  return std::nullopt;
}

void ClassroomLevelItemInformer::SetState(ClassroomLevelState state) {
  auto group = GroupOf(state);
  // A state with no group in the template leaves the old look in place, and State() goes on
  // reporting it.
  if (!group) return;
  _currentGroup = group;
  // Groups are compared by pointer rather than by state, so a group assigned to several states
  // stays active when any of them is chosen.
  for (const auto& each : {_empty, _passed, _completed, _failed, _endEmpty, _current})
    SetComponentObjectActive(each, each.Get() == group.Get());
  // ChangeState fades the group it leaves down to 0, so without this line a group shown again
  // could be active yet invisible.
  group->SetAlpha(1.0f);
}

void ClassroomLevelItemInformer::ChangeState(ClassroomLevelState state) {
  // Before the first state there is nothing to fade from, so the look is set at once.
  if (!_currentGroup) {
    SetState(state);
    return;
  }
  auto group = GroupOf(state);
  if (!group || group.Get() == _currentGroup.Get()) return;
  // The completion callback needs the outgoing group, and _currentGroup is reassigned just below,
  // so it is copied first.
  auto previous = _currentGroup;
  FadeGroup(previous, 0.0f, kFadeDuration)->OnComplete([previous] { SetComponentObjectActive(previous, false); });
  // Switched at the start of the fade, so State() reports the new look while both groups are still
  // on screen.
  _currentGroup = group;
  // Made transparent before activation, so the new look does not flash at its old alpha.
  group->SetAlpha(0.0f);
  group->Owner()->SetActive(true);
  FadeGroup(group, 1.0f, kFadeDuration);
}

// --- speech bubble -------------------------------------------------------------------

void ClassroomLevelBubbleInformer::Awake() {
  // Keeps the label's own colour, which Show puts back whenever the caller gives none. Without it,
  // a colour from an earlier ShowText would stay on later bubbles.
  if (_text) _textColor = _text->Color();
}

// Forces the layout at once instead of waiting for the engine's own pass, so the bubble fits its
// text in the same frame. Does nothing if there is no horizontal layout group among the children.
void ClassroomLevelBubbleInformer::RebuildLayout() {
  auto group = GetComponentInChildren<Eng::HorizontalLayoutGroup>(true);
  if (!group) return;
  if (auto rect = group->Owner()->GetComponent<Eng::RectTransform>())
    Eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

// The common end of ShowText and ShowTextWithTid, which place the bubble and set its text first.
// It must come last, because the mesh update and layout rebuild here measure that text.
void ClassroomLevelBubbleInformer::Show(DirectionType direction,
                                        std::optional<Eng::Color> color, std::function<void()> onComplete,
                                        float finalScale) {
  // The enum values are the scale itself: Right gives X = 1 and Left gives X = -1, which mirrors
  // the tail.
  if (_tail)
    _tail->SetLocalScale(Eng::Vector3(static_cast<float>(static_cast<std::int32_t>(direction)), 1.0f, 1.0f));
  if (_canvasGroup) _canvasGroup->SetAlpha(0.0f);
  Owner()->SetActive(true);
  if (_text) {
    _text->SetColor(color.value_or(_textColor));
    // Brings the text mesh up to date now, so that RebuildLayout below works with the size of the
    // new text.
    _text->ForceMeshUpdate();
  }
  // Show and Hide share this tween. A Hide fade left running would deactivate the object at its
  // end, underneath the bubble just shown.
  TweenUtil::KillAndClear(_tweener);
  // The scale goes on the canvas group's object, while the position was set through
  // _rectTransform.
  if (_canvasGroup)
    _canvasGroup->Owner()->TransformPtr()->SetLocalScale(Eng::Vector3(finalScale, finalScale, finalScale));
  RebuildLayout();
  Eng::Handle<ClassroomLevelBubbleInformer> self(this);
  // The layout is rebuilt on every step of the fade as well as once before it, so size changes
  // that arrive late are still picked up. The handle guards against the bubble being destroyed
  // meanwhile.
  _tweener = FadeGroup(_canvasGroup, 1.0f, kFadeDuration)
                 ->OnUpdate([self] {
                   if (self) self->RebuildLayout();
                 })
                 ->OnComplete([onComplete] {
                   if (onComplete) onComplete();
                 });
}

void ClassroomLevelBubbleInformer::ShowTextWithTid(Eng::Vector3 position, DirectionType direction,
                                                   const std::string& textTid, std::function<void()> onComplete,
                                                   float finalScale) {
  Eng::Camera* camera = UiCamera();
  const Eng::Vector3 world = camera ? camera->ViewportToWorldPoint(position) : position;
  if (_rectTransform) _rectTransform->SetPosition(world);
  if (_localizedText) {
    // ShowText switches this component off, so it has to be enabled again before the key is set.
    _localizedText->SetEnabled(true);
    _localizedText->SetKey(textTid);
  }
  Show(direction, std::nullopt, std::move(onComplete), finalScale);
}

void ClassroomLevelBubbleInformer::ShowText(Eng::Vector3 position, DirectionType direction,
                                            const std::string& text, std::optional<Eng::Color> color,
                                            std::optional<Eng::TextAlignmentOptions> alignment,
                                            std::function<void()> onComplete, float finalScale) {
  Eng::Camera* camera = UiCamera();
  const Eng::Vector3 world = camera ? camera->ViewportToWorldPoint(position) : position;
  if (_rectTransform) _rectTransform->SetPosition(world);
  // The localised component is disabled so that it does not replace the plain text with the text
  // of its last key.
  if (_localizedText) _localizedText->SetEnabled(false);
  if (_text) {
    _text->SetText(text);
    // Set on every call, so an alignment passed for one bubble does not carry over to the next
    // ShowText.
    _text->SetAlignment(alignment.value_or(Eng::TextAlignmentOptions::Center));
  }
  Show(direction, color, std::move(onComplete), finalScale);
}

// The outline is enabled only while it blinks. Each value from the tween goes into the alpha of
// the effect colour, leaving red, green and blue as they are. A new call replaces a blink that is
// still running.
void ClassroomLevelBubbleInformer::Blink(std::int32_t times, float duration) {
  if (!_outline) return;
  _outline->SetEnabled(true);
  TweenUtil::KillAndClear(_blinkTween);
  Eng::Handle<Eng::Outline> outline = _outline;
  _blinkTween = TweenUtil::Blink(times, duration, [outline](float value) {
    if (!outline) return;
    Eng::Color color = outline->EffectColor();
    color.a = value;
    outline->SetEffectColor(color);
  });
  _blinkTween->OnComplete([outline] {
    if (outline) outline->SetEnabled(false);
  });
}

void ClassroomLevelBubbleInformer::Hide(std::function<void()> onComplete) {
  // The test reads the object's own active flag. A bubble already fading out is still active, so a
  // second Hide restarts the fade from the current alpha with the new callback.
  if (!Owner()->ActiveSelf()) return;
  TweenUtil::KillAndClear(_tweener);
  Eng::Handle<Eng::SceneObject> object(Owner());
  _tweener = FadeGroup(_canvasGroup, 0.0f, kFadeDuration)->OnComplete([object, onComplete] {
    // Deactivated before onComplete runs, so a callback that shows the next bubble does not have
    // it switched off again.
    if (object) object->SetActive(false);
    if (onComplete) onComplete();
  });
}

// --- window informer ---------------------------------------------------------------

void ClassroomLevelViewInformer::Awake() {
  WindowInformer::Awake();
  // The handlers must be subscribed only once; a second round would run every action twice per
  // press.
  if (_bound) return;
  _bound = true;
  BindButton(_acceptButton, &ClassroomLevelViewInformer::OnAcceptButtonPressedHandler);
  BindButton(_passButton, &ClassroomLevelViewInformer::OnPassButtonPressedHandler);
  BindButton(_restartButton, &ClassroomLevelViewInformer::OnRestartButtonPressedHandler);
  BindButton(_restartInTutorialVideoButton, &ClassroomLevelViewInformer::OnRestartFromVideoButtonPressedHandler);
  BindButton(_videoButton, &ClassroomLevelViewInformer::OnPlayTutorialVideoButtonPressedHandler);
  BindButton(_faqButton, &ClassroomLevelViewInformer::OnFAQButtonPressedHandler);
  BindButton(_exitButton, &ClassroomLevelViewInformer::OnCloseButtonClicked);
  // The popup's own object carries the button, so pressing the open popup reaches
  // OnFaqPopupPressedHandler.
  if (_faqPopup)
    BindButton(Eng::Handle<Eng::SceneObject>(_faqPopup->Owner()),
               &ClassroomLevelViewInformer::OnFaqPopupPressedHandler);
  if (_musicToggle) {
    Eng::Handle<ClassroomLevelViewInformer> self(this);
    (void)_musicToggle->OnValueChanged().AddListener([self](bool isOn) {
      if (self) self->OnMusicToggleHandler(isOn);
    });
  }
}

// An object that is unset or has no Button component is passed over silently. The subscription
// holds a handle rather than a bare this, so a press after the informer is destroyed does nothing.
void ClassroomLevelViewInformer::BindButton(const Eng::Handle<Eng::SceneObject>& object,
                                            void (ClassroomLevelViewInformer::*handler)()) {
  if (!object) return;
  auto button = object->GetComponent<Eng::Button>();
  if (!button) return;
  Eng::Handle<ClassroomLevelViewInformer> self(this);
  (void)button->OnClick().Subscribe([self, handler] {
    if (self) (self.Get()->*handler)();
  });
}

void ClassroomLevelViewInformer::PlayClickSound() {
  if (_clickSound)
    Quarn::Sound::SoundUtil::PlayInstance(_clickSound.Get(), std::nullopt, 0.0f, std::nullopt, 1.0f);
}

void ClassroomLevelViewInformer::Init(std::int32_t count, bool preassesment, bool just4Fun) {
  if (_faqTitle) {
    // The fitter sits on the parent of the FAQ title. InitFAQ and ShowFaqPopup switch it, so Init
    // has to run before them for that to have an effect.
    if (auto* parent = _faqTitle->Owner()->TransformPtr()->ParentPtr())
      _faqContentSizeFilter = parent->Owner()->GetComponent<Eng::ContentSizeFitter>();
  }
  SetComponentObjectActive(_faqPopup, false);
  // Kept for SetMode, which hides the exit button in a preassessment.
  _preassesment = preassesment;
  _items.clear();
  // The template item is itself item 0. A count of 3 therefore adds two clones, while a count of 1
  // or 0 adds none and leaves a single entry.
  _items.push_back(_itemPrefab);
  for (std::int32_t i = 1; i < count; ++i) AddItem();
  // A row with one item shows no progress, so the list is hidden then, as it is for a
  // preassessment or a just4Fun level.
  SetObjectActive(_activitiesList, !(preassesment || just4Fun || _items.size() == 1));
}

void ClassroomLevelViewInformer::AddItem() {
  if (!_itemPrefab) return;
  // Clones go under the template's own parent, so they join the same row.
  Eng::Transform* parent = _itemPrefab->Owner()->TransformPtr()->ParentPtr();
  _items.push_back(EngineUtil::Clone(*_itemPrefab, parent, false));
}

// An index outside the row gives a null handle, and the two setters below then do nothing. The
// controller relies on this when count is 0 and it asks for item -1.
Eng::Handle<ClassroomLevelItemInformer> ClassroomLevelViewInformer::GetItem(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _items.size()) return nullptr;
  return _items[static_cast<std::size_t>(index)];
}

void ClassroomLevelViewInformer::SetItemState(std::int32_t index, ClassroomLevelState state) {
  if (auto item = GetItem(index)) item->SetState(state);
}

void ClassroomLevelViewInformer::ChangeItemState(std::int32_t index, ClassroomLevelState state) {
  if (auto item = GetItem(index)) item->ChangeState(state);
}

void ClassroomLevelViewInformer::SetMode(Mode mode) {
  // A spectator gets Hidden whatever mode is asked for, so not even the exit button is shown.
  const Mode effective = _isSpectatorMode ? Mode::Hidden : mode;
  SetComponentObjectActive(_musicToggle, !_musicToggleAlwaysDisabled);
  // Switched off in every mode, so SetVideoButtonEnabled(true) must be called after SetMode, not
  // before it.
  SetObjectActive(_videoButton, false);
  const auto service =
      Quarn::Service::ServiceContainer::PermanentServices()->TryGetService<IClassroomService>();
  // The pass button needs both the service's consent and a clear flag; without the service it
  // stays hidden.
  const bool pass = service && service->CanSkipActivity() && !_passButtonAlwaysDisabled;
  const bool exit = !_preassesment && !_exitButtonAlwaysDisabled;
  // Leaves out the preassessment test. In a preassessment HiddenExceptExit therefore still shows
  // the exit button, while Fail, Normal, Video and TutorialVideo do not.
  const bool exitOnly = !_exitButtonAlwaysDisabled;
  // All parts start hidden and each case turns on only what it needs, so a new mode shows nothing
  // until its case says so.
  bool restartInVideo = false, faq = false, passShown = false, exitShown = false, accept = false,
       replayLocker = false;
  switch (effective) {
    case Mode::Fail:
      faq = true;
      passShown = pass;
      exitShown = exit;
      replayLocker = true;
      break;
    case Mode::Normal:
      faq = true;
      passShown = pass;
      exitShown = exit;
      accept = true;
      break;
    case Mode::Video:
      passShown = pass;
      exitShown = exit;
      break;
    case Mode::TutorialVideo:
      restartInVideo = true;
      exitShown = exit;
      break;
    case Mode::HiddenExceptExit:
      exitShown = exitOnly;
      break;
    case Mode::Hidden:
      break;
  }
  // Applied in one place after the switch, so each button gets an explicit state and nothing is
  // left over from the previous mode.
  SetObjectActive(_restartInTutorialVideoButton, restartInVideo);
  SetObjectActive(_faqButton, faq);
  SetObjectActive(_passButton, passShown);
  SetObjectActive(_exitButton, exitShown);
  SetObjectActive(_acceptButton, accept);
  SetComponentObjectActive(_replayScreenLocker, replayLocker);
}

void ClassroomLevelViewInformer::InitFAQ(const std::string& faqTitle, const std::string& faqText,
                                         const std::vector<NameValuePair>& activityParams) {
  if (_faqText) {
    // The key and parameters are set before UpdateText, so the refreshed text is built from both.
    _faqText->SetKey(faqText);
    _faqText->SetParameters(activityParams);
    _faqText->UpdateText(true);
  }
  if (_faqTitle) {
    // An empty title hides its whole object, so that it takes no room above the text.
    _faqTitle->Owner()->SetActive(!faqTitle.empty());
    _faqTitle->SetKey(faqTitle);
  }
  // Kept off until ShowFaqPopup turns it on during the opening fade.
  if (_faqContentSizeFilter) _faqContentSizeFilter->SetEnabled(false);
}

// Opens in two steps: alpha goes from 0 to 0.1 in 0.05 s, then the size fitter is enabled, then
// alpha goes from 0.1 to 1 in 0.25 s, 0.3 s in all. The popup thus takes its final size while it
// is barely visible.
void ClassroomLevelViewInformer::ShowFaqPopup() {
  if (!_faqPopup) return;
  TweenUtil::KillAndClear(_faqPopupTweener);
  _faqPopup->SetAlpha(0.0f);
  _faqPopup->Owner()->SetActive(true);
  Eng::Handle<ClassroomLevelViewInformer> self(this);
  _faqPopupTweener = FadeGroup(_faqPopup, 0.1f, 0.05f)->OnComplete([self] {
    if (!self) return;
    if (self->_faqContentSizeFilter) self->_faqContentSizeFilter->SetEnabled(true);
    // The second fade goes into the same member, so a HideFaqPopup or a new ShowFaqPopup can stop
    // whichever step is running.
    self->_faqPopupTweener = FadeGroup(self->_faqPopup, 1.0f, 0.25f);
  });
}

// Fades from whatever alpha the popup has, so it may be called in the middle of opening. The
// object is deactivated only at the end; an invisible popup left active could still take presses.
void ClassroomLevelViewInformer::HideFaqPopup() {
  if (!_faqPopup) return;
  TweenUtil::KillAndClear(_faqPopupTweener);
  Eng::Handle<Eng::CanvasGroup> popup = _faqPopup;
  _faqPopupTweener = FadeGroup(_faqPopup, 0.0f, 0.3f)->OnComplete([popup] {
    SetComponentObjectActive(popup, false);
  });
}

void ClassroomLevelViewInformer::FocusFaqButton(bool focus) {
  if (focus && _faqButton) {
    // Focusing shows the button even if the current mode hid it. Ending the focus removes only the
    // shade and the hand, and the button stays as it is.
    _faqButton->SetActive(true);
    Tweening::PunchScale(_faqButton->TransformPtr(), Eng::Vector3(1.2f, 1.2f, 1.2f), 0.4f, 10, 1.0f);
  }
  SetObjectActive(_shadePlane, focus);
  SetComponentObjectActive(_faqHelpHand, focus);
}

void ClassroomLevelViewInformer::EnableAcceptBtnGlow(bool glow) {
  SetObjectActive(_acceptButtonGlowStyle, glow);
  SetObjectActive(_acceptButtonNormalStyle, !glow);
}

void ClassroomLevelViewInformer::SetControlHidden(bool hidden, std::function<void()> onComplete) {
  // The earlier fade is completed rather than killed, so its callback runs and its caller is not
  // left waiting.
  if (_controlHiddenTweener && _controlHiddenTweener->IsActive()) _controlHiddenTweener->Complete();
  _controlHiddenTweener = nullptr;
  Eng::Handle<Eng::CanvasGroup> group = _controlGroup;
  _controlHiddenTweener = FadeGroup(_controlGroup, hidden ? 0.0f : 1.0f, kControlFadeDuration)
                              ->OnComplete([group, hidden, onComplete] {
                                // Changes only when the fade ends: controls fading in do not react
                                // yet, and controls fading out are still interactable until then.
                                if (group) group->SetInteractable(!hidden);
                                if (onComplete) onComplete();
                              });
}

void ClassroomLevelViewInformer::SetScreenLockerShown(bool shown) {
  SetComponentObjectActive(_screenLocker, shown);
}

void ClassroomLevelViewInformer::SetContentActive(bool active) { SetObjectActive(_content, active); }

// Clones the template under the effect holder and returns the clone. The informer keeps no handle
// to it and does not remove earlier effects, so the caller must hold the result to take the effect
// away.
Eng::Handle<Eng::SceneObject> ClassroomLevelViewInformer::SetAdditionalEffect(
    const Eng::Handle<Eng::SceneObject>& effectTemplate) {
  if (!effectTemplate) return nullptr;
  return EngineUtil::Clone(*effectTemplate, _additionalEffect.Get(), false);
}

void ClassroomLevelViewInformer::ShowNextButtonHelpHand(bool show) {
  SetComponentObjectActive(_acceptHelpHand, show);
}

void ClassroomLevelViewInformer::ShowFaqButtonHelpHand(bool show) { SetComponentObjectActive(_faqHelpHand, show); }

void ClassroomLevelViewInformer::SetVideoButtonEnabled(bool enable) { SetObjectActive(_videoButton, enable); }

void ClassroomLevelViewInformer::SetMusicEnabled(bool isEnabled) {
  // Setting it silently matters because the change handler reports to OnMusicToggledAction; a
  // value set by code would otherwise come back as if the user had pressed the toggle.
  if (_musicToggle) _musicToggle->SetIsOnWithoutNotify(isEnabled);
}

void ClassroomLevelViewInformer::OnAcceptButtonPressedHandler() {
  PlayClickSound();
  // The hint has done its job once the button is pressed, so the hand goes away even if no action
  // is set.
  ShowNextButtonHelpHand(false);
  if (auto controller = Controller(); controller && controller->OnAcceptClickedAction)
    controller->OnAcceptClickedAction();
}

void ClassroomLevelViewInformer::OnPassButtonPressedHandler() {
  PlayClickSound();
  if (auto controller = Controller(); controller && controller->OnPassClickedAction)
    controller->OnPassClickedAction();
}

void ClassroomLevelViewInformer::OnRestartButtonPressedHandler() {
  PlayClickSound();
  if (auto controller = Controller(); controller && controller->OnRestartClickedAction)
    controller->OnRestartClickedAction();
}

void ClassroomLevelViewInformer::OnRestartFromVideoButtonPressedHandler() {
  PlayClickSound();
  if (auto controller = Controller(); controller && controller->OnRestartFromVideoClickedAction)
    controller->OnRestartFromVideoClickedAction();
}

void ClassroomLevelViewInformer::OnPlayTutorialVideoButtonPressedHandler() {
  PlayClickSound();
  if (auto controller = Controller(); controller && controller->OnPlayTutorialVideoAction)
    controller->OnPlayTutorialVideoAction();
}

void ClassroomLevelViewInformer::OnFAQButtonPressedHandler() {
  PlayClickSound();
  if (auto controller = Controller(); controller && controller->OnFAQClickedAction)
    controller->OnFAQClickedAction();
  // Calls the informer's own method, not the controller's method of the same name, which also
  // hides the popup and would close one that the action has just opened.
  FocusFaqButton(false);
  _onFAQPressed.Raise(this);
}

void ClassroomLevelViewInformer::OnFaqPopupPressedHandler() {
  PlayClickSound();
  if (auto controller = Controller(); controller && controller->OnFAQPopupClickedAction)
    controller->OnFAQPopupClickedAction();
}

void ClassroomLevelViewInformer::OnMusicToggleHandler(bool isOn) {
  if (auto controller = Controller()) controller->CommandSetMusicEnabled(isOn);
}

void ClassroomLevelViewInformer::OnCloseButtonClicked() {
  WindowInformer::OnCloseButtonClicked();
  PlayClickSound();
}

// --- window controller ----------------------------------------------------------------

ClassroomLevelViewController::ClassroomLevelViewController(ClassroomLevelViewInformer* informer)
    : WindowController(informer) {}

// This getter and the two below read false when there is no informer, and the matching setters
// then drop the value, since the flags live in the informer.
bool ClassroomLevelViewController::PassButtonAlwaysDisabled() const {
  auto* informer = Informer();
  return informer && informer->PassButtonAlwaysDisabled();
}
void ClassroomLevelViewController::SetPassButtonAlwaysDisabled(bool value) {
  if (auto* informer = Informer()) informer->SetPassButtonAlwaysDisabled(value);
}
bool ClassroomLevelViewController::ExitButtonAlwaysDisabled() const {
  auto* informer = Informer();
  return informer && informer->ExitButtonAlwaysDisabled();
}
void ClassroomLevelViewController::SetExitButtonAlwaysDisabled(bool value) {
  if (auto* informer = Informer()) informer->SetExitButtonAlwaysDisabled(value);
}
bool ClassroomLevelViewController::MusicToggleAlwaysDisabled() const {
  auto* informer = Informer();
  return informer && informer->MusicToggleAlwaysDisabled();
}
void ClassroomLevelViewController::SetMusicToggleAlwaysDisabled(bool value) {
  if (auto* informer = Informer()) informer->SetMusicToggleAlwaysDisabled(value);
}

void ClassroomLevelViewController::Init(std::int32_t count, bool preassesment, bool just4fun) {
  if (auto* informer = Informer()) informer->Init(count, preassesment, just4fun);
  // Must follow the informer's Init, because the states are written to the items created there.
  InitItemsState(count);
}

void ClassroomLevelViewController::InitItemsState(std::int32_t count) {
  // With count = 4, items 0, 1 and 2 become Empty and item 3 EndEmpty. With count = 0 the loop
  // does not run and index -1 is ignored by the informer.
  for (std::int32_t i = 0; i + 1 < count; ++i) SetItemState(i, ClassroomLevelState::Empty);
  SetItemState(count - 1, ClassroomLevelState::EndEmpty);
}

void ClassroomLevelViewController::SetItemState(std::int32_t index, ClassroomLevelState state) {
  if (auto* informer = Informer()) informer->SetItemState(index, state);
}

void ClassroomLevelViewController::SetItemState(std::int32_t index, ResultType result) {
  // Empty also serves as the look for a result outside the three cases.
  ClassroomLevelState state = ClassroomLevelState::Empty;
  switch (result) {
    case ResultType::Passed:
      state = ClassroomLevelState::Passed;
      break;
    case ResultType::Failed:
      state = ClassroomLevelState::Failed;
      break;
    case ResultType::Completed:
      state = ClassroomLevelState::Completed;
      break;
  }
  SetItemState(index, state);
}

void ClassroomLevelViewController::ChangeItemState(std::int32_t index, ClassroomLevelState state) {
  if (auto* informer = Informer()) informer->ChangeItemState(index, state);
}

void ClassroomLevelViewController::SetMode(Mode mode) {
  if (auto* informer = Informer()) informer->SetMode(mode);
}

void ClassroomLevelViewController::InitFAQ(const std::string& faqTitle, const std::string& faqText,
                                           const std::vector<ClassroomLevelViewInformer::NameValuePair>& params) {
  if (auto* informer = Informer()) informer->InitFAQ(faqTitle, faqText, params);
}

void ClassroomLevelViewController::ShowFaqPopup() {
  auto* informer = Informer();
  if (!informer) return;
  // The hand points at the FAQ button, so it is no longer needed once the popup opens.
  informer->ShowFaqButtonHelpHand(false);
  informer->ShowFaqPopup();
}

void ClassroomLevelViewController::HideFaqPopup() {
  if (auto* informer = Informer()) informer->HideFaqPopup();
}

void ClassroomLevelViewController::FocusFaqButton(bool focus) {
  auto* informer = Informer();
  if (!informer) return;
  informer->FocusFaqButton(focus);
  // The popup is closed for either value of focus, so the button is never focused behind an open
  // popup.
  informer->HideFaqPopup();
}

void ClassroomLevelViewController::ShowBubbleWithTid(Eng::Vector3 viewportPosition, BubbleDirectionType direction,
                                                     const std::string& textTid, float finalScale,
                                                     Action onComplete) {
  // Without an informer or a bubble the call is dropped together with onComplete, so a caller must
  // not depend on the callback in that case. ShowBubble and HideBubble behave the same way.
  auto* informer = Informer();
  if (informer && informer->Bubble())
    informer->Bubble()->ShowTextWithTid(viewportPosition, direction, textTid, std::move(onComplete), finalScale);
}

void ClassroomLevelViewController::ShowBubble(Eng::Vector3 viewportPosition, BubbleDirectionType direction,
                                              const std::string& text, std::optional<Eng::Color> color,
                                              std::optional<Eng::TextAlignmentOptions> alignment,
                                              float finalScale, Action onComplete) {
  auto* informer = Informer();
  if (informer && informer->Bubble())
    informer->Bubble()->ShowText(viewportPosition, direction, text, color, alignment, std::move(onComplete),
                                 finalScale);
}

void ClassroomLevelViewController::HideBubble(Action onComplete) {
  auto* informer = Informer();
  if (informer && informer->Bubble()) informer->Bubble()->Hide(std::move(onComplete));
}

void ClassroomLevelViewController::BlinkBubble(std::int32_t times, float duration) {
  auto* informer = Informer();
  if (informer && informer->Bubble()) informer->Bubble()->Blink(times, duration);
}

void ClassroomLevelViewController::EnableAcceptBtnGlow(bool glow) {
  if (auto* informer = Informer()) informer->EnableAcceptBtnGlow(glow);
}

void ClassroomLevelViewController::SetControlHidden(bool hidden, Action onComplete) {
  auto* informer = Informer();
  if (!informer) return;
  if (hidden) informer->SetScreenLockerShown(true);
  // The fade can outlive the controller, so the callback holds a weak reference and neither keeps
  // the controller alive nor touches a destroyed one. onComplete runs in both cases.
  auto weak = std::weak_ptr<IController>(weak_from_this());
  informer->SetControlHidden(hidden, [weak, hidden, onComplete] {
    auto self = std::dynamic_pointer_cast<ClassroomLevelViewController>(weak.lock());
    // The lock flag is read when the fade ends, not when it starts, so a SetScreenLocked(true)
    // made during the fade keeps the locker up.
    if (self && !hidden && !self->_screenIsLocked)
      if (auto* view = self->Informer()) view->SetScreenLockerShown(false);
    if (onComplete) onComplete();
  });
}

void ClassroomLevelViewController::SetScreenLocked(bool locked) {
  // Stored as well as shown, since SetControlHidden shares the same locker and uses this flag to
  // decide whether it may take it down.
  _screenIsLocked = locked;
  if (auto* informer = Informer()) informer->SetScreenLockerShown(locked);
}

void ClassroomLevelViewController::SetContentActive(bool active) {
  if (auto* informer = Informer()) informer->SetContentActive(active);
}

Eng::Handle<Eng::SceneObject> ClassroomLevelViewController::SetAdditionalEffect(
    const Eng::Handle<Eng::SceneObject>& effectTemplate) {
  auto* informer = Informer();
  return informer ? informer->SetAdditionalEffect(effectTemplate) : nullptr;
}

void ClassroomLevelViewController::ShowNextButtonHelpHand(bool show) {
  if (auto* informer = Informer()) informer->ShowNextButtonHelpHand(show);
}

void ClassroomLevelViewController::ShowFaqButtonHelpHand(bool show) {
  if (auto* informer = Informer()) informer->ShowFaqButtonHelpHand(show);
}

void ClassroomLevelViewController::SetVideoButtonEnabled(bool enable) {
  if (auto* informer = Informer()) informer->SetVideoButtonEnabled(enable);
}

void ClassroomLevelViewController::SetMusicEnabled(bool isEnabled) {
  if (auto* informer = Informer()) informer->SetMusicEnabled(isEnabled);
}

void ClassroomLevelViewController::CommandClose() {
  // The action runs before the base class closes the window, so the owner can still use the window
  // in it.
  if (OnCloseClickedAction) OnCloseClickedAction();
  WindowController::CommandClose();
}

void ClassroomLevelViewController::CommandSetMusicEnabled(bool isEnabled) {
  if (OnMusicToggledAction) OnMusicToggledAction(isEnabled);
}

// This and the commands below run the same actions as the informer's button handlers, but without
// their click sound or other side effects. CommandFAQ, for instance, neither ends the button focus
// nor raises OnFAQPressed.
void ClassroomLevelViewController::CommandFAQ() {
  if (OnFAQClickedAction) OnFAQClickedAction();
}
void ClassroomLevelViewController::CommandFAQPopup() {
  if (OnFAQPopupClickedAction) OnFAQPopupClickedAction();
}
void ClassroomLevelViewController::CommandPass() {
  if (OnPassClickedAction) OnPassClickedAction();
}
void ClassroomLevelViewController::CommandAccept() {
  if (OnAcceptClickedAction) OnAcceptClickedAction();
}
void ClassroomLevelViewController::CommandRestart() {
  if (OnRestartClickedAction) OnRestartClickedAction();
}
void ClassroomLevelViewController::CommandRestartFromVideo() {
  if (OnRestartFromVideoClickedAction) OnRestartFromVideoClickedAction();
}
void ClassroomLevelViewController::CommandPlayTutorialVideo() {
  if (OnPlayTutorialVideoAction) OnPlayTutorialVideoAction();
}

}  // namespace Halcyra::App::Classroom::Level::UI
