/*
 * Builds tweens that animate transforms and audio volumes, by wrapping a getter and a setter
 * around a handle to the object and passing them to a tweener. Whole vectors and single axes go
 * through two shared templates, which add snapping and the target; jumps and paths instead tween a
 * progress from 0 to 1 and work out the position inside the setter. What such a setter must
 * remember between steps lives in state created with the tween. The last functions forward to the
 * current tween manager and register the enumeration names.
 */
#include "platform/tween/tweens.h"

#include <cmath>
#include <optional>

#include "platform/engine/audio/audio.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"

namespace Tweening {

namespace {

using Eng::Handle;
using Eng::Transform;
using Eng::Vector3;

// Both closures hold a handle rather than the raw pointer and test it on each call, so a step that
// comes after the object is gone reads a default vector and writes nothing. Each step sets all
// three axes, so of two such tweens on one property the last to run in a step wins.
template <class Get, class Set>
Vector3TweenPtr VectorTween(Transform* transform, Get get, Set set, Vector3 end, float duration,
                            bool snapping) {
  Handle<Transform> h(transform);
  auto getter = [h, get]() { return h ? get(*h) : Vector3(); };
  auto setter = [h, set](Vector3 v) {
    if (h) set(*h, v);
  };
  // Stops the build if the captures outgrow the inline storage of the tweener's getter or setter;
  // anything added to them has to fit there.
  static_assert(Tweener<Vector3>::Getter::StoresInline<decltype(getter)>() &&
                Tweener<Vector3>::Setter::StoresInline<decltype(setter)>());
  auto tween = To<Vector3>(std::move(getter), std::move(setter), end, duration);
  tween->SetSnapping(snapping);
  tween->SetTarget(static_cast<const Eng::Object*>(transform));
  return tween;
}

// One axis of a vector property.
template <class Get, class Set>
FloatTweenPtr AxisTween(Transform* transform, Get get, Set set, int axis, float end,
                        float duration, bool snapping) {
  Handle<Transform> h(transform);
  auto getter = [h, get, axis]() { return h ? get(*h)[axis] : 0.0f; };
  // Only one component is replaced and the others are read afresh at each step, so tweens on
  // different axes can run together. With the object at (1, 2, 3), a MoveX step to 5 writes (5, 2,
  // 3), and a MoveY step to 9 after it writes (5, 9, 3).
  auto setter = [h, get, set, axis](float value) {
    if (!h) return;
    Vector3 v = get(*h);
    v[axis] = value;
    set(*h, v);
  };
  // The setter runs at every step: it stays inside the tween.
  static_assert(Tweener<float>::Getter::StoresInline<decltype(getter)>() &&
                Tweener<float>::Setter::StoresInline<decltype(setter)>());
  auto tween = To<float>(std::move(getter), std::move(setter), end, duration);
  tween->SetSnapping(snapping);
  tween->SetTarget(static_cast<const Eng::Object*>(transform));
  return tween;
}

const auto kPosition = [](const Transform& t) { return t.Position(); };
const auto kSetPosition = [](Transform& t, Vector3 v) { t.SetPosition(v); };
const auto kLocal = [](const Transform& t) { return t.LocalPosition(); };
const auto kSetLocal = [](Transform& t, Vector3 v) { t.SetLocalPosition(v); };
const auto kScale = [](const Transform& t) { return t.LocalScale(); };
const auto kSetScale = [](Transform& t, Vector3 v) { t.SetLocalScale(v); };

}  // namespace

FloatTweenPtr Virtual(float from, float to, float duration,
                      std::function<void(float)> onVirtualUpdate) {
  // Behind a shared pointer, the setter captures one small object whatever the callback holds, and
  // copies of the setter share the same callback.
  auto callback = std::make_shared<std::function<void(float)>>(std::move(onVirtualUpdate));
  return To<float>([from]() { return from; },
                   [callback](float v) {
                     if (*callback) (*callback)(v);
                   },
                   to, duration);
}

Vector3TweenPtr Move(Transform* t, Vector3 end, float duration, bool snapping) {
  return VectorTween(t, kPosition, kSetPosition, end, duration, snapping);
}
FloatTweenPtr MoveX(Transform* t, float end, float duration, bool snapping) {
  // The axis argument indexes the vector: 0 is x, 1 is y and 2 is z.
  return AxisTween(t, kPosition, kSetPosition, 0, end, duration, snapping);
}
FloatTweenPtr MoveY(Transform* t, float end, float duration, bool snapping) {
  return AxisTween(t, kPosition, kSetPosition, 1, end, duration, snapping);
}
FloatTweenPtr MoveZ(Transform* t, float end, float duration, bool snapping) {
  return AxisTween(t, kPosition, kSetPosition, 2, end, duration, snapping);
}
FloatTweenPtr Jump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration) {
  Handle<Transform> h(t);
  // A count below one still gives one arc; zero would flatten the jump to a straight line.
  const int jumps = numJumps < 1 ? 1 : numJumps;
  // Filled by the first step rather than here, so a move made during a delay still counts. It is
  // never reset: later steps measure from that same point.
  auto start = std::make_shared<std::optional<Vector3>>();
  auto tween = To<float>([]() { return 0.0f; },
                         [h, start, end, jumpPower, jumps](float progress) {
                           if (!h) return;
                           if (!*start) *start = h->Position();
                           const Vector3 from = **start;
                           Vector3 p = from + (end - from) * progress;
                           const float phase = progress * static_cast<float>(jumps);
                           // The fraction of the current arc. The lift 4f(1 - f) is 0 at its ends
                           // and 1 in the middle: with two jumps and power 3, progress 0.25 gives
                           // phase 0.5 and a lift of 3, while progress 0.5 gives phase 1, f = 0
                           // and no lift.
                           const float f = phase - std::floor(phase);
                           // An ease that overshoots can push progress past 1, where a new arc
                           // would begin; from 1 on the lift is left out and the object stays on
                           // the line.
                           if (progress < 1.0f) p.y += jumpPower * 4.0f * f * (1.0f - f);
                           h->SetPosition(p);
                         },
                         1.0f, duration);
  tween->SetTarget(static_cast<const Eng::Object*>(t));
  return tween;
}
namespace {

// The Catmull-Rom point between p1 (t = 0) and p2 (t = 1).
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  // At t = 0 only b is left, and at t = 1 the terms in a, b and d cancel to leave c, so
  // neighbouring segments meet at the waypoint they share.
  const float t2 = t * t;
  const float t3 = t2 * t;
  const auto axis = [&](float a, float b, float c, float d) {
    return 0.5f * (2.0f * b + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 +
                   (3.0f * b - a - 3.0f * c + d) * t3);
  };
  return Vector3(axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z));
}

