#pragma once
// The application's shared extension operations (a stateless static class,
// so a namespace; each operation takes what it extends first): animator
// parameter guards, collection helpers, colour texts, event-trigger wiring,
// recursive layer and sorting settings, render bounds, rect-transform sizing
// and corner placement, scene searches, a delayed event call and a renderer
// fade.
//
// Absent arguments: a scene object that may be none is a pointer (the
// recursive operations do nothing for none); a collection that may be none
// is a pointer, shared_ptr or optional of the container; a callback that may
// be none is an empty std::function or a null function pointer.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/collections/array_ext.h"
#include "core/collections/ordered_map.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/object.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/equality.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"

namespace Halcyra::Lib::Extensions::Extensions {

// ---------------------------------------------------------------------------
// Animator parameters. A parameter is present when the animator's controller
// lists one of that name (ordinal) or of that name hash.
// ---------------------------------------------------------------------------

bool ContainsParam(const Eng::Animator& animator, const std::string& paramName);
bool ContainsParam(const Eng::Animator& animator, std::int32_t paramNameHash);
// When the animator is active and enabled and the parameter present: sets
// it and returns true; otherwise false and nothing is set.
bool TrySetFloat(Eng::Animator& animator, const std::string& paramName, float value);
bool TrySetFloat(Eng::Animator& animator, std::int32_t paramNameHash, float value);
bool TrySetTrigger(Eng::Animator& animator, std::int32_t paramNameHash);
bool TrySetBool(Eng::Animator& animator, std::int32_t paramNameHash, bool value);
// Layer 0 plays the named state and its normalized time (loops counted) is
// at most maxNormalizedTime.
bool IsPlayingStateLessThan(const Eng::Animator& animator, const std::string& stateName,
                            float maxNormalizedTime);
// Every animator of the object and its descendants (inactive ones too), in
// hierarchy order, that has the parameter: the bool is set, or the trigger.
void SetAnimatorParameterInChildren(Eng::SceneObject* go, const std::string& parameterName,
                                    bool value);
void SetAnimatorTriggerInChildren(Eng::SceneObject* go, const std::string& triggerName);

// ---------------------------------------------------------------------------
// Collections and text. Key equality is System::DefaultEquals.
// ---------------------------------------------------------------------------

namespace detail {

template <class S>
const auto* SourceOf(const S& source) {
  if constexpr (Quarn::Collections::ArrayExt::NullableSource<S>) {
    return Quarn::Collections::ArrayExt::Target(source);
  } else {
    return &source;
  }
}

template <class F>
bool IsNullCallback(const F& f) {
  if constexpr (std::is_pointer_v<F> || std::is_null_pointer_v<F>) {
    return f == nullptr;
  } else if constexpr (requires { static_cast<bool>(f); }) {
    return !static_cast<bool>(f);
  } else {
    return false;
  }
}

template <class C, class G>
using KeyOf = std::remove_cvref_t<
    std::invoke_result_t<const G&, const Quarn::Collections::ArrayExt::detail::ElementOf<const C>&>>;

// The reference test of a generic "is not null": engine handles by their
// reference (a destroyed object still counts), pointers, shared pointers and
// optionals by emptiness; other values are never null.
template <class T>
bool IsNullReference(const T& item) {
  if constexpr (requires { item.IsAssigned(); }) {
    return !item.IsAssigned();
  } else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
    return item == nullptr;
  } else if constexpr (requires { item.has_value(); }) {
    return !item.has_value();
  } else if constexpr (requires { item == nullptr; }) {
    return item == nullptr;
  } else {
    return false;
  }
}

// The default comparer: -1, 0 or 1 by the key's own ordering.
struct DefaultComparer {
  template <class K>
  int operator()(const K& a, const K& b) const {
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
  }
};

// The comparer's answer; the default comparer for none.
template <class C, class K>
int Compare(const C& comparer, const K& a, const K& b) {
  if constexpr (std::is_null_pointer_v<C>) {
    (void)comparer;
    return DefaultComparer{}(a, b);
  } else {
    if (IsNullCallback(comparer)) return DefaultComparer{}(a, b);
    return static_cast<int>(comparer(a, b));
  }
}

template <class S, class F, class C>
auto ExtremeBy(const S& source, const F& selector, const C& comparer, int sign) {
  const auto* items = SourceOf(source);
  if (!items) throw System::ArgumentNullException("source");
  if (IsNullCallback(selector)) throw System::ArgumentNullException("selector");
  auto it = std::begin(*items);
  const auto end = std::end(*items);
  if (it == end) throw System::InvalidOperationException("Sequence contains no elements");
  using E = Quarn::Collections::ArrayExt::detail::ElementOf<const std::remove_pointer_t<decltype(items)>>;
  E best = *it;
  auto bestKey = selector(best);
  for (++it; it != end; ++it) {
    auto key = selector(*it);
    if (sign * Compare(comparer, key, bestKey) < 0) {
      best = *it;
      bestKey = std::move(key);
    }
  }
  return best;
}

}  // namespace detail

