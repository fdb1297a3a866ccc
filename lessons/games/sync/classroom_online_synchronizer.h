#pragma once
// The activity state synchroniser of online classroom lessons: what of a
// classroom activity is mirrored, in which order, and how each component
// kind travels.
//
// After every reset it collects, from the activity's scene object and its
// children (inactive ones included, hierarchy order), these components, in
// this order, each with its item kind:
//   1. BaseDraggableObject   the base's draggable item
//   2. Button2D              clicks, replayed on the watchers
//   3. Scroll2D              content position, children, the end of a scroll
//   4. HorizontalSlider2D    the handle's X, reached by the slider's motion
//   5. NumberBase            the number shown
//   6. MathDrawingNumberLayerComponent   tracing inputs, replayed
//   7. AbacusRow             the beads' positions
//   8. DragAndDropLogic      begin, drop and end events, replayed
// By hand (AddToSync) it takes a FillPainter (a std::shared_ptr to it, or
// to a PainterBase that is one) and a MathChooseVariantActivity::ChoiceSet
// of exactly that type (held as std::shared_ptr; its item is high
// priority). Anything else is ignored.
//
// On a watching device every mirrored component's own input is off while
// its item exists and comes back when the item is cleared (the slider's
// collider, the tracing layer's prohibition and the fill painter's
// IsDisabled stay). A mirrored scroll is marked so while its item exists:
// its loop layouts then wrap their children from the children's mirrored
// positions (a child moved by more than half a cycle wrapped on the
// playing device), not from the watcher's own scroll events.
//
// Safe forms of a peer's payloads: counts are bounded (OnlineSynchronizer's
// SyncRead); a scroll applies as many child positions as it has children and
// consumes the rest; an abacus row applies the positions only when the bead
// counts agree and always consumes them; non-finite floats are dropped; a
// drag-and-drop event of an unknown type or for an object or drop target the
// logic does not have is a logged no-op, and so is a fill outside the watcher's picture or
// of a zone a tap never fills; a number the component cannot show is logged
// once and not applied again.
//
// The scroll's sender writes the index of a scroll end once and -1 after it,
// so watchers raise the end of scroll once per end; a watcher keeps a
// received index until it has raised it (a later -1 does not cancel it).
//
// A watcher catching up. Ticks that reach a watching device together (it ran
// behind: a pause, a slow frame, late packets) are applied one after the
// other within one frame, while on the playing device time passed between
// them: every move the activity started on its own clock (a glide onto a
// target, a wagon closing a gap, a badge flipping) had long arrived there
// when the next input came. So before such a tick is applied, the moves the
// ticks applied before it in this frame started land
// (ClassroomActivityBase::LandRunningMoves). The first tick of a frame is
// applied as it comes: its watcher's moves had the frames in between.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "appservices/numbers/number_base.h"
#include "classroom/framework/abacus/abacus_row.h"
#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/painting/painters.h"
#include "classroom/framework/tracing/math_drawing_number_layer_component.h"
#include "classroom/framework/widgets/button_2d.h"
#include "classroom/framework/widgets/horizontal_slider_2d.h"
#include "classroom/framework/widgets/scroll_2d.h"
#include "lessons/platform/sync/online_synchronizer.h"
#include "platform/runtime/date_time.h"

namespace Dedoreruz::Classroom {

class ClassroomOnlineSynchronizer : public OnlineSynchronizer {
  SYSTEM_CLASS(ClassroomOnlineSynchronizer, "Dedoreruz.Classroom.ClassroomOnlineSynchronizer", OnlineSynchronizer)

