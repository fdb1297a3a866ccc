/*
 * Turns a pointer-down on the drawing zone into a zone fill: the screen point goes through the
 * camera to a world point, then to a canvas pixel, then to the nearest zone, whose pixels are
 * painted and faded in. Taps and replayed fills share FillZoneAndApplyMarkedPixelChanges, which
 * takes its colour from the state SetPencil leaves behind, so the pencil must be set before the
 * fill it is meant for. The fade tween, one flag per canvas pixel and the current zone carry over
 * from one fill to the next.
 */
#include "classroom/framework/painting/painters.h"

#include <algorithm>

#include "core/log_util.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Eng::Color32;

PainterBase::PainterBase(Eng::SpriteRenderer& outline, Eng::Handle<Eng::Texture2D> drawingTexture,
                         const std::vector<Eng::Vector2Int>& backgroundSeedPoints, Eng::Handle<Eng::Camera> camera)
    : _canvas(std::make_unique<DrawingCanvas>(outline, std::move(drawingTexture), backgroundSeedPoints)),
      _camera(std::move(camera)) {}

void PainterBase::Dispose() {
  if (_canvas) _canvas->Dispose();
}

// Without a pattern the buffer becomes four white pixels, so the fill's multiplication gives the
// plain pencil colour. A given pattern is used through its handle, so the filter mode is set on
// the caller's own texture.
void PainterBase::SetPencil(const DrawingPencil& pencil) {
  CurrentColor = Color32(pencil.Color);
  if (pencil.Pattern) {
    PencilTexture = pencil.Pattern;
    PencilTexture->SetFilterMode(Eng::FilterMode::Point);
    PencilTextureBuffer = PencilTexture->GetPixels32();
  } else {
    PencilTexture = Eng::Texture2D::Create(2, 2, "Pencil");
    PencilTexture->SetFilterMode(Eng::FilterMode::Point);
    PencilTextureBuffer.assign(4, Color32(255, 255, 255, 255));
  }
  _pencil = pencil;
}

Eng::Vector2 PainterBase::GetTexturePosition(Eng::Vector2 screenPoint) const {
  const Eng::Vector3 world = _camera ? _camera->ScreenToWorldPoint(Eng::Vector3(screenPoint.x, screenPoint.y, 0.0f))
                                     : Eng::Vector3(screenPoint.x, screenPoint.y, 0.0f);
  return _canvas->GetCurrentTexturePosition(world);
}

// ------------------------------------------------------------------ fill painter

FillPainter::FillPainter(Eng::SpriteRenderer& outline, Eng::Handle<PointerEventProxyComponent> drawingZone,
                         Eng::Handle<Eng::Texture2D> drawingTexture,
                         const std::vector<Eng::Vector2Int>& backgroundSeedPoints, Eng::Handle<Eng::Camera> camera)
    : PainterBase(outline, std::move(drawingTexture), backgroundSeedPoints, std::move(camera)) {
  if (drawingZone)
    _pointerDown = drawingZone->PointerDown.Subscribe([this](const Eng::PointerEventDataPtr& eventData) {
      if (eventData) OnPointerDown(eventData->Position());
    });
  _discarded.assign(static_cast<std::size_t>(_canvas->BufferLength()), false);
}

FillPainter::~FillPainter() {
  if (_fadeTween && _fadeTween->IsActive()) _fadeTween->Kill();
}

// The subscription goes first, so no tap from the drawing zone can start a fill on a disposed
// canvas.
void FillPainter::Dispose() {
  if (_pointerDown) _pointerDown->Dispose();
  _pointerDown = nullptr;
  PainterBase::Dispose();
  if (_fadeTween && _fadeTween->IsActive()) _fadeTween->Kill();
  _fadeTween = nullptr;
}

void FillPainter::CompleteFade() {
  if (_fadeTween && _fadeTween->IsActive()) _fadeTween->Complete();
  _fadeTween = nullptr;
}

