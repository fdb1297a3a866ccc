/*
 * Lets a child drag apples until the left tray holds one fewer and the right tray one more than
 * the middle tray. Pointer events act at once offline; online, the device that is not the slave
 * sends them as packets, and the packet handlers drive the same begin, move and drop methods. A
 * drag from a tray carries a fresh clone, while the basket keeps one hidden apple ready and gets
 * another after a drop. Both drags finish in OnDragEnd, and the counts it leaves in the trays are
 * what the check and the work on mistakes read.
 */
#include "classroom/activities/order_mathrack_trays/make_trays_one_more_one_less/math_make_trays_one_more_one_less.h"

#include <cmath>
#include <limits>

#include "classroom/activities/task_data.h"
#include "core/serialization/type_creator_stream.h"
#include "core/serialization/wire_type_table.h"
#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::EngineUtil;
using Quarn::Engine::TweenUtil;
using Quarn::Network::SendTarget;


// The sender is a target too and handles its packet inside the Send call. That is why the online
// branches of the pointer handlers send and do not move the apple themselves.
constexpr SendTarget kPacketTarget = SendTarget::All | SendTarget::ImmediateToMe;

// With a NaN or infinite x or y, no comparison in RemoveAppleFromTray would succeed, so a carried
// apple would appear without one leaving the tray.
bool Finite(Eng::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// The audio names are defaults. The template's {0} is filled in OnSecondFail with the number less
// one, so number 5 plays classroom_make_mathrack_oneLess_4.
MathMakeTraysOneMoreOneLess::MathMakeTraysOneMoreOneLess()
    : _youNeedToGiveApplesToMonkeysAudioName("Classroom_Math_Block2_Make_Trays_OneMoreOneLess_Mis1"),
      _letsCountApplesInCenterAudioName("Classroom_Math_Block2_Make_Trays_OneMoreOneLess_Mis2"),
      _andOneMoreAudioName("Classroom_Math_Block1_Choose_Bead_OneMoreOneLess_Mis1_2"),
      _excellentThisIsExactCountAudioName("Classroom_Math_Block1_Move_Apples_ByBubble_Mathrack_Mis2_2"),
      _letsPutApplesOnTheRightAudioName("Classroom_Math_Block2_Make_Trays_OneMoreOneLess_Mis2_1"),
      _nowLetSeeHowManyApplesLeftMonkeyWantsAudioName("Classroom_Math_Block2_Make_Trays_OneMoreOneLess_Mis2_2"),
      _whatNumberIsOneLessAudioName("Classroom_Math_Block2_Make_Trays_OneMoreOneLess_Mis2_3"),
      _someNumberIsOneLessThanAudioNameTemplate("classroom_make_mathrack_oneLess_{0}"),
      _letsPutApplesOnTheLeftAudioName("Classroom_Math_Block2_Make_Trays_OneMoreOneLess_Mis2_4") {
  _appleDragFromTrayPipe =
      Quarn::Network::NetworkPipe<>::Create<MathMakeTraysOneMoreOneLess, AppleDragFromTrayPacket>(&MathMakeTraysOneMoreOneLess::OnTrayPacket, kPacketTarget);
  _appleDragFromBasketPipe =
      Quarn::Network::NetworkPipe<>::Create<MathMakeTraysOneMoreOneLess, AppleDragFromBasketPacket>(&MathMakeTraysOneMoreOneLess::OnBasketPacket, kPacketTarget);
}

// Prepares what outlives a single try: the tray listeners, the list of drop targets and the
// factory for basket apples. CreateAppleFromBasket uses the index registered here, so this has to
// run before the first reset.
void MathMakeTraysOneMoreOneLess::Awake() {
  ClassroomActivityBase::Awake();
  // The number path stays hidden until OnSecondFail shows it.
  if (_mathPath) _mathPath->Owner()->SetActive(false);
  Eng::Handle<MathMakeTraysOneMoreOneLess> self(this);
  for (std::int32_t index : {kLeftTray, kRightTray}) {
    if (static_cast<std::size_t>(index) >= _trays.size() || !_trays[static_cast<std::size_t>(index)]) continue;
    auto trigger = EngineUtil::GetOrAddComponent<Trigger>(*_trays[static_cast<std::size_t>(index)]->Owner());
    // Fresh events discard listeners that were already on the trigger, so a press is not handled
    // twice.
    trigger->BeginDrag = Halcyra::Lib::Util::PointerEventDataEngineEvent{};
    trigger->Drag = Halcyra::Lib::Util::PointerEventDataEngineEvent{};
    trigger->EndDrag = Halcyra::Lib::Util::PointerEventDataEngineEvent{};
    trigger->BeginDrag.AddListener([self, index](Eng::PointerEventDataPtr e) {
      if (self) self->OnTrayBegin(index, e);
    });
    trigger->Drag.AddListener([self, index](Eng::PointerEventDataPtr e) {
      if (self) self->OnTrayDrag(index, e);
    });
    trigger->EndDrag.AddListener([self, index](Eng::PointerEventDataPtr e) {
      if (self) self->OnTrayEnd(index, e);
    });
  }
  // The middle tray is left out, so an apple released over it is thrown like one released beside
  // the trays. The left tray comes first and would win if the two colliders overlapped.
  _droppableTrays.clear();
  for (std::int32_t index : {kLeftTray, kRightTray})
    if (static_cast<std::size_t>(index) < _trays.size()) _droppableTrays.push_back(_trays[static_cast<std::size_t>(index)]);
  if (NetworkRegisterInstantiate) {
    // This callback is how a slave gets its basket apple, since ResetStateInternal and OnDragEnd
    // create none there.
    _createAppleFromBasketRPCIndex = NetworkRegisterInstantiate([self]() -> Eng::Handle<Eng::SceneObject> {
      return self ? self->CreateAppleFromBasket() : Eng::Handle<Eng::SceneObject>{};
    });
  } else {
    _createAppleFromBasketRPCIndex = -1;
  }
}

void MathMakeTraysOneMoreOneLess::OnShow(const ViewControllerPtr& viewController,
                                         const Eng::Handle<Descriptor>& config,
                                         const std::shared_ptr<Data::ClassroomActivityData>& data) {
  ClassroomActivityBase::OnShow(viewController, config, data);
  // The right tray needs number + 1 apples, and OnDragEnd refuses a tray that already holds
  // kTrayCapacity; the upper limit of kTrayCapacity - 1 therefore leaves the right tray exactly
  // full. The lower limit of 1 makes the left tray's goal 0.
  _number = GetPropertyInt("number", 0);
  if (_trays.size() != 3) ReportTaskData(this, "number", "the view has " + std::to_string(_trays.size()) + " trays, not 3");
  // The middle tray shows at most a full tray, and the left one must be able
  // to hold number - 1 apples.
  if (_number < 1 || _number > kTrayCapacity - 1)
    ReportTaskData(this, "number", std::to_string(_number) + " is outside 1.." + std::to_string(kTrayCapacity - 1));
}

// A missing tray or an index out of range counts as 0, so callers need no checks of their own and
// a press there starts no drag.
std::int32_t MathMakeTraysOneMoreOneLess::TrayCount(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _trays.size() || !_trays[static_cast<std::size_t>(index)]) return 0;
  return _trays[static_cast<std::size_t>(index)]->CurrentNumber();
}

void MathMakeTraysOneMoreOneLess::ResetStateInternal() {
  // Each device changes its own trays from the packets, so the trays are kept out of the
  // synchroniser.
  if (IsOnline && NetworkIgnoreSync)
    for (const auto& tray : _trays)
      if (tray) NetworkIgnoreSync(Eng::Handle<Eng::Object>(tray->Owner()));
  // Counts from left to right: number 5 gives 0, 5 and 0. The max below keeps a negative number
  // from reaching a tray.
  const std::int32_t counts[] = {0, _number, 0};
  for (std::size_t i = 0; i < _trays.size() && i < 3; ++i) {
    if (!_trays[i]) continue;
    _trays[i]->SetCurrentNumber(std::max(counts[i], 0));
    UpdateDiceNumber(*_trays[i]);
  }
  // The old basket apple and the packets held for it go before a new apple is made. Otherwise
  // CreateAppleFromBasket would replay packets of the previous try on the new apple.
  if (_appleDraggedFromBasket) EngineUtil::DestroyWithSceneObject(_appleDraggedFromBasket.Get());
  _heldBasketPackets.clear();
  _appleDraggedFromBasket = nullptr;
  if (!IsSlave) CreateAppleFromBasket();
}

// Records what can be seen, the label's text and the places of the active apples, and not just the
// counts. Two devices with equal counts but apples in different places therefore give different
// digests. Inactive apples are skipped before k advances, so they leave no gap in the numbering.
void MathMakeTraysOneMoreOneLess::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("number", _number);
  for (std::size_t i = 0; i < _trays.size(); ++i) {
    const auto& tray = _trays[i];
    if (!tray) continue;
    const std::string name = "tray[" + std::to_string(i) + "]";
    auto label = tray->Owner()->GetComponentInChildren<Eng::SceneRichTextLabel>(true);
    digest.Add(name + ".label", label ? label->Text() : std::string("(none)"));
    std::int32_t k = 0;
    for (const auto& pip : tray->Items()) {
      if (!pip || !pip->Owner()->ActiveSelf()) continue;
      const auto at = pip->Position();
      digest.AddPoint(name + ".apple[" + std::to_string(k++) + "]", at.x, at.y);
    }
  }
  // The basket apple exists even when nobody holds it, so its sprite's visibility tells whether it
  // is being carried. On a slave still waiting for its next apple this stays false.
  bool carried = false;
  if (_appleDraggedFromBasket)
    if (auto sprite = _appleDraggedFromBasket->Owner()->TransformPtr()->Find("Sprite"))
      carried = sprite->Owner()->ActiveSelf();
  digest.Add("basket.carried", carried);
}

