/*
 * Builds a device's sound table the first time it is asked for and answers lookups from it
 * afterwards. Both public calls go through State(), which takes the table from the current
 * device's slot and has it read the pack's sound files if that has not happened yet, so a device
 * must be current. Each file is checked as a whole before its clips are added, and the map serves
 * lookups by name while the list beside it keeps the reading order.
 */
#include "platform/engine/audio/audio_clip_table.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/engine/assets/content_pack.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"

namespace Eng {

namespace {

namespace fs = std::filesystem;

struct ClipTableState {
  bool read = false;
  std::vector<std::string> names;
  std::unordered_map<std::string, Handle<AudioClip>> clips;

  void Read(Device& device) {
    // Set whatever the files turn out to hold, so a broken file is logged once per device and not
    // at every lookup.
    read = true;
    const fs::path root = device.ContentPath();
    std::error_code ec;
    // A folder with a project table of its own is another application's
    // content root: its sounds are not this one's.
    const std::vector<fs::path> files = device.Pack().FilesEndingWith(".sounds.json");
    for (const auto& file : files) {
      // The error code keeps a path failure from throwing here, outside the try, where it would
      // end the whole read.
      const std::string label = "content/" + fs::relative(file, root, ec).generic_string();
      try {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const auto json = nlohmann::json::parse(buffer.str());
        if (!json.is_object() || !json.contains("clips") || !json["clips"].is_array())
          throw std::runtime_error("expected {\"clips\": [...]}");
        struct Row {
          std::string name;
          float length;
          int channels;
          int frequency;
        };
        // Rows are collected first because a later clip may still throw: a good clip followed by
        // one without a length adds neither.
        std::vector<Row> rows;
        for (const auto& c : json["clips"]) {
          if (!c.is_object() || !c.contains("name") || !c["name"].is_string())
            throw std::runtime_error("a clip without a name");
          if (!c.contains("length") || !c["length"].is_number() || c["length"].get<double>() < 0)
            throw std::runtime_error("the clip '" + c["name"].get<std::string>() +
                                     "' needs a length of 0 or more seconds");
          rows.push_back({c["name"].get<std::string>(), c["length"].get<float>(), c.value("channels", 1),
                          c.value("frequency", 44100)});
        }
        for (const auto& row : rows) {
          if (clips.count(row.name)) {
            device.Log().Write(LogType::Error, "The sound table file '" + label + "' lists the clip '" +
                                                   row.name + "' again; the first one is kept.");
            // Skips the name list as well as the map, so Names() holds no duplicates.
            continue;
          }
          clips.emplace(row.name, AudioClip::Create(row.name, row.length, row.channels, row.frequency));
          names.push_back(row.name);
        }
      } catch (const std::exception& e) {
        device.Log().Write(LogType::Error, "The sound table file '" + label + "' cannot be read: " + e.what());
      }
    }
  }
};

ClipTableState& State() {
  Device& device = Device::Current();
  auto& state = device.Slot<ClipTableState>();
  if (!state.read) state.Read(device);
  return state;
}

}  // namespace

Handle<AudioClip> AudioClipTable::Find(const std::string& name) {
  auto& state = State();
  auto it = state.clips.find(name);
  return it == state.clips.end() ? Handle<AudioClip>() : it->second;
}

std::vector<std::string> AudioClipTable::Names() { return State().names; }

}  // namespace Eng
