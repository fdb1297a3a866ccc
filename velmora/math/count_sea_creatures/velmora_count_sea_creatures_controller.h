#pragma once
// The count-sea-creatures activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); one
//            of the object templates, drawn from the engine's generator; the
//            controller from it. OnInit: every net hidden; the shore places,
//            then the creature templates, shuffled (a key each, in order,
//            stably sorted); the right net (the first of Target creatures)
//            at shuffled place 0 with creature kind 0, the other nets (in
//            template order) at the next places with the next kinds, each
//            registered for mirroring, right net first; the creature
//            templates hidden; the intro; a hint after 6 s
//   take     the hint gone; the take sound
//   drop     in the water: the put sound, every other net locked, the net
//            opens (its creatures jump to the water places). Elsewhere: the
//            net slides back, the hint after 5 s
//   landed   right: the right sound, the creatures' "Action", the heroes'
//            right answer, a right-answer phrase, ready to complete, the
//            completion 4 s later. Wrong: the wrong sound, "WaterFx", the
//            creatures swim off, the heroes' wrong answer, a wrong-answer
//            phrase, a mistake, the hint after 3 s, the other nets unlocked
//   hint     a drag hand from a random net not yet opened to the water,
//            carrying the net's ghost; again 5 s after each cycle
//
// Every draw (template, shuffles, creature phases, hint nets, phrases, the
// heroes' right answer) comes from the engine's generator, in the order of
// the replayed input, so every device of a lesson makes the same draws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/count_sea_creatures/velmora_count_sea_creatures_activity.h"
#include "velmora/math/count_sea_creatures/velmora_count_sea_creatures_pack_controller.h"

namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures {

class VelmoraCountSeaCreaturesController final : public VelmoraActivityController<VelmoraCountSeaCreaturesActivity> {
  SYSTEM_CLASS(VelmoraCountSeaCreaturesController,
               "Halcyra.Velmora.Math.Activities.CountSeaCreatures.VelmoraCountSeaCreaturesController",
               VelmoraActivityController<VelmoraCountSeaCreaturesActivity>)

 public:
  using PackPtr = std::shared_ptr<VelmoraCountSeaCreaturesPackController>;
  using Hint = Halcyra::Velmora::Core::Activities::VelmoraDragTutorialController;
  static constexpr float FirstHintDelay = 6.0f;
  static constexpr float HintDelayAfterMiss = 5.0f;
  static constexpr float HintDelayAfterMistake = 3.0f;
  static constexpr float HintRepeat = 5.0f;
  static constexpr float CompletionDelay = 4.0f;
  static std::int32_t WaterFx();

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraCountSeaCreaturesController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraCountSeaCreaturesHierarchy>& Hierarchy() const { return _hierarchy; }
  // The nets in play, right net first.
  const std::vector<PackPtr>& Packs() const { return _packs; }
  // The net the running hint shows (none between hints).
  const PackPtr& HintPack() const { return _hintPack; }
  const std::shared_ptr<Hint>& Tutorial() const { return _tutorial.Value(); }
  // The right net's creatures have landed.
  bool IsSolved() const { return _solved; }
  // The clips played as one-shots so far, and the last phrase.
  const std::vector<std::string>& Sounds() const { return _sounds; }
  const std::string& LastPhrase() const { return _lastPhrase; }

  void PlayTutorial(float delay);
  void SetPackLocked(bool locked);
  void HandlePackTaken(VelmoraCountSeaCreaturesPackController& pack);
  void HandlePackDropped(VelmoraCountSeaCreaturesPackController& pack);
  void HandleFishReleased(VelmoraCountSeaCreaturesPackController& pack);

 protected:
  void OnInit() override;
  // Each net's target, shore place, creature kind, held and opened flags;
  // the hint's net, the last sound and phrase.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreatePacks();
  void PlayOnce(const Eng::Handle<Eng::AudioClip>& clip);
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  int IndexOf(const VelmoraCountSeaCreaturesPackController* pack) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraCountSeaCreaturesHierarchy> _hierarchy;
  std::vector<PackPtr> _packs;
  // The shore place of each net in play (its index in PackPositions).
  std::vector<int> _places;
  Quarn::Disposable::DisposableToken<Hint> _tutorial;
  PackPtr _hintPack;
  std::vector<std::string> _sounds;
  std::string _lastPhrase;
  bool _solved = false;
};

class VelmoraCountSeaCreaturesState final : public VelmoraActivityStateBase<VelmoraCountSeaCreaturesActivity> {
  SYSTEM_CLASS(VelmoraCountSeaCreaturesState,
               "Halcyra.Velmora.Math.Activities.CountSeaCreatures.VelmoraCountSeaCreaturesState",
               VelmoraActivityStateBase<VelmoraCountSeaCreaturesActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraCountSeaCreaturesState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraCountSeaCreaturesController>& SeaController() const { return _controller; }
  // The object template drawn (-1 before Start).
  std::int32_t ChosenTemplate() const { return _chosenTemplate; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraCountSeaCreaturesController> _controller;
  std::int32_t _chosenTemplate = -1;
};

// The folder's classes, in the registry.
void RegisterCountSeaCreaturesTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures
