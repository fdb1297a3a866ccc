/*
 * Runs one mould from creation to its opening: it shows sand at a level between 0 and 1, refills
 * it in a pourer's colour and reports when the fill is complete. Paint builds a single tween
 * sequence from two DoChangeColor layers, a rise and, for a mould that is no target, a drain; the
 * rise and the drain both go through UpdateFillLevel. The stored level is what lets a new Paint
 * continue from where an interrupted one stopped. The alive flag, cleared on disposal, keeps
 * callbacks that hold a raw pointer from touching a mould that is gone.
 */
#include "velmora/math/paint_identical_forms/velmora_paint4_identical_forms_item_controller.h"

#include <utility>
#include <vector>

#include "core/log_util.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_catch_up.h"
#include "velmora/math/paint_identical_forms/velmora_form_painter_controller.h"

namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms {

namespace {
// White leaves a sprite's own colours untinted, so a fade only has to raise alpha.
const Eng::Color kClear(1.0f, 1.0f, 1.0f, 0.0f);
}  // namespace

VelmoraPaint4IdenticalFormsItemController::VelmoraPaint4IdenticalFormsItemController(
    const Eng::Handle<Eng::SceneObject>& mouldTemplate, Eng::Vector3 position, bool isTarget)
    : _isTarget(isTarget) {
  if (!mouldTemplate) throw System::ArgumentNullException("mouldTemplate");
  _instance = Eng::Instantiate(*mouldTemplate);
  _instance->GetTransform()->SetPosition(position);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraPaint4IdenticalFormsItemHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException("The mould template has no VelmoraPaint4IdenticalFormsItemHierarchy.");
  // The tweens' callbacks die with the mould.
  AddDisposable([alive = _alive] { *alive = false; });
  // The template's own renderers stay transparent from here on. The visible sand is the child
  // layers DoChangeColor adds, which follow these objects' position and active state.
  if (_hierarchy->FillingSpriteRenderer) _hierarchy->FillingSpriteRenderer->SetColor(kClear);
  if (_hierarchy->FullFillSpriteRenderer) _hierarchy->FullFillSpriteRenderer->SetColor(kClear);
  UpdateFillLevel(0.0f);
}

Eng::Vector3 VelmoraPaint4IdenticalFormsItemController::Position() const {
  return _hierarchy->Form ? _hierarchy->Form->Position() : _instance->GetTransform()->Position();
}

// Falls back from the marker to the form, and from there to the instance's root.
Eng::Vector3 VelmoraPaint4IdenticalFormsItemController::PainterPosition() const {
  return _hierarchy->PainterPosition ? _hierarchy->PainterPosition->Position() : Position();
}

// Only x and y count; a mould without a fill zone is never hit.
bool VelmoraPaint4IdenticalFormsItemController::IsOver(Eng::Vector3 point) const {
  return _hierarchy->FillZone && _hierarchy->FillZone->OverlapPoint(Eng::Vector2(point.x, point.y));
}

void VelmoraPaint4IdenticalFormsItemController::UpdateFillLevel(float value) {
  _fillLevel = value;
  if (const auto& filling = _hierarchy->FillingSpriteRenderer) {
    // At exactly 0 neither sand shows and at 1 only the full one does. With MinY -2 and MaxY 2, a
    // level of 0.25 puts the filling at local y -1.
    const bool shown = value > 0.0f && value < 1.0f;
    filling->GetSceneObject()->SetActive(shown);
    if (shown) {
      const auto transform = filling->GetTransform();
      Eng::Vector3 local = transform->LocalPosition();
      local.y = Eng::EngineMath::Lerp(_hierarchy->MinY, _hierarchy->MaxY, value);
      transform->SetLocalPosition(local);
    }
  }
  if (const auto& full = _hierarchy->FullFillSpriteRenderer) full->GetSceneObject()->SetActive(value >= 1.0f);
}

Tweening::SequencePtr VelmoraPaint4IdenticalFormsItemController::DoChangeColor(const Eng::Handle<Eng::SceneObject>& go,
                                                                            const Eng::Handle<Eng::Sprite>& sprite) {
  // Paint calls this twice, so a first fill uses orders 1 and 2. A repaint that cuts it short goes
  // on with 3 and 4 and so lies above the unfinished layers.
  ++_sortingOrder;
  auto sequence = Tweening::NewSequence();
  if (!go) return sequence;
  // What shows now is hidden once the new sand has faded in.
  std::vector<Eng::Handle<Eng::SpriteRenderer>> previous = go->GetComponentsInChildren<Eng::SpriteRenderer>(true);
  auto own = go->GetComponent<Eng::SpriteRenderer>();
  auto layer = Eng::SceneObject::Create("Sand");
  auto renderer = layer->AddComponent<Eng::SpriteRenderer>();
  if (sprite) renderer->SetSpriteObject(sprite);
  renderer->SetColor(kClear);
  renderer->SetSortingOrder(_sortingOrder);
  if (own) renderer->SetSortingLayerName(own->SortingLayerName());
  layer->GetTransform()->SetParent(go->GetTransform().Get(), false);
  layer->SetActive(true);
  sequence->Append(Tweening::Fade(renderer.Get(), 1.0f, ChangeColorTime));
  // The list was taken before the new layer existed, so that layer is spared. It includes inactive
  // children and layers left half faded by an interrupted change.
  sequence->AppendCallback([previous] {
    for (const auto& old : previous)
      if (old) old->SetColor(kClear);
  });
  return sequence;
}

void VelmoraPaint4IdenticalFormsItemController::Paint(VelmoraFormPainterController& painter) {
  Quarn::LogUtil::Log("Paint");
  // Stopping the old sequence also drops its pending Painted, so an interrupted fill is not
  // reported.
  _repaint.DisposeValue();
  _lastPainter = &painter;
  _isPainted = true;
  _filling = true;
  _colorIndex = painter.ColorIndex();
  Eng::Handle<Eng::Sprite> fillingSprite;
  Eng::Handle<Eng::Sprite> fullSprite;
  const auto index = painter.ColorIndex();
  // For a colour without sand both sprites stay empty, yet the sequence still runs and Painted is
  // still raised.
  if (index >= 0 && static_cast<std::size_t>(index) < _hierarchy->FormFill.size()) {
    fillingSprite = _hierarchy->FormFill[static_cast<std::size_t>(index)].FillingSprite;
    fullSprite = _hierarchy->FormFill[static_cast<std::size_t>(index)].FullFillSprite;
  } else {
    Quarn::LogUtil::LogError("[VelmoraPaint4IdenticalForms] The mould has no sand of colour " + std::to_string(index) +
                             ".");
  }
  auto sequence = Tweening::NewSequence();
  sequence->Append(DoChangeColor(_hierarchy->FillingSpriteRenderer ? _hierarchy->FillingSpriteRenderer->GetSceneObject()
                                                                   : Eng::Handle<Eng::SceneObject>(),
                                 fillingSprite));
  // Joined, so both layers fade during the same 0.2 s and the rise starts after them.
  sequence->Join(DoChangeColor(_hierarchy->FullFillSpriteRenderer ? _hierarchy->FullFillSpriteRenderer->GetSceneObject()
                                                                  : Eng::Handle<Eng::SceneObject>(),
                               fullSprite));
  std::weak_ptr<bool> weak = _alive;
  auto living = [weak] {
    auto alive = weak.lock();
    return alive && *alive;
  };
  // The rise keeps a constant speed: from level 0.4 it takes 0.6 s, and Painted comes 0.8 s after
  // Paint with the fade.
  sequence->Append(Tweening::Virtual(_fillLevel, 1.0f, 1.0f - _fillLevel, [this, living](float v) {
    if (living()) UpdateFillLevel(v);
  }));
  sequence->AppendCallback([this, living] {
    if (!living()) return;
    // Cleared before the event, so handlers see the fill as done and a FinishFill called from one
    // does nothing.
    _filling = false;
    Painted.Raise(*this);
  });
  // The drain follows Painted, so judging does not wait for it. The mould still counts as painted
  // once empty.
  if (!_isTarget)
    sequence->Append(Tweening::Virtual(1.0f, 0.0f, DrainTime, [this, living](float v) {
      if (living()) UpdateFillLevel(v);
    }));
  // Reached only when the sequence runs to its end; a repaint before that keeps counting upwards.
  sequence->AppendCallback([this, living] {
    if (living()) _sortingOrder = 0;
  });
  _repaint.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
  _fill = sequence;
}

// The flag also covers a mould never painted, which has no fill to land.
void VelmoraPaint4IdenticalFormsItemController::FinishFill() {
  // Up to Painted only: a fill done already leaves its drain to the clock.
  if (_filling) LandNow(_fill);
}

void VelmoraPaint4IdenticalFormsItemController::Open(float delay, const Eng::Handle<Eng::AudioSource>& moldTake) {
  std::weak_ptr<bool> weak = _alive;
  auto sequence = Tweening::NewSequence();
  sequence->AppendInterval(delay);
  sequence->AppendCallback([weak, moldTake] {
    auto alive = weak.lock();
    if (alive && *alive && moldTake && moldTake->Clip()) moldTake->PlayOneShot(moldTake->Clip());
  });
  // The move is relative, so a form at local y 3 ends at 13. It starts together with the sound;
  // without a form only the sound is left.
  if (_hierarchy->Form)
    sequence->Append(
        Tweening::LocalMove(_hierarchy->Form.Get(), Eng::Vector3(0.0f, OpenRise, 0.0f), OpenTime)->SetRelative(true));
  AddDisposable(Tweening::TweenPtr(sequence));
}

}  // namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms
