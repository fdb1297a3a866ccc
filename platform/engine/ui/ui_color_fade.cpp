// The graphic's colour cross-fade (declared in ui_graphics.h).
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_graphics.h"

namespace Eng {

namespace {

// Without useAlpha the starting alpha is kept and only the colour channels move.
Color Mix(Color from, Color to, float t, bool useAlpha) {
  Color c = Color::Lerp(from, to, t);
  if (!useAlpha) c.a = from.a;
  return c;
}

// The parameters are taken by value because the coroutine outlives the call that starts it.
Routine Fade(Handle<CanvasRenderer> renderer, Color from, Color to, float duration, bool ignoreTimeScale,
             bool useAlpha) {
  float elapsed = 0.0f;
  while (elapsed < duration) {
    elapsed += ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    const float t = elapsed / duration;
    // The handle is tested at each step, as the renderer may go away during the fade. The last
    // step can overshoot, so t is clamped: 0.04 s steps over 0.1 s give 0.4, 0.8, then 1.2 cut to
    // 1.
    if (renderer) renderer->SetColor(Mix(from, to, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t), useAlpha));
    co_await NextFrame{};
  }
  if (renderer) renderer->SetColor(Mix(from, to, 1.0f, useAlpha));
}

}  // namespace

void Graphic::CrossFadeColor(Eng::Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha) {
  Handle<CanvasRenderer> renderer = GetCanvasRenderer();
  // Stops the earlier fade so that two never write the same renderer; the new one starts from the
  // colour reached so far.
  if (_colorFade.IsRunning()) StopRoutine(_colorFade);
  _colorFade = RoutineHandle();
  const Eng::Color from = renderer->GetColor();
  if (duration <= 0.0f || !Owner() || !Owner()->ActiveInHierarchy()) {
    renderer->SetColor(Mix(from, targetColor, 1.0f, useAlpha));
    return;
  }
  _colorFade = StartRoutine(Fade(renderer, from, targetColor, duration, ignoreTimeScale, useAlpha));
}

}  // namespace Eng
