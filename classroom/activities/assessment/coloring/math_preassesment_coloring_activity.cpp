/*
 * Judges a colouring in which each numbered zone of a picture must be filled with the paint of the
 * same number. Start finds the painter zone under each number and keeps the pairs in _numberZones;
 * each finished stroke writes the chosen paint's number into _coloringZones, and IsCompleted and
 * UpdateResult compare the two. The painter is made once, by Start or by an earlier reset, and
 * lasts until OnDestroy. A reset empties the painted zones but keeps the chosen paint and the zone
 * pairs. The tutorial coroutines follow the pupil through flags set by the paint and stroke
 * handlers.
 */
#include "classroom/activities/assessment/coloring/math_preassesment_coloring_activity.h"

#include <algorithm>

#include "classroom/activities/assessment/assessment_details.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
}  // namespace

void MathPreassesmentColoringActivity::Awake() {
  MathNumberActivity::Awake();
  // The callback may be unset, and then there is nothing to keep out of the synchroniser.
  if (!NetworkIgnoreSync) return;
  auto ignoreBelow = [this](Eng::SceneObject* root) {
    if (!root) return;
    for (const auto& number : root->GetComponentsInChildren<Halcyra::Gamelib::Numbers::NumberBase>(true))
      NetworkIgnoreSync(Eng::Handle<Eng::Object>(number.Get()));
  };
  for (const auto& paint : _paints)
    if (paint) ignoreBelow(paint->Owner());
  for (const auto& number : _numbers)
    if (number) ignoreBelow(number->Owner());
}

void MathPreassesmentColoringActivity::Start() {
  MathNumberActivity::Start();
  Eng::Handle<MathPreassesmentColoringActivity> self(this);
  for (const auto& paint : _paints)
    if (paint)
      _subscriptions.push_back(paint->OnButtonClick.Subscribe([self](SelectableTextNumber* number) {
        if (self) self->SelectPaintHandler(number);
      }));
  // Registered with the synchroniser at each reset (see ResetStateInternal).
  MakePainter();
  // Comes after MakePainter because selecting a paint also hands its colour to the painter;
  // earlier, the pencil would not be set.
  if (!_paints.empty()) SelectPaintHandler(_paints.front().Get());
  _numberZones.clear();
  for (const auto& number : _numbers) {
    if (!number || !_painter) continue;
    const int zone = _painter->GetZone(number->Owner()->TransformPtr()->Position());
    // A zone is kept once, since IsCompleted compares the sizes of both collections. If 2 and then
    // 5 lie in zone 7, the entry ends as 7 with 5.
    auto at = std::find_if(_numberZones.begin(), _numberZones.end(), [zone](const auto& e) { return e.first == zone; });
    if (at != _numberZones.end())
      at->second = number->CurrentNumber();
    else
      _numberZones.emplace_back(zone, number->CurrentNumber());
  }
}

void MathPreassesmentColoringActivity::MakePainter() {
  // An existing painter ends the call here, so Start and the resets can both call this without
  // subscribing twice to EndDraw. Without borders or their sprite the painter stays null, which
  // the callers check for.
  if (_painter || !_borders || !_borders->SpriteObject()) return;
  _painter = std::make_shared<FillPainter>(*_borders, _drawingZone, nullptr, _backgroundZones, Camera());
  Eng::Handle<MathPreassesmentColoringActivity> self(this);
  _subscriptions.push_back(
      _painter->EndDraw.Subscribe([self](const std::vector<int>& zones, const std::vector<Eng::Vector3>& points) {
        if (self) self->HandleEndDraw(zones, points);
      }));
}

void MathPreassesmentColoringActivity::OnDestroy() {
  _subscriptions.clear();
  // Disposed explicitly, because the synchroniser was handed the shared pointer too and resetting
  // this one may not destroy the painter.
  if (_painter) _painter->Dispose();
  _painter.reset();
  MathNumberActivity::OnDestroy();
}

void MathPreassesmentColoringActivity::SelectPaintHandler(SelectableTextNumber* number) {
  // A null or a number that is not a paint leaves the current choice as it was.
  auto* paint = dynamic_cast<PaintNumber*>(number);
  if (!paint) return;
  _isColorChanged = true;
  // The old paint is deselected before the new one is selected; the other way round, picking the
  // same paint twice would leave it deselected.
  if (_selectedPaint) _selectedPaint->Select(false);
  if (_painter) _painter->SetPencil({"", paint->Color(), nullptr, false});
  _selectedPaint = Eng::Handle<PaintNumber>(paint);
  _selectedPaint->Select(true);
}

