/*
 * Builds a board of numbered cells from a text pattern, fills a tray with draggable magnets and
 * judges where each one is dropped. The state's Start creates the controller, and OnInit lays out
 * the cells before the magnets and the first hint, because a hint needs both. After that the
 * events of the cells and magnets drive everything: a take ends the hint, a drop either covers a
 * target cell or counts a mistake, and a finished paint can start the finish. The handlers share
 * the cell list, the list of magnets still in the tray and the list of all magnets made, whose
 * positions serve as magnet numbers in the state digest. Random draws come from one shared
 * sequence, so the order of calls matters.
 */
#include "velmora/math/place_magnets/velmora_place_magnets_controller.h"

#include <algorithm>
#include <utility>

#include "core/collections/array_ext_random.h"
#include "core/log_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_heroes.h"

namespace Halcyra::Velmora::Math::Activities::PlaceMagnets {

namespace {

constexpr const char* kLog = "[VelmoraPlaceMagnetsActivity] ";

// The entries ordered by a key drawn for each, in list order, from the
// engine's generator (stably sorted, so equal keys keep their order).
template <class T>
std::vector<T> Shuffled(const std::vector<T>& entries) {
  // Keys are paired with indices, so entries are copied only once, into the result. Keys 0.7, 0.2,
  // 0.5 give the index order 1, 2, 0.
  std::vector<std::pair<float, std::size_t>> keyed;
  keyed.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) keyed.emplace_back(Eng::Random::Value(), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T> result;
  result.reserve(entries.size());
  for (const auto& [key, index] : keyed) result.push_back(entries[index]);
  return result;
}

}  // namespace

// For example, "x..", a line feed and ".x." give 2 rows, 3 columns and targets at indices 0 and 4.
std::optional<CellLayout> ReadCellPattern(const std::string& pattern, std::string* error) {
  auto fail = [&](std::string reason) -> std::optional<CellLayout> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  std::string text;
  text.reserve(pattern.size());
  for (char c : pattern)
    if (c != '\r') text.push_back(c);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // At least one line is always pushed, even for an empty pattern, so lines.front() below is
  // valid. A pattern ending in a line feed yields a last line of 0 cells, which is rejected as too
  // short.
  for (;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  CellLayout layout;
  layout.rows = static_cast<int>(lines.size());
  layout.columns = static_cast<int>(lines.front().size());
  if (layout.columns == 0) return fail("The cell pattern's first line is empty.");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // This check must come before the inner loop, which indexes the line up to the first line's
    // width. A longer line is accepted and its extra characters are ignored.
    if (lines[i].size() < lines.front().size())
      return fail("Line " + std::to_string(i + 1) + " of the cell pattern has " + std::to_string(lines[i].size()) +
                  " cells, fewer than the first line's " + std::to_string(layout.columns) + ".");
    for (int j = 0; j < layout.columns; ++j) layout.targets.push_back(lines[i][static_cast<std::size_t>(j)] == 'x');
  }
  return layout;
}

// ------------------------------------------------------------ state

void VelmoraPlaceMagnetsActivityState::Start() {
  _controller = StartMathActivity<VelmoraPlaceMagnetsController>(*this, "VelmoraPlaceMagnetsActivity");
}

// ------------------------------------------------------------ controller

VelmoraPlaceMagnetsController::VelmoraPlaceMagnetsController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The place-magnets object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraPlaceMagnetsHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException("The place-magnets object template has no VelmoraPlaceMagnetsHierarchy.");
  // Copies are made from this deactivated template, which is why SpawnMagnetInPosition activates
  // each one itself.
  if (_hierarchy->MagnetPrefab) _hierarchy->MagnetPrefab->SetActive(false);
}

