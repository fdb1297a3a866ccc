#pragma once
// The root component of one digit template of the number tracing activity:
// its traceable layer, its animator (triggers "Open" and "Move_out" at the
// end of a completed try), the mask shown while the help hand points along
// a stroke, where the number's speech bubble shows, and the sound played
// when the whole activity is completed.
#include "classroom/framework/tracing/math_drawing_number_layer_component.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities::DrawingNumber {

class MathDrawingNumberDescriptor : public Eng::Behaviour {
  SYSTEM_CLASS(MathDrawingNumberDescriptor,
               "Halcyra.App.Classroom.Activities.DrawingNumber.MathDrawingNumberDescriptor", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_drawingLayerComponent", &MathDrawingNumberDescriptor::_drawingLayerComponent)
        .Field("_animator", &MathDrawingNumberDescriptor::_animator)
        .Field("_showAllMask", &MathDrawingNumberDescriptor::_showAllMask)
        .Field("_bubblePosition", &MathDrawingNumberDescriptor::_bubblePosition)
        .Field("_completeSound", &MathDrawingNumberDescriptor::_completeSound);
  }

  MathDrawingNumberDescriptor() { SetReceivesFrameCalls(false); }

  const Eng::Handle<MathDrawingNumberLayerComponent>& DrawingLayer() const { return _drawingLayerComponent; }
  const Eng::Handle<Eng::Animator>& Animator() const { return _animator; }
  const Eng::Handle<Eng::SceneObject>& ShowAllMask() const { return _showAllMask; }
  const Eng::Handle<Eng::Transform>& BubblePosition() const { return _bubblePosition; }
  const Eng::Handle<Eng::AudioClip>& CompleteSound() const { return _completeSound; }

 private:
  Eng::Handle<MathDrawingNumberLayerComponent> _drawingLayerComponent;
  Eng::Handle<Eng::Animator> _animator;
  Eng::Handle<Eng::SceneObject> _showAllMask;
  Eng::Handle<Eng::Transform> _bubblePosition;
  Eng::Handle<Eng::AudioClip> _completeSound;
};

}  // namespace Halcyra::App::Classroom::Activities::DrawingNumber
