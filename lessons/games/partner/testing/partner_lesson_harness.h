#pragma once
// The two-device harness of partner activities: a teacher's and a pupil's
// device running the whole lesson application from its content pack on the
// in-process relay (a fixed 1/60 s frame), through the real partner lesson,
// lobby and synchroniser. The teacher picks a partner card and, in the
// lobby, the activity by its asset name; the pupil joins by the lesson link
// and presses ready; the teacher starts. The pupil's device plays (the
// teacher's when it plays alone) and only it gets input; the other watches.
//
// The harness compares the two devices' state digests (the controllers'
// Digest()) all along:
//   every applied frame   after the watching device has read a frame and
//                         applied it, its digest against the playing
//                         device's taken when that device wrote the frame
//   every completion      the n-th completion reported on each device, the
//                         watcher's against the player's
// and keeps a line for each difference ("frame 12: block[1].heat: 0.42 vs
// 0.40"). A test asserts Differences() is empty and that comparisons ran.
//
// The watching device can run behind the playing one (Options::behind, the
// lesson demo's DeviceBehind; the device behind is the watcher, whatever
// its Device says):
//   lagging    (BurstFrames) what the room sends to the watcher is held back
//              and arrives in bursts: everything of the last N frames in
//              one frame (several of the pupil's ticks, a drop and the next
//              press among them, applied at once)
//   paused     (PauseFrames, PauseEvery) the watcher's frames stop for seeded
//              spans while the room keeps delivering: its clock falls behind
//              the pupil's for good and it takes what arrived meanwhile at
//              once (a tablet that stalls); PauseWatcher asks for one
// Either way the frames the watcher applies mid-burst come later on its own
// clock than on the pupil's, so what each device's clock brings after an
// input (a dig, a glide) differs between the two for a while; such a test
// compares where both have come to rest (CompareAtRest) and at every
// completion.
//
// Usage, from an activity's test:
//   PartnerLessonHarness h({.activity = "MeltIce_b",
//                           .registerTypes = RegisterVelmoraActivitiesWithAnswers});
//   ASSERT_TRUE(h.Start()) << h.Logs();
//   auto sun = h.Controller<VelmoraMeltIceController>(h.Player())->Sun();
//   h.Drag({...world points...});
//   ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 1200));
//   EXPECT_TRUE(h.Differences().empty()) << h.Report();
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classroom/framework/answers/child_answers.h"
#include "lessons/games/demo/lesson_demo.h"
#include "lessons/games/demo/partner_child.h"
#include "lessons/games/partner/velmora_lesson_online_game_state.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "lessons/platform/sync/state_digest.h"
#include "platform/engine/math/vector3.h"
#include "platform/room/room_harness.h"

namespace Dedoreruz::Velmora::Testing {

class PartnerLessonHarness {
 public:
  struct Options {
    // The asset name of the activity the teacher picks in the lobby.
    std::string activity;
    // The teacher starts alone (no pupil device).
    bool teacherAlone = false;
    // Moves the devices' clocks (the teacher's seed comes from its clock).
    std::int32_t seed = 1;
    // The program's registrations (activity kinds, child answers), on every
    // device before its start-up.
    std::function<void()> registerTypes;
    // The teacher's device behind (see the file comment; none by default).
    ::Lessons::Games::Demo::DeviceBehind behind;
    // Besides the frame comparisons, the digests are compared whenever both
    // have not changed for restFrames frames (the watcher has applied and
    // played out everything the player sent).
    bool compareAtRest = false;
    std::int32_t restFrames = 30;
    // Compare at every applied frame (off where the watcher runs behind:
    // its clock's consequences of an input come later there).
    bool compareFrames = true;
  };

  explicit PartnerLessonHarness(Options options);
  ~PartnerLessonHarness();

  // Start-up, the lobby, the start; true once every device shows the
  // activity (its controller made).
  bool Start();

  static constexpr std::size_t kTeacher = 0;
  static constexpr std::size_t kPupil = 1;
  std::size_t Count() const { return _harness.Count(); }
  std::size_t Player() const { return _options.teacherAlone ? kTeacher : kPupil; }
  std::size_t Watcher() const { return kTeacher; }
  Eng::Device& Device(std::size_t index) { return _harness.Device(index); }
  template <class F>
  auto On(std::size_t index, F&& f) {
    Eng::Device::Scope scope(Device(index));
    return f();
  }

