#pragma once
// A rope's part of an activity's state digest: its left count (what the
// answer reads) and where each apple hangs, under the rope's name.
#include <string>

#include "classroom/framework/abacus/abacus_row.h"
#include "lessons/platform/sync/state_digest.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities::Ropes {

inline void AddRopeDigest(Dedoreruz::Classroom::StateDigest& digest, const std::string& name, const AbacusRow* row) {
  if (!row) {
    digest.Add(name, "(none)");
    return;
  }
  digest.Add(name + ".left", row->GetLeftCount());
  const auto& items = row->Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    const auto at = items[i]->Owner()->TransformPtr()->Position();
    digest.AddPoint(name + ".apple[" + std::to_string(i) + "]", at.x, at.y);
  }
}

}  // namespace Halcyra::App::Classroom::Activities::Ropes