// Runs after the reset, a removal and an addition, so the label matches the tray's new count. A
// negative count is shown as 0.
void MathMakeTraysOneMoreOneLess::UpdateDiceNumber(Dice& tray) {
  if (auto label = tray.Owner()->GetComponentInChildren<Eng::SceneRichTextLabel>(true))
    label->SetText(std::to_string(std::max(tray.CurrentNumber(), 0)));
}

// Switches just the picture. The apple's own object stays active, so a hidden basket apple can
// still receive the press that starts its drag.
void MathMakeTraysOneMoreOneLess::SetSpriteShown(Trigger& apple, bool shown) {
  if (auto sprite = apple.Owner()->TransformPtr()->Find("Sprite")) sprite->Owner()->SetActive(shown);
}

void MathMakeTraysOneMoreOneLess::PlayClip(const Eng::Handle<Eng::AudioClip>& clip) {
  if (clip) Quarn::Sound::SoundUtil::PlayInstance(clip.Get());
}

// Puts the next apple in the basket, invisible until it is pressed. It is called by the reset and
// by OnDragEnd on a device that is not the slave, and through the callback registered in Awake.
// Without a prefab it returns an empty handle and leaves the basket as it was.
Eng::Handle<Eng::SceneObject> MathMakeTraysOneMoreOneLess::CreateAppleFromBasket() {
  if (!_applePrefab) return {};
  auto apple = EngineUtil::Clone(*_applePrefab, Owner()->TransformPtr());
  _appleDraggedFromBasket = EngineUtil::GetOrAddComponent<Trigger>(*apple);
  NetworkInstantiateObject(_createAppleFromBasketRPCIndex, apple);
  apple->SetName("Apple draggable from Basket");
  if (_appleInBasketPosition) apple->TransformPtr()->SetPosition(_appleInBasketPosition->Position());
  SetSpriteShown(*_appleDraggedFromBasket, false);
  auto& trigger = *_appleDraggedFromBasket;
  trigger.BeginDrag = Halcyra::Lib::Util::PointerEventDataEngineEvent{};
  trigger.Drag = Halcyra::Lib::Util::PointerEventDataEngineEvent{};
  trigger.EndDrag = Halcyra::Lib::Util::PointerEventDataEngineEvent{};
  Eng::Handle<MathMakeTraysOneMoreOneLess> self(this);
  trigger.BeginDrag.AddListener([self](Eng::PointerEventDataPtr e) {
    if (self) self->OnBasketBegin(e);
  });
  trigger.Drag.AddListener([self](Eng::PointerEventDataPtr e) {
    if (self) self->OnBasketDrag(e);
  });
  trigger.EndDrag.AddListener([self](Eng::PointerEventDataPtr e) {
    if (self) self->OnBasketEnd(e);
  });
  // The packets that came before this apple, in order.
  auto held = std::move(_heldBasketPackets);
  _heldBasketPackets.clear();
  // The list was moved out first because the replay can fill it again. On a slave holding Begin,
  // Drag, End, Begin, the first three play on this apple, End clears _appleDraggedFromBasket, and
  // the second Begin goes back into _heldBasketPackets to wait for the next apple. Order is kept
  // throughout.
  for (const auto& packet : held) ReceiveBasketPacket(packet);
  return apple;
}

