/*
 * Runs one die from rattling in the cup to being tapped or shrunk away. Construction starts a
 * repeating contact check that plays rattles. SetEnabled swaps it for the tap handler, the shrink
 * and a steady pull toward the slot. A local click and a replayed one both end in
 * OnHandlePointerClick, which raises the events the activity listens to. Each running tween sits
 * in its own field and is swapped through Replace, and the callbacks that use the die first check
 * the shared _alive flag, which disposal drops.
 */
#include "velmora/math/dice_cup/velmora_find_numbers_cubes_item_controller.h"

#include "platform/engine/assets/content.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/ui/event_system.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes {

namespace {
// The body's angle in (-180, 180].
float SignedAngle(float degrees) {
  while (degrees > 180.0f) degrees -= 360.0f;
  while (degrees <= -180.0f) degrees += 360.0f;
  // For example, 270 becomes -90 and -180 becomes 180, so a turn back to upright takes the shorter
  // way round.
  return degrees;
}
}  // namespace

// Each die takes one draw from the shared generator here, so the order in which dice are built is
// part of the drawn sequence and must match on all devices.
VelmoraFindNumbersCubesItemController::VelmoraFindNumbersCubesItemController(Setup setup)
    : _setup(std::move(setup)) {
  if (!_setup.hierarchy) throw System::ArgumentNullException("hierarchy");
  const auto& h = _setup.hierarchy;
  if (h->SpriteRenderer) h->SpriteRenderer->SetSpriteObject(_setup.face);
  // The rattle: an interval drawn once, then a look at the contacts at every
  // interval until the die is enabled.
  _rattleInterval = Eng::Random::Range(MinRattleInterval, MaxRattleInterval);
  // The timer's callback holds a bare this; the weak pointer expires on disposal and turns a late
  // call into a no-op.
  std::weak_ptr<bool> alive = _alive;
  _rattle = Tweening::Virtual(0.0f, 1.0f, _rattleInterval, [](float) {})
                ->SetLoops(-1)
                ->SetUpdate(true)
                ->OnStepComplete([this, alive] {
                  if (!alive.expired()) CheckCollisions();
                });
  // The flag goes first, so a callback that fires while the tweens are being killed already sees
  // the die as gone. The button's handlers are cleared only if SetEnabled had set one.
  AddDisposable([this] {
    _alive.reset();
    for (auto* tween : {&_rattle, &_scale, &_glide, &_glow})
      if (*tween) (*tween)->Kill();
    if (_enabled && _setup.hierarchy->Button) _setup.hierarchy->Button->PointerClick.Clear();
  });
}

Eng::Transform* VelmoraFindNumbersCubesItemController::Position() const {
  const auto& central = _setup.hierarchy->Central;
  return central ? central->GetTransform().Get() : _setup.hierarchy->GetTransform().Get();
}

// Here slot is a tween field, not the die's resting place. The old tween is killed before the new
// one is stored, so two never drive the same property; passing null just stops it.
void VelmoraFindNumbersCubesItemController::Replace(Tweening::TweenPtr& slot, Tweening::TweenPtr tween) {
  if (slot) slot->Kill();
  slot = std::move(tween);
}

void VelmoraFindNumbersCubesItemController::CheckCollisions() {
  const auto& central = _setup.hierarchy->Central;
  if (!central) return;
  // Only a rise counts: looks of 0, 2, 2, 1, 2 contacts give two rattles, at the first 2 and the
  // last.
  const int contacts = central->ContactCount();
  // Which rattle is this device's own choice: the moments depend on its own
  // physics, so the shared generator stays out of it.
  if (contacts > _lastContacts && !_setup.shortSounds.empty()) {
    const auto& clip = _setup.shortSounds[static_cast<std::size_t>(
        Eng::Device::Current().VisualRandom().Range(0, static_cast<std::int32_t>(_setup.shortSounds.size())))];
    ++_rattles;
    if (_setup.sound && clip) _setup.sound->PlayOneShot(clip);
  }
  _lastContacts = contacts;
}

