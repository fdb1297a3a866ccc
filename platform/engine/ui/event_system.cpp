/*
 * Turns each frame's touches and mouse state into pointer events on scene objects. A hook in the
 * Input phase runs Process on the current event system, which updates one record per pointer,
 * ranks the raycasters' hits, and then handles press and release, hover and drag in that order.
 * Those steps communicate through the record, so their order matters: the raycast must be fresh
 * before a press is judged, and a press clears the delta that the drag step reads. Handlers can
 * change the scene or disable the system, so state is read again between steps.
 */
#include "platform/engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

namespace {

// Kept once per device. The pointers do not own anything: OnEnable adds an entry and OnDisable
// must take it out again.
struct EventSystemList {
  bool hooked = false;
  std::vector<EventSystem*> systems;       // enabled, in enable order
  std::vector<BaseRaycaster*> raycasters;  // enabled, in enable order
};

// The first call for a device also installs the hook, and the flag keeps later calls from adding a
// second one, which would process the input twice a frame. The hook looks up the current system on
// each run, so systems may come and go.
EventSystemList& List(Device& device) {
  auto& list = device.Slot<EventSystemList>();
  if (!list.hooked) {
    list.hooked = true;
    InputState::Of(device);  // the input state's own hook runs first
    device.AddPhaseHook(FramePhase::Input, [](Device&) {
      if (EventSystem* system = EventSystem::Current()) system->Process();
    });
  }
  return list;
}
EventSystemList& List() { return List(Device::Current()); }

// Keeps enable order and refuses duplicates; a raycaster listed twice would report its hits twice.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveAll(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

SceneObject* ParentOf(SceneObject* o) {
  Transform* p = o->TransformPtr()->ParentPtr();
  return p ? p->Owner() : nullptr;
}

// Finds the deepest object that is at or above both. An object counts as its own ancestor, so for
// a parent and its child the answer is the parent. Gives null when either is null or they sit in
// separate trees.
SceneObject* FindCommonRoot(SceneObject* a, SceneObject* b) {
  if (!a || !b) return nullptr;
  for (SceneObject* x = a; x; x = ParentOf(x))
    for (SceneObject* y = b; y; y = ParentOf(y))
      if (x == y) return x;
  return nullptr;
}

}  // namespace

// --- ranking -------------------------------------------------------------------

bool RaycastComparer(const RaycastResult& a, const RaycastResult& b) {
  // Camera and priority are compared only between two different live raycasters. Hits from the
  // same one go straight to the sorting values below.
  BaseRaycaster* ma = a.module.Get();
  BaseRaycaster* mb = b.module.Get();
  if (ma != mb && ma && mb) {
    Camera* ca = ma->EventCamera();
    Camera* cb = mb->EventCamera();
    if ((ca == nullptr) != (cb == nullptr)) return ca == nullptr;  // overlays first
    if (ca && cb && ca->Depth() != cb->Depth()) return ca->Depth() > cb->Depth();
    if (ma->SortOrderPriority() != mb->SortOrderPriority())
      return ma->SortOrderPriority() > mb->SortOrderPriority();
    if (ma->RenderOrderPriority() != mb->RenderOrderPriority())
      return ma->RenderOrderPriority() > mb->RenderOrderPriority();
  }
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  if (a.depth != b.depth) return a.depth > b.depth;
  if (a.distance != b.distance) return a.distance < b.distance;
  return a.index < b.index;
}

// --- pointer data ----------------------------------------------------------------

Camera* PointerEventData::PressEventCamera() const {
  BaseRaycaster* m = _pressRaycast.module.Get();
  return m ? m->EventCamera() : nullptr;
}

Camera* PointerEventData::EnterEventCamera() const {
  BaseRaycaster* m = _currentRaycast.module.Get();
  return m ? m->EventCamera() : nullptr;
}

// --- execution -------------------------------------------------------------------

namespace ExecuteEvents::detail {

// Components that are not Behaviours have no enabled state to test here, so they receive events
// whenever their object does.
bool ShouldSendToComponent(const Component* component) {
  if (auto* behaviour = dynamic_cast<const Behaviour*>(component))
    return behaviour->IsActiveAndEnabled();
  return true;
}

// Must be called from inside a catch block, since it picks up the exception being handled there.
void ReportHandlerFailure(const Component* component) {
  Debug::LogException(std::current_exception(), component);
}

}  // namespace ExecuteEvents::detail

