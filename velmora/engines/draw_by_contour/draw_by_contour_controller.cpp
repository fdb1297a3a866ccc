/*
 * Places dots along curves and judges how well a pointer traces them. ContourController walks each
 * curve and keeps the checkpoints; DrawByContourController turns pointer events into world points,
 * stamps the pen there and passes the points of a drag to Check. Check moves _contourIndex and
 * _pointIndex along the checkpoints or breaks the stroke, and the end of the drag turns that state
 * into a DrawResult. Listeners hear DrawBegan, then Drawing, then DrawCompleted.
 */
#include "velmora/engines/draw_by_contour/draw_by_contour_controller.h"

#include <cmath>

#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_heroes.h"

namespace Halcyra::Velmora::Core::Activities::DrawObject {

// The zones are squared distances, so a coefficient of 4 doubles the radius: 0.25 (radius 0.5)
// becomes 1 (radius 1). The settings passed in stay unchanged.
AccuracySettingsPtr operator*(float coefficient, const DrawByContourAccuracySettings& settings) {
  auto result = settings.Clone();
  result->DrawZoneSizeSqr *= coefficient;
  result->FirstPointZoneSqr *= coefficient;
  result->LastPointZoneSqr *= coefficient;
  return result;
}

// ------------------------------------------------------------ contours

ContourController::ContourController(std::vector<DrawObjectLineDescription> lines,
                                     Eng::Handle<Eng::SceneObject> dotPrefab,
                                     Eng::Handle<Eng::SceneObject> startDotPrefab, bool showLabels)
    : _lines(std::move(lines)),
      _dotPrefab(std::move(dotPrefab)),
      _startDotPrefab(std::move(startDotPrefab)),
      _showLabels(showLabels) {
  CreateAndDrawContours();
}

void ContourController::CreateAndDrawContours() {
  _contours.reserve(_lines.size());
  for (std::size_t i = 0; i < _lines.size(); ++i) CreateAndDrawContour(_lines[i], static_cast<int>(i));
}

void ContourController::CreateAndDrawContour(const DrawObjectLineDescription& line, int index) {
  Contour checkpoints;
  if (!line.BezierCurve) {
    Eng::Debug::LogError(System::Format("[Line] Line {0} has no curve", index));
    // An empty contour holds the place, so an index into _contours stays the index of its line.
    _contours.push_back(std::move(checkpoints));
    return;
  }
  const Eng::BezierCurve& curve = *line.BezierCurve;
  // SegmentCount 9 gives n = 10, with samples at 0.1, 0.2 and so on up to 1. These are steps of
  // the curve parameter and not of length, hence the measured walk below.
  const std::int32_t n = line.SegmentCount + 1;
  const Eng::Vector3 first = curve.GetPointAt(0.0f);
  checkpoints.push_back(first);
  // No dot comes back when one already stands close by or the prefab is empty. The label is
  // skipped then, but the checkpoint is kept.
  if (auto dot = DrawPoint(_startDotPrefab, first); dot && _showLabels) {
    if (auto label = dot->GetComponentInChildren<Eng::RichTextLabel>(true)) {
      label->Owner()->SetActive(true);
      label->SetText(VelmoraActivityHelper::ConvertIntToSpriteSequence(index + 1));
    }
  }
  Eng::Vector3 reference = first;
  float accumulated = 0.0f;
  for (std::int32_t i = 1; i <= n; ++i) {
    const Eng::Vector3 p = curve.GetPointAt(static_cast<float>(i) / static_cast<float>(n));
    const float step = (p - reference).Magnitude();
    accumulated += step;
    // With Distance 1 and samples 0.4 apart on a straight line, 1.2 is the first to pass 1. The
    // checkpoint goes to that sample, while the reference goes back to 0.8 + 0.4 * (1 - 0.2 / 0.4)
    // = 1, so the overshoot does not add up. A sample gives at most one checkpoint. The test of
    // step keeps the division from meeting 0.
    if (accumulated >= line.Distance && step > 0.0f) {
      DrawPoint(_dotPrefab, p);
      checkpoints.push_back(p);
      // Where the walked length reached the spacing exactly.
      reference = reference + (p - reference) * (1.0f - (accumulated - line.Distance) / step);
      accumulated = 0.0f;
    } else {
      reference = p;
    }
  }
  // A rest shorter than Distance gets no checkpoint, so the last checkpoint can lie before the
  // curve's end.
  _contours.push_back(std::move(checkpoints));
}

// _positions covers the dots of every contour, so lines that meet or cross do not stack dots.
Eng::Handle<Eng::SceneObject> ContourController::DrawPoint(const Eng::Handle<Eng::SceneObject>& prefab,
                                                           Eng::Vector3 point) {
  for (const auto& placed : _positions)
    if ((placed - point).SqrMagnitude() < StackingSqrDistance) return nullptr;
  if (!prefab) return nullptr;
  auto dot = Eng::Instantiate(*prefab, point, Eng::Quaternion::Identity());
  _positions.push_back(point);
  _dots.push_back(dot);
  AddDisposable(dot);
  return dot;
}

// ------------------------------------------------------------ tracing

namespace {
Eng::Vector3 ScreenOf(const Eng::PointerEventDataPtr& e) {
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  return Eng::Vector3(p.x, p.y, 0.0f);
}
}  // namespace

DrawByContourController::DrawByContourController(std::shared_ptr<ContourController> contour,
                                                 Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> drawZone,
                                                 Eng::Handle<Eng::SceneObject> pen, Eng::Handle<Eng::Camera> camera,
                                                 AccuracySettingsPtr accuracySettings, bool allowFinishPainting)
    : _contour(std::move(contour)),
      _pen(std::move(pen)),
      _camera(std::move(camera)),
      _accuracySettings(accuracySettings ? std::move(accuracySettings)
                                         : std::make_shared<DrawByContourAccuracySettings>()),
      _allowFinishPainting(allowFinishPainting) {
  if (!_contour) throw System::ArgumentNullException("contour");
  _points.reserve(100);
  if (_pen)
    if (auto renderer = _pen->GetComponent<Eng::SpriteRenderer>()) _currentColor = renderer->Color();
  if (drawZone) {
    // The handlers hold this controller weakly: they may outlive it in the
    // zone's lists until the subscription clears them.
    auto alive = std::make_shared<bool>(true);
    std::weak_ptr<bool> weak = alive;
    auto* self = this;
    auto local = [self, weak](void (DrawByContourController::*replay)(Eng::Vector3), bool firstTouch) {
      return [self, weak, replay, firstTouch](const Eng::PointerEventDataPtr& e) {
        // The token is tested first because self may be gone; the order of the two conditions
        // matters.
        if (weak.expired() || self->IsDragDisabled()) return;
        // The drag starts with the first movement.
        if (firstTouch && e) e->SetUseDragThreshold(false);
        (self->*replay)(ScreenOf(e));
      };
    };
    drawZone->PointerDown.Assign(local(&DrawByContourController::OnHandlePointerDown, true));
    drawZone->BeginDrag.Assign(local(&DrawByContourController::OnHandleBeginDrag, false));
    drawZone->Drag.Assign(local(&DrawByContourController::OnHandleDrag, false));
    drawZone->EndDrag.Assign(local(&DrawByContourController::OnHandleEndDrag, false));
    Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> zone = drawZone;
    _dragSubscription = AddDisposable([zone, alive]() mutable {
      // This lambda holds the lasting strong reference, so the reset turns off the handlers even
      // if the zone is gone.
      alive.reset();
      if (!zone) return;
      zone->PointerDown.Clear();
      zone->BeginDrag.Clear();
      zone->Drag.Clear();
      zone->EndDrag.Clear();
    });
  }
  AddDisposable([this] { _points.clear(); });
}

// _contourIndex moves on only when the next contour is begun, so a contour whose last checkpoint
// is reached is added here. With _contourIndex 1 and 5 checkpoints, _pointIndex 4 gives 2 and 3
// gives 1.
int DrawByContourController::CompletedContours() const {
  const auto& contours = _contour->Contours();
  if (_contourIndex >= static_cast<int>(contours.size())) return _contourIndex;
  const int count = static_cast<int>(contours[static_cast<std::size_t>(_contourIndex)].size());
  return _pointIndex >= count - 1 ? _contourIndex + 1 : _contourIndex;
}

std::vector<Eng::Vector3> DrawByContourController::GetPoints() const {
  std::vector<Eng::Vector3> points;
  points.reserve(_points.size());
  for (const auto& stamp : _points)
    if (stamp) points.push_back(stamp->GetTransform()->Position());
  return points;
}

void DrawByContourController::HideAndDispose(float duration) {
  // Input ends before the fade, so the pointer adds no stamps during it. The subscription is taken
  // off the list first, so that the later Dispose does not meet it again.
  if (_dragSubscription) {
    auto subscription = std::move(_dragSubscription);
    _dragSubscription = nullptr;
    RemoveDisposable(subscription);
    subscription->Dispose();
  }
  if (duration <= 0.0f) {
    Dispose();
    return;
  }
  // Needs a controller owned by a shared_ptr. The weak reference lets the owner drop it during the
  // fade.
  std::weak_ptr<DrawByContourController> weak =
      std::dynamic_pointer_cast<DrawByContourController>(shared_from_this());
  auto tween = Tweening::Virtual(1.0f, 0.0f, duration, [weak](float value) {
    auto self = weak.lock();
    if (!self) return;
    Eng::Color color = self->_currentColor;
    // Scaled from the unchanged _currentColor, so the steps do not multiply: alpha 0.8 at value
    // 0.5 gives 0.4.
    color.a = self->_currentColor.a * value;
    for (const auto& stamp : self->_points)
      if (stamp) stamp->SetColor(color);
  });
  tween->OnComplete([weak] {
    // Held while it disposes: its owner lets it go then.
    if (auto self = weak.lock(); self && !self->IsDisposed()) self->Dispose();
  });
  AddDisposable(tween);
}

void DrawByContourController::OnHandlePointerDown(Eng::Vector3 position) {
  _pointerDownEvent.Raise(position);
  DrawBegan.Raise();
  // The first point is stamped but not checked; judging starts with the drag.
  DrawPoint(WorldPoint(position));
  _lastPosition = position;
}

void DrawByContourController::OnHandleBeginDrag(Eng::Vector3 position) {
  _beginDragEvent.Raise(position);
  DrawLine(_lastPosition, position);
  _lastPosition = position;
  Drawing.Raise();
}

void DrawByContourController::OnHandleDrag(Eng::Vector3 position) {
  _dragEvent.Raise(position);
  DrawLine(_lastPosition, position);
  _lastPosition = position;
  Drawing.Raise();
}

void DrawByContourController::OnHandleEndDrag(Eng::Vector3 position) {
  _endDragEvent.Raise(position);
  DrawLine(_lastPosition, position);
  _lastPosition = position;
  // Comes after the last piece is drawn and checked, so that piece counts towards the result.
  const DrawResult result = EndStroke();
  DrawCompleted.Raise(result);
}

void DrawByContourController::OnHandlePointerUp(Eng::Vector3, bool) {
  IgnoreUnraisedReplay("DrawByContourController", "The tracing engine raises no pointer-up of its own.");
}

Eng::Vector3 DrawByContourController::WorldPoint(Eng::Vector3 screen) const {
  if (!_camera) return screen;
  return _camera->ScreenToWorldPoint(Eng::Vector3(screen.x, screen.y, 0.0f));
}

void DrawByContourController::DrawLine(Eng::Vector3 start, Eng::Vector3 end) {
  const Eng::Vector3 a = WorldPoint(start);
  const Eng::Vector3 b = WorldPoint(end);
  DrawPoint(a);
  const Eng::Vector3 step = b - a;
  // A line of 3.5 step lengths gives n = 3, so stamps are tried at 1/3 and 2/3 and then at the
  // end. Check gets the end point each time; one call passes at most one further checkpoint of a
  // contour, and the repeats let the index catch up after a fast movement.
  const int n = static_cast<int>(std::floor(step.Magnitude() / StepLength));
  if (n > 1) {
    for (int k = 1; k < n; ++k) {
      DrawPoint(a + step * static_cast<float>(k) / static_cast<float>(n));
      Check(b);
    }
  }
  DrawPoint(b);
  Check(b);
}

void DrawByContourController::DrawPoint(Eng::Vector3 world) {
  // Drops points too close to the last stamp, such as the start of a line where the previous one
  // ended. Without a pen nothing is drawn, but DrawLine still runs Check.
  if (_lastDrawnPosition && (world - *_lastDrawnPosition).Magnitude() < StampSpacing) return;
  if (!_pen) return;
  const float angle = Eng::Random::Range(-180.0f, 180.0f);
  auto stamp = Eng::Instantiate(*_pen, world, Eng::Quaternion::Euler(0.0f, 0.0f, angle));
  auto renderer = stamp->GetComponent<Eng::SpriteRenderer>();
  if (renderer) {
    renderer->SetColor(_currentColor);
    _points.push_back(renderer);
  }
  AddDisposable(stamp);
  _lastDrawnPosition = world;
}

// _pointIndex is the last checkpoint reached in the current contour. The tests go from the
// contour's end to the zone around the current checkpoint and then to the next one, and a point
// that fits none of them breaks the stroke. Distances and zones are both squared, so no root is
// needed.
void DrawByContourController::Check(Eng::Vector3 w) {
  if (_broken) return;
  const auto& contours = _contour->Contours();
  if (contours.empty()) return;
  const float r = _accuracySettings->DrawZoneSizeSqr;
  const float F = _accuracySettings->FirstPointZoneSqr;
  const float L = _accuracySettings->LastPointZoneSqr;
  auto line = [&]() -> const ContourController::Contour& { return contours[static_cast<std::size_t>(_contourIndex)]; };
  auto d = [&](int index) { return (w - line()[static_cast<std::size_t>(index)]).SqrMagnitude(); };
  const int lineCount = static_cast<int>(contours.size());

  if (_pointIndex == static_cast<int>(line().size()) - 1) {
    if (_contourIndex == lineCount - 1) {
      if (d(_pointIndex) > L) {
        Break();
        Eng::Debug::Log(System::Format("[Line] Broken {0} 1", _pointIndex));
      }
      return;
    }
    const auto& next = contours[static_cast<std::size_t>(_contourIndex + 1)];
    // After the change the code goes on with the tests below, now for the first checkpoint of the
    // new contour.
    if (!next.empty() && (w - next.front()).SqrMagnitude() < r) {
      ++_contourIndex;
      _pointIndex = 0;
      Eng::Debug::Log(System::Format("[Line] Contour changed {0}", _contourIndex));
    } else {
      if (d(_pointIndex) > L) {
        Break();
        Eng::Debug::Log(System::Format("[Line] Broken {0}.{1} 2", _contourIndex, _pointIndex));
      }
      return;
    }
  }

  const int count = static_cast<int>(line().size());
  const float current = d(_pointIndex);
  if (current <= r) {
    // Moves one checkpoint even when the second ahead is the match. On squares, r * 0.25 is half
    // the radius. With r 1, current 0.6 and the next two at 0.7 and 0.5, the second is nearer than
    // the current one, so the index rises by 1.
    for (int ahead = _pointIndex + 1; ahead <= _pointIndex + 2; ++ahead) {
      if (ahead >= count) return;
      const float distance = d(ahead);
      if (distance < r * 0.25f || distance < current) {
        ++_pointIndex;
        Eng::Debug::Log(System::Format("[Line] PointIndex {0}.{1} 2", _contourIndex, _pointIndex));
        return;
      }
    }
    return;
  }
  if (_pointIndex + 1 < count && d(_pointIndex + 1) < r) {
    ++_pointIndex;
    Eng::Debug::Log(System::Format("[Line] PointIndex {0}.{1} 1", _contourIndex, _pointIndex));
    return;
  }
  // Leeway at the first checkpoint: with F 4 and r 1, a point 1.5 away (2.25 squared) does not
  // break the stroke.
  if (_pointIndex == 0 && current < F) return;
  if (_pointIndex > 0 && _contourIndex > 0 && d(_pointIndex - 1) < r) return;
  Break();
  Eng::Debug::Log(System::Format("[Line] Broken {0}.{1} Out of zone", _contourIndex, _pointIndex));
}

void DrawByContourController::Break() {
  _broken = true;
  // _currentColor changes too, so stamps drawn after the break are red as well.
  _currentColor = Eng::Color(1, 0, 0, 1);
  for (const auto& stamp : _points)
    if (stamp) stamp->SetColor(_currentColor);
}

DrawByContourController::DrawResult DrawByContourController::EndStroke() {
  if (_broken) {
    _contourIndex = 0;
    _pointIndex = 0;
    return DrawResult::Broken;
  }
  const auto& contours = _contour->Contours();
  const int count =
      contours.empty() ? 0 : static_cast<int>(contours[static_cast<std::size_t>(_contourIndex)].size());
  // The last checkpoint but one is enough: of 10, index 8 passes and 7 breaks.
  if (!_allowFinishPainting && _pointIndex < count - 2) {
    Break();
    _contourIndex = 0;
    _pointIndex = 0;
    return DrawResult::Broken;
  }
  // Set to the last checkpoint, so CompletedContours counts the contour and Check looks for the
  // start of the next one.
  _pointIndex = count > 0 ? count - 1 : 0;
  return _contourIndex == static_cast<int>(contours.size()) - 1 ? DrawResult::Completed : DrawResult::NotCompleted;
}

void RegisterDrawByContourTypes(System::ModuleBuilder& module) {
  module.Types<DrawByContourAccuracySettings, DrawObjectLineDescription, ContourController, DrawByContourController>();
}

}  // namespace Halcyra::Velmora::Core::Activities::DrawObject
