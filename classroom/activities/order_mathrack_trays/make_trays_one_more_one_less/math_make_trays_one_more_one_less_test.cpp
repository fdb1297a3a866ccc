// Trays one more or one less: the check, drops on and between the trays (a
// full tray, overlapping trays, throwing away), the basket apple, the drag
// packets on the wire and as peer input, and the walkthrough's phrases.
// The packets between two devices of a live lesson are played in
// tests/integration/trays_online_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/order_mathrack_trays/make_trays_one_more_one_less/math_make_trays_one_more_one_less.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "classroom/framework/data/classroom_activity_data.h"
#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/wire_type_table.h"
#include "lessons/platform/records/lessons_wire_types.h"
#include "platform/engine/device/engine_log.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathMakeTraysOneMoreOneLess;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

constexpr int kBasket = -1;  // a move's source: the basket apple
const Eng::Vector3 kAway{0.0f, -2.0f, 0.0f};  // on no tray

// One drag of the child: from the basket (or a tray) to a tray (or away).
struct Move {
  // The same -1 means the basket here and "away" in the field below, so the two fields of a move
  // must not be swapped.
  int from = kBasket;
  int to = Activity::kLeftTray;  // -1: away
};

// The place is read anew at each call, so a test that shifts a tray gets its new position for
// later drags and drops.
Eng::Vector3 TrayAt(Activity& a, int tray) { return a.Trays()[static_cast<std::size_t>(tray)]->Owner()->TransformPtr()->Position(); }

// Nine points make eight equal steps, both ends included: from x 0 to x 4 the path is 0, 0.5, 1
// and so on up to 4. The points in between matter, since an apple is dropped where the last move
// left it and not at the release's own point.
Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int i = 0; i <= 8; ++i) path.push_back(from + (to - from) * (static_cast<float>(i) / 8.0f));
  return Gesture::Drag(std::move(path));
}

// Left, middle and right counts in tray order, so "4 5 6" is the completed state for number 5.
std::string Counts(Activity& a) {
  return std::to_string(a.TrayCount(0)) + " " + std::to_string(a.TrayCount(1)) + " " + std::to_string(a.TrayCount(2));
}

// The plan is held by shared pointer and read when the child answers, not when the lesson is
// built. A test can therefore write new moves into the same plan between two answers of one
// lesson. The answer's bool is ignored: the plan alone decides whether the answer is right.
ScriptedChildLesson::Options Lesson(std::vector<std::pair<std::string, std::string>> properties,
                                    std::shared_ptr<std::vector<Move>> plan) {
  auto options = ActivityOptions(Activity::kCatalogue.id, 3, std::move(properties));
  options.answer = [plan](ClassroomActivityBase& base, bool) {
    auto& a = static_cast<Activity&>(base);
    std::vector<Gesture> steps;
    for (const auto& move : *plan) {
      // Every start and end point is worked out before the first gesture is played. Several basket
      // moves in one plan thus share one starting point, which works because each new basket apple
      // waits where the last one did. A basket move needs a basket apple to exist at this moment,
      // as the handle is not checked.
      const Eng::Vector3 from =
          move.from == kBasket ? a.BasketApple()->Owner()->TransformPtr()->Position() : TrayAt(a, move.from);
      steps.push_back(DragFromTo(from, move.to < 0 ? kAway : TrayAt(a, move.to)));
    }
    return steps;
  };
  // This text is what PupilState and TeacherState give back, so comparing the two compares the
  // trays of both devices.
  options.state = [](ClassroomActivityBase& base) { return Counts(static_cast<Activity&>(base)); };
  return options;
}

// The cast is unchecked: call it only while the trays activity is the seat's current one. The
// reference must not be kept beyond that activity.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// All left moves come before the right ones. Fill(4, 6) gives ten moves, the first four to the
// left tray. The numbers are apples to add, not the final counts, so the outcome depends on what
// already lies on the trays.
std::vector<Move> Fill(int left, int right) {
  std::vector<Move> moves;
  for (int i = 0; i < left; ++i) moves.push_back({kBasket, Activity::kLeftTray});
  for (int i = 0; i < right; ++i) moves.push_back({kBasket, Activity::kRightTray});
  return moves;
}