void VelmoraFindNumbersCubesItemController::SetEnabled() {
  if (_enabled) return;
  _enabled = true;
  Replace(_rattle, nullptr);
  const auto& h = _setup.hierarchy;
  if (h->ButtonSceneObject) h->ButtonSceneObject->SetActive(true);
  if (h->Button) {
    std::weak_ptr<bool> alive = _alive;
    h->Button->PointerClick.Assign([this, alive](const Eng::PointerEventDataPtr& e) {
      if (!alive.expired()) HandlePointerClicked(e);
    });
  }
  // Set before the body check, so a die without a body can still be tapped.
  _isActive = true;
  const auto& central = h->Central;
  if (!central) return;
  central->SetGravityScale(0.0f);
  central->SetLinearDrag(EnabledDrag);
  central->SetAngularDrag(EnabledDrag);
  Eng::Handle<Eng::Rigidbody2D> body = central;
  Replace(_scale, Tweening::Scale(central->GetTransform().Get(), EnabledScale, ShrinkTime)
                      ->SetEase(Tweening::Ease::Linear)
                      ->SetUpdate(Tweening::UpdateType::Fixed)
                      ->OnComplete([body] {
                        if (!body) return;
                        // From here the die only takes taps: it no longer
                        // pushes or is pushed by the other dice and the
                        // cup's walls on its way to its place.
                        const int layer = Eng::LayerMask::NameToLayer("ClickableOnly");
                        // A negative index means the project has no such layer; the die then keeps
                        // its own, and its colliders still become triggers.
                        if (layer >= 0) body->Owner()->SetLayer(layer);
                        for (const auto& collider : body->GetComponentsInChildren<Eng::Collider2D>(true))
                          collider->SetIsTrigger(true);
                      }));
  std::weak_ptr<bool> alive = _alive;
  // The tween's value is ignored; it only serves as an endless per-physics-step call.
  Replace(_glide, Tweening::Virtual(0.0f, 1.0f, 1.0f,
                                    [this, alive](float) {
                                      if (!alive.expired()) PushToSlot();
                                    })
                      ->SetLoops(-1)
                      ->SetUpdate(Tweening::UpdateType::Fixed));
}

void VelmoraFindNumbersCubesItemController::PushToSlot() {
  const auto& central = _setup.hierarchy->Central;
  if (!central) return;
  // The push equals the remaining offset, so it fades on approach while the drag damps the motion:
  // from (1, 0) to a slot at (3, 1) it is (2, 1).
  central->AddForce(_setup.slot - central->Position(), Eng::ForceMode2D::Impulse);
  central->AddTorque(-SignedAngle(central->Rotation()), Eng::ForceMode2D::Impulse);
}

void VelmoraFindNumbersCubesItemController::HandlePointerClicked(const Eng::PointerEventDataPtr& e) {
  // Only local clicks stop here; replayed taps enter at OnHandlePointerClick and still count.
  if (_isClickDisabled) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  OnHandlePointerClick(Eng::Vector3(p.x, p.y, 0.0f));
}

void VelmoraFindNumbersCubesItemController::OnHandlePointerClick(Eng::Vector3 position) {
  // A die is judged once.
  if (_tapped) return;
  // Must come before the lines below: letting the dice out calls SetEnabled, which would show the
  // tap area and mark the die active again.
  if (!_enabled && _beforeFirstTap) _beforeFirstTap();
  // Set before the events, so a listener that taps the die again is ignored.
  _tapped = true;
  _click.Raise(position);
  _isActive = false;
  if (_setup.hierarchy->ButtonSceneObject) _setup.hierarchy->ButtonSceneObject->SetActive(false);
  _selected.Raise(*this);
}

void VelmoraFindNumbersCubesItemController::EnableGlow() {
  const auto& glow = _setup.hierarchy->GlowSpriteRenderer;
  if (!glow) return;
  glow->Owner()->SetActive(true);
  Eng::Color color = _setup.isTarget ? _setup.hierarchy->CorrectGlowColor : _setup.hierarchy->NotCorrectGlowColor;
  // Starts transparent, so the first fade rises from nothing; one pulse lasts 0.7 s up and 0.7 s
  // down, 1.4 s in all.
  color.a = 0.0f;
  glow->SetColor(color);
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Fade(glow.Get(), 1.0f, GlowHalfPeriod)->SetEase(Tweening::Ease::Linear));
  sequence->Append(Tweening::Fade(glow.Get(), 0.0f, GlowHalfPeriod)->SetEase(Tweening::Ease::Linear));
  Replace(_glow, sequence->SetLoops(-1));
}

void VelmoraFindNumbersCubesItemController::Hide() {
  _hiding = true;
  // A die on its way out is no longer tapped.
  _isActive = false;
  if (_setup.hierarchy->ButtonSceneObject) _setup.hierarchy->ButtonSceneObject->SetActive(false);
  const auto& central = _setup.hierarchy->Central;
  if (!central) return;
  Eng::Handle<Eng::Rigidbody2D> body = central;
  // Sharing _scale with the shrink to 0.8 ends that one if it is still running, so the two don't
  // fight over the size.
  Replace(_scale, Tweening::Scale(central->GetTransform().Get(), 0.0f, HideTime)
                      ->SetEase(Tweening::Ease::InBack)
                      ->OnComplete([body] {
                        if (body) body->Owner()->SetActive(false);
                      }));
}

}  // namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes
