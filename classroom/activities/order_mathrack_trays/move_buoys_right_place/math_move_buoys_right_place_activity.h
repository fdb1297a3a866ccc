#pragma once
// Buoys in order: one or more rows of numbered buoys on the water, counting
// up (or down), with gaps where numbers are missing; the missing numbers
// float apart as loose buoys and a gull sits on a buoy of the first row.
// The child drags (or taps) each loose buoy into the gap where its number
// belongs. On accept the gull flies off and the mascot hops from buoy to
// buoy along the rows, saying each number; at the first gap or wrong buoy
// it falls into the water, otherwise it jumps to the finish. The work on
// mistakes reads the numbers out along the rows and shows them on the
// number path.
//
// Rows: with n path buoys per row, every row reads min..max with max =
// "maxNumber" raised to n and min = max - n + 1 (or max down to min with
// "reverseOrder"); "numbers" lists the numbers that stay shown, an equal
// share per row. Online every device builds the rows and the gaps from the
// shared seed; the loose buoys' drags and taps reach the watching devices
// through their draggables and buttons, and each device runs its own drop
// logic.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/numberpath/mathpath.h"
#include "classroom/framework/props/activity_props.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tween.h"

namespace Halcyra::App::Classroom::Activities {

class MathMoveBuoysRightPlaceActivity : public MathNumberActivity {
  SYSTEM_CLASS(MathMoveBuoysRightPlaceActivity, "Halcyra.App.Classroom.Activities.MathMoveBuoysRightPlaceActivity",
               MathNumberActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathMoveBuoysRightPlace",
                                           "Classroom/Activities/OrderMathrackTrays/MathMoveBuoysRightPlace"};

  // One row of the view template: the mascot's sorting order when it falls
  // in that row, and the point whose height it falls to.
  struct BuoysRowData {
    SYSTEM_STRUCT(BuoysRowData, "Halcyra.App.Classroom.Activities.MathMoveBuoysRightPlaceActivity+BuoysRowData")
    static void Describe(auto& t) {
      t.Field("TobbleFallSortingOrder", &BuoysRowData::TobbleFallSortingOrder)
          .Field("FallHeightPoint", &BuoysRowData::FallHeightPoint);
    }
    std::int32_t TobbleFallSortingOrder = 11;
    Eng::Handle<Eng::Transform> FallHeightPoint;
  };

  // At most this many adjacent gaps in a row drawn without "numbers".
  static constexpr std::int32_t kMaxMissingPathCount = 2;
  static constexpr std::int32_t kTobbleDefaultSortingOrder = 20;
  // Draws of a loose buoy's number (or the gull's buoy) before a fixed scan
  // takes the first acceptable value.
  static constexpr std::int32_t kMaxDraws = 1001;
  // A tap's move of a loose buoy.
  static constexpr float kTapMoveDuration = 0.4f;

