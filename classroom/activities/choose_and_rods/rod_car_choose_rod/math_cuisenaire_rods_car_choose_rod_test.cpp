// Rod car: the batteries built for the task's range, the start battery, the
// slot's drags and taps, the arrow pipe's receiving side, bad task data, the
// endings and the work on mistakes, and the child's battery on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "classroom/activities/choose_and_rods/rod_car_choose_rod/math_cuisenaire_rods_car_choose_rod.h"
#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "core/network/network_sender_util.h"
#include "core/serialization/pipe_packets.h"
#include "platform/room/room_client.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathCuisenaireRodsCarChooseRod;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// Gives the world position of the object that holds the draggable, as it is at the moment of the
// call. A battery lying in the slot is therefore found in the slot and not at its place in the
// strip.
Eng::Vector3 At(const Eng::Handle<Activity::Choice>& c) { return c->Owner()->TransformPtr()->Position(); }

// Builds nine points, i = 0 to 8, so the path starts exactly at `from` and ends exactly at `to`.
// The cast matters: with integers, i / 8 would be 0 for all points but the last.
Gesture DragTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int i = 0; i <= 8; ++i) path.push_back(from + (to - from) * (static_cast<float>(i) / 8.0f));
  return Gesture::Drag(std::move(path));
}

// What the child does next: drag battery `value` into the slot (-1: the
// right one when answering right, the first wrong one else), or tap it.
struct Plan {
  // Any value from 0 up overrides the right/wrong flag of the answer, so a test that sets it
  // decides the battery itself. It must lie within the task's range, because the index into the
  // batteries is worked out from it without a check.
  int value = -1;
  bool tap = false;
};

// For a wrong answer this takes the lowest battery, or the next one up when the lowest is N. With
// 1..5 and N = 3 it gives 1; with 7..10 and N = 7 it gives 8. A wrong answer thus needs a range of
// at least two values.
int BatteryFor(Activity& a, bool right) {
  if (right) return a.CorrectAnswer();
  return a.CorrectAnswer() == a.MinNumber() ? a.MinNumber() + 1 : a.MinNumber();
}

// The answer callback holds the shared plan and reads it anew at every answer, so a test can
// change the plan between two answers of the same lesson. Without a plan, the `right` flag picks
// the battery.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::vector<std::pair<std::string, std::string>> properties,
                                    std::shared_ptr<Plan> plan = nullptr) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  options.answer = [plan](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    const int value = plan && plan->value >= 0 ? plan->value : BatteryFor(a, right);
    // Batteries are stored in order of value from the minimum, so the index is the value less the
    // minimum: with a range from 3, battery 6 is at index 3.
    const auto& battery = a.BatteriesDraggable()[static_cast<std::size_t>(value - a.MinNumber())];
    if (plan && plan->tap) return std::vector<Gesture>{Gesture::Tap(At(battery))};
    return std::vector<Gesture>{DragTo(At(battery), a.DropPoint()->Position())};
  };
  // This text is what the tests compare between pupil and teacher. A difference in the slot, in
  // the number of batteries or in the strip's selection makes the two states unequal.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "slot " + std::to_string(a.Choices().GetValueInDropPoint(0)) + " batteries " +
           std::to_string(a.Batteries().size()) + " selected " + std::to_string(a.SelectedBattery());
  };
  return options;
}

// The cast is unchecked and the current activity is dereferenced at once, so the lesson must have
// been started and be showing this activity.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

bool Lightning(Activity& a) {
  return a.Charger()->GetBool("Lightning");
}