  // The device's partner lesson state and running controller.
  std::shared_ptr<VelmoraLessonOnlineGameState> State(std::size_t index);
  std::shared_ptr<Halcyra::Velmora::VelmoraActivityControllerBase> Controller(std::size_t index);
  template <class C>
  std::shared_ptr<C> Controller(std::size_t index) {
    return std::dynamic_pointer_cast<C>(Controller(index));
  }

  // One global frame (then the digest comparisons), or several.
  void Step(int frames = 1);
  bool RunUntil(const std::function<bool()>& predicate, int maxFrames);

  // Input on the playing device (or on the device given, for a kind each
  // device plays from its own input), at world points seen through its
  // course camera: a drag through the points (framesPerSegment moves each),
  // a tap.
  static constexpr std::size_t kPlaying = static_cast<std::size_t>(-1);
  void Drag(const std::vector<Eng::Vector3>& path, int framesPerSegment = 4, std::size_t device = kPlaying);
  void Tap(Eng::Vector3 point, std::size_t device = kPlaying);
  // A gesture of the scripted child's answers, played the same way.
  void Play(const Halcyra::App::Classroom::Answers::Gesture& gesture, int framesPerSegment = 4,
            std::size_t device = kPlaying);
  // The pointer queue of the playing device (or of the device given) has
  // played out.
  bool InputDone(std::size_t device = kPlaying);
  // The scripted child of partner lessons plays from the next frame on
  // (lesson-demo's child: right, wrong, or as the mode says for the first
  // activity), until the activity ends, on every device where the demo's
  // child plays: the playing device, and a device that plays a kind the
  // lesson does not mirror from its own input.
  void GiveChild(::Lessons::Games::Demo::AnswerMode answers);
  // Why a device's child stopped (none while it can answer).
  std::optional<std::string> Unanswerable() const;
  // The watching device's next `frames` frames do not run (the room keeps
  // delivering to it): from then on its clock is that much behind.
  void PauseWatcher(std::int32_t frames);
  // The watcher's frames skipped so far.
  std::int64_t WatcherFramesSkipped() const { return _behind.FramesPaused(); }

  // Completions reported on the device so far.
  std::vector<VelmoraLessonOnlineGameState::ResultPtr> Results(std::size_t index);
  bool CompletedOnBoth();
  // The pupil's device drops off the relay (the others see it leave).
  void PupilLeaves();

  std::size_t ComparedFrames() const { return _comparedFrames; }
  std::size_t ComparedCompletions() const { return _comparedCompletions; }
  std::size_t ComparedRests() const { return _comparedRests; }
  const std::vector<std::string>& Differences() const { return _differences; }
  // The differences and both devices' last digests and logs, for a failure.
  std::string Report();
  std::string Logs();
  // The device's digest now (empty without an activity).
  Dedoreruz::Classroom::StateDigest DigestOf(std::size_t index);

 private:
  struct Written {
    std::string signature;
    Dedoreruz::Classroom::StateDigest digest;
  };
  std::size_t StartDevice(const std::string& name, const std::string& address);
  void Follow();
  void Compare();
  void CompareAtRest();
  void HoldBackDeliveries();

  Options _options;
  Net::RoomHarness _harness;
  std::deque<Written> _written;
  std::vector<std::string> _read;
  Eng::Handle<Dedoreruz::Classroom::OnlineSynchronizer> _writer;
  Eng::Handle<Dedoreruz::Classroom::OnlineSynchronizer> _reader;
  System::SubscriptionPtr _writeSubscription;
  System::SubscriptionPtr _readSubscription;
  std::vector<std::vector<Dedoreruz::Classroom::StateDigest>> _completions;
  std::size_t _comparedFrames = 0;
  std::size_t _comparedCompletions = 0;
  std::int64_t _frame = 0;
  std::vector<std::string> _differences;
  std::string _failure;
  // One per device (none before GiveChild).
  std::vector<std::unique_ptr<::Lessons::Games::Demo::PartnerChild>> _children;
  ::Lessons::Games::Demo::BehindSchedule _behind;
  struct Rest {
    Dedoreruz::Classroom::StateDigest player, watcher;
    std::int32_t playerFrames = 0, watcherFrames = 0;
    bool compared = false;
  } _rest;
  std::size_t _comparedRests = 0;
};

}  // namespace Dedoreruz::Velmora::Testing
