#pragma once
// The colour-by-number activity's areas and paint drops.
//
//   area   its labels show its number; TryPaint(drop) starts from the first
//          sprite renderer's colour: right (the same number) tweens every
//          renderer to the drop's colour in 0.6 s (out-bounce) while the
//          labels fade out, and the area is completed; wrong tweens to the
//          drop's colour in 0.3 s and back to white in 0.3 s. A new paint
//          kills the running one. Painted(right) follows.
//   drop   a tap item: its surface's click (unless IsClickDisabled) gives
//          the screen position (z = 0) to OnHandlePointerClick, which raises
//          Click and then Select(true). Select sets the animator bool
//          "Selected", raises Selected(drop, byPlayer) and, by the player,
//          plays the select sound; a drop already selected does nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "platform/runtime/event.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/math/colour_by_number/velmora_color_by_number_activity.h"

namespace Halcyra::Velmora::Math::Activities::ColorByNumber {

class VelmoraColorByNumberPainterController;

class VelmoraColorByNumberItemController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraColorByNumberItemController,
               "Halcyra.Velmora.Math.Activities.ColorByNumber.VelmoraColorByNumberItemController",
               Quarn::Disposable::DisposableBase)

 public:
  static constexpr float RightDuration = 0.6f;
  static constexpr float WrongHalfDuration = 0.3f;
  using PaintedEvent = System::Event<bool>;

  explicit VelmoraColorByNumberItemController(Eng::Handle<VelmoraColorByNumberItemHierarchy> hierarchy);

  std::int32_t Number() const { return _hierarchy->Number; }
  const Eng::Handle<Eng::Collider2D>& Collider2D() const { return _hierarchy->Collider2D; }
  const Eng::Handle<VelmoraColorByNumberItemHierarchy>& Hierarchy() const { return _hierarchy; }
  bool IsCompleted() const { return _isCompleted; }
  PaintedEvent& Painted() { return _painted; }
  // Whether the area's hit shape holds the point (x, y).
  bool Contains(Eng::Vector3 point) const;

  void TryPaint(const VelmoraColorByNumberPainterController& selectedPainter);
  // Every sprite renderer of the area.
  void ChangeColor(Eng::Color color);
  // The alpha of every label of the area.
  void ChangeAlpha(float alpha);
  // The first label's world position (the area's own without a label).
  Eng::Vector3 GetHintClickPosition() const;
  // The first sprite renderer's colour (white without one).
  Eng::Color CurrentColor() const;

 private:
  Eng::Handle<VelmoraColorByNumberItemHierarchy> _hierarchy;
  Quarn::Disposable::DisposableToken<> _changeColor;
  bool _isCompleted = false;
  PaintedEvent _painted;
};

class VelmoraColorByNumberPainterController final : public Quarn::Disposable::DisposableBase,
                                                    public virtual IPointerClickController {
  SYSTEM_CLASS(VelmoraColorByNumberPainterController,
               "Halcyra.Velmora.Math.Activities.ColorByNumber.VelmoraColorByNumberPainterController",
               Quarn::Disposable::DisposableBase, IPointerClickController)

 public:
  using SelectedEvent = System::Event<VelmoraColorByNumberPainterController&, bool>;
  // The animator's "Selected" parameter, hashed once.
  static std::int32_t SelectedParameterId();

  explicit VelmoraColorByNumberPainterController(Eng::Handle<VelmoraColorByNumberPainterHierarchy> hierarchy);

  std::int32_t Number() const { return _hierarchy->Number; }
  Eng::Color Color() const { return _hierarchy->Color; }
  const Eng::Handle<VelmoraColorByNumberPainterHierarchy>& Hierarchy() const { return _hierarchy; }
  bool IsSelected() const { return _selected; }
  bool IsClickDisabled() const override { return _isClickDisabled; }
  void SetIsClickDisabled(bool value) override { _isClickDisabled = value; }
  PositionEvent& Click() override { return _click; }
  SelectedEvent& Selected() { return _selectedEvent; }

  void OnHandlePointerClick(Eng::Vector3 position) override;
  void Select(bool byPlayer);
  void Deselect();
  Eng::Vector3 GetHintClickPosition() const;
  // How many times the select sound played.
  int SelectSounds() const { return _selectSounds; }

 private:
  Eng::Handle<VelmoraColorByNumberPainterHierarchy> _hierarchy;
  bool _selected = false;
  bool _isClickDisabled = false;
  int _selectSounds = 0;
  PositionEvent _click;
  SelectedEvent _selectedEvent;
};

}  // namespace Halcyra::Velmora::Math::Activities::ColorByNumber
