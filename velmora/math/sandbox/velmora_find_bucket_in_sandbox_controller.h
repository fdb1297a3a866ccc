#pragma once
// The sandbox activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); one
//            of the object templates, drawn from the engine's generator; the
//            controller from it. OnInit: the scoop (registered first), the
//            spots: the places, the buckets and the dummies each shuffled by
//            one key per entry (drawn in that sequence); place i takes
//            bucket i while i < Target, else a copy of dummy (i - Target)
//            modulo the dummies (each spot registered in that order); the
//            animals hidden, the template's dummies and unused buckets
//            deactivated; the intro; a hint after 6 s; the count label
//            template hidden
//   a dummy  dug up: the heroes' wrong answer, a wrong-answer phrase, a
//            mistake, the hint after 3 s
//   a bucket landed: the bucket sound; k = buckets found; its count label
//            (k, the spot's colour) 2 units above its row place fades in
//            (0.5 s). Not the last: "RightAnswer_Short", number k spoken,
//            the hint after 6 s. The last: number k and a right-answer
//            phrase, the heroes' right answer, the hint gone, spots and
//            scoop locked, ready to complete, completed 3 s later
//   row      bucket k (in the order found) lands at x = (1 - Target) x 1.15
//            x 0.5 + (k - 1) x 1.15, y = -0.21, z = 0
//   hint     a path hand from the scoop's hint point to an undug spot
//            (ordered by a random key each, the first), 1 s a move,
//            repeating every 6 s
//
// Every draw (template, shuffles, phrases, hint targets, the heroes' right
// answer) comes from the engine's generator, in the order of the replayed
// input and of each device's own digs, so every device makes the same draws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/sandbox/velmora_find_bucket_in_sandbox_activity.h"
#include "velmora/math/sandbox/velmora_find_bucket_in_sandbox_items.h"

namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox {

class VelmoraFindBucketInSandboxController final
    : public VelmoraActivityController<VelmoraFindBucketInSandboxActivity> {
  SYSTEM_CLASS(VelmoraFindBucketInSandboxController,
               "Halcyra.Velmora.Math.Activities.FindBucketInSandbox.VelmoraFindBucketInSandboxController",
               VelmoraActivityController<VelmoraFindBucketInSandboxActivity>)

 public:
  using SpotPtr = std::shared_ptr<VelmoraFindBucketInSandboxItemController>;
  using ScoopPtr = std::shared_ptr<VelmoraFindBucketInSandboxScoopController>;
  using Tutorial = Halcyra::Velmora::Core::Activities::Tutorial::VelmoraDrawPathTutorialController;
  static constexpr float FirstHintDelay = 6.0f;
  static constexpr float HintDelayAfterRight = 6.0f;
  static constexpr float HintDelayAfterMistake = 3.0f;
  static constexpr float HintDelayAfterReturn = 6.0f;
  static constexpr float HintRepeatAfter = 6.0f;
  static constexpr float HintMoveDuration = 1.0f;
  static constexpr float CompletionDelay = 3.0f;
  static constexpr float RowStep = 1.15f;
  static constexpr float RowY = -0.21f;
  static constexpr float LabelHeight = 2.0f;
  static constexpr float LabelFadeDuration = 0.5f;
  static constexpr float AnimalLift = 0.3f;
  static constexpr float AnimalStartScale = 0.3f;
  static constexpr float AnimalJumpPower = 3.0f;
  static constexpr float AnimalJumpDuration = 5.0f;
  static constexpr float AnimalGrowDuration = 2.0f;
  static std::int32_t Fly();

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraFindBucketInSandboxController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraFindBucketInSandboxHierarchy>& Hierarchy() const { return _hierarchy; }
  const ScoopPtr& Scoop() const { return _scoop; }
  // The spots in creation order (the shuffled places' order).
  const std::vector<SpotPtr>& Spots() const { return _spots; }
  // Where each spot's place stands in the template's list of places.
  const std::vector<int>& PlaceIndexes() const { return _placeIndexes; }
  // No bucket is left under the sand.
  bool IsAllCompleted() const;
  int CompletedTargets() const;
  // The running hint and the spot it points at (none between hints).
  const std::shared_ptr<Tutorial>& TutorialController() const { return _tutorial; }
  const SpotPtr& HintSpot() const { return _hintSpot; }
  // The count labels shown so far, in order.
  const std::vector<Eng::Handle<Eng::SceneObject>>& Labels() const { return _labels; }
  int FreedAnimals() const { return _freedAnimals; }
  // The clips spoken, in order (a conversation's clips joined by " + ").
  const std::vector<std::string>& Phrases() const { return _phrases; }
  int BucketSounds() const { return _bucketSounds; }
  bool IsFinished() const { return _finished; }

  // The row position of the bucket just dug up.
  Eng::Vector3 GetFinalPlacePosition() const;
  void PlayTutorial(float delay);

 protected:
  void OnInit() override;
  // Each spot's name, target and completed flags, the buckets found, the
  // hint's spot, the phrases, the labels and the animals let out.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateItems();
  void HandleDrag(VelmoraFindBucketInSandboxScoopDragParams& params);
  void HandleScoopReturn();
  void HandleItemClicked(VelmoraFindBucketInSandboxItemController& spot);
  void HandleItemCompleted(VelmoraFindBucketInSandboxItemController& spot);
  void HandleLinkedAnimalActivated(Eng::Vector3 position, const Eng::Handle<Eng::Animator>& animal);
  void ShowNumber(const VelmoraFindBucketInSandboxItemController& spot, int k);
  void Speak(const std::vector<AudioClipReferencePtr>& clips);
  AudioClipReferencePtr RandomOf(const std::vector<AudioClipReferencePtr>& clips) const;
  void DisposeTutorial();
  SpotPtr Find(const VelmoraFindBucketInSandboxItemController& spot) const;
  int IndexOf(const SpotPtr& spot) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraFindBucketInSandboxHierarchy> _hierarchy;
  ScoopPtr _scoop;
  std::vector<SpotPtr> _spots;
  std::vector<int> _placeIndexes;
  std::shared_ptr<Tutorial> _tutorial;
  SpotPtr _hintSpot;
  std::vector<Eng::Handle<Eng::SceneObject>> _labels;
  std::vector<std::string> _phrases;
  int _freedAnimals = 0;
  int _bucketSounds = 0;
  bool _finished = false;
};

class VelmoraFindBucketInSandboxState final : public VelmoraActivityStateBase<VelmoraFindBucketInSandboxActivity> {
  SYSTEM_CLASS(VelmoraFindBucketInSandboxState,
               "Halcyra.Velmora.Math.Activities.FindBucketInSandbox.VelmoraFindBucketInSandboxState",
               VelmoraActivityStateBase<VelmoraFindBucketInSandboxActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraFindBucketInSandboxState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraFindBucketInSandboxController>& SandboxController() const { return _controller; }
  // The object template drawn (-1 before Start).
  std::int32_t ChosenTemplate() const { return _chosenTemplate; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraFindBucketInSandboxController> _controller;
  std::int32_t _chosenTemplate = -1;
};

// The folder's classes, in the registry.
void RegisterFindBucketInSandboxTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox
