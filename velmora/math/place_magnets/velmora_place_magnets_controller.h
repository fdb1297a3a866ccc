#pragma once
// The place-magnets activity's controller and state.
//
//   set-up   the state: ActivityStarted; the environment (its heroes); the
//            object template; the controller from it (the magnet template
//            deactivated). OnInit: the cells laid out from CellPattern in
//            row-major order (a number drawn per ordinary cell), one magnet
//            per tray slot in slot order (each registered for mirroring),
//            the intro, a hint after 6 s
//   take     the hint gone
//   drop     judged at the last pointer point: the first free target cell
//            (row-major) under it takes the magnet. The last one: the final
//            sound, ready to complete, a right-answer phrase, the heroes'
//            right answer. Another: "RightAnswer_Short", a new magnet in the
//            same slot, the hint after 6 s. Nowhere: the magnet falls, the
//            heroes' wrong answer, a wrong-answer phrase, a mistake, the
//            hint after 3 s, then a new magnet in the same slot
//   painted  a cell's paint done while every target cell holds a magnet:
//            the finish (the cells flash, every magnet's "Finish", no more
//            taking) and the completion 4 s later (unscaled time), once
//   hint     a drag hand from a random magnet in the tray to a random free
//            cell (a key drawn per magnet, then per free cell), carrying the
//            magnet's ghost; again 5 s after each showing
//
// Every draw (the cells' numbers, the hints' magnets and cells, the
// phrases, the heroes' right answer) comes from the engine's generator in
// the order of the replayed input, so every device of a lesson builds the
// same board and registers the same magnets in the same order.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/disposable/disposable_token.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/tutorial/velmora_tutorial_hands.h"
#include "velmora/math/place_magnets/velmora_place_magnets_activity.h"
#include "velmora/math/place_magnets/velmora_place_magnets_items.h"

namespace Halcyra::Velmora::Math::Activities::PlaceMagnets {

// A board read from a cell pattern: rows x columns cells, row-major.
struct CellLayout {
  int rows = 0;
  int columns = 0;
  std::vector<bool> targets;
};

// The pattern's cells: carriage returns dropped, one row per line (an empty
// line after a final line feed too), as many columns as the first line has
// characters, a lowercase x a target. None (with the reason) when a line is
// shorter than the first or the first is empty: such a board cannot be laid
// out.
std::optional<CellLayout> ReadCellPattern(const std::string& pattern, std::string* error = nullptr);

class VelmoraPlaceMagnetsController final : public VelmoraActivityController<VelmoraPlaceMagnetsActivity> {
  SYSTEM_CLASS(VelmoraPlaceMagnetsController,
               "Halcyra.Velmora.Math.Activities.PlaceMagnets.VelmoraPlaceMagnetsController",
               VelmoraActivityController<VelmoraPlaceMagnetsActivity>)

 public:
  using CellPtr = std::shared_ptr<VelmoraPlaceMagnetsCellController>;
  using MagnetPtr = std::shared_ptr<VelmoraPlaceMagnetsMagnetController>;
  using Hint = Halcyra::Velmora::Core::Activities::VelmoraDragTutorialController;
  static constexpr float FirstHintDelay = 6.0f;
  static constexpr float HintDelayAfterRight = 6.0f;
  static constexpr float HintDelayAfterMistake = 3.0f;
  static constexpr float HintRepeat = 5.0f;
  static constexpr float CompletionDelay = 4.0f;
  static constexpr int MaxNumber = 9;

  // Instantiates the object template (owned), takes its hierarchy and
  // deactivates the magnet template.
  explicit VelmoraPlaceMagnetsController(Eng::Handle<Eng::SceneObject> objectTemplate);

  const Eng::Handle<VelmoraPlaceMagnetsHierarchy>& Hierarchy() const { return _hierarchy; }
  // The cells, row-major.
  const std::vector<CellPtr>& Cells() const { return _cells; }
  int Rows() const { return _layout.rows; }
  int Columns() const { return _layout.columns; }
  // The magnets lying in the tray.
  const std::vector<MagnetPtr>& NotAssignedMagnets() const { return _notAssignedMagnets; }
  // Every magnet made, in the order made (the order they were registered).
  const std::vector<MagnetPtr>& Magnets() const { return _magnets; }
  // No target cell is without a magnet.
  bool IsAllAssigned() const;
  // The finish has run.
  bool IsFinished() const { return _finished; }
  const std::shared_ptr<Hint>& Tutorial() const { return _tutorial.Value(); }
  // The magnet and cell the running hint shows (none between hints).
  const MagnetPtr& HintMagnet() const { return _hintMagnet; }
  const CellPtr& HintCell() const { return _hintCell; }
  const std::string& LastPhrase() const { return _lastPhrase; }
  // Every magnet's sounds, in the order the magnets were made.
  std::vector<std::string> MagnetSounds() const;

  void StartTutorial(float delay);
  void HandleMagnetTaken(VelmoraPlaceMagnetsMagnetController& magnet);
  void HandleMagnetDropped(VelmoraPlaceMagnetsMagnetController& magnet, Eng::Vector3 point);
  void HandleCellPainted(VelmoraPlaceMagnetsCellController& cell);

 protected:
  void OnInit() override;
  // Each cell's number, target flag and magnet; the tray's magnets, the
  // magnets made, which is held; the hint's magnet and cell, the phrase,
  // the finish.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

 private:
  void CreateCells();
  void SpawnMagnets();
  void SpawnMagnetInPosition(std::int32_t index);
  void PlayFinishAnimation();
  void PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases);
  void DisposeTutorial();
  MagnetPtr Find(const VelmoraPlaceMagnetsMagnetController& magnet) const;
  int IndexOf(const MagnetPtr& magnet) const;

  Eng::Handle<Eng::SceneObject> _instance;
  Eng::Handle<VelmoraPlaceMagnetsHierarchy> _hierarchy;
  CellLayout _layout;
  std::vector<CellPtr> _cells;
  std::vector<MagnetPtr> _notAssignedMagnets;
  std::vector<MagnetPtr> _magnets;
  Quarn::Disposable::DisposableToken<Hint> _tutorial;
  MagnetPtr _hintMagnet;
  CellPtr _hintCell;
  std::string _lastPhrase;
  bool _finished = false;
};

class VelmoraPlaceMagnetsActivityState final : public VelmoraActivityStateBase<VelmoraPlaceMagnetsActivity> {
  SYSTEM_CLASS(VelmoraPlaceMagnetsActivityState,
               "Halcyra.Velmora.Math.Activities.PlaceMagnets.VelmoraPlaceMagnetsActivityState",
               VelmoraActivityStateBase<VelmoraPlaceMagnetsActivity>)
  static void Describe(auto& t) { DescribeState<VelmoraPlaceMagnetsActivityState>(t); }

 public:
  using VelmoraActivityStateBase::VelmoraActivityStateBase;

  const std::shared_ptr<VelmoraPlaceMagnetsController>& MagnetsController() const { return _controller; }

  void Start() override;

 private:
  std::shared_ptr<VelmoraPlaceMagnetsController> _controller;
};

// The folder's classes, in the registry.
void RegisterPlaceMagnetsTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities::PlaceMagnets
