#pragma once
// The informer of the UI root: a component singleton that names the root's
// panels, its full-screen fade image, its camera and its canvas scaler, all
// set in the UI root's template.
#include "appservices/controllers/informer.h"
#include "engine/component_singleton.h"
#include "platform/engine/camera.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ui_canvas_scaler.h"
#include "platform/engine/ui_graphics.h"

namespace Halcyra::Gamelib::UI {

class UIInformerBase : public Quarn::ComponentSingleton<UIInformerBase>,
                       public virtual Informers::IInformer {
 public:
  // Seconds.
  float FadeDuration() const { return _fadeDuration; }
  ::Engine::Handle<::Engine::RectTransform> HUDPanel() const { return _hudPanel; }
  ::Engine::Handle<::Engine::RectTransform> ForegroundPanel() const { return _foregroundPanel; }
  ::Engine::Handle<::Engine::Image> FadeoutImage() const { return _fadeoutImage; }
  ::Engine::Handle<::Engine::Camera> UICamera() const { return _uiCamera; }
  ::Engine::Handle<::Engine::RectTransform> FrontPanel() const { return _frontPanel; }
  ::Engine::Handle<::Engine::CanvasScaler> CanvasScaler() const { return _canvasScaler; }

  // Serialised fields.
  float _fadeDuration = 0.5f;
  ::Engine::Handle<::Engine::RectTransform> _hudPanel;
  ::Engine::Handle<::Engine::RectTransform> _foregroundPanel;
  ::Engine::Handle<::Engine::Image> _fadeoutImage;
  ::Engine::Handle<::Engine::Camera> _uiCamera;
  ::Engine::Handle<::Engine::RectTransform> _frontPanel;
  ::Engine::Handle<::Engine::CanvasScaler> _canvasScaler;
};

}  // namespace Halcyra::Gamelib::UI
