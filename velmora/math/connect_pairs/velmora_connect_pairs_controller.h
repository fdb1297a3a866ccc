#pragma once
// The connect-pairs activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); one
//            of the object templates, drawn from the engine's generator; the
//            controller from it. OnInit: the line drawer (registered for
//            mirroring, the only synchronised part), the pictures dealt
//            group by group (the slots ordered by a key each; the group's
//            pictures in order, those whose number the group's settings do
//            not offer hidden and skipped, one per slot, the rest hidden),
//            the intro, a hint after 6 s
//   begin    the first dot takes the hint away; the first free picture
//            under it (dealing order) starts the line and is selected, else
//            the line is broken (drawn on, judged wrong)
//   draw     the end of the line is the first free picture of another group
//            than the start under the newest dot (selected; the one before
//            deselected), or none
//   end      the dots go. Only the first and the last dot count: both
//            pictures present, the same number, listed in Targets, is right:
//            both complete (figures act, slots stay selected); the last one
//            locks the drawer, a right-answer phrase, the heroes' right
//            answer, ready to complete (twice in all), the completion
//            NextLevelTimeout s later; else "RightAnswer_Short" and a hint
//            after 6 s. Anything else: both deselected, the heroes' wrong
//            answer, a wrong-answer phrase, a mistake, a hint after 3 s,
//            OnWrongPath
//   hint     the hand from a free picture of group 0 to a free picture of
//            another group (each a random key per picture, the smallest
//            taken); from the second mistake on, a listed number and the
//            same number at both ends. 0.5 s on the first, 1 s to the
//            second, 0.5 s there, again 6 s later
//
// Every draw (template, slot keys, figure offsets, phrases, the heroes'
// right answer, hint keys) comes from the engine's generator, at set-up or
// at the end of a replayed line, so every device of a lesson makes the same
// draws in the same order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/engines/draw_path/velmora_draw_path_controller.h"
#include "velmora/math/connect_pairs/velmora_connect_pairs_activity.h"
#include "velmora/math/connect_pairs/velmora_connect_pairs_item_controller.h"

namespace Halcyra::Velmora::Math::Activities::ConnectPairs {

class VelmoraConnectPairsController final : public VelmoraActivityController<VelmoraConnectPairsActivity> {
  SYSTEM_CLASS(VelmoraConnectPairsController,
               "Halcyra.Velmora.Math.Activities.ConnectPairs.VelmoraConnectPairsController",
               VelmoraActivityController<VelmoraConnectPairsActivity>)

 public:
  using ItemPtr = std::shared_ptr<VelmoraConnectPairsItemController>;
  // The line's start picture and its current end picture.
  struct DrawPathPair {
    ItemPtr From;
    ItemPtr To;
  };
  using PairPtr = std::shared_ptr<DrawPathPair>;
  using DrawPathController = Halcyra::Velmora::Core::Activities::DrawPath::VelmoraDrawPathController<PairPtr>;
  using Tutorial = Halcyra::Velmora::Core::Activities::Tutorial::VelmoraDrawPathTutorialController;
  static constexpr float FirstHintDelay = 6.0f;
  static constexpr float HintDelayAfterRight = 6.0f;
  static constexpr float HintDelayAfterWrong = 3.0f;
  static constexpr float HintRepeatAfter = 6.0f;
  // Seconds of each move of the hand.
  static constexpr float HintMoveDuration = 1.0f;
  // Mistakes from which the hint shows a right pair.
  static constexpr int MistakesBeforeRightHint = 2;

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraConnectPairsController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraConnectionPairsHierarchy>& Hierarchy() const { return _hierarchy; }
  // The dealt pictures, group by group, each group in slot order of the
  // shuffle.
  const std::vector<ItemPtr>& Items() const { return _items; }
  const std::shared_ptr<DrawPathController>& DrawPath() const { return _drawPathController; }
  // No picture is both free and showing a listed number.
  bool IsAllCompleted() const;
  // The running hint and the two pictures it joins (none between hints).
  const std::shared_ptr<Tutorial>& CurrentTutorial() const { return _tutorial.Value(); }
  const ItemPtr& HintFrom() const { return _hintFrom; }
  const ItemPtr& HintTo() const { return _hintTo; }
  // Lines judged, right ones among them; the last phrase played.
  int JudgedLines() const { return _judgedLines; }
  int RightLines() const { return _rightLines; }
  const std::string& LastPhrase() const { return _lastPhrase; }

  void PlayTutorial(float delay);

 protected:
  void OnInit() override;
  // Each picture's group, number, selected and completed flags, the lines
  // judged and right, the current line (dots, broken, its ends), the hint's
  // pictures, the drawer's lock and the last phrase.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateItems();
  void HandleBeginDraw(const DrawPathController::StatePtr& state);
  void HandleDraw(const DrawPathController::StatePtr& state);
  void HandleEndDraw(const DrawPathController::StatePtr& state);
  void HandleItemCompleted();
  void PlayFinishAnimation();
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  void DisposeTutorial();
  int IndexOf(const ItemPtr& item) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraConnectionPairsHierarchy> _hierarchy;
  std::vector<ItemPtr> _items;
  std::shared_ptr<DrawPathController> _drawPathController;
  Quarn::Disposable::DisposableToken<Tutorial> _tutorial;
  ItemPtr _hintFrom;
  ItemPtr _hintTo;
  int _judgedLines = 0;
  int _rightLines = 0;
  std::string _lastPhrase;
};

class VelmoraConnectPairsActivityState final : public VelmoraActivityStateBase<VelmoraConnectPairsActivity> {
  SYSTEM_CLASS(VelmoraConnectPairsActivityState,
               "Halcyra.Velmora.Math.Activities.ConnectPairs.VelmoraConnectPairsActivityState",
               VelmoraActivityStateBase<VelmoraConnectPairsActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraConnectPairsActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraConnectPairsController>& ConnectPairsController() const { return _controller; }
  // The object template drawn (-1 before Start).
  std::int32_t ChosenTemplate() const { return _chosenTemplate; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraConnectPairsController> _controller;
  std::int32_t _chosenTemplate = -1;
};

// The folder's classes, in the registry.
void RegisterConnectPairsTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::ConnectPairs