// True when no two elements have equal keys (true for an empty collection).
// None collection: ArgumentNullException "collection" (tested first); none
// getter: "getter".
template <class S, class G>
bool Unique(const S& collection, const G& getter) {
  const auto* items = detail::SourceOf(collection);
  if (!items) throw System::ArgumentNullException("collection");
  if (detail::IsNullCallback(getter)) throw System::ArgumentNullException("getter");
  for (const auto& element : *items) {
    const auto key = getter(element);
    int count = 0;
    for (const auto& other : *items) {
      const decltype(key) otherKey = getter(other);
      if (System::DefaultEquals(key, otherKey)) ++count;
    }
    if (count != 1) return false;
  }
  return true;
}

// Calls action once with the key of every group of more than one element;
// groups in order of their first element. None arguments:
// ArgumentNullException naming the first of "collection", "getter",
// "action" that is missing.
template <class S, class G, class A>
void ForEachNonUnique(const S& collection, const G& getter, const A& action) {
  const auto* items = detail::SourceOf(collection);
  if (!items) throw System::ArgumentNullException("collection");
  if (detail::IsNullCallback(getter)) throw System::ArgumentNullException("getter");
  if (detail::IsNullCallback(action)) throw System::ArgumentNullException("action");
  using K = detail::KeyOf<std::remove_pointer_t<decltype(items)>, G>;
  std::vector<std::pair<K, int>> groups;
  for (const auto& element : *items) {
    K key = getter(element);
    bool found = false;
    for (auto& group : groups) {
      if (System::DefaultEquals(group.first, key)) {
        ++group.second;
        found = true;
        break;
      }
    }
    if (!found) groups.emplace_back(std::move(key), 1);
  }
  for (const auto& group : groups)
    if (group.second > 1) action(group.first);
}

// Appends the item unless it is a null reference (see detail::IsNullReference).
// None collection: ArgumentNullException "collection".
template <class C, class T>
void AddIfNotNull(C* collection, const T& item) {
  if (!collection) throw System::ArgumentNullException("collection");
  if (!detail::IsNullReference(item)) collection->push_back(item);
}

// The element with the smallest key (ties keep the earliest). The comparer
// returns <0, 0, >0; none (or omitted) is the key's own ordering. Empty:
// InvalidOperationException "Sequence contains no elements"; none source:
// ArgumentNullException "source" (tested first); none selector: "selector".
template <class S, class F, class C = std::nullptr_t>
auto MinBy(const S& source, const F& selector, const C& comparer = nullptr) {
  return detail::ExtremeBy(source, selector, comparer, 1);
}
// The element with the largest key (ties keep the earliest); the same errors.
template <class S, class F, class C = std::nullptr_t>
auto MaxBy(const S& source, const F& selector, const C& comparer = nullptr) {
  return detail::ExtremeBy(source, selector, comparer, -1);
}