// Converts on the device that has the pointer, so packets carry world positions and do not depend
// on the receiver's screen size. Without an event or a camera the result is the origin.
Eng::Vector3 MathMakeTraysOneMoreOneLess::PointerWorld(const Eng::PointerEventDataPtr& e) const {
  if (!e || !_camera) return {};
  const Eng::Vector2 screen = e->Position();
  return _camera->ScreenToWorldPoint(Eng::Vector3(screen.x, screen.y, 0.0f));
}

// --- the pointer on the trays and the basket apple ---

void MathMakeTraysOneMoreOneLess::OnTrayBegin(std::int32_t index, const Eng::PointerEventDataPtr& e) {
  if (TrayCount(index) == 0) return;
  // Offline the drag starts here; online it starts when the packet is handled. A slave's own
  // pointer does nothing, as its apples follow the packets.
  if (!IsOnline) {
    Apple_TrayBeginDrag(index, PointerWorld(e));
  } else if (!IsSlave) {
    SendTray(index, DragState::Begin, PointerWorld(e));
  }
}

void MathMakeTraysOneMoreOneLess::OnTrayDrag(std::int32_t index, const Eng::PointerEventDataPtr& e) {
  if (!IsOnline) {
    if (_appleDraggedFromTray) _appleDraggedFromTray->Owner()->TransformPtr()->SetPosition(PointerWorld(e));
  } else if (IsMaster()) {
    SendTray(index, DragState::Drag, PointerWorld(e));
  }
}

void MathMakeTraysOneMoreOneLess::OnTrayEnd(std::int32_t index, const Eng::PointerEventDataPtr& e) {
  if (!IsOnline) {
    if (_appleDraggedFromTray) OnDragEnd(_appleDraggedFromTray);
  } else if (IsMaster()) {
    SendTray(index, DragState::End, PointerWorld(e));
  }
}

// Unlike a press on a tray there is no count to test, because OnDragEnd refills the basket after a
// drop.
void MathMakeTraysOneMoreOneLess::OnBasketBegin(const Eng::PointerEventDataPtr& e) {
  if (!IsOnline) {
    Apple_BasketBeginDrag();
  } else if (!IsSlave) {
    SendBasket(DragState::Begin, PointerWorld(e));
  }
}

void MathMakeTraysOneMoreOneLess::OnBasketDrag(const Eng::PointerEventDataPtr& e) {
  if (!IsOnline) {
    if (_appleDraggedFromBasket) _appleDraggedFromBasket->Process(e);
  } else if (!IsSlave) {
    SendBasket(DragState::Drag, PointerWorld(e));
  }
}

void MathMakeTraysOneMoreOneLess::OnBasketEnd(const Eng::PointerEventDataPtr& e) {
  if (!IsOnline) {
    if (_appleDraggedFromBasket) OnDragEnd(_appleDraggedFromBasket);
  } else if (!IsSlave) {
    SendBasket(DragState::End, PointerWorld(e));
  }
}

void MathMakeTraysOneMoreOneLess::SendTray(std::int32_t index, DragState state, Eng::Vector3 position) {
  auto packet = std::make_shared<AppleDragFromTrayPacket>();
  packet->DiceIndex = index;
  packet->DragState = static_cast<std::int32_t>(state);
  packet->Position = position;
  // The flag is up just while Send runs, which is when this device handles its own packet.
  // AcceptsPacket uses it to tell that packet from one sent by another device.
  _sendingOwnPacket = true;
  _appleDragFromTrayPipe->Send(packet);
  _sendingOwnPacket = false;
}

void MathMakeTraysOneMoreOneLess::SendBasket(DragState state, Eng::Vector3 position) {
  auto packet = std::make_shared<AppleDragFromBasketPacket>();
  packet->DragState = static_cast<std::int32_t>(state);
  packet->Position = position;
  _sendingOwnPacket = true;
  _appleDragFromBasketPipe->Send(packet);
  _sendingOwnPacket = false;
}

// --- the packets ---

bool MathMakeTraysOneMoreOneLess::AcceptsPacket(const char* kind) const {
  // Offline play, a slave and a device handling its own packet all pass. What remains is a packet
  // from elsewhere reaching the device that plays, and applying it would move apples under the
  // child's hand.
  if (!IsOnline || IsSlave || _sendingOwnPacket) return true;
  Eng::Debug::LogWarning(System::Format("[{0}] Dropped a {1} packet: this device plays the activity",
                                        System::TypeNameOf(*this), kind),
                         this);
  return false;
}