// Each case plays a lesson of its own with number 5, so no apples carry over. The counts are
// compared before the accept, to tell a drag that went astray from a wrong judgement, and both
// devices must then reach the same result by themselves.
TEST(MathMakeTraysOneMoreOneLessTest, OneLessOnTheLeftAndOneMoreOnTheRightCompletesOnBothDevices) {
  struct Case {
    int left, right;
    ResultType result;
  };
  // Only 4 and 6 fit a middle tray of 5. The others are a right tray one short, the two sides
  // swapped, and both sides equal to the middle.
  for (const Case c : {Case{4, 6, ResultType::Completed}, Case{4, 5, ResultType::Failed},
                       Case{6, 4, ResultType::Failed}, Case{5, 5, ResultType::Failed}}) {
    auto plan = std::make_shared<std::vector<Move>>(Fill(c.left, c.right));
    ScriptedChildLesson lesson(Lesson({{"number", "5"}}, plan));
    lesson.Start(0.1f);
    // The middle tray is filled from the task's number at the start, before the child has done
    // anything.
    EXPECT_EQ(lesson.PupilState(), "0 5 0");
    lesson.Answer(true);
    const std::string expected = std::to_string(c.left) + " 5 " + std::to_string(c.right);
    EXPECT_EQ(lesson.PupilState(), expected);
    EXPECT_EQ(lesson.TeacherState(), expected);
    ASSERT_TRUE(lesson.AcceptAndWait());
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{c.result}) << expected;
    EXPECT_EQ(lesson.Teacher().runner->AcceptResults(), std::vector<ResultType>{c.result}) << expected;
  }
}

// One lesson runs through all the steps, so each expected count builds on the one before: 3 5 0,
// then 1 5 1, 1 5 10 and at last 2 5 10. A change to an early step shifts all the later ones.
TEST(MathMakeTraysOneMoreOneLessTest, ApplesMoveBetweenTraysFallAwayAndAFullTrayPassesThemOn) {
  auto plan = std::make_shared<std::vector<Move>>(Fill(3, 0));
  ScriptedChildLesson lesson(Lesson({{"number", "5"}}, plan));
  lesson.Start(0.1f);
  lesson.Answer(true);
  // Kept outside the block so that the same apple can be compared after the next answer.
  Eng::Handle<Activity::Trigger> basket;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(Counts(a), "3 5 0");
    basket = a.BasketApple();
    ASSERT_TRUE(basket) << "a new basket apple waits after each drop from the basket";
    EXPECT_EQ(basket->Owner()->Name(), "Apple draggable from Basket");
    EXPECT_FALSE(basket->Owner()->TransformPtr()->Find("Sprite")->Owner()->ActiveSelf()) << "invisible";
  }
  // Left to right, then one of the left tray's away.
  *plan = {{Activity::kLeftTray, Activity::kRightTray}, {Activity::kLeftTray, -1}};
  // From 3 5 0 the first move gives 2 5 1 and the second 1 5 1. An apple leaves its tray's count
  // when it is pressed, and throwing it away does not give it back.
  lesson.Answer(true);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(Counts(a), "1 5 1");
    EXPECT_EQ(a.BasketApple(), basket) << "a tray apple's drop leaves the basket apple alone";
  }
  EXPECT_EQ(lesson.TeacherState(), "1 5 1");
  lesson.Advance(2.5f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_FALSE(Shown(lesson.Pupil()).TrayApple()) << "the thrown apple is gone after its fall";
  }
  // The right tray full (10): an apple dropped there goes to the left tray;
  // with both full it is thrown away.
  *plan = Fill(0, 9);
  // The right tray holds one apple already, and nine more bring it exactly to kTrayCapacity, 10.
  lesson.Answer(true);
  EXPECT_EQ(lesson.PupilState(), "1 5 10");
  *plan = Fill(0, 1);
  // The drop is at the right tray's own place, which the left tray does not cover here, so the
  // left one stays at 1 although it has room.
  lesson.Answer(true);
  EXPECT_EQ(lesson.PupilState(), "1 5 10") << "no tray under the apple but the full one: thrown away";
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // Overlapping trays: the left one is tested first.
    a.Trays()[2]->Owner()->TransformPtr()->SetPosition(TrayAt(a, 0));
  }
  {
    // Each device replays the drag against its own trays, so the layout has to be changed on the
    // teacher's side as well for both to judge the drop alike.
    Eng::Device::Scope scope(lesson.Teacher().device);
    auto& a = Shown(lesson.Teacher());
    a.Trays()[2]->Owner()->TransformPtr()->SetPosition(TrayAt(a, 0));
  }
  *plan = Fill(1, 0);
  // The apple lands where both trays now lie. The right one is full and keeps its 10, and the left
  // one goes from 1 to 2.
  lesson.Answer(true);
  EXPECT_EQ(lesson.PupilState(), "2 5 10");
  EXPECT_EQ(lesson.TeacherState(), "2 5 10");
  // A press on an empty tray takes nothing.
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    a.Trays()[2]->Owner()->TransformPtr()->SetPosition(Eng::Vector3(4.5f, 1.0f, 0.0f));
  }
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// The classroom wire table with the trays packets.
std::shared_ptr<const Quarn::Serialization::TypeCreatorStream> Registry() {
  // Built on the first call and shared by later ones. The activities' types must be registered
  // before the table is made, because the table gives wire ids to registered types.
  static const std::shared_ptr<const Quarn::Serialization::TypeCreatorStream> registry = [] {
    RegisterClassroomActivitiesTypes();
    auto libraries = Dedoreruz::LessonWireTypeLibraries();
    libraries.Classroom = &Data::EngineStreamSerializerClassroom_AssemblyTypeCreator::FillTypes;
    return std::shared_ptr<const Quarn::Serialization::TypeCreatorStream>(
        Quarn::Serialization::CreateWireTypeRegistry(libraries));
  }();
  return registry;
}