// Every start index (UTF-16 units) of value in source, ascending; overlapping
// matches included. An empty value: ArgumentException "The string to find
// should not be empty." ("value").
std::vector<std::int32_t> AllIndexesOf(std::string_view source, std::string_view value,
                                       System::StringComparison comparisonType);

// ---------------------------------------------------------------------------
// Colours and vectors
// ---------------------------------------------------------------------------

// "RRGGBB", upper-case; alpha is not written.
std::string Hex(Eng::Color32 color);
// Every "0x" and "#" removed; red, green, blue from the digit pairs at 0, 2
// and 4, alpha from the pair at 6 when exactly 8 characters are left (else
// 255); each channel / 255. Too short: ArgumentOutOfRangeException; not
// hexadecimal: FormatException.
Eng::Color ToColor32(const std::string& hex);
inline Eng::Vector3 ToVector3(float value) { return {value, value, value}; }

// ---------------------------------------------------------------------------
// Event triggers. The callback casts the event data to T (none passes as
// none; data of another type: InvalidCastException), then calls the handler
// when there is one.
// ---------------------------------------------------------------------------

namespace detail {
template <class T>
std::function<void(Eng::BaseEventDataPtr)> CastingCallback(std::function<void(std::shared_ptr<T>)> handler) {
  return [handler = std::move(handler)](Eng::BaseEventDataPtr data) {
    std::shared_ptr<T> typed;
    if (data) {
      typed = std::dynamic_pointer_cast<T>(data);
      if (!typed) {
        const Eng::BaseEventData& held = *data;
        throw System::InvalidCastException("Unable to cast object of type '" +
                                           System::FullTypeNameOf(typeid(held)) + "' to type '" +
                                           System::FullTypeNameOf(typeid(T)) + "'.");
      }
    }
    if (handler) handler(typed);
  };
}
}  // namespace detail

// None trigger: none. Otherwise a new entry of that kind with the casting
// callback, appended to the trigger's list (other entries of the kind stay).
template <class T>
std::shared_ptr<Eng::EventTrigger::Entry> AssignEventHandler(
    Eng::EventTrigger* eventTrigger, Eng::EventTriggerType triggerType,
    std::function<void(std::shared_ptr<T>)> handler) {
  if (!eventTrigger) return nullptr;
  auto entry = std::make_shared<Eng::EventTrigger::Entry>();
  entry->eventID = triggerType;
  entry->callback.AddListener(detail::CastingCallback<T>(std::move(handler)));
  eventTrigger->Triggers().push_back(entry);
  return entry;
}
// None trigger: nothing. Otherwise the casting callback joins the first
// entry of that kind (made and appended when there is none).
template <class T>
void JoinEventHandler(Eng::EventTrigger* eventTrigger, Eng::EventTriggerType triggerType,
                      std::function<void(std::shared_ptr<T>)> handler) {
  if (!eventTrigger) return;
  std::shared_ptr<Eng::EventTrigger::Entry> entry;
  for (const auto& e : eventTrigger->Triggers()) {
    if (e && e->eventID == triggerType) {
      entry = e;
      break;
    }
  }
  if (!entry) {
    entry = std::make_shared<Eng::EventTrigger::Entry>();
    entry->eventID = triggerType;
    eventTrigger->Triggers().push_back(entry);
  }
  entry->callback.AddListener(detail::CastingCallback<T>(std::move(handler)));
}

// ---------------------------------------------------------------------------
// Hierarchy, layers and rendering. The recursive operations visit the object
// and its descendants, inactive ones included.
// ---------------------------------------------------------------------------

void SetLayerRecursively(Eng::SceneObject* go, int layerIndex);
// Every renderer's sorting layer id.
void SetSortingLayerRecursively(Eng::SceneObject* go, int sortingLayerNumber);
// Every renderer's sorting layer id and sorting order.
void SetSortingOrderRecursively(Eng::SceneObject* go, int sortingLayerNumber, int sortingOrder);
// The renderers' orders shifted so the lowest becomes baseSortingOrder
// (spacing kept), on the named sorting layer; returns a new map of each
// renderer's old order. None object: none; no renderers: an empty map.
using SortingOrders = Quarn::Collections::OrderedMap<Eng::Handle<Eng::Renderer>, int>;
std::optional<SortingOrders> SetSortingOrderRecursivelyWithOffset(Eng::SceneObject* go,
                                                                  const std::string& sortingLayerName,
                                                                  int baseSortingOrder);