void MathMakeTraysOneMoreOneLess::OnTrayPacket(MathMakeTraysOneMoreOneLess& activity,
                                               const std::shared_ptr<AppleDragFromTrayPacket>& packet) {
  if (!packet || !activity.AcceptsPacket("tray")) return;
  // The index comes from the network and is used on _trays later, so anything but the two outer
  // trays is turned away here, the middle one included.
  if (packet->DiceIndex != kLeftTray && packet->DiceIndex != kRightTray) {
    Eng::Debug::LogWarning(System::Format("[{0}] Dropped a tray packet for tray {1}",
                                          System::TypeNameOf(activity), packet->DiceIndex),
                           &activity);
    return;
  }
  if (!Finite(packet->Position)) {
    Eng::Debug::LogWarning(System::Format("[{0}] Dropped a tray packet with a position that is not finite",
                                          System::TypeNameOf(activity)),
                           &activity);
    return;
  }
  // The state travels as a plain integer; a value outside the three known ones falls to the
  // default and changes nothing.
  switch (static_cast<DragState>(packet->DragState)) {
    case DragState::Begin:
      // A press on an empty tray starts no drag (the sender tests it too).
      if (activity.TrayCount(packet->DiceIndex) > 0) activity.Apple_TrayBeginDrag(packet->DiceIndex, packet->Position);
      break;
    case DragState::Drag:
      if (activity._appleDraggedFromTray)
        activity._appleDraggedFromTray->Owner()->TransformPtr()->SetPosition(packet->Position);
      break;
    case DragState::End:
      // The drop is judged where the last Drag left the apple; the position in the End packet is
      // not applied.
      if (activity._appleDraggedFromTray) activity.OnDragEnd(activity._appleDraggedFromTray);
      break;
    default:
      break;
  }
}

void MathMakeTraysOneMoreOneLess::OnBasketPacket(MathMakeTraysOneMoreOneLess& activity,
                                                 const std::shared_ptr<AppleDragFromBasketPacket>& packet) {
  if (!packet || !activity.AcceptsPacket("basket")) return;
  if (!Finite(packet->Position)) {
    Eng::Debug::LogWarning(System::Format("[{0}] Dropped a basket packet with a position that is not finite",
                                          System::TypeNameOf(activity)),
                           &activity);
    return;
  }
  activity.ReceiveBasketPacket(packet);
}

// A slave's basket apple arrives separately from the packets, so a packet can come before the
// apple it belongs to. Such packets wait here and CreateAppleFromBasket replays them; in other
// cases the packet is applied at once.
void MathMakeTraysOneMoreOneLess::ReceiveBasketPacket(const std::shared_ptr<AppleDragFromBasketPacket>& packet) {
  if (IsOnline && IsSlave && !_appleDraggedFromBasket) {
    // The limit keeps the list from growing without end if no apple comes. The newest packet is
    // the one dropped, so those already held remain an unbroken run from the start.
    if (_heldBasketPackets.size() >= kMaxHeldBasketPackets) {
      Eng::Debug::LogWarning(System::Format("[{0}] Dropped a basket packet: too many wait for their apple",
                                            System::TypeNameOf(*this)),
                             this);
      return;
    }
    _heldBasketPackets.push_back(packet);
    return;
  }
  ApplyBasketPacket(*packet);
}

void MathMakeTraysOneMoreOneLess::ApplyBasketPacket(const AppleDragFromBasketPacket& packet) {
  switch (static_cast<DragState>(packet.DragState)) {
    case DragState::Begin:
      // The position in a Begin packet is not used: the apple appears at its place in the basket
      // and the first Drag moves it.
      Apple_BasketBeginDrag();
      break;
    case DragState::Drag:
      if (_appleDraggedFromBasket) _appleDraggedFromBasket->Owner()->TransformPtr()->SetPosition(packet.Position);
      break;
    case DragState::End:
      if (_appleDraggedFromBasket) OnDragEnd(_appleDraggedFromBasket);
      break;
    default:
      break;
  }
}

// --- moving apples ---

void MathMakeTraysOneMoreOneLess::Apple_TrayBeginDrag(std::int32_t index, Eng::Vector3 position) {
  // All checks come before the clone, so a refused drag leaves neither a stray apple nor a tray
  // with one too few.
  if (!_applePrefab || index < 0 || static_cast<std::size_t>(index) >= _trays.size() ||
      !_trays[static_cast<std::size_t>(index)])
    return;
  auto apple = EngineUtil::Clone(*_applePrefab, Owner()->TransformPtr());
  _appleDraggedFromTray = EngineUtil::GetOrAddComponent<Trigger>(*apple);
  apple->SetName("Apple draggable from Tray");
  SetSpriteShown(*_appleDraggedFromTray, true);
  // The count falls when the drag begins, not when it ends: a tray of 4 shows 3 while the apple is
  // carried, and 4 again if it is dropped back.
  RemoveAppleFromTray(*_trays[static_cast<std::size_t>(index)], position);
  PlayClip(_fruitTrayClip);
  apple->TransformPtr()->SetPosition(position);
}

