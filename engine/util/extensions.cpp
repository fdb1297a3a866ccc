/*
 * Helpers over engine objects: animator parameters, text search, hex colours, subtree-wide layers
 * and sorting, combined bounds, fades, rect placement, scenes and delayed events. The TrySet
 * functions share one check and report failure as false, while the subtree changes treat a null
 * object as nothing to do. GetBounds on an object throws instead, having no box to give. Rect
 * placement is computed from the size and pivot at the time of the call, so resize or change the
 * pivot first and position afterwards.
 */
#include "engine/util/extensions.h"

#include <algorithm>
#include <limits>

#include "platform/engine/render/particle_system.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/utf16.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Lib::Extensions::Extensions {

using Eng::Animator;
using Eng::Renderer;
using Eng::SceneObject;

// --- animator parameters -----------------------------------------------------

bool ContainsParam(const Animator& animator, const std::string& paramName) {
  // Null entries in the parameter list are skipped, not treated as an error.
  for (const auto& parameter : animator.Parameters())
    if (parameter && parameter->name == paramName) return true;
  return false;
}

bool ContainsParam(const Animator& animator, std::int32_t paramNameHash) {
  for (const auto& parameter : animator.Parameters())
    if (parameter && parameter->NameHash() == paramNameHash) return true;
  return false;
}

namespace {
// An inactive or disabled animator is refused before its parameters are searched, so false can
// mean either that or an unknown parameter.
bool CanSet(const Animator& animator, std::int32_t paramNameHash) {
  return animator.IsActiveAndEnabled() && ContainsParam(animator, paramNameHash);
}
}  // namespace

bool TrySetFloat(Animator& animator, const std::string& paramName, float value) {
  // Hashes the name once, so the check and the write use the same key.
  return TrySetFloat(animator, Animator::StringToHash(paramName), value);
}

bool TrySetFloat(Animator& animator, std::int32_t paramNameHash, float value) {
  if (!CanSet(animator, paramNameHash)) return false;
  animator.SetFloat(paramNameHash, value);
  return true;
}

bool TrySetTrigger(Animator& animator, std::int32_t paramNameHash) {
  if (!CanSet(animator, paramNameHash)) return false;
  animator.SetTrigger(paramNameHash);
  return true;
}

bool TrySetBool(Animator& animator, std::int32_t paramNameHash, bool value) {
  if (!CanSet(animator, paramNameHash)) return false;
  animator.SetBool(paramNameHash, value);
  return true;
}

bool IsPlayingStateLessThan(const Animator& animator, const std::string& stateName, float maxNormalizedTime) {
  const auto info = animator.GetCurrentAnimatorStateInfo(0);
  // The limit itself counts: with a maximum of 0.5, a time of exactly 0.5 still gives true. Only
  // layer 0 is looked at.
  return info.IsName(stateName) && maxNormalizedTime >= info.NormalizedTime();
}

void SetAnimatorParameterInChildren(SceneObject* go, const std::string& parameterName, bool value) {
  if (!go) return;
  // Passing true takes in inactive children. Unlike the TrySet functions, this asks only that the
  // parameter exists, not that the animator is active.
  for (const auto& animator : go->GetComponentsInChildren<Animator>(true))
    if (ContainsParam(*animator, parameterName)) animator->SetBool(parameterName, value);
}

void SetAnimatorTriggerInChildren(SceneObject* go, const std::string& triggerName) {
  if (!go) return;
  for (const auto& animator : go->GetComponentsInChildren<Animator>(true))
    if (ContainsParam(*animator, triggerName)) animator->SetTrigger(triggerName);
}

// --- text ----------------------------------------------------------------------

std::vector<std::int32_t> AllIndexesOf(std::string_view source, std::string_view value,
                                       System::StringComparison comparisonType) {
  if (value.empty()) throw System::ArgumentException("The string to find should not be empty.", "value");
  std::vector<std::int32_t> indexes;
  // The increment moves one past the last match, not past its whole length, so overlapping matches
  // are listed: "aa" in "aaa" gives 0 and 1.
  for (std::int32_t index = 0;; ++index) {
    index = System::IndexOf(source, value, index, comparisonType);
    if (index == -1) break;
    indexes.push_back(index);
  }
  return indexes;
}

