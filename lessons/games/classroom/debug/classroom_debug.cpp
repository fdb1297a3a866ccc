/*
 * Builds the debug menu of classroom activities, turns a clicked debug level into level data, and
 * schedules the states that play a level on this device. A click runs from Menu::Click through
 * CreateDebugLevelActivity and CreateDebugLevel to the stored callback, while GetActivities builds
 * plain activity lists from the service's configuration. Playing goes through ClassroomCommands,
 * which queues the initialisation state ahead of the level runner. The next-state lock ties the
 * two together: it is held until ClassroomService reports success or an error.
 */
#include "lessons/games/classroom/debug/classroom_debug.h"

#include "core/log_util.h"
#include "core/states/state_util.h"
#include "lessons/games/classroom/content/classroom_service.h"
#include "lessons/games/classroom/level/classroom_level_game_state.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/format.h"

namespace Halcyra::App::Classroom {

namespace {

// The optional tells a device whose menu was never built from one whose menu has no blocks;
// CurrentMenu turns the first case into null.
struct MenuSlot {
  std::optional<ClassroomDebug::Menu> menu;
};

}  // namespace

std::vector<std::string> ClassroomDebug::Menu::BlockButtonNames() const {
  std::vector<std::string> names;
  // Block indices count from zero and labels from one, so keys 0 and 2 give "Block 1" and "Block
  // 3".
  for (const auto& [block, descriptors] : Blocks) names.push_back(System::Format("Block {0}", block + 1));
  return names;
}

void ClassroomDebug::Menu::Click(const Eng::Handle<Descriptor>& descriptor, std::int32_t level) const {
  // Without a descriptor there is nothing to build, and calling an empty std::function would
  // throw, so both cases end the click quietly.
  if (!descriptor || !OnActivityClicked) return;
  OnActivityClicked(CreateDebugLevel(CreateDebugLevelActivity(descriptor, level)));
}

void ClassroomDebug::InitDebugMenu(const std::vector<Eng::Handle<Descriptor>>& classroomActivityDescriptors,
                                   LevelCallback onActivityClicked) {
  Menu menu;
  menu.Blocks = GetActivitiesByBlocks(classroomActivityDescriptors);
  menu.OnActivityClicked = std::move(onActivityClicked);
  // A rebuild replaces the blocks held in the slot, so references into an earlier menu's blocks
  // must not be kept across this call.
  Eng::Device::Current().Slot<MenuSlot>().menu = std::move(menu);
}

const ClassroomDebug::Menu* ClassroomDebug::CurrentMenu() {
  const auto& slot = Eng::Device::Current().Slot<MenuSlot>();
  return slot.menu ? &*slot.menu : nullptr;
}

std::map<std::int32_t, std::vector<Eng::Handle<ClassroomDebug::Descriptor>>> ClassroomDebug::GetActivitiesByBlocks(
    const std::vector<Eng::Handle<Descriptor>>& descriptors) {
  std::map<std::int32_t, std::vector<Eng::Handle<Descriptor>>> blocks;
  // Null handles are dropped because the block index is read from the descriptor. Descriptors A
  // (block 1), B (block 0) and C (block 1) give 0: [B], 1: [A, C].
  for (const auto& descriptor : descriptors)
    if (descriptor) blocks[descriptor->DebugBlockIndex()].push_back(descriptor);
  return blocks;
}

std::shared_ptr<Data::ClassroomActivityData> ClassroomDebug::CreateDebugLevelActivity(
    const Eng::Handle<Descriptor>& descriptor, std::int32_t level) {
  auto data = CreateClassroomActivityData<Data::ClassroomActivityData>();
  // The level runner later finds the descriptor again by this name. A null descriptor leaves the
  // name empty and the property dictionary without entries.
  data->Config = descriptor ? descriptor->Name() : std::string();
  data->Properties = Data::NewPropertyDictionary();
  if (descriptor) descriptor->FillProperties(*data->Properties, level);
  return data;
}

std::shared_ptr<Data::ClassroomLevelData> ClassroomDebug::CreateDebugLevel(
    std::shared_ptr<Data::ClassroomActivityData> data) {
  auto level = std::make_shared<Data::ClassroomLevelData>();
  level->Id = std::string("DebugLevel");
  level->Result = 1;
  // Sharing one object means a change to its properties shows in both entries. As their Config is
  // equal, the runner keeps the first activity's view for the second one and shows it again.
  level->Activities = std::vector<std::shared_ptr<Data::ClassroomActivityData>>{data, data};
  return level;
}

std::vector<std::shared_ptr<Data::ClassroomActivityData>> ClassroomDebug::GetActivities(
    std::int32_t levelIndex, std::int32_t startActivityIndex, const std::optional<std::string>& activityType) {
  auto service = ClassroomService::Instance();
  auto config = service ? service->ActivityConfig() : nullptr;
  if (!config) return {};
  Eng::Handle<Descriptor> descriptor;
  if (activityType) {
    // A given type that is not found ends in an empty result; there is no fallback to the list
    // below.
    descriptor = config->GetActivityDescriptor(*activityType);
  } else {
    const auto& all = config->ActivityDescriptors();
    if (!all.empty()) {
      const auto count = static_cast<std::int32_t>(all.size());
      // The second modulo brings negative indices into range: with 5 descriptors, -1 gives (-1 +
      // 5) % 5 = 4, and 7 gives (2 + 5) % 5 = 2.
      descriptor = all[static_cast<std::size_t>(((levelIndex % count) + count) % count)];
    }
  }
  if (!descriptor) return {};
  // The level id stays the index as passed in, not the wrapped one used to pick the descriptor.
  return GetClassroomLevelActivities(levelIndex, startActivityIndex,
                                     static_cast<std::int32_t>(descriptor->DebugLevels().size()), descriptor->Name(),
                                     [descriptor](std::int32_t i, Data::PropertyDictionary& properties) {
                                       descriptor->FillProperties(properties, i);
                                     });
}

std::vector<std::shared_ptr<Data::ClassroomActivityData>> ClassroomDebug::GetClassroomLevelActivities(
    std::int64_t levelId, std::int64_t startActivityId, std::int32_t count, const std::string& config,
    const std::function<void(std::int32_t, Data::PropertyDictionary&)>& onParametersAdded) {
  std::vector<std::shared_ptr<Data::ClassroomActivityData>> activities;
  for (std::int32_t i = 0; i < count; ++i) {
    auto data = CreateClassroomActivityData<Data::ClassroomActivityData>();
    // Ids continue after startActivityId: a start of 10 with a count of 3 gives "11", "12" and
    // "13".
    data->Id = std::to_string(startActivityId + 1 + i);
    data->LevelId = std::to_string(levelId);
    data->Config = config;
    data->Properties = Data::NewPropertyDictionary();
    if (onParametersAdded) onParametersAdded(i, *data->Properties);
    activities.push_back(std::move(data));
  }
  return activities;
}

}  // namespace Halcyra::App::Classroom

