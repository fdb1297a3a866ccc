#pragma once
// Number bonds with gears: a wall holds three gear places joined by a gear
// train; the child drags numbered gears onto them so that the whole (place
// 1) is the sum of the parts (places 0 and 2). A gear put on a place hides
// and the place shows its number; the gears animator drives the train, and
// the gates open or tremble at the end.
//
// Gear i shows the task's "number<i+1>" (default i + 1), read once at show.
// The gears' number parts, the ten frames and the drag-and-drop component
// stay out of the synchroniser; the gears' draggable parts and the wall
// places do not.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/numberpath/number_props.h"
#include "platform/engine/math/color.h"
#include "platform/engine/render/renderer.h"

namespace Halcyra::App::Classroom::Activities {

class MathNumberBondsMakeNumberBondGearsActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathNumberBondsMakeNumberBondGearsActivity,
               "Halcyra.App.Classroom.Activities.MathNumberBondsMakeNumberBondGearsActivity", MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathNumberBondsMakeNumberBondGears",
                                           "Classroom/Activities/Numbers/MathNumberBondsMakeNumberBondGears"};
  static constexpr std::int32_t kPlaces = 3;

  static void Describe(auto& t) {
    using C = MathNumberBondsMakeNumberBondGearsActivity;
    t.Field("_wallNumbers", &C::_wallNumbers)
        .Field("_inventoryNumbers", &C::_inventoryNumbers)
        .Field("_gearsAnimator", &C::_gearsAnimator)
        .Field("_gearsLines", &C::_gearsLines)
        .Field("_gearTakeSound", &C::_gearTakeSound)
        .Field("_gearPutSound", &C::_gearPutSound)
        .Field("_gearsRightSound", &C::_gearsRightSound)
        .Field("_gearsWrongSound", &C::_gearsWrongSound)
        .Field("_firstFailExplanationPhrase1", &C::_firstFailExplanationPhrase1)
        .Field("_tenFrames", &C::_tenFrames)
        .Field("_tenFrameSprites", &C::_tenFrameSprites)
        .Field("_gearsOutlines", &C::_gearsOutlines)
        .Field("_red", &C::_red)
        .Field("_classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2",
               &C::_classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2)
        .Field("_classroom_Math_Block2_Cuisenaire_Rods_MakeTrain_Mis2_15",
               &C::_classroom_Math_Block2_Cuisenaire_Rods_MakeTrain_Mis2_15)
        .Field("_classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_1",
               &C::_classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_1)
        .Field("_classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_2",
               &C::_classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_2)
        .Field("_classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_3",
               &C::_classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_3)
        .Field("_gearsStrings", &C::_gearsStrings);
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  Eng::Routine TutorialCoroutine() override;
  void ResetStateInternal() override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  void GetProperties() override;
  bool IsCompleted() override;
  // Per place, its number ("place[p]", "-" while empty) and the gear lying
  // there ("gear[p]", -1 for none), what the check reads.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // The walkthrough's bond: gears (a, b, c) with number(a) + number(c) =
  // number(b), the first in (a, b, c) order over distinct gears; none when
  // no three gears make one.
  static std::optional<std::array<std::int32_t, 3>> FindBond(const std::vector<std::int32_t>& numbers);

  // Read by tests.
  const std::vector<Eng::Handle<Numbers::TextNumber>>& WallNumbers() const { return _wallNumbers; }
  const std::vector<Eng::Handle<Gear>>& Gears() const { return _inventoryNumbers; }
  const std::vector<std::int32_t>& SelectedGears() const { return _selectedGears; }
  const Eng::Handle<Eng::Animator>& GearsAnimator() const { return _gearsAnimator; }
  const std::vector<Eng::Handle<Numbers::TenFrame>>& TenFrames() const { return _tenFrames; }
  const Eng::Handle<DragAndDropLogic>& Logic() const { return _dragAndDropLogic; }

 protected:
  void Awake() override;

 private:
  void BeginDrag(std::int32_t index);
  void DropPointFound(std::int32_t index, std::int32_t pointIndex);
  void EndDrag(std::int32_t index);
  void ReturnNumber(std::int32_t index);
  // Kills the gear's move tween (beside the base's two forms).
  using MathNumberGatesActivity::StopMove;
  void StopMove(std::int32_t index);
  Gear* GearAt(std::int32_t index) const;
  Numbers::TextNumber* PlaceAt(std::int32_t place) const;
  bool Filled(std::int32_t place) const;
  std::int32_t NumberOn(std::int32_t place) const;
  void EmptyPlace(std::int32_t place);
  void GlowSprite(Eng::SpriteRenderer* sprite);
  Eng::Routine Say(const std::string& key);
  Eng::Routine PlaceGear(std::int32_t gear, std::int32_t place);
  Eng::Routine TrainEnding(bool right);

  std::vector<Eng::Handle<Numbers::TextNumber>> _wallNumbers;
  std::vector<Eng::Handle<Gear>> _inventoryNumbers;
  Eng::Handle<Eng::Animator> _gearsAnimator;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _gearsLines;
  Eng::Handle<Sound> _gearTakeSound;
  Eng::Handle<Sound> _gearPutSound;
  Eng::Handle<Sound> _gearsRightSound;
  Eng::Handle<Sound> _gearsWrongSound;
  std::string _firstFailExplanationPhrase1;
  std::vector<Eng::Handle<Numbers::TenFrame>> _tenFrames;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _tenFrameSprites;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _gearsOutlines;
  Eng::Color32 _red{230, 30, 30, 255};
  std::string _classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2 =
      "Classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2";
  std::string _classroom_Math_Block2_Cuisenaire_Rods_MakeTrain_Mis2_15 =
      "Classroom_Math_Block2_Cuisenaire_Rods_MakeTrain_Mis2_15";
  std::string _classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_1 =
      "Classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_1";
  std::string _classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_2 =
      "Classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_2";
  std::string _classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_3 =
      "Classroom_Math_Block2_NumberBonds_Make_NumberBond_Gears_Mis2_3";
  std::vector<std::string> _gearsStrings{"Gear1_enabled", "Gear_2_enabled", "Gear_3_enabled"};

  std::vector<std::int32_t> _selectedGears;
  Eng::Handle<DragAndDropLogic> _dragAndDropLogic;
  Tweens _moveTweens;
  bool _isBeginDrag = false;
};

}  // namespace Halcyra::App::Classroom::Activities