 public:
  using Button2D = Halcyra::App::Classroom::Activities::UI2D::Button2D;
  using Scroll2D = Halcyra::App::Classroom::Activities::UI2D::Scroll2D;
  using HorizontalSlider2D = Halcyra::App::Classroom::Activities::UI2D::HorizontalSlider2D;
  using NumberBase = Halcyra::Gamelib::Numbers::NumberBase;
  using AbacusRow = Halcyra::App::Classroom::Activities::AbacusRow;
  using DragAndDropLogic = Halcyra::App::Classroom::Activities::DragAndDropLogic;
  using MathDrawingNumberLayerComponent =
      Halcyra::App::Classroom::Activities::DrawingNumber::MathDrawingNumberLayerComponent;
  using ChoiceSet = Halcyra::App::Classroom::Activities::MathChooseVariantActivity::ChoiceSet;
  using FillPainter = Halcyra::App::Classroom::Activities::FillPainter;
  using PainterBase = Halcyra::App::Classroom::Activities::PainterBase;
  using ClassroomActivityBase = Halcyra::App::Classroom::Level::View::ClassroomActivityBase;

  class Button2DSyncItemInfo;
  class Scroll2DSyncItemInfo;
  class HorizontalSlider2DSyncItemInfo;
  class NumberBaseSyncItemInfo;
  class MathDrawingNumberLayerComponentSyncItemInfo;
  class AbacusRowSyncItemInfo;
  class DragAndDropLogicSyncItemInfo;
  class ChoiceSetSyncItemInfo;
  class FillPainterSyncItemInfo;

  // A FillPainter (as std::shared_ptr<FillPainter>, or a
  // std::shared_ptr<PainterBase> to one) gets a FillPainterSyncItemInfo, a
  // ChoiceSet (as std::shared_ptr<ChoiceSet>) a ChoiceSetSyncItemInfo, each
  // with the next id; anything else is ignored.
  void AddToSync(const std::any& object) override;

  // On a watching device, before the lesson judges an accept: the tick
  // still to apply is applied, after the moves of the ticks applied before
  // it in this frame have landed when it came with them.
  void CatchUp();

  // The base's collection over the current activity's scene object; the
  // current activity must be a classroom activity (InvalidCastException
  // otherwise).
  template <class T>
  void AddSyncObjects(const std::function<std::shared_ptr<SyncComponentItemInfo<T>>()>& create,
                      const std::function<bool(T&)>& filter = nullptr) {
    auto* activity = dynamic_cast<ClassroomActivityBase*>(Activity().Get());
    if (!activity) throw System::InvalidCastException("Specified cast is not valid.");
    CollectSyncObjects<T>(activity->Owner(), create, filter);
  }

 // Reading: see "A watcher catching up" above.
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;

 protected:
  void OnCollectObjects() override;
  void Update() override;

 private:
  // A tick of the current session read on a watching device: counted, and
  // when it is the third or later of its frame, the moves of the tick before
  // the one the base now applies land first.
  void CountReadTick(const Net::SerializationStream& stream);
  // Before the tick read last is applied: its frame read it after another.
  void LandBeforeLastTick();
  void LandActivityMoves();

