#pragma once
// Rod car: choose the rod. The car carries a row of cubes showing N; a
// scroll strip below holds one battery (a rod of that many cubes) per value
// of the task's range. The child steps the strip with two arrows and drags
// (or taps) the battery as long as the car's row into the charger's slot.
//
// The strip's scroll position is not mirrored: at each arrow tap the playing
// device steps its snapper and sends the index of the battery it now goes to
// over its own int pipe, and the others centre that battery (where a step
// lands depends on how far the strip has moved since the last one, on each
// device's own clock). The arrows' mirrored clicks step nothing on a
// watching device. The batteries' draggables are mirrored like any
// draggable. The strip's glide is a running move.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appservices/numbers/dice.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "core/network/network_pipe.h"
#include "engine/sound/sound.h"
#include "platform/engine/animation/animator.h"
#include "ui/scroll/scroll_components.h"

namespace Halcyra::App::Classroom::Activities {

class MathCuisenaireRodsCarChooseRod : public MathChooseVariantActivity {
  SYSTEM_CLASS(MathCuisenaireRodsCarChooseRod, "Halcyra.App.Classroom.Activities.MathCuisenaireRodsCarChooseRod",
               MathChooseVariantActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathCuisenaireRodsCarChooseRod",
                                           "Classroom/Activities/ChooseAndRods/MathCuisenaireRodsCarChooseRod"};
  // Start-battery draws before the last draw is kept (a range holding only N).
  static constexpr int kMaxDraws = 100;

  static void Describe(auto& t) {
    using C = MathCuisenaireRodsCarChooseRod;
    t.Field("_monkey1", &C::_monkey1)
        .Field("_batterySlotDeviceAnimator", &C::_batterySlotDeviceAnimator)
        .Field("_trolley", &C::_trolley)
        .Field("_batteryItemPrefab", &C::_batteryItemPrefab)
        .Field("_trainDice", &C::_trainDice)
        .Field("_batteryScrollContents", &C::_batteryScrollContents)
        .Field("_batteryScrollViewport", &C::_batteryScrollViewport)
        .Field("_rightArrow", &C::_rightArrow)
        .Field("_scrollViewElementSnapper", &C::_scrollViewElementSnapper)
        .Field("_batteryChoicePoint", &C::_batteryChoicePoint)
        .Field("_monkeyFunClip", &C::_monkeyFunClip)
        .Field("_monkeySadClip", &C::_monkeySadClip)
        .Field("_howManyCubesAreOnCarAudioName", &C::_howManyCubesAreOnCarAudioName)
        .Field("_nowFindBatteryWithSuitableNumberAudioName", &C::_nowFindBatteryWithSuitableNumberAudioName)
        .Field("_letsSeeHowManyCubesAreOnCarAudioName", &C::_letsSeeHowManyCubesAreOnCarAudioName)
        .Field("_howDoYouThinkHowManyAudioName", &C::_howDoYouThinkHowManyAudioName)
        .Field("_howManyCubesInBatteryNowAudioName", &C::_howManyCubesInBatteryNowAudioName)
        .Field("_thisBatteryIsLessThanWeNeedAudioName", &C::_thisBatteryIsLessThanWeNeedAudioName)
        .Field("_thisBatteryIsMoreThanWeNeedAudioName", &C::_thisBatteryIsMoreThanWeNeedAudioName)
        .Field("_thisBatteryIsJustWhatWeNeedAudioName", &C::_thisBatteryIsJustWhatWeNeedAudioName)
        .Method("OnArrowTapped", &C::OnArrowTapped)
        .Property("SelectedBattery", &C::SelectedBattery);
  }

  MathCuisenaireRodsCarChooseRod();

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
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;

  // The value of the battery the snapper has centred, else of its target.
  int SelectedBattery() const;
  // The arrows: 1 the next battery, -1 the previous one (the snapper steps
  // here, not in the arrows' bindings).
  void OnArrowTapped(int direction);