// Reads the pupil's log alone; errors logged on the teacher's device do not show up here.
std::vector<std::string> Errors(ScriptedChildLesson& lesson) {
  return lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
}
// Compares whole lines, so an expected message has to match the logged one to the letter, prefix
// included.
bool Logged(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The start battery depends on the seed, so each task is played with four seeds. One draw that
// happens to miss N would prove little.
TEST(MathCuisenaireRodsCarChooseRodTest, OneBatteryPerValueOfTheRangeAndTheStripNeverStartsOnTheRightOne) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> task;
    int min, max;
  };
  const Case cases[] = {
      {{{"number", "4"}}, 2, 6},  // the defaults: N - 2 .. N + 2
      {{{"number", "3"}, {"minNumber", "1"}, {"maxNumber", "6"}}, 1, 6},
      {{{"number", "9"}, {"minNumber", "7"}, {"maxNumber", "10"}}, 7, 10},
      // A right answer at either end of the range is good task data.
      {{{"number", "7"}, {"minNumber", "7"}, {"maxNumber", "10"}}, 7, 10},
      {{{"number", "10"}, {"minNumber", "7"}, {"maxNumber", "10"}}, 7, 10},
  };
  for (const auto& c : cases)
    for (std::int32_t seed = 1; seed <= 4; ++seed) {
      ScriptedChildLesson lesson(Lesson(seed, c.task));
      lesson.Start(1.0f);
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      ASSERT_EQ(a.MinNumber(), c.min);
      ASSERT_EQ(a.MaxNumber(), c.max);
      ASSERT_EQ(static_cast<int>(a.Batteries().size()), c.max - c.min + 1);
      for (std::size_t k = 0; k < a.Batteries().size(); ++k) {
        // Checks that objects and choice values run in parallel: for 7..10, index 0 must be
        // Battery7 with the value 7 and index 3 Battery10 with the value 10. The rest of the tests
        // index both by value less minimum.
        EXPECT_EQ(a.Batteries()[k]->Name(), "Battery" + std::to_string(c.min + static_cast<int>(k)));
        EXPECT_EQ(a.Choices().ChoiceVariants[k], c.min + static_cast<int>(k));
      }
      EXPECT_NE(a.SelectedBattery(), a.CorrectAnswer()) << "seed " << seed;
      EXPECT_GE(a.SelectedBattery(), c.min);
      EXPECT_EQ(lesson.PupilState(), lesson.TeacherState()) << "the same start battery everywhere";
      EXPECT_TRUE(Errors(lesson).empty()) << ::testing::PrintToString(Errors(lesson));
    }
}

// Runs one slot through its states in order: empty, 2, 4, empty again. Each step starts from what
// the one before left behind, so the order of the answers matters.
TEST(MathCuisenaireRodsCarChooseRodTest, TapsFillTheSlotSwapTheBatteryThereAndSendItHome) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(3, {{"number", "3"}, {"minNumber", "1"}, {"maxNumber", "5"}}, plan));
  lesson.Start(1.0f);
  auto slot = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return Shown(lesson.Pupil()).Choices().GetValueInDropPoint(0);
  };
  auto lightning = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return Lightning(Shown(lesson.Pupil()));
  };
  plan->tap = true;
  plan->value = 2;
  // The `true` has no effect here, since the plan names battery 2 although N is 3. Filling the
  // slot and switching the light do not depend on the battery being right.
  lesson.Answer(true);
  EXPECT_EQ(slot(), 2);
  EXPECT_TRUE(lightning());
  plan->value = 4;
  lesson.Answer(true);
  EXPECT_EQ(slot(), 4) << "a tap on a strip battery swaps out the one in the slot";
  EXPECT_TRUE(lightning());
  {
    // The pushed-out battery is back under its own battery, at home.
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    const auto& two = a.BatteriesDraggable()[1];
    // The parent is checked as well as the position, because the local position below means home
    // only under the battery's own object. Index 1 is battery 2, as the range starts at 1.
    EXPECT_EQ(two->Owner()->TransformPtr()->Parent(), a.Batteries()[1]->TransformPtr());
    EXPECT_LT((two->Owner()->TransformPtr()->LocalPosition() - a.Choices().InitialPositions[1]).Magnitude(), 1e-3f);
  }
  // The plan still says to tap battery 4. Its position is read afresh, so this tap lands on the
  // slot and takes the battery out.
  lesson.Answer(true);  // the tap on the battery in the slot
  EXPECT_EQ(slot(), -1);
  EXPECT_FALSE(lightning()) << "an empty slot switches the lightning off";
  EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed})
      << "an empty slot fails";
}