// The sampled curve of a path: the points in order, the length travelled
// up to each, and the sample index at which each waypoint lies.
struct SampledPath {
  // points and lengths run in parallel and both begin with the start, so neither is ever empty;
  // waypointAt has one entry for each waypoint. Two waypoints at resolution 10 give 21 points and
  // waypointAt {10, 20}.
  std::vector<Vector3> points;
  std::vector<float> lengths;
  std::vector<std::size_t> waypointAt;

  SampledPath(Vector3 start, const std::vector<Vector3>& waypoints, int resolution) {
    std::vector<Vector3> p;
    p.push_back(start);
    p.insert(p.end(), waypoints.begin(), waypoints.end());
    const int steps = resolution < 1 ? 1 : resolution;
    points.push_back(start);
    lengths.push_back(0.0f);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
      // The first and last segments lack a neighbour on one side, so one is made by mirroring. For
      // a start at 0 and a single waypoint at 4, the outer points are -4 and 8, and the curve
      // becomes an even straight line from 0 to 4.
      const Vector3 before = i == 0 ? p[0] + (p[0] - p[1]) : p[i - 1];
      const Vector3 after = i + 2 < p.size() ? p[i + 2] : p[i + 1] + (p[i + 1] - p[i]);
      for (int k = 1; k <= steps; ++k) {
        // The last sample of a segment is the waypoint itself, not a computed point, so rounding
        // cannot move the curve off it.
        const Vector3 q = k == steps ? p[i + 1]
                                     : CatmullRom(before, p[i], p[i + 1], after,
                                                  static_cast<float>(k) / static_cast<float>(steps));
        lengths.push_back(lengths.back() + (q - points.back()).Magnitude());
        points.push_back(q);
      }
      waypointAt.push_back(points.size() - 1);
    }
  }

  // The point at the distance travelled along the samples.
  Vector3 At(float distance) const {
    if (points.size() < 2 || distance <= 0.0f) return points.front();
    if (distance >= lengths.back()) return points.back();
    // Finds the first sample at or beyond the distance and interpolates from the one before. With
    // lengths 0, 2 and 5, distance 3.5 stops at k = 2 and gives f = 1.5 / 3 = 0.5. Samples that
    // coincide share a length and are stepped over.
    std::size_t k = 1;
    while (k + 1 < lengths.size() && lengths[k] < distance) ++k;
    const float span = lengths[k] - lengths[k - 1];
    const float f = span > 0.0f ? (distance - lengths[k - 1]) / span : 1.0f;
    return points[k - 1] + (points[k] - points[k - 1]) * f;
  }
};

}  // namespace