// Takes away the active apple nearest to the pointer, so the one under the finger seems to become
// the carried one. Squared distances are enough for comparing: with the pointer at (0, 0), an
// apple at (1, 1) scores 2 and beats one at (0, 2) with 4. Depth is ignored, and on a tie the
// earlier apple goes.
void MathMakeTraysOneMoreOneLess::RemoveAppleFromTray(Dice& tray, Eng::Vector3 position) {
  Eng::Handle<Eng::Transform> nearest;
  float best = std::numeric_limits<float>::infinity();
  for (const auto& pip : tray.Items()) {
    if (!pip || !pip->Owner()->ActiveSelf()) continue;
    const Eng::Vector3 p = pip->Position();
    const float dx = p.x - position.x, dy = p.y - position.y;
    const float distance = dx * dx + dy * dy;
    if (distance < best) {
      best = distance;
      nearest = pip;
    }
  }
  if (nearest) {
    // The apple leaves the tray's list before its object is destroyed, so the list keeps no dead
    // entry and the label below shows the lower count.
    tray.RemoveItem(nearest);
    Eng::Object::Destroy(nearest->Owner());
  }
  UpdateDiceNumber(tray);
}

void MathMakeTraysOneMoreOneLess::Apple_BasketBeginDrag() {
  if (!_appleDraggedFromBasket) return;
  SetSpriteShown(*_appleDraggedFromBasket, true);
  PlayClip(_fruitTrayClip);
}

void MathMakeTraysOneMoreOneLess::OnDragEnd(const Eng::Handle<Trigger>& apple) {
  if (!apple) return;
  // The caller may pass the member _appleDraggedFromBasket itself by reference, so after the
  // member is replaced below, the parameter names the new apple. The comparison, the drop and the
  // throw must therefore all come before that.
  const bool fromBasket = apple == _appleDraggedFromBasket;
  const Eng::Vector3 at = apple->Owner()->TransformPtr()->Position();
  bool dropped = false;
  for (const auto& tray : _droppableTrays) {
    if (!tray) continue;
    auto collider = tray->Owner()->GetComponent<Eng::BoxCollider2D>();
    // The apple's centre decides, not its outline. A full tray does not accept the apple, which is
    // then thrown, and so drops cannot push a tray past kTrayCapacity.
    if (collider && collider->OverlapPoint(Eng::Vector2(at.x, at.y)) && tray->CurrentNumber() < kTrayCapacity) {
      AddToTray(*tray, apple);
      dropped = true;
      break;
    }
  }
  if (!dropped) AppleThrow(apple);
  if (!fromBasket) return;
  if (!IsSlave) {
    CreateAppleFromBasket();
  } else {
    // The next basket apple comes through the synchroniser; until then the
    // packets wait for it (a thrown apple falls on, untouched).
    _appleDraggedFromBasket = nullptr;
  }
}

// Swaps the dragged apple for a new item of the tray that starts at the same place and size, so
// the change is not seen. The item stays where the child let go.
void MathMakeTraysOneMoreOneLess::AddToTray(Dice& tray, const Eng::Handle<Trigger>& apple) {
  PlayClip(_fruitPutClip);
  auto* appleTransform = apple->Owner()->TransformPtr();
  // Moving the apple under the tray while keeping its place in the world makes its local scale
  // relative to the tray, which is the value the new item copies. An apple of world scale 1 in a
  // tray scaled by 0.5 gets a local scale of 2.
  appleTransform->SetParent(tray.Owner()->TransformPtr(), true);
  apple->SetEnabled(false);
  auto pip = tray.AddItem();
  UpdateDiceNumber(tray);
  if (pip) {
    pip->SetLocalScale(appleTransform->LocalScale());
    pip->SetPosition(appleTransform->Position());
  }
  Eng::Object::Destroy(apple->Owner());
  // The new item then eases in 0.3 seconds from the dragged apple's size to the size of the tray's
  // prefab.
  if (pip && tray.Prefab()) Tweening::Scale(pip.Get(), tray.Prefab()->TransformPtr()->LocalScale(), 0.3f);
}