void FillPainter::OnPointerDown(Eng::Vector2 screenPoint) {
  if (IsDisabled || Locked) return;
  CompleteFade();
  std::fill(_discarded.begin(), _discarded.end(), false);
  // Raised before the zone is known, so a tap that fills nothing still raises Draw, and no EndDraw
  // follows it.
  InvokeDraw(1.0f);
  const Eng::Vector2 position = GetTexturePosition(screenPoint);
  const Eng::Vector2Int point(static_cast<int>(position.x), static_cast<int>(position.y));
  const int zone = _canvas->SeekNearestDrawableZone(point.x, point.y);
  _currentDrawingZone = zone;
  Quarn::LogUtil::DebugLog(System::Format("Zone = {0} Point {1};{2}", zone, point.x, point.y));
  // Zone 1 is the background, or the first zone found when there are no seeds, and -1 means no
  // zone is near enough; neither is filled.
  if (zone >= 2) FillZoneAndApplyMarkedPixelChanges(point, zone);
}

void FillPainter::FillZoneAndApplyMarkedPixelChanges(Eng::Vector2Int center, int zone) {
  CompleteFade();
  std::fill(_discarded.begin(), _discarded.end(), false);
  _currentDrawingZone = zone;
  DrawingCanvas& canvas = *_canvas;
  const int patternWidth = PencilTexture ? PencilTexture->Width() : 1;
  const int patternHeight = PencilTexture ? PencilTexture->Height() : 1;
  const bool hasPattern = !PencilTextureBuffer.empty();
  const Eng::Color pencil = _pencil.Color;
  // The box reaches kFillReach pixels each way and is cut to the canvas. With center.x 30 on a
  // picture 110 pixels wide, -482 to 542 becomes 0 to 109. Zone pixels outside the box are not
  // painted.
  const int x0 = std::max(0, center.x - kFillReach), x1 = std::min(canvas.Width() - 1, center.x + kFillReach);
  const int y0 = std::max(0, center.y - kFillReach), y1 = std::min(canvas.Height() - 1, center.y + kFillReach);
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) {
      if (canvas.GetZoneAtPoint(x, y) != zone) continue;
      _discarded[static_cast<std::size_t>(canvas.GetIndexInBuffer(x, y))] = true;
      const Color32 pattern =
          hasPattern ? PencilTextureBuffer[static_cast<std::size_t>((x % patternWidth) + (y % patternHeight) * patternWidth)]
                     : Color32(255, 255, 255, 255);
      Color32 color = pattern;
      if (!_pencil.HasSparkles) {
        const Eng::Color p = pattern;
        // Alpha is scaled by 255 so that a pattern pixel with any alpha at all comes out opaque: a
        // byte of 1 is 1/255, which gives 1.0.
        color = Color32(Eng::Color(p.r * pencil.r, p.g * pencil.g, p.b * pencil.b, p.a * 255.0f));
      }
      canvas.MarkPixelToChange(x, y, color, true);
    }
  std::vector<Eng::Vector3> points;
  for (std::size_t i = 0; i < _discarded.size(); ++i)
    if (_discarded[i]) points.push_back(canvas.GetPixelPosition(static_cast<int>(i)));
  canvas.ApplyMarkedPixelChanges();
  DrawingCanvas* target = &canvas;
  // The target buffer already holds the final colours; the tween only brings the displayed ones
  // towards them.
  _fadeTween = Tweening::Virtual(0.0f, 1.0f, kFadeDuration, [target](float value) { target->ApplyFade(value); });
  InvokeEndDraw(std::vector<int>{zone}, points);
  OnFillZoneAndApplyMarkedChanges.Raise(this, center, zone);
}

int FillPainter::GetZone(Eng::Vector3 worldPoint) const {
  const Eng::Vector2 position = _canvas->GetCurrentTexturePosition(worldPoint);
  return _canvas->SeekNearestDrawableZone(static_cast<int>(position.x), static_cast<int>(position.y));
}

}  // namespace Halcyra::App::Classroom::Activities