// The first renderer's world bounds grown by every other's: renderers of the
// object and its descendants (inactive ones with includeInactive), particle
// renderers only with includeParticleRenderers, none on an object tagged
// notIncludeWithTag. None object: ArgumentNullException "go"; no renderer
// left: NotSupportedException (the Russian text of kNoRendererText).
inline constexpr const char* kNoRendererText =
    "Невозможно определить размеры, т.к. нет ни одного Render'а";
Eng::Bounds GetBounds(Eng::SceneObject* go, bool includeInactive, bool includeParticleRenderers = true,
                           const std::optional<std::string>& notIncludeWithTag = std::nullopt);
// "/Root/Child/Leaf".
std::string GetFullName(const Eng::SceneObject& go);
// For every renderer of the object and its active descendants, a virtual
// float tween from `from` to `to` over `time` seconds, all joined in one
// sequence; each value v sets "_Color" of that renderer's own material to
// (v, v, v, 1) while the renderer lives. No renderer (or none object): none.
Tweening::SequencePtr DoFadeRenderer(Eng::SceneObject* go, float from, float to, float time);

// ---------------------------------------------------------------------------
// Rect transforms: w, h the local rectangle's size, p the pivot.
// ---------------------------------------------------------------------------

Eng::Vector2 GetSize(const Eng::RectTransform& trans);
float GetWidth(const Eng::RectTransform& trans);
float GetHeight(const Eng::RectTransform& trans);
// The pivot stays in place: offset min -= d * p, offset max += d * (1 - p).
void SetSize(Eng::RectTransform& trans, Eng::Vector2 newSize);
void SetWidth(Eng::RectTransform& trans, float newSize);
void SetHeight(Eng::RectTransform& trans, float newSize);
void SetPivotAndAnchors(Eng::RectTransform& trans, Eng::Vector2 aVec);
// Local positions (z kept) that put the pivot, or a corner, at newPos.
void SetPositionOfPivot(Eng::RectTransform& trans, Eng::Vector2 newPos);
void SetLeftBottomPosition(Eng::RectTransform& trans, Eng::Vector2 newPos);
void SetLeftTopPosition(Eng::RectTransform& trans, Eng::Vector2 newPos);
void SetRightBottomPosition(Eng::RectTransform& trans, Eng::Vector2 newPos);
void SetRightTopPosition(Eng::RectTransform& trans, Eng::Vector2 newPos);
// From the world corners: centre ((bl + tr) / 2 in x and y, z 0), size tr - bl.
Eng::Bounds GetBounds(const Eng::RectTransform& trans);

// ---------------------------------------------------------------------------
// Scenes and events
// ---------------------------------------------------------------------------

// Over the scene's roots in order: the first T in a root's subtree (inactive
// objects included); none when there is none.
template <class T>
Eng::Handle<T> TryFindInScene(const Eng::Scene& scene) {
  for (const auto& root : scene.GetRootObjects()) {
    if (!root) continue;
    if (auto found = root->template GetComponentInChildren<T>(true)) return found;
  }
  return nullptr;
}
// The loaded scenes by index 0 ... count - 1.
std::vector<Eng::Scene> GetLoadedScnes();
// After `delay` seconds of unscaled time: invokes the event, then callBack
// when given. None event: ArgumentNullException "engineEvent". The event
// must still exist then: when it belongs to an engine object, pass that
// object as owner, and the call is dropped if the owner goes first.
void DelayedInvoke(Eng::EngineEvent<>* engineEvent, float delay, std::function<void()> callBack = nullptr,
                   const Eng::Object* owner = nullptr);

}  // namespace Halcyra::Lib::Extensions::Extensions
