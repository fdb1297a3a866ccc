#pragma once
// The ten frame with colours: the plates of a ten frame are filled with
// apples of two or three colours, dragged from the basket apples (one per
// colour) or sent to the first free plate by a tap; plate apples move to
// another plate (swapping colours with a full one) or go home on a tap. Any
// mix is right once every plate holds an apple; the success ending sorts the
// plates by colour and shows the equation in the apples' colours. The work
// on mistakes builds two such decompositions with the child.
//
// Online, both drag logics stay out of the synchroniser: the apples' own
// draggables are mirrored, and every device runs its own drops, counts and
// animations.
#include <cstdint>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/abacus/abacus_row.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/numberpath/number_props.h"
#include "platform/engine/math/color.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathMakeTenFrameWithColorsActivity : public MathNumberActivity {
  SYSTEM_CLASS(MathMakeTenFrameWithColorsActivity,
               "Halcyra.App.Classroom.Activities.MathMakeTenFrameWithColorsActivity", MathNumberActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathMakeTenFrameWithColors",
                                           "Classroom/Activities/OrderMathrackTrays/MathMakeTenFrameWithColors"};
  using AppleColor = Apple::AppleColor;

  static void Describe(auto& t) {
    using C = MathMakeTenFrameWithColorsActivity;
    t.Field("_draggableApples", &C::_draggableApples)
        .Field("_dropPointApples", &C::_dropPointApples)
        .Field("_text", &C::_text)
        .Field("_monkeys", &C::_monkeys)
        .Field("_tutorial", &C::_tutorial)
        .Field("_tutorialPoints", &C::_tutorialPoints)
        .Field("_tutorialPointColors", &C::_tutorialPointColors)
        .Field("_tutorialText", &C::_tutorialText)
        .Field("_appleTakeSound", &C::_appleTakeSound)
        .Field("_applePutSound", &C::_applePutSound)
        .Field("_monkeySounds", &C::_monkeySounds)
        .Field("_numbersSounds", &C::_numbersSounds)
        .Field("_firstFailExplanationPhrase", &C::_firstFailExplanationPhrase)
        .Field("_secondFailExplanationPhrase1", &C::_secondFailExplanationPhrase1)
        .Field("_secondFailExplanationPhrase2", &C::_secondFailExplanationPhrase2)
        .Method("BasketClickHandler", &C::BasketClickHandler)
        .Method("PlateClickHandler", &C::PlateClickHandler)
        .Method("PlayMonkeyInteraction", &C::PlayMonkeyInteraction);
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine TutorialCoroutine() override;
  void ResetStateInternal() override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  bool IsCompleted() override;

  // --- bound by the view template to taps ---
  void BasketClickHandler(std::int32_t index);
  void PlateClickHandler(std::int32_t index);
  void PlayMonkeyInteraction(std::int32_t index);

  // Each plate's apple (its colour, or "-" while empty) and whether it is
  // blocked, the colour counts, the equation and the walkthrough's
  // equation and help mode.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the scripted child.
  const std::vector<Eng::Handle<Apple>>& BasketApples() const { return _draggableApples; }
  const std::vector<Eng::Handle<Apple>>& PlateApples() const { return _dropPointApples; }
  const Eng::Handle<Eng::SceneRichTextLabel>& Text() const { return _text; }
  const Eng::Handle<Eng::SceneRichTextLabel>& TutorialText() const { return _tutorialText; }
  std::int32_t AppleCounter() const { return _appleCounter; }
  bool IsInTutorialHelpMode() const { return _isInTutorialHelpMode; }
  // The walkthrough's equation with term `term` at `alpha` (0..255).
  std::string TutorialEquation(std::int32_t term, std::int32_t alpha) const;

 protected:
  void Awake() override;

 private:
  std::size_t Slot(std::int32_t plate) const { return static_cast<std::size_t>(_applesCount + plate); }
  void StopAppleMove(std::size_t slot, Apple& apple);
  void Count(AppleColor color, int delta);
  void ResetCounts();
  Eng::Routine MoveAppleCoroutine(std::size_t slot, Eng::Handle<Apple> apple, AppleColor color, Eng::Vector3 start,
                                  Eng::Vector3 end, bool sound);
  void StartMove(std::size_t slot, const Eng::Handle<Apple>& apple, AppleColor color, Eng::Vector3 start,
                 Eng::Vector3 end, bool sound);
  void MoveApple(std::int32_t plate, bool visible);
  void ChangeApple(std::int32_t a, std::int32_t b, bool apple2Moved);
  void Tutorial(std::int32_t plate);
  void PlaySound(const Eng::Handle<Sound>& sound);
  // Drag callbacks.
  void BeginDrag(int k);
  bool SkipDropPoint(int k, int p) const;
  void DropPointFound(int k, int p);
  void EndDrag(int k);
  void PlateAppleBeginDrag(int p);
  bool PlateAppleSkipDropPoint(int p, int q) const;
  void PlateAppleDropPointFound(int p, int q);
  void SetTutorialText(std::int32_t term, float alpha);
  Eng::Routine BlinkGroup(std::vector<std::int32_t> plates, std::int32_t term);
  std::string Equation() const;

  std::vector<Eng::Handle<Apple>> _draggableApples;
  std::vector<Eng::Handle<Apple>> _dropPointApples;
  Eng::Handle<Eng::SceneRichTextLabel> _text;
  std::vector<Eng::Handle<Eng::Animator>> _monkeys;
  Eng::Handle<Eng::SceneObject> _tutorial;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _tutorialPoints;
  std::vector<Eng::Color> _tutorialPointColors;
  Eng::Handle<Eng::SceneRichTextLabel> _tutorialText;
  Eng::Handle<Sound> _appleTakeSound;
  Eng::Handle<Sound> _applePutSound;
  Eng::Handle<MonkeySounds> _monkeySounds;
  std::vector<std::string> _numbersSounds;
  std::string _firstFailExplanationPhrase;
  std::vector<std::string> _secondFailExplanationPhrase1;
  std::vector<std::string> _secondFailExplanationPhrase2;
  std::int32_t _applesCount = 0;
  std::int32_t _platesCount = 0;
  Eng::Handle<DragAndDropLogic> _dragAndDropLogic;
  Eng::Handle<DragAndDropLogic> _plateApplesDragAndDropLogic;
  std::int32_t _redApplesCount = 0;
  std::int32_t _greenApplesCount = 0;
  std::int32_t _yellowApplesCount = 0;
  std::int32_t _appleCounter = 0;
  Tweens _moveTweens;
  Routines _moveCoroutines;
  bool _isInTutorialHelpMode = false;
  Eng::Color _tutorialPointColor = Eng::Color::White();
  bool _isBeginDrag = false;
};

}  // namespace Halcyra::App::Classroom::Activities
