#pragma once
// The developer's way into any classroom activity, and the states and
// commands that run a level on this device alone.
//
//   ClassroomDebug                  the classroom page of the developer menu:
//                                   descriptors grouped by their debug block
//                                   (ascending), each descriptor with its
//                                   debug levels; clicking a level makes its
//                                   activity data and hands a debug level
//                                   ("DebugLevel", Result 1, the activity
//                                   twice, the same object) to the callback
//   ClassroomInitializationState    loads the classroom content behind the
//                                   loading view, holding the next-state
//                                   lock until it has loaded
//   ClassroomCommands               the application controller's classroom
//                                   commands (the initialisation state unless
//                                   it is current, then the single-device
//                                   level runner)
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classroom/framework/config/classroom_activity_config.h"
#include "classroom/framework/data/classroom_activity_data.h"
#include "lessons/games/classroom/records/classroom_records.h"
#include "lessons/platform/app/game_states.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom {

class ClassroomDebug {
 public:
  using Descriptor = Activities::ClassroomActivityDescriptor;
  using LevelCallback = std::function<void(std::shared_ptr<Data::ClassroomLevelData>)>;

  // One page of the classroom menu: the blocks in ascending order, each with
  // its descriptors in input order.
  struct Menu {
    std::string GroupName = "Classroom";
    std::map<std::int32_t, std::vector<Eng::Handle<Descriptor>>> Blocks;
    LevelCallback OnActivityClicked;
    // "Block {0}" with the block index + 1, per block in ascending order.
    std::vector<std::string> BlockButtonNames() const;
    // The click on debug level `level` of a descriptor: its activity data,
    // wrapped into the debug level and handed to the callback.
    void Click(const Eng::Handle<Descriptor>& descriptor, std::int32_t level) const;
  };

  // Builds this device's classroom menu once (a later call rebuilds it).
  static void InitDebugMenu(const std::vector<Eng::Handle<Descriptor>>& classroomActivityDescriptors,
                            LevelCallback onActivityClicked);
  // This device's menu; none before InitDebugMenu.
  static const Menu* CurrentMenu();

  // The descriptors by debug block index, in input order within a block.
  static std::map<std::int32_t, std::vector<Eng::Handle<Descriptor>>> GetActivitiesByBlocks(
      const std::vector<Eng::Handle<Descriptor>>& descriptors);
  // The activity data a click on a debug level makes: Config = the
  // descriptor's asset name, Properties = that debug level's.
  static std::shared_ptr<Data::ClassroomActivityData> CreateDebugLevelActivity(const Eng::Handle<Descriptor>& descriptor,
                                                                               std::int32_t level);
  // The developer menu's level of one clicked activity: Id "DebugLevel",
  // Result 1, no block, the activity twice (the same object).
  static std::shared_ptr<Data::ClassroomLevelData> CreateDebugLevel(std::shared_ptr<Data::ClassroomActivityData> data);

  // Debug level builders (no caller here): the descriptor named
  // activityType, else the configuration's sorted list at levelIndex modulo
  // its length; one activity per debug level.
  static std::vector<std::shared_ptr<Data::ClassroomActivityData>> GetActivities(
      std::int32_t levelIndex, std::int32_t startActivityIndex, const std::optional<std::string>& activityType);
  static std::vector<std::shared_ptr<Data::ClassroomActivityData>> GetClassroomLevelActivities(
      std::int64_t levelId, std::int64_t startActivityId, std::int32_t count, const std::string& config,
      const std::function<void(std::int32_t, Data::PropertyDictionary&)>& onParametersAdded);
  template <class T>
  static std::shared_ptr<T> CreateClassroomActivityData() {
    return std::make_shared<T>();
  }
  // Does nothing.
  static void ResetDebugProgress() {}
};

}  // namespace Halcyra::App::Classroom

namespace Lessons::Classroom {

class ClassroomInitializationState final : public ::Lessons::States::GameStateBase {
  SYSTEM_CLASS(ClassroomInitializationState, "Lessons.Classroom.ClassroomInitializationState",
               ::Lessons::States::GameStateBase)

 protected:
  // The base begin, the loading view, the next state locked, the classroom
  // content loaded (then unlocked and ended; on an error unlocked and the
  // check-connection error).
  void OnBegin() override;
};

}  // namespace Lessons::Classroom

namespace Dedoreruz::Classroom {

// The application controller's classroom commands.
struct ClassroomCommands {
  // The initialisation state unless it is the current state, then
  // CommandClassroomStartActivity(level, 0).
  static void CommandClassroomInitializeAndStartActivity(
      std::shared_ptr<Halcyra::App::Classroom::Data::ClassroomLevelData> level);
  // A new single-device level runner at the index, initialised with the
  // level, scheduled.
  static void CommandClassroomStartActivity(std::shared_ptr<Halcyra::App::Classroom::Data::ClassroomLevelData> level,
                                            std::int32_t index);
};

}  // namespace Dedoreruz::Classroom