namespace Lessons::Classroom {

void ClassroomInitializationState::OnBegin() {
  GameStateBase::OnBegin();
  if (auto ui = UI()) ui->ShowLoading();
  // The lock has to come before Load, which may call onComplete at once when the content is
  // already there; the unlock would otherwise run first and the lock would stay.
  Quarn::States::StateUtil::LockNext(*this);
  auto service = Halcyra::App::Classroom::ClassroomService::Instance();
  if (!service) {
    // No load will run to release the lock, so it is released here before the error state is
    // requested.
    Quarn::States::StateUtil::UnlockNext(*this);
    ::Lessons::AppController::ToCheckConnectionErrorState(std::string("The classroom service is missing."));
    return;
  }
  // A weak pointer keeps a long load from holding the state alive; a completion that arrives after
  // its destruction is ignored.
  std::weak_ptr<ClassroomInitializationState> weak =
      std::dynamic_pointer_cast<ClassroomInitializationState>(weak_from_this().lock());
  service->Load(
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Unlocking precedes End so that the scheduled runner can follow when this state ends.
        Quarn::States::StateUtil::UnlockNext(*self);
        self->End(false);
      },
      [weak](const std::string& error) {
        // Only the unlock needs the state; the error is reported even if the state is gone.
        if (auto self = weak.lock()) Quarn::States::StateUtil::UnlockNext(*self);
        ::Lessons::AppController::ToCheckConnectionErrorState(error);
      });
}

}  // namespace Lessons::Classroom

namespace Dedoreruz::Classroom {

void ClassroomCommands::CommandClassroomInitializeAndStartActivity(
    std::shared_ptr<Halcyra::App::Classroom::Data::ClassroomLevelData> level) {
  auto current = ::Lessons::AppController::SMachine().State();
  // When initialisation is already the current state, the runner is simply queued behind it and no
  // second load state is added.
  if (!std::dynamic_pointer_cast<::Lessons::Classroom::ClassroomInitializationState>(current))
    ::Lessons::AppController::Schedule(std::make_shared<::Lessons::Classroom::ClassroomInitializationState>());
  CommandClassroomStartActivity(std::move(level), 0);
}

void ClassroomCommands::CommandClassroomStartActivity(
    std::shared_ptr<Halcyra::App::Classroom::Data::ClassroomLevelData> level, std::int32_t index) {
  auto state = std::make_shared<ClassroomLevelGameState>();
  // Init leaves the index alone, and the runner's OnBegin starts the level at it, so index and
  // level data must both be in place before scheduling.
  state->CurrentActivityIndex = index;
  state->Init(std::move(level));
  ::Lessons::AppController::Schedule(state);
}

}  // namespace Dedoreruz::Classroom
