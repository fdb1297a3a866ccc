/*
 * Scrolls a content transform by drag, glide or direct move, and lets loop layouts recycle their
 * children so that a short row seems endless. Drags, glides and MoveImmediate pass through
 * MoveContent, whose OnScroll event makes each subscribed layout wrap the children that went past
 * its limit. When a drag ends, Stop folds the content's offset into its children through
 * Centering, then either glides to the nearest child or reports the end. A layout must run
 * Initialization before it hears any of this. While the scroll is mirrored, glides and wrapping
 * are off, and layouts infer the wraps from the positions handed to PlaceMirroredChildren.
 */
#include "classroom/framework/widgets/scroll_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities::UI2D {

using Eng::EngineMath;
using Eng::Vector3;

// --- the scroll ---------------------------------------------------------------------

void Scroll2D::MoveContent(Vector3 move, bool adapted) {
  if (!_content) return;
  // Raw drag movement is reduced to the scrolling axes here; callers passing true have their
  // vector applied as it is.
  if (!adapted) {
    if (!_horizontal) move.x = 0.0f;
    if (!_vertical) move.y = 0.0f;
    move.z = 0.0f;
  }
  _content->SetPosition(_content->Position() + move);
  // OnScroll goes first, so the layouts have wrapped their children by the time Scrolling
  // listeners run.
  OnScroll.Invoke();
  Scrolling.Raise(this, _content->LocalPosition());
}

void Scroll2D::OnBeginDrag(const Eng::PointerEventDataPtr& eventData) {
  _selectedChild = -1;
  // A glide still running would go on moving the content against the pointer.
  StopAllRoutines();
  OnDrag(eventData);
}

void Scroll2D::OnDrag(const Eng::PointerEventDataPtr& eventData) {
  if (!eventData) return;
  Eng::Camera* camera = _eventCamera.Get();
  if (!camera) {
    camera = eventData->EnterEventCamera();
    if (!camera) return;
    _eventCamera = Eng::Handle<Eng::Camera>(camera);
  }
  const Eng::Vector2 p = eventData->Position();
  // Both the present and the previous pointer position go through the camera, because a distance
  // in screen pixels is not a world distance. Their difference is what keeps the content under the
  // pointer.
  const Eng::Vector2 q = p - eventData->Delta();
  const Vector3 now = camera->ScreenToWorldPoint(Vector3(p.x, p.y, 0.0f));
  const Vector3 before = camera->ScreenToWorldPoint(Vector3(q.x, q.y, 0.0f));
  MoveContent(now - before, false);
}

void Scroll2D::OnEndDrag(const Eng::PointerEventDataPtr&) { Stop(false); }

// Moves the content back to its local origin on the scrolling axes and gives the offset to its
// children, which keep their places on screen when the content is neither rotated nor scaled. With
// the content at x 3.2 and children at -4, -3 and -2, the children end at -0.8, 0.2 and 1.2, and
// the second is returned and selected. The result is null when there was no offset to fold in or
// _centering is off; delta still receives the offset.
Eng::Handle<Eng::Transform> Scroll2D::Centering(Vector3& delta) {
  delta = Vector3();
  if (!_content) return nullptr;
  delta = _content->LocalPosition();
  if (!_horizontal) delta.x = 0.0f;
  if (!_vertical) delta.y = 0.0f;
  delta.z = 0.0f;
  if (!(delta.SqrMagnitude() > EngineMath::Epsilon)) return nullptr;
  _content->SetLocalPosition(_content->LocalPosition() - delta);
  const auto children = _content->GetChildren();
  for (const auto& child : children) child->SetLocalPosition(child->LocalPosition() + delta);
  if (!_centering) return nullptr;
  Eng::Handle<Eng::Transform> nearest;
  float best = 0.0f;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const float d = children[i]->LocalPosition().SqrMagnitude();
    // The strict comparison keeps the earlier child on a tie. The index stored is the child's
    // place among the content's children.
    if (!nearest || d < best) {
      nearest = children[i];
      best = d;
      _selectedChild = static_cast<int>(i);
    }
  }
  return nearest;
}

// Ends a movement. After a drag (centered false) a nearest child starts one more glide, which
// comes back here with centered true and reports the end, so the sequence cannot repeat. With no
// nearest child the end is reported at once.
void Scroll2D::Stop(bool centered) {
  Vector3 delta;
  auto nearest = Centering(delta);
  if (!nearest || centered) {
    OnEndScroll.Invoke(_selectedChild);
    ScrollEnd.Raise(this, _selectedChild);
    return;
  }
  Vector3 target;
  if (_minSwipeDelta > 0.0f && delta.Magnitude() < _minSwipeDelta) {
    // A short drag: carried on to twice the minimum swipe from the nearest
    // child, in the drag's direction.
    const Vector3 local = nearest->LocalPosition() - delta.Normalized() * (2.0f * _minSwipeDelta);
    target = _content->TransformPoint(local);
  } else {
    target = nearest->Position();
  }
  MoveToPositionInternal(target);
}

