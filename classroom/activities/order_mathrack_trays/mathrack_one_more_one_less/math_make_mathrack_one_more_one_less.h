/*
 * Declares the activity's settings, its running state and read-only views of both. Describe pairs
 * string names with the members that are set from outside, while the rope state below them is kept
 * by the activity itself. The lower rope is held as ten slots plus a separate count, and the two
 * have to change together. The scripted child reads that count, the slots and the basket banana to
 * choose its next drag, and the tests read the same accessors to judge the outcome.
 */
#pragma once
// Mathrack one more or one less: bananas hang on the upper rope (one more
// than the number for "one less", one less for "one more"); the child hangs
// bananas from the basket on the lower rope until it holds the number, and
// can take them off again. The basket banana is made on the playing device
// and reaches the others through the activity's networked creation.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/mesh_renderer.h"

namespace Halcyra::App::Classroom::Activities {

class MathMakeMathrackOneMoreOneLess : public Level::View::ClassroomActivityBase {
  SYSTEM_CLASS(MathMakeMathrackOneMoreOneLess, "Halcyra.App.Classroom.Activities.MathMakeMathrackOneMoreOneLess",
               Level::View::ClassroomActivityBase)

 public:
  // The first string is the id under which the tests start a lesson, so a change here has to match
  // whatever looks the activity up.
  static constexpr ActivityInfo kCatalogue{"MathMakeMathrackOneMoreOneLess",
                                           "Classroom/Activities/OrderMathrackTrays/MathMakeMathrackOneMoreOneLess"};
  // Ten places limit the task as well as the array. "One less" needs number + 1 bananas above, so
  // 9 is its highest number (10 bananas); "one more" can go up to 10, with 9 above.
  static constexpr int kSlots = 10;

  // The keys are plain strings, so renaming a member does not rename its key. OnAnimationEnd is
  // listed as a method because the animation event has to find it by name.
  static void Describe(auto& t) {
    using C = MathMakeMathrackOneMoreOneLess;
    t.Field("_animator", &C::_animator)
        .Field("_bananaPrefab", &C::_bananaPrefab)
        .Field("_numberPrefab", &C::_numberPrefab)
        .Field("_hooksUpperRope", &C::_hooksUpperRope)
        .Field("_hooksRope", &C::_hooksRope)
        .Field("_bananaInBasket", &C::_bananaInBasket)
        .Field("_roundNumberUpper", &C::_roundNumberUpper)
        .Field("_roundNumberLower", &C::_roundNumberLower)
        .Field("_bananaPlacePrefab", &C::_bananaPlacePrefab)
        .Field("_crossPlacePrefab", &C::_crossPlacePrefab)
        .Field("_outlineRenderer", &C::_outlineRenderer)
        .Field("_basketRoot", &C::_basketRoot)
        .Field("_bubblePoint", &C::_bubblePoint)
        .Field("_handTarget", &C::_handTarget)
        .Field("_monkeyFunClip", &C::_monkeyFunClip)
        .Field("_monkeySadClip", &C::_monkeySadClip)
        .Field("_fruitTakeClip", &C::_fruitTakeClip)
        .Field("_fruitPutClip", &C::_fruitPutClip)
        .Field("_letsHangBananaOnLowerRopeAudioName", &C::_letsHangBananaOnLowerRopeAudioName)
        .Field("_someNumberIsOneLessThanAudioNameTemplate", &C::_someNumberIsOneLessThanAudioNameTemplate)
        .Field("_someNumberIsOneMoreThanAudioNameTemplate", &C::_someNumberIsOneMoreThanAudioNameTemplate)
        .Field("_andOneMoreAudioName", &C::_andOneMoreAudioName)
        .Field("_letsCountBananaTogetherAudioName", &C::_letsCountBananaTogetherAudioName)
        .Method("OnAnimationEnd", &C::OnAnimationEnd);
  }

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  // Counts of 0 and 1 keep the opening phrases; from the second failure on they are left out.
  bool OmitWelcomingAndExplanationsPhrase() const override { return FailureCounter() > 1; }
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;
  void OnTaskExplanationCompleted() override;

  // The monkey's "Fun" or "Sad" animation ended (an animation event).
  void OnAnimationEnd() { _animationCompleted = true; }
  // The endings wait for that event at most this long (a template whose
  // monkey never raises it would otherwise hold the lesson for ever).
  static constexpr float kMonkeyAnimationWait = 3.0f;

