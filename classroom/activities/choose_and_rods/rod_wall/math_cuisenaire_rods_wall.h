#pragma once
// Rod wall: a wall of rows of cube places (row i holds i + 1 places) and a
// label with the number N. The child takes cubes one at a time from a
// basket and drops them into rows; the wall is right when the row of N
// places is full and every other row empty. A right wall opens the gates;
// a wrong one shakes them and every cube falls away.
//
// The basket's cubes are made during play: only the playing device (or an
// offline one) makes them, through the activity's online creation hook, so
// every device holds the same cube under the same id and the synchroniser
// mirrors its drags; each device runs the drops, the counts, the throwing
// and the work on mistakes on its own copy.
//
// Whether a drag was a tap (at most 0.3 s) is timed on the playing device's
// clock alone: it sends, at each end of a cube's drag, the cube's number of
// this showing (its creation order, alike on every device), negative for a
// tap, over its own int pipe, and the other devices judge that drag's end
// by it (a watching device that ran behind replays a whole drag in one
// frame). The message leaves before the tick that carries the end.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "core/network/network_pipe.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathCuisenaireRodsWall : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathCuisenaireRodsWall, "Halcyra.App.Classroom.Activities.MathCuisenaireRodsWall",
               MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathCuisenaireRodsWall",
                                           "Classroom/Activities/ChooseAndRods/MathCuisenaireRodsWall"};
  using Draggable = Halcyra::Lib::Util::DraggableObject;
  // A drag of at most this long is a tap: the cube falls away.
  static constexpr float kTapSeconds = 0.3f;
  // The basket cube's collider is this many times its template size until
  // it is picked up.
  static constexpr float kBasketColliderScale = 5.0f;
  // Received judgements of drag ends kept for cubes whose end has not been
  // replayed yet, at most (the oldest goes first).
  static constexpr std::size_t kMaxWaitingDragEnds = 64;

  // One row of the wall: its collider (with a child "Outline"), its places
  // left to right (each with a sprite child "Outline"), the cube on each
  // place (none: empty; a destroyed cube counts as none) and how many.
  class DropDraw final {
    SYSTEM_CLASS(DropDraw, "Halcyra.App.Classroom.Activities.MathCuisenaireRodsWall+DropDraw", System::Object)

   public:
    static void Describe(auto& t) {
      t.Field("_collider", &DropDraw::_collider).Field("_dropPoints", &DropDraw::_dropPoints);
    }
    Eng::Handle<Eng::Collider2D> _collider;
    std::vector<Eng::Handle<Eng::SceneObject>> _dropPoints;
    std::vector<Eng::Handle<Eng::SceneObject>> CubesInRows;
    std::int32_t CubesInRowsCount = 0;
  };

  MathCuisenaireRodsWall();

  static void Describe(auto& t) {
    using C = MathCuisenaireRodsWall;
    t.Field("_cubePrefab", &C::_cubePrefab)
        .Field("_numberText", &C::_numberText)
        .Field("_dropRows", &C::_dropRows)
        .Field("_cubeInBasket", &C::_cubeInBasket)
        .Field("_handTarget", &C::_handTarget)
        .Field("_fruitTakeClip", &C::_fruitTakeClip)
        .Field("_fruitPutClip", &C::_fruitPutClip)
        .Field("_chooseRightRowAudioName", &C::_chooseRightRowAudioName)
        .Field("_letsSeeHowManyCubesAudioName", &C::_letsSeeHowManyCubesAudioName)
        .Field("_howManyCubesWeNeedToPlaceAudioName", &C::_howManyCubesWeNeedToPlaceAudioName)
        .Field("_inWhatRowWeNeedToPlaceAudioName", &C::_inWhatRowWeNeedToPlaceAudioName)
        .Field("_correctAnswer", &C::_correctAnswer);
  }

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  bool OmitWelcomingAndExplanationsPhrase() const override { return FailureCounter() > 1; }
  void ResetStateInternal() override;
  void UpdateResult(Action onComplete) override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  bool IsCompleted() override;
  Eng::Routine AfterGateWrong() override;

  // A new cube in the basket (announced to the other devices online).
  Eng::Handle<Eng::SceneObject> CreateCube();
  // Every cube falls away, row by row, one slot every 0.1 s.
  Eng::Routine ThrowsAllExistingCubes();
  void CubeThrow(Eng::SceneObject* go);

  // N, each row's cubes by place, the basket cube.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the demo's child.
  std::int32_t CorrectAnswer() const { return _correctAnswer; }
  const std::vector<std::shared_ptr<DropDraw>>& Rows() const { return _dropRows; }
  const Eng::Handle<Draggable>& BasketCube() const { return _cubeDraggableObject; }
  const Eng::Handle<Eng::RichTextLabel>& NumberText() const { return _numberText; }
  std::int32_t CreateCubeKey() const { return _createCubeRPC; }
  const std::shared_ptr<Quarn::Network::ValuePipe<MathCuisenaireRodsWall, std::int32_t>>& DragEndPipe() const {
    return _dragEndPipe;
  }
  QUARN_PIPES(MathNumberGatesActivity, _dragEndPipe)
  const Eng::Handle<Eng::Animator>& Mascot() const { return _tobble; }
  // Cubes in row `row` (0 for a row that does not exist).
  std::int32_t CountInRow(int row) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct CubeDrag {
    Eng::Handle<Eng::SceneObject> cube;
    Eng::Vector2 colliderSize;
    float beganAt = 0.0f;
    // The cube's creation order in this showing, from 1.
    std::int32_t number = 0;
  };
  // Whether the drag that ends now was long enough to drop the cube: the
  // playing device's own clock (sent to the others), a watching device's
  // received judgement (its own clock when none came).
  bool IsHeld(const CubeDrag* drag);
  void OnDragEndReceived(std::int32_t value);
  CubeDrag* DragOf(const Eng::SceneObject* cube);
  void OnCubeBeginDrag(Halcyra::Lib::Util::BaseDraggableObject* draggable);
  void OnCubeEndDrag(Halcyra::Lib::Util::BaseDraggableObject* draggable);
  // The row and slot holding the cube, or {-1, -1}.
  std::pair<int, int> SlotOf(const Eng::SceneObject* cube) const;
  void DestroyBasketCube();
  Eng::Routine Say(const std::string& key, float pause);
  Eng::Routine WaitFail(Action onComplete);
  Eng::Routine Explanation();
  Eng::Routine Rewind();
  static Eng::SceneObject* Child(Eng::SceneObject* object, const std::string& name);

  Eng::Handle<Eng::SceneObject> _cubePrefab;
  Eng::Handle<Eng::RichTextLabel> _numberText;
  std::vector<std::shared_ptr<DropDraw>> _dropRows;
  Eng::Handle<Eng::Transform> _cubeInBasket;
  Eng::Handle<Eng::Transform> _handTarget;
  Eng::Handle<Sound> _fruitTakeClip;
  Eng::Handle<Sound> _fruitPutClip;
  std::string _chooseRightRowAudioName = "Classroom_Math_Block2_Cuisenaire_Rods_Wall_Mis1";
  std::string _letsSeeHowManyCubesAudioName = "Classroom_Math_Block2_Cuisenaire_Rods_Wall_Mis2";
  std::string _howManyCubesWeNeedToPlaceAudioName = "Classroom_Math_Block2_Cuisenaire_Rods_Wall_Mis2_1";
  std::string _inWhatRowWeNeedToPlaceAudioName = "Classroom_Math_Block2_Cuisenaire_Rods_Wall_Mis2_2";
  std::int32_t _correctAnswer = 0;
  std::int32_t _createCubeRPC = -1;
  Eng::Handle<Draggable> _cubeDraggableObject;
  std::vector<CubeDrag> _cubeDrags;
  std::int32_t _cubesMade = 0;
  // Received judgements by cube number: true held, false a tap.
  std::vector<std::pair<std::int32_t, bool>> _receivedDragEnds;
  std::shared_ptr<Quarn::Network::ValuePipe<MathCuisenaireRodsWall, std::int32_t>> _dragEndPipe;
};

}  // namespace Halcyra::App::Classroom::Activities
