#pragma once
// Summative, block one, by pattern: the block-one plate, with the asked
// number shown as a pattern that cycles through hands, dice and the ten
// frame; a joyful or a sad figure shows when the answer is accepted.
//
// Online, every device runs the cycle itself, so the pattern and its three
// forms stay out of the synchroniser.
#include "classroom/activities/assessment/block_one/math_summative_block1_activity.h"
#include "classroom/framework/numberpath/number_props.h"

namespace Halcyra::App::Classroom::Activities {

class MathSummativeChoosePlateWithPatternsActivity : public MathSummativeBlock1Activity {
  SYSTEM_CLASS(MathSummativeChoosePlateWithPatternsActivity,
               "Halcyra.App.Classroom.Activities.MathSummativeChoosePlateWithPatternsActivity",
               MathSummativeBlock1Activity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathSummativeChoosePlateWithPatterns",
                                           "Classroom/Activities/Assessment/MathSummativeChoosePlateWithPatterns"};
  using Type = Halcyra::Gamelib::Numbers::MixedNumber::Type;

  static void Describe(auto& t) {
    using C = MathSummativeChoosePlateWithPatternsActivity;
    t.Field("_pattern", &C::_pattern)
        .Field("_joy", &C::_joy)
        .Field("_sad", &C::_sad)
        .Field("_showTime", &C::_showTime)
        .Field("_hideTime", &C::_hideTime);
  }

  void ResetStateInternal() override;
  void Complete(Action onComplete) override;
  void Fail(Action onComplete) override;

  const Eng::Handle<AnimatedMixedNumber>& Pattern() const { return _pattern; }
  const Eng::Handle<Eng::SceneObject>& Joy() const { return _joy; }
  const Eng::Handle<Eng::SceneObject>& Sad() const { return _sad; }

 protected:
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;
  // The pattern and its forms: shown and hidden in turn on each device's
  // own clock.
  bool IsLocalAnimation(const Halcyra::Gamelib::Numbers::NumberBase& number) const override;

 private:
  Eng::Routine PatternCoroutine();
  void StopPattern();

  Eng::Handle<AnimatedMixedNumber> _pattern;
  Eng::Handle<Eng::SceneObject> _joy;
  Eng::Handle<Eng::SceneObject> _sad;
  Eng::RoutineHandle _patternCoroutine;
  Type _type = Type::TenFrame;
  float _showTime = 2.0f;
  float _hideTime = 0.6f;
};

}  // namespace Halcyra::App::Classroom::Activities
