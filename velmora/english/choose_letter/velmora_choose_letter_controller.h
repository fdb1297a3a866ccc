#pragma once
// The choose-letter activity's controller and state.
//
//   set-up    the state: ActivityStarted; the environment (its heroes); the
//             object template; the controller from it. OnInit: the tiles
//             (the places shuffled, then the set's letters shuffled without
//             the target: the target on the first shuffled place, the first
//             others on the rest; both shuffles draw a key per entry from the
//             engine's generator, seeded alike on every device of a lesson),
//             each registered for mirroring in creation order; the intro; the
//             object's speaker button; a hint after 6 s
//   taken     the hint goes, every tile is locked, the take sound
//   dropped   on the zone: the right or the wrong sound and the tile flies
//             onto the zone's point in 0.5 s; elsewhere it flies back and
//             every tile is unlocked
//   tapped    the tile flies onto the zone's point in 1 s, silently
//   attached  wrong: a mistake, the wrong-answer animation and a wrong-answer
//             phrase (drawn from the engine's generator), the tile falls
//             away, the object shakes, every tile is unlocked, a hint after
//             6 s. Right: the pedestals' sound, the effect, every tile fades,
//             the object's "Action", the right-answer animation, the final
//             phrases, ready at once, completed FinishDelay seconds later
//             (unscaled), the speaker button hides; the tiles stay locked
//   hint      a hand dragging a faded copy of a tile from its start onto the
//             zone: the right tile after a mistake, else any tile, picked by
//             the device's own generator (hints are cosmetic)
//
// Every device runs these handlers itself: a watcher's tiles get the
// player's input replayed and raise the same events.
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/english/choose_letter/velmora_choose_letter_activity.h"
#include "velmora/english/draggable_letter/velmora_draggable_letter_controller.h"

namespace Halcyra::Velmora::English::Activities::ChooseLetter {

class VelmoraChooseLetterController : public VelmoraActivityController<VelmoraChooseLetterActivity> {
  SYSTEM_CLASS(VelmoraChooseLetterController,
               "Halcyra.Velmora.English.Activities.ChooseLetter.VelmoraChooseLetterController",
               VelmoraActivityController<VelmoraChooseLetterActivity>)

 public:
  using Tile = DraggableLetter::VelmoraDraggableLetterController;
  using TilePtr = std::shared_ptr<Tile>;
  using Hint = Halcyra::Velmora::Core::Activities::VelmoraDragTutorialController;
  static constexpr float HintDelay = 6.0f;
  static constexpr float HintRepeat = 6.0f;
  static constexpr float DropAttachDuration = 0.5f;
  static constexpr float TapAttachDuration = 1.0f;
  static constexpr float SpeakerHideDuration = 0.7f;
  static constexpr float ShakeDuration = 1.0f;
  static constexpr const char* ActionTrigger = "Action";
  static constexpr const char* GhostName = "LetterCopy";

  // Instantiates the object template (owned) and takes its hierarchy.
  explicit VelmoraChooseLetterController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraChooseLetterHierarchy>& Hierarchy() const { return _hierarchy; }
  // In creation order: the target first.
  const std::vector<TilePtr>& Letters() const { return _letters; }
  bool IsSolved() const { return _solved; }
  // The running hint (none between hints) and the tile it shows.
  const std::shared_ptr<Hint>& Tutorial() const { return _tutorial.Value(); }
  const TilePtr& TutorialTile() const { return _tutorialTile; }
  // The wrong-answer phrase played last (empty before the first mistake).
  const std::string& LastWrongAnswer() const { return _lastWrongAnswer; }
  // The zone's point, where tiles land.
  Eng::Vector3 ZonePoint() const;

  void SetLettersLocked(bool locked);
  void StartTutorial(float delay);

 protected:
  void OnInit() override;
  // Each tile's letter, target, lock, hold, fall and fade; solved; the
  // object's last animation; the last wrong-answer phrase.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateLetters(const std::string& target, const std::string& lettersSet);
  void CreateLetter(const Eng::Handle<DraggableLetter::VelmoraDraggableLetterHierarchy>& place,
                    const std::string& letter, bool isTarget);
  void HandleLetterTaken(Tile& tile);
  void HandleLetterDropped(Tile& tile);
  void HandleLetterClicked(Tile& tile);
  void HandleLetterAttached(Tile& tile);
  void PlayOnce(const Eng::Handle<Eng::AudioClip>& clip);

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraChooseLetterHierarchy> _hierarchy;
  std::vector<TilePtr> _letters;
  std::shared_ptr<SpeakerButtonController> _speakerButton;
  Quarn::Disposable::DisposableToken<Hint> _tutorial;
  TilePtr _tutorialTile;
  bool _solved = false;
  std::string _lastWrongAnswer;
};

class VelmoraChooseLetterActivityState final : public VelmoraActivityStateBase<VelmoraChooseLetterActivity> {
  SYSTEM_CLASS(VelmoraChooseLetterActivityState,
               "Halcyra.Velmora.English.Activities.ChooseLetter.VelmoraChooseLetterActivityState",
               VelmoraActivityStateBase<VelmoraChooseLetterActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraChooseLetterActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraChooseLetterController>& ChooseLetterController() const { return _controller; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraChooseLetterController> _controller;
};

}  // namespace Halcyra::Velmora::English::Activities::ChooseLetter
