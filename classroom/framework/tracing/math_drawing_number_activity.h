#pragma once
// The number tracing activity: the task's number (0 to 99) is shown as one
// digit template (below 10) or two (tens at -2, units at +2 along the
// activity's horizontal axis), each a traceable layer; the child traces
// them (both read the pointer at once); accept celebrates (apples fly in,
// the digits open, a bubble names the number) or shows the mascot's
// sadness and clears the digits. It sends nothing of its own online: the
// digits are mirrored through their layers' inputs.
//
// A reset decides from the result it resets to whether the digits become
// traceable again: a restart with Passed after a failed try rebuilds them,
// so a child is never left with untraceable digits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/tracing/drawing_config.h"
#include "classroom/framework/tracing/math_drawing_number_descriptor.h"
#include "classroom/framework/tracing/math_drawing_number_layer_component.h"
#include "engine/sound/sound.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"

namespace Halcyra::App::Classroom::Activities {

class MathDrawingNumberActivity : public Level::View::ClassroomActivityBase {
  SYSTEM_CLASS(MathDrawingNumberActivity, "Halcyra.App.Classroom.Activities.MathDrawingNumberActivity",
               Level::View::ClassroomActivityBase)

 public:
  using Layer = DrawingNumber::MathDrawingNumberLayerComponent;
  using DigitDescriptor = DrawingNumber::MathDrawingNumberDescriptor;

  static void Describe(auto& t) {
    t.Field("_numberDescriptors", &MathDrawingNumberActivity::_numberDescriptors)
        .Field("_paintBrush", &MathDrawingNumberActivity::_paintBrush)
        .Field("_drawSound", &MathDrawingNumberActivity::_drawSound)
        .Field("_boundsCollider", &MathDrawingNumberActivity::_boundsCollider)
        .Field("_applePrefabs", &MathDrawingNumberActivity::_applePrefabs)
        .Field("_appleCenterPosition", &MathDrawingNumberActivity::_appleCenterPosition)
        .Field("_appleFlyDuration", &MathDrawingNumberActivity::_appleFlyDuration)
        .Field("_appleDelay", &MathDrawingNumberActivity::_appleDelay)
        .Field("_appleGap", &MathDrawingNumberActivity::_appleGap)
        .Field("_drawingConfig", &MathDrawingNumberActivity::_drawingConfig)
        .Field("_numberTids", &MathDrawingNumberActivity::_numberTids)
        .Field("_helpingFilledColor", &MathDrawingNumberActivity::_helpingFilledColor)
        .Field("_letsLookTogetherHowToAudioName", &MathDrawingNumberActivity::_letsLookTogetherHowToAudioName)
        .Field("_letsLookTogetherAgainHowToAudioName",
               &MathDrawingNumberActivity::_letsLookTogetherAgainHowToAudioName);
  }

  // --- what the digits read ---
  const Eng::Handle<Eng::SceneObject>& PaintBrush() const { return _paintBrush; }
  const DrawingNumber::ClassroomActivityDrawingConfig& DrawingConfig() const { return _drawingConfig; }
  const Eng::Handle<Quarn::Sound::Sound>& DrawSound() const { return _drawSound; }
  // Every digit's flag is set (false without digits).
  bool IsCompleted() const;
  Eng::Vector2 BottomLeftCorner() const { return _bottomLeftCorner; }
  Eng::Vector2 BottomLeftCornerWorld() const;
  Eng::Vector2 RightTopCornerWorld() const;
  bool HasDrawn() const { return _hasDrawn; }
  const std::vector<Eng::Handle<DigitDescriptor>>& DrawingDescriptors() const { return _drawingDescriptors; }
  const std::vector<bool>& CompletedFlags() const { return _isCompleted; }
  const std::vector<Eng::Handle<Eng::SceneObject>>& Apples() const { return _apples; }
  const std::vector<Eng::Handle<Eng::SpriteRenderer>>& HelpingCopies() const { return _workOnMistakesFilledSprites; }
  const Eng::Handle<Eng::Animator>& HelpHandCloneForTests() const { return _helpHandClone; }

  // --- overridden base operations, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  bool IsTutorialAfterWorkOnMistakes() const override { return true; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetState(ResultType result) override;
  ResultType CheckResult() override { return IsCompleted() ? ResultType::Completed : ResultType::Failed; }
  void UpdateResult(Action onComplete) override;
  void OnCloseAndDestroy() override;
  using ClassroomActivityBase::ResetState;

  // --- the activity's own operations ---
  void StartDrawing();
  void CreateDescriptor(std::int32_t digit, float offset);
  // Called by a digit's layer when it completes.
  void OnComplete(Layer* layer);
  // Clears the flags and the digits; the digits are rebuilt and read the
  // pointer again when `result` (the stored result unless given) is Passed.
  void ResetDrawing(std::optional<ResultType> result = std::nullopt);
  // The child is drawing: the drawing flag, the tutorial stopped, the
  // next-button hand's wait restarted (10 s, shown 1.5 s).
  void OnDrawingLine();
  void RollInApples(std::int32_t count);
  void RollOutApples();

  Eng::Routine FingerDrawRoutine();
  Eng::Routine ShowDraw(Eng::Handle<DigitDescriptor> digit);
  Eng::Routine ShowDrawHand(Eng::Handle<DigitDescriptor> digit, float start, float end, bool oneCurve);
  Eng::Routine OnSecondFailShowDrawRoutine();
  Eng::Routine ResetDrawingAndShowCorrect();

 protected:
  void OnEnable() override;

 private:
  Eng::Routine CompletedRoutine(Action onComplete);
  Eng::Routine FailedRoutine(Action onComplete);
  Eng::Routine HintRoutine();
  void ShowHand(Eng::Vector3 position);
  void HideHand();
  void KillTweens();
  std::int32_t Number() const { return _currentNumber; }

  // Template values.
  std::vector<Eng::Handle<DigitDescriptor>> _numberDescriptors;
  Eng::Handle<Eng::SceneObject> _paintBrush;
  Eng::Handle<Quarn::Sound::Sound> _drawSound;
  Eng::Handle<Eng::BoxCollider2D> _boundsCollider;
  std::vector<Eng::Handle<Eng::SceneObject>> _applePrefabs;
  Eng::Handle<Eng::Transform> _appleCenterPosition;
  float _appleFlyDuration = 1.3f;
  float _appleDelay = 0.3f;
  float _appleGap = 1.0f;
  DrawingNumber::ClassroomActivityDrawingConfig _drawingConfig;
  std::vector<std::string> _numberTids;
  Eng::Color _helpingFilledColor = Eng::Color::White();
  std::string _letsLookTogetherHowToAudioName = "Classroom_Math_Block1_Drawing_Mis1";
  std::string _letsLookTogetherAgainHowToAudioName = "Classroom_Math_Block1_Drawing_Mis2";

  // Run-time state.
  std::int32_t _currentNumber = 0;
  std::vector<bool> _isCompleted;
  std::vector<Eng::Handle<DigitDescriptor>> _drawingDescriptors;
  std::vector<Eng::Handle<Eng::SceneObject>> _apples;
  bool _hasDrawn = false;
  Eng::RoutineHandle _failShowDrawRoutine;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _workOnMistakesFilledSprites;
  Tweening::TweenPtr _lastAppleTween;
  std::vector<Tweening::TweenPtr> _tweens;
  Eng::Vector2 _bottomLeftCorner;
};

}  // namespace Halcyra::App::Classroom::Activities