void VelmoraPlaceMagnetsController::OnInit() {
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  CreateCells();
  SpawnMagnets();
  PlayIntroConversation();
  StartTutorial(FirstHintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

bool VelmoraPlaceMagnetsController::IsAllAssigned() const {
  // Also true when the board has no target cell at all; the callers ask only after a magnet was
  // assigned or a cell was painted.
  return std::none_of(_cells.begin(), _cells.end(),
                      [](const CellPtr& cell) { return cell->IsTarget() && !cell->HasAssignedMagnet(); });
}

void VelmoraPlaceMagnetsController::CreateCells() {
  const auto& description = ActivityDescription();
  std::string error;
  auto layout = ReadCellPattern(description->CellPattern, &error);
  if (!layout) {
    // A content error: no board is laid out (the pass button still
    // completes the activity).
    Quarn::LogUtil::LogError(std::string(kLog) + description->Name() + ": " + error);
    // The early return skips the hiding at the end, so it is done here too. _cells stays empty: no
    // hint can start, and a dropped magnet always falls.
    if (_hierarchy->CellPrefab) _hierarchy->CellPrefab->SetActive(false);
    return;
  }
  _layout = *layout;
  const auto others = VelmoraActivityHelper::GetOtherNumbers(MaxNumber, {description->Target});
  Eng::Vector3 bottomLeft, topRight;
  if (const auto& desc = _hierarchy->Desc) {
    const Eng::Vector2 offset = desc->Offset();
    const Eng::Vector2 half = desc->Size() * 0.5f;
    const auto* transform = desc->GetTransform().Get();
    // The collider's corners are local, so they go through the transform to pick up the board's
    // position and scale. Only their x and y are used below, so cells are spaced along the world
    // axes.
    bottomLeft = transform->TransformPoint(Eng::Vector3(offset.x - half.x, offset.y - half.y, 0.0f));
    topRight = transform->TransformPoint(Eng::Vector3(offset.x + half.x, offset.y + half.y, 0.0f));
  }
  // Neither divisor can be zero, since ReadCellPattern returns at least one row and one column.
  // With corners (-4, -3) and (4, 3), 4 columns and 3 rows, a cell is 2 by 2; the first one's
  // centre is (-3, 2) and the last one's (3, -2).
  const float width = (topRight.x - bottomLeft.x) / static_cast<float>(_layout.columns);
  const float height = (topRight.y - bottomLeft.y) / static_cast<float>(_layout.rows);
  for (int i = 0; i < _layout.rows; ++i)
    for (int j = 0; j < _layout.columns; ++j) {
      if (!_hierarchy->CellPrefab) break;
      const bool target = _layout.targets[static_cast<std::size_t>(i * _layout.columns + j)];
      auto object = Eng::Instantiate(*_hierarchy->CellPrefab);
      object->GetTransform()->SetPosition(Eng::Vector3(bottomLeft.x + width * (static_cast<float>(j) + 0.5f),
                                                       topRight.y - height * (static_cast<float>(i) + 0.5f), 0.0f));
      // Only ordinary cells use up a draw, so the number of draws here depends on the pattern.
      const std::int32_t number = target ? description->Target : Quarn::Collections::ArrayExt::Random(others);
      auto cell = AddDisposable(std::make_shared<VelmoraPlaceMagnetsCellController>(
          object->GetComponent<VelmoraPlaceMagnetsCellHierarchy>(), number, target));
      AddDisposable(cell->Painted.Subscribe([this](VelmoraPlaceMagnetsCellController& c) { HandleCellPainted(c); }));
      _cells.push_back(cell);
    }
  // Cells, unlike magnets, are not activated after copying, so the template is hidden only once
  // the last copy exists.
  if (_hierarchy->CellPrefab) _hierarchy->CellPrefab->SetActive(false);
}

void VelmoraPlaceMagnetsController::SpawnMagnets() {
  for (std::size_t i = 0; i < _hierarchy->StartMagnetPositions.size(); ++i)
    SpawnMagnetInPosition(static_cast<std::int32_t>(i));
}

void VelmoraPlaceMagnetsController::SpawnMagnetInPosition(std::int32_t index) {
  if (!_hierarchy->MagnetPrefab || index < 0 ||
      static_cast<std::size_t>(index) >= _hierarchy->StartMagnetPositions.size())
    return;
  auto object = Eng::Instantiate(*_hierarchy->MagnetPrefab);
  object->SetActive(true);
  // The slot index travels with the magnet, so that a drop can ask for a replacement in the same
  // slot.
  auto magnet = AddDisposable(std::make_shared<VelmoraPlaceMagnetsMagnetController>(
      object->GetComponent<VelmoraPlaceMagnetsMagnetHierarchy>(), index,
      _hierarchy->StartMagnetPositions[static_cast<std::size_t>(index)].Get(), VelmoraContext()->Camera()));
  AddDisposable(magnet->Taken.Subscribe([this](VelmoraPlaceMagnetsMagnetController& m) { HandleMagnetTaken(m); }));
  AddDisposable(magnet->Dropped.Subscribe(
      [this](VelmoraPlaceMagnetsMagnetController& m, Eng::Vector3 point) { HandleMagnetDropped(m, point); }));
  // std::any gives its content back only as the exact type stored, so the cast to the base pointer
  // is part of the contract with whoever receives it.
  if (NetworkAddToSync())
    NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(magnet)));
  // The first list shrinks as magnets are dropped. The second only grows, which keeps a magnet's
  // index in it stable for the digest.
  _notAssignedMagnets.push_back(magnet);
  _magnets.push_back(magnet);
}

