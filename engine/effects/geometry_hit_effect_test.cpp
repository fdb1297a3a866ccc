// Debris bursts and fountains: piece counts, the order of the random draws
// and what each piece takes from them, the fall and sink of a piece, and
// the fountain's spacing (including spacings of 0 and less).
#include "engine/effects/geometry_hit_effect.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/effects/effect_test_support.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/number_format.h"

namespace Quarn::Engine::Effects {
namespace {

using Eng::Handle;
using Eng::Quaternion;
using Eng::Vector3;
using Fountain = GeometryHitEffect::FountainGeometryEffectTask;
using Vimo::TaskState;

// The argument is spliced in as the inside of the JSON "fields" object, so an empty string gives a
// component with its default values. The template's scale of 2 rather than 1 lets a test tell a
// piece scaled from its template apart from one given the bare random factor.
std::string Shard(const std::string& fields) {
  return R"({"name": "Shard", "transform": {"scale": [2, 2, 2]}, "components": [
    {"type": "Quarn.Engine.Effects.GeometryHitEffect", "fields": {)" +
         fields + "}}]}";
}

// Pieces() is how these tests observe a burst, since emitting one hands no task to the callback.
// It returns raw pointers, so tests that step frames wrap the piece they follow in a Handle.
class GeometryHitEffectTest : public Testing::EffectFixture {
 protected:
  // The debris pieces in the main host's list, in start order.
  std::vector<GeometryHitEffect*> Pieces() {
    std::vector<GeometryHitEffect*> pieces;
    // The cast gives null for other kinds of task, so a fountain running on the same host is not
    // counted among its own pieces.
    for (const auto& entry : Vimo::TaskHost::Main().Tasks())
      if (auto* piece = entry.As<GeometryHitEffect>()) pieces.push_back(piece);
    return pieces;
  }
};

TEST_F(GeometryHitEffectTest, ABurstHasFromSpawnMinUpToButNotIncludingSpawnMaxPieces) {
  struct Case {
    int min, max;
    std::set<std::size_t> counts;
  };
  // The upper bound is exclusive, so 2 and 5 give 2, 3 or 4 pieces, yet equal bounds still give
  // that number: 3 and 3 make 3. From -2 and 0 the draw can only be -2 or -1, and a negative count
  // makes no pieces.
  for (const Case& c : {Case{2, 5, {2, 3, 4}}, Case{1, 1, {1}}, Case{3, 3, {3}}, Case{0, 0, {0}},
                        Case{-2, 0, {0}}}) {
    auto shard = Template<GeometryHitEffect>(
        Shard(R"("SpawnMin": )" + std::to_string(c.min) + R"(, "SpawnMax": )" +
              std::to_string(c.max) + R"(, "SleepTime": 100)"));
    std::set<std::size_t> seen;
    // The sets must match exactly, so each possible count has to turn up at least once. With three
    // equally likely counts, the chance that 60 bursts miss one is below one in ten billion.
    for (int burst = 0; burst < 60; ++burst) {
      // No frame runs between bursts, so earlier pieces stay in the list and only the growth
      // belongs to this burst.
      const std::size_t before = Pieces().size();
      shard->Emit(Vector3());
      seen.insert(Pieces().size() - before);
    }
    EXPECT_EQ(seen, c.counts) << c.min << ".." << c.max;
    Vimo::TaskHost::Main().Clear();
  }
}

// Ints and floats are scripted separately, so the script alone can't show how the two are
// interleaved; the recording around it can. The pieces are then checked against the scripted
// values, which shows which draw feeds which property.
TEST_F(GeometryHitEffectTest, EachPieceTakesItsDrawsInOrder) {
  auto shard = Template<GeometryHitEffect>(Shard(R"("SpawnMin": 1, "SpawnMax": 3,
    "Ellipsoid": [2, 2, 2], "ScaleRandomCoef": 0.5, "SleepTime": 100,
    "Velocity": [0, 5, 0], "VelocityRandom": [1, 1, 1],
    "AngularVelocity": [0, 0, 3], "AngularVelocityRandom": [1, 1, 1])"));
  Eng::ScriptedRandom script;
  auto recording = std::make_shared<Eng::RecordingRandom>(script);
  device.SetRandomSource(recording);
  script.PushInt(2);  // two pieces
  for (int v : {-1, -1, -1, -1, 0, 0, 0, 0}) script.PushInt(v);  // rotations
  for (float v : {-1.0f, 0.0f, 0.0f, 0.5f,  // ellipsoid direction and factor
                  0.5f,                     // scale
                  0.1f, 5.2f, -0.3f,        // velocity
                  0.4f, 0.5f, 3.6f,         // angular velocity
                  0.0f, 0.0f, 0.0f, 1.0f, -0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f})
    script.PushFloat(v);
  // Neither the 45 degree rotation nor the context may reach the pieces: their rotation comes from
  // the draws alone, and their context stays null. The callback fails the test if it is called at
  // all.
  shard->Emit(Vector3(10, 0, 0), Quaternion::Euler(0, 0, 45), std::make_shared<int>(1),
              [](const Vimo::TaskRef&) { ADD_FAILURE() << "a burst starts no task to hand on"; });

  // The count, then per piece: the ellipsoid (direction, factor), the
  // rotation, the scale, the velocity and the angular velocity.
  std::string kinds;
  std::vector<std::string> ranges;
  for (const auto& call : recording->Calls()) {
    kinds += call.kind == "int" ? 'i' : 'f';
    ranges.push_back(System::FormatDouble(call.a) + ".." + System::FormatDouble(call.b));
  }
  // The adjacent literals join into one string of 31 calls: one for the count, then 15 for each of
  // the two pieces.
  EXPECT_EQ(kinds, "i" "ffffiiii" "f" "ffffff" "ffffiiii" "f" "ffffff");
  // The ranges follow from the template's fields: ScaleRandomCoef 0.5 gives -0.5..0.5, a velocity
  // of 5 with a random part of 1 gives 4..6, and an angular velocity of 3 with 1 gives 2..4. The
  // four integer draws of -1..1 can only yield -1 or 0.
  const std::vector<std::string> piece = {"-1..1", "-1..1", "-1..1", "0..1",  "-1..1", "-1..1",
                                          "-1..1", "-1..1", "-0.5..0.5", "-1..1", "4..6", "-1..1",
                                          "-1..1", "-1..1", "2..4"};
  std::vector<std::string> expected = {"1..3"};
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), piece.begin(), piece.end());
  EXPECT_EQ(ranges, expected);
  auto pieces = Pieces();
  ASSERT_EQ(pieces.size(), 2u);

  GeometryHitEffect& first = *pieces[0];
  const Eng::Transform* t1 = first.Owner()->TransformPtr();
  // The direction (-1, 0, 0) times the factor 0.5 and the ellipsoid's 2 is -1 in x, so 10 becomes
  // 9.
  EXPECT_EQ(t1->Position(), Vector3(9, 1, 0)) << "emit point + ellipsoid point + (0, 1, 0)";
  // Four draws of -1 make a quaternion of length 2, so normalising halves each part.
  EXPECT_TRUE(t1->Rotation() == Quaternion(-0.5f, -0.5f, -0.5f, -0.5f)) << "normalised";
  EXPECT_EQ(t1->LocalScale(), Vector3(3, 3, 3)) << "InitialScale (2, 2, 2) x 1.5";
  EXPECT_TRUE(first.Owner()->ActiveSelf());
  EXPECT_FALSE(first.RigidBody->IsKinematic());
  EXPECT_EQ(first.RigidBody->Velocity(), Vector3(0.1f, 5.2f, -0.3f));
  EXPECT_EQ(first.RigidBody->AngularVelocity(), Vector3(0.4f, 0.5f, 3.6f));
  EXPECT_EQ(first.State(), TaskState::Active);
  EXPECT_TRUE(first.Context().IsNull()) << "a burst passes no context";

  GeometryHitEffect& second = *pieces[1];
  const Eng::Transform* t2 = second.Owner()->TransformPtr();
  // A zero direction adds nothing even with the factor at 1, which leaves the emit point raised by
  // 1.
  EXPECT_EQ(t2->Position(), Vector3(10, 1, 0));
  EXPECT_TRUE(t2->Rotation() == Quaternion::Identity()) << "the zero quaternion";
  // The scale draw of -0.25 gives 2 x 0.75 = 1.5.
  EXPECT_EQ(t2->LocalScale(), Vector3(1.5f, 1.5f, 1.5f));
  // Zero lies outside the requested 4..6 for y, so this also shows that scripted values come
  // through unclamped.
  EXPECT_EQ(second.RigidBody->Velocity(), Vector3());
  device.SetRandomSource(std::make_shared<Eng::XoshiroRandom>());  // before `script` goes
}

TEST_F(GeometryHitEffectTest, APieceFallsForItsSleepTimeThenSinksAFixedAmountPerStep) {
  auto shard = Template<GeometryHitEffect>(Shard(R"("SleepTime": 1, "DisappearVelocity": 0.05)"));
  shard->Emit(Vector3());
  auto pieces = Pieces();
  ASSERT_EQ(pieces.size(), 1u);
  // The handle follows the piece after it leaves the host's list, so its state and its return to
  // the pool can still be checked.
  Handle<GeometryHitEffect> piece(pieces[0]);
  const Eng::Transform* transform = piece->Owner()->TransformPtr();
  ASSERT_EQ(transform->Position().y, 1.0f);

  // Four steps asleep (1.0 is not past 1), then the body turns kinematic
  // without a move.
  for (int frame = 1; frame <= 5; ++frame) {
    Frames();
    EXPECT_EQ(transform->Position().y, 1.0f) << frame;
    EXPECT_EQ(piece->RigidBody->IsKinematic(), frame == 5) << frame;
    EXPECT_EQ(piece->PieceState(),
              frame == 5 ? GeometryHitEffect::_State::Disappearing : GeometryHitEffect::_State::Falling);
  }
  // Then 0.05 per step until below -0.5.
  float y = 1.0f;
  int sinking = 0;
  // The expected height is built by the same repeated single-precision subtraction, so it can be
  // compared exactly. In exact arithmetic 30 steps would land on -0.5, which is not below the
  // limit, and a 31st would be needed.
  while (!(y < -0.5f)) {
    y -= 0.05f;
    ++sinking;
    Frames();
    EXPECT_EQ(transform->Position().y, y) << sinking;
    EXPECT_EQ(piece->State(), y < -0.5f ? TaskState::None : TaskState::Active) << sinking;
  }
  EXPECT_EQ(sinking, 30) << "30 steps of 0.05 from 1 end just below -0.5 in single precision";
  Frames();
  EXPECT_TRUE(Pieces().empty());
  EXPECT_FALSE(piece->Owner()->ActiveSelf()) << "back in the pool";
}

// The destroy time counts as soon as it is reached, whereas the sleep time has to be passed. After
// two steps of 0.25 the piece has slept 0.5, which satisfies both, and the body that is still not
// kinematic shows that the destroy time wins.
TEST_F(GeometryHitEffectTest, APieceStopsWhereItIsOnceItsDestroyTimeIsReached) {
  auto shard = Template<GeometryHitEffect>(Shard(R"("SleepTime": 0.25, "DestroyTime": 0.5,
    "DisappearVelocity": 0.05)"));
  shard->Emit(Vector3(0, 4, 0));
  Handle<GeometryHitEffect> piece(Pieces().at(0));
  Frames();
  EXPECT_EQ(piece->State(), TaskState::Active);
  Frames();  // sleep 0.5: past its sleep time, but the destroy time comes first
  EXPECT_EQ(piece->State(), TaskState::None);
  EXPECT_EQ(piece->Owner()->TransformPtr()->Position().y, 5.0f);
  EXPECT_FALSE(piece->RigidBody->IsKinematic());
}

TEST_F(GeometryHitEffectTest, AFountainBurstsEveryEmissionDeltaOfItsDurationButNotInItsFirstStep) {
  struct Case {
    const char* delta;
    std::vector<std::size_t> piecesAfterFrame;  // frames 1 to 5
  };
  // 1 s at 0.25 s steps: the fountain steps in frames 1 to 4 and stops in 5.
  // Spacing 0.3: bursts in steps 3 and 4; spacing 0 or less: one per step
  // from the second.
  for (const Case& c : {Case{"0.3", {0, 0, 1, 2, 2}}, Case{"0", {0, 1, 2, 3, 3}},
                        Case{"-1", {0, 1, 2, 3, 3}}, Case{"0.1", {0, 2, 5, 7, 7}}}) {
    // Each burst makes one piece by default, so pieces count bursts. The sleep time of 100 keeps
    // them all in the list for the five frames.
    auto shard = Template<GeometryHitEffect>(
        Shard(std::string(R"("Duration": 1, "SleepTime": 100, "EmissionDelta": )") + c.delta));
    auto context = std::make_shared<int>(3);
    Handle<Fountain> fountain;
    // Unlike a burst, an emission with a Duration does hand on a task, and that task is the
    // fountain rather than a piece.
    shard->Emit(Vector3(0, 2, 0), Quaternion::Euler(0, 90, 0), context,
                [&fountain](const Vimo::TaskRef& task) { fountain = Handle<Fountain>(task.As<Fountain>()); });
    ASSERT_TRUE(fountain) << c.delta;
    EXPECT_EQ(fountain->Context(), Vimo::TaskContext(context));
    EXPECT_EQ(fountain->GeometryHitEffect().Get(), shard.Get());
    EXPECT_EQ(fountain->Position, Vector3(0, 2, 0));
    EXPECT_TRUE(fountain->Rotation == Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(fountain->Duration(), 1.0f);
    EndLog ends;
    ends.Watch(*fountain, "fountain");
    std::vector<std::size_t> counts;
    for (int frame = 1; frame <= 5; ++frame) {
      Frames();
      counts.push_back(Pieces().size());
    }
    EXPECT_EQ(counts, c.piecesAfterFrame) << c.delta;
    EXPECT_EQ(ends.lines, (std::vector<std::string>{"fountain ended"}));
    for (GeometryHitEffect* piece : Pieces())
      EXPECT_EQ(piece->Owner()->TransformPtr()->Position(), Vector3(0, 3, 0));
    // The fountain went back to its pool when the host dropped it.
    Frames();
    auto next = Vimo::Task::New<Fountain>(false);
    EXPECT_EQ(next.Get(), fountain.Get()) << c.delta;
    next->Dispose();
    // The counts above are totals, not differences, so pieces left over from one spacing would
    // spoil the next.
    Vimo::TaskHost::Main().Clear();
  }
}

TEST_F(GeometryHitEffectTest, WarmUpTakesAPieceForOneFrame) {
  auto runner = Eng::SceneObject::Create("Runner")->AddComponent<Eng::Testing::Tracer>();
  auto shard = Template<GeometryHitEffect>(Shard(""));
  // The routine runs up to its one-frame wait as soon as it starts, so the piece is already out of
  // the pool when the count is first read.
  runner->StartRoutine(shard->Precache());
  auto pool = Quarn::Pooling::StaticPool::GetComponentPool(*shard);
  EXPECT_EQ(pool->Count(), 0);
  Frames();
  EXPECT_EQ(pool->Count(), 1);
  EXPECT_FALSE(shard->Precache().IsValid());
  // The warm-up never starts the piece as a task, so the host's list stays empty.
  EXPECT_TRUE(Pieces().empty());
}

}  // namespace
}  // namespace Quarn::Engine::Effects
