#pragma once
// The level screen: the window that frames a running classroom level. A row
// of progress items (one per activity), the accept, pass, restart, exit, FAQ
// and video buttons, a music toggle, an FAQ popup with the activity's
// explanation, a speech bubble placed over a point of the activity's scene,
// a screen locker that swallows input, help hands over the accept and FAQ
// buttons, and a holder for full-screen effects.
//
// The controller decides nothing about the level: it shows what the level
// runner and the activity tell it and reports button presses through its
// actions (an unset action makes its button do nothing beyond the click
// sound).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/controllers/controller_factory.h"
#include "appservices/controllers/window.h"
#include "classroom/framework/data/classroom_activity_data.h"
#include "classroom/framework/level/ui/classroom_level_types.h"
#include "engine/sound/sound.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/text_alignment.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_toggle.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/engine/ui/ui_layout.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "ui/localization/localized_text.h"

namespace Halcyra::App::Classroom::Level::UI {

class ClassroomLevelViewController;

// One progress item: one canvas group per look.
class ClassroomLevelItemInformer final : public Eng::Behaviour {
  SYSTEM_CLASS(ClassroomLevelItemInformer, "Halcyra.App.Classroom.Level.UI.ClassroomLevelItemInformer",
               Eng::Behaviour)

 public:
  static constexpr float kFadeDuration = 0.3f;

  static void Describe(auto& t) {
    using C = ClassroomLevelItemInformer;
    t.Field("_empty", &C::_empty)
        .Field("_passed", &C::_passed)
        .Field("_completed", &C::_completed)
        .Field("_failed", &C::_failed)
        .Field("_endEmpty", &C::_endEmpty)
        .Field("_current", &C::_current);
  }

  // The look at once: the state's group shown at alpha 1, the others hidden.
  void SetState(ClassroomLevelState state);
  // A 0.3 s cross-fade from the look shown to the state's look; a change to
  // the look already shown does nothing.
  void ChangeState(ClassroomLevelState state);
  // The look shown (none before the first state).
  std::optional<ClassroomLevelState> State() const;

 private:
  Eng::Handle<Eng::CanvasGroup> _empty;
  Eng::Handle<Eng::CanvasGroup> _passed;
  Eng::Handle<Eng::CanvasGroup> _completed;
  Eng::Handle<Eng::CanvasGroup> _failed;
  Eng::Handle<Eng::CanvasGroup> _endEmpty;
  Eng::Handle<Eng::CanvasGroup> _current;

  // The group of a state; none for a value outside the six.
  Eng::Handle<Eng::CanvasGroup> GroupOf(ClassroomLevelState state) const;
  Eng::Handle<Eng::CanvasGroup> _currentGroup;
};

// The speech bubble.
class ClassroomLevelBubbleInformer final : public Eng::Behaviour {
  SYSTEM_CLASS(ClassroomLevelBubbleInformer,
               "Halcyra.App.Classroom.Level.UI.ClassroomLevelBubbleInformer", Eng::Behaviour)

 public:
  using DirectionType = BubbleDirectionType;
  static constexpr float kFadeDuration = 0.3f;

  static void Describe(auto& t) {
    using C = ClassroomLevelBubbleInformer;
    t.Field("_canvasGroup", &C::_canvasGroup)
        .Field("_tail", &C::_tail)
        .Field("_localizedText", &C::_localizedText)
        .Field("_text", &C::_text)
        .Field("_rectTransform", &C::_rectTransform)
        .Field("_outline", &C::_outline);
  }

  // At a viewport position, with a localisation key.
  void ShowTextWithTid(Eng::Vector3 position, DirectionType direction, const std::string& textTid,
                       std::function<void()> onComplete, float finalScale);
  // At a viewport position, with plain text (rich-text centre alignment and
  // the label's own colour unless given).
  void ShowText(Eng::Vector3 position, DirectionType direction, const std::string& text,
                std::optional<Eng::Color> color, std::optional<Eng::TextAlignmentOptions> alignment,
                std::function<void()> onComplete, float finalScale);
  // Blinks the outline's alpha `times` times over `duration`.
  void Blink(std::int32_t times, float duration);
  // A hidden bubble ignores the call, onComplete included.
  void Hide(std::function<void()> onComplete);

 private:
  Eng::Handle<Eng::CanvasGroup> _canvasGroup;
  Eng::Handle<Eng::Transform> _tail;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> _localizedText;
  Eng::Handle<Eng::UIRichTextLabel> _text;
  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::Outline> _outline;

 protected:
  void Awake() override;

