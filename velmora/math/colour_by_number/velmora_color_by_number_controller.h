#pragma once
// The colour-by-number activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); one
//            of the picture templates, drawn from the engine's generator;
//            the controller from it. OnInit: the controller registered for
//            mirroring (the picture's taps), one area per Items entry, one
//            drop per Painters entry (each registered), a drop at a drawn
//            index selected silently (its hint asked with 6 s), the picture's
//            surface listened to, the intro, the hint asked with 6 s
//   drop     deselects the one before, speaks its number, hint with 6 s
//   picture  the tap's world point (the course camera, screen depth 0) is
//            raised, then the first unpainted area holding it is painted
//            with the selected drop. Right with areas left:
//            "RightAnswer_Short", hint with 6 s. The last: hints and their
//            timer gone, the heroes' right answer, a right-answer phrase,
//            ready to complete, the finished picture shown, the surface
//            hidden, the completion 8 s later. Wrong: the heroes' wrong
//            answer, a wrong-answer phrase, a mistake, the hint at once on
//            an area of the selected colour. Then the right or wrong sound.
//   hint     an unpainted area by a key drawn per area (when asked after a
//            mistake, among the areas of the selected drop's number first):
//            its hand after the delay (after a mistake) or the delay + 2 s,
//            with the palette hand on the first drop of its number after
//            the delay; a 5 s timer asks again at once. The timer's draws
//            come from the device's own generator (it runs on each device's
//            clock); every other draw comes from the engine's generator in
//            the order of the replayed taps.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/colour_by_number/velmora_color_by_number_activity.h"
#include "velmora/math/colour_by_number/velmora_color_by_number_items.h"

namespace Halcyra::Velmora::Math::Activities::ColorByNumber {

class VelmoraColorByNumberController final
    : public VelmoraActivityController<VelmoraColorByNumberActivity>,
      public virtual IPointerClickController {
  SYSTEM_CLASS(VelmoraColorByNumberController,
               "Halcyra.Velmora.Math.Activities.ColorByNumber.VelmoraColorByNumberController",
               VelmoraActivityController<VelmoraColorByNumberActivity>, IPointerClickController)

 public:
  using ItemPtr = std::shared_ptr<VelmoraColorByNumberItemController>;
  using PainterPtr = std::shared_ptr<VelmoraColorByNumberPainterController>;
  using Hand = Halcyra::Velmora::Core::Activities::VelmoraClickTutorialHandController;
  static constexpr float HintDelay = 6.0f;
  static constexpr float AreaHandLag = 2.0f;
  static constexpr float RestartDelay = 5.0f;
  static constexpr float CompletionDelay = 8.0f;

  // Instantiates the picture template (owned) and takes its hierarchy.
  explicit VelmoraColorByNumberController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraColorByNumberHierarchy>& Hierarchy() const { return _hierarchy; }
  const std::vector<ItemPtr>& Items() const { return _items; }
  const std::vector<PainterPtr>& Painters() const { return _painters; }
  const PainterPtr& SelectedPainter() const { return _selectedPainter; }
  bool AllPainted() const;
  // The running hint's area and drop (-1 for none), in hierarchy order.
  int HintArea() const { return _hintArea; }
  int HintPainter() const { return _hintPainter; }
  const std::shared_ptr<Hand>& AreaHand() const { return _hand2.Value(); }
  const std::shared_ptr<Hand>& PaletteHand() const { return _hand1.Value(); }
  // The last tap sound and the last phrase (a spoken number or an answer
  // phrase), empty before any.
  const std::string& LastTapSound() const { return _lastTapSound; }
  const std::string& LastPhrase() const { return _lastPhrase; }

  bool IsClickDisabled() const override { return _isClickDisabled; }
  void SetIsClickDisabled(bool value) override { _isClickDisabled = value; }
  PositionEvent& Click() override { return _click; }
  // A tap on the picture at a world position (local or replayed).
  void OnHandlePointerClick(Eng::Vector3 position) override;

 protected:
  void OnInit() override;
  // Each area's completed flag, each drop's selected flag, the selected
  // drop, the last tap sound and phrase, whether the finished picture shows.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateItems();
  void CreatePainters();
  void HandleDrawZoneClicked(const Eng::PointerEventDataPtr& e);
  void HandlePainterSelected(VelmoraColorByNumberPainterController& painter, bool byPlayer);
  void HandleItemPainted(bool correct);
  // byTimer: the restart timer's call, whose keys are the device's own.
  void PlayTutorial(float delay, bool activeFirst, bool byTimer = false);
  void DisposeHints();
  void PlayFinishAnimation();
  void PlayPhrase(const AudioClipReferencePtr& phrase);
  void PlayTap(const Eng::Handle<Eng::AudioClip>& clip);

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraColorByNumberHierarchy> _hierarchy;
  Quarn::Disposable::DisposableToken<Hand> _hand1;
  Quarn::Disposable::DisposableToken<Hand> _hand2;
  Quarn::Disposable::DisposableToken<> _restarter;
  std::vector<PainterPtr> _painters;
  std::vector<ItemPtr> _items;
  PainterPtr _selectedPainter;
  bool _isClickDisabled = false;
  PositionEvent _click;
  int _hintArea = -1;
  int _hintPainter = -1;
  bool _loggedNoHint = false;
  std::string _lastTapSound;
  std::string _lastPhrase;
};

class VelmoraColorByNumberActivityState final : public VelmoraActivityStateBase<VelmoraColorByNumberActivity> {
  SYSTEM_CLASS(VelmoraColorByNumberActivityState,
               "Halcyra.Velmora.Math.Activities.ColorByNumber.VelmoraColorByNumberActivityState",
               VelmoraActivityStateBase<VelmoraColorByNumberActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraColorByNumberActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraColorByNumberController>& ColorByNumberController() const { return _controller; }
  // The picture template drawn (-1 before Start).
  std::int32_t ChosenTemplate() const { return _chosenTemplate; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraColorByNumberController> _controller;
  std::int32_t _chosenTemplate = -1;
};

// The folder's classes, in the registry.
void RegisterColorByNumberTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::ColorByNumber