void Scroll2D::MoveToPosition(Vector3 position) {
  _selectedChild = -1;
  MoveToPositionInternal(position);
}

void Scroll2D::SetMirrored(bool mirrored) {
  // Only the switch to mirrored stops the routines; a glide left running would move the content on
  // top of the mirrored placements.
  if (mirrored && !_mirrored) StopAllRoutines();
  _mirrored = mirrored;
}

// Glides until the given world point stands where the content's origin is now.
void Scroll2D::MoveToPositionInternal(Vector3 position) {
  StopAllRoutines();
  if (_mirrored) return;
  Vector3 rebase;
  // Folding the offset in first puts the content's origin back at the centre, so the distance
  // below leads there. Otherwise a leftover offset of 0.5 would leave the target 0.5 off centre.
  Centering(rebase);
  if (!_content) return;
  StartRoutine(Glide(_content->Position() - position, true));
}

// Tracks the distance travelled, not the content's position, and applies only the difference each
// frame. A Centering during the glide, which resets the content's position, therefore does not
// disturb it.
Eng::Routine Scroll2D::Glide(Vector3 delta, bool centered) {
  if (!_horizontal) delta.x = 0.0f;
  if (!_vertical) delta.y = 0.0f;
  delta.z = 0.0f;
  _currentVelocity = Vector3();
  Vector3 travelled;
  while (true) {
    // minDelta is compared with a squared distance, so it bounds the square of what is left to
    // travel.
    if ((travelled - delta).SqrMagnitude() <= minDelta) {
      Stop(centered);
      co_return;
    }
    const Vector3 next =
        Vector3::SmoothDamp(travelled, delta, _currentVelocity, _smoothTime, _maxSpeed, Eng::Time::DeltaTime());
    MoveContent(next - travelled, true);
    travelled = next;
    co_await Eng::NextFrame{};
  }
}

// Glides so that the given number comes to the centre, counting in steps from a reference cell:
// the selected child, or the first cell when nothing is selected or the selection has no number.
void Scroll2D::MoveToNumber(const std::vector<NumberRef>& numbers, const HorizontalLoopLayoutGroup2D& numbersLayout,
                            int maxNumber, int number) {
  if (numbers.empty()) {
    Eng::Debug::LogError("Scroll2D.MoveToNumber: no numbers", this);
    return;
  }
  std::size_t reference = 0;
  if (_selectedChild >= 0) {
    if (static_cast<std::size_t>(_selectedChild) < numbers.size()) {
      reference = static_cast<std::size_t>(_selectedChild);
    } else {
      Eng::Debug::LogError("Scroll2D.MoveToNumber: the selected child " + std::to_string(_selectedChild) +
                               " has no number",
                           this);
    }
  }
  const auto& cell = numbers[reference];
  if (!cell) return;
  float a = static_cast<float>(number - cell->CurrentNumber());
  // Takes the shorter way round when there are fewer cells than numbers. With maxNumber 10, going
  // from 1 to 9 is a = 8, more than 5, so it becomes 8 - 10 = -2 steps. A distance of exactly 5 is
  // left as it is.
  if (static_cast<int>(numbers.size()) < maxNumber && EngineMath::Abs(a) > static_cast<float>(maxNumber / 2))
    a = a - EngineMath::Sign(a) * static_cast<float>(maxNumber);
  const Vector3 target = cell->Position() + Vector3(a * numbersLayout.Step(), 0.0f, 0.0f);
  // Cleared only now, because the reference cell was chosen from it above.
  _selectedChild = -1;
  MoveToPositionInternal(target);
}

void Scroll2D::MoveImmediate(Vector3 delta) {
  MoveContent(delta, true);
  if (!_content) return;
  const Vector3 local = _content->LocalPosition();
  // Repeated moves would let the content drift ever further from its origin; past _maxDelta the
  // offset is folded into the children. No end of scroll is reported.
  if ((_horizontal && EngineMath::Abs(local.x) > _maxDelta) || (_vertical && EngineMath::Abs(local.y) > _maxDelta)) {
    Vector3 rebase;
    Centering(rebase);
  }
}

void Scroll2D::PlaceMirroredChildren(const std::vector<std::pair<Eng::Transform*, Vector3>>& placements) {
  std::vector<MirroredMove> moves;
  moves.reserve(placements.size());
  for (const auto& [child, position] : placements) {
    if (!child) continue;
    // The old position has to be recorded before the child is placed: listeners recognise a wrap
    // by comparing the two. The event follows once all children stand in their new places.
    moves.push_back({child, child->Position()});
    child->SetPosition(position);
  }
  if (!moves.empty()) ChildrenMirrored.Raise(moves);
}

