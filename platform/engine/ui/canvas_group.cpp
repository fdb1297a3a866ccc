/*
 * Decides whether input may reach an object by climbing from it to the root and asking the live,
 * enabled groups on the way; the first refusal settles the answer. Both public queries share that
 * walk and differ only in the switch they test. The setters ignore a value equal to the stored
 * one, and otherwise notify through Changed after storing, so listeners read the new state.
 */
#include "platform/engine/ui/canvas_group.h"

#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/ui_behaviour.h"

namespace Eng {

namespace {

// Walks the enabled groups from the object up; `allows` decides for one
// group. A group that ignores its parents ends the walk.
template <class F>
bool AllGroupsAllow(const SceneObject& object, F allows) {
  for (const SceneObject* o = &object; o;) {
    bool stop = false;
    for (const auto& group : o->GetComponents<CanvasGroup>()) {
      if (!group || !group->IsAlive() || !group->Enabled()) continue;
      if (!allows(*group)) return false;
      // Only marks the stop, because the object's remaining groups must still be asked.
      if (group->IgnoreParentGroups()) stop = true;
    }
    if (stop) return true;
    const Transform* parent = o->TransformPtr()->ParentPtr();
    o = parent ? parent->Owner() : nullptr;
  }
  return true;
}

}  // namespace

void CanvasGroup::SetAlpha(float value) {
  // Clamping comes before the comparison: at alpha 1, setting 1.5 becomes 1 and notifies nobody.
  value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
  if (_alpha == value) return;
  _alpha = value;
  Changed();
}

void CanvasGroup::SetInteractable(bool value) {
  if (_interactable == value) return;
  _interactable = value;
  Changed();
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
  if (_blocksRaycasts == value) return;
  _blocksRaycasts = value;
  Changed();
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
  if (_ignoreParentGroups == value) return;
  _ignoreParentGroups = value;
  Changed();
}

void CanvasGroup::Changed() {
  if (SceneObject* owner = Owner()) UIBehaviour::SendCanvasGroupChanged(*owner);
}

bool CanvasGroup::GroupsAllowInteraction(const SceneObject& object) {
  return AllGroupsAllow(object, [](const CanvasGroup& g) { return g.Interactable(); });
}

bool CanvasGroup::GroupsBlockRaycasts(const SceneObject& object) {
  return AllGroupsAllow(object, [](const CanvasGroup& g) { return g.BlocksRaycasts(); });
}

}  // namespace Eng