void MathPreassesmentColoringActivity::HandleEndDraw(const std::vector<int>& zones,
                                                     const std::vector<Eng::Vector3>& points) {
  _isColored = true;
  // With no paint chosen the zones get -1. Painting a zone again replaces its number, so the last
  // stroke counts.
  const std::int32_t n = _selectedPaint ? _selectedPaint->CurrentNumber() : -1;
  for (const int zone : zones) _coloringZones[zone] = n;
  auto& random = Eng::Device::Current().VisualRandom();
  if (!points.empty() && _disappearParticleSystem) {
    const int max = std::max(_disappearParticleSystem->MaxParticles(), 1);
    // Spreads the particles evenly along the stroke without going over the system's maximum. With
    // 250 points and a maximum of 100 the step is 3, which gives 84 particles; the maximum is
    // raised to at least 1 to avoid dividing by zero.
    const std::size_t step = points.size() / static_cast<std::size_t>(max) + 1;
    for (std::size_t i = 0; i < points.size(); i += step) {
      // The system's one start colour stands for its gradient; the draws
      // of the gradient's time and blend are kept for the same sequence.
      (void)random.Value();
      (void)random.Value();
      Eng::ParticleEmitParams params;
      params.position = points[i];
      params.velocity = Eng::Vector3(random.Range(-1.5f, 1.5f), random.Range(-1.5f, 1.5f), 0.0f);
      params.startColor = _disappearParticleSystem->StartColor();
      _disappearParticleSystem->Emit(params, 1);
    }
  }
  // The size is passed as the upper end, so the index stays valid only because the integer Range
  // leaves that end out.
  if (!_drawingTapSounds.empty())
    Quarn::Sound::SoundUtil::PlayOnce(_drawingTapSounds[static_cast<std::size_t>(
        random.Range(0, static_cast<std::int32_t>(_drawingTapSounds.size())))]);
}

void MathPreassesmentColoringActivity::ResetStateInternal() {
  MathNumberActivity::ResetStateInternal();
  Assessment::ClearDetails(Result().get());
  _coloringZones.clear();
  if (_painter) _painter->Clear();
  if (_coloring) _coloring->SetTrigger("Idle");
  // The success animation hides the wall, so a new round has to bring it back.
  if (_wall) _wall->SetActive(true);
  // The painter is made here when the first reset comes before Start, and
  // registered during every reset: frames a watching device held back for
  // this reset are read at its end and name the painter.
  MakePainter();
  if (_painter && NetworkAddToSync) NetworkAddToSync(std::any(_painter));
}

bool MathPreassesmentColoringActivity::IsCompleted() {
  // Equal sizes rule out extra paint: with numbers in zones 4 and 7, painting zone 9 as well makes
  // three against two and fails, even if 4 and 7 are right.
  if (_coloringZones.empty() || _coloringZones.size() != _numberZones.size()) return false;
  for (const auto& [zone, number] : _numberZones) {
    auto at = _coloringZones.find(zone);
    if (at == _coloringZones.end() || at->second != number) return false;
  }
  return true;
}

void MathPreassesmentColoringActivity::UpdateResult(Action onComplete) {
  auto& details = Assessment::BeginDetails(*Result());
  for (const auto& [zone, number] : _numberZones) {
    const std::string key = Assessment::NumberKey(number);
    auto at = _coloringZones.find(zone);
    if (at != _coloringZones.end() && at->second == number) {
      // A number can stand in several zones and is true only if all of them are right. If 3 lies
      // in zones 4 and 7 and only 4 is right, its key ends false in either order, as true never
      // replaces an entry.
      if (!details.ContainsKey(key)) details.Set(key, std::any(true));
    } else {
      details.Set(key, std::any(false));
    }
  }
  MathNumberActivity::UpdateResult(std::move(onComplete));
}

