/*
 * Holds the template's scene references and turns simple calls into changes on them. Start
 * connects the skip button to SkipTutorialClicked, and OnDestroy releases that subscription and
 * the hand's sequence. The finger calls go through StartMove, which owns the only repeating work;
 * the other calls act once and return.
 */
#pragma once
// The main menu's tutorial guide: a pointing hand moves again and again from
// a draggable cat toward a target while an arrow grows from the cat, a click
// hand can be shown, voice clips play, and the skip button is reported.
//
// One hand sequence at most: every StartMove kills (without completing) the
// running one. The sequence's callbacks reach the guide through a handle, and
// the guide kills its sequence when it is destroyed.
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "engine/behaviours/small_behaviours.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"

namespace Halcyra::App::Components::UI {

class MainMenuTutorialCat : public Eng::Behaviour {
  SYSTEM_CLASS(MainMenuTutorialCat, "Halcyra.App.Components.UI.MainMenuTutorialCat",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using C = MainMenuTutorialCat;
    // The strings are the names under which the template's values are stored, so they must keep
    // their exact spelling, including "_arrowHeadLenght", even if a member is renamed.
    t.Field("_mouseCatcher", &C::_mouseCatcher)
        .Field("_audioSource", &C::_audioSource)
        .Field("_draggableCat", &C::_draggableCat)
        .Field("_draggableCatCollider2D", &C::_draggableCatCollider2D)
        .Field("_draggableCatAnimator", &C::_draggableCatAnimator)
        .Field("_constantMovements", &C::_constantMovements)
        .Field("_tutorialHand", &C::_tutorialHand)
        .Field("_tutorialHandAnimator", &C::_tutorialHandAnimator)
        .Field("_clickHand", &C::_clickHand)
        .Field("_arrowHeadLenght", &C::_arrowHeadLenght)
        .Field("_arrowLineRenderer", &C::_arrowLineRenderer)
        .Field("_arrow", &C::_arrow)
        .Field("_arrowEnd", &C::_arrowEnd)
        .Field("_mainPanel", &C::_mainPanel)
        .Field("_skipTutorialButton", &C::_skipTutorialButton)
        .Field("CurrentTutorialStep", &C::CurrentTutorialStep);
  }

  MainMenuTutorialCat() = default;

  Eng::Handle<Eng::SceneObject> MouseCatcher() const { return _mouseCatcher; }
  Eng::Handle<Eng::AudioSource> AudioSource() const { return _audioSource; }
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> DraggableCat() const { return _draggableCat; }
  Eng::Handle<Eng::Collider2D> DraggableCatCollider2D() const { return _draggableCatCollider2D; }
  Eng::Handle<Eng::Animator> DraggableCatAnimator() const { return _draggableCatAnimator; }

  void SetEnableMovements(bool value);
  // Also grows the arrow on the first trip, which ShowFinger does not; StopMoveFinger ends it and
  // hides the arrow.
  void ShowAndMoveFinger(Eng::Vector3 target);
  void ShowFinger(Eng::Vector3 target);
  void HideFinger();
  void StopMoveFinger();
  void ShowClickHand(Eng::Vector3 position);
  void HideClickHand();
  void PlayTutorialSound(Eng::Handle<Eng::AudioClip> clip);
  void FadeLastSound();
  void SetEnabled(bool value);
  void SetSkipTutorialEnabled(bool value);
  void SetCamera(Eng::Camera* camera);

  // With firstTime the arrow grows before the hand sets off. The sequence calls this again with
  // false, so the arrow is drawn once per request.
  void StartMove(Eng::Vector3 target, bool firstTime);
  void RedrawArrow(Eng::Vector3 target, float fraction);
  const Tweening::SequencePtr& TutorialHandSequence() const { return _tutorialHandSequence; }

  int CurrentTutorialStep = 0;
  // Raised on a click of the skip button, and only if somebody has subscribed.
  System::Event<> SkipTutorialClicked;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void KillSequence();
  void SetHandBool(const char* name, bool value);
  // The zero vector when no cat is set, so the hand and arrow then start at the origin.
  Eng::Vector3 CatPosition() const;

  // Empty while no trip is running; HideFinger and StopMoveFinger use that to tell whether there
  // are animator flags to clear.
  Tweening::SequencePtr _tutorialHandSequence;
  // Stays empty without a skip button, hence the check in OnDestroy.
  System::SubscriptionPtr _skipSubscription;

  // Serialised fields, in order.
  Eng::Handle<Eng::SceneObject> _mouseCatcher;
  Eng::Handle<Eng::AudioSource> _audioSource;
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> _draggableCat;
  Eng::Handle<Eng::Collider2D> _draggableCatCollider2D;
  Eng::Handle<Eng::Animator> _draggableCatAnimator;
  std::vector<Eng::Handle<Halcyra::Lib::Util::ConstantMovement>> _constantMovements;
  Eng::Handle<Eng::SceneObject> _tutorialHand;
  // Receives the "Shown" and "Wavy" flags; its object also carries the mesh renderer that
  // ShowFinger and HideFinger switch.
  Eng::Handle<Eng::Animator> _tutorialHandAnimator;
  Eng::Handle<Eng::SceneObject> _clickHand;
  // Taken off the line's length so that the line stops short of the head at _arrowEnd.
  float _arrowHeadLenght = 0.0f;
  Eng::Handle<Eng::LineRenderer> _arrowLineRenderer;
  Eng::Handle<Eng::SceneObject> _arrow;
  Eng::Handle<Eng::Transform> _arrowEnd;
  Eng::Handle<Eng::SceneObject> _mainPanel;
  // SetCamera works only if this button's object also has an Anchor2Camera; otherwise the call
  // does nothing.
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> _skipTutorialButton;
};

}  // namespace Halcyra::App::Components::UI
