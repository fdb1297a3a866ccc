// Content JSON (object templates and data assets, as a downloaded bundle
// would bring them) read on a device that knows every type of the
// application, and the same bytes as a resource path. Each input gets a
// fresh device (an empty world, nothing cached), all of them over the one
// persistent folder of the process (content reads never write there).
//
// Properties:
// - a template or a data asset reads, or the read throws ContentError naming
//   the file, nothing else;
// - a read that fails leaves no half-built object in the world (the files
//   it refers to may stay cached);
// - a resource path that is accepted never climbs out of the content folder
//   (no ".." part, not absolute, no backslash).
#include <cstddef>
#include <cstdint>
#include <string>

#include "classroom/activities/classroom_activities_types.h"
#include "fuzz/fuzz.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/world.h"

namespace {

const char* const kLabel = "content/Fuzz.json";

template <class Parse>
void ReadOne(const std::string& json, Parse parse, const char* what) {
  // A first read may load (and cache) the other files it refers to; the
  // second finds them cached, so what it leaves is its own.
  try {
    (void)parse(json, kLabel);
  } catch (const Eng::ContentError&) {
  }
  const std::size_t before = Eng::World::Current().ObjectCount();
  try {
    (void)parse(json, kLabel);
  } catch (const Eng::ContentError& e) {
    Fuzz::Require(e.File() == kLabel, "a content error names the file", what);
    Fuzz::Require(Eng::World::Current().ObjectCount() == before, "a failed read leaves no object behind",
                  what);
  }
}

void RequireSafePath(const std::string& path) {
  if (!Eng::Content::IsValidPath(path)) return;
  Fuzz::Require(path.find('\\') == std::string::npos && !path.starts_with("/"),
                "an accepted path is relative, with no backslash", path);
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    Fuzz::Require(path.substr(start, end - start) != "..", "an accepted path never climbs", path);
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Halcyra::App::Classroom::Activities::RegisterClassroomActivitiesTypes();
  Eng::DeviceOptions options;
  options.persistentDataPath = Fuzz::ScratchFolder();
  Eng::Device device(options);
  Eng::Device::Scope scope(device);
  const std::string json(reinterpret_cast<const char*>(data), size);
  ReadOne(json, Eng::Content::ParseTemplate, "template");
  ReadOne(json, Eng::Content::ParseDataAsset, "data asset");
  RequireSafePath(json);
  return 0;
}