  static void Describe(auto& t) {
    using C = MathMoveBuoysRightPlaceActivity;
    t.Field("_draggableBuoys", &C::_draggableBuoys)
        .Field("_pathBuoys", &C::_pathBuoys)
        .Field("_gull", &C::_gull)
        .Field("_galago", &C::_galago)
        .Field("_tobbleRenderer", &C::_tobbleRenderer)
        .Field("_mathpath", &C::_mathpath)
        .Field("_finishPoint", &C::_finishPoint)
        .Field("_buoysRows", &C::_buoysRows)
        .Field("_jumpSound", &C::_jumpSound)
        .Field("_jumpWrongSound", &C::_jumpWrongSound)
        .Field("_gullSound", &C::_gullSound)
        .Field("_buoyTapSound", &C::_buoyTapSound)
        .Field("_buoyMoveSound", &C::_buoyMoveSound)
        .Field("_letsLookAtNumbersAudioName", &C::_letsLookAtNumbersAudioName)
        .Field("_whatBuoysShouldBeBetweenAudioName", &C::_whatBuoysShouldBeBetweenAudioName)
        .Field("_allNumbersGoInOrderAudioName", &C::_allNumbersGoInOrderAudioName)
        .Field("_nowPlaceBuoysWithCorrectNumbersAudioName", &C::_nowPlaceBuoysWithCorrectNumbersAudioName)
        .Method("JumpHandler", &C::JumpHandler)
        .Method("JumpWrongHandler", &C::JumpWrongHandler)
        .Method("HappyHandler", &C::HappyHandler);
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  bool IsTutorialAfterWorkOnMistakes() const override { return true; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetStateInternal() override;
  void UpdateResult(Action onComplete) override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  void PlayResultPhrase(ResultType) override {}
  void GetProperties() override;
  bool IsCompleted() override;

  // The rows (each path buoy's number, whether it is a gap and whether it
  // is filled), each loose buoy's number, whether it is lifted and the gap
  // it fills, the gull's buoy, and the hops the judgement would give now.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;
  // The path buoys from the first that show their row number, up to the
  // first that does not: the mascot's hops (IsCompleted keeps them).
  std::int32_t RightBuoysInARow() const;

  // --- the mascot's animation events (bound by name in its clips; the
  // routines call them where the clips would when the mascot's animator
  // sits on its own object) ---
  // The jump sound; while the hops have not reached the first wrong buoy,
  // the number of the next position is spoken.
  void JumpHandler();
  // The wrong-jump sound and the mascot's sad sound.
  void JumpWrongHandler();
  // The mascot's happy sound, the bystander's "Fun" and the success phrase.
  void HappyHandler();

  // --- the child's input (the drag logic's callbacks and the buttons) ---
  // A tap on loose buoy `index`: a placed buoy goes home, another one to the
  // first empty gap in path order.
  void MoveBuoy(std::int32_t index);

  // The row number of a path index (the same rule for every use).
  std::int32_t GetNumberByPathIndex(std::int32_t index) const;

  // Read by tests and the scripted child.
  const std::vector<Eng::Handle<Buoy>>& LooseBuoys() const { return _draggableBuoys; }
  const std::vector<Eng::Handle<PathBuoy>>& PathBuoys() const { return _pathBuoys; }
  std::int32_t RowCount() const { return static_cast<std::int32_t>(_buoysRows.size()); }
  std::int32_t RowLength() const;
  std::int32_t MinNumber() const { return _minNumber; }
  std::int32_t MaxRowNumber() const;
  bool ReverseOrder() const { return _reverseOrder; }
  const std::vector<std::int32_t>& NumbersParameters() const { return _numbersParameters; }
  // For each gap, in loose-buoy order, its position within its row.
  const std::vector<std::int32_t>& MissingPathIndexes() const { return _missingPathIndexes; }
  // The path buoy behind drop point p (none outside the gaps).
  PathBuoy* GetDropPointBuoy(std::int32_t p) const;
  // The gap loose buoy `index` fills (none while it fills none).
  PathBuoy* PlacementOf(std::int32_t index) const;
  std::int32_t JumpCount() const { return _jumpCount; }
  std::int32_t CurrentJumpCount() const { return _currentJumpCount; }
  // The path buoy the gull stands on (-1 before the first reset).
  std::int32_t GullBuoy() const { return _gullBuoy; }
  const Eng::Handle<Eng::Animator>& Gull() const { return _gull; }
  const Eng::Handle<Mathpath>& NumberPath() const { return _mathpath; }
  const Eng::Handle<Eng::MeshRenderer>& TobbleRenderer() const { return _tobbleRenderer; }
  const DragAndDropLogic* DropLogic() const { return _dragAndDropLogic.Get(); }

 protected:
  void Awake() override;

 private:
  std::int32_t PerRowLooseCount() const;
  // Checks the task against the template once per show (reported as task
  // data it cannot play).
  void CheckTaskData();
  std::int32_t DrawMissing(std::int32_t row, const std::vector<std::int32_t>& missing, std::int32_t n);
  void PlaceGull();
  void SetOutline(Buoy* buoy, bool shown);

  void BeginDrag(std::int32_t index);
  bool SkipDropPoint(std::int32_t p) const;
  void DropPointFound(std::int32_t index, std::int32_t p);
  void EndDrag(std::int32_t index);
  Eng::Routine MoveBuoyRoutine(std::int32_t index, bool placed);

  Eng::Routine UpdateResultCoroutine(Action onComplete, bool success);
  Eng::Routine JumpTobble(Eng::Vector3 position, float jumpPower);
  Eng::Routine FallTobble(Eng::Vector3 position);
  Eng::Transform* Mascot() const;
  bool InState(const char* state) const;

  Eng::Routine BuoysBlinkCoroutine();
  void StopBuoysBlink();
  Eng::Routine DuringRewindRoutineLocal();

  // From the view template.
  std::vector<Eng::Handle<Buoy>> _draggableBuoys;
  std::vector<Eng::Handle<PathBuoy>> _pathBuoys;
  Eng::Handle<Eng::Animator> _gull;
  Eng::Handle<Eng::Animator> _galago;
  Eng::Handle<Eng::MeshRenderer> _tobbleRenderer;
  Eng::Handle<Mathpath> _mathpath;
  Eng::Handle<Eng::Transform> _finishPoint;
  std::vector<BuoysRowData> _buoysRows;
  Eng::Handle<Sound> _jumpSound;
  Eng::Handle<Sound> _jumpWrongSound;
  Eng::Handle<Sound> _gullSound;
  Eng::Handle<Sound> _buoyTapSound;
  Eng::Handle<Sound> _buoyMoveSound;
  std::string _letsLookAtNumbersAudioName = "Classroom_Math_Block1_Move_Buoys_RightPlace_Mis1";
  std::string _whatBuoysShouldBeBetweenAudioName = "Classroom_Math_Block1_Move_Buoys_RightPlace_Mis1_2";
  std::string _allNumbersGoInOrderAudioName = "Classroom_Math_Block1_Choose_LastTurtle_Mis2";
  std::string _nowPlaceBuoysWithCorrectNumbersAudioName = "Classroom_Math_Block1_Move_Buoys_RightPlace_Mis2";

  // Run time.
  std::int32_t _minNumber = 1;
  bool _reverseOrder = false;
  std::vector<std::int32_t> _numbersParameters;
  std::vector<std::int32_t> _missingPathIndexes;
  std::vector<Eng::Vector2> _draggableBuoysPositions;
  std::map<std::int32_t, std::int32_t> _buoyPlacements;  // loose buoy -> path buoy
  Eng::Handle<DragAndDropLogic> _dragAndDropLogic;
  std::int32_t _jumpCount = 0;
  std::int32_t _currentJumpCount = 0;
  Tweens _movingTweens;
  Routines _movingCoroutines;
  Tweens _blinkTweens;
  bool _isBuoyMoved = false;
  Tweening::TweenPtr _tobbleJumpTween;
  Eng::Vector3 _startPoint;
  std::int32_t _gullBuoy = -1;
  // The task checked against the template at this show: "numbers" left
  // out where a row keeps too few unlisted numbers.
  bool _numbersUsable = true;
  bool _layoutUsable = true;
};

}  // namespace Halcyra::App::Classroom::Activities