void Scroll2D::SetScrollPos(Vector3 pos) {
  if (!_content) return;
  // The position is in world space. OnScroll still lets the layouts wrap their children, but
  // Scrolling is not raised.
  _content->SetPosition(pos);
  OnScroll.Invoke();
}

// --- the loop layouts ---------------------------------------------------------------

Eng::Transform* BaseLoopLayoutGroup2D::LayoutTransform() const {
  return _transform ? _transform.Get() : Owner()->TransformPtr();
}

void BaseLoopLayoutGroup2D::Initialization() {
  // A second call must not subscribe again, or each scroll event would be handled twice.
  if (inited) return;
  inited = true;
  if (!_transform) _transform = GetTransform();
  if (_scroll) {
    _scrollSubscription = _scroll->OnScroll.AddListener([this] { ScrollHandler(); });
    _endScrollSubscription = _scroll->OnEndScroll.AddListener([this](int index) { EndScrollHandler(index); });
    _mirroredSubscription = _scroll->ChildrenMirrored.Subscribe(
        [this](const std::vector<Scroll2D::MirroredMove>& moves) { FollowMirroredChildren(moves); });
  }
}

void BaseLoopLayoutGroup2D::OnDestroy() {
  // The listeners capture this, so they have to be removed before the layout goes away.
  if (_scrollSubscription) _scrollSubscription->Dispose();
  if (_endScrollSubscription) _endScrollSubscription->Dispose();
  if (_mirroredSubscription) _mirroredSubscription->Dispose();
}

Eng::Handle<Eng::SceneObject> BaseLoopLayoutGroup2D::AddChild(int index, const Eng::SceneObject& templateObject) {
  if (index >= 0 && index < _childrenCount && index < static_cast<int>(_children.size())) {
    auto& child = _children[static_cast<std::size_t>(index)];
    if (!child) return nullptr;
    child->SetLocalPosition(CalculateChildLocalPosition(index));
    return child->GetSceneObject();
  }
  auto clone = Quarn::Engine::EngineUtil::Clone(templateObject, LayoutTransform());
  // The place comes from index while the slot in the list is the end, so children need to be added
  // in order 0, 1, 2 for the two to agree.
  clone->GetTransform()->SetLocalPosition(CalculateChildLocalPosition(index));
  _children.push_back(clone->GetTransform());
  ++_childrenCount;
  return clone;
}

// The argument is the number of children to keep, not the number to remove: with 7 children, 5
// destroys the last two. The others keep their places, but the wrapping cycle gets shorter.
void BaseLoopLayoutGroup2D::RemoveChildren(int maxCount) {
  if (maxCount < 0) maxCount = 0;
  if (_childrenCount <= maxCount) return;
  for (std::size_t i = static_cast<std::size_t>(maxCount); i < _children.size(); ++i)
    if (_children[i]) Eng::Object::Destroy(_children[i]->GetSceneObject().Get());
  if (static_cast<std::size_t>(maxCount) < _children.size())
    _children.erase(_children.begin() + maxCount, _children.end());
  _childrenCount = maxCount;
}

// Rebuilds the wrap events of a mirrored scroll from the children's old and new places. A child
// that moved by more than half a cycle is taken to have wrapped, since ordinary scrolling between
// two placements is expected to be shorter.
void BaseLoopLayoutGroup2D::FollowMirroredChildren(const std::vector<Scroll2D::MirroredMove>& moves) {
  if (_childrenCount <= 0) return;
  const float cycle = _step * static_cast<float>(_childrenCount);
  struct Jump {
    int index;
    bool fromPositiveEnd;
    float left;  // how far the child was from the end it left by
  };
  std::vector<Jump> jumps;
  for (const auto& move : moves) {
    for (std::size_t i = 0; i < _children.size(); ++i) {
      if (_children[i].Get() != move.child) continue;
      // Along the axis, in the layout's frame: where the child stands now
      // against where it stood.
      const auto* parent = move.child->Parent().Get();
      const float before = CalculateDelta(parent ? parent->InverseTransformPoint(move.from) : move.from);
      const float moved = CalculateDelta(move.child->LocalPosition()) - before;
      if (EngineMath::Abs(moved) > 0.5f * EngineMath::Abs(cycle)) {
        // A jump from the positive end moves the child by minus a cycle.
        const bool positive = moved * cycle < 0.0f;
        // With step 1, 5 children and _maxDelta 2.5, a child going from 2.4 to -2.3 moved by -4.7.
        // That exceeds 2.5, so it left by the positive end with 0.1 to go.
        jumps.push_back({static_cast<int>(i), positive, positive ? _maxDelta - before : before + _maxDelta});
      }
      break;
    }
  }
  // The child closest to its end would have crossed first, so the events are raised in that order;
  // equal distances keep the order of the moves.
  std::stable_sort(jumps.begin(), jumps.end(), [](const Jump& a, const Jump& b) { return a.left < b.left; });
  for (const auto& jump : jumps) OnPositionChanged.Raise(jump.index, jump.fromPositiveEnd);
}

