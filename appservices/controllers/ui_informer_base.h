#pragma once
// The informer of the UI root: a component singleton that names the root's
// panels, its full-screen fade image, its camera and its canvas scaler, all
// set in the UI root's template.
#include "appservices/controllers/informer.h"
#include "engine/component_singleton.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/ui/ui_canvas_scaler.h"
#include "platform/engine/ui/ui_graphics.h"

namespace Halcyra::Gamelib::UI {

class UIInformerBase : public Quarn::ComponentSingleton<UIInformerBase>,
                       public virtual Informers::IInformer {
  // A component singleton registers with the engine's behaviour as its base.
  SYSTEM_CLASS(UIInformerBase, "Halcyra.Gamelib.UI.UIInformerBase", Eng::Behaviour, Informers::IInformer)

 public:
  // Seconds.
  float FadeDuration() const { return _fadeDuration; }
  Eng::Handle<Eng::RectTransform> HUDPanel() const { return _hudPanel; }
  Eng::Handle<Eng::RectTransform> ForegroundPanel() const { return _foregroundPanel; }
  Eng::Handle<Eng::Image> FadeoutImage() const { return _fadeoutImage; }
  Eng::Handle<Eng::Camera> UICamera() const { return _uiCamera; }
  Eng::Handle<Eng::RectTransform> FrontPanel() const { return _frontPanel; }
  Eng::Handle<Eng::CanvasScaler> CanvasScaler() const { return _canvasScaler; }

  // Protected in the member table: an application's own UI root informer
  // derives from this one, and its template sets these fields.
  static void Describe(auto& t) {
    const System::MemberOptions hidden{.access = System::MemberAccess::Protected};
    t.Field("_fadeDuration", &UIInformerBase::_fadeDuration, hidden)
        .Field("_hudPanel", &UIInformerBase::_hudPanel, hidden)
        .Field("_foregroundPanel", &UIInformerBase::_foregroundPanel, hidden)
        .Field("_fadeoutImage", &UIInformerBase::_fadeoutImage, hidden)
        .Field("_uiCamera", &UIInformerBase::_uiCamera, hidden)
        .Field("_frontPanel", &UIInformerBase::_frontPanel, hidden)
        .Field("_canvasScaler", &UIInformerBase::_canvasScaler, hidden);
  }

 private:
  // Serialised fields, set in the UI root's template.
  float _fadeDuration = 0.5f;
  Eng::Handle<Eng::RectTransform> _hudPanel;
  Eng::Handle<Eng::RectTransform> _foregroundPanel;
  Eng::Handle<Eng::Image> _fadeoutImage;
  Eng::Handle<Eng::Camera> _uiCamera;
  Eng::Handle<Eng::RectTransform> _frontPanel;
  Eng::Handle<Eng::CanvasScaler> _canvasScaler;
};

}  // namespace Halcyra::Gamelib::UI
