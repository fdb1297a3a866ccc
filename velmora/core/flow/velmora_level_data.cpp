/*
 * Finds, creates and filters the per-level progress records in the cached container, and turns a
 * count of successes into stars. Changes stay in the cache until FlushBuffers is called.
 */
#include "velmora/core/flow/velmora_level_data.h"

namespace Halcyra::Velmora {

// An unknown id gets a fresh record, so asking for a level also adds it. The reference survives
// growth of the list, which holds pointers to the entries.
VelmoraLevelDataController::Entry& VelmoraLevelDataController::EntryOf(const std::string& levelId) {
  EnsureCache();
  for (const auto& entry : Cache->LevelsData())
    if (entry->Index == levelId) return *entry;
  auto entry = std::make_shared<Entry>();
  entry->Index = levelId;
  entry->Data = std::make_shared<VelmoraLevelData>();
  entry->Data->LevelId = levelId;
  entry->Data->Complited = false;
  entry->Data->LevelStartCount = 0;
  Cache->LevelsData().push_back(entry);
  return *entry;
}

void VelmoraLevelDataController::GetLevelDataAndSave(const std::string& levelId,
                                                     const std::function<void(VelmoraLevelData&)>& action) {
  auto data = Get(levelId);
  if (action) action(*data);
  FlushBuffers();
}

std::vector<std::shared_ptr<VelmoraLevelDataController::Entry>> VelmoraLevelDataController::GetCompetedLevels() {
  EnsureCache();
  std::vector<std::shared_ptr<Entry>> completed;
  for (const auto& entry : Cache->LevelsData())
    if (entry->Data && entry->Data->Complited) completed.push_back(entry);
  return completed;
}

bool VelmoraLevelDataController::HasStartedLevels() {
  EnsureCache();
  for (const auto& entry : Cache->LevelsData())
    if (entry->Data && entry->Data->LevelStartCount != 0) return true;
  return false;
}

// Loaded data with a null entry is refused because EntryOf reads each entry's Index unchecked.
void VelmoraLevelDataController::CheckLoadedData(const VelmoraLevelDataContainer& data) const {
  for (const auto& entry : data._levelsData)
    if (!entry || !entry->Data)
      throw System::FormatException("Malformed level data: an entry without its record");
}

int LevelProgressHelper::GetStars(int completedActivities, int totalActivities) {
  // Division rounds down: 19 of 24 gives 79 and two stars, 4 of 5 gives 80 and three. A total of
  // zero gives one star.
  const long long percent =
      totalActivities > 0 ? static_cast<long long>(completedActivities) * 100 / totalActivities : 0;
  if (percent < 50) return 1;
  if (percent > 79) return 3;
  return 2;
}

}  // namespace Halcyra::Velmora