void BaseLoopLayoutGroup2D::ScrollHandler() {
  const bool mirrored = _scroll && _scroll->IsMirrored();
  // A mirrored layout does not wrap by itself: FollowMirroredChildren raises these events there,
  // and wrapping here as well would report them twice.
  for (std::size_t i = 0; i < _children.size() && !mirrored; ++i) {
    auto& child = _children[i];
    if (!child) continue;
    const Vector3 p = child->LocalPosition();
    const float d = CalculateDelta(p);
    if (EngineMath::Abs(d) > _maxDelta) {
      const float s = EngineMath::Sign(d);
      // The child goes to the other end by one whole cycle, which keeps the spacing even. With
      // step 1 and 5 children, one at 2.7 goes to -2.3. It is already in place when the event is
      // raised, true meaning it left by the positive end.
      child->SetLocalPosition(CalculateNewChildLocalPosition(p, s));
      OnPositionChanged.Raise(static_cast<int>(i), s > 0.0f);
    }
  }
  _isScrollMoving = true;
  if (!_isScrollMovingSoundPlaying && _scrollMoveSound) {
    _scroolMovingSoundInfo =
        Quarn::Sound::SoundUtil::PlayInstance(_scrollMoveSound.Get(), std::nullopt, 0.0f, std::nullopt, 1.0f);
    _isScrollMovingSoundPlaying = true;
    StartRoutine(SoundWatch());
  }
}

Eng::Routine BaseLoopLayoutGroup2D::SoundWatch() {
  while (_isScrollMovingSoundPlaying) {
    // Clears the flag that ScrollHandler sets, then looks again after the wait. The sound stops
    // once a whole 0.1 s window passes without a scroll event, and a steady scroll keeps one
    // instance playing.
    _isScrollMoving = false;
    co_await Eng::Seconds(0.1f);
    if (!_isScrollMoving) {
      _scroolMovingSoundInfo.Stop(0.0f);
      _isScrollMovingSoundPlaying = false;
    }
  }
}

void BaseLoopLayoutGroup2D::EndScrollHandler(int) {
  if (_scrollStopSound)
    Quarn::Sound::SoundUtil::PlayInstance(_scrollStopSound.Get(), std::nullopt, 0.0f, std::nullopt, 1.0f);
}

void BaseLoopLayoutGroup2D::Stop() {
  if (_isScrollMovingSoundPlaying) _scroolMovingSoundInfo.Stop(0.0f);
  // The watch ends with the routines: the next scroll event starts the
  // sound again.
  _isScrollMovingSoundPlaying = false;
  StopAllRoutines();
}

Vector3 HorizontalLoopLayoutGroup2D::CalculateChildLocalPosition(int index) const {
  return {_startX + _step * static_cast<float>(index), 0.0f, 0.0f};
}
float HorizontalLoopLayoutGroup2D::CalculateDelta(Vector3 p) const {
  // Adding the layout's own offset matters because scrolling moves the parent while a child's
  // local position stays the same. A layout at 1.5 with a child at 1 gives 2.5.
  return LayoutTransform()->LocalPosition().x + p.x;
}
Vector3 HorizontalLoopLayoutGroup2D::CalculateNewChildLocalPosition(Vector3 p, float sign) const {
  return p - Vector3(_step * static_cast<float>(_childrenCount) * sign, 0.0f, 0.0f);
}

Vector3 VerticalLoopLayoutGroup2D::CalculateChildLocalPosition(int index) const {
  return {0.0f, _startY + _step * static_cast<float>(index), 0.0f};
}
float VerticalLoopLayoutGroup2D::CalculateDelta(Vector3 p) const {
  // The same sum along Y; this and the two methods around it are all that sets the vertical layout
  // apart from the horizontal one.
  return LayoutTransform()->LocalPosition().y + p.y;
}
Vector3 VerticalLoopLayoutGroup2D::CalculateNewChildLocalPosition(Vector3 p, float sign) const {
  return p - Vector3(0.0f, _step * static_cast<float>(_childrenCount) * sign, 0.0f);
}

}  // namespace Halcyra::App::Classroom::Activities::UI2D
