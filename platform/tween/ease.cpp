/*
 * Maps linear progress to eased progress: Evaluate picks one formula by ease kind, and ToString
 * gives the kind's name. The bounce and elastic kinds go through small helpers, while the others
 * are written out in the switch. Apart from InOutSine, the in-out curves join two halves at t =
 * 0.5, where both sides give 0.5. No state is kept between calls, so a result depends on the
 * arguments alone.
 */
#include "platform/tween/ease.h"

#include <cmath>

namespace Tweening {

namespace {

constexpr double kPi = 3.14159265358979323846;

double OutBounce(double t) {
  if (t < 1.0 / 2.75) return 7.5625 * t * t;
  if (t < 2.0 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

// OutBounce with time and value both reversed, so InBounce(0) = 1 - OutBounce(1) = 0.
double InBounce(double t) { return 1.0 - OutBounce(1.0 - t); }

// Amplitude below 1 is taken as 1; the phase shift follows the amplitude.
double ElasticShift(double& a, double p) {
  if (a < 1.0) {
    a = 1.0;
    return p / 4.0;
  }
  // The branch above keeps 1/a within asin's range. With this shift the sine has size 1/a where
  // the decay factor is 1, so a times the sine is 1 and InElastic joins its end value without a
  // jump. The caller's a is raised too, because it is passed by reference.
  return p / (2.0 * kPi) * std::asin(1.0 / a);
}

}  // namespace

float Evaluate(Ease ease, float tf, float overshootOrAmplitude, float periodF) {
  const double t = tf;
  const double s = overshootOrAmplitude;
  // A value outside the enum matches no case and comes back as plain t.
  double r = t;
  switch (ease == Ease::Unset ? kDefaultEase : ease) {
    case Ease::Unset:
    case Ease::Linear: r = t; break;
    case Ease::InSine: r = 1.0 - std::cos(t * kPi / 2.0); break;
    case Ease::OutSine: r = std::sin(t * kPi / 2.0); break;
    case Ease::InOutSine: r = -0.5 * (std::cos(kPi * t) - 1.0); break;
    case Ease::InQuad: r = t * t; break;
    case Ease::OutQuad: r = -t * (t - 2.0); break;
    case Ease::InOutQuad: {
      double u = t * 2.0;
      r = u < 1.0 ? 0.5 * u * u : -0.5 * ((u - 1.0) * (u - 3.0) - 1.0);
      break;
    }
    case Ease::InCubic: r = t * t * t; break;
    case Ease::OutCubic: {
      double u = t - 1.0;
      r = u * u * u + 1.0;
      break;
    }
    case Ease::InOutCubic: {
      double u = t * 2.0;
      if (u < 1.0) {
        r = 0.5 * u * u * u;
      } else {
        // Moves u from 1..2 to -1..0, so the second half starts at 0.5 * (-1 + 2) = 0.5 and ends
        // at 0.5 * 2 = 1.
        u -= 2.0;
        r = 0.5 * (u * u * u + 2.0);
      }
      break;
    }
    case Ease::InQuart: r = t * t * t * t; break;
    case Ease::OutQuart: {
      double u = t - 1.0;
      // An even power loses the sign of u, hence the negated form where OutCubic simply adds 1: t
      // = 0.5 gives -(0.0625 - 1) = 0.9375.
      r = -(u * u * u * u - 1.0);
      break;
    }
    case Ease::InOutQuart: {
      double u = t * 2.0;
      if (u < 1.0) {
        r = 0.5 * u * u * u * u;
      } else {
        u -= 2.0;
        r = -0.5 * (u * u * u * u - 2.0);
      }
      break;
    }
    case Ease::InQuint: r = t * t * t * t * t; break;
    case Ease::OutQuint: {
      double u = t - 1.0;
      r = u * u * u * u * u + 1.0;
      break;
    }
    case Ease::InOutQuint: {
      double u = t * 2.0;
      if (u < 1.0) {
        r = 0.5 * u * u * u * u * u;
      } else {
        u -= 2.0;
        r = 0.5 * (u * u * u * u * u + 2.0);
      }
      break;
    }
    // The power never reaches 0: at t = 0 it would give 2^-10, about 0.001, so that end is set by
    // hand. OutExpo has the same gap at t = 1.
    case Ease::InExpo: r = t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0)); break;
    case Ease::OutExpo: r = t == 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t); break;
    case Ease::InOutExpo: {
      if (t == 0.0 || t == 1.0) {
        r = t;
        break;
      }
      double u = t * 2.0;
      r = u < 1.0 ? 0.5 * std::pow(2.0, 10.0 * (u - 1.0))
                  : 0.5 * (2.0 - std::pow(2.0, -10.0 * (u - 1.0)));
      break;
    }
    // Needs t no greater than 1, or the square root is taken of a negative number and gives NaN.
    case Ease::InCirc: r = -(std::sqrt(1.0 - t * t) - 1.0); break;
    case Ease::OutCirc: {
      double u = t - 1.0;
      r = std::sqrt(1.0 - u * u);
      break;
    }
    case Ease::InOutCirc: {
      double u = t * 2.0;
      if (u < 1.0) {
        r = -0.5 * (std::sqrt(1.0 - u * u) - 1.0);
      } else {
        u -= 2.0;
        r = 0.5 * (std::sqrt(1.0 - u * u) + 1.0);
      }
      break;
    }
    case Ease::InElastic: {
      if (t == 0.0 || t == 1.0) {
        r = t;
        break;
      }
      double a = s;
      const double p = periodF;
      const double shift = ElasticShift(a, p);
      const double u = t - 1.0;
      r = -(a * std::pow(2.0, 10.0 * u) * std::sin((u - shift) * (2.0 * kPi) / p));
      break;
    }
    case Ease::OutElastic: {
      if (t == 0.0 || t == 1.0) {
        r = t;
        break;
      }
      double a = s;
      const double p = periodF;
      const double shift = ElasticShift(a, p);
      r = a * std::pow(2.0, -10.0 * t) * std::sin((t - shift) * (2.0 * kPi) / p) + 1.0;
      break;
    }
    case Ease::InOutElastic: {
      if (t == 0.0 || t == 1.0) {
        r = t;
        break;
      }
      double a = s;
      // One sine wave spans both halves here, on a period 1.5 times the one given.
      const double p = static_cast<double>(periodF) * 1.5;
      const double shift = ElasticShift(a, p);
      const double u = t * 2.0 - 1.0;
      if (u < 0.0) {
        r = -0.5 * (a * std::pow(2.0, 10.0 * u) * std::sin((u - shift) * (2.0 * kPi) / p));
      } else {
        r = a * std::pow(2.0, -10.0 * u) * std::sin((u - shift) * (2.0 * kPi) / p) * 0.5 + 1.0;
      }
      break;
    }
    // Dips below 0 while t < s / (s + 1), about 0.63 for the default overshoot.
    case Ease::InBack: r = t * t * ((s + 1.0) * t - s); break;
    case Ease::OutBack: {
      double u = t - 1.0;
      r = u * u * ((s + 1.0) * u + s) + 1.0;
      break;
    }
    case Ease::InOutBack: {
      const double k = s * 1.525;
      double u = t * 2.0;
      if (u < 1.0) {
        r = 0.5 * (u * u * ((k + 1.0) * u - k));
      } else {
        u -= 2.0;
        r = 0.5 * (u * u * ((k + 1.0) * u + k) + 2.0);
      }
      break;
    }
    case Ease::InBounce: r = InBounce(t); break;
    case Ease::OutBounce: r = OutBounce(t); break;
    case Ease::InOutBounce:
      r = t < 0.5 ? InBounce(t * 2.0) * 0.5 : OutBounce(t * 2.0 - 1.0) * 0.5 + 0.5;
      break;
  }
  return static_cast<float>(r);
}

std::string ToString(Ease ease) {
  // Indexed by the enum's number, so the order must match Ease exactly: OutQuad is 6 and names[6]
  // is "OutQuad". A kind added to the enum needs its name at the same place.
  static const char* const names[] = {
      "Unset",     "Linear",     "InSine",      "OutSine",   "InOutSine",  "InQuad",
      "OutQuad",   "InOutQuad",  "InCubic",     "OutCubic",  "InOutCubic", "InQuart",
      "OutQuart",  "InOutQuart", "InQuint",     "OutQuint",  "InOutQuint", "InExpo",
      "OutExpo",   "InOutExpo",  "InCirc",      "OutCirc",   "InOutCirc",  "InElastic",
      "OutElastic", "InOutElastic", "InBack",   "OutBack",   "InOutBack",  "InBounce",
      "OutBounce", "InOutBounce"};
  const int i = static_cast<int>(ease);
  return i >= 0 && i < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[i] : "Unset";
}

}  // namespace Tweening
