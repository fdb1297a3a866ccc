#pragma once
// The paint-objects description, which the paint-identical-forms kind
// shares (it derives from it and adds nothing).
//
// The scene shows pictures at item positions and painters; the child drags
// a painter over the pictures that are targets. TargetCount of the placed
// pictures share the target template; the others take the remaining
// templates in turn, MaxNotTargetSameItems pictures each.
#include <cstdint>

#include "platform/runtime/type_registry.h"
#include "velmora/math/common/velmora_math_activity.h"

namespace Halcyra::Velmora::Math::Activities::PaintObjects {

class VelmoraPaintObjectsActivity : public VelmoraMathActivityDescription {
  SYSTEM_CLASS(VelmoraPaintObjectsActivity, "Halcyra.Velmora.Math.Activities.PaintObjects.VelmoraPaintObjectsActivity",
               VelmoraMathActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraPaintObjectsActivity;
    t.Field("TargetCount", &C::TargetCount).Field("MaxNotTargetSameItems", &C::MaxNotTargetSameItems);
  }

 public:
  // How many of the placed pictures are targets; a picture that stands in
  // the template is a target when its own Target equals it.
  std::int32_t TargetCount = 0;
  // How many non-target pictures in a row share one template.
  std::int32_t MaxNotTargetSameItems = 0;
};

}  // namespace Halcyra::Velmora::Math::Activities::PaintObjects
