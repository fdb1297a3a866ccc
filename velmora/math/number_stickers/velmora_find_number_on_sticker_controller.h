#pragma once
// The number stickers activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); the
//            object template; the controller from it. OnInit: one sticker
//            per sticker hierarchy in hierarchy order (back index i mod 2,
//            registered for mirroring); the places ordered by a key drawn
//            per place, the first as many as there are stickers showing
//            TargetNumber, each other one a number drawn from 0..MaxNumber
//            without it; the paws; the intro; the drag hint at once
//   take     the hint gone; the paw on the sticker's side raised; the take
//            sound
//   drop     the put sound; the first free place (in shuffled order) closer
//            than the square root of 0.7 to the sticker takes it. A wrong
//            place: the heroes' wrong answer, a wrong-answer phrase, a
//            mistake, the hint after 5 s. A right place before the last
//            sticker: the hint after 5 s, "RightAnswer_Short". Either way
//            the paws get the drop. No free place near: the sticker goes
//            back, the hint after 5 s, both paws lowered
//   stuck    when the last sticker is stuck on: the heroes' right answer, a
//            right-answer phrase, the hint gone, ready to complete, the
//            completion 3 s later
//   hint     a drag hand from the start of a random sticker not stuck on to
//            a random free place (right or wrong), carrying the sticker's
//            ghost; again 6 s after each showing
//
// Every draw (the keys of the places, the other numbers, each hint's keys,
// the phrases, the heroes' right answer) comes from the engine's shared
// generator, in the order of the replayed input, so every device builds the
// same board and chooses the same hints.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/number_stickers/velmora_find_number_on_sticker_activity.h"
#include "velmora/math/number_stickers/velmora_sticker_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker {

class VelmoraFindNumberOnSticker final : public VelmoraActivityController<VelmoraFindNumberOnStickerActivity> {
  SYSTEM_CLASS(VelmoraFindNumberOnSticker,
               "Halcyra.Velmora.Math.Activities.FindNumberOnSticker.VelmoraFindNumberOnSticker",
               VelmoraActivityController<VelmoraFindNumberOnStickerActivity>)

 public:
  using StickerPtr = std::shared_ptr<VelmoraStickerController>;
  using PlacePtr = std::shared_ptr<VelmoraStickerPlaceController>;
  using Hint = Halcyra::Velmora::Core::Activities::VelmoraDragTutorialController;
  static constexpr float FirstHintDelay = 0.0f;
  static constexpr float HintDelay = 5.0f;
  static constexpr float HintRepeat = 6.0f;
  static constexpr float CompletionDelay = 3.0f;
  // Squared: a drop is near a place closer than its square root.
  static constexpr float PlaceDistanceSquared = 0.7f;

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraFindNumberOnSticker(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraFindNumberOnStickerHierarchy>& Hierarchy() const { return _hierarchy; }
  // In hierarchy order.
  const std::vector<StickerPtr>& Items() const { return _items; }
  // In shuffled order.
  const std::vector<PlacePtr>& Places() const { return _places; }
  const std::shared_ptr<VelmoraFindNumberOnStickersPawsController>& Paws() const { return _paws; }
  int PlacedStickers() const { return _placedStickers; }
  // The running hint and what it shows (none between hints).
  std::shared_ptr<Hint> Tutorial() const;
  const StickerPtr& HintSticker() const { return _hintSticker; }
  const PlacePtr& HintPlace() const { return _hintPlace; }
  // The clips played as one-shots so far, and the phrases.
  const std::vector<std::string>& Sounds() const { return _sounds; }
  const std::vector<std::string>& Phrases() const { return _phrases; }

  void StartTutorial(float delay);
  void HandleStickerTaken(VelmoraStickerController& sticker);
  void HandleStickerMoved(VelmoraStickerController& sticker);
  void HandleStickerDropped(VelmoraStickerController& sticker);
  void HandleStickerPlaced(VelmoraStickerController& sticker);

 protected:
  void OnInit() override;
  // Each place's number; each sticker's drops and the place of its last
  // drop; the sticker and place the last hint chose; the take and put sounds and the
  // wrong-answer phrases: what follows from the input, not the paws' clock.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateStickers();
  void CreateTargets();
  void DisposeTutorial();
  void PlayOnce(const Eng::Handle<Eng::AudioClip>& clip);
  std::string PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  StickerPtr Find(const VelmoraStickerController& sticker) const;
  int IndexOf(const StickerPtr& sticker) const;
  int IndexOf(const PlacePtr& place) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraFindNumberOnStickerHierarchy> _hierarchy;
  std::vector<StickerPtr> _items;
  std::vector<PlacePtr> _places;
  std::shared_ptr<VelmoraFindNumberOnStickersPawsController> _paws;
  int _placedStickers = 0;
  Quarn::Disposable::DisposableToken<> _tutorial;
  std::weak_ptr<Hint> _hint;
  StickerPtr _hintSticker;
  PlacePtr _hintPlace;
  // The sticker and place the last hint chose (-1: none), kept when the hint
  // goes.
  std::pair<int, int> _chosenHint{-1, -1};
  // Per sticker: drops so far and the place of the last one (-1: none).
  std::vector<int> _drops;
  std::vector<int> _lastPlace;
  // Per sticker: a drop of it was judged onto a right place; per place: a
  // drop was judged onto it and it is a right one (the hint's candidates).
  std::vector<bool> _sentRight;
  std::vector<bool> _takenByRight;
  std::vector<std::string> _sounds;
  std::vector<std::string> _phrases;
  std::vector<std::string> _wrongPhrases;
};

class VelmoraFindNumberOnStickerActivityState final
    : public VelmoraActivityStateBase<VelmoraFindNumberOnStickerActivity> {
  SYSTEM_CLASS(VelmoraFindNumberOnStickerActivityState,
               "Halcyra.Velmora.Math.Activities.FindNumberOnSticker.VelmoraFindNumberOnStickerActivityState",
               VelmoraActivityStateBase<VelmoraFindNumberOnStickerActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraFindNumberOnStickerActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraFindNumberOnSticker>& StickersController() const { return _controller; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraFindNumberOnSticker> _controller;
};

// The folder's classes, in the registry.
void RegisterFindNumberOnStickerTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker
