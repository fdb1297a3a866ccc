#pragma once
// The stand-alone course flow's stored progress: one record per level id
// (completed, started how often, seen, the best number of successful
// activities of one run), kept as one stored container that is cached after
// the first load and written back whole; and the star rule of the level
// result and the level map.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appservices/data/data_controller.h"
#include "appservices/data/level_data.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/context/velmora_context_provider.h"

namespace Halcyra::Velmora {

// One level's stored progress. The registered fields are the stored file's
// content: rename nothing.
class VelmoraLevelData : public Halcyra::Gamelib::ChildProfile::LevelDataBase {
  SYSTEM_CLASS(VelmoraLevelData, "Halcyra.Velmora.VelmoraLevelData", Halcyra::Gamelib::ChildProfile::LevelDataBase)

 public:
  static void Describe(auto& t) {
    t.Field("LevelId", &VelmoraLevelData::LevelId).Field("ActivitiesCompleted", &VelmoraLevelData::ActivitiesCompleted);
  }

  std::string LevelId;
  // The best number of successful activities of one run.
  std::int32_t ActivitiesCompleted = 0;
};

using VelmoraLevelDataContainer = Halcyra::Gamelib::ChildProfile::LevelListDataContainer<VelmoraLevelData, std::string>;
using VelmoraLevelIndexedData = Halcyra::Gamelib::ChildProfile::LevelIndexedData<VelmoraLevelData, std::string>;

class VelmoraLevelDataController final
    : public Halcyra::Gamelib::ChildProfile::DataControllerBase<VelmoraLevelDataContainer>,
      public virtual IVelmoraLevelDataController {
 public:
  using Entry = VelmoraLevelIndexedData;

  VelmoraLevelDataController() = default;

  // The indexer. Get: the level's record; a new one (not completed, started
  // 0 times) is appended under the id when there is none (nothing is
  // written). Set: replaces the entry's record (creating the entry).
  std::shared_ptr<VelmoraLevelData> Get(const std::string& levelId) { return EntryOf(levelId).Data; }
  void Set(const std::string& levelId, std::shared_ptr<VelmoraLevelData> value) {
    EntryOf(levelId).Data = std::move(value);
  }
  std::shared_ptr<VelmoraLevelData> operator[](const std::string& levelId) { return Get(levelId); }
  std::shared_ptr<Halcyra::Gamelib::ChildProfile::LevelDataBase> GetLevelDataBase(const std::string& levelId) {
    return Get(levelId);
  }
  // Calls the action with the level's record, then writes the container.
  void GetLevelDataAndSave(const std::string& levelId, const std::function<void(VelmoraLevelData&)>& action);
  // The entries whose record is completed, in stored order.
  std::vector<std::shared_ptr<Entry>> GetCompetedLevels();
  // Whether some record was started at least once.
  bool HasStartedLevels();

 protected:
  // Every entry and every entry's record must be present.
  void CheckLoadedData(const VelmoraLevelDataContainer& data) const override;

 private:
  Entry& EntryOf(const std::string& levelId);
};

struct LevelProgressHelper {
  // p = completed × 100 ÷ total (integer division): below 50 one star,
  // above 79 three, else two. A level without activities (total 0 or less)
  // counts as 0 %.
  static int GetStars(int completedActivities, int totalActivities);
};

}  // namespace Halcyra::Velmora
