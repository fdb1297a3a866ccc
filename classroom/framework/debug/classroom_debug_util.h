#pragma once
// The classroom pages of the developer menu: a page of block buttons, a page
// per block with its activities and tag filters made from the words of the
// activity names, and a page per activity with one button per debug level.
// A level button makes the level's ClassroomActivityData and hands it to the
// caller, who decides what to run. Every page is a context group named
// "Classroom": a new page replaces the previous one when it adds its first
// button, and a shown page is the menu's active group.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "appservices/services/debug/debug_menu.h"
#include "classroom/framework/config/classroom_activity_config.h"
#include "classroom/framework/data/classroom_activity_data.h"
#include "platform/engine/math/color.h"

namespace Halcyra::App::Classroom {

class ClassroomDebugUtil {
 public:
  using Descriptor = Activities::ClassroomActivityDescriptor;
  using DescriptorList = std::vector<Eng::Handle<Descriptor>>;
  using Group = Halcyra::Gamelib::DebugMenu::ContextDebugMenuGroup;
  using GroupPtr = std::shared_ptr<Group>;
  using GroupCreated = std::function<void(const GroupPtr&)>;
  using ActivityClicked = std::function<void(std::shared_ptr<Data::ClassroomActivityData>)>;
  using Exit = std::function<void()>;

  static constexpr const char* GroupName = "Classroom";

  // Cyan, yellow, green, (0.9, 0.6, 0.6), (1, 0.6, 0.2), magenta,
  // (0.1, 0.6, 1), (0.7, 1, 0.3), white: the tag colours in the order given.
  static const std::vector<Eng::Color>& DebugColors();
  // Words whose tags always have their own colour.
  static const std::vector<std::pair<std::string, Eng::Color>>& DebugColorsForWords();

  // The words of the block page being built, each with the activities whose
  // names hold it (an activity once per occurrence), in the order the words
  // were first met; and the tag words switched on in that page.
  static const std::vector<std::pair<std::string, DescriptorList>>& BlockWords();
  static const std::set<std::string>& SelectedTagWords();

  // An activity's name with blanks between its words ("Math" removed):
  // MathChooseNumberByTenFrameActivity gives
  // "Choose Number By Ten Frame Activity".
  static std::string SpacedName(const std::string& name);
  // The spaced name split at its blanks.
  static std::vector<std::string> NameWords(const std::string& name);

  // The descriptors of the classroom service's configuration (in debug
  // order) by their debug block index, in that order within a block.
  static std::map<std::int32_t, DescriptorList> GetActivitiesByBlocks();
  static std::map<std::int32_t, DescriptorList> GetActivitiesByBlocks(const DescriptorList& activityDescriptors);

  // One button per block, ascending, titled "Block {index + 1}"; a press
  // builds that block's page.
  static void AddBlockButtons(const GroupPtr& group, GroupCreated onGroupCreated, ActivityClicked activityClicked,
                              Exit onBlockExit);
  static void AddBlockButtons(const GroupPtr& group, const std::map<std::int32_t, DescriptorList>& blocks,
                              GroupCreated onGroupCreated, ActivityClicked activityClicked, Exit onBlockExit);

  // The page of one block: tag headers, an exit button, the activities.
  static GroupPtr CreateActivityBlockButtons(GroupCreated onGroupCreated, const DescriptorList& activities,
                                             std::int32_t blockIndex, ActivityClicked activityClicked,
                                             Exit onBlockExit);
  // The page of one activity: an exit button and a button per debug level.
  static GroupPtr CreateActivityLevelButtons(const Eng::Handle<Descriptor>& descriptor, GroupCreated onGroupCreated,
                                             ActivityClicked clicked, Exit onExit);

  // The title size of an activity button: none (the menu's default) up to
  // 30 characters of spaced name, else the integer part of
  // 50 / (length / 30).
  static std::optional<int> TitleSize(std::size_t spacedNameLength);
};

}  // namespace Halcyra::App::Classroom