// --- raycasters --------------------------------------------------------------------

void BaseRaycaster::OnEnable() { AddOnce(List(OwnerDevice()).raycasters, this); }
void BaseRaycaster::OnDisable() { RemoveAll(List(OwnerDevice()).raycasters, this); }

Camera* Physics2DRaycaster::EventCamera() const {
  auto camera = GetComponent<Camera>();
  return camera.Get();
}

// Bitwise and of two layer masks: camera 0b0110 with event mask 0b0011 leaves 0b0010. Without a
// camera the result is -1, every bit set.
int Physics2DRaycaster::FinalEventMask() const {
  Camera* camera = EventCamera();
  return camera ? camera->CullingMask() & _eventMask : -1;
}

void Physics2DRaycaster::Raycast(const PointerEventData& eventData,
                                 std::vector<RaycastResult>& results) {
  Camera* camera = EventCamera();
  if (!camera || !camera->IsActiveAndEnabled()) return;
  const Vector2 pos = eventData.Position();
  const Rect px = camera->PixelRect();
  // The edges count as inside. A pointer outside the camera's pixel rectangle gives no hits, so
  // cameras covering different parts of the screen do not pick up each other's pointers.
  if (pos.x < px.XMin() || pos.x > px.XMax() || pos.y < px.YMin() || pos.y > px.YMax()) return;
  const Ray ray = camera->ScreenPointToRay(Vector3(pos.x, pos.y, 0.0f));
  const float clip = camera->FarClipPlane() - camera->NearClipPlane();
  const float cameraZ = camera->Owner()->TransformPtr()->Position().z;
  for (const RaycastHit2D& hit : Physics2D::GetRayIntersectionAll(ray, clip, FinalEventMask())) {
    SceneObject* object = hit.collider->Owner();
    RaycastResult r;
    r.sceneObject = Handle<SceneObject>(object);
    r.module = Handle<BaseRaycaster>(this);
    const float objectZ = object->TransformPtr()->Position().z;
    // Depth along z only, not the length of the ray: a camera at z -10 and an object at z 2 give
    // 12.
    r.distance = std::fabs(cameraZ - objectZ);
    // RaycastAll passes one shared list to all raycasters, so the index keeps counting across them
    // and settles ties in favour of the earlier hit.
    r.index = static_cast<float>(results.size());
    r.sortingLayer = SortingLayer::GetLayerValueFromName("Default");
    bool sorted = false;
    // The nearest enabled sorting group wins, even one on a distant ancestor, and it overrides the
    // object's own renderer.
    for (SceneObject* o = object; o && !sorted; o = ParentOf(o)) {
      if (auto group = o->GetComponent<SortingGroup>(); group && group->Enabled()) {
        r.sortingLayer = group->SortingLayerValue();
        r.sortingOrder = group->SortingOrder();
        sorted = true;
      }
    }
    if (!sorted) {
      if (auto renderer = object->GetComponent<Renderer>()) {
        r.sortingLayer = renderer->SortingLayerValue();
        r.sortingOrder = renderer->SortingOrder();
      }
    }
    r.worldPosition = Vector3(hit.point.x, hit.point.y, objectZ);
    r.worldNormal = Vector3(hit.normal.x, hit.normal.y, 0.0f);
    r.screenPosition = pos;
    results.push_back(std::move(r));
  }
}

// --- the event system ---------------------------------------------------------------

EventSystem* EventSystem::Current() {
  for (EventSystem* system : List().systems)
    if (system->IsAlive() && system->IsActiveAndEnabled()) return system;
  return nullptr;
}

void EventSystem::OnEnable() { AddOnce(List(OwnerDevice()).systems, this); }