// The trigger is switched off first, so the falling apple cannot be grabbed again. An apple taken
// from a tray is not given back, and that tray stays one short.
void MathMakeTraysOneMoreOneLess::AppleThrow(const Eng::Handle<Trigger>& apple) {
  apple->SetEnabled(false);
  ObjectThrow(apple->Owner());
}

// --- result ---

MathMakeTraysOneMoreOneLess::ResultType MathMakeTraysOneMoreOneLess::CheckResult() {
  // Number 5 needs 4 on the left and 6 on the right; number 1 needs an empty left tray. The middle
  // tray is not compared.
  return TrayCount(kLeftTray) == _number - 1 && TrayCount(kRightTray) == _number + 1 ? ResultType::Completed
                                                                                      : ResultType::Failed;
}

// Settles the result at once, but leaves onComplete to ResultRoutine, so the caller hears of the
// end after the animations.
void MathMakeTraysOneMoreOneLess::UpdateResult(Action onComplete) {
  StopTutorialCoroutine();
  for (const auto& tray : _droppableTrays)
    if (tray) tray->SetNumberAnimated(1.0f);
  const bool completed = CheckResult() == ResultType::Completed;
  if (completed) {
    Result()->Result = ResultType::Completed;
  } else {
    OnFailResultBegan();
    Result()->Result = ResultType::Failed;
  }
  // The verdict is passed by value, so apples moved during the routine's waits cannot alter how
  // the monkeys react.
  StartRoutine(ResultRoutine(completed, std::move(onComplete)));
}

Eng::Routine MathMakeTraysOneMoreOneLess::ResultRoutine(bool completed, Action onComplete) {
  // Gives the tray animations started in UpdateResult their full second. With the two seconds for
  // the monkeys below, the base class takes over about three seconds after the check.
  co_await Eng::Seconds(1.0f);
  for (const auto& monkey : _monkeys)
    if (monkey) monkey->SetTrigger(completed ? "Fun" : "Sad");
  PlayClip(completed ? _monkeyFunClip : _monkeySadClip);
  co_await Eng::Seconds(2.0f);
  ClassroomActivityBase::UpdateResult(std::move(onComplete));
}

// --- work on mistakes ---

Eng::Routine MathMakeTraysOneMoreOneLess::OnFirstFail() {
  co_await PlayLocalizedSoundRoutine(_youNeedToGiveApplesToMonkeysAudioName, nullptr, false, false, 0.0f, false);
}

// Cells count from 0, so cell i stands for the number i + 1. With number 1 the walkthrough asks
// for cell 1 - 2 = -1, as the path has no cell for zero, and nothing is highlighted.
void MathMakeTraysOneMoreOneLess::PointAtCell(std::int32_t cell) {
  if (_mathPath && cell >= 0) _mathPath->PingSelectAndHighlight(cell, false);
}

// Holds the walkthrough until the tray has exactly the given count. Too many apples keep it
// waiting as well, until the child drags the extra ones out.
Eng::Routine MathMakeTraysOneMoreOneLess::WaitForTray(std::int32_t index, std::int32_t count) {
  if (static_cast<std::size_t>(index) < _trays.size() && _trays[static_cast<std::size_t>(index)]) {
    TweenUtil::PingAndGlowOutlineAndStay(_trays[static_cast<std::size_t>(index)].Get(), 0.1f, 2.0f);
  }
  PlayClip(_traySelectedClip);
  // The condition is true for as long as the wait should go on.
  co_await WaitingForPlayerActionRoutine([this, index, count] { return TrayCount(index) != count; }, 0.0f);
  if (static_cast<std::size_t>(index) < _trays.size() && _trays[static_cast<std::size_t>(index)]) {
    TweenUtil::DeactivateOutline(_trays[static_cast<std::size_t>(index)].Get());
    _trays[static_cast<std::size_t>(index)]->SetNumberAnimated(1.0f);
  }
  co_await Eng::Seconds(0.3f);
}

