#pragma once
// One traceable digit: its strokes (Bezier curves) sampled into chains of
// contour points, the finger's input accepted only where it continues what
// is painted (or at the start of the first stroke), the contour points the
// finger passes marked painted, the finger's path drawn as a stroke line of
// stamped quads, and completion once more than the activity's share of the
// contour is painted.
//
// Every input goes through TryDraw (the layer's own pointer reading, the
// activity's demonstration and a watching device's replay alike) and is
// raised first as OnTryDraw with its four values, so the same inputs replayed
// in order on another device paint and complete the same digit there.
//
// Reach: every distance test uses r = 0.5 x (the finger width when above 0,
// else the stroke width); "within reach" is strictly closer than r.
#include <cstdint>
#include <memory>
#include <vector>

#include "classroom/framework/tracing/drawing_config.h"
#include "engine/sound/sound.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/bezier_curve.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities {
class MathDrawingNumberActivity;
}

namespace Halcyra::App::Classroom::Activities::DrawingNumber {

class MathDrawingNumberLayerComponent : public Eng::Behaviour {
  SYSTEM_CLASS(MathDrawingNumberLayerComponent,
               "Halcyra.App.Classroom.Activities.DrawingNumber.MathDrawingNumberLayerComponent", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_lines", &MathDrawingNumberLayerComponent::_lines)
        .Field("_width", &MathDrawingNumberLayerComponent::_width)
        .Field("_lineSegmentation", &MathDrawingNumberLayerComponent::_lineSegmentation)
        .Field("_contourCollisionLayerMask", &MathDrawingNumberLayerComponent::_contourCollisionLayerMask)
        .Field("_drawingCompleteLengthCoef", &MathDrawingNumberLayerComponent::_drawingCompleteLengthCoef)
        .Field("_drawingFingerWidth", &MathDrawingNumberLayerComponent::_drawingFingerWidth)
        .Field("_startSound", &MathDrawingNumberLayerComponent::_startSound)
        .Field("_completeSound", &MathDrawingNumberLayerComponent::_completeSound)
        .Field("_filledSprite", &MathDrawingNumberLayerComponent::_filledSprite)
        .Field("_maskMaterial", &MathDrawingNumberLayerComponent::_maskMaterial)
        .Field("_dottedLineRenderers", &MathDrawingNumberLayerComponent::_dottedLineRenderers)
        .Field("_outlineRenderers", &MathDrawingNumberLayerComponent::_outlineRenderers)
        .Field("_stencilMaskRenderers", &MathDrawingNumberLayerComponent::_stencilMaskRenderers)
        .Field("_stencilMaskRenderersTransition",
               &MathDrawingNumberLayerComponent::_stencilMaskRenderersTransition)
        .Field("_stencilFill255", &MathDrawingNumberLayerComponent::_stencilFill255)
        .Field("_stencilFill255Transition", &MathDrawingNumberLayerComponent::_stencilFill255Transition);
  }

  // One stroke the child (or the demonstration) draws: its polyline, the
  // quads stamped along it while it is drawn (one small object each) and,
  // once complete, one batched mesh of all its stamps.
  class Line {
   public:
    explicit Line(MathDrawingNumberLayerComponent* layer);

    // The rotation of stamp `index` about z: (index x index x 10000) mod
    // 360 degrees in 32-bit integers (the product wraps; the remainder is
    // truncated toward zero, so from 464 on it can be negative).
    static Eng::Quaternion GetRotation(std::int32_t index);
    static std::int32_t RotationDegrees(std::int32_t index);

