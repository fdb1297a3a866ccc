/*
 * Runs a partner lesson on a teacher's and a pupil's device in one process and collects every
 * mismatch between them as text. Start takes the devices one by one through selection, lobby and
 * start, polling with RunUntil, and must succeed before input or comparisons mean anything. Step
 * is the heart: it advances the devices one frame, lets the scripted children act, then has Follow
 * attach to the synchronisers and the compare methods check digests. Follow's subscriptions fill
 * the written and read queues that Compare drains. Work that depends on the current device goes
 * through On or a device scope.
 */
#include "lessons/games/partner/testing/partner_lesson_harness.h"

#include <algorithm>

#include "lessons/games/classroom/online/accept_digests.h"
#include "lessons/games/demo/demo_steps.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "lessons/games/demo/partner_steps.h"
#include "lessons/games/testing/lesson_games_test_support.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/camera.h"
#include "platform/room/room_client.h"

namespace Dedoreruz::Velmora::Testing {

namespace {

namespace Demo = ::Lessons::Games::Demo;
// The query gives the first device the teacher's role; the pupil's address is the link the
// teacher's lobby produces.
constexpr const char* kTeacherAddress = "lessons://app/?playerType=TEACHER";

// Joins the printed values into a key that pairs a frame the player wrote with the same frame read
// on the watcher. Values that print as 1 and 2 give "1;2;". Frames with equal content share a key,
// and Compare then takes the earliest one still queued.
std::string Signature(const Net::ValueArray& values) {
  std::string text;
  for (const auto& value : values) text += value.ToString() + ";";
  return text;
}

}  // namespace

// The schedule for the device behind is built from the _options member, because the parameter has
// been moved from by then.
PartnerLessonHarness::PartnerLessonHarness(Options options)
    : _options(std::move(options)), _harness([] {
        Net::RoomHarness::Options harness;
        harness.contentPath = ::Lessons::Games::Testing::ApplicationContent();
        return harness;
      }()),
      _behind(_options.behind) {}

// Both callbacks capture this and write to the queues. Members are destroyed in reverse order, so
// the queues go before the device harness; the subscriptions have to end here, before either does.
PartnerLessonHarness::~PartnerLessonHarness() {
  for (auto* subscription : {&_writeSubscription, &_readSubscription})
    if (*subscription) (*subscription)->Dispose();
}

// Adds a device, starts the application on it and runs one frame. The clock offset separates runs
// by seed and devices by index: seed 1 and index 1 give 10,007 * 10,000,000 + 7,919 =
// 100,070,007,919 ticks past the default. The seed is widened to 64 bits first, since that product
// already exceeds 32 bits at seed 1.
std::size_t PartnerLessonHarness::StartDevice(const std::string& name, const std::string& address) {
  auto& device = _harness.AddDevice(name);
  const std::size_t index = _harness.Count() - 1;
  device.Clock().SetStartTicks(Eng::DeviceClock::kDefaultStartTicks +
                               static_cast<std::int64_t>(_options.seed) * 10'007 * 10'000'000 +
                               static_cast<std::int64_t>(index) * 7'919);
  {
    // The nickname and the start-up belong to this device, so it is made current for them; the
    // scope ends before Step, which runs all devices.
    Eng::Device::Scope scope(device);
    Net::RoomClient::Of(device).SetNickName(name);
    Demo::StartDemoDevice(address, _options.registerTypes);
  }
  // Compare indexes this list by device, so it has to grow before the first frame with the new
  // device.
  _completions.resize(_harness.Count());
  Step();
  return index;
}

// Walks the lobby as two users would. Each wait allows 3000 frames, 50 seconds at 1/60 s a frame,
// and the first step that fails leaves its reason in _failure for Logs and returns false.
bool PartnerLessonHarness::Start() {
  auto fail = [this](const std::string& why) {
    _failure = why;
    return false;
  };
  // The teacher has to be added first and the pupil second: kTeacher and kPupil are fixed indices
  // into the harness.
  StartDevice("teacher", kTeacherAddress);
  if (!RunUntil([&] { return On(kTeacher, [] { return Demo::InLessonSelection(); }); }, 3000))
    return fail("the teacher never reached lesson selection");
  const auto cards = On(kTeacher, [] { return Demo::PartnerCards(); });
  if (cards.empty() || !On(kTeacher, [&] { return Demo::PickActivity(cards.front()); }))
    return fail("the catalogue has no partner card to pick");
  // The lobby with the course loaded and the lesson link written.
  if (!RunUntil(
          [&] {
            return On(kTeacher, [] {
              auto view = Demo::PartnerCreationView();
              return view && view->WebLessonLink->Value().has_value() && view->Sections->Count() > 0;
            });
          },
          3000))
    return fail("the teacher's partner lobby never showed the course");
  const auto choice = On(kTeacher, [&] { return Demo::FindPartnerActivity(_options.activity); });
  if (!choice || !On(kTeacher, [&] { return Demo::ChoosePartnerActivity(*choice); }))
    return fail("the course has no built activity " + _options.activity);
  if (!_options.teacherAlone) {
    // The link can be read here because the wait for the course also required it to be present.
    const std::string link =
        On(kTeacher, [] { return Demo::PartnerCreationView()->WebLessonLink->Value().value_or(""); });
    StartDevice("pupil", link);
    if (!RunUntil(
            [&] {
              return On(kPupil, [] {
                auto view = Demo::PartnerCreationView();
                return view && view->CanSetIsReady->Value();
              });
            },
            3000))
      return fail("the pupil never reached the lobby's ready button");
    On(kPupil, [] { Demo::PartnerCreationView()->OnPressReady(); });
    // Readiness has to cross the relay first, so the teacher starts only after its own view shows
    // the pupil ready.
    if (!RunUntil(
            [&] {
              return On(kTeacher, [] {
                auto view = Demo::PartnerCreationView();
                return view && view->Slot() && view->Slot()->IsReady->Value();
              });
            },
            3000))
      return fail("the teacher never saw the pupil ready");
  }
  On(kTeacher, [] { Demo::PartnerCreationView()->StartLesson(); });
  if (!RunUntil(
          [&] {
            // Count() is 1 when the teacher plays alone, so the same check serves both setups.
            for (std::size_t i = 0; i < Count(); ++i)
              if (!Controller(i)) return false;
            return true;
          },
          3000))
    return fail("the activity never showed on every device");
  return true;
}

std::shared_ptr<VelmoraLessonOnlineGameState> PartnerLessonHarness::State(std::size_t index) {
  return On(index, [] { return Demo::PartnerLessonState(); });
}

std::shared_ptr<Halcyra::Velmora::VelmoraActivityControllerBase> PartnerLessonHarness::Controller(std::size_t index) {
  return On(index, [] { return Demo::PartnerController(); });
}

// A device without a controller yields an empty digest, which Compare takes as nothing to compare
// rather than as a difference.
Dedoreruz::Classroom::StateDigest PartnerLessonHarness::DigestOf(std::size_t index) {
  auto controller = Controller(index);
  return controller ? controller->Digest() : Dedoreruz::Classroom::StateDigest();
}

std::vector<VelmoraLessonOnlineGameState::ResultPtr> PartnerLessonHarness::Results(std::size_t index) {
  auto state = State(index);
  return state ? state->Results() : std::vector<VelmoraLessonOnlineGameState::ResultPtr>{};
}

// Asks for at least one result on each device, so with the teacher alone it depends on that single
// device.
bool PartnerLessonHarness::CompletedOnBoth() {
  for (std::size_t i = 0; i < Count(); ++i)
    if (Results(i).empty()) return false;
  return true;
}

// ------------------------------------------------------------------ stepping

void PartnerLessonHarness::Step(int frames) {
  // The order inside a frame matters: latency is set before the devices run, and the digests are
  // compared after the watcher has applied what it read.
  for (int f = 0; f < frames; ++f) {
    HoldBackDeliveries();
    // The watching device is the one behind (a teacher alone plays).
    const bool watcherRuns = Count() < 2 || Player() == Watcher() || _behind.Steps();
    const std::size_t watcher = Watcher();
    // A skipped watcher neither runs its frame nor lets its child act, while the other device
    // carries on. The short circuit above leaves the schedule unasked when there is no separate
    // watcher.
    const auto runs = [&](std::size_t i) { return watcherRuns || i != watcher; };
    _harness.StepFrame(runs);
    ++_frame;
    for (std::size_t i = 0; i < _children.size() && i < Count(); ++i)
      if (_children[i] && runs(i))
        On(i, [&] {
          if (Demo::PartnerChildPlaysHere()) _children[i]->Step();
        });
    // Follow goes before Compare so that a synchroniser which appeared in this frame is subscribed
    // to for the next one.
    Follow();
    Compare();
    if (_options.compareAtRest) CompareAtRest();
  }
}

// The extra latency is worked out anew each frame from the harness's frame number. A burst of one
// frame or less means no holding back, and the transport is left alone.
void PartnerLessonHarness::HoldBackDeliveries() {
  if (_options.behind.BurstFrames <= 1) return;
  _harness.Transport(Watcher()).SetExtraLatency(_behind.ExtraLatency(_harness.Frame()));
}

void PartnerLessonHarness::PauseWatcher(std::int32_t frames) { _behind.PauseFor(frames); }

// Makes one child for each device that exists now, so call it after Start. A second call replaces
// the earlier children, and the answer mode is copied into each callback.
void PartnerLessonHarness::GiveChild(::Lessons::Games::Demo::AnswerMode answers) {
  _children.clear();
  for (std::size_t i = 0; i < Count(); ++i)
    _children.push_back(std::make_unique<::Lessons::Games::Demo::PartnerChild>(
        [answers](std::int32_t answered, std::int32_t wrongSoFar) {
          return ::Lessons::Games::Demo::AnswersRight(answers, answered, wrongSoFar);
        }));
}

std::optional<std::string> PartnerLessonHarness::Unanswerable() const {
  for (const auto& child : _children)
    if (child && child->Unanswerable()) return child->Unanswerable();
  return std::nullopt;
}

// Tests before each frame and once more after the last, so a condition already true costs no frame
// and one met by the final frame still counts.
bool PartnerLessonHarness::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (predicate()) return true;
    Step();
  }
  return predicate();
}