// Two lower-case digits a byte, the high half first, so 0x1c reads "1c". A range that runs past
// the end gives a shorter text instead of reading outside the buffer, and the comparison then
// fails.
std::string Hex(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (std::size_t i = from; i < from + count && i < bytes.size(); ++i) {
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

// Pins the exact bytes, since both devices must agree on them: reordering the fields in Describe,
// changing a field's size or changing an id breaks this test even when a round trip still works.
TEST(MathMakeTraysOneMoreOneLessTest, ThePacketsAreTheirFieldsInOrderUnderIds11And12) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  auto service = Quarn::Serialization::CreateStreamSerializerService(Registry());
  service->Initialize();
  EXPECT_EQ(Registry()->GetEntry(11).FullName(),
            "Halcyra.App.Classroom.Activities.MathMakeTraysOneMoreOneLess.AppleDragFromTrayPacket");
  EXPECT_EQ(Registry()->GetEntry(12).FullName(),
            "Halcyra.App.Classroom.Activities.MathMakeTraysOneMoreOneLess.AppleDragFromBasketPacket");

  auto tray = std::make_shared<Activity::AppleDragFromTrayPacket>();
  tray->DiceIndex = 2;
  tray->DragState = 3;
  tray->Position = Eng::Vector3(1.0f, -2.0f, 0.5f);
  const auto bytes = service->Serialize(tray);
  // Header offset, the root reference, then 20 bytes of content.
  ASSERT_EQ(bytes.size(), 4u + 4u + 20u + 4u + 2u);
  // Numbers are written low byte first. The offset 0x1c is 28, that is 4 + 4 + 20, the place where
  // the six closing bytes begin.
  EXPECT_EQ(Hex(bytes, 0, 8), "1c00000002000000");
  // Two integers of 4 bytes, then three floats, 20 bytes in all: index 2, state 3, and 1.0
  // (0x3f800000), -2.0 (0xc0000000) and 0.5 (0x3f000000), each with its low byte first.
  EXPECT_EQ(Hex(bytes, 8, 20), "02000000" "03000000" "0000803f" "000000c0" "0000003f");
  // The last two bytes are the wire id, 0x0b being 11.
  EXPECT_EQ(Hex(bytes, 28, 6), "01000000" "0b00");
  auto back = service->Deserialize<Activity::AppleDragFromTrayPacket>(std::vector<std::uint8_t>(bytes));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->DiceIndex, 2);
  EXPECT_EQ(back->DragState, 3);
  EXPECT_EQ(back->Position, tray->Position);

  auto basket = std::make_shared<Activity::AppleDragFromBasketPacket>();
  basket->DragState = 2;
  basket->Position = Eng::Vector3(-3.0f, 0.0f, 1.0f);
  const auto basketBytes = service->Serialize(basket);
  // There is no tray index in this packet, so its content is 4 + 12 = 16 bytes and the closing
  // part starts at 24 instead of 28.
  ASSERT_EQ(basketBytes.size(), 4u + 4u + 16u + 4u + 2u);
  EXPECT_EQ(Hex(basketBytes, 8, 16), "02000000" "000040c0" "00000000" "0000803f");
  EXPECT_EQ(Hex(basketBytes, 28, 2), "0c00");
  auto basketBack = service->Deserialize<Activity::AppleDragFromBasketPacket>(std::vector<std::uint8_t>(basketBytes));
  ASSERT_TRUE(basketBack);
  EXPECT_EQ(basketBack->DragState, 2);
  EXPECT_EQ(basketBack->Position, basket->Position);
}

// The drag states these tests pass as plain numbers are 1 for Begin, 2 for End and 3 for Drag.
// They do not follow the order of a gesture, which runs 1, 3, 2.
std::shared_ptr<Activity::AppleDragFromTrayPacket> TrayPacket(int index, int state, Eng::Vector3 p) {
  auto packet = std::make_shared<Activity::AppleDragFromTrayPacket>();
  packet->DiceIndex = index;
  packet->DragState = state;
  packet->Position = p;
  return packet;
}
std::shared_ptr<Activity::AppleDragFromBasketPacket> BasketPacket(int state, Eng::Vector3 p) {
  auto packet = std::make_shared<Activity::AppleDragFromBasketPacket>();
  packet->DragState = state;
  packet->Position = p;
  return packet;
}

// Counts matching lines over the device's log, so warnings from earlier in a test are included.
// The text to look for must be long enough to tell similar warnings apart: "for tray" marks a bad
// index, while "this device plays" marks a refused sender.
std::size_t Warnings(Eng::Device& device, const std::string& part) {
  std::size_t n = 0;
  for (const auto& line : device.Log().Messages(Eng::LogType::Warning))
    if (line.find(part) != std::string::npos) ++n;
  return n;
}

// The packets go straight to the receivers, without pointer or network, so states and positions
// that no real drag would produce can be tried as well.
TEST(MathMakeTraysOneMoreOneLessTest, APacketReplaysTheDragAndBadOnesAreDropped) {
  auto plan = std::make_shared<std::vector<Move>>(Fill(3, 0));
  ScriptedChildLesson lesson(Lesson({{"number", "5"}}, plan));
  lesson.Start(0.1f);
  lesson.Answer(true);
  auto& device = lesson.Pupil().device;
  Eng::Device::Scope scope(device);
  auto& a = Shown(lesson.Pupil());
  a.Trays()[0]->SetNumberAnimated(0.0f);
  lesson.Pupil().device.StepFrame();
  // Begin at pip 2: the nearest shown pip leaves the tray.
  const auto pips = a.Trays()[0]->Items();
  // The third pip is used next, so the test must stop here if fewer are shown.
  ASSERT_GE(pips.size(), 3u);
  const Eng::Handle<Eng::Transform> taken = pips[2];
  // The point lies slightly beside the pip, so the receiver has to search for the nearest one and
  // cannot rely on an equal position.
  Activity::OnTrayPacket(a, TrayPacket(0, 1, taken->Position() + Eng::Vector3(0.01f, 0.0f, 0.0f)));
  EXPECT_EQ(Counts(a), "2 5 0");
  ASSERT_TRUE(a.TrayApple());
  EXPECT_EQ(a.TrayApple()->Owner()->Name(), "Apple draggable from Tray");
  // The count falls as soon as the packet is handled, but the pip's handle is checked only after a
  // frame, when its destruction has taken effect.
  device.StepFrame();
  EXPECT_FALSE(taken) << "the nearest pip is destroyed";
  // Drag puts the apple at the packet's point; End drops it there (its own
  // point is not applied).
  Activity::OnTrayPacket(a, TrayPacket(0, 3, TrayAt(a, 2)));
  EXPECT_EQ(a.TrayApple()->Owner()->TransformPtr()->Position(), TrayAt(a, 2));
  // If the End's own point were used, the apple would fall at kAway and the counts would stay 2 5
  // 0.
  Activity::OnTrayPacket(a, TrayPacket(0, 2, kAway));
  EXPECT_EQ(Counts(a), "2 5 1");
  // The basket apple: Begin shows it, Drag moves it, End drops it.
  Activity::OnBasketPacket(a, BasketPacket(1, kAway));
  EXPECT_TRUE(a.BasketApple()->Owner()->TransformPtr()->Find("Sprite")->Owner()->ActiveSelf());
  Activity::OnBasketPacket(a, BasketPacket(3, TrayAt(a, 0)));
  Activity::OnBasketPacket(a, BasketPacket(2, kAway));
  EXPECT_EQ(Counts(a), "3 5 1");

  // Peer input: another tray, a state of no drag, a point that is no number,
  // a Begin on an empty tray: nothing happens.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Activity::OnTrayPacket(a, TrayPacket(1, 1, TrayAt(a, 1)));
  Activity::OnTrayPacket(a, TrayPacket(-4, 1, TrayAt(a, 0)));
  Activity::OnTrayPacket(a, TrayPacket(3, 1, TrayAt(a, 0)));
  Activity::OnTrayPacket(a, TrayPacket(0, 7, TrayAt(a, 0)));
  Activity::OnTrayPacket(a, TrayPacket(0, 1, Eng::Vector3(nan, 0.0f, 0.0f)));
  Activity::OnBasketPacket(a, BasketPacket(3, Eng::Vector3(0.0f, std::numeric_limits<float>::infinity(), 0.0f)));
  Activity::OnTrayPacket(a, nullptr);
  EXPECT_EQ(Counts(a), "3 5 1");
  // The three are the indexes 1, -4 and 3: the middle tray takes no drags, and the other two lie
  // outside the list of trays. The two below are the NaN of a tray packet and the infinity of a
  // basket packet, so both receivers make that check.
  EXPECT_EQ(Warnings(device, "Dropped a tray packet for tray"), 3u);
  EXPECT_EQ(Warnings(device, "a position that is not finite"), 2u);
  // On the playing device of a live lesson only its own packets count.
  a.IsOnline = true;
  // Called from outside, this packet does not arrive while the device is sending one of its own,
  // so it counts as another device's and is refused.
  Activity::OnTrayPacket(a, TrayPacket(0, 1, TrayAt(a, 0)));
  Activity::OnBasketPacket(a, BasketPacket(1, kAway));
  EXPECT_EQ(Counts(a), "3 5 1");
  EXPECT_EQ(Warnings(device, "[MathMakeTraysOneMoreOneLess] Dropped a tray packet: this device plays the activity"), 1u);
  EXPECT_EQ(Warnings(device, "Dropped a basket packet: this device plays the activity"), 1u);
  // A watcher obeys them.
  a.IsSlave = true;
  Activity::OnTrayPacket(a, TrayPacket(0, 1, TrayAt(a, 0)));
  EXPECT_EQ(Counts(a), "2 5 1");
  a.IsSlave = false;
  a.IsOnline = false;
  EXPECT_TRUE(device.Log().Messages(Eng::LogType::Exception).empty());
}

