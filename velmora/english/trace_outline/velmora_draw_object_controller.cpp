/*
 * Runs a trace-the-outline game as a chain of attempts over one shared set of contours. Each
 * attempt has its own tracing engine, whose events drive the hint and the drawing sound and whose
 * result comes back through OnHandleDrawCompleted, directly offline or by way of the end message
 * online. That method is where the level's accuracy coefficient is changed, and it either starts
 * the next attempt, continues the same one or finishes. The contours must exist before an attempt
 * is created, since both the engine and the hint are built from them.
 */
#include "velmora/english/trace_outline/velmora_draw_object_controller.h"

#include <algorithm>
#include <cmath>

#include "core/serialization/pipe_packets.h"
#include "engine/assets/asset_reference_info.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Core::Activities::DrawObject {

namespace {

// A null reference gives an empty path instead of being dereferenced.
std::string PathOf(const SceneObjectReferencePtr& reference) { return reference ? reference->Path() : std::string(); }

}  // namespace

// ------------------------------------------------------------ description

VelmoraActivityDescription::CatalogAssets VelmoraDrawObjectActivity::GetCatalogAssets() const {
  // These are the two prefabs Start loads by path, so a prefab added there belongs here too.
  CatalogAssets assets;
  AddSceneObjectAsset(assets, EnvironmentPrefab);
  AddSceneObjectAsset(assets, ObjectPrefab);
  return assets;
}

// ------------------------------------------------------------ state

void VelmoraDrawObjectActivityState::Start() {
  const auto& description = Description();
  // Copied out so that the factory lambda holds a plain float and does not depend on the
  // description when it runs.
  const float timeout = description->NextLevelTimeout;
  _controller = StartActivity<VelmoraDrawObjectController>(
      PathOf(description->EnvironmentPrefab), PathOf(description->ObjectPrefab),
      [timeout](const Eng::Handle<Eng::SceneObject>& objectTemplate) {
        return std::make_shared<VelmoraDrawObjectController>(objectTemplate, timeout);
      });
}

// ------------------------------------------------------------ controller

VelmoraDrawObjectController::VelmoraDrawObjectController(Eng::Handle<Eng::SceneObject> objectTemplate,
                                                         float nextLevelTimeout)
    : _nextLevelTimout(nextLevelTimeout) {
  // Checked before the dereference below.
  if (!objectTemplate) throw System::NullReferenceException("The trace object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraDrawObjectHierarchy>();
  // The other methods use _hierarchy->Common without testing it, and rely on this check.
  if (!_hierarchy || !_hierarchy->Common)
    throw System::NullReferenceException("The trace object template has no VelmoraDrawObjectHierarchy with its Common.");
}

void VelmoraDrawObjectController::OnInit() {
  if (NetworkSetCallbackToEndMessage())
    NetworkSetCallbackToEndMessage()(
        [this](std::int32_t index, const Packet& packet) { OnNetworkEndMessageReceived(index, packet); });
  const auto& common = _hierarchy->Common;
  // Built before CreateAndStart, which hands the contours to the engine and the hint.
  _contour = AddDisposable(std::make_shared<ContourController>(_hierarchy->Lines, common->ContourDot,
                                                               common->StartContourDot, _hierarchy->ShowLabels));
  CreateAndStart(0.0f);
  if (SoundPlayer()) {
    _drawingSoundController = SoundPlayer()->Create(common->DrawingSound, VelmoraSoundPlayer::Channel::Sound);
    if (_drawingSoundController) {
      AddDisposable(_drawingSoundController);
      // The loop runs silently from here on. Strokes only change its volume and never restart it.
      _drawingSoundController->Play(true);
      _drawingSoundController->SetVolume(0.0f, 0.0f);
    }
  }
  TuneParticleSystem(common->FailPs);
  TuneParticleSystem(common->CompletedPs);
}

// The base settings are multiplied by the square of the coefficient: 1.0 leaves them as they are,
// 1.5 gives 2.25 times and the maximum of 3.0 gives 9 times. An activity without its own settings
// scales the default ones.
AccuracySettingsPtr VelmoraDrawObjectController::ScaledSettings(float coefficient) const {
  const auto& base = ActivityDescription()->DrawAccuracySettings;
  return (coefficient * coefficient) * (base ? *base : DrawByContourAccuracySettings());
}

// A delay of zero or less marks the opening attempt, which also plays the intro. A retry passes a
// positive delay and so skips it. Either way _drawByContour is replaced, so a caller that still
// needs the old engine must be done with it or hold its own pointer.
void VelmoraDrawObjectController::CreateAndStart(float hintDelay) {
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  const float c = LevelContext()->CurrentAccuracyCoefficient();
  Eng::Debug::Log(System::Format("CurrentAccuracyCoefficient {0}", c));
  const auto& common = _hierarchy->Common;
  _drawByContour = AddDisposable(std::make_shared<DrawByContourController>(
      _contour, _hierarchy->DrawZone, common->Pen, VelmoraContext()->Camera(), ScaledSettings(c), false));
  ++_attempts;
  // std::any gives its value back only under the exact type stored, hence the cast to the base
  // pointer before wrapping.
  if (NetworkAddToSync())
    NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(_drawByContour)));
  // The engine's events come back here only while it is this controller's.
  AddDisposable(_drawByContour->DrawBegan.Subscribe([this] { HandleDrawBegan(); }));
  AddDisposable(_drawByContour->Drawing.Subscribe([this] { HandleDrawing(); }));
  AddDisposable(_drawByContour->DrawCompleted.Subscribe([this](DrawResult result) { HandleDrawCompleted(result); }));
  RestartTutorial(hintDelay);
  if (hintDelay <= 0.0f) {
    PlayIntroConversation();
    if (NetworkAfterReset()) NetworkAfterReset()();
  }
}