// Two devices' pipes joined directly: a send on one is received on the other
// (in its own device scope) as from the sender's actor, as the room service
// would deliver it.
class RelayService final : public Quarn::Network::INetworkPipeService {
 public:
  // Keeps a reference to the device, which therefore has to outlive the relay. The actor can be
  // changed later to make messages seem to come from someone else.
  RelayService(Eng::Device& device, std::int32_t actor) : actor(actor), _device(device), _room(device) {}
  RelayService* peer = nullptr;
  // The actor this device's messages come from.
  std::int32_t actor;
  int sent = 0;
  // A pipe's id is its index in the list, the first being 0. A message finds its counterpart by
  // that id alone, so both devices must add the same pipes in the same order.
  void Add(Quarn::Network::NetworkPipeOwner* target, const Quarn::Network::NetworkPipePtr& pipe) override {
    pipe->Initialize(target, static_cast<std::int32_t>(_pipes.size()), this);
    _pipes.push_back(pipe);
  }
  void Remove(const Quarn::Network::NetworkPipeOwner*) override {}
  // Counts the send even when no peer is joined, then delivers within the same call. The sender's
  // actor is stored before `Receive`, so that a receiver asking `Sender()` while handling the
  // message gets the right one.
  void Send(std::int32_t id, const Quarn::Network::PacketPtr& data, const Quarn::Network::PipeTarget&) override {
    ++sent;
    if (!peer) return;
    Eng::Device::Scope scope(peer->_device);
    peer->_from = actor;
    peer->_pipes[static_cast<std::size_t>(id)]->Receive(data);
  }
  // Names the actor of the last message received, or -1 before the first one.
  std::int32_t Sender() const override { return _from; }
  Net::RoomClient& Room() const override { return _room; }

 private:
  Eng::Device& _device;
  // Mutable because `Room()` is const yet has to hand out a non-const reference.
  mutable Net::RoomClient _room;
  std::vector<Quarn::Network::NetworkPipePtr> _pipes;
  std::int32_t _from = -1;
};

// The room's actors of these tests: the teacher's device 1, the pupil's
// (which plays) 2.
constexpr std::int32_t kTeacherActor = 1, kPupilActor = 2;

TEST(MathCuisenaireRodsCarChooseRodTest, ArrowTapsOnThePlayingDeviceStepTheOtherDevicesStrip) {
  ScriptedChildLesson lesson(Lesson(5, {{"number", "5"}, {"minNumber", "1"}, {"maxNumber", "9"}}));
  lesson.Start(2.0f);
  auto& pupil = lesson.Pupil();
  auto& teacher = lesson.Teacher();
  std::unique_ptr<RelayService> pupilPipes, teacherPipes;
  for (auto* seat : {&pupil, &teacher}) {
    Eng::Device::Scope scope(seat->device);
    auto& a = Shown(*seat);
    a.IsOnline = true;
    a.IsSlave = seat == &teacher;
    // Both devices take actor 2 as the playing one; the steps below change a relay's actor to test
    // this check.
    a.NetworkIsPlayingActor = [](std::int32_t actor) { return actor == kPupilActor; };
    auto& service = seat == &teacher ? teacherPipes : pupilPipes;
    service = std::make_unique<RelayService>(seat->device, seat == &teacher ? kTeacherActor : kPupilActor);
    Quarn::Network::NetworkPipe<>::CollectPipes(a, *service);
  }
  // The relays are joined only after both have collected their pipes, so no message can arrive at
  // a relay whose list is still empty.
  pupilPipes->peer = teacherPipes.get();
  teacherPipes->peer = pupilPipes.get();
  lesson.Advance(4.0f);  // the strip's first glide ends
  auto selected = [&](ScriptedChildLesson::Seat& seat) {
    Eng::Device::Scope scope(seat.device);
    return Shown(seat).SelectedBattery();
  };
  const int start = selected(pupil);
  {
    Eng::Device::Scope scope(pupil.device);
    // `SelectedBattery` also answers with the target of an unfinished glide, so the centred item
    // is checked separately to show that the strip is at rest.
    ASSERT_TRUE(Shown(pupil).Snapper()->CenteredItem()) << "the start battery is centred";
  }
  ASSERT_EQ(selected(teacher), start);
  // The arrow on the pupil's device: the activity's handler and the snapper.
  auto tap = [&](int direction) {
    {
      Eng::Device::Scope scope(pupil.device);
      auto& a = Shown(pupil);
      a.OnArrowTapped(direction);
      if (direction > 0) a.Snapper()->SelectNext();
      else a.Snapper()->SelectPrevious();
    }
    lesson.Advance(2.0f);
  };
  // Keeps the step inside 1..9: from 4 it goes to 5 and back, from 9 it goes to 8 and back.
  const int step = start < 9 ? 1 : -1;
  tap(step);
  EXPECT_EQ(selected(pupil), start + step);
  EXPECT_EQ(selected(teacher), start + step) << "the arrow's message stepped the teacher's strip";
  {
    Eng::Device::Scope scope(teacher.device);
    EXPECT_TRUE(Shown(teacher).ArrowTapped());
  }
  EXPECT_EQ(pupilPipes->sent, 1);
  EXPECT_EQ(teacherPipes->sent, 0) << "a watching device sends nothing";
  tap(-step);
  EXPECT_EQ(selected(teacher), start);
  {
    // A value that is no direction moves nothing.
    Eng::Device::Scope scope(pupil.device);
    Shown(pupil).OnArrowTapped(7);
  }
  lesson.Advance(2.0f);
  EXPECT_EQ(selected(teacher), start);
  // Two taps and the 7 make three: the call with 7 is counted as a send too, though the teacher's
  // strip stays where it was.
  EXPECT_EQ(pupilPipes->sent, 3);
  {
    // An arrow from any other actor (a second pupil watching, say) is not
    // obeyed: the teacher's strip stays.
    pupilPipes->actor = 3;
    Eng::Device::Scope scope(pupil.device);
    Shown(pupil).OnArrowTapped(step);
  }
  lesson.Advance(2.0f);
  EXPECT_EQ(selected(teacher), start) << "only the playing device's arrows step the strip";
  pupilPipes->actor = kPupilActor;
  {
    // An arrow that reaches the playing device as from the playing actor (a
    // forged or echoed message) moves nothing there and is not sent on.
    teacherPipes->actor = kPupilActor;
    Eng::Device::Scope scope(teacher.device);
    // Sends through the pipe directly, because an arrow tap on the watching device would send
    // nothing and the playing device's receiving side would go untested.
    Quarn::Network::NetworkSenderUtil::SendValue(Shown(teacher).ArrowPipe(), step);
  }
  teacherPipes->actor = kTeacherActor;
  EXPECT_EQ(teacherPipes->sent, 1);
  lesson.Advance(2.0f);
  EXPECT_EQ(selected(pupil), start) << "the playing device does not follow received arrows";
  // Three from before plus the one sent as actor 3. An echo of the received message would make it
  // five.
  EXPECT_EQ(pupilPipes->sent, 4) << "nor sends them on";
  {
    // Offline nothing is sent.
    Eng::Device::Scope scope(pupil.device);
    Shown(pupil).IsOnline = false;
    Shown(pupil).OnArrowTapped(1);
  }
  EXPECT_EQ(pupilPipes->sent, 4);
  // The relays are declared after the lesson and so are destroyed before it, while the pipes were
  // given plain pointers to them. Taking both activities offline first keeps them from sending
  // through a relay that is gone.
  for (auto* seat : {&pupil, &teacher}) {
    Eng::Device::Scope scope(seat->device);
    Shown(*seat).IsOnline = false;
  }
}

