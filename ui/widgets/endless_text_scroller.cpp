#include "ui/widgets/endless_text_scroller.h"

#include <cmath>
#include <limits>

#include "engine/util/extensions.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_layout.h"

namespace Halcyra::App::Components::UI {

using namespace ::Eng;
namespace Ext = Halcyra::Lib::Extensions::Extensions;

void EndlessTextScroller::Awake() {
  if (_text) _textRectTransform = _text->GetComponent<RectTransform>();
}

void EndlessTextScroller::Start() { Restart(); }

void EndlessTextScroller::OnEnable() {
  if (!_disabled) return;
  Restart();
  _disabled = false;
}

void EndlessTextScroller::Restart() {
  if (_routine.IsRunning()) StopRoutine(_routine);
  _routine = StartRoutine(Process(_delay));
}

// The label against its parent's left edge at `inset`, sized by its rect's x.
void EndlessTextScroller::Place(float inset) {
  if (!_textRectTransform) return;
  _textRectTransform->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, inset,
                                                    _textRectTransform->Rect().X());
}

// One step per frame:
// 1. first step only: the canvases update; width, position 0 and text are
//    taken from the label;
// 2. a change (the label's properties-changed flag, another text, or a
//    preferred width off by more than the smallest float) takes them again,
//    puts the label at inset 0 and removes the clone;
// 3. a label wider than the scroll area gets its clone; while the pause
//    lasts the position stays 0 and the pause shrinks by the frame time,
//    afterwards the position grows by speed x frame time; the label sits at
//    inset fmod(-position, width);
// 4. otherwise no clone, inset 0.
Routine EndlessTextScroller::Process(float delay) {
  CanvasUpdates::ForceUpdateCanvases();
  float width = 0.0f;
  float scrollPosition = 0.0f;
  std::string text;
  if (_text) {
    width = _text->PreferredWidth();
    text = _text->Text();
  }
  for (;;) {
    UIRichTextLabel* label = _text.Get();
    if (label && _scrollArea) {
      const float preferred = label->PreferredWidth();
      if (label->HavePropertiesChanged() || label->Text() != text ||
          std::fabs(preferred - width) > std::numeric_limits<float>::denorm_min()) {
        width = preferred;
        scrollPosition = 0.0f;
        text = label->Text();
        Place(0.0f);
        if (_clone) RemoveClone();
      }
      if (_scrollArea->Rect().Width() < width) {
        if (!_clone) CreateClone(width);
        if (delay > 0.0f) {
          scrollPosition = 0.0f;
          delay -= Time::DeltaTime();
        } else {
          scrollPosition += _scrollSpeed * Time::DeltaTime();
        }
        Place(std::fmod(-scrollPosition, width));
      } else {
        if (_clone) RemoveClone();
        Place(0.0f);
      }
    }
    co_await NextFrame{};
  }
}

void EndlessTextScroller::CreateClone(float width) {
  if (!_text || !_textRectTransform) return;
  Handle<SceneObject> copy = Instantiate(*_text->Owner());
  _clone = copy->GetComponent<UIRichTextLabel>();
  auto rect = copy->GetComponent<RectTransform>();
  if (rect) {
    rect->SetParent(_textRectTransform.Get(), false);
    rect->SetLocalScale(Vector3::One());
    Ext::SetWidth(*rect, Ext::GetWidth(*_textRectTransform));
    const Vector3 local = rect->LocalPosition();
    rect->SetLocalPosition(Vector3(local.x + width, 0.0f, local.z));
  }
  for (auto& behaviour : copy->GetComponents<Behaviour>())
    if (behaviour.Get() != static_cast<Behaviour*>(_clone.Get())) Object::Destroy(behaviour.Get());
}

void EndlessTextScroller::RemoveClone() {
  if (_clone) {
    SceneObject* object = _clone->Owner();
    object->TransformPtr()->SetParent(static_cast<Transform*>(nullptr));
    Object::Destroy(object);
  }
  _clone = Handle<UIRichTextLabel>();
}

}  // namespace Halcyra::App::Components::UI