void VelmoraDrawObjectController::RestartTutorial(float delay) {
  // The old hint goes first, even when the next line returns without making a new one.
  _tutorial.DisposeValue();
  if (!_drawByContour || _contour->Contours().empty()) return;
  // Takes the engine's completed contours as they are now, so a hint must be rebuilt after a
  // finished line to take it into account.
  auto hint = std::make_shared<Hint>(_contour->Contours(), _hierarchy->Common->TutorialHand,
                                     _drawByContour->CompletedContours(), HintRepeat);
  _tutorial.SetValue(AddDisposable(hint));
  hint->Show(delay);
}

void VelmoraDrawObjectController::HandleDrawBegan() {
  _tutorial.DisposeValue();
  // The first touch counts as movement, so the sound is heard from the start of the stroke.
  HandleDrawing();
}

void VelmoraDrawObjectController::HandleDrawing() {
  if (!_drawingSoundController) return;
  // Jumps to full volume and at once begins a fade to silence, which each further movement
  // restarts. With events at 0.0 s and 0.1 s and none after, the sound is gone at 0.3 s, so no
  // separate stop event is needed.
  _drawingSoundController->SetVolume(1.0f, 0.0f);
  _drawingSoundController->SetVolume(0.0f, SoundFade);
}

void VelmoraDrawObjectController::HandleDrawCompleted(DrawResult result) {
  if (!IsOnline()) {
    OnHandleDrawCompleted(result);
    return;
  }
  // Online only the playing device decides; every device applies the end
  // message.
  if (!IsMaster() || !NetworkAddToEndMessage()) return;
  // The result travels as the enum's integer and is not applied here, or the playing device would
  // count it twice when the message arrives.
  NetworkAddToEndMessage()(ResultMessage,
                           std::make_shared<Quarn::Network::ValuePacket<std::int32_t>>(static_cast<std::int32_t>(result)));
}

void VelmoraDrawObjectController::OnNetworkEndMessageReceived(std::int32_t index, const Packet& packet) {
  if (index != ResultMessage) return;
  auto value = std::dynamic_pointer_cast<Quarn::Network::ValuePacket<std::int32_t>>(packet);
  if (!value) throw System::InvalidCastException("The trace result message does not carry a ValuePacket<int>.");
  // A peer's value: only the three results are applied.
  if (value->Value < 0 || value->Value > static_cast<std::int32_t>(DrawResult::Broken)) {
    Eng::Debug::LogWarning(System::Format("[VelmoraDrawObject] A stroke result {0} was ignored", value->Value));
    return;
  }
  OnHandleDrawCompleted(static_cast<DrawResult>(value->Value));
}