// Works towards the right tray first and the left one second, each with a wait for the child. For
// number 5 it counts 1 to 5 over cells 0 to 4, points at cell 5 for 6 and waits for 6 apples on
// the right. Then it shows 5 and 4 on cells 4 and 3 and waits for 4 on the left.
Eng::Routine MathMakeTraysOneMoreOneLess::OnSecondFail() {
  co_await PlayLocalizedSoundRoutine(_letsCountApplesInCenterAudioName, nullptr, false, false, 0.0f, false);
  if (_mathPath) co_await _mathPath->ShowRoutine();
  co_await Eng::Seconds(0.3f);
  const auto middle = _trays.size() > 1 ? _trays[1] : Eng::Handle<Dice>{};
  for (std::int32_t i = 0; i < _number; ++i) {
    PointAtCell(i);
    if (middle) {
      const auto pips = middle->Items();
      if (static_cast<std::size_t>(i) < pips.size() && pips[static_cast<std::size_t>(i)])
        TweenUtil::PingAndGlowOutlineAndStay(pips[static_cast<std::size_t>(i)].Get(), 0.1f, 2.0f);
    }
    co_await PlayNumberSoundRoutine(i + 1, 0.0f);
  }
  co_await PlayLocalizedSoundRoutine(_andOneMoreAudioName, nullptr, false, false, 0.0f, false);
  PointAtCell(_number);
  co_await PlayNumberSoundRoutine(_number + 1, 0.0f);
  co_await PlayLocalizedSoundRoutine(_excellentThisIsExactCountAudioName, nullptr, false, false, 0.3f, false);
  co_await PlayLocalizedSoundRoutine(_letsPutApplesOnTheRightAudioName, nullptr, false, false, 0.0f, false);
  co_await WaitForTray(kRightTray, _number + 1);
  // The path is reset between the halves, so the marks from counting up do not mix with the step
  // down.
  if (_mathPath) _mathPath->Reset();
  co_await PlayLocalizedSoundRoutine(_nowLetSeeHowManyApplesLeftMonkeyWantsAudioName, nullptr, false, false, 0.0f,
                                     false);
  co_await Eng::Seconds(2.0f);
  PointAtCell(_number - 1);
  co_await PlayNumberSoundRoutine(_number, 0.0f);
  co_await Eng::Seconds(0.3f);
  co_await PlayLocalizedSoundRoutine(_whatNumberIsOneLessAudioName, nullptr, false, false, 0.0f, false);
  PointAtCell(_number - 2);
  co_await PlayNumberSoundRoutine(_number - 1, 0.0f);
  co_await PlayLocalizedSoundRoutine(System::Format(_someNumberIsOneLessThanAudioNameTemplate, _number - 1), nullptr,
                                     false, true, 0.0f, false);
  co_await Eng::Seconds(0.3f);
  co_await PlayLocalizedSoundRoutine(_excellentThisIsExactCountAudioName, nullptr, false, false, 0.3f, false);
  co_await PlayLocalizedSoundRoutine(_letsPutApplesOnTheLeftAudioName, nullptr, false, false, 0.0f, false);
  co_await WaitForTray(kLeftTray, _number - 1);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

// Undoes what OnSecondFail left on screen, the number path and the lasting glow on the middle
// apples, before the base class does its own part of the rewind.
Eng::Routine MathMakeTraysOneMoreOneLess::DuringRewindRoutine() {
  co_await Eng::Seconds(0.3f);
  if (_mathPath && _mathPath->Owner()->ActiveSelf()) co_await _mathPath->HideRoutine();
  co_await Eng::Seconds(0.3f);
  if (_trays.size() > 1 && _trays[1]) {
    // The outlines go out one after another, so 5 apples take about half a second. Dragging
    // neither takes from nor adds to the middle tray, so the child cannot change this list during
    // the waits.
    for (const auto& pip : _trays[1]->Items()) {
      if (!pip) continue;
      TweenUtil::DeactivateOutline(pip->Owner());
      co_await Eng::Seconds(0.1f);
    }
  }
  co_await ClassroomActivityBase::DuringRewindRoutine();
}

// --- wire types ---

void FillTraysPacketTypes(Quarn::Serialization::ITypeCreator& typeCreator) {
  // Registers the packet types of the two pipes made in the constructor, each under its own type
  // ID. Another packet type for this activity would need its entry here as well.
  Quarn::Serialization::AddType<MathMakeTraysOneMoreOneLess::AppleDragFromTrayPacket>(
      typeCreator, MathMakeTraysOneMoreOneLess::AppleDragFromTrayPacket::kTypeID);
  Quarn::Serialization::AddType<MathMakeTraysOneMoreOneLess::AppleDragFromBasketPacket>(
      typeCreator, MathMakeTraysOneMoreOneLess::AppleDragFromBasketPacket::kTypeID);
}

}  // namespace Halcyra::App::Classroom::Activities
