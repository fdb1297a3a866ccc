#pragma once
// Hidden apples on two ropes: a group of monkeys, two ropes of ten apples
// all on the right, two badges showing "?". The child slides apples to the
// left ends so that both ropes' left apples make the task's number (any
// split). The badges show the counts only when the answer is right, or
// while the walkthrough after a second mistake counts along (the monkeys
// first, then five as 5 + 0 and 4 + 1).
#include <cstdint>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/framework/abacus/abacus_row.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/numberpath/number_props.h"
#include "classroom/framework/props/number_sounds.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathHideAndSickMathrack5Activity : public Level::View::ClassroomActivityBase {
  SYSTEM_CLASS(MathHideAndSickMathrack5Activity, "Halcyra.App.Classroom.Activities.MathHideAndSickMathrack5Activity",
               Level::View::ClassroomActivityBase)

 public:
  static constexpr ActivityInfo kCatalogue{"MathHideAndSickMathrack5",
                                           "Classroom/Activities/OrderMathrackTrays/MathHideAndSickMathrack5"};
  static constexpr int kApplesPerRope = 10;
  static constexpr std::size_t kWalkthroughPhrases = 10;

  static void Describe(auto& t) {
    using C = MathHideAndSickMathrack5Activity;
    t.Field("_monkeys", &C::_monkeys)
        .Field("_abacusRowUpper", &C::_abacusRowUpper)
        .Field("_abacusRowLower", &C::_abacusRowLower)
        .Field("_apples", &C::_apples)
        .Field("_roundNumberUpper", &C::_roundNumberUpper)
        .Field("_roundNumberTextUpper", &C::_roundNumberTextUpper)
        .Field("_roundNumberLower", &C::_roundNumberLower)
        .Field("_roundNumberTextLower", &C::_roundNumberTextLower)
        .Field("_roundNumberDefaultColor", &C::_roundNumberDefaultColor)
        .Field("_roundNumberActiveColor", &C::_roundNumberActiveColor)
        .Field("_monkeySounds", &C::_monkeySounds)
        .Field("_numberSounds", &C::_numberSounds)
        .Field("_numberFlipClip", &C::_numberFlipClip)
        .Field("_appleOutlineClip", &C::_appleOutlineClip)
        .Field("_firstFailExplanationPhrase1", &C::_firstFailExplanationPhrase1)
        .Field("_secondFailExplanationPhrases", &C::_secondFailExplanationPhrases)
        .Method("PlayMonkeyInteraction", &C::PlayMonkeyInteraction);
  }

  // --- overrides, in slot order ---
  void Activate() override;
  void Deactivate() override;
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  Eng::Routine TutorialCoroutine() override;
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  void OnCloseAndDestroy() override;

  // A tap on monkey `index` (bound by the view template; the walkthrough
  // calls it too): a monkey in "Idle" waves and chatters.
  void PlayMonkeyInteraction(std::int32_t index);

  // The number, both ropes (left counts and apples) and both badges ("?"
  // until a right answer).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the scripted child.
  const Eng::Handle<AbacusRow>& Upper() const { return _abacusRowUpper; }
  const Eng::Handle<AbacusRow>& Lower() const { return _abacusRowLower; }
  std::int32_t CorrectAnswer() const { return _correctAnswer; }
  const std::vector<Eng::Handle<Eng::Animator>>& Monkeys() const { return _monkeys; }
  const Eng::Handle<Eng::SceneRichTextLabel>& UpperLabel() const { return _roundNumberTextUpper; }
  const Eng::Handle<Eng::SceneRichTextLabel>& LowerLabel() const { return _roundNumberTextLower; }

 protected:
  void Awake() override;

 private:
  using Row = Eng::Handle<AbacusRow>;
  using Label = Eng::Handle<Eng::SceneRichTextLabel>;
  enum class Direction { Left, Right };
  void CreateApples();
  void ShowNumberUpper();
  void ShowNumberLower();
  void ShowRoundNumber(int count, const Eng::Handle<Eng::Transform>& badge, const Label& label);
  void DragHandler(AbacusRow*, Eng::Handle<Eng::Collider2D>, Eng::PointerEventDataPtr) { _isDrag = true; }
  // One frame of the walkthrough's follow step.
  void Follow(const Row& row, int& remembered, const Label& label, Direction direction);
  Eng::Routine PlayPhrase(std::size_t index);
  Eng::Routine PlayNumberPhrase(int number);
  void PlaySound(const Eng::Handle<Quarn::Sound::Sound>& sound);
  Eng::SceneObject* Apple(const Row& row, int index) const;
  void Ping(const Row& row, int index);
  bool AnyLeft() const;

  std::vector<Eng::Handle<Eng::Animator>> _monkeys;
  Eng::Handle<AbacusRow> _abacusRowUpper;
  Eng::Handle<AbacusRow> _abacusRowLower;
  std::vector<Eng::Handle<Eng::Collider2D>> _apples;
  Eng::Handle<Eng::Transform> _roundNumberUpper;
  Label _roundNumberTextUpper;
  Eng::Handle<Eng::Transform> _roundNumberLower;
  Label _roundNumberTextLower;
  Eng::Color _roundNumberDefaultColor = Eng::Color::White();
  Eng::Color _roundNumberActiveColor = Eng::Color::White();
  Eng::Handle<MonkeySounds> _monkeySounds;
  Eng::Handle<NumberSounds> _numberSounds;
  Eng::Handle<Quarn::Sound::Sound> _numberFlipClip;
  Eng::Handle<Quarn::Sound::Sound> _appleOutlineClip;
  std::string _firstFailExplanationPhrase1;
  std::vector<std::string> _secondFailExplanationPhrases;
  float _scaleXInitial = 1.0f;
  std::int32_t _correctAnswer = 0;
  bool _isDrag = false;
  std::vector<System::SubscriptionPtr> _dragSubscriptions;
};

}  // namespace Halcyra::App::Classroom::Activities