    // One live stamp at the 2-D world point.
    void CreatePoint(Eng::Vector2 point);
    // The stamp positions beyond the last stamp, every MeshPointStep along
    // the polyline from its first point (each yielded position moves the
    // last stamp's distance, so repeated calls yield each position once).
    std::vector<Eng::Vector2> GenerateVisualPoints();
    // A live stamp at every position GenerateVisualPoints yields.
    void GenerateDrawingLine();
    // Stamp `index` at the 2-D world point, in ParentTransform's space.
    Eng::Matrix4x4 GetPointMatrix(Eng::Vector2 point, std::int32_t index) const;
    // Every stamp of the whole line again, from its first point, merged into
    // one mesh object; the live stamps are destroyed.
    void CompleteDrawing();
    Eng::Handle<Eng::MeshRenderer> CreateBatchLine();
    // Destroys the batched object and every live stamp.
    void Destroy();
    std::vector<Eng::Vector3> GetPoints3() const;
    Eng::Handle<Eng::Material> Material() const;
    std::int32_t SortingOrderDrawing() const { return 0; }

    std::int32_t Index = 0;
    Eng::Handle<Eng::Transform> ParentTransform;
    std::vector<Eng::Vector2> Points;
    std::vector<Eng::Handle<Eng::MeshRenderer>> MeshRenderers;
    Eng::Handle<Eng::MeshRenderer> Renderer;

    std::int32_t GeneratedPointsCount() const { return _generatedPointsCount; }
    float LastMeshPointDist() const { return _lastMeshPointDist; }

   private:
    MathDrawingNumberLayerComponent* _layer;
    std::int32_t _generatedPointsCount = 0;
    float _lastMeshPointDist = 0.0f;
  };

  // The shared unit quad of every stamp of the device (x and y from -0.5 to
  // 0.5, texture coordinates 0 to 1, normals and bounds recalculated): made
  // by the first line and never changed.
  static Eng::Handle<Eng::Mesh> QuadMesh();

  // (layer, stopDrag, isFirstPress, world point, validate)
  System::Event<MathDrawingNumberLayerComponent*, bool, bool, Eng::Vector3, bool> OnTryDraw;
  // Invoked on every completion.
  Eng::EngineEvent<> _onCompleted;

  // --- virtual operations, in the order of their slots ---
  virtual void Initialize(MathDrawingNumberActivity* activity, std::int32_t layerIndex,
                          std::int32_t indexAfterCompletion);
  virtual void OnLineDrawingContinue(Eng::Handle<Eng::SceneObject> object, bool isFirstPress,
                                     Eng::Vector2 point);
  virtual void OnLineDrawingStart(Eng::Handle<Eng::SceneObject> object, bool isFirstPress, Eng::Vector2 point);
  virtual bool IfCompleted() const;

  void ActivateDrawingMode(bool isCatchingInput);
  void DeactivateDrawingMode();
  void OnDeactivateDrawingMode() { _isCompleted = false; }
  // Forgets the contour (rebuilt, every flag clear, at the next
  // activation) and destroys every line.
  void Clear();
  void ResetComplition();
  bool TryDrawFromScreenPos(bool stopDrag, bool isFirstPress, Eng::Vector3 screenPoint, bool validate);
  // One input point; returns whether it counts as drawing.
  bool TryDraw(bool stopDrag, bool isFirstPress, Eng::Vector3 worldPoint, bool validate);
  void CallActivityDrawingLine();
  float CompletedRate() const;
  // Stops the start sound without fade.
  void StopStartSound();

  // --- state ---
  bool IsCatchingInput = false;
  bool IsDrawingProhibited = false;
  bool IsDrawingMode = false;
  bool IsDrawingLine = false;
  bool IsDragging = false;
  bool CanDraw() const { return IsCatchingInput && !IsDrawingProhibited; }
  bool IsMaxLinesCount() const;
  bool IsCompletedNow() const { return _isCompleted; }
  bool WasCompleted() const { return _wasCompleted; }
  std::int32_t ContourPointsTotalCount() const { return _contourPointsTotalCount; }
  std::int32_t PaintedPointsCount() const;
  const std::vector<std::vector<Eng::Vector2>>& ContourPoints() const { return _contourPoints2DWorld; }
  const std::vector<std::vector<bool>>& PaintedFlags() const { return _contourPoints2DWorldPainted; }
  const std::vector<std::shared_ptr<Line>>& DrawLines() const { return _drawlines; }
  const std::shared_ptr<Line>& CurrentLine() const { return _currentLine; }
  MathDrawingNumberActivity* DrawingActivity() const { return _drawingActivity; }
  const Eng::Handle<Eng::SceneObject>& CurrentCollisionObject() const { return _currentCollisionObject; }