// Subscribes to the player's written frames and the watcher's read frames. It runs every frame
// because a synchroniser exists only once the lesson state does, and a new lesson may bring
// another; the handle comparison keeps one subscription for each side.
void PartnerLessonHarness::Follow() {
  if (Count() < 2) return;
  const std::size_t player = Player();
  const std::size_t watcher = Watcher();
  auto writer = On(player, [] {
    auto state = Demo::PartnerLessonState();
    return state ? state->Synchronizer() : nullptr;
  });
  if (writer && writer != _writer) {
    if (_writeSubscription) _writeSubscription->Dispose();
    _writer = writer;
    _writeSubscription = writer->FrameWritten.Subscribe([this, player](const Net::ValueArray& values) {
      // The player's state as it wrote the frame (the device is current).
      auto controller = Demo::PartnerController();
      // The digest is taken inside the write callback, since by the time the watcher reads this
      // frame the player has usually moved on.
      _written.push_back(Written{Signature(values), controller ? controller->Digest() : Dedoreruz::Classroom::StateDigest()});
      (void)player;
    });
  }
  auto reader = On(watcher, [] {
    auto state = Demo::PartnerLessonState();
    return state ? state->Synchronizer() : nullptr;
  });
  if (reader && reader != _reader) {
    if (_readSubscription) _readSubscription->Dispose();
    _reader = reader;
    // Only the key is kept here; the watcher's digest is taken later in Compare, when the frame
    // has been applied.
    _readSubscription =
        reader->FrameRead.Subscribe([this](const Net::ValueArray& values) { _read.push_back(Signature(values)); });
  }
}