  std::int64_t _readFrame = -1;
  std::int32_t _readsInFrame = 0;
  bool _tickPending = false;
};

// Sets an online classroom activity's flags (IsOnline; IsSlave unless this
// device plays) and fills its eight hooks with the operations of the lesson
// state's synchroniser, looked up at each call (a hook does nothing while
// the state or its synchroniser is missing). The online level runner calls
// it right after it creates the activity.
void FillOnlineHooks(Halcyra::App::Classroom::Level::View::ClassroomActivityBase& activity,
                     const std::shared_ptr<States::IsCantovelGameState>& state);

// ------------------------------------------------------------ item kinds

class ClassroomOnlineSynchronizer::Button2DSyncItemInfo final : public SyncComponentItemInfo<Button2D> {
  SYSTEM_CLASS(Button2DSyncItemInfo, "Dedoreruz.Classroom.ClassroomOnlineSynchronizer+Button2DSyncItemInfo",
               SyncComponentItemInfo<Button2D>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override;
  void Clear() override;
  std::int32_t Clicks() const { return _clicks; }

  static void Describe(auto& t) {
    t.Field("_clicks", &Button2DSyncItemInfo::_clicks, {.access = System::MemberAccess::Private});
  }

 private:
  void OnClicked(Button2D*) { ++_clicks; }
  std::int32_t _clicks = 0;
  bool _disabledInput = false;
};

class ClassroomOnlineSynchronizer::Scroll2DSyncItemInfo final : public SyncComponentItemInfo<Scroll2D> {
  SYSTEM_CLASS(Scroll2DSyncItemInfo, "Dedoreruz.Classroom.ClassroomOnlineSynchronizer+Scroll2DSyncItemInfo",
               SyncComponentItemInfo<Scroll2D>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override;
  void Clear() override;
  void OnSyncEnabledChanged() override;
  std::int32_t SelectedChild() const { return _selectedChild; }

  static void Describe(auto& t) {
    t.Field("_isScrolling", &Scroll2DSyncItemInfo::_isScrolling, {.access = System::MemberAccess::Private})
        .Field("_position", &Scroll2DSyncItemInfo::_position, {.access = System::MemberAccess::Private})
        .Field("_selectedChild", &Scroll2DSyncItemInfo::_selectedChild, {.access = System::MemberAccess::Private});
  }

 private:
  void OnScrolling(Scroll2D*, Eng::Vector3 position);
  void OnScrollEnd(Scroll2D*, int index);
  Eng::Transform* Content() const;

  bool _isScrolling = false;
  Eng::Vector3 _position;
  std::int32_t _selectedChild = -1;
  // The ticks received since the last update, in order: the child
  // positions by child index, and the scroll end's index (-1 none). A
  // watcher that reads several ticks in one frame places the children tick
  // by tick, so its loop layouts see every wrap, and raises each end after
  // the placements of its own tick.
  struct ReceivedTick {
    std::vector<std::pair<std::size_t, Eng::Vector3>> positions;
    std::int32_t selected = -1;
  };
  std::vector<ReceivedTick> _ticks;
  std::shared_ptr<Vector3Lerp> _positionLerp;
  bool _disabledInput = false;
};

class ClassroomOnlineSynchronizer::HorizontalSlider2DSyncItemInfo final
    : public SyncComponentItemInfo<HorizontalSlider2D> {
  SYSTEM_CLASS(HorizontalSlider2DSyncItemInfo,
               "Dedoreruz.Classroom.ClassroomOnlineSynchronizer+HorizontalSlider2DSyncItemInfo",
               SyncComponentItemInfo<HorizontalSlider2D>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override;
  void Clear() override;
  float Position() const { return _position; }

  static void Describe(auto& t) {
    t.Field("_position", &HorizontalSlider2DSyncItemInfo::_position, {.access = System::MemberAccess::Private});
  }

 private:
  void OnMoved(HorizontalSlider2D*, float x) { _position = x; }
  float _position = 0.0f;
};

class ClassroomOnlineSynchronizer::NumberBaseSyncItemInfo final : public SyncComponentItemInfo<NumberBase> {
  SYSTEM_CLASS(NumberBaseSyncItemInfo, "Dedoreruz.Classroom.ClassroomOnlineSynchronizer+NumberBaseSyncItemInfo",
               SyncComponentItemInfo<NumberBase>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override;
  void Clear() override;
  std::int32_t CurrentNumber() const { return _currentNumber; }

  static void Describe(auto& t) {
    t.Field("_currentNumber", &NumberBaseSyncItemInfo::_currentNumber, {.access = System::MemberAccess::Private});
  }

 private:
  void OnChanged(NumberBase*, int value) { _currentNumber = value; }
  std::int32_t _currentNumber = 0;
  // A number the component refused with an error (not applied again).
  std::optional<std::int32_t> _refused;
};

class ClassroomOnlineSynchronizer::MathDrawingNumberLayerComponentSyncItemInfo final
    : public SyncComponentItemInfo<MathDrawingNumberLayerComponent> {
  SYSTEM_CLASS(MathDrawingNumberLayerComponentSyncItemInfo,
               "Dedoreruz.Classroom.ClassroomOnlineSynchronizer+MathDrawingNumberLayerComponentSyncItemInfo",
               SyncComponentItemInfo<MathDrawingNumberLayerComponent>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  struct Input {
    bool StopDrag = false;
    bool IsFirstPress = false;
    Eng::Vector3 WorldPoint;
    bool Validate = false;
  };

  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override;
  void Clear() override;
  const std::vector<Input>& Inputs() const { return _inputs; }

 private:
  void OnTryDraw(MathDrawingNumberLayerComponent*, bool stopDrag, bool isFirstPress, Eng::Vector3 point,
                 bool validate) {
    _inputs.push_back(Input{stopDrag, isFirstPress, point, validate});
  }
  std::vector<Input> _inputs;
};

class ClassroomOnlineSynchronizer::AbacusRowSyncItemInfo final : public SyncComponentItemInfo<AbacusRow> {
  SYSTEM_CLASS(AbacusRowSyncItemInfo, "Dedoreruz.Classroom.ClassroomOnlineSynchronizer+AbacusRowSyncItemInfo",
               SyncComponentItemInfo<AbacusRow>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
};

class ClassroomOnlineSynchronizer::DragAndDropLogicSyncItemInfo final
    : public SyncComponentItemInfo<DragAndDropLogic> {
  SYSTEM_CLASS(DragAndDropLogicSyncItemInfo,
               "Dedoreruz.Classroom.ClassroomOnlineSynchronizer+DragAndDropLogicSyncItemInfo",
               SyncComponentItemInfo<DragAndDropLogic>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  struct EventInfo {
    std::int32_t EventType = 0;  // 0 begin drag, 1 drop point found, 2 end drag without a drop point
    std::int32_t Index = 0;      // the dragged object's index in the logic
    std::int32_t J = 0;          // the drop point (type 1), else 0
  };

  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override { Replay(); }
  void Clear() override;
  const std::vector<EventInfo>& Events() const { return _events; }

 private:
  void Replay();
  void OnBegin(DragAndDropLogic*, int index) { _events.push_back({0, index, 0}); }
  void OnDrop(DragAndDropLogic*, int index, int j) { _events.push_back({1, index, j}); }
  void OnEnd(DragAndDropLogic*, int index) { _events.push_back({2, index, 0}); }

  std::vector<EventInfo> _events;
  bool _disabledInput = false;
};

class ClassroomOnlineSynchronizer::ChoiceSetSyncItemInfo final : public SyncItemInfoOf<ChoiceSet> {
  SYSTEM_CLASS(ChoiceSetSyncItemInfo, "Dedoreruz.Classroom.ClassroomOnlineSynchronizer+ChoiceSetSyncItemInfo",
               SyncItemInfoOf<ChoiceSet>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  bool IsHighPriority() const override { return true; }
  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override;
  void Destroy() override;

 private:
  void OnBeginDrag(System::DateTime time) { _beginDrag = time; }
  void OnEndDrag(System::DateTime time) { _endDrag = time; }
  std::optional<System::DateTime> _beginDrag;
  std::optional<System::DateTime> _endDrag;
};

class ClassroomOnlineSynchronizer::FillPainterSyncItemInfo final : public SyncItemInfoOf<FillPainter> {
  SYSTEM_CLASS(FillPainterSyncItemInfo, "Dedoreruz.Classroom.ClassroomOnlineSynchronizer+FillPainterSyncItemInfo",
               SyncItemInfoOf<FillPainter>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  struct Fill {
    Eng::Vector2Int Point;
    std::int32_t Zone = 0;
  };

  void Init(const StatePtr& state, const std::any& obj) override;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;
  void UpdateOnSlave() override;
  void Destroy() override;
  const std::vector<Fill>& Fills() const { return _onFillZoneAndApplyChanges; }

 private:
  void OnFill(FillPainter*, Eng::Vector2Int point, int zone) { _onFillZoneAndApplyChanges.push_back({point, zone}); }
  std::vector<Fill> _onFillZoneAndApplyChanges;
};

namespace detail {
void RegisterClassroomSyncTypes(System::ModuleBuilder& module);
}

}  // namespace Dedoreruz::Classroom