  // The task (number, one less or one more), the upper bananas, each
  // lower slot, the count hung and both badges.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the scripted child.
  std::int32_t CorrectAnswer() const { return _correctAnswer; }
  bool IsOneLess() const { return _isOneLess; }
  // Also serves as a hook index: with 2 bananas hung, the scripted child aims the next one at hook
  // 2, the third.
  int HungCount() const { return _bananasOnRopeCount; }
  // Slot k belongs to lower hook k, and an empty handle means that the hook is free.
  const std::array<Eng::Handle<Eng::SceneObject>, kSlots>& Slots() const { return _bananasOnRope; }
  // May be empty: for number 1 with "one more" the upper rope has no bananas.
  const std::vector<Eng::Handle<Eng::SceneObject>>& UpperBananas() const { return _upperBananas; }
  const std::vector<Eng::Handle<Eng::Collider2D>>& LowerHooks() const { return _hooksRope; }
  const std::vector<Eng::Handle<Eng::SceneObject>>& UpperHooks() const { return _hooksUpperRope; }
  // Check the handle and whether its owner is active before dragging. A full rope hides the basket
  // banana while the handle remains.
  const Eng::Handle<Halcyra::Lib::Util::DraggableObject>& BasketBanana() const { return _bananaDraggableObject; }
  const Eng::Handle<Eng::Transform>& LowerBadge() const { return _roundNumberLower; }
  const Eng::Handle<Eng::Transform>& UpperBadge() const { return _roundNumberUpper; }
  const std::vector<Eng::Handle<Eng::SceneObject>>& HelpNumbers() const { return _helpNumbers; }
  std::int32_t CreateBananaKey() const { return _createBananaRPC; }
  const Eng::Handle<Eng::Animator>& Monkey() const { return _animator; }

 protected:
  void Awake() override;

 private:
  using Banana = Eng::Handle<Eng::SceneObject>;
  void HookOccupied(Eng::SceneObject* hook, bool taken);
  Eng::Handle<Eng::SceneObject> CreateBanana();
  void CreateBananas();
  void ShowRoundNumber(std::int32_t value);
  void BananaThrow(Eng::SceneObject* banana);
  Eng::Routine ShowMathpath();
  Eng::Routine WaitForMonkeyAnimation();
  void OnBananaBeginDrag(Halcyra::Lib::Util::BaseDraggableObject* draggable);
  void OnBananaEndDrag(Halcyra::Lib::Util::BaseDraggableObject* draggable);
  int SlotOf(const Eng::SceneObject* banana) const;
  void PlayClip(const Eng::Handle<Eng::AudioClip>& clip);
  void SelectHelpCard(std::size_t index);
  static Eng::SceneObject* Child(Eng::SceneObject* object, const std::string& name);

  Eng::Handle<Eng::Animator> _animator;
  Eng::Handle<Eng::SceneObject> _bananaPrefab;
  Eng::Handle<Eng::SceneObject> _numberPrefab;
  std::vector<Eng::Handle<Eng::SceneObject>> _hooksUpperRope;
  // Entry k is the drop target for slot k. The scripted child tests the length and the entry
  // before it uses one.
  std::vector<Eng::Handle<Eng::Collider2D>> _hooksRope;
  Eng::Handle<Eng::Transform> _bananaInBasket;
  Eng::Handle<Eng::Transform> _roundNumberUpper;
  Eng::Handle<Eng::Transform> _roundNumberLower;
  Eng::Handle<Eng::SceneObject> _bananaPlacePrefab;
  Eng::Handle<Eng::SceneObject> _crossPlacePrefab;
  Eng::Handle<Eng::LineRenderer> _outlineRenderer;
  Eng::Handle<Eng::Transform> _basketRoot;
  Eng::Handle<Eng::Transform> _bubblePoint;
  Eng::Handle<Eng::Transform> _handTarget;
  Eng::Handle<Eng::AudioClip> _monkeyFunClip;
  Eng::Handle<Eng::AudioClip> _monkeySadClip;
  Eng::Handle<Eng::AudioClip> _fruitTakeClip;
  Eng::Handle<Eng::AudioClip> _fruitPutClip;
  std::string _letsHangBananaOnLowerRopeAudioName;
  std::string _someNumberIsOneLessThanAudioNameTemplate = "classroom_make_mathrack_oneLess_{0}";
  std::string _someNumberIsOneMoreThanAudioNameTemplate = "classroom_make_mathrack_oneMore_{0}";
  std::string _andOneMoreAudioName;
  std::string _letsCountBananaTogetherAudioName;
  std::vector<Eng::Handle<Eng::SceneObject>> _upperBananas;
  // The size is fixed, so a banana taken off leaves an empty handle and the other slots keep their
  // indices.
  std::array<Eng::Handle<Eng::SceneObject>, kSlots> _bananasOnRope;
  // Must equal the number of filled slots in _bananasOnRope after each hang or removal, since
  // callers trust it without counting.
  int _bananasOnRopeCount = 0;
  // The count wanted on the lower rope, which is the task's number itself. For 4 with "one less"
  // the upper rope shows 5 and this stays 4.
  std::int32_t _correctAnswer = 0;
  bool _isOneLess = false;
  float _scaleXInitialUpper = 1.0f;
  float _scaleXInitialLower = 1.0f;
  // -1 stands for no key yet.
  std::int32_t _createBananaRPC = -1;
  Eng::Handle<Halcyra::Lib::Util::DraggableObject> _bananaDraggableObject;
  std::vector<Eng::Handle<Eng::SceneObject>> _helpNumbers;
  // Nothing in OnAnimationEnd clears this again, so it has to be false before a new wait starts,
  // or the end of an earlier animation would finish that wait at once.
  bool _animationCompleted = false;
};

}  // namespace Halcyra::App::Classroom::Activities