Eng::Routine MathPreassesmentColoringActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator,
                                                                       Action onComplete) {
  Quarn::Sound::SoundUtil::PlayOnce(_monkeyAliveSound);
  if (_wall) _wall->SetActive(false);
  if (_coloring) {
    _coloring->SetTrigger("Right");
    // The trigger need not change the state at once, so the state is awaited first; otherwise the
    // time read next could belong to the previous animation. A vanished animator ends both waits.
    co_await Eng::Until([this] { return !_coloring || Eng::Animator::IsInState(_coloring.Get(), "Action"); });
    co_await Eng::While([this] {
      return _coloring && _coloring->GetCurrentAnimatorStateInfo(0).NormalizedTime() < 1.0f;
    });
  }
  // The base routine gets onComplete only now, so completion is not reported while the picture is
  // still moving.
  co_await MathNumberActivity::AfterCompletedCoroutine(animator, std::move(onComplete));
}

Eng::Routine MathPreassesmentColoringActivity::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator,
                                                                             Action onComplete) {
  if (_coloring) {
    _coloring->SetTrigger("Wrong");
    co_await Eng::Until([this] { return !_coloring || Eng::Animator::IsInState(_coloring.Get(), "Wrong"); });
    // Also ends when the animator leaves "Wrong" early, since the time would then be that of
    // another state.
    co_await Eng::While([this] {
      return _coloring && Eng::Animator::IsInState(_coloring.Get(), "Wrong") &&
             _coloring->GetCurrentAnimatorStateInfo(0).NormalizedTime() < 1.0f;
    });
  }
  co_await MathNumberActivity::AfterFailedCoroutineWithReset(animator, std::move(onComplete));
}

// After each delay, points the hand at the first number that matches the chosen paint, and takes
// it away when the time is up or a paint is picked. It loops until it is stopped from outside.
Eng::Routine MathPreassesmentColoringActivity::HelpHandRoutine() {
  while (true) {
    co_await Eng::Seconds(_delay);
    for (const auto& number : _numbers)
      if (number && _selectedPaint && number->CurrentNumber() == _selectedPaint->CurrentNumber()) {
        ShowHelpHand(number->Owner()->TransformPtr()->Position());
        break;
      }
    // Cleared just before the wait, so a paint picked during the delay does not end the hint at
    // once.
    _isColorChanged = false;
    _stopTime = Eng::Time::Elapsed() + _showingTime;
    co_await Eng::Until([this] { return Eng::Time::Elapsed() > _stopTime || _isColorChanged; });
    StopHelpHand();
  }
}

Eng::Routine MathPreassesmentColoringActivity::TutorialCoroutine() {
  _waitColoringCoroutine = StartRoutine(HelpHandRoutine());
  co_await Eng::Until([this] { return _isColored; });
  if (_waitColoringCoroutine.IsRunning()) StopRoutine(_waitColoringCoroutine);
  _waitColoringCoroutine = {};
  // The hint loop may have been stopped while its hand was showing, so the hand is removed here.
  StopHelpHand();
  co_await TutorialNextHandCoroutine(
      [this] { return Quarn::Util::Check(_isColored) || Quarn::Util::Check(_isColorChanged); });
}

bool MathPreassesmentColoringActivity::StopTutorialCoroutine() {
  const bool stopped = MathNumberActivity::StopTutorialCoroutine();
  // The hint loop is a routine of its own and is stopped separately, once the base reports that
  // the tutorial was stopped.
  if (stopped && _waitColoringCoroutine.IsRunning()) StopRoutine(_waitColoringCoroutine);
  if (stopped) _waitColoringCoroutine = {};
  return stopped;
}

// The pot chosen, every painted zone with the pot's number, and the
// wall (shown while playing, gone on success).
void MathPreassesmentColoringActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("pot", _selectedPaint ? std::to_string(_selectedPaint->CurrentNumber()) : std::string("-"));
  // Each zone is written with its paint's number, so zone 4 in paint 1 and zone 7 in paint 2 give
  // entries "4:1" and "7:2"; with nothing painted the text is empty.
  std::string painted;
  for (const auto& [zone, number] : _coloringZones)
    painted += (painted.empty() ? "" : " ") + std::to_string(zone) + ":" + std::to_string(number);
  digest.Add("painted", painted);
  digest.Add("wall", _wall && _wall->ActiveSelf());
}

}  // namespace Halcyra::App::Classroom::Activities
