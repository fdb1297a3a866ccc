#pragma once
// A mould of the paint-identical-forms activity, made from its group's
// mould template at one of the group's places.
//
//   made      the template instantiated (owned) at the place; both sand
//             sprites white with alpha 0; level 0
//   level     v in [0, 1]: the filling sand shows only while 0 < v < 1, at
//             local height lerp(MinY, MaxY, v); the full sand only at 1
//   Paint     "Paint" logged; a fill still running stops where it is; the
//             mould is painted from now on. The sand of the pourer's
//             colour is laid over the old one (0.2 s), the level rises to
//             1 in (1 - level) s, Painted is raised; a mould that is not a
//             target then drains in 1 s
//   Open      after the delay the mould sound, and the mould rises by 10
//             in 2 s
#include <cstdint>
#include <memory>

#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/math/paint_identical_forms/velmora_paint4_identical_forms_activity.h"

namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms {

class VelmoraFormPainterController;

class VelmoraPaint4IdenticalFormsItemController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraPaint4IdenticalFormsItemController,
               "Halcyra.Velmora.Math.Activities.Paint4IdenticalForms.VelmoraPaint4IdenticalFormsItemController",
               Quarn::Disposable::DisposableBase)

 public:
  using PaintedEvent = System::Event<VelmoraPaint4IdenticalFormsItemController&>;
  static constexpr float ChangeColorTime = 0.2f;
  static constexpr float DrainTime = 1.0f;
  static constexpr float OpenTime = 2.0f;
  static constexpr float OpenRise = 10.0f;

  VelmoraPaint4IdenticalFormsItemController(const Eng::Handle<Eng::SceneObject>& mouldTemplate, Eng::Vector3 position,
                                            bool isTarget);

  PaintedEvent Painted;

  const Eng::Handle<VelmoraPaint4IdenticalFormsItemHierarchy>& Hierarchy() const { return _hierarchy; }
  const Eng::Handle<Eng::SceneObject>& Instance() const { return _instance; }
  bool IsTarget() const { return _isTarget; }
  // Filled at least once (from the start of its first fill).
  bool IsPainted() const { return _isPainted; }
  // A fill has started and its judgement has not come yet.
  bool IsFilling() const { return _filling; }
  float FillLevel() const { return _fillLevel; }
  // The colour of the last fill (-1 before any).
  std::int32_t ColorIndex() const { return _colorIndex; }
  int SortingOrderCounter() const { return _sortingOrder; }
  Eng::Vector3 Position() const;
  Eng::Vector3 PainterPosition() const;

  bool IsOver(Eng::Vector3 point) const;
  void UpdateFillLevel(float value);
  void Paint(VelmoraFormPainterController& painter);
  // The pourer of the last fill (none before any).
  VelmoraFormPainterController* LastPainter() const { return _lastPainter; }
  // A fill that has not raised Painted yet ends at once, with its Painted
  // (and its drain).
  void FinishFill();
  void Open(float delay, const Eng::Handle<Eng::AudioSource>& moldTake);

 private:
  Tweening::SequencePtr DoChangeColor(const Eng::Handle<Eng::SceneObject>& go, const Eng::Handle<Eng::Sprite>& sprite);
  bool Alive() const { return _alive && *_alive; }

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraPaint4IdenticalFormsItemHierarchy> _hierarchy;
  bool _isTarget;
  bool _isPainted = false;
  bool _filling = false;
  float _fillLevel = 0.0f;
  std::int32_t _colorIndex = -1;
  Quarn::Disposable::DisposableToken<> _repaint;
  Tweening::TweenPtr _fill;
  VelmoraFormPainterController* _lastPainter = nullptr;
  int _sortingOrder = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms
