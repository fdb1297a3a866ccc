/*
 * Runs the guide's hand, arrow, click hand and sound. StartMove is the centre: it builds a timed
 * sequence whose last callback calls StartMove again, so the hand repeats its trip until
 * KillSequence stops it. RedrawArrow is driven by that sequence on the first trip only. Optional
 * parts are checked before use, so a guide with some of them unset still runs the rest.
 */
#include "ui/widgets/main_menu_tutorial_cat.h"

#include <algorithm>

#include "core/numeric/vector2_util.h"
#include "engine/behaviours/draggable_camera.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Components::UI {

using namespace ::Eng;

void MainMenuTutorialCat::Start() {
  if (!_skipTutorialButton) return;
  Handle<MainMenuTutorialCat> self(this);
  _skipSubscription = _skipTutorialButton->PointerClick.Subscribe([self](const PointerEventDataPtr&) {
    if (self && self->SkipTutorialClicked.Count() > 0) self->SkipTutorialClicked.Raise();
  });
}

void MainMenuTutorialCat::OnDestroy() {
  if (_skipSubscription) _skipSubscription->Dispose();
  KillSequence();
}

// The member is cleared before Kill, so code reached from Kill finds no current sequence. The
// local keeps hold of it meanwhile, which matters because StartMove also comes here from a
// callback of the very sequence being killed.
void MainMenuTutorialCat::KillSequence() {
  if (!_tutorialHandSequence) return;
  auto sequence = std::move(_tutorialHandSequence);
  _tutorialHandSequence.reset();
  sequence->Kill(false);
}

void MainMenuTutorialCat::SetHandBool(const char* name, bool value) {
  if (_tutorialHandAnimator) _tutorialHandAnimator->SetBool(name, value);
}

Vector3 MainMenuTutorialCat::CatPosition() const {
  return _draggableCat ? _draggableCat->Owner()->TransformPtr()->Position() : Vector3();
}

void MainMenuTutorialCat::SetEnableMovements(bool value) {
  for (auto& movement : _constantMovements)
    if (movement) movement->SetEnabled(value);
}

// Switches the whole hand object on, the counterpart of StopMoveFinger. ShowFinger and HideFinger
// switch only the renderer, so the two pairs do not undo each other.
void MainMenuTutorialCat::ShowAndMoveFinger(Vector3 target) {
  if (_tutorialHand) _tutorialHand->SetActive(true);
  StartMove(target, true);
}

void MainMenuTutorialCat::ShowFinger(Vector3 target) {
  if (_tutorialHandAnimator)
    if (auto renderer = _tutorialHandAnimator->GetComponent<MeshRenderer>()) renderer->SetEnabled(true);
  StartMove(target, false);
}

void MainMenuTutorialCat::HideFinger() {
  if (_tutorialHandAnimator)
    if (auto renderer = _tutorialHandAnimator->GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
  if (_tutorialHandSequence) {
    // A killed sequence never reaches its remaining callbacks, so the animator flags they would
    // have cleared are cleared here.
    KillSequence();
    SetHandBool("Shown", false);
    SetHandBool("Wavy", false);
  }
}

void MainMenuTutorialCat::StopMoveFinger() {
  if (_arrow) _arrow->SetActive(false);
  if (_tutorialHandSequence) {
    KillSequence();
    SetHandBool("Shown", false);
    SetHandBool("Wavy", false);
    if (_tutorialHand) _tutorialHand->SetActive(false);
  }
}

void MainMenuTutorialCat::ShowClickHand(Vector3 position) {
  if (!_clickHand) return;
  _clickHand->SetActive(true);
  if (auto animator = _clickHand->GetComponentInChildren<Animator>()) animator->SetTrigger("Show");
  _clickHand->TransformPtr()->SetPosition(position);
}

void MainMenuTutorialCat::HideClickHand() {
  if (!_clickHand) return;
  if (auto animator = _clickHand->GetComponentInChildren<Animator>(true)) animator->SetTrigger("Hide");
  _clickHand->SetActive(false);
}

void MainMenuTutorialCat::PlayTutorialSound(Handle<AudioClip> clip) {
  if (!_audioSource) return;
  _audioSource->SetClip(std::move(clip));
  _audioSource->Play();
}

// Cuts the clip off at once, with no change of volume.
void MainMenuTutorialCat::FadeLastSound() {
  if (_audioSource) _audioSource->Stop();
}

// Shows or hides the main panel's object; the component's own enabled state is not touched here.
void MainMenuTutorialCat::SetEnabled(bool value) {
  if (_mainPanel) _mainPanel->SetActive(value);
}

void MainMenuTutorialCat::SetSkipTutorialEnabled(bool value) {
  if (_skipTutorialButton) _skipTutorialButton->Owner()->SetActive(value);
}

void MainMenuTutorialCat::SetCamera(Camera* camera) {
  if (!_skipTutorialButton) return;
  if (auto anchor = _skipTutorialButton->GetComponent<Halcyra::Lib::Cameras::Anchor2Camera>())
    anchor->SetAnchoredCamera(camera);
}

// A first trip takes 2 s of arrow growth, 2 s of hand movement and a 1 s pause; later trips skip
// the growth and take 3 s. Each round builds a new sequence, so the hand starts from where the cat
// is by then.
void MainMenuTutorialCat::StartMove(Vector3 target, bool firstTime) {
  KillSequence();
  if (_tutorialHand) _tutorialHand->TransformPtr()->SetPosition(CatPosition());
  Handle<MainMenuTutorialCat> self(this);
  auto sequence = Tweening::Sequence::Create();
  _tutorialHandSequence = sequence;
  sequence->AppendCallback([self] {
    if (self) self->SetHandBool("Shown", true);
  });
  if (firstTime) {
    // Gives the arrow its shape for this target before the tween's first step makes it visible;
    // otherwise the previous arrow could flash up.
    RedrawArrow(target, 0.2f);
    SetHandBool("Wavy", true);
    sequence->Append(Tweening::Virtual(0.2f, 1.0f, 2.0f, [self, target](float value) {
      if (!self) return;
      if (self->_arrow) self->_arrow->SetActive(true);
      self->RedrawArrow(target, value);
    }));
    sequence->AppendCallback([self] {
      if (self) self->SetHandBool("Wavy", false);
    });
  }
  if (_tutorialHand)
    sequence->Append(Tweening::Move(_tutorialHand->TransformPtr(), target, 2.0f)->SetEase(Tweening::Ease::InOutQuad));
  sequence->AppendCallback([self] {
    if (self) self->SetHandBool("Shown", false);
  });
  sequence->AppendInterval(1.0f);
  sequence->AppendCallback([self, target] {
    if (self) self->StartMove(target, false);
  });
}

// Draws the arrow from the cat over the given fraction of the way. For a target (3, 4) away and a
// head length of 0.5, fraction 1 puts the head at distance 5 and ends the line at 4.5.
void MainMenuTutorialCat::RedrawArrow(Vector3 target, float fraction) {
  const Vector3 p = CatPosition();
  // The target's depth is ignored, so the arrow stays at the cat's z.
  const Vector3 d(target.x - p.x, target.y - p.y, 0.0f);
  const Vector3 u = d.Normalized();
  // Without the lower bound of 0, a short arrow's line would run backwards from the cat.
  const float length = std::max(0.0f, d.Magnitude() * fraction - _arrowHeadLenght);
  if (_arrowEnd) {
    _arrowEnd->SetLocalRotation(
        Quaternion::Euler(0.0f, 0.0f, Quarn::Vector2Util::SignedAngleDeg(Vector2(d.x, d.y), Vector2(1.0f, 0.0f))));
    _arrowEnd->SetPosition(p + d * fraction);
  }
  if (!_arrowLineRenderer) return;
  constexpr int kPoints = 20;
  _arrowLineRenderer->SetPositionCount(kPoints);
  // Twenty points have 19 gaps, so dividing by 19 puts the last point exactly at the full length.
  for (int i = 0; i < kPoints; ++i)
    _arrowLineRenderer->SetPosition(i, p + u * length * static_cast<float>(i) / 19.0f);
}

}  // namespace Halcyra::App::Components::UI
