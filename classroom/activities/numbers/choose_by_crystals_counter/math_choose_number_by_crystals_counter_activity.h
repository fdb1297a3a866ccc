#pragma once
// Counting crystals on the drum: a row of crystals; when the task takes some
// away, that many at the right end jump off and fall out of view. The child
// counts the crystals left by tapping them in order (each tap lights the
// crystal and says the count), then turns the drum to the count.
//
// The drum, its answer test (the task's number), its rewind and its gates
// are the drum activity's. Every device builds the row and plays the fall
// from the shared seed; the crystals' buttons are mirrored by the
// synchroniser, so each device counts along. The drum's scripted centring at
// the start of the second walkthrough is kept out of the synchroniser.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/number_drum/math_number_gates_with_counter_activity.h"
#include "classroom/framework/props/activity_props.h"
#include "classroom/framework/widgets/horizontal_slider_2d.h"
#include "platform/tween/tween.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseNumberByCrystalsCounterActivity : public MathNumberGatesWithCounterActivity {
  SYSTEM_CLASS(MathChooseNumberByCrystalsCounterActivity,
               "Halcyra.App.Classroom.Activities.MathChooseNumberByCrystalsCounterActivity",
               MathNumberGatesWithCounterActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseNumberByCrystalsCounter",
                                           "Classroom/Activities/Numbers/MathChooseNumberByCrystalsCounter"};

  static void Describe(auto& t) {
    using C = MathChooseNumberByCrystalsCounterActivity;
    t.Field("_crystalPrefab", &C::_crystalPrefab)
        .Field("_crystalsLayout", &C::_crystalsLayout)
        .Field("_taskExplanationPhrase2", &C::_taskExplanationPhrase2)
        .Field("_crystalTapSound", &C::_crystalTapSound)
        .Field("_letsCountCrystalsAudioName", &C::_letsCountCrystalsAudioName)
        .Field("_nowChooseNumberAudioName", &C::_nowChooseNumberAudioName)
        .Field("_dropCrystalsDelay", &C::_dropCrystalsDelay)
        .Field("_dropCrystalsInterval", &C::_dropCrystalsInterval)
        .Field("_crystalDelay", &C::_crystalDelay)
        .Field("_delay", &C::_delay);
  }

  // A redrawn decoy gives up after this many draws (then keeps the last).
  static constexpr std::int32_t kMaxDraws = 200;

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool OmitWelcomingAndExplanationsPhrase() const override { return FailureCounter() > 1; }
  void ResetStateInternal() override;
  void UpdateResult(Action onComplete) override;
  void OnCloseAndDestroy() override;
  void GetProperties() override;
  // The drum's fields, then the crystals that fall away ("subtractNumber")
  // and the crystals counted so far ("counted").
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the scripted child.
  const std::vector<Eng::Handle<Crystal>>& Crystals() const { return _crystals; }
  std::int32_t ClickedCrystalsCount() const { return _сlickedCrystalsCount; }
  std::int32_t SubtractNumber() const { return _subtractNumber; }
  bool IsInTutorialHelpMode() const { return _isInTutorialHelpMode; }
  const Tweening::TweenPtr& DropCrystalsTween() const { return dropCrystalsTween; }

 private:
  // A crystal was counted (its button lit it and switched it off); the
  // reset calls it once to count zero.
  void CrystalClickHandler();
  void DropCrystals(std::int32_t count, float delay);
  bool AllCounted() const { return _сlickedCrystalsCount >= _currentNumber; }
  // The crystal at `index` (none outside the row).
  Crystal* CrystalAt(std::int32_t index) const;
  // A drum number in 1 .. max that is neither `answer` nor `other`.
  std::int32_t DrawDecoy(std::int32_t other);
  void TapCell(std::size_t index);

  Eng::Handle<Eng::SceneObject> _crystalPrefab;
  Eng::Handle<UI2D::HorizontalLayoutGroup2D> _crystalsLayout;
  std::string _taskExplanationPhrase2;
  Eng::Handle<Sound> _crystalTapSound;
  std::string _letsCountCrystalsAudioName;
  std::string _nowChooseNumberAudioName = "Classroom_Math_Block1_Choose_Number_ByCrystals_Counter_Mis2";
  float _dropCrystalsDelay = 1.0f;
  float _dropCrystalsInterval = 0.15f;
  std::int32_t _сlickedCrystalsCount = -1;
  std::vector<Eng::Handle<Crystal>> _crystals;
  std::int32_t _subtractNumber = 0;
  Tweening::TweenPtr dropCrystalsTween;
  bool _isInTutorialHelpMode = false;
  float _crystalDelay = 0.5f;
  float _delay = 5.0f;
};

}  // namespace Halcyra::App::Classroom::Activities