void VelmoraPlaceMagnetsController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  // When no phrase name comes back, the previous one is kept.
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

void VelmoraPlaceMagnetsController::DisposeTutorial() {
  // The magnet and cell are cleared together with the hint, so the digest reports -1 for both
  // while none is running.
  _tutorial.DisposeValue();
  _hintMagnet = nullptr;
  _hintCell = nullptr;
}

VelmoraPlaceMagnetsController::MagnetPtr VelmoraPlaceMagnetsController::Find(
    const VelmoraPlaceMagnetsMagnetController& magnet) const {
  // Events pass a plain reference, while the lists and cells work with shared pointers; the match
  // is by address.
  for (const auto& m : _magnets)
    if (m.get() == &magnet) return m;
  return nullptr;
}

void VelmoraPlaceMagnetsController::HandleMagnetTaken(VelmoraPlaceMagnetsMagnetController&) { DisposeTutorial(); }

void VelmoraPlaceMagnetsController::HandleMagnetDropped(VelmoraPlaceMagnetsMagnetController& dropped,
                                                        Eng::Vector3 point) {
  const MagnetPtr magnet = Find(dropped);
  if (!magnet) return;
  // The magnet leaves the tray list before the drop is judged, whatever the outcome, so that the
  // next hint cannot pick it.
  std::erase(_notAssignedMagnets, magnet);
  const auto& common = VelmoraDescription()->Common;
  for (const auto& cell : _cells) {
    // An ordinary or already covered cell under the point is skipped, so dropping there ends in
    // the mistake branch below.
    if (cell->HasAssignedMagnet() || !cell->IsTarget() || !cell->IsPointInCell(point)) continue;
    cell->AssignMagnet(magnet);
    if (IsAllAssigned()) {
      DisposeTutorial();
      if (_hierarchy->FinalAudioSource) _hierarchy->FinalAudioSource->Play();
      InvokeReadyToComplete();
      PlayPhrase(common->RightAnswers);
      PlayHeroesAnimation(true);
      return;
    }
    PlayHeroesAnimation(std::string("RightAnswer_Short"));
    // The replacement comes first here, so the new hint may pick it.
    SpawnMagnetInPosition(magnet->Index());
    StartTutorial(HintDelayAfterRight);
    return;
  }
  magnet->DropOnTheFloor();
  PlayHeroesAnimation(false);
  PlayPhrase(common->WrongAnswers);
  AddMistake();
  // The hint is chosen before the replacement exists: with three slots it picks between the two
  // remaining magnets. Swapping these calls would draw three keys instead of two and shift every
  // later draw.
  StartTutorial(HintDelayAfterMistake);
  SpawnMagnetInPosition(magnet->Index());
}

void VelmoraPlaceMagnetsController::HandleCellPainted(VelmoraPlaceMagnetsCellController&) {
  // Covering the last target does not start the finish by itself; it waits for a paint to end,
  // which may be that of an earlier cell.
  if (IsAllAssigned()) PlayFinishAnimation();
}

void VelmoraPlaceMagnetsController::PlayFinishAnimation() {
  // The board finishes once: a cell painted after the last one was covered
  // finds the finish already running.
  if (_finished) return;
  _finished = true;
  for (const auto& cell : _cells)
    if (cell->HasAssignedMagnet()) cell->PlayFinishAnimation();
  // Magnets on cells are reached through their cells above and tray magnets here; those that fell
  // are in neither group.
  for (const auto& magnet : _notAssignedMagnets) magnet->PlayFinishAnimation();
  AddDisposable(Tweening::DelayedCall(CompletionDelay, [this] { InvokeCompleted(); }, true));
}