 private:
  void Show(DirectionType direction, std::optional<Eng::Color> color,
            std::function<void()> onComplete, float finalScale);
  void RebuildLayout();
  Eng::Color _textColor = Eng::Color::White();
  Tweening::TweenPtr _tweener;
  Tweening::TweenPtr _blinkTween;
};

// The window's view on its template.
class ClassroomLevelViewInformer final
    : public Halcyra::Gamelib::Informers::WindowInformer<ClassroomLevelViewController> {
  SYSTEM_CLASS(ClassroomLevelViewInformer, "Halcyra.App.Classroom.Level.UI.ClassroomLevelViewInformer",
               Halcyra::Gamelib::Informers::ComponentInformerBase)

 public:
  using Mode = ClassroomLevelViewMode;
  using NameValuePair = Quarn::Engine::Localization::NameValuePair;
  static constexpr float kControlFadeDuration = 0.3f;

  static void Describe(auto& t) {
    using C = ClassroomLevelViewInformer;
    t.Field("_itemPrefab", &C::_itemPrefab)
        .Field("_content", &C::_content)
        .Field("_faqButton", &C::_faqButton)
        .Field("_acceptButton", &C::_acceptButton)
        .Field("_passButton", &C::_passButton)
        .Field("_restartButton", &C::_restartButton)
        .Field("_restartInTutorialVideoButton", &C::_restartInTutorialVideoButton)
        .Field("_failButton", &C::_failButton)
        .Field("_exitButton", &C::_exitButton)
        .Field("_videoButton", &C::_videoButton)
        .Field("_musicToggle", &C::_musicToggle)
        .Field("_faqPopup", &C::_faqPopup)
        .Field("_controlGroup", &C::_controlGroup)
        .Field("_activitiesList", &C::_activitiesList)
        .Field("_faqTitle", &C::_faqTitle)
        .Field("_faqText", &C::_faqText)
        .Field("_replayScreenLocker", &C::_replayScreenLocker)
        .Field("_screenLocker", &C::_screenLocker)
        .Field("_additionalEffect", &C::_additionalEffect)
        .Field("_acceptButtonNormalStyle", &C::_acceptButtonNormalStyle)
        .Field("_acceptButtonGlowStyle", &C::_acceptButtonGlowStyle)
        .Field("_bubble", &C::_bubble)
        .Field("_acceptHelpHand", &C::_acceptHelpHand)
        .Field("_faqHelpHand", &C::_faqHelpHand)
        .Field("_shadePlane", &C::_shadePlane)
        .Field("_clickSound", &C::_clickSound)
        .Method("OnAcceptButtonPressedHandler", &C::OnAcceptButtonPressedHandler)
        .Method("OnPassButtonPressedHandler", &C::OnPassButtonPressedHandler)
        .Method("OnRestartButtonPressedHandler", &C::OnRestartButtonPressedHandler)
        .Method("OnRestartFromVideoButtonPressedHandler", &C::OnRestartFromVideoButtonPressedHandler)
        .Method("OnPlayTutorialVideoButtonPressedHandler", &C::OnPlayTutorialVideoButtonPressedHandler)
        .Method("OnFAQButtonPressedHandler", &C::OnFAQButtonPressedHandler)
        .Method("OnFaqPopupPressedHandler", &C::OnFaqPopupPressedHandler)
        .Method("OnCloseButtonClicked", &C::OnCloseButtonClicked);
  }

  bool IsSpectatorMode() const { return _isSpectatorMode; }
  void SetIsSpectatorMode(bool value) { _isSpectatorMode = value; }
  bool PassButtonAlwaysDisabled() const { return _passButtonAlwaysDisabled; }
  void SetPassButtonAlwaysDisabled(bool value) { _passButtonAlwaysDisabled = value; }
  bool ExitButtonAlwaysDisabled() const { return _exitButtonAlwaysDisabled; }
  void SetExitButtonAlwaysDisabled(bool value) { _exitButtonAlwaysDisabled = value; }
  bool MusicToggleAlwaysDisabled() const { return _musicToggleAlwaysDisabled; }
  void SetMusicToggleAlwaysDisabled(bool value) { _musicToggleAlwaysDisabled = value; }
  // Raised after each press of the FAQ button.
  System::Event<ClassroomLevelViewInformer*>& OnFAQPressed() { return _onFAQPressed; }
  // The help (FAQ) button, the help popup and the accept button, which a
  // child presses.
  const Eng::Handle<Eng::SceneObject>& FaqButton() const { return _faqButton; }
  const Eng::Handle<Eng::SceneObject>& AcceptButton() const { return _acceptButton; }
  const Eng::Handle<Eng::CanvasGroup>& FaqPopup() const { return _faqPopup; }
  const Eng::Handle<ClassroomLevelBubbleInformer>& Bubble() const { return _bubble; }
  const std::vector<Eng::Handle<ClassroomLevelItemInformer>>& Items() const { return _items; }

  // The progress row: the template item and count - 1 clones of it.
  void Init(std::int32_t count, bool preassesment, bool just4Fun);
  void SetItemState(std::int32_t index, ClassroomLevelState state);
  void ChangeItemState(std::int32_t index, ClassroomLevelState state);
  void SetMode(Mode mode);
  void InitFAQ(const std::string& faqTitle, const std::string& faqText,
               const std::vector<NameValuePair>& activityParams);
  void ShowFaqPopup();
  void HideFaqPopup();
  void FocusFaqButton(bool focus);
  void EnableAcceptBtnGlow(bool glow);
  // Completes a running control fade, then fades the controls out or in.
  void SetControlHidden(bool hidden, std::function<void()> onComplete);
  void SetScreenLockerShown(bool shown);
  void SetContentActive(bool active);
  Eng::Handle<Eng::SceneObject> SetAdditionalEffect(const Eng::Handle<Eng::SceneObject>& effectTemplate);
  void ShowNextButtonHelpHand(bool show);
  void ShowFaqButtonHelpHand(bool show);
  void SetVideoButtonEnabled(bool enable);
  // Sets the toggle without raising its change handler.
  void SetMusicEnabled(bool isEnabled);

  // Button handlers (each plays the click sound first, unless said).
  void OnAcceptButtonPressedHandler();
  void OnPassButtonPressedHandler();
  void OnRestartButtonPressedHandler();
  void OnRestartFromVideoButtonPressedHandler();
  void OnPlayTutorialVideoButtonPressedHandler();
  void OnFAQButtonPressedHandler();
  void OnFaqPopupPressedHandler();
  // No click sound.
  void OnMusicToggleHandler(bool isOn);
  // The window's close command first, then the click sound.
  void OnCloseButtonClicked() override;

 private:
  Eng::Handle<ClassroomLevelItemInformer> _itemPrefab;
  Eng::Handle<Eng::SceneObject> _content;
  Eng::Handle<Eng::SceneObject> _faqButton;
  Eng::Handle<Eng::SceneObject> _acceptButton;
  Eng::Handle<Eng::SceneObject> _passButton;
  Eng::Handle<Eng::SceneObject> _restartButton;
  Eng::Handle<Eng::SceneObject> _restartInTutorialVideoButton;
  Eng::Handle<Eng::SceneObject> _failButton;
  Eng::Handle<Eng::SceneObject> _exitButton;
  Eng::Handle<Eng::SceneObject> _videoButton;
  Eng::Handle<Eng::Toggle> _musicToggle;
  Eng::Handle<Eng::CanvasGroup> _faqPopup;
  Eng::Handle<Eng::CanvasGroup> _controlGroup;
  Eng::Handle<Eng::SceneObject> _activitiesList;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> _faqTitle;
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> _faqText;
  Eng::Handle<Eng::Image> _replayScreenLocker;
  Eng::Handle<Eng::Image> _screenLocker;
  Eng::Handle<Eng::Transform> _additionalEffect;
  Eng::Handle<Eng::SceneObject> _acceptButtonNormalStyle;
  Eng::Handle<Eng::SceneObject> _acceptButtonGlowStyle;
  Eng::Handle<ClassroomLevelBubbleInformer> _bubble;
  Eng::Handle<Eng::Animator> _acceptHelpHand;
  Eng::Handle<Eng::Animator> _faqHelpHand;
  Eng::Handle<Eng::SceneObject> _shadePlane;
  Eng::Handle<Quarn::Sound::AudioClipSound> _clickSound;

 protected:
  void Awake() override;

 private:
  void PlayClickSound();
  void BindButton(const Eng::Handle<Eng::SceneObject>& button, void (ClassroomLevelViewInformer::*handler)());
  Eng::Handle<ClassroomLevelItemInformer> GetItem(std::int32_t index) const;
  void AddItem();

  std::vector<Eng::Handle<ClassroomLevelItemInformer>> _items;
  bool _preassesment = false;
  Tweening::TweenPtr _faqPopupTweener;
  Eng::Handle<Eng::ContentSizeFitter> _faqContentSizeFilter;
  Tweening::TweenPtr _controlHiddenTweener;
  bool _isSpectatorMode = false;
  bool _passButtonAlwaysDisabled = false;
  bool _exitButtonAlwaysDisabled = false;
  bool _musicToggleAlwaysDisabled = true;
  bool _bound = false;
  System::Event<ClassroomLevelViewInformer*> _onFAQPressed;
};

// The window's controller.
class ClassroomLevelViewController final
    : public Halcyra::Gamelib::Controllers::WindowController<ClassroomLevelViewInformer,
                                                             ClassroomLevelViewController> {
  SYSTEM_CLASS(ClassroomLevelViewController,
               "Halcyra.App.Classroom.Level.UI.ClassroomLevelViewController",
               Halcyra::Gamelib::Controllers::ControllerBase<ClassroomLevelViewInformer>,
               Halcyra::Gamelib::Controllers::IWindowController)

 public:
  using Action = std::function<void()>;
  using Mode = ClassroomLevelViewMode;
  using ResultType = Data::ClassroomActivityResult::ResultType;
  using ControllerFactory = Halcyra::Gamelib::Controllers::ControllerFactory;

  static void Describe(auto& t) {
    t.AddAttribute(ControllerFactory::For<ClassroomLevelViewInformer>())
        .AddAttribute(ControllerFactory::Constructor<ClassroomLevelViewController, ClassroomLevelViewInformer>());
  }

  // Set by the owner; none by default.
  Action OnCloseClickedAction;
  Action OnPassClickedAction;
  Action OnAcceptClickedAction;
  Action OnRestartClickedAction;
  Action OnRestartFromVideoClickedAction;
  Action OnPlayTutorialVideoAction;
  Action OnFAQClickedAction;
  Action OnFAQPopupClickedAction;
  std::function<void(bool)> OnMusicToggledAction;

  bool PassButtonAlwaysDisabled() const;
  void SetPassButtonAlwaysDisabled(bool value);
  bool ExitButtonAlwaysDisabled() const;
  void SetExitButtonAlwaysDisabled(bool value);
  bool MusicToggleAlwaysDisabled() const;
  void SetMusicToggleAlwaysDisabled(bool value);
  bool IsScreenLocked() const { return _screenIsLocked; }

  void Init(std::int32_t count, bool preassesment, bool just4fun);
  // Items 0 to count - 2 Empty, item count - 1 EndEmpty.
  void InitItemsState(std::int32_t count);
  void SetItemState(std::int32_t index, ClassroomLevelState state);
  void SetItemState(std::int32_t index, ResultType result);
  void ChangeItemState(std::int32_t index, ClassroomLevelState state);
  void SetMode(Mode mode);
  void InitFAQ(const std::string& faqTitle, const std::string& faqText,
               const std::vector<ClassroomLevelViewInformer::NameValuePair>& activityParams);
  void ShowFaqPopup();
  void HideFaqPopup();
  void FocusFaqButton(bool focus);
  void ShowBubbleWithTid(Eng::Vector3 viewportPosition, BubbleDirectionType direction,
                         const std::string& textTid, float finalScale, Action onComplete);
  void ShowBubble(Eng::Vector3 viewportPosition, BubbleDirectionType direction, const std::string& text,
                  std::optional<Eng::Color> color, std::optional<Eng::TextAlignmentOptions> alignment,
                  float finalScale, Action onComplete);
  void HideBubble(Action onComplete);
  void BlinkBubble(std::int32_t times, float duration);
  void EnableAcceptBtnGlow(bool glow);
  // Hiding shows the screen locker at once; the fade ends with the controls
  // interactable when shown, and the locker hidden unless a lock was asked.
  void SetControlHidden(bool hidden, Action onComplete);
  void SetScreenLocked(bool locked);
  void SetContentActive(bool active);
  Eng::Handle<Eng::SceneObject> SetAdditionalEffect(const Eng::Handle<Eng::SceneObject>& effectTemplate);
  void ShowNextButtonHelpHand(bool show);
  void ShowFaqButtonHelpHand(bool show);
  void SetVideoButtonEnabled(bool enable);
  void SetMusicEnabled(bool isEnabled);

  // The close command: the close action, then the window closes once.
  void CommandClose() override;
  void CommandSetMusicEnabled(bool isEnabled);
  void CommandFAQ();
  void CommandFAQPopup();
  void CommandPass();
  void CommandAccept();
  void CommandRestart();
  void CommandRestartFromVideo();
  void CommandPlayTutorialVideo();

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit ClassroomLevelViewController(ClassroomLevelViewInformer* informer);

 private:
  bool _screenIsLocked = false;
};

}  // namespace Halcyra::App::Classroom::Level::UI