void VelmoraDrawObjectController::PlayOnce(const Eng::Handle<Eng::AudioClip>& clip) {
  // A missing player or clip just means silence.
  if (!SoundPlayer() || !clip) return;
  if (auto playback = SoundPlayer()->Create(clip, VelmoraSoundPlayer::Channel::Sound)) {
    AddDisposable(playback);
    playback->Play(false);
  }
}

void VelmoraDrawObjectController::OnHandleDrawCompleted(DrawResult result) {
  // Read once here and stored only at the end, so CreateAndStart in the Broken case still sees the
  // old value.
  float c = LevelContext()->CurrentAccuracyCoefficient();
  const auto& accuracy = VelmoraDescription()->Common->AccuracyCommonDescription;
  // Without an accuracy description both factors are 1 and the coefficient stays as it was.
  const float increase = accuracy ? accuracy->IncreaseRangeOnMistake : 1.0f;
  const float decrease = accuracy ? accuracy->DecreaseRangeOnSuccess : 1.0f;
  const auto& common = _hierarchy->Common;
  if (_drawingSoundController) _drawingSoundController->SetVolume(0.0f, 0.0f);
  switch (result) {
    case DrawResult::Broken: {
      auto engine = _drawByContour;
      // The points are read before the engine is told to hide and dispose itself.
      Emit(common->FailPs, engine->GetPoints());
      engine->HideAndDispose(FadeAfterBreak);
      CreateAndStart(HintDelayAfterBreak);
      AddMistake();
      // Replaces the delayed hint that CreateAndStart has just set up with an immediate one.
      RestartTutorial(0.0f);
      PlayHeroesAnimation(false);
      PlayOnce(common->FailSound);
      if (const auto& wrong = VelmoraDescription()->Common->WrongAnswers; !wrong.empty())
        if (auto phrase = ConversationPlayer()->PlayRandom(wrong)) AddDisposable(phrase);
      // With a factor of 1.5, 1.0 becomes 1.5, while 2.5 becomes 3.75 and is clamped to 3.0 below.
      c = c * increase;
      break;
    }
    case DrawResult::Completed: {
      Emit(common->CompletedPs, _drawByContour->GetPoints());
      _drawByContour->HideAndDispose(0.0f);
      _contour->Dispose();
      PlayOnce(common->DoneSound);
      const auto& intro = ActivityDescription()->IntroConversation;
      // The closing phrase is the second entry, so a shorter list is logged and the ending goes on
      // without it.
      if (intro.size() > 1) {
        if (auto phrase = ConversationPlayer()->Play(intro[1])) AddDisposable(phrase);
      } else {
        Eng::Debug::LogError(System::Format("[VelmoraDrawObject] {0} has no second intro clip to end with",
                                            ActivityDescription()->Name()));
      }
      if (_hierarchy->InactiveObject) _hierarchy->InactiveObject->SetActive(false);
      if (_hierarchy->ActiveSceneObject) _hierarchy->ActiveSceneObject->SetActive(true);
      _finished = true;
      PlayHeroesAnimation(true);
      // Owned by the controller because the callback captures this: disposing of the controller
      // must also drop the pending call.
      AddDisposable(Tweening::DelayedCall(_nextLevelTimout, [this] { InvokeCompleted(); }, true));
      InvokeReadyToComplete();
      c = c / decrease;
      break;
    }
    // The same engine carries on with the remaining lines, so only the hint is rebuilt.
    case DrawResult::NotCompleted:
      RestartTutorial(HintDelayAfterLine);
      c = c / decrease;
      break;
  }
  // With a decrease of 1.5, 1.2 falls to 0.8 and is raised back to 1.0, so tracing never gets
  // stricter than the base settings.
  c = std::clamp(c, MinCoefficient, MaxCoefficient);
  LevelContext()->SetCurrentAccuracyCoefficient(c);
  // After a break this is the new engine, built with the old coefficient and corrected here. After
  // completion the engine may already be disposed and is left alone.
  if (_drawByContour && !_drawByContour->IsDisposed()) _drawByContour->SetAccuracy(ScaledSettings(c));
  Eng::Debug::Log(System::Format("CurrentAccuracyCoefficient {0}", c));
}

