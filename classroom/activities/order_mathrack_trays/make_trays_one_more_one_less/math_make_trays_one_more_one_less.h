#pragma once
// Trays one more or one less: three trays in a row, the middle one holding
// "number" apples. The child drags apples from the basket (or out of the
// left and right trays) until the left tray holds one apple less and the
// right one one apple more than the middle tray.
//
// Online, the playing device turns every press, move and release of an apple
// into a packet of its own (tray apple: wire id 11, basket apple: 12), sends
// it to every device including itself, and each device replays it on its own
// trays; the trays stay out of the synchroniser. Basket apples are announced
// through the networked-creation hook, so the watchers make theirs with the
// same factory. Packets are peer input: on the playing device only its own
// packets are obeyed, a tray index other than the left or right tray, an
// unknown drag state or a non-finite position is dropped.
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/numbers/dice.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/numberpath/mathpath.h"
#include "core/network/network_pipe.h"
#include "core/serialization/wire_fields.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"

namespace Halcyra::App::Classroom::Activities {

class MathMakeTraysOneMoreOneLess : public Level::View::ClassroomActivityBase {
  SYSTEM_CLASS(MathMakeTraysOneMoreOneLess, "Halcyra.App.Classroom.Activities.MathMakeTraysOneMoreOneLess",
               Level::View::ClassroomActivityBase)

 public:
  static constexpr ActivityInfo kCatalogue{"MathMakeTraysOneMoreOneLess",
                                           "Classroom/Activities/OrderMathrackTrays/MathMakeTraysOneMoreOneLess"};
  using Dice = Halcyra::Gamelib::Numbers::Dice;
  using Trigger = Halcyra::Lib::Util::DraggableEventTrigger;
  // A tray takes no apple beyond this count.
  static constexpr std::int32_t kTrayCapacity = 10;
  static constexpr std::int32_t kLeftTray = 0;
  static constexpr std::int32_t kMiddleTray = 1;
  static constexpr std::int32_t kRightTray = 2;

  // A press, move or release of an apple taken out of a tray.
  class AppleDragFromTrayPacket final : public Quarn::Serialization::SerializableObject {
    SYSTEM_CLASS(AppleDragFromTrayPacket,
                 "Halcyra.App.Classroom.Activities.MathMakeTraysOneMoreOneLess.AppleDragFromTrayPacket",
                 System::Object)

   public:
    std::int32_t DiceIndex = 0;
    std::int32_t DragState = 0;
    Eng::Vector3 Position;

    QUARN_WIRE_TYPE_ID(11)
    QUARN_WIRE_DESCRIBED(AppleDragFromTrayPacket)
    static void Describe(auto& t) {
      t.Field("DiceIndex", &AppleDragFromTrayPacket::DiceIndex)
          .Field("DragState", &AppleDragFromTrayPacket::DragState)
          .Field("Position", &AppleDragFromTrayPacket::Position);
    }
  };

  // A press, move or release of the basket apple.
  class AppleDragFromBasketPacket final : public Quarn::Serialization::SerializableObject {
    SYSTEM_CLASS(AppleDragFromBasketPacket,
                 "Halcyra.App.Classroom.Activities.MathMakeTraysOneMoreOneLess.AppleDragFromBasketPacket",
                 System::Object)

   public:
    std::int32_t DragState = 0;
    Eng::Vector3 Position;

    QUARN_WIRE_TYPE_ID(12)
    QUARN_WIRE_DESCRIBED(AppleDragFromBasketPacket)
    static void Describe(auto& t) {
      t.Field("DragState", &AppleDragFromBasketPacket::DragState)
          .Field("Position", &AppleDragFromBasketPacket::Position);
    }
  };