// --- colours -------------------------------------------------------------------

std::string Hex(Eng::Color32 color) {
  // Two upper-case digits per channel, high half first: 200 is 12 * 16 + 8, so "C8". Alpha is not
  // written, so ToColor32 reads the text back as opaque.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t channel : {color.r, color.g, color.b}) {
    text.push_back(kDigits[channel >> 4]);
    text.push_back(kDigits[channel & 0xF]);
  }
  return text;
}

namespace {

// Returns -1 for anything that is not a hexadecimal digit, which ByteAt turns into a format error.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The byte written by the two hexadecimal digits at `start`.
int ByteAt(const std::u16string& text, std::size_t start) {
  // Checked before either digit is read, so text that is too short raises a range error and not a
  // read past the end.
  if (start + 2 > text.size())
    throw System::ArgumentOutOfRangeException("length", "Index and length must refer to a location within the string.");
  const int high = HexDigit(text[start]);
  const int low = HexDigit(text[start + 1]);
  if (high < 0 || low < 0) throw System::FormatException("Could not find any recognizable digits.");
  // "7F" gives 7 * 16 + 15 = 127.
  return high * 16 + low;
}

}  // namespace

Eng::Color ToColor32(const std::string& hex) {
  // Both markers are removed wherever they stand, not just in front. The match is on lower-case
  // "0x", so "0XFF8000" keeps its X and fails as a digit.
  const std::u16string text = System::ToUtf16(System::Replace(System::Replace(hex, "0x", ""), "#", ""));
  const int r = ByteAt(text, 0);
  const int g = ByteAt(text, 2);
  const int b = ByteAt(text, 4);
  // Alpha is read only when exactly eight units remain. With any other length of six or more, the
  // rest is ignored and the colour is opaque: "#FF8000" gives 255, 128, 0, 255 before scaling to
  // 0..1.
  const int a = text.size() == 8 ? ByteAt(text, 6) : 255;
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

// --- hierarchy, layers and rendering ---------------------------------------------

namespace {
void ForSubtree(SceneObject& go, const std::function<void(SceneObject&)>& action) {
  action(go);
  // Read after the action has run on the parent, so children that the action adds or removes
  // directly under it are taken into account.
  const auto children = go.TransformPtr()->ChildrenRaw();
  for (auto* child : children) ForSubtree(*child->Owner(), action);
}
}  // namespace

void SetLayerRecursively(SceneObject* go, int layerIndex) {
  if (!go) return;
  ForSubtree(*go, [layerIndex](SceneObject& o) { o.SetLayer(layerIndex); });
}

void SetSortingLayerRecursively(SceneObject* go, int sortingLayerNumber) {
  if (!go) return;
  // Includes inactive children, so objects shown later already have the right layer.
  for (const auto& renderer : go->GetComponentsInChildren<Renderer>(true))
    renderer->SetSortingLayerID(sortingLayerNumber);
}

void SetSortingOrderRecursively(SceneObject* go, int sortingLayerNumber, int sortingOrder) {
  if (!go) return;
  for (const auto& renderer : go->GetComponentsInChildren<Renderer>(true)) {
    renderer->SetSortingLayerID(sortingLayerNumber);
    renderer->SetSortingOrder(sortingOrder);
  }
}

std::optional<SortingOrders> SetSortingOrderRecursivelyWithOffset(SceneObject* go,
                                                                  const std::string& sortingLayerName,
                                                                  int baseSortingOrder) {
  if (!go) return std::nullopt;
  // Keeps the orders from before the change so a caller can put them back; the old layer names are
  // not recorded. An object without renderers gives an empty record, while a null object gives
  // nullopt.
  SortingOrders oldOrders;
  const auto renderers = go->GetComponentsInChildren<Renderer>(true);
  int lowest = std::numeric_limits<int>::max();
  // The lowest order must be known before any is rewritten, hence two passes.
  for (const auto& renderer : renderers) lowest = std::min(lowest, renderer->SortingOrder());
  for (const auto& renderer : renderers) {
    const int old = renderer->SortingOrder();
    oldOrders.Add(renderer, old);
    renderer->SetSortingLayerName(sortingLayerName);
    // Keeps the spacing between renderers while moving the lowest to the base: orders 3, 5 and 9
    // with base 100 become 100, 102 and 106.
    renderer->SetSortingOrder(baseSortingOrder + old - lowest);
  }
  return oldOrders;
}

Eng::Bounds GetBounds(SceneObject* go, bool includeInactive, bool includeParticleRenderers,
                           const std::optional<std::string>& notIncludeWithTag) {
  if (!go) throw System::ArgumentNullException("go");
  std::vector<Eng::Handle<Renderer>> kept;
  for (const auto& renderer : go->GetComponentsInChildren<Renderer>(includeInactive)) {
    if (!includeParticleRenderers && dynamic_cast<Eng::ParticleSystemRenderer*>(renderer.Get())) continue;
    // Compares the tag of the renderer's own object, so untagged children below a tagged object
    // still count.
    if (notIncludeWithTag && renderer->Owner()->Tag() == *notIncludeWithTag) continue;
    kept.push_back(renderer);
  }
  // Also reached when renderers exist but the filters dropped them all.
  if (kept.empty()) throw System::NotSupportedException(kNoRendererText);
  // Grows from the first real box, because starting with an empty one would draw the world origin
  // in.
  Eng::Bounds bounds = kept.front()->Bounds();
  for (std::size_t i = 1; i < kept.size(); ++i) bounds.Encapsulate(kept[i]->Bounds());
  return bounds;
}

std::string GetFullName(const SceneObject& go) {
  std::string name;
  // Every name gets a slash in front, so the path starts with one: "/Root/Child", where
  // EngineExtensions::GetFullPath gives "Root/Child".
  for (const Eng::Transform* t = go.TransformPtr(); t; t = t->ParentPtr()) name = "/" + t->Owner()->Name() + name;
  return name;
}

Tweening::SequencePtr DoFadeRenderer(SceneObject* go, float from, float to, float time) {
  if (!go) return nullptr;
  const auto renderers = go->GetComponentsInChildren<Renderer>(false);
  // Callers must expect null here as well as for a null object; inactive renderers are not
  // collected, so a fully hidden subtree ends here.
  if (renderers.empty()) return nullptr;
  auto sequence = Tweening::NewSequence();
  for (const auto& renderer : renderers) {
    Eng::Handle<Renderer> target = renderer;
    // Joined, not appended, so all renderers fade together and the sequence lasts for one fade
    // time.
    sequence->Join(Tweening::Virtual(from, to, time, [target](float v) {
      // The renderer may be destroyed while the tween is still running, so the handle is tested on
      // each update.
      if (!target) return;
      // The value drives red, green and blue with alpha fixed at 1, so this fades between black
      // and white tint, not transparency.
      target->GetMaterial()->SetColor("_Color", Eng::Color(v, v, v, 1.0f));
    }));
  }
  return sequence;
}

// --- rect transforms -------------------------------------------------------------

Eng::Vector2 GetSize(const Eng::RectTransform& trans) {
  const auto rect = trans.Rect();
  return {rect.Width(), rect.Height()};
}
float GetWidth(const Eng::RectTransform& trans) { return trans.Rect().Width(); }
float GetHeight(const Eng::RectTransform& trans) { return trans.Rect().Height(); }

void SetSize(Eng::RectTransform& trans, Eng::Vector2 newSize) {
  // The size change is split by the pivot so that the pivot stays in place. Growing from width 100
  // to 160 with pivot x 0.25 moves the left edge out by 15 and the right edge by 45.
  const Eng::Vector2 old = GetSize(trans);
  const Eng::Vector2 d{newSize.x - old.x, newSize.y - old.y};
  const Eng::Vector2 p = trans.Pivot();
  const Eng::Vector2 offsetMin = trans.OffsetMin();
  trans.SetOffsetMin({offsetMin.x - d.x * p.x, offsetMin.y - d.y * p.y});
  const Eng::Vector2 offsetMax = trans.OffsetMax();
  trans.SetOffsetMax({offsetMax.x + d.x * (1.0f - p.x), offsetMax.y + d.y * (1.0f - p.y)});
}

// Passes the current height back in, so its difference is zero and the vertical offsets keep their
// values.
void SetWidth(Eng::RectTransform& trans, float newSize) { SetSize(trans, {newSize, GetHeight(trans)}); }
void SetHeight(Eng::RectTransform& trans, float newSize) { SetSize(trans, {GetWidth(trans), newSize}); }

void SetPivotAndAnchors(Eng::RectTransform& trans, Eng::Vector2 aVec) {
  // With both anchors on one point the rect no longer stretches with its parent.
  trans.SetPivot(aVec);
  trans.SetAnchorMin(aVec);
  trans.SetAnchorMax(aVec);
}

namespace {
void SetLocalXY(Eng::RectTransform& trans, float x, float y) {
  // Keeps the local z, so the placement functions below move the rect only within its parent's
  // plane.
  trans.SetLocalPosition({x, y, trans.LocalPosition().z});
}
}  // namespace

void SetPositionOfPivot(Eng::RectTransform& trans, Eng::Vector2 newPos) {
  SetLocalXY(trans, newPos.x, newPos.y);
}

void SetLeftBottomPosition(Eng::RectTransform& trans, Eng::Vector2 newPos) {
  const auto p = trans.Pivot();
  const auto size = GetSize(trans);
  // The local position is that of the pivot, so the corner is offset by the part of the size
  // between them. For a 200 x 100 rect with a central pivot, a corner at (0, 0) puts the pivot at
  // (100, 50).
  SetLocalXY(trans, newPos.x + p.x * size.x, newPos.y + p.y * size.y);
}

void SetLeftTopPosition(Eng::RectTransform& trans, Eng::Vector2 newPos) {
  const auto p = trans.Pivot();
  const auto size = GetSize(trans);
  // From a top edge the pivot lies below by the remaining share of the height: the same rect and
  // corner give (100, -50).
  SetLocalXY(trans, newPos.x + p.x * size.x, newPos.y - (1.0f - p.y) * size.y);
}

void SetRightBottomPosition(Eng::RectTransform& trans, Eng::Vector2 newPos) {
  const auto p = trans.Pivot();
  const auto size = GetSize(trans);
  SetLocalXY(trans, newPos.x - (1.0f - p.x) * size.x, newPos.y + p.y * size.y);
}

void SetRightTopPosition(Eng::RectTransform& trans, Eng::Vector2 newPos) {
  const auto p = trans.Pivot();
  const auto size = GetSize(trans);
  // Both shares are subtracted here, giving (-100, -50) for that rect.
  SetLocalXY(trans, newPos.x - (1.0f - p.x) * size.x, newPos.y - (1.0f - p.y) * size.y);
}

Eng::Bounds GetBounds(const Eng::RectTransform& trans) {
  // Two opposite corners, bottom left and top right, are enough for a rect that is not rotated.
  // The centre's z is set to 0 whatever the rect's depth.
  const auto corners = trans.GetWorldCorners();
  const Eng::Vector3& bl = corners[0];
  const Eng::Vector3& tr = corners[2];
  return Eng::Bounds({(bl.x + tr.x) / 2.0f, (bl.y + tr.y) / 2.0f, 0.0f},
                          {tr.x - bl.x, tr.y - bl.y, tr.z - bl.z});
}

// --- scenes and events -------------------------------------------------------------

std::vector<Eng::Scene> GetLoadedScnes() {
  std::vector<Eng::Scene> scenes;
  const int count = Eng::SceneManager::SceneCount();
  for (int i = 0; i < count; ++i) scenes.push_back(Eng::SceneManager::GetSceneAt(i));
  return scenes;
}

void DelayedInvoke(Eng::EngineEvent<>* engineEvent, float delay, std::function<void()> callBack,
                   const Eng::Object* owner) {
  // Checked now, so a null event fails at the caller and not later inside the tween.
  if (!engineEvent) throw System::ArgumentNullException("engineEvent");
  // The event is held by plain pointer, so it must outlive the delay. The callback is moved into
  // the call and runs after the event's listeners.
  auto call = Tweening::DelayedCall(
      delay,
      [engineEvent, callBack = std::move(callBack)] {
        engineEvent->Invoke();
        if (callBack) callBack();
      },
      true);
  // Without an owner the call carries no target, so it cannot be found through one.
  if (owner) call->SetTarget(owner);
}

}  // namespace Halcyra::Lib::Extensions::Extensions
