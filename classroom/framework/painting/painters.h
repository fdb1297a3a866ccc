#pragma once
// Painters over a drawing canvas. PainterBase keeps the canvas, the camera
// that turns screen points into world points, the pencil and the lock, and
// raises Draw when a stroke or tap begins and EndDraw (zones touched, world
// points of the changed pixels) when it ends. FillPainter is its one kind:
// a tap on the drawing zone fills the tapped zone with the pencil and the
// colour fades in over 0.5 s.
//
// Every fill, a local tap's or one replayed on a watching device
// (FillZoneAndApplyMarkedPixelChanges), first completes the running fade
// and clears the changed-pixel flags, so every device reports and shows the
// same pixels for the same fills.
#include <cstdint>
#include <memory>
#include <vector>

#include "classroom/framework/painting/drawing_canvas.h"
#include "classroom/framework/widgets/button_2d.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector_int.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/disposable.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"

namespace Halcyra::App::Classroom::Activities {

class PainterBase : public System::IDisposable {
  SYSTEM_CLASS(PainterBase, "Halcyra.App.Classroom.Activities.PainterBase", System::Object)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  struct DrawingPencil {
    SYSTEM_STRUCT(DrawingPencil, "Halcyra.App.Classroom.Activities.PainterBase+DrawingPencil")
    static void Describe(auto& t) {
      t.Field("Sprite", &DrawingPencil::Sprite)
          .Field("Color", &DrawingPencil::Color)
          .Field("Pattern", &DrawingPencil::Pattern)
          .Field("HasSparkles", &DrawingPencil::HasSparkles);
    }
    std::string Sprite;
    Eng::Color Color = Eng::Color::White();
    Eng::Handle<Eng::Texture2D> Pattern;
    bool HasSparkles = false;
  };

  PainterBase(Eng::SpriteRenderer& outline, Eng::Handle<Eng::Texture2D> drawingTexture,
              const std::vector<Eng::Vector2Int>& backgroundSeedPoints, Eng::Handle<Eng::Camera> camera);
  ~PainterBase() override = default;
  PainterBase(const PainterBase&) = delete;
  PainterBase& operator=(const PainterBase&) = delete;

  // (volume) a stroke or tap began.
  System::Event<float> Draw;
  // (zones touched, world points of the changed pixels) a stroke or fill ended.
  System::Event<const std::vector<int>&, const std::vector<Eng::Vector3>&> EndDraw;

  // --- virtual operations, in the order of their slots ---
  void Dispose() override;
  virtual void InvokeBeginDraw(const Eng::PointerEventDataPtr& eventData) = 0;
  virtual void InvokeDraw(const Eng::PointerEventDataPtr& eventData) = 0;
  virtual void InvokeEndDraw(const Eng::PointerEventDataPtr& eventData) = 0;

  void SetPencil(const DrawingPencil& pencil);
  void SetLocked(bool locked) { Locked = locked; }
  void Clear() { _canvas->Clear(); }
  void InvokeDraw(float volume) { Draw.Raise(volume); }
  void InvokeEndDraw(const std::vector<int>& zoneIds, const std::vector<Eng::Vector3>& points) {
    EndDraw.Raise(zoneIds, points);
  }
  // The canvas's texture position of the camera's world point at the screen point.
  Eng::Vector2 GetTexturePosition(Eng::Vector2 screenPoint) const;

  std::vector<Eng::Vector3> GetZoneWorldPoints(int zone) const { return _canvas->GetZoneWorldPoints(zone); }
  Eng::Handle<Eng::Sprite> GetSpriteWithWhiteZones() { return _canvas->GetSpriteWithWhiteZones(); }
  std::vector<int> GetDrawnZones() const { return _canvas->GetDrawnZones(); }
  const Eng::Handle<Eng::Texture2D>& DrawingTexture() const { return _canvas->DrawingTexture(); }
  const Eng::Handle<Eng::Sprite>& DrawingSprite() const { return _canvas->DrawingSprite(); }
  int TotalZoneCount() const { return _canvas->TotalZoneCount(); }
  DrawingCanvas& Canvas() const { return *_canvas; }

  const DrawingPencil& Pencil() const { return _pencil; }
  Eng::Color32 CurrentColor;
  Eng::Handle<Eng::Texture2D> PencilTexture;
  std::vector<Eng::Color32> PencilTextureBuffer;
  bool Locked = false;

 protected:
  std::unique_ptr<DrawingCanvas> _canvas;
  Eng::Handle<Eng::Camera> _camera;
  DrawingPencil _pencil;
};

class FillPainter final : public PainterBase {
  SYSTEM_CLASS(FillPainter, "Halcyra.App.Classroom.Activities.FillPainter", PainterBase)

 public:
  static constexpr float kFadeDuration = 0.5f;
  static constexpr int kFillReach = 512;

  FillPainter(Eng::SpriteRenderer& outline, Eng::Handle<PointerEventProxyComponent> drawingZone,
              Eng::Handle<Eng::Texture2D> drawingTexture, const std::vector<Eng::Vector2Int>& backgroundSeedPoints,
              Eng::Handle<Eng::Camera> camera);
  ~FillPainter() override;

  // (painter, pixel point, zone) a fill was made.
  System::Event<FillPainter*, Eng::Vector2Int, int> OnFillZoneAndApplyMarkedChanges;
  // Taps are ignored (the synchroniser sets it on watching devices).
  bool IsDisabled = false;

  using PainterBase::InvokeDraw;
  using PainterBase::InvokeEndDraw;
  void Dispose() override;
  void InvokeBeginDraw(const Eng::PointerEventDataPtr&) override {}
  void InvokeDraw(const Eng::PointerEventDataPtr&) override {}
  void InvokeEndDraw(const Eng::PointerEventDataPtr&) override {}

  // The tap at a screen point (what the drawing zone's pointer-down does).
  void OnPointerDown(Eng::Vector2 screenPoint);
  // The fill and its fade; the replay entry for fills received online.
  void FillZoneAndApplyMarkedPixelChanges(Eng::Vector2Int center, int zone);
  // The nearest drawable zone at the world point's texture position.
  int GetZone(Eng::Vector3 worldPoint) const;

  int CurrentDrawingZone() const { return _currentDrawingZone; }
  const std::vector<bool>& Discarded() const { return _discarded; }
  bool IsFading() const { return _fadeTween && _fadeTween->IsActive(); }

 private:
  void CompleteFade();

  int _currentDrawingZone = 0;
  Tweening::TweenPtr _fadeTween;
  std::vector<bool> _discarded;
  System::SubscriptionPtr _pointerDown;
};

}  // namespace Halcyra::App::Classroom::Activities