void VelmoraPlaceMagnetsController::StartTutorial(float delay) {
  DisposeTutorial();
  // With no magnet in the tray (a single slot, right after its magnet
  // fell) there is nothing to show.
  if (_notAssignedMagnets.empty()) return;
  // A key is drawn for every candidate although only one is used: 3 tray magnets and 5 free cells
  // take 8 draws.
  const auto magnet = Shuffled(_notAssignedMagnets).front();
  std::vector<CellPtr> free;
  for (const auto& cell : _cells)
    if (!cell->HasAssignedMagnet()) free.push_back(cell);
  if (free.empty()) return;
  const auto cell = Shuffled(free).front();
  _hintMagnet = magnet;
  _hintCell = cell;
  auto hint = std::make_shared<Hint>(_hierarchy->TutorialHand, HintRepeat, magnet->Transform(), cell->Position());
  // The callback holds the magnet weakly, so the hint does not keep it alive; if it is gone, no
  // ghost is made.
  std::weak_ptr<VelmoraPlaceMagnetsMagnetController> weak = magnet;
  hint->AppendUnderlineObject(
      [weak]() -> Eng::Handle<Eng::SceneObject> {
        auto m = weak.lock();
        if (!m) return nullptr;
        auto copy = m->GetCopy();
        VelmoraPlaceMagnetsMagnetController::DoFade(copy, 0.0f);
        return copy;
      },
      [](const Eng::Handle<Eng::SceneObject>& copy, float v) { VelmoraPlaceMagnetsMagnetController::DoFade(copy, v); },
      [](const Eng::Handle<Eng::SceneObject>& copy, float v) {
        // The fade-out is the fade-in mirrored: a v of 0.25 sets 0.75.
        VelmoraPlaceMagnetsMagnetController::DoFade(copy, 1.0f - v);
      });
  _tutorial.SetValue(AddDisposable(hint));
  hint->Show(delay);
}

std::vector<std::string> VelmoraPlaceMagnetsController::MagnetSounds() const {
  std::vector<std::string> sounds;
  for (const auto& magnet : _magnets) sounds.insert(sounds.end(), magnet->Sounds().begin(), magnet->Sounds().end());
  return sounds;
}

int VelmoraPlaceMagnetsController::IndexOf(const MagnetPtr& magnet) const {
  for (std::size_t i = 0; i < _magnets.size(); ++i)
    if (_magnets[i] == magnet) return static_cast<int>(i);
  // Also the result for a null magnet, which is how the digest shows an uncovered cell.
  return -1;
}

void VelmoraPlaceMagnetsController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _cells.size(); ++i) {
    const auto& cell = _cells[i];
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("number", cell->Number());
    entry.Add("target", cell->IsTarget());
    entry.Add("magnet", IndexOf(cell->Magnet()));
    digest.AddAll("cell[" + std::to_string(i) + "]", entry);
  }
  std::string tray;
  // The order is that of creation, not of slots: with magnets 0, 1 and 2 in the tray, dropping 1
  // short of the last target leaves "0 2 3 ".
  for (const auto& magnet : _notAssignedMagnets) tray += std::to_string(IndexOf(magnet)) + " ";
  digest.Add("tray", tray);
  digest.Add("magnets", static_cast<int>(_magnets.size()));
  // Stays -1 when no magnet is held; if several were, the one made last would be reported.
  int held = -1;
  for (std::size_t i = 0; i < _magnets.size(); ++i)
    if (_magnets[i]->IsHeld()) held = static_cast<int>(i);
  digest.Add("held", held);
  digest.Add("hintMagnet", IndexOf(_hintMagnet));
  int hintCell = -1;
  for (std::size_t i = 0; i < _cells.size(); ++i)
    if (_cells[i] == _hintCell) hintCell = static_cast<int>(i);
  digest.Add("hintCell", hintCell);
  digest.Add("phrase", _lastPhrase);
}

void RegisterPlaceMagnetsTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraPlaceMagnetsActivity, VelmoraPlaceMagnetsCellHierarchy, VelmoraPlaceMagnetsMagnetHierarchy,
               VelmoraPlaceMagnetsHierarchy, VelmoraPlaceMagnetsCellController, VelmoraPlaceMagnetsMagnetController,
               VelmoraPlaceMagnetsController, VelmoraPlaceMagnetsActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::PlaceMagnets