// The pupil's device plays the watcher here. The flags are set only after the start, so the first
// basket apple is already there and later ones must come from an explicit call of the factory.
TEST(MathMakeTraysOneMoreOneLessTest, AWatchersBasketPacketsWaitForTheSynchronisersApple) {
  auto plan = std::make_shared<std::vector<Move>>();
  ScriptedChildLesson lesson(Lesson({{"number", "5"}}, plan));
  lesson.Start(0.1f);
  auto& device = lesson.Pupil().device;
  Eng::Device::Scope scope(device);
  auto& a = Shown(lesson.Pupil());
  // As on a watching device of a live lesson: the playing device's basket
  // apples come through the synchroniser's creation replay, its packets
  // through the pipe, and the pipe can be first.
  a.IsOnline = true;
  a.IsSlave = true;
  const auto sprite = [](const Eng::Handle<Eng::SceneObject>& apple) {
    return apple->TransformPtr()->Find("Sprite")->Owner()->ActiveSelf();
  };
  // This pair uses up the apple made at the start. A watcher does not make the next one by itself,
  // which opens the gap the rest of the test needs.
  Activity::OnBasketPacket(a, BasketPacket(1, kAway));
  Activity::OnBasketPacket(a, BasketPacket(2, kAway));
  EXPECT_FALSE(a.BasketApple()) << "the thrown apple is no longer the basket apple: the next one is awaited";
  // The next drag arrives before its apple: Begin, a move onto the left
  // tray, the drop.
  Activity::OnBasketPacket(a, BasketPacket(1, kAway));
  Activity::OnBasketPacket(a, BasketPacket(3, TrayAt(a, 0)));
  Activity::OnBasketPacket(a, BasketPacket(2, kAway));
  EXPECT_EQ(Counts(a), "0 5 0") << "held until the apple is made";
  // Takes the part of the synchroniser, which calls this same factory on a watcher. The held
  // packets are played before the call returns, so the count is checked without a frame in
  // between.
  a.CreateAppleFromBasket();
  EXPECT_EQ(Counts(a), "1 5 0") << "the held drag played on the new apple, in order";
  // The held End already dropped the new apple, so the watcher is waiting for the next one again.
  EXPECT_FALSE(a.BasketApple());
  // A Begin before the apple: the apple is shown carried once it is made.
  Activity::OnBasketPacket(a, BasketPacket(1, kAway));
  const auto apple = a.CreateAppleFromBasket();
  ASSERT_TRUE(a.BasketApple());
  EXPECT_TRUE(sprite(apple));
  Activity::OnBasketPacket(a, BasketPacket(3, TrayAt(a, 2)));
  Activity::OnBasketPacket(a, BasketPacket(2, kAway));
  EXPECT_EQ(Counts(a), "1 5 1");
  // The packets held are bounded: beyond 256 they are dropped with a warning.
  for (int k = 0; k < 257; ++k) Activity::OnBasketPacket(a, BasketPacket(3, kAway));
  // The last drop left no basket apple, so all 257 packets have to wait. The first 256 are kept
  // and the last one gives the single warning.
  EXPECT_EQ(Warnings(device, "Dropped a basket packet: too many wait for their apple"), 1u);
  a.IsSlave = false;
  a.IsOnline = false;
  lesson.Pupil().device.StepFrame();
  EXPECT_TRUE(device.Log().Messages(Eng::LogType::Exception).empty());
}

