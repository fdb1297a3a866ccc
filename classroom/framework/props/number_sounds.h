#pragma once
// The voice keys of spoken numbers, indexed by the number itself (entry 0
// for zero): the walkthroughs that count aloud play Sounds[n].
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/scene/data_asset.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities {

class NumberSounds final : public Eng::DataAsset {
  SYSTEM_CLASS(NumberSounds, "Halcyra.App.Classroom.Activities.NumberSounds", Eng::DataAsset)

 public:
  static void Describe(auto& t) { t.Field("Sounds", &NumberSounds::Sounds); }

  std::vector<std::string> Sounds;

  // The key of `number`, or "" (plays nothing) outside the table.
  const std::string& SoundOf(std::int32_t number) const {
    static const std::string none;
    if (number < 0 || static_cast<std::size_t>(number) >= Sounds.size()) return none;
    return Sounds[static_cast<std::size_t>(number)];
  }
};

}  // namespace Halcyra::App::Classroom::Activities