TEST(MathCuisenaireRodsCarChooseRodTest, ARangeWithoutBatteriesIsReportedAndClamped) {
  {
    // N = 2 without a minimum: the default minimum 0 has no battery.
    ScriptedChildLesson lesson(Lesson(1, {{"number", "2"}}));
    lesson.Start(1.0f);
    EXPECT_TRUE(Logged(Errors(lesson),
                       "[MathCuisenaireRodsCarChooseRod] Task property \"minNumber\": 0 is below 1 (no battery for it)"))
        << ::testing::PrintToString(Errors(lesson));
    Eng::Device::Scope scope(lesson.Pupil().device);
    // The default range is 2 - 2 = 0 to 2 + 2 = 4, five values. With 0 dropped, the batteries 1 to
    // 4 remain.
    EXPECT_EQ(Shown(lesson.Pupil()).Batteries().size(), 4u);
  }
  {
    ScriptedChildLesson lesson(Lesson(1, {{"number", "9"}, {"maxNumber", "12"}}));
    lesson.Start(1.0f);
    EXPECT_TRUE(Logged(Errors(lesson),
                       "[MathCuisenaireRodsCarChooseRod] Task property \"maxNumber\": 12 is past the last battery (10)"))
        << ::testing::PrintToString(Errors(lesson));
  }
  {
    // Only N in the range: no wrong battery to start on.
    ScriptedChildLesson lesson(Lesson(1, {{"number", "4"}, {"minNumber", "4"}, {"maxNumber", "4"}}));
    // Every draw gives N here, so the start is found only because the draws are capped at
    // `kMaxDraws` and the last one is kept.
    lesson.Start(1.0f);
    EXPECT_TRUE(Logged(Errors(lesson),
                       "[MathCuisenaireRodsCarChooseRod] Task property \"minNumber\": no battery other than 4 to start on"))
        << ::testing::PrintToString(Errors(lesson));
    EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
  }
}