// Makes two independent checks: the watcher's state after the frames it just read, and the
// completions paired by their order.
void PartnerLessonHarness::Compare() {
  if (Count() < 2) return;
  const std::size_t player = Player();
  const std::size_t watcher = Watcher();
  // Every frame the watcher read, applied by now: its digest against the
  // player's when it wrote the last of them.
  if (!_read.empty()) {
    std::optional<Dedoreruz::Classroom::StateDigest> expected;
    // Advances the written queue to each frame read. With A, B and C written and B read, A is
    // dropped, B's digest becomes the expected one and C stays queued. If B and C were read
    // together, only C's digest counts, as the watcher's state already includes both.
    for (const auto& signature : _read) {
      while (!_written.empty() && _written.front().signature != signature) _written.pop_front();
      if (_written.empty()) break;
      expected = _written.front().digest;
      _written.pop_front();
    }
    _read.clear();
    auto actual = DigestOf(watcher);
    // Only pairs with a digest on both sides count in ComparedFrames, so a test can tell a real
    // match from no comparison at all. The queues are drained even when compareFrames is off.
    if (_options.compareFrames && expected && !expected->Empty() && !actual.Empty()) {
      ++_comparedFrames;
      if (auto difference = Dedoreruz::Classroom::StateDigest::FirstDifference(*expected, actual))
        _differences.push_back("frame " + std::to_string(_frame) + ": " +
                               Dedoreruz::Classroom::StateDigest::Describe(*difference));
    }
  }
  // Completions, the n-th of each device against the other's (each device
  // records its digest as it completes).
  for (std::size_t i = 0; i < Count(); ++i) {
    // Copies only the digests not yet held: with one held and three recorded, indices 1 and 2 are
    // appended.
    const auto recorded = On(i, [] { return Dedoreruz::Classroom::AcceptDigests::Current(); });
    while (_completions[i].size() < recorded.size()) _completions[i].push_back(recorded[_completions[i].size()].Digest);
  }
  // Goes only as far as both devices have completed, so a watcher that finishes later is compared
  // when it catches up.
  while (_comparedCompletions < _completions[player].size() && _comparedCompletions < _completions[watcher].size()) {
    const auto& expected = _completions[player][_comparedCompletions];
    const auto& actual = _completions[watcher][_comparedCompletions];
    if (auto difference = Dedoreruz::Classroom::StateDigest::FirstDifference(expected, actual))
      _differences.push_back("completion " + std::to_string(_comparedCompletions + 1) + ": " +
                             Dedoreruz::Classroom::StateDigest::Describe(*difference));
    const auto playerResults = Results(player);
    const auto watcherResults = Results(watcher);
    // The result may not be there yet on one device; the count moves on only when both have it.
    if (_comparedCompletions >= playerResults.size() || _comparedCompletions >= watcherResults.size()) break;
    const auto playerResult = playerResults[_comparedCompletions];
    const auto watcherResult = watcherResults[_comparedCompletions];
    if (playerResult->Successful != watcherResult->Successful || playerResult->Mistakes != watcherResult->Mistakes)
      _differences.push_back("completion " + std::to_string(_comparedCompletions + 1) + ": result " +
                             (playerResult->Successful ? "successful " : "failed ") +
                             std::to_string(playerResult->Mistakes) + " vs " +
                             (watcherResult->Successful ? "successful " : "failed ") +
                             std::to_string(watcherResult->Mistakes));
    ++_comparedCompletions;
  }
}

