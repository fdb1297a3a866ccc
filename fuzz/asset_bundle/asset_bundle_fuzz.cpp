// A downloaded asset bundle's bytes (a bundle file as a server sends it),
// read as the bundle file handler reads them: AssetBundle::LoadFromMemory on
// a device of the lesson application, whose content the bundle's entries may
// name by resource path.
//
// Properties:
// - nothing escapes the read: the bytes give a bundle or none;
// - bytes that give none leave nothing behind (once the content they name
//   has been read a first time);
// - every asset path of a bundle names one asset, which it holds; what the
//   bundle made itself is a text;
// - unloading a bundle with its objects takes away everything it made and
//   leaves the content objects it named alive.
//
// One device for the run, over the application's content (every type
// registered): each input is read twice, the first read loading (and
// caching) the content it names, and each bundle is unloaded and swept
// after its read, so the world holds only cached content between inputs.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "classroom/activities/classroom_activities_types.h"
#include "fuzz/fuzz.h"
#include "lessons/games/lessons_games_types.h"
#include "platform/engine/assets/asset_bundle.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/world.h"
#include "velmora/math/velmora_math_types.h"

namespace {

struct Fixture {
  // What the application registers before a device starts: the lessons, the
  // classroom activities and the partner course.
  struct Types {
    Types() {
      Lessons::Games::RegisterLessonsGamesTypes();
      Halcyra::App::Classroom::Activities::RegisterClassroomActivitiesTypes();
      Halcyra::Velmora::RegisterVelmoraMathTypes();
    }
  } types;
  Eng::Device device{[] {
    Eng::DeviceOptions options;
    options.persistentDataPath = Fuzz::ScratchFolder();
    options.contentPath = Eng::Device::DefaultContentPath() / "Dedoreruz";
    return options;
  }()};
  Eng::Device::Scope scope{device};
};

// What the world holds: its objects and its assets.
std::pair<std::size_t, std::size_t> Held() {
  const auto& world = Eng::World::Current();
  return {world.ObjectCount(), world.AssetCount()};
}

// Reads the bundle and checks it; true when the bytes gave one. `warm`: the
// content the bytes name has been read already (the second read), so all
// the read adds to the world is the bundle's own.
bool ReadAndUnload(Eng::Device& device, const std::string& bytes, bool warm) {
  const auto before = Held();
  const int firstNew = device.NextInstanceId() + 1;
  auto bundle = Eng::AssetBundle::LoadFromMemory(bytes);
  if (!bundle) {
    if (warm) Fuzz::Require(Held() == before, "bytes that give no bundle leave nothing behind");
    return false;
  }
  std::vector<Eng::Handle<Eng::Object>> named;
  std::set<std::string> paths;
  for (const auto& path : bundle->GetAllAssetNames()) {
    Fuzz::Require(paths.insert(path).second, "every asset path names one asset", path);
    Fuzz::Require(bundle->Contains(path), "a bundle holds every asset it lists", path);
    auto asset = bundle->LoadAsset<Eng::Object>(path);
    Fuzz::Require(static_cast<bool>(asset), "a listed asset is there", path);
    if (!warm) continue;
    if (asset->GetInstanceID() < firstNew) named.push_back(asset);
    else Fuzz::Require(static_cast<bool>(asset.As<Eng::TextAsset>()), "what a bundle makes itself is a text", path);
  }
  bundle->Unload(true);
  device.StepFrame();
  Fuzz::Require(!bundle, "an unloaded bundle goes at the frame's sweep");
  if (warm) Fuzz::Require(Held() == before, "an unloaded bundle takes away everything it made");
  for (const auto& asset : named) Fuzz::Require(static_cast<bool>(asset), "the content it named stays");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const bool first = ReadAndUnload(fixture.device, bytes, false);
  const bool second = ReadAndUnload(fixture.device, bytes, true);
  Fuzz::Require(first == second, "the same bytes read the same way twice");
  return 0;
}