  static void Describe(auto& t) {
    using C = MathMakeTraysOneMoreOneLess;
    t.Field("_monkeys", &C::_monkeys)
        .Field("_trays", &C::_trays)
        .Field("_applePrefab", &C::_applePrefab)
        .Field("_appleInBasketPosition", &C::_appleInBasketPosition)
        .Field("_monkeyFunClip", &C::_monkeyFunClip)
        .Field("_monkeySadClip", &C::_monkeySadClip)
        .Field("_fruitTrayClip", &C::_fruitTrayClip)
        .Field("_fruitPutClip", &C::_fruitPutClip)
        .Field("_traySelectedClip", &C::_traySelectedClip)
        .Field("_mathPath", &C::_mathPath)
        .Field("_youNeedToGiveApplesToMonkeysAudioName", &C::_youNeedToGiveApplesToMonkeysAudioName)
        .Field("_letsCountApplesInCenterAudioName", &C::_letsCountApplesInCenterAudioName)
        .Field("_andOneMoreAudioName", &C::_andOneMoreAudioName)
        .Field("_excellentThisIsExactCountAudioName", &C::_excellentThisIsExactCountAudioName)
        .Field("_letsPutApplesOnTheRightAudioName", &C::_letsPutApplesOnTheRightAudioName)
        .Field("_nowLetSeeHowManyApplesLeftMonkeyWantsAudioName",
               &C::_nowLetSeeHowManyApplesLeftMonkeyWantsAudioName)
        .Field("_whatNumberIsOneLessAudioName", &C::_whatNumberIsOneLessAudioName)
        .Field("_someNumberIsOneLessThanAudioNameTemplate", &C::_someNumberIsOneLessThanAudioNameTemplate)
        .Field("_letsPutApplesOnTheLeftAudioName", &C::_letsPutApplesOnTheLeftAudioName);
  }

  MathMakeTraysOneMoreOneLess();

  // --- overrides, in slot order ---
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  void ResetStateInternal() override;
  ResultType CheckResult() override;
  void UpdateResult(Action onComplete) override;

  // The basket-apple factory (also the synchroniser's, on the watchers).
  Eng::Handle<Eng::SceneObject> CreateAppleFromBasket();

  // The packet receivers (every device; at once on the sender).
  static void OnTrayPacket(MathMakeTraysOneMoreOneLess& activity,
                           const std::shared_ptr<AppleDragFromTrayPacket>& packet);
  static void OnBasketPacket(MathMakeTraysOneMoreOneLess& activity,
                             const std::shared_ptr<AppleDragFromBasketPacket>& packet);

  // The middle tray's number, each tray's label and the places of the
  // apples lying on it, and whether the basket apple is being carried.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the scripted child.
  const std::vector<Eng::Handle<Dice>>& Trays() const { return _trays; }
  std::int32_t Number() const { return _number; }
  std::int32_t TrayCount(std::int32_t index) const;
  const Eng::Handle<Trigger>& BasketApple() const { return _appleDraggedFromBasket; }
  const Eng::Handle<Trigger>& TrayApple() const { return _appleDraggedFromTray; }
  std::int32_t CreateAppleFromBasketRPCIndex() const { return _createAppleFromBasketRPCIndex; }
  const std::shared_ptr<Quarn::Network::NetworkPipe<MathMakeTraysOneMoreOneLess, AppleDragFromTrayPacket>>&
  TrayPipe() const {
    return _appleDragFromTrayPipe;
  }
  const std::shared_ptr<Quarn::Network::NetworkPipe<MathMakeTraysOneMoreOneLess, AppleDragFromBasketPacket>>&
  BasketPipe() const {
    return _appleDragFromBasketPipe;
  }

 protected:
  void Awake() override;

  QUARN_PIPES(Level::View::ClassroomActivityBase, _appleDragFromTrayPipe, _appleDragFromBasketPipe)

 private:
  Eng::Vector3 PointerWorld(const Eng::PointerEventDataPtr& e) const;
  void OnTrayBegin(std::int32_t index, const Eng::PointerEventDataPtr& e);
  void OnTrayDrag(std::int32_t index, const Eng::PointerEventDataPtr& e);
  void OnTrayEnd(std::int32_t index, const Eng::PointerEventDataPtr& e);
  void OnBasketBegin(const Eng::PointerEventDataPtr& e);
  void OnBasketDrag(const Eng::PointerEventDataPtr& e);
  void OnBasketEnd(const Eng::PointerEventDataPtr& e);
  void SendTray(std::int32_t index, DragState state, Eng::Vector3 position);
  void SendBasket(DragState state, Eng::Vector3 position);
  // Whether a received packet may be obeyed here (the playing device obeys
  // only its own).
  bool AcceptsPacket(const char* kind) const;