void VelmoraDrawObjectController::Emit(const Eng::Handle<Eng::ParticleSystem>& system,
                                       const std::vector<Eng::Vector3>& points) {
  if (!system || points.empty()) return;
  // Shares the system's particle limit among the points, between 1 and 10 each. With a limit of
  // 100, 30 points get 3 each, 5 points get 10 rather than 20, and 200 points get 1 rather than 0.
  // The empty check above also prevents a division by zero.
  const int perPoint = std::max(1, std::min(10, system->MaxParticles() / static_cast<int>(points.size())));
  for (const auto& point : points) {
    for (int i = 0; i < perPoint; ++i) {
      // Inside the unit circle: a random angle and the root of a random
      // fraction as the radius.
      auto insideUnitCircle = [] {
        const float angle = Eng::Random::Range(0.0f, 6.2831853f);
        // The root spreads the points evenly over the disc; a plain fraction would crowd them near
        // the centre.
        const float radius = std::sqrt(Eng::Random::Value());
        return Eng::Vector2(std::cos(angle) * radius, std::sin(angle) * radius);
      };
      // The offset is drawn before the velocity. Swapping the two, or adding a draw, changes what
      // later users of Eng::Random receive.
      const Eng::Vector2 offset = insideUnitCircle() * 0.25f;
      const Eng::Vector2 direction = insideUnitCircle() * system->StartSpeed();
      Eng::ParticleEmitParams params;
      params.position = Eng::Vector3(point.x + offset.x, point.y + offset.y, point.z);
      params.velocity = Eng::Vector3(direction.x, direction.y, 0.0f);
      params.startSize = system->StartSize();
      // The start colour is one colour: its evaluation at a random fraction
      // still draws the fraction.
      (void)Eng::Random::Value();
      params.startColor = system->StartColor();
      system->Emit(params, 1);
    }
  }
}

void VelmoraDrawObjectController::TuneParticleSystem(const Eng::Handle<Eng::ParticleSystem>& system) const {
  if (!system || system->TextureSheetSpriteCount() <= 0) return;
  // The start frame's upper limit as a fraction of the sheet: a TargetNumber of 4 with 10 sprites
  // gives 5 / 10 = 0.5. The casts keep this from being an integer division, and the check above
  // rules out a zero count.
  system->SetTextureSheetStartFrameMax(static_cast<float>(ActivityDescription()->TargetNumber + 1) /
                                       static_cast<float>(system->TextureSheetSpriteCount()));
}

void VelmoraDrawObjectController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("attempts", _attempts);
  const auto& engine = _drawByContour;
  // Without a live engine the entries below take fixed values (-1, false or 0), so a disposed
  // engine is not queried.
  const bool live = engine && !engine->IsDisposed();
  digest.Add("line", live ? engine->ContourIndex() : -1);
  digest.Add("checkpoint", live ? engine->PointIndex() : -1);
  digest.Add("broken", live && engine->Broken());
  digest.Add("stamps", live ? static_cast<std::int32_t>(engine->Stamps().size()) : 0);
  digest.Add("coefficient", LevelContext()->CurrentAccuracyCoefficient());
  digest.Add("finished", _finished);
  digest.Add("picture", _hierarchy->ActiveSceneObject && _hierarchy->ActiveSceneObject->ActiveSelf());
  // Stays empty if no hero has played anything; with several heroes, the last one with a history
  // decides.
  std::string animation;
  if (Heroes())
    if (auto* state = dynamic_cast<VelmoraActivityStateCommon*>(Heroes()))
      for (const auto& hero : state->HeroControllers())
        if (hero->Hierarchy() && hero->Hierarchy()->Animator && !hero->Hierarchy()->Animator->History().empty())
          animation = hero->Hierarchy()->Animator->History().back();
  digest.Add("heroes.animation", animation);
}

void RegisterTraceOutlineTypes(System::ModuleBuilder& module) {
  // A further registered type of this folder has to be added to this list by hand.
  module.Types<VelmoraDrawObjectActivity, VelmoraDrawObjectCommonHierarchy, VelmoraDrawObjectHierarchy,
               VelmoraDrawObjectController, VelmoraDrawObjectActivityState>();
}

}  // namespace Halcyra::Velmora::Core::Activities::DrawObject