void EventSystem::OnDisable() {
  RemoveAll(List(OwnerDevice()).systems, this);
  // The records are moved out before any exit handler runs, so a handler that touches the pointer
  // map cannot upset this loop.
  auto pointers = std::move(_pointers);
  _pointers.clear();
  for (auto& [id, data] : pointers) HandlePointerExitAndEnter(data, nullptr);
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& results) const {
  results.clear();
  // Iterates over a copy, so enabling or disabling a raycaster during the loop does not invalidate
  // it.
  auto raycasters = List(OwnerDevice()).raycasters;
  for (BaseRaycaster* r : raycasters)
    if (r->IsAlive() && r->IsActiveAndEnabled()) r->Raycast(eventData, results);
  std::stable_sort(results.begin(), results.end(), RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto data = GetPointerData(pointerId);
  return data && data->PointerEnter();
}

PointerEventDataPtr EventSystem::GetPointerData(int pointerId) const {
  auto it = _pointers.find(pointerId);
  return it == _pointers.end() ? nullptr : it->second;
}

// Creates the record on first use. The reference points into the map, so callers that go on to run
// handlers copy the shared pointer to keep the record alive if the map is cleared.
PointerEventDataPtr& EventSystem::Data(int pointerId) {
  auto& data = _pointers[pointerId];
  if (!data) data = std::make_shared<PointerEventData>(pointerId);
  return data;
}

void EventSystem::UpdateRaycast(const PointerEventDataPtr& data) {
  std::vector<RaycastResult> results;
  RaycastAll(*data, results);
  RaycastResult first;
  for (auto& r : results) {
    // Takes the best-ranked hit whose object still exists. When there is none, the empty result is
    // stored, which later steps read as the pointer being over nothing.
    if (r.sceneObject) {
      first = r;
      break;
    }
  }
  data->SetPointerCurrentRaycast(first);
}

void EventSystem::SetSelectedGameObject(Handle<SceneObject> object) {
  using namespace ExecuteEvents;
  if (_selectionGuard) return;
  if (object.Get() == _selected.Get() && static_cast<bool>(object) == static_cast<bool>(_selected))
    return;
  _selectionGuard = true;
  // Releases the guard on every way out of the function; left set, it would block all later
  // selection changes.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{_selectionGuard};
  auto data = std::make_shared<BaseEventData>();
  // During OnDeselect the old object is still the selected one; during OnSelect the new one
  // already is.
  Execute<IDeselectHandler>(_selected.Get(), [&](IDeselectHandler& h) { h.OnDeselect(data); });
  _selected = std::move(object);
  Execute<ISelectHandler>(_selected.Get(), [&](ISelectHandler& h) { h.OnSelect(data); });
}

void EventSystem::SendUpdateEventToSelectedObject() {
  SceneObject* selected = _selected.Get();
  if (!selected) return;
  auto data = std::make_shared<BaseEventData>();
  ExecuteEvents::Execute<IUpdateSelectedHandler>(
      selected, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
}

void EventSystem::DeselectIfSelectionChanged(SceneObject* pressed) {
  // Looks up the parent chain, so pressing a label inside the selected button finds the button and
  // keeps the selection. Pressing empty space finds none and clears it.
  SceneObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(pressed);
  if (handler != _selected.Get()) SetSelectedGameObject(nullptr);
}

void EventSystem::Process() {
  SendUpdateEventToSelectedObject();
  // The handlers just called may have disabled or destroyed this system, so the check is repeated
  // here and before each pointer.
  if (!IsAlive() || !IsActiveAndEnabled()) return;
  auto& input = InputState::Of(OwnerDevice());
  const auto touches = input.Touches();
  for (const Touch& t : touches) {
    if (!IsAlive() || !IsActiveAndEnabled()) return;
    const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    ProcessTouch(t.fingerId, t.position, t.phase == TouchPhase::Began, released);
  }
  if (input.MousePresent() && IsAlive() && IsActiveAndEnabled()) ProcessMouse();
}

void EventSystem::ProcessTouch(int fingerId, Vector2 position, bool pressed, bool released) {
  PointerEventDataPtr data = Data(fingerId);
  // A new touch has no earlier position, so its delta is zero. Later frames subtract: from (100,
  // 50) to (103, 54) gives (3, 4).
  if (pressed) {
    data->SetPosition(position);
    data->SetDelta(Vector2());
  } else {
    data->SetDelta(position - data->Position());
    data->SetPosition(position);
  }
  data->SetButton(InputButton::Left);
  UpdateRaycast(data);
  ProcessPress(data, pressed, released, true);
  if (!released) {
    ProcessMove(data);
    ProcessDrag(data);
  } else {
    // Erases only the same record. A handler may have disabled the system, which empties the map,
    // and another record could since have taken this id.
    auto it = _pointers.find(fingerId);
    if (it != _pointers.end() && it->second == data) _pointers.erase(it);
  }
}

void EventSystem::ProcessMouse() {
  auto& input = InputState::Of(OwnerDevice());
  const Vector2 position = input.MouseScreenPosition();
  for (int button = 0; button < 3; ++button) {
    if (!IsAlive() || !IsActiveAndEnabled()) return;
    // Buttons 0, 1 and 2 become ids -1, -2 and -3, so the default id of IsPointerOverGameObject
    // asks about the left button.
    const int id = -(button + 1);
    PointerEventDataPtr data = Data(id);
    data->SetDelta(position - data->Position());
    data->SetPosition(position);
    data->SetButton(static_cast<InputButton>(button));
    UpdateRaycast(data);
    ProcessPress(data, input.MouseDown(button), input.MouseUp(button), false);
    // Only the left button's record follows the hover each frame; otherwise one mouse move would
    // raise enter and exit three times.
    if (button == 0) ProcessMove(data);
    ProcessDrag(data);
  }
}

// Press comes before release, so a tap that begins and ends within one frame still gets its down,
// up and click.
void EventSystem::ProcessPress(const PointerEventDataPtr& data, bool pressed, bool released,
                               bool touch) {
  using namespace ExecuteEvents;
  SceneObject* current = data->PointerCurrentRaycast().sceneObject.Get();
  if (pressed) {
    data->SetEligibleForClick(true);
    data->SetDelta(Vector2());
    data->SetDragging(false);
    data->SetUseDragThreshold(true);
    data->SetPressPosition(data->Position());
    data->SetPointerPressRaycast(data->PointerCurrentRaycast());
    if (data->PointerEnter().Get() != current) HandlePointerExitAndEnter(data, current);
    if (data->Button() == InputButton::Left) DeselectIfSelectionChanged(current);

    SceneObject* newPressed = ExecuteHierarchy<IPointerDownHandler>(
        current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // With no pointer-down handler, the click handler's object becomes the press target, so the
    // release can still match it.
    if (!newPressed) newPressed = GetEventHandler<IPointerClickHandler>(current);

    const float time = OwnerDevice().Clock().UnscaledTime();
    // Must run before the press target is stored below, which overwrites LastPress. Two presses on
    // the same target at 1.00 s and 1.25 s count 1 and then 2; a second press at 1.40 s would
    // count 1 again. Unscaled time keeps this independent of the game's time scale.
    if (newPressed && newPressed == data->LastPress().Get() &&
        time - data->ClickTime() < 0.3f) {
      data->SetClickCount(data->ClickCount() + 1);
    } else {
      data->SetClickCount(1);
    }
    data->SetClickTime(time);
    if (data->PointerPress().Get() != newPressed) {
      data->SetLastPress(data->PointerPress());
      data->SetPointerPress(Handle<SceneObject>(newPressed));
    }
    data->SetRawPointerPress(Handle<SceneObject>(current));

    SceneObject* drag = GetEventHandler<IDragHandler>(current);
    data->SetPointerDrag(Handle<SceneObject>(drag));
    if (drag)
      Execute<IInitializePotentialDragHandler>(
          drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  }

  if (released) {
    SceneObject* press = data->PointerPress().Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Read again because the pointer-up handler may have changed the record or removed objects.
    current = data->PointerCurrentRaycast().sceneObject.Get();
    SceneObject* clickHandler = GetEventHandler<IPointerClickHandler>(current);
    press = data->PointerPress().Get();
    // Pressing a button and releasing over its child label still clicks, as the lookup climbs to
    // the button. Releasing over another button does not.
    if (press && press == clickHandler && data->EligibleForClick())
      Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data->PointerDrag() && data->Dragging())
      ExecuteHierarchy<IDropHandler>(current, [&](IDropHandler& h) { h.OnDrop(data); });
    data->SetEligibleForClick(false);
    if (data->PointerPress()) {
      data->SetLastPress(data->PointerPress());
      data->SetPointerPress(nullptr);
    }
    data->SetRawPointerPress(nullptr);
    if (SceneObject* drag = data->PointerDrag().Get(); drag && data->Dragging())
      Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data->SetDragging(false);
    data->SetPointerDrag(nullptr);
    // A lifted finger hovers over nothing, so everything is exited. The mouse stays on screen and
    // enters whatever is under it now.
    if (touch) {
      HandlePointerExitAndEnter(data, nullptr);
    } else if (current != data->PointerEnter().Get()) {
      HandlePointerExitAndEnter(data, nullptr);
      HandlePointerExitAndEnter(data, current);
    }
  }
}

void EventSystem::ProcessMove(const PointerEventDataPtr& data) {
  HandlePointerExitAndEnter(data, data->PointerCurrentRaycast().sceneObject.Get());
}

void EventSystem::ProcessDrag(const PointerEventDataPtr& data) {
  using namespace ExecuteEvents;
  // The press step zeroes the delta and the release step clears the drag target, so neither of
  // those frames normally drags.
  if (!data->IsPointerMoving() || !data->PointerDrag()) return;
  if (!data->Dragging()) {
    const float threshold = static_cast<float>(_pixelDragThreshold);
    // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 36 + 64 =
    // 100 and starts the drag.
    const bool start = !data->UseDragThreshold() ||
                       (data->PressPosition() - data->Position()).SqrMagnitude() >=
                           threshold * threshold;
    if (start) {
      Execute<IBeginDragHandler>(data->PointerDrag().Get(),
                                 [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
      // Set after the call, so Dragging is still false inside OnBeginDrag.
      data->SetDragging(true);
    }
  }
  if (!data->Dragging()) return;
  // Dragging a list by a button inside it releases the button and cancels its click. Later frames
  // find no press target, so pointer up is not sent again.
  if (data->PointerPress().Get() != data->PointerDrag().Get()) {
    Execute<IPointerUpHandler>(data->PointerPress().Get(),
                               [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data->SetEligibleForClick(false);
    if (data->PointerPress()) {
      data->SetLastPress(data->PointerPress());
      data->SetPointerPress(nullptr);
    }
    data->SetRawPointerPress(nullptr);
  }
  Execute<IDragHandler>(data->PointerDrag().Get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

// Moves the hover from the old object to the new one, exiting from the inside out and then
// entering from the new object upwards. Objects at or above the common root stay hovered and hear
// nothing: going from A/B to A/C exits B and enters C, while A is left alone. A null target exits
// everything.
void EventSystem::HandlePointerExitAndEnter(const PointerEventDataPtr& data,
                                            SceneObject* newEnter) {
  using namespace ExecuteEvents;
  auto& hovered = data->Hovered();
  SceneObject* oldEnter = data->PointerEnter().Get();
  if (!newEnter || !oldEnter) {
    // Works on a copy with the record's list already emptied, since handlers can reach that list.
    auto list = hovered;
    hovered.clear();
    for (auto& h : list)
      Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    if (!newEnter) {
      data->SetPointerEnter(nullptr);
      return;
    }
    oldEnter = nullptr;
  }
  if (oldEnter == newEnter) return;
  SceneObject* root = FindCommonRoot(oldEnter, newEnter);
  for (SceneObject* o = oldEnter; o && o != root; o = ParentOf(o)) {
    Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    // Also drops handles whose object no longer exists.
    hovered.erase(std::remove_if(hovered.begin(), hovered.end(),
                                 [o](const Handle<SceneObject>& h) { return h.Get() == o || !h; }),
                  hovered.end());
  }
  // Updated between the two loops, so exit handlers still see the old object and enter handlers
  // see the new one.
  data->SetPointerEnter(Handle<SceneObject>(newEnter));
  for (SceneObject* o = newEnter; o && o != root; o = ParentOf(o)) {
    Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
    hovered.emplace_back(o);
  }
}

}  // namespace Eng
