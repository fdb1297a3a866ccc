#pragma once
// Easing curves: f(0) = 0 and f(1) = 1 for every kind (back and elastic
// overshoot in between). Evaluated in double and narrowed to float once.
#include <string>

namespace Tweening {

enum class Ease : int {
  Unset = 0,  // the library's default (OutQuad)
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// Wherever a tween names no ease, this one applies (project-wide).
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// Back: the overshoot; elastic: the amplitude (at least 1) and the period.
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultPeriod = 0.3f;

// The eased value of t in [0, 1]. Unset evaluates as kDefaultEase.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot,
               float period = kDefaultPeriod);

std::string ToString(Ease ease);

}  // namespace Tweening
