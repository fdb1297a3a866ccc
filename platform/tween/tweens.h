#pragma once
// Making tweens. Every tween made here belongs to the current device and
// starts at its next tween step (see tween.h). Tweens of an engine object
// (a transform, a renderer) have that object as their target: Kill(target)
// finds them and they die with it. Unless an ease is set, tweens use the
// library's default ease (out-quad).
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/object.h"
#include "platform/tween/tweener.h"

namespace Eng {
class AudioSource;
class Transform;
}

namespace Tweening {

using FloatTweenPtr = std::shared_ptr<Tweener<float>>;
using Vector2TweenPtr = std::shared_ptr<Tweener<Eng::Vector2>>;
using Vector3TweenPtr = std::shared_ptr<Tweener<Eng::Vector3>>;
using ColorTweenPtr = std::shared_ptr<Tweener<Eng::Color>>;
using PunchTweenPtr = std::shared_ptr<PunchTweener>;
using ShakeTweenPtr = std::shared_ptr<ShakeTweener>;

// Any value through a getter and a setter (no target).
template <class T>
std::shared_ptr<Tweener<T>> To(typename Tweener<T>::Getter getter,
                               typename Tweener<T>::Setter setter, T endValue, float duration) {
  return Tweener<T>::Create(std::move(getter), std::move(setter), endValue, duration);
}

// A float from `from` to `to` that only calls back with its value; it has
// no target, so Kill(target) never reaches it.
FloatTweenPtr Virtual(float from, float to, float duration,
                      std::function<void(float)> onVirtualUpdate);

// --- transforms ---
Vector3TweenPtr Move(Eng::Transform* transform, Eng::Vector3 endValue, float duration,
                     bool snapping = false);
FloatTweenPtr MoveX(Eng::Transform* transform, float endValue, float duration,
                    bool snapping = false);
FloatTweenPtr MoveY(Eng::Transform* transform, float endValue, float duration,
                    bool snapping = false);
FloatTweenPtr MoveZ(Eng::Transform* transform, float endValue, float duration,
                    bool snapping = false);
Vector3TweenPtr LocalMove(Eng::Transform* transform, Eng::Vector3 endValue, float duration,
                          bool snapping = false);
FloatTweenPtr LocalMoveX(Eng::Transform* transform, float endValue, float duration,
                         bool snapping = false);
FloatTweenPtr LocalMoveY(Eng::Transform* transform, float endValue, float duration,
                         bool snapping = false);
FloatTweenPtr LocalMoveZ(Eng::Transform* transform, float endValue, float duration,
                         bool snapping = false);
// A jump to the world position: the straight move from where the transform
// stands when the tween starts, lifted by `numJumps` parabolic arcs of
// height `jumpPower` (each arc lands on the line; the last lands on the end).
// The tween's value is its progress 0..1, which the ease shapes.
FloatTweenPtr Jump(Eng::Transform* transform, Eng::Vector3 endValue, float jumpPower, int numJumps,
                   float duration);
// A path through the waypoints (world positions), from where the transform
// stands when the tween starts: a Catmull-Rom curve in 3D (the ends'
// control points mirrored), each segment measured with `resolution`
// samples, travelled at constant speed along those samples. The tween's
// value is its progress 0..1, which the ease shapes. onWaypointChange gets
// the index of each waypoint in the list, in order, at the step that
// reaches it (the last one at the end); it may be empty. No waypoints: the
// transform stays where it is.
FloatTweenPtr Path(Eng::Transform* transform, std::vector<Eng::Vector3> waypoints, float duration,
                   int resolution = 10, std::function<void(int)> onWaypointChange = {});
// The local scale.
Vector3TweenPtr Scale(Eng::Transform* transform, Eng::Vector3 endValue, float duration);
Vector3TweenPtr Scale(Eng::Transform* transform, float endValue, float duration);
FloatTweenPtr ScaleX(Eng::Transform* transform, float endValue, float duration);
FloatTweenPtr ScaleY(Eng::Transform* transform, float endValue, float duration);
// Punches of the local scale and the local position.
PunchTweenPtr PunchScale(Eng::Transform* transform, Eng::Vector3 punch, float duration,
                         int vibrato = 10, float elasticity = 1.0f);
PunchTweenPtr PunchPosition(Eng::Transform* transform, Eng::Vector3 punch, float duration,
                            int vibrato = 10, float elasticity = 1.0f);
// A shake of the local position.
ShakeTweenPtr ShakePosition(Eng::Transform* transform, float duration, Eng::Vector3 strength,
                            int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                            bool fadeOut = true);
ShakeTweenPtr ShakePosition(Eng::Transform* transform, float duration, float strength = 1.0f,
                            int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                            bool fadeOut = true);

// --- colours: any target with Color() and SetColor(Color) (sprite renderers,
// labels, images, materials) ---
namespace detail {
template <class T>
auto ColorAccess(T* target) {
  if constexpr (std::is_base_of_v<Eng::Object, T>) {
    Eng::Handle<T> handle(target);
    auto get = [handle]() -> T* { return handle.Get(); };
    return get;
  } else {
    auto get = [target]() -> T* { return target; };
    return get;
  }
}
template <class T>
void LinkTarget(const TweenPtr& tween, T* target) {
  if constexpr (std::is_base_of_v<Eng::Object, T>) {
    tween->SetTarget(static_cast<const Eng::Object*>(target));
  } else {
    tween->SetTarget(static_cast<const void*>(target));
  }
}
}  // namespace detail

template <class T>
ColorTweenPtr ColorTo(T* target, Eng::Color endValue, float duration) {
  auto get = detail::ColorAccess(target);
  auto tween = To<Eng::Color>(
      [get]() {
        T* t = get();
        return t ? t->Color() : Eng::Color();
      },
      [get](Eng::Color c) {
        if (T* t = get()) t->SetColor(c);
      },
      endValue, duration);
  detail::LinkTarget(tween, target);
  return tween;
}

// The alpha only (r, g, b as they are at each step).
template <class T>
FloatTweenPtr Fade(T* target, float endAlpha, float duration) {
  auto get = detail::ColorAccess(target);
  auto tween = To<float>(
      [get]() {
        T* t = get();
        return t ? t->Color().a : 0.0f;
      },
      [get](float a) {
        if (T* t = get()) {
          Eng::Color c = t->Color();
          c.a = a;
          t->SetColor(c);
        }
      },
      endAlpha, duration);
  detail::LinkTarget(tween, target);
  return tween;
}

// The volume of an audio source (its fades); the source is the target.
FloatTweenPtr Fade(Eng::AudioSource* source, float endVolume, float duration);

// --- sequences and calls ---
SequencePtr NewSequence();
// Calls back after `delay` seconds: unscaled time unless ignoreTimeScale is false.
TweenPtr DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);

// --- by target ---
int Kill(const void* target, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const void* target);
int TotalActiveTweens();

// Registers the library's enumerations (eases, loop types) for fields set in
// templates.
void RegisterTweenTypes();

}  // namespace Tweening
