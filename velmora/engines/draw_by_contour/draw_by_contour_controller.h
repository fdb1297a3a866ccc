#pragma once
// The tracing engine: the child follows a dotted outline with a finger.
//
//   ContourController        turns each line's Bezier curve into checkpoints
//                            (samples at i / (SegmentCount + 1) of its length,
//                            one kept each time the walked length reaches
//                            Distance), puts a dot on each (none within
//                            squared distance 0.1 of an earlier dot) and a
//                            start dot, numbered when asked, on each line's
//                            first checkpoint
//   DrawByContourController  stamps pen sprites along the finger (every 0.05
//                            along a step, none closer than 0.07 to the last
//                            one, each turned by a random angle from the
//                            engine's generator), checks every stamp of a step
//                            against the checkpoints with the step's end
//                            point, and at the end of a stroke reports
//                            Completed (the last line done), NotCompleted (a
//                            line done, more remain) or Broken (the stroke
//                            left the outline: its stamps turn red)
//   DrawByContourAccuracySettings  the three squared radii of the check
//
// The draw controller is a draggable controller: its input events carry the
// pointer's screen position (z = 0) and its replay operations take it back,
// so a watching device stamps the same strokes with its own camera. The end
// of a stroke raises EndDrag too, so that a watcher also draws the stroke's
// last step and reaches the same checkpoint (its own result is not used
// online: the playing device sends it).
//
// Distances are squared distances between full 3D points; the curves lie in
// the plane the camera gives a screen point at depth 0. Single precision.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/bezier_curve.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/described.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"

namespace Halcyra::Velmora::Core::Activities::DrawObject {

// The squared radii of the check (world units squared).
class DrawByContourAccuracySettings {
  SYSTEM_CLASS(DrawByContourAccuracySettings, "Halcyra.Velmora.Core.Activities.DrawObject.DrawByContourAccuracySettings",
               System::Object)
  static void Describe(auto& t) {
    using C = DrawByContourAccuracySettings;
    t.Field("DrawZoneSizeSqr", &C::DrawZoneSizeSqr)
        .Field("FirstPointZoneSqr", &C::FirstPointZoneSqr)
        .Field("LastPointZoneSqr", &C::LastPointZoneSqr);
  }

 public:
  virtual ~DrawByContourAccuracySettings() = default;
  // Around a checkpoint (radius 0.6).
  float DrawZoneSizeSqr = 0.36f;
  // Tolerated around a line's first checkpoint (radius 1.2).
  float FirstPointZoneSqr = 1.44f;
  // Tolerated around the last checkpoint of a finished line (radius 1.8).
  float LastPointZoneSqr = 3.24f;

  std::shared_ptr<DrawByContourAccuracySettings> Clone() const {
    return std::make_shared<DrawByContourAccuracySettings>(*this);
  }
};
using AccuracySettingsPtr = std::shared_ptr<DrawByContourAccuracySettings>;

// coefficient x settings: a clone with each value multiplied (callers pass
// the square of a linear factor).
AccuracySettingsPtr operator*(float coefficient, const DrawByContourAccuracySettings& settings);

// One traceable line of an object template.
struct DrawObjectLineDescription {
  SYSTEM_STRUCT(DrawObjectLineDescription,
                "Halcyra.Velmora.Core.Activities.DrawObject.VelmoraDrawObjectHierarchy+LineDescription")
  static void Describe(auto& t) {
    using C = DrawObjectLineDescription;
    t.Field("BezierCurve", &C::BezierCurve).Field("Distance", &C::Distance).Field("SegmentCount", &C::SegmentCount);
  }

  Eng::Handle<Eng::BezierCurve> BezierCurve;
  // The spacing of checkpoints along the line.
  float Distance = 0.565f;
  // The sampling resolution.
  std::int32_t SegmentCount = 500;
};

class ContourController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(ContourController, "Halcyra.Velmora.Core.Activities.DrawObject.ContourController",
               Quarn::Disposable::DisposableBase)

 public:
  using Contour = std::vector<Eng::Vector3>;
  // Squared distance under which a dot is not placed beside an earlier one.
  static constexpr float StackingSqrDistance = 0.1f;

  // Builds every line at once, in order; owns the dots.
  ContourController(std::vector<DrawObjectLineDescription> lines, Eng::Handle<Eng::SceneObject> dotPrefab,
                    Eng::Handle<Eng::SceneObject> startDotPrefab, bool showLabels);

  // Each line's checkpoints in tracing order, lines in description order.
  const std::vector<Contour>& Contours() const { return _contours; }
  // The dots placed, in placing order (start dots included).
  const std::vector<Eng::Handle<Eng::SceneObject>>& Dots() const { return _dots; }

 private:
  void CreateAndDrawContours();
  void CreateAndDrawContour(const DrawObjectLineDescription& line, int index);
  // A dot at the point unless an earlier dot lies within the stacking
  // distance (then none).
  Eng::Handle<Eng::SceneObject> DrawPoint(const Eng::Handle<Eng::SceneObject>& prefab, Eng::Vector3 point);

  std::vector<Contour> _contours;
  std::vector<DrawObjectLineDescription> _lines;
  Eng::Handle<Eng::SceneObject> _dotPrefab;
  Eng::Handle<Eng::SceneObject> _startDotPrefab;
  bool _showLabels;
  std::vector<Eng::Vector3> _positions;
  std::vector<Eng::Handle<Eng::SceneObject>> _dots;
};

class DrawByContourController final : public Quarn::Disposable::DisposableBase, public DraggableControllerEvents {
  SYSTEM_CLASS(DrawByContourController, "Halcyra.Velmora.Core.Activities.DrawObject.DrawByContourController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  enum class DrawResult : std::int32_t { NotCompleted = 0, Completed = 1, Broken = 2 };
  // Stamps are at least this far apart.
  static constexpr float StampSpacing = 0.07f;
  // A step is cut into pieces of this length.
  static constexpr float StepLength = 0.05f;

  // Takes the pen's colour and becomes the draw zone's handler of pointer
  // down, begin drag, drag and end drag (replacing what they held).
  DrawByContourController(std::shared_ptr<ContourController> contour,
                          Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> drawZone,
                          Eng::Handle<Eng::SceneObject> pen, Eng::Handle<Eng::Camera> camera,
                          AccuracySettingsPtr accuracySettings, bool allowFinishPainting);

  System::Event<> DrawBegan;
  System::Event<> Drawing;
  System::Event<DrawResult> DrawCompleted;

  bool Broken() const { return _broken; }
  Eng::Color Color() const { return _currentColor; }
  int ContourIndex() const { return _contourIndex; }
  int PointIndex() const { return _pointIndex; }
  // The lines finished so far (the current one counts once its last or
  // next-to-last checkpoint is reached).
  int CompletedContours() const;
  const AccuracySettingsPtr& AccuracySettings() const { return _accuracySettings; }
  // Takes effect at the next check.
  void SetAccuracy(AccuracySettingsPtr settings) { _accuracySettings = std::move(settings); }
  // The stamps' world positions in stamping order.
  std::vector<Eng::Vector3> GetPoints() const;
  const std::vector<Eng::Handle<Eng::SpriteRenderer>>& Stamps() const { return _points; }
  // Stops listening at once; fades the stamps out over the duration and
  // then disposes (at once with none).
  void HideAndDispose(float duration);

  // --- IDraggableController: screen positions, z = 0 ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  // Never raised, so a replay of it is logged once and does nothing.
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

 private:
  Eng::Vector3 WorldPoint(Eng::Vector3 screen) const;
  void DrawLine(Eng::Vector3 start, Eng::Vector3 end);
  void DrawPoint(Eng::Vector3 world);
  void Check(Eng::Vector3 world);
  void Break();
  DrawResult EndStroke();

  std::shared_ptr<ContourController> _contour;
  Eng::Handle<Eng::SceneObject> _pen;
  Eng::Handle<Eng::Camera> _camera;
  AccuracySettingsPtr _accuracySettings;
  bool _allowFinishPainting;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _points;
  Eng::Vector3 _lastPosition;
  std::optional<Eng::Vector3> _lastDrawnPosition;
  int _contourIndex = 0;
  int _pointIndex = 0;
  Eng::Color _currentColor = Eng::Color(1, 1, 1, 1);
  bool _broken = false;
  std::shared_ptr<System::IDisposable> _dragSubscription;
};

void RegisterDrawByContourTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Core::Activities::DrawObject
