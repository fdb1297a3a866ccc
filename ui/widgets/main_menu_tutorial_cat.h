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
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/collider_2d.h"
#include "platform/engine/component.h"
#include "platform/engine/mesh_renderer.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/event.h"
#include "platform/tween/tween.h"

namespace Halcyra::App::Components::UI {

class MainMenuTutorialCat : public ::Engine::Behaviour {
 public:
  MainMenuTutorialCat() = default;

  ::Engine::Handle<::Engine::SceneObject> MouseCatcher() const { return _mouseCatcher; }
  ::Engine::Handle<::Engine::AudioSource> AudioSource() const { return _audioSource; }
  ::Engine::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> DraggableCat() const { return _draggableCat; }
  ::Engine::Handle<::Engine::Collider2D> DraggableCatCollider2D() const { return _draggableCatCollider2D; }
  ::Engine::Handle<::Engine::Animator> DraggableCatAnimator() const { return _draggableCatAnimator; }

  void SetEnableMovements(bool value);
  void ShowAndMoveFinger(::Engine::Vector3 target);
  void ShowFinger(::Engine::Vector3 target);
  void HideFinger();
  void StopMoveFinger();
  void ShowClickHand(::Engine::Vector3 position);
  void HideClickHand();
  void PlayTutorialSound(::Engine::Handle<::Engine::AudioClip> clip);
  void FadeLastSound();
  void SetEnabled(bool value);
  void SetSkipTutorialEnabled(bool value);
  void SetCamera(::Engine::Camera* camera);

  void StartMove(::Engine::Vector3 target, bool firstTime);
  void RedrawArrow(::Engine::Vector3 target, float fraction);
  const Tweening::SequencePtr& TutorialHandSequence() const { return _tutorialHandSequence; }

  // Serialised fields, in order.
  ::Engine::Handle<::Engine::SceneObject> _mouseCatcher;
  ::Engine::Handle<::Engine::AudioSource> _audioSource;
  ::Engine::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> _draggableCat;
  ::Engine::Handle<::Engine::Collider2D> _draggableCatCollider2D;
  ::Engine::Handle<::Engine::Animator> _draggableCatAnimator;
  std::vector<::Engine::Handle<Halcyra::Lib::Util::ConstantMovement>> _constantMovements;
  ::Engine::Handle<::Engine::SceneObject> _tutorialHand;
  ::Engine::Handle<::Engine::Animator> _tutorialHandAnimator;
  ::Engine::Handle<::Engine::SceneObject> _clickHand;
  float _arrowHeadLenght = 0.0f;
  ::Engine::Handle<::Engine::LineRenderer> _arrowLineRenderer;
  ::Engine::Handle<::Engine::SceneObject> _arrow;
  ::Engine::Handle<::Engine::Transform> _arrowEnd;
  ::Engine::Handle<::Engine::SceneObject> _mainPanel;
  ::Engine::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> _skipTutorialButton;
  int CurrentTutorialStep = 0;
  System::Event<> SkipTutorialClicked;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void KillSequence();
  void SetHandBool(const char* name, bool value);
  ::Engine::Vector3 CatPosition() const;

  Tweening::SequencePtr _tutorialHandSequence;
  System::SubscriptionPtr _skipSubscription;
};

}  // namespace Halcyra::App::Components::UI
