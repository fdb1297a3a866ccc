#pragma once
// Pre-assessment, amount and digit: three ten frames show three amounts,
// an empty plate lies under each, and three number cards below carry the
// same numbers. The child drags the cards onto the plates (a card dropped
// on a taken plate sends the card there home, or swaps the two when it was
// lifted from another plate). One attempt: the accept writes one entry per
// ten frame (its number -> whether the plate under it shows it) and the
// level moves on, right or wrong, without result or goodbye phrases.
//
// Online, every device deals the ten frames from the shared generator, so
// the drag logic, the cards, the plates and the ten frames stay out of the
// synchroniser; the cards' draggables are mirrored and replay the drags.
#include <array>
#include <cstdint>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "appservices/numbers/simple_numbers.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"

namespace Halcyra::App::Classroom::Activities {

class MathPreassesmentAmountDigitActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathPreassesmentAmountDigitActivity,
               "Halcyra.App.Classroom.Activities.MathPreassesmentAmountDigitActivity", MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathPreassesmentAmountDigit",
                                           "Classroom/Activities/Assessment/MathPreassesmentAmountDigit"};
  static constexpr std::int32_t _numbersCount = 3;
  using TextNumber = Halcyra::Gamelib::Numbers::TextNumber;
  using DropPointNumber = Halcyra::Gamelib::Numbers::DropPointNumber;
  using TenFrame = Halcyra::Gamelib::Numbers::TenFrame;

  static void Describe(auto& t) {
    using C = MathPreassesmentAmountDigitActivity;
    t.Field("_textNumbers", &C::_textNumbers)
        .Field("_plates", &C::_plates)
        .Field("_tenFrames", &C::_tenFrames)
        .Field("_plateTakeSound", &C::_plateTakeSound)
        .Field("_platePutSound", &C::_platePutSound);
  }

  // --- overrides ---
  bool CanBeFailedComplete() const override { return true; }
  Eng::Routine TutorialCoroutine() override;
  void PlayResultPhrase(ResultType) override {}
  void PlayGoodbyePhrase(Action) override {}
  void ResetStateInternal() override;
  void UpdateResult(Action onComplete) override;
  void GetProperties() override;
  bool IsCompleted() override;

  // Read by tests and the scripted child.
  const std::array<std::int32_t, _numbersCount>& Numbers() const { return _numbers; }
  const std::vector<Eng::Handle<TextNumber>>& Cards() const { return _textNumbers; }
  const std::vector<Eng::Handle<DropPointNumber>>& Plates() const { return _plates; }
  const std::vector<Eng::Handle<TenFrame>>& TenFrames() const { return _tenFrames; }
  Eng::Vector3 CardHome(std::int32_t i) const;
  Eng::Vector3 PlatePosition(std::int32_t i) const;
  bool IsMoving(std::int32_t card) const;

 protected:
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;
  void Awake() override;

 private:
  void BeginDrag(int index);
  void DropPointFound(int index, int plateIndex);
  void EndDrag(int index);
  Eng::Routine MoveCard(std::int32_t card, Eng::Vector3 target);
  void StopCardMove(std::int32_t card);
  Eng::Handle<Eng::Transform> CardTransform(std::int32_t card) const;
  std::int32_t PlateNumber(std::int32_t plate) const;

  std::vector<Eng::Handle<TextNumber>> _textNumbers;
  std::vector<Eng::Handle<DropPointNumber>> _plates;
  std::vector<Eng::Handle<TenFrame>> _tenFrames;
  Eng::Handle<Sound> _plateTakeSound;
  Eng::Handle<Sound> _platePutSound;

  std::array<std::int32_t, _numbersCount> _numbers{1, 2, 3};
  std::array<Eng::Vector2, _numbersCount> _defaultNumberPositions{};
  std::array<Eng::Vector2, _numbersCount> _platesPositions{};
  std::vector<Eng::Handle<DragAndDropLogic::Draggable>> _draggableObjects;
  Eng::Handle<DragAndDropLogic> _dragAndDropLogic;
  Tweens _moveTweens;
  Routines _moveCoroutines;
  Eng::Handle<Eng::Transform> _transform;
  std::array<std::int32_t, _numbersCount> _plateIndexes{-1, -1, -1};
  bool _isPointFound = false;
};

}  // namespace Halcyra::App::Classroom::Activities