  // The batteries' values, the one in the slot, the strip's battery, the charger's light, the car.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the scripted child.
  ChoiceSet& Choices() { return *_choiceSet; }
  const std::vector<Eng::Handle<Eng::SceneObject>>& Batteries() const { return _batteries; }
  const std::vector<Eng::Handle<Choice>>& BatteriesDraggable() const { return _batteriesDraggable; }
  const Eng::Handle<Quarn::Engine::UI::ScrollViewElementSnapperHorizontal>& Snapper() const {
    return _scrollViewElementSnapper;
  }
  const Eng::Handle<Eng::Transform>& Trolley() const { return _trolley; }
  const Eng::Handle<Eng::Animator>& Charger() const { return _batterySlotDeviceAnimator; }
  Eng::Vector3 TrolleyPositionInitial() const { return _trolleyPositionInitial; }
  bool ArrowTapped() const { return _onArrowTapped; }
  const std::shared_ptr<Quarn::Network::ValuePipe<MathCuisenaireRodsCarChooseRod, std::int32_t>>& ArrowPipe() const {
    return _arrowPressedPipe;
  }
  QUARN_PIPES(MathChooseVariantActivity, _arrowPressedPipe)

 protected:
  void Awake() override;

 private:
  // The playing device's strip goes to the battery of that index.
  void OnArrowReceived(int index);
  // The strip's glide joins the running moves.
  void JoinStripMove();
  // The index of the battery the snapper goes to, -1 for none.
  std::int32_t StripTarget() const;
  void SetLightning(bool on);
  void PlaceBatteryHome(int k, Choice* object);
  Eng::Routine AfterCompleted(Action onComplete);
  Eng::Routine AfterFailed(Action onComplete);
  Eng::Routine ExplanationRoutine();
  void DeactivateBatteryCubesOutline(int index, int value);
  int ValueInSlot() const { return _choiceSet->GetValueInDropPoint(0); }

  Eng::Handle<Eng::Animator> _monkey1;
  Eng::Handle<Eng::Animator> _batterySlotDeviceAnimator;
  Eng::Handle<Eng::Transform> _trolley;
  std::vector<Eng::Handle<Eng::SceneObject>> _batteryItemPrefab;
  Eng::Handle<Halcyra::Gamelib::Numbers::Dice> _trainDice;
  Eng::Handle<Eng::Transform> _batteryScrollContents;
  Eng::Handle<Eng::Transform> _batteryScrollViewport;
  Eng::Handle<Eng::Transform> _rightArrow;
  Eng::Handle<Quarn::Engine::UI::ScrollViewElementSnapperHorizontal> _scrollViewElementSnapper;
  Eng::Handle<Eng::Transform> _batteryChoicePoint;
  Eng::Handle<Quarn::Sound::Sound> _monkeyFunClip;
  Eng::Handle<Quarn::Sound::Sound> _monkeySadClip;
  std::string _howManyCubesAreOnCarAudioName;
  std::string _nowFindBatteryWithSuitableNumberAudioName;
  std::string _letsSeeHowManyCubesAreOnCarAudioName;
  std::string _howDoYouThinkHowManyAudioName;
  std::string _howManyCubesInBatteryNowAudioName;
  std::string _thisBatteryIsLessThanWeNeedAudioName;
  std::string _thisBatteryIsMoreThanWeNeedAudioName;
  std::string _thisBatteryIsJustWhatWeNeedAudioName;
  // Held as the synchroniser takes it (handed over at every reset).
  std::shared_ptr<ChoiceSet> _choiceSet = std::make_shared<ChoiceSet>();
  Eng::Vector3 _trolleyPositionInitial;
  Eng::Handle<Choice> _dragged;
  std::vector<Eng::Handle<Eng::SceneObject>> _batteries;
  std::vector<Eng::Handle<Choice>> _batteriesDraggable;
  bool _onArrowTapped = false;
  std::shared_ptr<Quarn::Network::ValuePipe<MathCuisenaireRodsCarChooseRod, std::int32_t>> _arrowPressedPipe;
  Tweening::TweenPtr _trolleyTween;
};

}  // namespace Halcyra::App::Classroom::Activities