FloatTweenPtr Path(Transform* t, std::vector<Vector3> waypoints, float duration, int resolution,
                   std::function<void(int)> onWaypointChange) {
  Handle<Transform> h(t);
  // What the steps share: the curve, sampled once at the first step, and the number of waypoints
  // already reported. That number only grows, so an index is reported at most once even when
  // progress runs backwards.
  struct State {
    std::optional<SampledPath> path;
    std::size_t reached = 0;
  };
  auto state = std::make_shared<State>();
  auto tween = To<float>([]() { return 0.0f; },
                         [h, state, waypoints = std::move(waypoints), resolution,
                          onWaypointChange = std::move(onWaypointChange)](float progress) {
                           if (!h || waypoints.empty()) return;
                           if (!state->path) state->path.emplace(h->Position(), waypoints, resolution);
                           const SampledPath& path = *state->path;
                           // At the end the total length and the last sample are used directly, so
                           // rounding in the product or in At cannot leave the object short of the
                           // last waypoint.
                           const float travelled = progress >= 1.0f ? path.lengths.back() : path.lengths.back() * progress;
                           h->SetPosition(progress >= 1.0f ? path.points.back() : path.At(travelled));
                           // Every waypoint passed by now, in order.
                           while (state->reached < path.waypointAt.size() &&
                                  (progress >= 1.0f || path.lengths[path.waypointAt[state->reached]] <= travelled)) {
                             // A long step can pass several waypoints; the loop then reports each
                             // of them, after the object has already moved to its new position.
                             const int index = static_cast<int>(state->reached++);
                             if (onWaypointChange) onWaypointChange(index);
                           }
                         },
                         1.0f, duration);
  tween->SetTarget(static_cast<const Eng::Object*>(t));
  return tween;
}

Vector3TweenPtr LocalMove(Transform* t, Vector3 end, float duration, bool snapping) {
  return VectorTween(t, kLocal, kSetLocal, end, duration, snapping);
}
FloatTweenPtr LocalMoveX(Transform* t, float end, float duration, bool snapping) {
  return AxisTween(t, kLocal, kSetLocal, 0, end, duration, snapping);
}
FloatTweenPtr LocalMoveY(Transform* t, float end, float duration, bool snapping) {
  return AxisTween(t, kLocal, kSetLocal, 1, end, duration, snapping);
}
FloatTweenPtr LocalMoveZ(Transform* t, float end, float duration, bool snapping) {
  return AxisTween(t, kLocal, kSetLocal, 2, end, duration, snapping);
}
Vector3TweenPtr Scale(Transform* t, Vector3 end, float duration) {
  return VectorTween(t, kScale, kSetScale, end, duration, false);
}
Vector3TweenPtr Scale(Transform* t, float end, float duration) {
  // One number is spread to the three axes, so an uneven scale ends up uniform.
  return Scale(t, Vector3(end, end, end), duration);
}
FloatTweenPtr ScaleX(Transform* t, float end, float duration) {
  return AxisTween(t, kScale, kSetScale, 0, end, duration, false);
}
FloatTweenPtr ScaleY(Transform* t, float end, float duration) {
  return AxisTween(t, kScale, kSetScale, 1, end, duration, false);
}

PunchTweenPtr PunchScale(Transform* t, Vector3 punch, float duration, int vibrato,
                         float elasticity) {
  // The closures only read and write the local scale under the same handle test; the motion itself
  // is left to the tweener.
  Handle<Transform> h(t);
  auto tween = PunchTweener::Create([h]() { return h ? h->LocalScale() : Vector3(); },
                                    [h](Vector3 v) {
                                      if (h) h->SetLocalScale(v);
                                    },
                                    punch, duration, vibrato, elasticity);
  tween->SetTarget(static_cast<const Eng::Object*>(t));
  return tween;
}