TEST(MathCuisenaireRodsCarChooseRodTest, TheRightBatteryDrivesTheCarOffAndAWrongOneMakesItJump) {
  for (bool right : {true, false}) {
    ScriptedChildLesson lesson(Lesson(7, {{"number", "3"}, {"minNumber", "1"}, {"maxNumber", "5"}}));
    lesson.Start(1.0f);
    lesson.Answer(right);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    const Eng::Vector3 start = a.TrolleyPositionInitial();
    // Accept runs on both devices before time moves on, so that their endings play over the same
    // stretch and their results can be compared below.
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope s(seat->device);
      seat->runner->Accept();
    }
    // 0.4 + 0.4 s, then 3 s of driving (right); 0.4 s, then a 0.3 s jump (wrong).
    lesson.Advance(0.55f);
    // At 0.55 s the jump has run for 0.15 of its 0.3 s, about its middle, where the height is
    // easiest to tell from the ground.
    if (!right) {
      EXPECT_GT(a.Trolley()->Position().y, start.y + 0.05f) << "in the air";
    }
    lesson.Advance(0.5f);
    // 1.05 s have passed and the jump ended at 0.7 s, so the car must be back where it started.
    if (!right) {
      EXPECT_LT((a.Trolley()->Position() - start).Magnitude(), 1e-3f) << "landed";
    }
    lesson.Advance(3.0f);
    if (right) {
      // The drive ends at 0.4 + 0.4 + 3 = 3.8 s and 4.05 s have passed, so the car has covered its
      // full 15 units towards negative x.
      EXPECT_NEAR(a.Trolley()->Position().x, start.x - 15.0f, 1e-3f);
    }
    lesson.Advance(3.0f);
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(),
              std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed});
    EXPECT_EQ(lesson.Teacher().runner->AcceptResults(), lesson.Pupil().runner->AcceptResults());
  }
}

// Returns the task's phrases without their common prefix. Reading also uses them up: each later
// call gives only what was spoken since the last one.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_CAR_CHOOSEROD_");
}

TEST(MathCuisenaireRodsCarChooseRodTest, TheWorkOnMistakesCountsTheCarsCubesAndComparesEachBatteryPlaced) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(4, {{"number", "3"}, {"minNumber", "1"}, {"maxNumber", "5"}}, plan));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(1.0f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  // Called for its side effect: it discards what was spoken so far, so the next list starts with
  // the phrases after the failure.
  Spoken(lesson);
  lesson.Advance(6.0f);
  // The task again (it is skipped only from the second failure on), then the hint.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"TASK", "MIS1", "3", "MIS1_1"}));
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  Spoken(lesson);
  lesson.Advance(12.0f);
  // The car's cubes are counted aloud one by one up to N = 3 before the child is asked for a
  // battery.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2", "1", "2", "3", "MIS2_1"}));
  // A battery too short, then one too long, then the right one.
  for (int value : {1, 5, 3}) {
    plan->value = value;
    // There is no accept in this loop: placing a battery is enough to set off the comparison. The
    // 8 s let its phrases finish before the next battery is placed.
    lesson.Answer(true);
    lesson.Advance(8.0f);
  }
  // Each battery gives the same opening, its number and a verdict: MIS2_3 for 1, which is below 3,
  // MIS2_4 for 5, which is above, and MIS2_5 for a match. MIS2_1 asks again after a wrong battery
  // and is absent after the right one.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2_2", "1", "MIS2_3", "MIS2_1", "MIS2_2", "5", "MIS2_4",
                                                      "MIS2_1", "MIS2_2", "3", "MIS2_5", "3"}));
  lesson.Advance(8.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes()) << "the try-yourself rewind ran";
  EXPECT_EQ(a.Choices().GetValueInDropPoint(0), -1) << "the rewind's reset emptied the slot";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathCuisenaireRodsCarChooseRodTest, TheChildsBatteryGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    // With N = 6 in 3..8 the right answer drags battery 6 and the wrong one battery 3. The report
    // is printed only if the play fails.
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(9, {{"number", "6"}, {"minNumber", "3"}, {"maxNumber", "8"}}), right,
                                          &report, &results))
        << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed});
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