// The limits follow from the two outer trays: 0 would ask for -1 apples on the left and 10 for 11
// on the right, above the capacity of 10. With 9 the right tray needs exactly 10, which still
// fits.
TEST(MathMakeTraysOneMoreOneLessTest, ANumberNoTrayCanShowIsReported) {
  for (const char* number : {"0", "10"}) {
    auto plan = std::make_shared<std::vector<Move>>();
    ScriptedChildLesson lesson(Lesson({{"number", number}}, plan));
    lesson.Start(0.1f);
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    const std::string line =
        std::string("[MathMakeTraysOneMoreOneLess] Task property \"number\": ") + number + " is outside 1..9";
    EXPECT_NE(std::find(errors.begin(), errors.end(), line), errors.end()) << ::testing::PrintToString(errors);
  }
  // Absent, the number is 0 and no answer completes.
  auto plan = std::make_shared<std::vector<Move>>(Fill(0, 1));
  // One apple on the right does match 0 + 1, but the left tray would need -1, so the check fails
  // whatever the child does.
  ScriptedChildLesson lesson(Lesson({}, plan));
  lesson.Start(0.1f);
  lesson.Answer(true);
  EXPECT_EQ(lesson.PupilState(), "0 0 1");
  ASSERT_TRUE(lesson.AcceptAndWait());
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
}