// Compares the devices once for each pause in the activity, for runs where the watcher's clock
// makes frame-by-frame digests differ. Losing either controller discards the counters, so
// stillness from one activity does not carry into the next.
void PartnerLessonHarness::CompareAtRest() {
  if (Count() < 2 || Player() == Watcher()) return;
  auto player = Controller(Player());
  auto watcher = Controller(Watcher());
  if (!player || !watcher) {
    _rest = Rest{};
    return;
  }
  // Both settle every frame (neither call may be skipped).
  const auto settle = [](Dedoreruz::Classroom::StateDigest& last, std::int32_t& frames,
                         Dedoreruz::Classroom::StateDigest now) {
    // Counts frames since the last change and reports whether the digest changed now. The frame
    // that first shows a digest counts as 0, so with restFrames at 30 it has to stay the same for
    // 30 more.
    frames = now == last ? frames + 1 : 0;
    last = std::move(now);
    return frames == 0;
  };
  const bool playerMoved = settle(_rest.player, _rest.playerFrames, On(Player(), [&] { return player->Digest(); }));
  const bool watcherMoved =
      settle(_rest.watcher, _rest.watcherFrames, On(Watcher(), [&] { return watcher->Digest(); }));
  // A change on either device opens the next comparison; until then a long rest is compared only
  // once.
  if (playerMoved || watcherMoved) _rest.compared = false;
  // Both have to be still long enough: a player at rest for 45 frames waits until the watcher
  // reaches restFrames too.
  if (_rest.compared || _rest.playerFrames < _options.restFrames || _rest.watcherFrames < _options.restFrames) return;
  _rest.compared = true;
  ++_comparedRests;
  if (auto difference = Dedoreruz::Classroom::StateDigest::FirstDifference(_rest.player, _rest.watcher))
    _differences.push_back("at rest at frame " + std::to_string(_frame) + ": " +
                           Dedoreruz::Classroom::StateDigest::Describe(*difference));
}