PunchTweenPtr PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato,
                            float elasticity) {
  Handle<Transform> h(t);
  auto tween = PunchTweener::Create([h]() { return h ? h->LocalPosition() : Vector3(); },
                                    [h](Vector3 v) {
                                      if (h) h->SetLocalPosition(v);
                                    },
                                    punch, duration, vibrato, elasticity);
  tween->SetTarget(static_cast<const Eng::Object*>(t));
  return tween;
}

ShakeTweenPtr ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut) {
  Handle<Transform> h(t);
  auto tween = ShakeTweener::Create([h]() { return h ? h->LocalPosition() : Vector3(); },
                                    [h](Vector3 v) {
                                      if (h) h->SetLocalPosition(v);
                                    },
                                    duration, strength, vibrato, randomness, snapping, fadeOut);
  tween->SetTarget(static_cast<const Eng::Object*>(t));
  return tween;
}

ShakeTweenPtr ShakePosition(Transform* t, float duration, float strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut) {
  return ShakePosition(t, duration, Vector3(strength, strength, strength), vibrato, randomness,
                       snapping, fadeOut);
}

// Being a plain function, this overload wins over the Fade template of the header for an audio
// source; the template would look for Color() and SetColor() instead of the volume.
FloatTweenPtr Fade(Eng::AudioSource* source, float endVolume, float duration) {
  Handle<Eng::AudioSource> h(source);
  auto tween = To<float>([h]() { return h ? h->Volume() : 0.0f; },
                         [h](float v) {
                           if (h) h->SetVolume(v);
                         },
                         endVolume, duration);
  tween->SetTarget(static_cast<const Eng::Object*>(source));
  return tween;
}

SequencePtr NewSequence() { return Sequence::Create(); }

TweenPtr DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  // An empty tween of zero length: the delay does the waiting and completion makes the call. It
  // gets no target, so Kill by target does not find it.
  auto tween = To<float>([]() { return 0.0f; }, [](float) {}, 1.0f, 0.0f);
  tween->SetDelay(delay)->SetUpdate(ignoreTimeScale)->OnComplete(std::move(callback));
  return tween;
}

int Kill(const void* target, bool complete) {
  return TweenManager::Current().Kill(target, complete);
}
int KillAll(bool complete) { return TweenManager::Current().KillAll(complete); }
bool IsTweening(const void* target) { return TweenManager::Current().IsTweening(target); }
int TotalActiveTweens() { return static_cast<int>(TweenManager::Current().ActiveTweens().size()); }

SYSTEM_TYPE_REGISTRATION(RegisterTweenTypes, "Tweening", module) {
  // The names are listed by hand, so a value added to Ease or LoopType is not registered until it
  // is entered here as well.
  module.Enum<Ease>("Tweening.Ease", {
                          {"Unset", Ease::Unset},
                          {"Linear", Ease::Linear},
                          {"InSine", Ease::InSine},
                          {"OutSine", Ease::OutSine},
                          {"InOutSine", Ease::InOutSine},
                          {"InQuad", Ease::InQuad},
                          {"OutQuad", Ease::OutQuad},
                          {"InOutQuad", Ease::InOutQuad},
                          {"InCubic", Ease::InCubic},
                          {"OutCubic", Ease::OutCubic},
                          {"InOutCubic", Ease::InOutCubic},
                          {"InQuart", Ease::InQuart},
                          {"OutQuart", Ease::OutQuart},
                          {"InOutQuart", Ease::InOutQuart},
                          {"InQuint", Ease::InQuint},
                          {"OutQuint", Ease::OutQuint},
                          {"InOutQuint", Ease::InOutQuint},
                          {"InExpo", Ease::InExpo},
                          {"OutExpo", Ease::OutExpo},
                          {"InOutExpo", Ease::InOutExpo},
                          {"InCirc", Ease::InCirc},
                          {"OutCirc", Ease::OutCirc},
                          {"InOutCirc", Ease::InOutCirc},
                          {"InElastic", Ease::InElastic},
                          {"OutElastic", Ease::OutElastic},
                          {"InOutElastic", Ease::InOutElastic},
                          {"InBack", Ease::InBack},
                          {"OutBack", Ease::OutBack},
                          {"InOutBack", Ease::InOutBack},
                          {"InBounce", Ease::InBounce},
                          {"OutBounce", Ease::OutBounce},
                          {"InOutBounce", Ease::InOutBounce}});
  module.Enum<LoopType>("Tweening.LoopType",
                        {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
}

}  // namespace Tweening
