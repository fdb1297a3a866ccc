#pragma once
// Shared by the online lessons' tests: a device running the lesson
// application from its content pack (content/Dedoreruz) with this library
// installed, the catalogue read from the pack's own file, and what such a
// device shows of a classroom level.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/serialization/engine_stream_serializer.h"
#include "lessons/games/classroom/level/classroom_level_game_state.h"
#include "platform/engine/device/device.h"

namespace Lessons::Games::Testing {

// The current device's stream serializer over this library's wire table
// (built once; the library's types registered first).
std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> InstallLessonGamesSerializer();

// content/Dedoreruz.
std::filesystem::path ApplicationContent();
// A fixed-step device on the application's content.
Eng::DeviceOptions ApplicationDeviceOptions(const std::string& name);
// On the current device: this library installed, the catalogue address set
// to the pack's catalogue file, the launch address set, the first scene
// loaded (the start-up runs within the next frame).
void StartApplication(const std::string& launchAddress);

// The current device's classroom level runner (none when the current state
// is another).
std::shared_ptr<Dedoreruz::Classroom::ClassroomLevelGameStateBase> Runner();
// Presses the level screen's accept button of the current runner (false
// without a level screen).
bool PressAccept();
// Every message logged on the device.
std::vector<std::string> LogOf(Eng::Device& device);
bool Logged(Eng::Device& device, const std::string& line);
// Lines logged so far that start with the prefix.
std::vector<std::string> LinesStartingWith(Eng::Device& device, const std::string& prefix);

}  // namespace Lessons::Games::Testing