// ------------------------------------------------------------------ input

void PartnerLessonHarness::Play(const Halcyra::App::Classroom::Answers::Gesture& gesture, int framesPerSegment,
                                std::size_t device) {
  // World points are turned into pointer input through the activity's own camera. Without a
  // controller or camera the gesture is dropped silently, so call this only after Start has
  // succeeded.
  On(device == kPlaying ? Player() : device, [&] {
    auto controller = Demo::PartnerController();
    if (const auto& camera = controller ? controller->VelmoraContext()->Camera() : nullptr)
      Halcyra::App::Classroom::Answers::PlayGesture(gesture, *camera, framesPerSegment);
  });
}

void PartnerLessonHarness::Drag(const std::vector<Eng::Vector3>& path, int framesPerSegment, std::size_t device) {
  // A drag needs two points; a shorter path does nothing.
  if (path.size() > 1) Play(Halcyra::App::Classroom::Answers::Gesture::Drag(path), framesPerSegment, device);
}

void PartnerLessonHarness::Tap(Eng::Vector3 point, std::size_t device) {
  Play(Halcyra::App::Classroom::Answers::Gesture::Tap(point), 1, device);
}

// Tells when the queued pointer input is used up, not when the activity has reacted to it; step on
// or use RunUntil for that.
bool PartnerLessonHarness::InputDone(std::size_t device) {
  return On(device == kPlaying ? Player() : device, [] { return Eng::SimulatedInput::Pending() == 0; });
}

// Does nothing when the teacher plays alone.
void PartnerLessonHarness::PupilLeaves() {
  if (Count() > kPupil) _harness.Transport(kPupil).Drop();
}

// ------------------------------------------------------------------ reports

std::string PartnerLessonHarness::Logs() {
  // A failure of Start comes first, so the assertion message names the step before the device
  // logs.
  std::string text = _failure.empty() ? std::string() : "start: " + _failure + "\n";
  for (std::size_t i = 0; i < Count(); ++i) {
    text += "--- " + Device(i).Name() + " " + On(i, [] { return Demo::ErrorShown(); }).value_or("no error") + "\n";
    for (const auto& line : ::Lessons::Games::Testing::LogOf(Device(i))) text += line + "\n";
  }
  return text;
}

std::string PartnerLessonHarness::Report() {
  std::string text;
  for (const auto& line : _differences) text += line + "\n";
  // These digests are taken now, so they may differ from the ones that produced the lines above.
  for (std::size_t i = 0; i < Count(); ++i) text += "--- digest of " + Device(i).Name() + "\n" + DigestOf(i).Text() + "\n";
  return text;
}

}  // namespace Dedoreruz::Velmora::Testing
