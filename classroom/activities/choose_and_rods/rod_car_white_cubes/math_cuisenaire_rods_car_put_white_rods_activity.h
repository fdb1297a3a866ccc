#pragma once
// Rod car, white cubes: a battery on the car's charger shows N; the child
// fills the wagon with white unit cubes from the bag (a drag onto a free
// place, or a tap on the bag's cube) until it holds N. A wagon cube can be
// dragged back onto the bag, onto another free place, or tapped to fly back.
// The wagon offers 5 places for N up to 5 and 10 above. On success the
// cubes slide into the five-pattern and the wagon drives off.
//
// The two drag logics and the two dice visuals are rebuilt by every device
// and stay out of the synchroniser; the cubes' draggables are mirrored, and
// each device judges the mirrored drags with its own drag logics.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/numbers/dice.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/numberpath/number_props.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/render/renderer.h"

namespace Halcyra::App::Classroom::Activities {

class MathCuisenaireRodsCarPutWhiteRodsActivity : public MathNumberActivity {
  SYSTEM_CLASS(MathCuisenaireRodsCarPutWhiteRodsActivity,
               "Halcyra.App.Classroom.Activities.MathCuisenaireRodsCarPutWhiteRodsActivity", MathNumberActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathCuisenaireRodsCarPutWhiteRods",
                                           "Classroom/Activities/ChooseAndRods/MathCuisenaireRodsCarPutWhiteRods"};
  using Draggable = Halcyra::Lib::Util::BaseDraggableObject;

  static void Describe(auto& t) {
    using C = MathCuisenaireRodsCarPutWhiteRodsActivity;
    t.Field("_inventoryCube", &C::_inventoryCube)
        .Field("_wagonCubes", &C::_wagonCubes)
        .Field("_wagonCubeShadows", &C::_wagonCubeShadows)
        .Field("_wagonCubeOutlines", &C::_wagonCubeOutlines)
        .Field("_currentNumberText", &C::_currentNumberText)
        .Field("_monkey", &C::_monkey)
        .Field("_wagon", &C::_wagon)
        .Field("_battery", &C::_battery)
        .Field("_cubeTakeSound", &C::_cubeTakeSound)
        .Field("_cubePutSound", &C::_cubePutSound)
        .Field("_monkeySounds", &C::_monkeySounds)
        .Field("_backlight", &C::_backlight)
        .Field("_bagOutline", &C::_bagOutline)
        .Field("_firstFailExplanationPhrase", &C::_firstFailExplanationPhrase)
        .Field("_classroom_Math_Block2_Cuisenaire_Rods_Car_PutWhiteRods_Mis2",
               &C::_classroom_Math_Block2_Cuisenaire_Rods_Car_PutWhiteRods_Mis2)
        .Field("_classroom_Math_Block2_Cuisenaire_Rods_Car_PutWhiteRods_Mis2_1",
               &C::_classroom_Math_Block2_Cuisenaire_Rods_Car_PutWhiteRods_Mis2_1)
        .Method("PutInventoryCube", &C::PutInventoryCube)
        .Method("ReturnWagonCube", &C::ReturnWagonCube)
        .Method("PlayMonkeyInteraction", &C::PlayMonkeyInteraction);
  }

  // The five-pattern: the places a remainder of 1 to 5 takes in a group.
  static std::vector<int> Pattern(int remainder);
  // The places N cubes take after the success ending's rearrangement.
  static std::vector<int> TargetPlaces(int n);

  // --- overrides, in slot order ---
  void ResetState(ResultType result) override;
  void ResetStateInternal() override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine TutorialCoroutine() override;
  void GetProperties() override;
  bool IsCompleted() override;

  // --- the view template's taps ---
  void PutInventoryCube();
  void ReturnWagonCube(int index);
  void PlayMonkeyInteraction();

  // The places in use and the cubes on them, the count, the rod's outline.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the scripted child.
  const Eng::Handle<Halcyra::Lib::Util::DraggableObjectForButton>& InventoryCube() const { return _inventoryCube; }
  const std::vector<Eng::Handle<Draggable>>& WagonCubes() const { return _wagonCubes; }
  int ActiveWagonCubesCount() const { return _activeWagonCubesCount; }
  int MaxActiveWagonCubesCount() const { return _maxActiveWagonCubesCount; }
  bool Shown(int place) const;
  const Eng::Handle<Eng::Transform>& Wagon() const { return _wagon; }
  const Eng::Handle<Eng::SpriteRenderer>& BagOutline() const { return _bagOutline; }
  const Eng::Handle<Eng::Animator>& Battery() const { return _battery; }
  const Eng::Handle<Halcyra::Gamelib::Numbers::Dice>& Outlines() const { return _wagonCubeOutlines; }

 protected:
  void Awake() override;

 private:
  Eng::Routine MoveCube(Eng::Handle<Draggable> cube, Eng::Vector3 startPosition, Eng::Vector3 endPosition,
                        bool localMove, int index, float duration, Action onComplete);
  void StopMoveCube(const Eng::Handle<Draggable>& cube, int index);
  void ShowCube(int place, bool shown);
  bool Interaction();

  Eng::Handle<Halcyra::Lib::Util::DraggableObjectForButton> _inventoryCube;
  std::vector<Eng::Handle<Draggable>> _wagonCubes;
  Eng::Handle<Halcyra::Gamelib::Numbers::Dice> _wagonCubeShadows;
  Eng::Handle<Halcyra::Gamelib::Numbers::Dice> _wagonCubeOutlines;
  Eng::Handle<Eng::SceneRichTextLabel> _currentNumberText;
  Eng::Handle<Eng::Animator> _monkey;
  Eng::Handle<Eng::Transform> _wagon;
  Eng::Handle<Eng::Animator> _battery;
  Eng::Handle<Sound> _cubeTakeSound;
  Eng::Handle<Sound> _cubePutSound;
  Eng::Handle<MonkeySounds> _monkeySounds;
  Eng::Handle<Sound> _backlight;
  Eng::Handle<Eng::SpriteRenderer> _bagOutline;
  std::string _firstFailExplanationPhrase = "Classroom_Math_Block2_Cuisenaire_Rods_Car_PutWhiteRods_Mis1";
  std::string _classroom_Math_Block2_Cuisenaire_Rods_Car_PutWhiteRods_Mis2 =
      "Classroom_Math_Block2_Cuisenaire_Rods_Car_PutWhiteRods_Mis2";
  std::string _classroom_Math_Block2_Cuisenaire_Rods_Car_PutWhiteRods_Mis2_1 =
      "Classroom_Math_Block2_Cuisenaire_Rods_Car_PutWhiteRods_Mis2_1";
  std::vector<Eng::Handle<Draggable>> _inventoryDraggableObjects;
  Eng::Handle<DragAndDropLogic> _inventoryDragAndDropLogic;
  int _wagonCubesCount = 0;
  int _maxActiveWagonCubesCount = 5;
  Eng::Handle<DragAndDropLogic> _wagonDragAndDropLogic;
  Tweens _wagonMoveTweens;
  Routines _wagonMoveCoroutines;
  int _activeWagonCubesCount = 0;
  bool _isPointFound = false;
  bool _isBeginDrag = false;
  bool _isWagonCubePointFound = false;
  bool _isWagonCubeBeginDrag = false;
  Tweening::TweenPtr _tween;
  Tweening::TweenPtr _wagonTween;
};

}  // namespace Halcyra::App::Classroom::Activities
