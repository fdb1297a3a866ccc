// The common fields of an activity's state digest.
#include "appservices/numbers/number_base.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Level::View {

// Writes the activity's state as named text fields: the type and failure count first, then
// draggables, then number displays, and last whatever AddStateDigest appends. The searches take in
// hidden objects too, so hiding one turns its .shown field to false and keeps the indices of those
// after it.
Dedoreruz::Classroom::StateDigest ClassroomActivityBase::Digest() const {
  Dedoreruz::Classroom::StateDigest digest;
  digest.Add("activity", System::TypeNameOf(*this));
  digest.Add("failures", FailureCounter());
  const auto* root = Owner();
  std::int32_t k = 0;
  for (const auto& draggable : root->GetComponentsInChildren<Halcyra::Lib::Util::BaseDraggableObject>(true)) {
    if (!draggable) continue;
    // k advances only for entries that are written, so an empty handle leaves no gap in the
    // indices.
    const std::string name = "draggable[" + std::to_string(k++) + "]";
    const bool shown = draggable->Owner()->ActiveInHierarchy();
    digest.Add(name + ".shown", shown);
    if (!shown) continue;
    if (DigestsPointOf(*draggable)) {
      const auto at = draggable->Owner()->TransformPtr()->Position();
      digest.AddPoint(name + ".at", at.x, at.y);
    }
    const auto parent = draggable->Owner()->TransformPtr()->Parent();
    digest.Add(name + ".parent", parent ? parent->Owner()->Name() : std::string("(none)"));
  }
  k = 0;
  for (const auto& number : root->GetComponentsInChildren<Halcyra::Gamelib::Numbers::NumberBase>(true)) {
    // Local animations are skipped before k advances: with the second of three numbers left out,
    // the third is written as number[1].
    if (!number || IsLocalAnimation(*number)) continue;
    const std::string name = "number[" + std::to_string(k++) + "]";
    const bool shown = number->Owner()->ActiveInHierarchy();
    digest.Add(name + ".shown", shown);
    if (shown) digest.Add(name + ".value", number->CurrentNumber());
  }
  AddStateDigest(digest);
  return digest;
}

}  // namespace Halcyra::App::Classroom::Level::View
