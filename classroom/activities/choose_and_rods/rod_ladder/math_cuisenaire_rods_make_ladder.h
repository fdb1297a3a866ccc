#pragma once
// Rod ladder: five Cuisenaire rods stand upright on five places in a
// shuffled order; the child swaps rods (a rod dropped on another place
// changes places with the rod standing there) until they rise from the
// shortest to the longest, so that the monkey can climb them. Rod k is the
// rod of the k-th length from the shortest; the ladder is right when rod d
// stands on place d for every d.
//
// On success the rods light up in their colours one after another and the
// monkey climbs; on failure it climbs and falls at the first wrong place.
// The second failure walks the ladder rod by rod along the number path,
// waiting at each wrong place for the child to bring the right rod.
//
// Online the rods are draggables mirrored by the synchroniser; the choice
// set stays on every device (each swaps from the mirrored drops) and the
// shuffle draws from the shared generator, so every device deals alike.
#include <cstdint>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "classroom/framework/numberpath/mathpath.h"
#include "engine/sound/sound.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/math/color.h"

namespace Halcyra::App::Classroom::Activities {

class MathCuisenaireRodsMakeLadder : public MathChooseVariantActivity {
  SYSTEM_CLASS(MathCuisenaireRodsMakeLadder, "Halcyra.App.Classroom.Activities.MathCuisenaireRodsMakeLadder",
               MathChooseVariantActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathCuisenaireRodsMakeLadder",
                                           "Classroom/Activities/ChooseAndRods/MathCuisenaireRodsMakeLadder"};
  using Sound = Quarn::Sound::Sound;
  // The ladder has this many rods and places.
  static constexpr int kRods = 5;

  static void Describe(auto& t) {
    using C = MathCuisenaireRodsMakeLadder;
    t.Field("_monkey1", &C::_monkey1)
        .Field("_dropPoints", &C::_dropPoints)
        .Field("_columnColors", &C::_columnColors)
        .Field("_mathpath", &C::_mathpath)
        .Field("_handStart", &C::_handStart)
        .Field("_handTarget", &C::_handTarget)
        .Field("_columns", &C::_columns)
        .Field("_monkeyFunClip", &C::_monkeyFunClip)
        .Field("_monkeySadClip", &C::_monkeySadClip)
        .Field("_monkeyJumpClip", &C::_monkeyJumpClip)
        .Field("_levelClips", &C::_levelClips)
        .Field("_weNeedToSwapColumnsAudioName", &C::_weNeedToSwapColumnsAudioName)
        .Field("_letsHelpMonkeyAudioName", &C::_letsHelpMonkeyAudioName)
        .Field("_columnsOneAudioNameTemplate", &C::_columnsOneAudioNameTemplate)
        .Method("OnMonkeyFun", &C::OnMonkeyFun)
        .Method("OnMonkeySad", &C::OnMonkeySad)
        .Method("OnMonkeyJump", &C::OnMonkeyJump);
  }

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  bool OmitWelcomingAndExplanationsPhrase() const override { return FailureCounter() > 1; }
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;

  // The first place whose rod is not its own (rod d on place d), or -1
  // when the ladder rises from the shortest to the longest.
  int GetFailIndex() const;
  // Rod `index`'s clip (index >= 1: level clip index - 1), then its blocks
  // take the rod's colour one by one, 0.2 s apart.
  Eng::Routine ColoriseColumn(int index);
  // Every sprite under the rod blinks three times over 2 s and stays shown.
  void GlowColumn(int column);
  // Only the two rods can be dragged, and only place `index` and the place
  // where rod `index` now stands take a drop.
  void LockAllColumnsExcluding(int index, int column1, int column2);

  // The monkey's animation events.
  void OnMonkeyFun();
  void OnMonkeySad();
  void OnMonkeyJump();

  // Which rod stands on each place, the rods' draggable switches and
  // colours, the locked places and the monkey's parameters.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the demo's child.
  ChoiceSet& Choices() { return _choiceSet; }
  const ChoiceSet& Choices() const { return _choiceSet; }
  const std::vector<Eng::Handle<Choice>>& Columns() const { return _columns; }
  const std::vector<Eng::Handle<Eng::Transform>>& DropPoints() const { return _dropPoints; }
  const Eng::Handle<Eng::Animator>& Monkey() const { return _monkey1; }
  const Eng::Handle<Mathpath>& NumberPath() const { return _mathpath; }
  const std::vector<Eng::Color>& ColumnColors() const { return _columnColors; }
  // The rod standing on place d (-1 for none).
  int RodOn(int place) const;
  bool Locked(int column) const {
    return column >= 0 && static_cast<std::size_t>(column) < _columnLocked.size() &&
           _columnLocked[static_cast<std::size_t>(column)];
  }
  // The colour of each block of rod k, in child order.
  std::vector<Eng::Color> BlockColors(int column) const;

 private:
  Eng::Routine Say(const std::string& key, float pause);
  Eng::Routine Step(int number, float pause);
  Eng::Routine Explanation();
  Eng::Routine AfterCompleted(Action onComplete);
  Eng::Routine AfterFailed(int failIndex, Action onComplete);
  void Shuffle();
  bool PlaceWrong(int place) const { return RodOn(place) != place; }
  void PathMark(int element);
  // A rod's draggable: on where the child plays (offline or the playing
  // device) unless the walkthrough locked it; the synchroniser keeps the
  // watchers' off.
  void ApplyLock(int column);

  Eng::Handle<Eng::Animator> _monkey1;
  std::vector<Eng::Handle<Eng::Transform>> _dropPoints;
  std::vector<Eng::Color> _columnColors;
  Eng::Handle<Mathpath> _mathpath;
  Eng::Handle<Eng::Transform> _handStart;
  Eng::Handle<Eng::Transform> _handTarget;
  std::vector<Eng::Handle<Choice>> _columns;
  Eng::Handle<Sound> _monkeyFunClip;
  Eng::Handle<Sound> _monkeySadClip;
  Eng::Handle<Sound> _monkeyJumpClip;
  std::vector<Eng::Handle<Sound>> _levelClips;
  std::string _weNeedToSwapColumnsAudioName = "Classroom_Math_Block2_Cuisenaire_Rods_Make_Ladder_Mis1";
  std::string _letsHelpMonkeyAudioName = "Classroom_Math_Block2_Cuisenaire_Rods_Make_Ladder_Mis2";
  std::string _columnsOneAudioNameTemplate = "Classroom_Math_Block2_Cuisenaire_Rods_Make_Ladder_Mis2_{0}";
  ChoiceSet _choiceSet;
  // Rods the walkthrough locked (each reset unlocks them all).
  std::vector<bool> _columnLocked;
};

}  // namespace Halcyra::App::Classroom::Activities