  // A basket packet on this device: on a watching device, one that comes
  // before the synchroniser has made the basket apple it moves is held
  // until the apple is made (the packets' pipe can outrun the creation).
  void ReceiveBasketPacket(const std::shared_ptr<AppleDragFromBasketPacket>& packet);
  void ApplyBasketPacket(const AppleDragFromBasketPacket& packet);

  void Apple_TrayBeginDrag(std::int32_t index, Eng::Vector3 position);
  void Apple_BasketBeginDrag();
  void RemoveAppleFromTray(Dice& tray, Eng::Vector3 position);
  void OnDragEnd(const Eng::Handle<Trigger>& apple);
  void AddToTray(Dice& tray, const Eng::Handle<Trigger>& apple);
  void AppleThrow(const Eng::Handle<Trigger>& apple);
  void UpdateDiceNumber(Dice& tray);
  static void SetSpriteShown(Trigger& apple, bool shown);
  static void PlayClip(const Eng::Handle<Eng::AudioClip>& clip);
  void PointAtCell(std::int32_t cell);
  Eng::Routine ResultRoutine(bool completed, Action onComplete);
  Eng::Routine WaitForTray(std::int32_t index, std::int32_t count);

  std::vector<Eng::Handle<Eng::Animator>> _monkeys;
  std::vector<Eng::Handle<Dice>> _trays;
  Eng::Handle<Eng::SceneObject> _applePrefab;
  Eng::Handle<Eng::Transform> _appleInBasketPosition;
  Eng::Handle<Eng::AudioClip> _monkeyFunClip;
  Eng::Handle<Eng::AudioClip> _monkeySadClip;
  Eng::Handle<Eng::AudioClip> _fruitTrayClip;
  Eng::Handle<Eng::AudioClip> _fruitPutClip;
  Eng::Handle<Eng::AudioClip> _traySelectedClip;
  Eng::Handle<Mathpath> _mathPath;
  std::string _youNeedToGiveApplesToMonkeysAudioName;
  std::string _letsCountApplesInCenterAudioName;
  std::string _andOneMoreAudioName;
  std::string _excellentThisIsExactCountAudioName;
  std::string _letsPutApplesOnTheRightAudioName;
  std::string _nowLetSeeHowManyApplesLeftMonkeyWantsAudioName;
  std::string _whatNumberIsOneLessAudioName;
  std::string _someNumberIsOneLessThanAudioNameTemplate;
  std::string _letsPutApplesOnTheLeftAudioName;
  std::vector<Eng::Handle<Dice>> _droppableTrays;
  std::int32_t _createAppleFromBasketRPCIndex = -1;
  Eng::Handle<Trigger> _appleDraggedFromTray;
  Eng::Handle<Trigger> _appleDraggedFromBasket;
  std::shared_ptr<Quarn::Network::NetworkPipe<MathMakeTraysOneMoreOneLess, AppleDragFromTrayPacket>>
      _appleDragFromTrayPipe;
  std::shared_ptr<Quarn::Network::NetworkPipe<MathMakeTraysOneMoreOneLess, AppleDragFromBasketPacket>>
      _appleDragFromBasketPipe;
  std::int32_t _number = 0;
  // Set while this device sends a packet: its own immediate delivery.
  bool _sendingOwnPacket = false;
  // A watching device's basket packets waiting for their apple (at most
  // kMaxHeldBasketPackets; more are dropped with a warning).
  static constexpr std::size_t kMaxHeldBasketPackets = 256;
  std::vector<std::shared_ptr<AppleDragFromBasketPacket>> _heldBasketPackets;
};

// Wire ids 11 and 12, in that order: the classroom's type creator runs it
// once the activities' types are registered.
void FillTraysPacketTypes(Quarn::Serialization::ITypeCreator& typeCreator);

}  // namespace Halcyra::App::Classroom::Activities