  // --- template values ---
  const std::vector<Eng::Handle<Eng::BezierCurve>>& Lines() const { return _lines; }
  float Width() const { return _width; }
  float DrawingFingerWidth() const { return _drawingFingerWidth; }
  const Eng::Handle<Eng::SpriteRenderer>& FilledSprite() const { return _filledSprite; }
  float Reach() const;
  float MeshPointStep() const;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void CreateDrawingSiloutte();
  std::vector<Eng::Vector2> CreatePointsFromCurve(const Eng::BezierCurve& curve, bool closed) const;
  bool ValidateNewPoint(Eng::Vector2 point) const;
  void _checkPoint(Eng::Vector2 point);
  void MarkPaintedPoint(Eng::Vector2 a, Eng::Vector2 b);
  Eng::Handle<Eng::SceneObject> GetRaycastedObject(Eng::Vector2 point) const;
  void AddPointToLine(Eng::Vector2 point);
  void OnLineDrawingEnd(Eng::Handle<Eng::SceneObject> object, Eng::Vector2 point);
  std::shared_ptr<Line> CreateLine();
  void TryComplete();
  void OnComplete();
  void DestroyLines();
  Eng::Handle<Eng::Camera> ActivityCamera() const;

  // Template values.
  std::vector<Eng::Handle<Eng::BezierCurve>> _lines;
  float _width = 1.0f;
  float _lineSegmentation = 0.1f;
  std::int32_t _contourCollisionLayerMask = 0;
  float _drawingCompleteLengthCoef = 1.0f;
  float _drawingFingerWidth = 0.0f;
  Eng::Handle<Quarn::Sound::Sound> _startSound;
  Eng::Handle<Quarn::Sound::Sound> _completeSound;
  Eng::Handle<Eng::SpriteRenderer> _filledSprite;
  Eng::Handle<Eng::Material> _maskMaterial;
  std::vector<Eng::Handle<Eng::LineRenderer>> _dottedLineRenderers;
  std::vector<Eng::Handle<Eng::LineRenderer>> _outlineRenderers;
  std::vector<Eng::Handle<Eng::LineRenderer>> _stencilMaskRenderers;
  std::vector<Eng::Handle<Eng::LineRenderer>> _stencilMaskRenderersTransition;
  Eng::Handle<Eng::Renderer> _stencilFill255;
  Eng::Handle<Eng::Renderer> _stencilFill255Transition;

  // Contour.
  bool _contourBuilt = false;
  std::vector<std::vector<Eng::Vector2>> _contourPoints2DWorld;
  std::vector<std::vector<bool>> _contourPoints2DWorldPainted;
  std::int32_t _contourPointsTotalCount = 0;

  bool _isCompleted = false;
  bool _wasCompleted = false;

  std::vector<std::shared_ptr<Line>> _drawlines;
  std::shared_ptr<Line> _currentLine;

  bool _isButtonPressed = false;
  Eng::Vector3 _lastPointWorld;
  Eng::Handle<Eng::SceneObject> _currentCollisionObject;
  Eng::Vector2 _lastDrawPoint;
  bool _isDrawDrag = false;

  MathDrawingNumberActivity* _drawingActivity = nullptr;
  Eng::Handle<Eng::Component> _drawingActivityHandle;
  Eng::Handle<Eng::Camera> _camera;
  Quarn::Sound::AudioInfo _startSoundInfo;
  Quarn::Sound::AudioInfo _drawSoundInfo;
  Quarn::Sound::AudioInfo _completeSoundInfo;
};

}  // namespace Halcyra::App::Classroom::Activities::DrawingNumber