// Gives the phrases since the last call, so the tests also call it and ignore the result, to clear
// what was said before the part they look at.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) { return Testing::SpokenOnPupil(lesson, "CLASSROOM_"); }

// With number 3 the walkthrough wants 4 apples on the right and then 2 on the left. The first
// failure brings one hint; the second starts the guided part, which stops twice until the child
// has filled the tray in question.
TEST(MathMakeTraysOneMoreOneLessTest, TheWalkthroughCountsOnThePathAndWaitsForEachTray) {
  auto plan = std::make_shared<std::vector<Move>>(Fill(1, 1));
  ScriptedChildLesson lesson(Lesson({{"number", "3"}}, plan));
  // Set on both seats before the start, so that pupil and teacher go through the same work on
  // mistakes.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  lesson.Advance(3.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MATH_BLOCK2_MAKE_TRAYS_ONEMOREONELESS_MIS1"}));
  *plan = {};
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  lesson.Advance(20.0f);
  // The middle tray's 1, 2, 3 are counted, then 4 is named as one more. Although 20 seconds pass,
  // nothing follows the last phrase, because the right tray is not yet filled.
  EXPECT_EQ(Spoken(lesson),
            (std::vector<std::string>{"MATH_BLOCK2_MAKE_TRAYS_ONEMOREONELESS_MIS2", "1", "2", "3",
                                      "MATH_BLOCK1_CHOOSE_BEAD_ONEMOREONELESS_MIS1_2", "4",
                                      "MATH_BLOCK1_MOVE_APPLES_BYBUBBLE_MATHRACK_MIS2_2",
                                      "MATH_BLOCK2_MAKE_TRAYS_ONEMOREONELESS_MIS2_1"}))
      << "then it waits for the right tray";
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_TRUE(Shown(lesson.Pupil()).IsWorkingOnMistakes());
  }
  *plan = Fill(0, 4);
  lesson.Answer(true);
  lesson.Advance(20.0f);
  // The right tray's target is met, so the talk goes on to the left one: it starts from 3 and
  // comes to 2, one less.
  EXPECT_EQ(Spoken(lesson),
            (std::vector<std::string>{"MATH_BLOCK2_MAKE_TRAYS_ONEMOREONELESS_MIS2_2", "3",
                                      "MATH_BLOCK2_MAKE_TRAYS_ONEMOREONELESS_MIS2_3", "2", "MAKE_MATHRACK_ONELESS_2",
                                      "MATH_BLOCK1_MOVE_APPLES_BYBUBBLE_MATHRACK_MIS2_2",
                                      "MATH_BLOCK2_MAKE_TRAYS_ONEMOREONELESS_MIS2_4"}))
      << "then it waits for the left tray";
  *plan = Fill(2, 0);
  // The left tray gets its 3 - 1 = 2 apples, which ends the second wait. The time after it covers
  // the closing phrases and the rewind.
  lesson.Answer(true);
  lesson.Advance(15.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes()) << "the try-yourself rewind ran";
  // The reset clears the outer trays only; the middle one shows the task's number again.
  EXPECT_EQ(Counts(a), "0 3 0") << "the rewind's reset emptied the trays";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
