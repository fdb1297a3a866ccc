#pragma once
// Pre-assessment, colouring: a picture (a wall hiding a monkey) split into
// zones, some labelled with a number, and numbered paint pots beside it. The
// child picks a pot and taps zones to fill them. One attempt: the accept
// writes one entry per number in the picture (true when every zone labelled
// with it is painted with its pot) and is right only when exactly the
// numbered zones are painted, each with its own number. No result or
// goodbye phrases.
//
// Online, the painter is mirrored as a painter item (each fill replayed on
// the watching devices with their own pencil) and the pots through their
// buttons; the number visuals of the pots and the picture stay out.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/painting/paint_number.h"
#include "classroom/framework/painting/painters.h"
#include "platform/engine/render/particle_system.h"

namespace Halcyra::App::Classroom::Activities {

class MathPreassesmentColoringActivity : public MathNumberActivity {
  SYSTEM_CLASS(MathPreassesmentColoringActivity, "Halcyra.App.Classroom.Activities.MathPreassesmentColoringActivity",
               MathNumberActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathPreassesmentColoring",
                                           "Classroom/Activities/Assessment/MathPreassesmentColoring"};
  using MixedNumber = Halcyra::Gamelib::Numbers::MixedNumber;
  using SelectableTextNumber = Halcyra::Gamelib::Numbers::SelectableTextNumber;

  static void Describe(auto& t) {
    using C = MathPreassesmentColoringActivity;
    t.Field("_paints", &C::_paints)
        .Field("_numbers", &C::_numbers)
        .Field("_borders", &C::_borders)
        .Field("_drawingZone", &C::_drawingZone)
        .Field("_backgroundZones", &C::_backgroundZones)
        .Field("_disappearParticleSystem", &C::_disappearParticleSystem)
        .Field("_wall", &C::_wall)
        .Field("_coloring", &C::_coloring)
        .Field("_drawingTapSounds", &C::_drawingTapSounds)
        .Field("_monkeyAliveSound", &C::_monkeyAliveSound)
        .Field("_delay", &C::_delay)
        .Field("_showingTime", &C::_showingTime);
  }

  // --- overrides ---
  bool CanBeFailedComplete() const override { return true; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetStateInternal() override;
  void UpdateResult(Action onComplete) override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  void PlayResultPhrase(ResultType) override {}
  void PlayGoodbyePhrase(Action) override {}
  bool IsCompleted() override;

  // The pots' click callback.
  void SelectPaintHandler(SelectableTextNumber* number);
  void HandleEndDraw(const std::vector<int>& zones, const std::vector<Eng::Vector3>& points);

  // Read by tests and the scripted child.
  const std::vector<Eng::Handle<PaintNumber>>& Paints() const { return _paints; }
  const std::vector<Eng::Handle<MixedNumber>>& PictureNumbers() const { return _numbers; }
  const std::shared_ptr<FillPainter>& Painter() const { return _painter; }
  const Eng::Handle<PaintNumber>& SelectedPaint() const { return _selectedPaint; }
  // (zone, the number it asks for), in picture order.
  const std::vector<std::pair<int, std::int32_t>>& NumberZones() const { return _numberZones; }
  const std::map<int, std::int32_t>& ColoringZones() const { return _coloringZones; }
  const Eng::Handle<Eng::SceneObject>& Wall() const { return _wall; }
  const Eng::Handle<Eng::ParticleSystem>& Particles() const { return _disappearParticleSystem; }

 protected:
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // The fill painter over the borders, made once (at Start or at the first
  // reset, whichever comes first).
  void MakePainter();
  Eng::Routine HelpHandRoutine();

  std::vector<Eng::Handle<PaintNumber>> _paints;
  std::vector<Eng::Handle<MixedNumber>> _numbers;
  Eng::Handle<Eng::SpriteRenderer> _borders;
  Eng::Handle<PointerEventProxyComponent> _drawingZone;
  std::vector<Eng::Vector2Int> _backgroundZones;
  Eng::Handle<Eng::ParticleSystem> _disappearParticleSystem;
  Eng::Handle<Eng::SceneObject> _wall;
  Eng::Handle<Eng::Animator> _coloring;
  std::vector<Eng::Handle<Sound>> _drawingTapSounds;
  Eng::Handle<Sound> _monkeyAliveSound;
  float _delay = 5.0f;
  float _showingTime = 1.5f;

  std::shared_ptr<FillPainter> _painter;
  Eng::Handle<PaintNumber> _selectedPaint;
  std::vector<std::pair<int, std::int32_t>> _numberZones;
  std::map<int, std::int32_t> _coloringZones;
  bool _isColored = false;
  bool _isColorChanged = false;
  Eng::RoutineHandle _waitColoringCoroutine;
  float _stopTime = 0.0f;
  std::vector<System::SubscriptionPtr> _subscriptions;
};

}  // namespace Halcyra::App::Classroom::Activities
