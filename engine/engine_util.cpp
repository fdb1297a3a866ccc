/*
 * Helper functions for scene objects: cloning, destroying, walking the hierarchy, measuring render
 * bounds, resetting animators, swapping materials, angle arithmetic, range checks, scrolling and
 * routines. The downward searches and visits first flatten a subtree into a list and then call
 * back on it, sharing one list per device through WithList. Most other functions stand alone and
 * act directly on the objects passed in. Deletions gather their targets before destroying the
 * first one, and the range checks only log, so callers carry on with the same values.
 */
#include "engine/engine_util.h"

#include "platform/engine/scene/world.h"
#include "platform/runtime/number_format.h"

namespace Quarn::Engine {

using Eng::Handle;

namespace {

// The child-transform walks share one list per device; a walk that finds
// it in use takes a fresh one (the walks may nest).
struct SharedTransforms {
  std::vector<Eng::Transform*> list;
};

// Adds a parent before its children, depth first, so searches meet the nearest ancestor on a
// branch first. Without includeInactive, an inactive object ends its branch, and an inactive
// starting object yields an empty list. The list holds raw pointers, so the transforms must stay
// valid until the walk is over.
void CollectDescendants(Eng::Transform* t, bool includeInactive,
                        std::vector<Eng::Transform*>& out) {
  if (!includeInactive && !t->Owner()->ActiveInHierarchy()) return;
  out.push_back(t);
  for (Eng::Transform* child : t->ChildrenRaw()) CollectDescendants(child, includeInactive, out);
}

template <class F>
void WithList(bool requireShared, F&& f) {
  auto& shared = Eng::Device::Current().Slot<SharedTransforms>().list;
  if (requireShared || shared.empty()) {
    f(shared);
    // An empty list is what marks it as free, so it has to be emptied after use; otherwise later
    // optional walks would keep allocating their own.
    shared.clear();
  } else {
    std::vector<Eng::Transform*> fresh;
    f(fresh);
  }
}

}  // namespace

// --- cloning ---------------------------------------------------------------

EngineUtil::H<EngineUtil::SceneObject> EngineUtil::Clone(const SceneObject& obj, Transform* parent,
                                                         bool copy) {
  auto clone = Eng::Instantiate(obj, parent);
  // Without copy, the clone keeps whatever local placement Instantiate gave it under the new
  // parent.
  if (copy) {
    auto source = obj.GetTransform();
    auto t = clone->GetTransform();
    t->SetLocalPosition(source->LocalPosition());
    t->SetLocalRotation(source->LocalRotation());
    t->SetLocalScale(source->LocalScale());
  }
  return clone;
}

EngineUtil::H<EngineUtil::SceneObject> EngineUtil::Clone(const SceneObject& obj, Transform* parent,
                                                         Vector3 localPosition, bool additive) {
  auto clone = Eng::Instantiate(obj, parent);
  auto source = obj.GetTransform();
  auto t = clone->GetTransform();
  // With a source at (1, 0, 0) and localPosition (0, 2, 0), additive gives (1, 2, 0) and otherwise
  // (0, 2, 0).
  t->SetLocalPosition(additive ? source->LocalPosition() + localPosition : localPosition);
  t->SetLocalRotation(source->LocalRotation());
  t->SetLocalScale(source->LocalScale());
  return clone;
}

EngineUtil::H<EngineUtil::SceneObject> EngineUtil::CloneShifted(const SceneObject& obj,
                                                                Transform* parent,
                                                                Vector3 localShift, bool copy) {
  auto clone = Eng::Instantiate(obj, parent);
  auto source = obj.GetTransform();
  auto t = clone->GetTransform();
  if (copy) {
    // The shift is added in the parent's local space, not in world units.
    t->SetLocalPosition(source->LocalPosition() + localShift);
  } else {
    t->SetLocalPosition(localShift);
    t->SetLocalRotation(source->LocalRotation());
    t->SetLocalScale(source->LocalScale());
  }
  return clone;
}

namespace {
// Clears the template's own active flag for the instantiation and sets it
// again afterwards; an inactive template is cloned unchanged.
template <class F>
EngineUtil::H<EngineUtil::SceneObject> AsNotActive(EngineUtil::SceneObject& res, F&& instantiate) {
  // Remembers the template's own flag, not its state in the hierarchy, since only the former can
  // be put back with SetActive.
  const bool wasActive = res.ActiveSelf();
  if (wasActive) res.SetActive(false);
  EngineUtil::H<EngineUtil::SceneObject> clone;
  try {
    clone = instantiate();
  } catch (...) {
    // A failed instantiation must not leave the template switched off.
    if (wasActive) res.SetActive(true);
    throw;
  }
  if (wasActive) res.SetActive(true);
  return clone;
}
}  // namespace

EngineUtil::H<EngineUtil::SceneObject> EngineUtil::CloneAsNotActive(SceneObject& res) {
  return AsNotActive(res, [&] { return Eng::Instantiate(res); });
}

EngineUtil::H<EngineUtil::SceneObject> EngineUtil::CloneAsNotActive(SceneObject& res, Vector3 position,
                                                                    Quaternion rotation) {
  return AsNotActive(res, [&] { return Eng::Instantiate(res, position, rotation); });
}

EngineUtil::H<EngineUtil::SceneObject> EngineUtil::CloneAsNotActive(SceneObject& obj, Transform* parent,
                                                                    bool copy) {
  return AsNotActive(obj, [&] { return Clone(obj, parent, copy); });
}

EngineUtil::H<EngineUtil::SceneObject> EngineUtil::CloneUI(const SceneObject& obj, Transform* parent) {
  // Checked before instantiating, so a source of the wrong kind fails without leaving a stray
  // clone in the scene.
  const auto* source = dynamic_cast<const Eng::RectTransform*>(obj.TransformPtr());
  if (!source)
    throw System::InvalidCastException(
        "Unable to cast object of type 'Engine.Transform' to type 'Engine.RectTransform'.");
  auto clone = Eng::Instantiate(obj, parent);
  auto* t = dynamic_cast<Eng::RectTransform*>(clone->TransformPtr());
  if (!t)
    throw System::InvalidCastException(
        "Unable to cast object of type 'Engine.Transform' to type 'Engine.RectTransform'.");
  t->SetLocalPosition(source->LocalPosition());
  t->SetLocalScale(source->LocalScale());
  t->SetAnchoredPosition(source->AnchoredPosition());
  t->SetSizeDelta(source->SizeDelta());
  t->SetPivot(source->Pivot());
  return clone;
}

// --- destroying ------------------------------------------------------------

void EngineUtil::DestroyAllObjects(const std::function<bool(SceneObject&)>& predicate) {
  // The predicate sees all candidates before any is destroyed, so its answers cannot depend on
  // earlier deletions.
  std::vector<Handle<SceneObject>> chosen;
  for (auto& o : Eng::FindAllSceneObjects(false))
    if (predicate(*o)) chosen.push_back(o);
  for (auto& o : chosen) Object::Destroy(o.Get());
}

// Targets the direct children only. They are copied out first so that the loop does not depend on
// the live child list while objects are being destroyed. A null object is ignored.
void EngineUtil::DestroyAllChildren(SceneObject* obj) {
  if (!obj) return;
  std::vector<SceneObject*> children;
  for (Transform* child : obj->TransformPtr()->ChildrenRaw()) children.push_back(child->Owner());
  for (SceneObject* child : children) Object::Destroy(child);
}

// Same two steps as the overload above, but the predicate chooses which children go; it must be
// callable when there are children.
void EngineUtil::DestroyAllChildren(Component* component,
                                    const std::function<bool(Transform&)>& predicate) {
  if (!component) return;
  std::vector<SceneObject*> children;
  for (Transform* child : component->Owner()->TransformPtr()->ChildrenRaw())
    if (predicate(*child)) children.push_back(child->Owner());
  for (SceneObject* child : children) Object::Destroy(child);
}

// --- hierarchy walks -------------------------------------------------------

EngineUtil::H<EngineUtil::SceneObject> EngineUtil::Parent(const Component& child) {
  // An object at the top of the hierarchy has no parent and gives a null handle.
  Transform* parent = child.Owner()->TransformPtr()->ParentPtr();
  return parent ? H<SceneObject>(parent->Owner()) : nullptr;
}

// Climbs until there is no parent or the parent is no longer alive, so an object without a living
// parent is its own root.
EngineUtil::H<EngineUtil::SceneObject> EngineUtil::GetRoot(SceneObject& obj) {
  Transform* t = obj.TransformPtr();
  while (t->ParentPtr() && t->ParentPtr()->IsAlive()) t = t->ParentPtr();
  return H<SceneObject>(t->Owner());
}

// The search starts with obj itself, then goes upwards, and returns null when nothing matches.
EngineUtil::H<EngineUtil::SceneObject> EngineUtil::FindParent(
    SceneObject& obj, const std::function<bool(SceneObject&)>& callback) {
  for (Transform* t = obj.TransformPtr(); t; t = t->ParentPtr())
    if (callback(*t->Owner())) return H<SceneObject>(t->Owner());
  return nullptr;
}

// The child count is read anew on each call, so children added or removed during the iteration
// move the end. A missing owner or parent counts as an empty sequence.
bool EngineUtil::ChildSequence::Iterator::AtEnd() const {
  if (!_owner || !_owner->_parent) return true;
  return _index >= _owner->_parent->TransformPtr()->ChildCount();
}

// Moves to the next accepted child, staying put if the current one already qualifies. With three
// children of which only the last is accepted, the index goes from 0 to 2.
void EngineUtil::ChildSequence::Iterator::Skip() {
  while (!AtEnd()) {
    Transform* child =
        _owner->_parent->TransformPtr()->ChildrenRaw()[static_cast<std::size_t>(_index)];
    if (_owner->_predicate(*child->Owner())) return;
    ++_index;
  }
}

// Valid only while AtEnd is false, because the index is used unchecked.
EngineUtil::H<EngineUtil::SceneObject> EngineUtil::ChildSequence::Iterator::operator*() const {
  return H<SceneObject>(
      _owner->_parent->TransformPtr()->ChildrenRaw()[static_cast<std::size_t>(_index)]->Owner());
}

// Tests obj itself first, then its descendants, inactive ones included. The first match in walk
// order wins; no match gives a null handle.
EngineUtil::H<EngineUtil::SceneObject> EngineUtil::FindChildInChildren(
    SceneObject& obj, const std::function<bool(SceneObject&)>& callback) {
  H<SceneObject> found;
  WithList(true, [&](std::vector<Transform*>& list) {
    CollectDescendants(obj.TransformPtr(), true, list);
    for (Transform* t : list)
      if (callback(*t->Owner())) {
        found = H<SceneObject>(t->Owner());
        break;
      }
  });
  return found;
}

// Same order and scope as FindChildInChildren, with the test made on the transform.
EngineUtil::H<EngineUtil::Transform> EngineUtil::FindChildTransform(
    SceneObject& obj, const std::function<bool(Transform&)>& callback) {
  H<Transform> found;
  WithList(true, [&](std::vector<Transform*>& list) {
    CollectDescendants(obj.TransformPtr(), true, list);
    for (Transform* t : list)
      if (callback(*t)) {
        found = H<Transform>(t);
        break;
      }
  });
  return found;
}

// Visits descendants but not the component's own transform, which the walk collects as its first
// entry. If that object is inactive and includeInactive is false, nothing is visited.
void EngineUtil::ForAllChildTransforms(Component& component,
                                       const std::function<void(Transform&)>& callback,
                                       bool includeInactive) {
  Transform* own = component.Owner()->TransformPtr();
  WithList(false, [&](std::vector<Transform*>& list) {
    CollectDescendants(own, includeInactive, list);
    for (Transform* t : list)
      if (t != own) callback(*t);
  });
}

// Includes obj itself. The list is complete before the first callback, so children that a callback
// adds are not visited.
void EngineUtil::ForEachTransform(SceneObject& obj, const std::function<void(Transform&)>& callback,
                                  bool includeInactive) {
  WithList(false, [&](std::vector<Transform*>& list) {
    CollectDescendants(obj.TransformPtr(), includeInactive, list);
    for (Transform* t : list) callback(*t);
  });
}

void EngineUtil::ForAllObjects(SceneObject& obj, const std::function<void(SceneObject&)>& callback,
                               bool includeInactive) {
  ForEachTransform(obj, [&](Transform& t) { callback(*t.Owner()); }, includeInactive);
}

// --- bounds ----------------------------------------------------------------

EngineUtil::Bounds EngineUtil::TransformBounds(const Transform& transform, const Bounds& localBounds) {
  Vector3 center = transform.TransformPoint(localBounds.Center());
  Vector3 e = localBounds.Extents();
  // Each half-axis is transformed separately and the absolute parts are summed, giving the
  // axis-aligned box around the rotated one. Extents (1, 2, 0) turned 90 degrees about z give (0,
  // 1, 0) and (-2, 0, 0), hence (2, 1, 0).
  Vector3 vx = transform.TransformVector(Vector3(e.x, 0, 0));
  Vector3 vy = transform.TransformVector(Vector3(0, e.y, 0));
  Vector3 vz = transform.TransformVector(Vector3(0, 0, e.z));
  Vector3 extents(std::fabs(vx.x) + std::fabs(vy.x) + std::fabs(vz.x),
                  std::fabs(vx.y) + std::fabs(vy.y) + std::fabs(vz.y),
                  std::fabs(vx.z) + std::fabs(vy.z) + std::fabs(vz.z));
  Bounds out;
  out.SetCenter(center);
  out.SetExtents(extents);
  return out;
}

// Only grows the box passed in, so it can be called for several objects in turn. Meeting the same
// renderer twice does no harm, as encapsulating a box again changes nothing.
void EngineUtil::AddToRenderBounds(SceneObject& obj, Bounds& bounds) {
  if (auto own = obj.GetComponent<Eng::Renderer>(); own && Counts(*own))
    bounds.Encapsulate(own->Bounds());
  for (const auto& r : obj.GetComponentsInChildren<Eng::Renderer>())
    if (Counts(*r)) bounds.Encapsulate(r->Bounds());
}

// Replaces the box when obj has a counting renderer of its own, then grows it over the children.
// The result is false as soon as one renderer was left out, even though the box still covers the
// others.
bool EngineUtil::CalculateRenderBounds(SceneObject& obj, Bounds& bounds) {
  bool ok = true;
  if (auto own = obj.GetComponent<Eng::Renderer>()) {
    if (Counts(*own))
      bounds = own->Bounds();
    else
      ok = false;
  } else {
    // Without a renderer of its own, the object contributes its position as a point, so that point
    // is part of the result.
    bounds = Bounds(obj.TransformPtr()->Position(), Vector3::Zero());
  }
  for (const auto& r : obj.GetComponentsInChildren<Eng::Renderer>()) {
    if (Counts(*r))
      bounds.Encapsulate(r->Bounds());
    else
      ok = false;
  }
  return ok;
}

// --- animators ---------------------------------------------------------------

std::shared_ptr<Eng::AnimationClip> EngineUtil::GetAnimationClip(const Eng::Animator& animator,
                                                                      const std::string& name) {
  auto controller = animator.RuntimeAnimatorController();
  if (!controller) return nullptr;
  // Empty clip slots are skipped, and of several clips with the same name the first is returned.
  for (auto& clip : controller->AnimationClips())
    if (clip && clip->name == name) return clip;
  return nullptr;
}

void EngineUtil::ResetAllAnimatorTriggers(Eng::Animator& animator) {
  for (const auto& parameter : animator.Parameters())
    if (parameter->type == Eng::AnimatorControllerParameterType::Trigger)
      animator.ResetTrigger(parameter->name);
}

// Switches the object off and on with state keeping disabled, so the animator drops its parameters
// and state. The caller's keep setting is restored last. The whole object is toggled, so its other
// components and children go through it too.
void EngineUtil::ResetAllParameters(Eng::Animator& animator) {
  const bool keep = animator.KeepAnimatorControllerStateOnDisable();
  animator.SetKeepAnimatorControllerStateOnDisable(false);
  SceneObject* obj = animator.Owner();
  obj->SetActive(false);
  obj->SetActive(true);
  animator.SetKeepAnimatorControllerStateOnDisable(keep);
}

// --- materials ---------------------------------------------------------------

void EngineUtil::ReplaceMaterial(Eng::Renderer& renderer, const H<Eng::Material>& materialToReplace,
                                 const H<Eng::Material>& materialToSet) {
  // Every matching slot is changed: replacing A by C in [A, B, A] gives [C, B, C].
  std::vector<H<Eng::Material>> materials = renderer.SharedMaterials();
  for (auto& m : materials)
    if (m == materialToReplace) m = materialToSet;
  renderer.SetSharedMaterials(std::move(materials));
}

void EngineUtil::ReplaceMaterial(Eng::Renderer& renderer,
                                 const std::function<bool(const H<Eng::Material>&)>& callback,
                                 const H<Eng::Material>& materialToSet) {
  const std::vector<H<Eng::Material>> materials = renderer.GetMaterials();
  std::vector<H<Eng::Material>> replaced;
  bool any = false;
  for (std::size_t i = 0; i < materials.size(); ++i) {
    if (!callback(materials[i])) continue;
    // The array is copied at the first match only; without a match the renderer is not written to
    // at all.
    if (!any) {
      replaced = CloneArray(materials);
      any = true;
    }
    replaced[i] = materialToSet;
  }
  if (any) renderer.SetMaterials(std::move(replaced));
}

// --- layers, angles, smoothing -----------------------------------------------

int EngineUtil::ToLayer(int bitmask) {
  // Bit 31 makes an int negative, and right shifts of a negative value would never reach 1, so it
  // is answered before the loop.
  if (bitmask <= 0) return 31;
  int layer = 0;
  // Counts shifts until the highest set bit reaches position 0: 256 gives 8, and a mask with
  // several bits, such as 12, gives 3.
  while (bitmask != 1) {
    bitmask >>= 1;
    ++layer;
  }
  return layer;
}

float EngineUtil::RadNormalize(float rad) {
  // fmod keeps the sign, leaving a value between -2π and 2π, so a single correction either way is
  // enough. For example, 4 becomes about -2.283.
  float r = std::fmod(rad, kTwoPi);
  if (r > kPi) r = r - kTwoPi;
  if (r < -kPi) r = r + kTwoPi;
  return r;
}

float EngineUtil::DeltaAngle(float current, float target) {
  float d = target - current;
  // Using floor brings negative differences into 0 to 2π as well. From 3 to -3 the difference -6
  // becomes about 0.283, the short way round.
  d = d - kTwoPi * std::floor(d / kTwoPi);
  if (d > kPi) d = d - kTwoPi;
  return d;
}

// Aims at the equivalent of target nearest to current, so the movement never takes the long way.
// The result is not wrapped: going from 3 to -3 it heads for about 3.283.
float EngineUtil::SmoothDampAngle(float current, float target, float& currentVelocity,
                                  float smoothTime, float maxSpeed, float deltaTime) {
  return Eng::EngineMath::SmoothDamp(current, current + DeltaAngle(current, target),
                                          currentVelocity, smoothTime, maxSpeed, deltaTime);
}

// Has no speed limit and uses the scaled frame time, so it is meant to be called once per frame
// with the same velocity variable.
float EngineUtil::SmoothDampAngle(float current, float target, float& currentVelocity,
                                  float smoothTime) {
  return SmoothDampAngle(current, target, currentVelocity, smoothTime,
                         Eng::EngineMath::Infinity, Eng::Time::DeltaTime());
}

EngineUtil::Vector2 EngineUtil::SmoothDampAngle(Vector2 current, Vector2 target,
                                                Vector2& currentVelocity, float smoothTime,
                                                float maxSpeed, float deltaTime) {
  return Vector2::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

EngineUtil::Vector2 EngineUtil::SmoothDampVec2(Vector2 current, Vector2 target,
                                               Vector2& currentVelocity, float smoothTime) {
  return Vector2::SmoothDamp(current, target, currentVelocity, smoothTime,
                             Eng::EngineMath::Infinity, Eng::Time::DeltaTime());
}

// --- checks ----------------------------------------------------------------

namespace {
std::string Text(float v) { return System::FormatSingle(v); }
std::string Text(int v) { return System::FormatInt32(v); }

template <class N>
void CheckMinMax(N min, N max, const std::string& message, const Eng::Object* context) {
  // Equal limits pass. A problem is only logged, with context attached to the message.
  if (min > max)
    Eng::Debug::LogError("Error in min:" + Text(min) + "max:" + Text(max) + " - " + message,
                              context);
}

template <class N>
void CheckValue(N value, N min, N max, const std::string& message, const Eng::Object* context) {
  // Both limits belong to the range: for 0 to 5, a value of 5 passes and 6 is logged.
  if (value < min || value > max)
    Eng::Debug::LogError(Text(value) + "is out of range (" + Text(min) + " - " + Text(max) +
                                  ") - " + message,
                              context);
}
}  // namespace

void EngineUtil::CheckRange(float min, float max, const std::string& message, const Object* context) {
  CheckMinMax(min, max, message, context);
}
void EngineUtil::CheckRange(int min, int max, const std::string& message, const Object* context) {
  CheckMinMax(min, max, message, context);
}
void EngineUtil::CheckRange(float value, float min, float max, const std::string& message,
                            const Object* context) {
  CheckValue(value, min, max, message, context);
}
void EngineUtil::CheckRange(int value, int min, int max, const std::string& message,
                            const Object* context) {
  CheckValue(value, min, max, message, context);
}

// --- scrolling -----------------------------------------------------------------

void EngineUtil::ScrollToPositionY(Eng::ScrollRect& scrollRect, Vector3 worldPos) {
  auto content = scrollRect.Content();
  const Transform* view = scrollRect.Owner()->TransformPtr();
  // Both points are converted into the view's space so that their difference is unaffected by
  // where the view sits in the world.
  const Vector3 contentLocal = view->InverseTransformPoint(content->Position());
  const Vector3 targetLocal = view->InverseTransformPoint(worldPos);
  // Content at 100 and a target at -250 give 350. The horizontal position is kept and the result
  // is not clamped to the content's size.
  content->SetAnchoredPosition(Vector2(content->AnchoredPosition().x, contentLocal.y - targetLocal.y));
}

// --- routines ----------------------------------------------------------------

EngineUtil::Routine EngineUtil::WaitTillEndOfTheFrame(H<Eng::Behaviour> system) {
  co_await Eng::NextFrame{};
  // The component may have been destroyed during the wait, so the handle is tested only now.
  if (system) system->SetEnabled(true);
}

// Steps the routines in turn, passing on each one's current wait, until a full round in which none
// reports more work. The sequence is taken by value so that the routines live as long as this one.
// An empty sequence completes at once.
EngineUtil::Routine EngineUtil::InvokeInParallel(std::vector<Routine> sequence,
                                                 std::function<void()> onComplete,
                                                 std::function<bool()> checkStop) {
  for (;;) {
    bool more = false;
    for (auto& routine : sequence) {
      // Asked before each step, so a stop can fall in the middle of a round; onComplete is then
      // not called.
      if (checkStop && checkStop()) co_return;
      if (routine.Step()) more = true;
      Eng::Wait current = routine.Current();
      co_yield current;
    }
    if (!more) {
      if (onComplete) onComplete();
      co_return;
    }
  }
}

}  // namespace Quarn::Engine
