#pragma once
// A marquee: scrolls a UI rich-text label sideways without end while it is
// wider than its scroll area, after a pause, with a copy of the label one
// text width to its right closing the gap.
//
// The routine Process(delay) runs one step per frame (Routines phase) while
// the object is active; see endless_text_scroller.cpp for the steps. It is
// started on start and again on each enable that follows a disable; the
// routine still running from before (a disable of the component alone does
// not stop routines) is stopped first, so one routine runs at a time.
#include <string>

#include "platform/engine/scene/component.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Components::UI {

class EndlessTextScroller : public Eng::Behaviour {
  SYSTEM_CLASS(EndlessTextScroller, "Halcyra.App.Components.UI.EndlessTextScroller",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_text", &EndlessTextScroller::_text)
        .Field("_scrollArea", &EndlessTextScroller::_scrollArea)
        .Field("_delay", &EndlessTextScroller::_delay)
        .Field("_scrollSpeed", &EndlessTextScroller::_scrollSpeed);
  }

  EndlessTextScroller() = default;

  void CreateClone(float width);
  void RemoveClone();
  Eng::Handle<Eng::UIRichTextLabel> Clone() const { return _clone; }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override { _disabled = true; }

 private:
  Eng::Routine Process(float delay);
  void Restart();
  void Place(float inset);

  Eng::Handle<Eng::RectTransform> _textRectTransform;
  Eng::Handle<Eng::UIRichTextLabel> _clone;
  bool _disabled = false;
  Eng::RoutineHandle _routine;

  // Serialised fields.
  Eng::Handle<Eng::UIRichTextLabel> _text;
  Eng::Handle<Eng::RectTransform> _scrollArea;
  float _delay = 2.0f;
  float _scrollSpeed = 40.0f;
};

}  // namespace Halcyra::App::Components::UI
