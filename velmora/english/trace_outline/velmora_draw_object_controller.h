#pragma once
// The trace-the-outline activity's controller and state.
//
//   set-up     the state: ActivityStarted; the environment (its heroes); the
//              object template; the controller from it. OnInit: the end-
//              message callback, the contours (owned for the activity), an
//              attempt (a tracing engine registered for mirroring, the hint
//              at once, the intro), the looping drawing sound at volume 0,
//              the particles' frames capped by TargetNumber
//   stroke     the hint goes; the drawing sound plays while the finger moves
//   result     offline at once; online only the playing device decides and
//              sends it as end message 0 (a ValuePacket<int>), which every
//              device applies when the synchroniser hands it over
//     Broken       fail particles at the stamps, the engine fades over 0.5 s,
//                  a fresh attempt from the first line (hint at once), a
//                  mistake, wrong-answer animation, sound and phrase; the
//                  accuracy coefficient times IncreaseRangeOnMistake
//     NotCompleted the hint again after 6 s; coefficient / DecreaseRangeOnSuccess
//     Completed    particles, stamps and dots gone, the done sound, the
//                  intro's second clip, the finished picture, right-answer
//                  animation, ready at once and completed after
//                  NextLevelTimeout (unscaled); coefficient / Decrease...
//   then       the coefficient clamped to [1, 3] is the level's, and the
//              current engine checks with the base radii x coefficient.
#include <memory>
#include <string>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/english/trace_outline/velmora_draw_object_activity.h"

namespace Halcyra::Velmora::Core::Activities::DrawObject {

class VelmoraDrawObjectController : public VelmoraActivityController<VelmoraDrawObjectActivity> {
  SYSTEM_CLASS(VelmoraDrawObjectController, "Halcyra.Velmora.Core.Activities.DrawObject.VelmoraDrawObjectController",
               VelmoraActivityController<VelmoraDrawObjectActivity>)

 public:
  using Hint = Tutorial::VelmoraDrawPathTutorialController;
  using DrawResult = DrawByContourController::DrawResult;
  static constexpr std::int32_t ResultMessage = 0;
  static constexpr float HintRepeat = 6.0f;
  static constexpr float HintDelayAfterLine = 6.0f;
  static constexpr float HintDelayAfterBreak = 8.0f;
  static constexpr float FadeAfterBreak = 0.5f;
  static constexpr float SoundFade = 0.2f;
  static constexpr float MinCoefficient = 1.0f;
  static constexpr float MaxCoefficient = 3.0f;

  // Instantiates the object template (owned) and takes its hierarchy.
  VelmoraDrawObjectController(Eng::Handle<Eng::SceneObject> objectTemplate, float nextLevelTimeout);

  const Eng::Handle<VelmoraDrawObjectHierarchy>& Hierarchy() const { return _hierarchy; }
  const std::shared_ptr<ContourController>& Contour() const { return _contour; }
  // The current attempt's engine.
  const std::shared_ptr<DrawByContourController>& DrawByContour() const { return _drawByContour; }
  const std::shared_ptr<Hint>& Tutorial() const { return _tutorial.Value(); }
  const std::shared_ptr<VelmoraSoundPlayer::SoundPlaybackController>& DrawingSound() const {
    return _drawingSoundController;
  }
  // Attempts started (a broken stroke starts the next).
  int Attempts() const { return _attempts; }
  // The outline is finished.
  bool IsFinished() const { return _finished; }

  // Applies a stroke's result (what the end message carries).
  void OnHandleDrawCompleted(DrawResult result);

 protected:
  void OnInit() override;
  // The attempt, line and checkpoint reached, broken, the stamps, the
  // coefficient, the finished picture, the heroes' last animation.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateAndStart(float hintDelay);
  void RestartTutorial(float delay);
  void HandleDrawBegan();
  void HandleDrawing();
  void HandleDrawCompleted(DrawResult result);
  void OnNetworkEndMessageReceived(std::int32_t index, const Packet& packet);
  void Emit(const Eng::Handle<Eng::ParticleSystem>& system, const std::vector<Eng::Vector3>& points);
  void TuneParticleSystem(const Eng::Handle<Eng::ParticleSystem>& system) const;
  AccuracySettingsPtr ScaledSettings(float coefficient) const;
  void PlayOnce(const Eng::Handle<Eng::AudioClip>& clip);

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraDrawObjectHierarchy> _hierarchy;
  float _nextLevelTimout;
  Quarn::Disposable::DisposableToken<Hint> _tutorial;
  std::shared_ptr<ContourController> _contour;
  std::shared_ptr<DrawByContourController> _drawByContour;
  std::shared_ptr<VelmoraSoundPlayer::SoundPlaybackController> _drawingSoundController;
  int _attempts = 0;
  bool _finished = false;
};

class VelmoraDrawObjectActivityState final : public VelmoraActivityStateBase<VelmoraDrawObjectActivity> {
  SYSTEM_CLASS(VelmoraDrawObjectActivityState,
               "Halcyra.Velmora.Core.Activities.DrawObject.VelmoraDrawObjectActivityState",
               VelmoraActivityStateBase<VelmoraDrawObjectActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraDrawObjectActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraDrawObjectController>& DrawObjectController() const { return _controller; }
  void Start() override;

 private:
  std::shared_ptr<VelmoraDrawObjectController> _controller;
};

// The folder's classes, in the registry.
void RegisterTraceOutlineTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Core::Activities::DrawObject
